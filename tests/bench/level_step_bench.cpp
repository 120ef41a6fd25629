// One Level step at peak load: the hardest shipped map late in a survival game.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/random.h"
#include "game/level.h"

namespace {

// The map with the densest late game (most enemies on the field in a long survival run).
const char* const hardestMap = "/assets/maps/map20.txt";
constexpr uint32_t lateGameSteps = 36000;  // ten minutes of play
constexpr size_t peakEnemies = 300;

std::string mapPath() {
    if (const char* env = std::getenv("VORNIK_BENCH_MAP")) return env;
    return std::string(VORNIK_SOURCE_DIR) + hardestMap;
}

// What a board does with its level in one step: move and spawn, three cannons aim and shoot,
// the target marker looks for the lowest enemy, and the dead are taken out.
void boardStep(Level& level) {
    benchmark::DoNotOptimize(level.update());
    level.spawnTick();
    for (float cannonX : {64.0f, 192.0f, 320.0f}) {
        const int32_t target = level.pickTarget(cannonX, 300, 4);
        float x, y;
        level.enemyPos(target, &x, &y);
        benchmark::DoNotOptimize(level.applyDamage(target, 4));
    }
    float x, y, size;
    level.lowestEnemyPos(&x, &y);
    benchmark::DoNotOptimize(y);
    while (level.popDeadEnemy(&x, &y, &size) != KillKind::None) {
    }
}

// Keeps the field at its peak: leaks and kills take enemies away faster than the schedule adds them.
void topUp(Level& level) {
    while (level.enemyCount() < peakEnemies) {
        const uint32_t slot = level.addEnemy(0, true);
        level.enemies[slot]->y = randomFloat(0, 500);
    }
}

void BM_LevelStepAtPeak(benchmark::State& state) {
    seedRandom(2024);
    Level level(true, mapPath().c_str());
    // Late in the game: ramps have run and the wave counter is deep into its cycles.
    for (uint32_t i = 0; i < lateGameSteps; ++i) {
        level.update();
        level.spawnTick();
    }
    topUp(level);
    for (auto _ : state) {
        boardStep(level);
        // Pausing the timer costs more than the top-up of an enemy or two.
        topUp(level);
    }
    state.counters["enemies"] = static_cast<double>(level.enemyCount());
}
BENCHMARK(BM_LevelStepAtPeak)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
