#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window.h"
#include "replay_script.h"
#include "support/savedata_files.h"

namespace {

// The replay tool's standard output; the game's complaints about missing
// sounds go to its error stream.
std::string runReplay(const std::string& tool, const std::string& arguments = "") {
    std::string out;
    FILE* pipe = popen((tool + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << tool;
    return out;
}

struct FreshRun {
    std::string report;
    std::vector<uint8_t> settings;
    std::vector<uint8_t> scores;
};

// The scenarios in a fresh game folder of their own, in this process.
FreshRun runInFreshFolder(uint32_t seed) {
    TempGameDir dir;
    setScreenSize(1000, 600);
    testing::internal::CaptureStdout();
    FreshRun run;
    run.report = replayReport(seed);
    testing::internal::GetCapturedStdout();
    setScreenSize(0, 0);
    run.settings = readFileBytes("content/settings.dat");
    run.scores = readFileBytes("content/scores.dat");
    return run;
}

uint32_t storedScore(const std::vector<uint8_t>& scores, size_t offset) {
    if (scores.size() != 160) return 0;
    return static_cast<uint32_t>(scores[offset]) << 24 | static_cast<uint32_t>(scores[offset + 1]) << 16 |
           static_cast<uint32_t>(scores[offset + 2]) << 8 | scores[offset + 3];
}

// The ends the scenarios are written for, each with its mark in the saved
// files: the completed level saves its score, the survival board runs past
// map 2's step 2800, where the lessons switch the tutorial off, and is lost
// and saves its score too; the bout's mouse board gives up and loses.
TEST(Replay, ScenariosReachTheirEndsAndSave) {
    const FreshRun run = runInFreshFolder(1);
    for (const char* line : {"1 player game, map 1: stage completed, hi-score in step ",
                             "1 player survival, map 2: game over, hi-score in step ",
                             "2 player game, map 1: player 1 wins in step "})
        EXPECT_NE(run.report.find(line), std::string::npos) << line << "\n" << run.report;
    ASSERT_EQ(run.settings.size(), 8u);
    EXPECT_EQ(run.settings[5], 1) << "the tutorial is still on";
    EXPECT_GT(storedScore(run.scores, 0), 0u) << "map 1";
    EXPECT_GT(storedScore(run.scores, 80 + 4), 0u) << "map 2 in survival";
}

// The same seed and timeline give the same report, saved bytes included:
// twice in one process (a match leaves nothing behind that the next one
// plays with) and twice in new processes. Another seed plays another game.
TEST(Replay, SameSeedAndTimelinePlayTheSameAgain) {
    const FreshRun first = runInFreshFolder(1);
    const FreshRun second = runInFreshFolder(1);
    EXPECT_EQ(first.report, second.report);
    EXPECT_EQ(first.settings, second.settings);
    EXPECT_EQ(first.scores, second.scores);

    const std::string once = runReplay(REPLAY_TOOL);
    const std::string again = runReplay(REPLAY_TOOL);
    EXPECT_EQ(once, again);
    EXPECT_NE(once.find(first.report), std::string::npos) << once << "\n" << first.report;

    EXPECT_NE(runInFreshFolder(2).report, first.report);
}

#ifdef VORNIK_SANITIZER_BUILD
// The plain build is optimised, this one is not and checks every step: both
// play the same games. make test-asan names the plain build.
TEST(Replay, SanitizerBuildPlaysAsThePlainBuild) {
    const char* plainBuild = std::getenv("VORNIK_PLAIN_BUILD");
    if (!plainBuild) GTEST_SKIP() << "VORNIK_PLAIN_BUILD does not name the plain build";
    const std::string plainTool = std::string(plainBuild) + "/tools/match_replay/vornik_match_replay";
    ASSERT_EQ(access(plainTool.c_str(), X_OK), 0) << plainTool << " is not built";
    const std::string plain = runReplay(plainTool);
    EXPECT_FALSE(plain.empty());
    EXPECT_EQ(runReplay(REPLAY_TOOL), plain);
}
#endif

}  // namespace
