#include "game/level.h"

#include <GL/glew.h>

#include <cmath>

#include "core/math_functions.h"
#include "render/shader_programs.h"

Level::Level(bool endless_, const char* mapPath) : Level(endless_, readLevelLines(mapPath)) {}

Level::Level(bool endless_, const LevelLines& s)
    : speedUpTicks(s.speedUpTicks),
      baseHp(s.baseHp),
      baseSpeed(s.baseSpeed),
      interval(s.interval),
      hpInc(s.hpInc),
      speedInc(s.speedInc),
      intervalInc(s.intervalInc),
      minInterval(s.minInterval),
      bigPercent(s.bigPercent),
      waveLength(s.waveLength),
      pauseLength(s.pauseLength),
      waveCount(s.waveCount),
      rivalMode(s.rivalMode),
      endless(endless_) {
    rival = std::make_unique<Rival>(bigPercent, interval);
}

Level::~Level() {
    enemies.clear();
    rival.reset();
}

bool Level::finishedSpawning() const { return !endless && wavesDone >= waveCount; }

size_t Level::enemyCount() const {
    size_t n = 0;
    for (const auto& e : enemies) n += e ? 1 : 0;
    return n;
}

LevelEvent Level::update() {
    tick += 1;

    // Beams: erased in place, the one moving up is examined next.
    for (size_t i = 0; i < beams.size();) {
        if (beams[i].update()) {
            ++i;
        } else {
            beams.erase(beams.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    // Movement, dead enemies not yet taken out included; doubled during the speed-up.
    const bool speedUp = tick < speedUpTicks;
    for (auto& e : enemies) {
        if (!e) continue;
        e->move();
        if (speedUp) e->move();
    }

    // At most one leak per step, the lowest slot first.
    for (auto& e : enemies) {
        if (e && e->y > 515) {
            e.reset();
            return LevelEvent::Leak;
        }
    }

    if (finishedSpawning()) return enemyCount() == 0 ? LevelEvent::Cleared : LevelEvent::None;
    return LevelEvent::None;
}

void Level::spawnTick() {
    if (finishedSpawning()) return;

    if (rivalMode) {
        rival->update();
        // Newest first.
        for (uint8_t size = rival->popQueued(); size != 0; size = rival->popQueued()) addEnemy(size, false);
    }

    // Ramps run in pause steps too.
    baseHp += hpInc;
    baseSpeed += speedInc;
    interval += intervalInc;
    if (minInterval > interval) interval = minInterval;

    spawnAcc += 1;
    if (tick < speedUpTicks) spawnAcc += 1;

    // Unsigned on purpose; a cycle of length 0 counts as one step long instead of dividing by zero.
    uint32_t cycle = static_cast<uint32_t>(waveLength) + static_cast<uint32_t>(pauseLength);
    if (cycle == 0) cycle = 1;
    const uint32_t c = tick % cycle;
    if (c == 0) {
        wavesDone += 1;
        if (!endless && wavesDone == waveCount) return;
    } else if (static_cast<int32_t>(c) > waveLength) {
        spawnAcc = 0;
        return;
    }

    for (int spawns = 0; spawnAcc > interval && spawns < maxSpawnsPerStep; ++spawns) {
        if (rivalMode) {
            rival->countReceived(bigPercent > randomFloat(0, 100));
        } else {
            addEnemy(0, false);
        }
        spawnAcc -= interval;
    }
}

void Level::spawnExtraEnemy(float* x, float* y) {
    *x = 1000;
    *y = 1000;
    extraAcc += 1;
    // A wave length of 0 leaves no finite threshold: the extra spawn never comes.
    if (waveLength == 0) return;
    // Three times the interval spread over a whole wave cycle, in float arithmetic like every
    // other rate of the level: a double product rounds differently and moves the spawn by a call.
    // The cycle is summed in 64 bits so extreme map values cannot overflow it.
    const float cycle = static_cast<float>(static_cast<int64_t>(waveLength) + pauseLength);
    const float threshold = interval / static_cast<float>(waveLength) * cycle * 3.0f;
    if (extraAcc > threshold) {
        const uint32_t slot = addEnemy(0, true);
        enemies[slot]->getPos(x, y);
        extraAcc -= threshold;
    }
}

std::unique_ptr<Enemy> Level::makeEnemy(uint8_t size, bool initial) {
    // Draw order matters for replays: speed, size (random only), hp, then x and y in the Enemy.
    const float speed = randomFloat(static_cast<float>(0.8 * baseSpeed), static_cast<float>(1.2 * baseSpeed));
    float side = size;
    if (size == 0) side = bigPercent > randomFloat(0, 100) ? 8.0f : 4.0f;
    const float hp = randomFloat(static_cast<float>(0.8 * baseHp), static_cast<float>(1.2 * baseHp));
    return std::make_unique<Enemy>(speed, side, hp, initial);
}

uint32_t Level::addEnemy(uint8_t size, bool initial) {
    std::unique_ptr<Enemy> e = makeEnemy(size, initial);
    for (size_t i = 0; i < enemies.size(); ++i) {
        if (!enemies[i]) {
            enemies[i] = std::move(e);
            return static_cast<uint32_t>(i);
        }
    }
    enemies.push_back(std::move(e));
    return static_cast<uint32_t>(enemies.size() - 1);
}

uint64_t Level::totalTicks() const {
    const int64_t t = (static_cast<int64_t>(waveLength) + pauseLength) * waveCount;
    return t > 0 ? static_cast<uint64_t>(t) : 0;
}

Enemy* Level::liveAt(int32_t slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= enemies.size()) return nullptr;
    Enemy* e = enemies[static_cast<size_t>(slot)].get();
    return e && e->isAlive() ? e : nullptr;
}

int32_t Level::pickTarget(float cannonX, float range, float damage) {
    const float range2 = range * range;
    int32_t best = -1;
    float bestY = -100;
    // The enemy nearest the bottom wins; strict comparison keeps the lowest slot on ties.
    for (size_t i = 0; i < enemies.size(); ++i) {
        const Enemy* e = enemies[i].get();
        if (e && e->isTargetable(cannonX, range2) && e->y > bestY) {
            best = static_cast<int32_t>(i);
            bestY = e->y;
        }
    }
    // The shot is claimed at once so other cannons pass the enemy over.
    if (best != -1) enemies[static_cast<size_t>(best)]->reserveDamage(damage);
    return best;
}

void Level::reserveDamage(int32_t slot, float damage) {
    if (Enemy* e = liveAt(slot)) e->reserveDamage(damage);
}

bool Level::applyDamage(int32_t slot, float damage) {
    Enemy* e = liveAt(slot);
    if (!e) return false;
    e->applyDamage(damage);
    return true;
}

void Level::enemyPos(int32_t slot, float* x, float* y) const {
    if (const Enemy* e = liveAt(slot)) {
        e->getPos(x, y);
    } else {
        *x = 1000;
        *y = 1000;
    }
}

void Level::lowestEnemyPos(float* x, float* y) const {
    *x = 1000;
    *y = 1000;
    float bestY = -100;
    // Dead enemies still in their slots count: the marker follows what is drawn.
    for (const auto& e : enemies) {
        if (e && e->y > bestY) {
            bestY = e->y;
            e->getPos(x, y);
        }
    }
}

void Level::clearReservedDamage() {
    for (auto& e : enemies) {
        if (e) e->clearReserved();
    }
}

void Level::liveEnemies(std::vector<Enemy*>& out) const {
    for (const auto& e : enemies) {
        if (e && e->isAlive()) out.push_back(e.get());
    }
}

KillKind Level::popDeadEnemy(float* x, float* y, float* size) {
    for (auto& e : enemies) {
        if (!e || e->isAlive()) continue;
        const KillKind kind = e->deathState();
        e->getPos(x, y);
        *size = e->size;
        e.reset();
        return kind;
    }
    return KillKind::None;
}

void Level::strikeAll() {
    std::vector<Enemy*> live;
    liveEnemies(live);
    for (Enemy* e : live) {
        const float d = static_cast<float>(0.3 * e->maxHp + 0.7);
        e->takeDamage(d);
        // From a point below the middle of the bottom edge.
        beams.emplace_back(1.0f, 0.0f, 0.0f, 192.0f, 600.0f, e->x, e->y, 200, true);
    }
}

void Level::zapRandom(uint8_t count, float x, float y) {
    std::vector<Enemy*> live;
    liveEnemies(live);
    if (live.empty() || count == 0) return;
    // The same enemy may be drawn again, also after an earlier zap has killed it.
    for (uint8_t i = 0; i < count; ++i) {
        const int32_t k = randomInt(0, static_cast<int32_t>(live.size()) - 1);
        Enemy* e = live[static_cast<size_t>(k)];
        e->takeDamage(2);
        beams.emplace_back(0.5f, 0.5f, 1.0f, x, y, e->x, e->y, 100, true);
    }
}

ShadowExtrusion directionalShadowExtrusion(float dx, float dy, float dz) {
    const float s = std::sqrt(dx * dx + dy * dy);
    // Straight down: no horizontal direction to extrude along, so no extrusion at all.
    if (!(s > 0)) return {false, 0, 0, 0};
    const float length = dz == 0 ? 0.0f : 20.0f / std::fabs(dz);
    return {true, dx / s, dy / s, length};
}

void Level::drawEnemies() const {
    useProgram(shaderPrograms[ShaderProgram::Color]);
    glColor4f(0, 0, 0, 1);
    // Dead enemies not yet taken out are drawn too.
    StripBatch squares(StripBatch::Attributes::TexCoords);
    for (const auto& e : enemies) {
        if (e) e->draw(squares);
    }
    squares.draw();
    glColor4f(1, 1, 1, 1);
    useProgram(shaderPrograms[ShaderProgram::Basic]);
}

bool Level::drawShadows(float lightX, float lightY, float radius, StripBatch::Bounds* drawn) const {
    // Inside the caller's stencil pass: no program, colour or stencil change here.
    const float radius2 = radius * radius;
    StripBatch shadows(StripBatch::Attributes::Positions);
    for (const auto& e : enemies) {
        if (e) e->drawShadow(shadows, lightX, lightY, radius2);
    }
    const bool any = !shadows.empty();
    if (any && drawn) *drawn = shadows.bounds();
    shadows.draw();
    return any;
}

void Level::drawDirectionalShadows(float dx, float dy, float dz) const {
    const ShadowExtrusion s = directionalShadowExtrusion(dx, dy, dz);
    if (!s.valid) return;
    StripBatch shadows(StripBatch::Attributes::Positions);
    for (const auto& e : enemies) {
        if (e) e->drawExtrusion(shadows, s.dirX, s.dirY, s.length);
    }
    shadows.draw();
}

void Level::drawBeams() const {
    ::drawBeams(beams, false);
    ::drawBeams(beams, true);
}
