#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "game/beam.h"
#include "game/enemy.h"
#include "game/rival.h"
#include "render/drawing.h"
#include "savedata/map_lines.h"

// Result of one Level::update. Value 2 is not used.
enum class LevelEvent : uint8_t { None = 0, Cleared = 1, Leak = 3 };

// The horizontal direction and length of the board light's shadows; valid is false for a light
// straight down, which has no direction to extrude along.
struct ShadowExtrusion {
    bool valid;
    float dirX;
    float dirY;
    float length;
};
ShadowExtrusion directionalShadowExtrusion(float dx, float dy, float dz);

// The enemy field of one board: its enemy slots, the wave schedule, the rival and the level's beams.
class Level {
public:
    // Reads map lines 2 to 14; a missing file or a bad value gets the map readers' fallbacks.
    Level(bool endless, const char* mapPath);
    Level(bool endless, const LevelLines& settings);
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    LevelEvent update();
    void spawnTick();
    // Makes at most one enemy per call; (1000, 1000) when none was made.
    void spawnExtraEnemy(float* x, float* y);
    // size 0 asks for a random size; initial places the enemy inside the top of the board.
    std::unique_ptr<Enemy> makeEnemy(uint8_t size, bool initial);
    uint32_t addEnemy(uint8_t size, bool initial);
    uint32_t ticks() const { return tick; }
    // Kept in 64 bits: cycle length times wave count overflows 32 bits on extreme maps.
    uint64_t totalTicks() const;

    // Queries and damage. Slots are signed, -1 for none; invalid, empty and dead slots are no enemy.
    int32_t pickTarget(float cannonX, float range, float damage);
    void reserveDamage(int32_t slot, float damage);
    bool applyDamage(int32_t slot, float damage);
    void enemyPos(int32_t slot, float* x, float* y) const;
    void lowestEnemyPos(float* x, float* y) const;
    void clearReservedDamage();
    void liveEnemies(std::vector<Enemy*>& out) const;
    KillKind popDeadEnemy(float* x, float* y, float* size);
    void strikeAll();
    void zapRandom(uint8_t count, float x, float y);

    // Drawing; changes no game state. Each draws its whole field in one call.
    void drawEnemies() const;
    // The box (board units) around the shadows drawn; false when there were none.
    bool drawShadows(float lightX, float lightY, float radius, StripBatch::Bounds* drawn = nullptr) const;
    void drawDirectionalShadows(float dx, float dy, float dz) const;
    void drawBeams() const;

    bool finishedSpawning() const;
    size_t enemyCount() const;

    std::vector<std::unique_ptr<Enemy>> enemies;
    std::vector<Beam> beams;
    std::unique_ptr<Rival> rival;
    uint32_t tick = 0;
    uint16_t speedUpTicks;
    float baseHp;
    float baseSpeed;
    float interval;
    float hpInc;
    float speedInc;
    float intervalInc;
    float minInterval;
    float bigPercent;
    int32_t waveLength;
    int32_t pauseLength;
    int32_t waveCount;
    int32_t wavesDone = 0;
    bool rivalMode;
    bool endless;
    float spawnAcc = 0;
    float extraAcc = 0;

    // No map value may make one step spawn without end. Above what the smallest valid interval
    // (0.01) spawns in a doubled speed-up step, so valid maps never reach it.
    static constexpr int maxSpawnsPerStep = 256;

private:
    Enemy* liveAt(int32_t slot) const;
};
