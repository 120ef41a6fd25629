// The twenty shipped maps, each played briefly by the balancing tool with the first seeds of a
// full balancing run (make balance), keep the progression the maps are tuned to. The goals are
// those of the full run, widened where a handful of seeds cannot tell more.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "balance_jobs.h"
#include "balance_report.h"
#include "platform/window.h"

namespace {

TEST(ShippedMaps, KeepTheProgression) {
    const StrategyChoice first1{StrategyKind::FirstTime, 1}, first2{StrategyKind::FirstTime, 2},
        first3{StrategyKind::FirstTime, 3}, good{StrategyKind::Good, 1};
    std::vector<BalanceJob> jobs;
    for (uint8_t map = 1; map <= mapCount; ++map) {
        for (uint32_t seed = 1; seed <= 4; ++seed) jobs.push_back({map, PlayMode::Bout, {good, good}, seed});
        for (uint32_t seed = 1; seed <= 5; ++seed) jobs.push_back({map, PlayMode::Survival, {good, good}, seed});
        for (StrategyChoice who : {first1, first2, first3, good})
            for (uint32_t seed = 1; seed <= 8; ++seed) jobs.push_back({map, PlayMode::Level, {who, who}, seed});
    }

    BatchOptions options;
    options.mapDir = VORNIK_SOURCE_DIR "/assets/maps";
    options.processes = 4;
    // Past the longest survival the goals allow nothing more is learnt.
    options.endlessStepLimit = 16 * stepsPerMinute;
    std::vector<MapInfo> maps;
    for (uint8_t map = 1; map <= mapCount; ++map) maps.push_back(readMapInfo(options.mapDir, map));

    // The boards find their images in the staged game folder, as in the tool.
    char previous[PATH_MAX];
    ASSERT_TRUE(getcwd(previous, sizeof previous));
    ASSERT_EQ(chdir(VORNIK_GAME_DIR), 0);
    setScreenSize(1000, 600);
    std::vector<JobResult> results;
    std::string error;
    const bool ran = runJobs(jobs, options, &results, &error);
    setScreenSize(0, 0);
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_TRUE(ran) << error;

    std::vector<RunRecord> runs;
    for (size_t i = 0; i < jobs.size(); ++i) runs.push_back({jobs[i], results[i]});
    const BalanceSummary summary = summarizeRuns(runs, maps);
    ProgressionGoals goals;
    goals.firstMap1Wins = 0.85;
    goals.winRiseNoise = 0.2;
    goals.goodLastMapWins = 0.4;
    goals.targetSlack = 0.15;
    goals.survivalMinMinutes = 4;
    goals.boutEndedShare = 0.75;
    const std::vector<std::string> missed = checkProgression(summary, goals);
    std::string text;
    for (const std::string& line : missed) text += line + "\n";
    EXPECT_TRUE(missed.empty()) << text;

    // Every goal had its runs: a check without them would pass for nothing.
    for (uint8_t map = 1; map <= mapCount; ++map) {
        for (const char* who : {pooledFirstTime, "good"}) EXPECT_TRUE(summary.find(map, PlayMode::Level, who));
        EXPECT_TRUE(summary.find(map, PlayMode::Survival, "good"));
        EXPECT_TRUE(summary.find(map, PlayMode::Bout, "good vs good"));
        EXPECT_GT(summary.mapInfo(map)->target, 1u);
    }
}

}  // namespace
