// One step of a two-player bout's logic at peak load, as the match steps it: both boards
// (late survival on map 20, 300 enemies each, three cannons firing, the stock used) and the
// disturb exchange. No window: the boards make no textures. Beside it, a reference of plain
// CPU work measured in the same run, so the ratio compares between machines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "bench_support.h"
#include "game/level.h"
#include "peak_boards.h"
#include "platform/window.h"

namespace {

void BM_Reference(benchmark::State& state) {
    for (auto _ : state) referenceWork();
}
BENCHMARK(BM_Reference)->Unit(benchmark::kMicrosecond);

void BM_BoutStepAtPeak(benchmark::State& state) {
    // The viewports and the mouse board's hit boxes follow the window size.
    setScreenSize(1000, 600);
    // Without a game folder the upgrades' icons fail to load, and say so, as they appear.
    Silence quiet;
    auto boards = std::make_unique<PeakBoards>(std::string(VORNIK_SOURCE_DIR) + "/assets/maps/map20.txt", 2,
                                               BoardGraphics::None, PeakBoards::lateGameSteps);
    using Clock = std::chrono::steady_clock;
    double stepSeconds = 0, referenceSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        boards->step();
        const auto t1 = Clock::now();
        // Only a drawn board lets its splats go; the drawing is not part of the logic.
        for (int i = 0; i < 2; ++i) boards->board(i).splats.clear();
        const auto t2 = Clock::now();
        referenceWork();
        const auto t3 = Clock::now();
        const double step = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(step);
        stepSeconds += step;
        referenceSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["enemies"] = static_cast<double>(boards->board(0).level->enemyCount() +
                                                    boards->board(1).level->enemyCount());
    state.counters["step_ms"] = stepSeconds / n * 1000;
    state.counters["reference_ms"] = referenceSeconds / n * 1000;
    state.counters["x_reference"] = stepSeconds / referenceSeconds;
}
BENCHMARK(BM_BoutStepAtPeak)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
