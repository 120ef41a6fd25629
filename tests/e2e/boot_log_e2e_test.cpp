#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "game_run.h"

namespace {

const char* const headings[] = {"", "", "", "This next thing is just for fun",
                                "This is the stuff you see when the program starts:", ""};
const char* const realLines[] = {"Program started",  "GLFW initialized", "FMOD initialized",
                                 "Window opened",    "GLEW initialized", "Loading shaders",
                                 "...",              "Loading images",   "Generating textures",
                                 "........",         "Initializing framebuffers"};

// The waits the boot log always makes, from the lines it printed: two
// characters a tick at 150 ticks a second, progress dots, the end of each
// progress line, fourteen scroll steps and the hold.
double fixedDelays(const std::vector<std::string>& log) {
    double seconds = 0;
    for (size_t i = 0; i < log.size(); ++i) {
        const std::string& line = log[i];
        bool dots = !line.empty() && line.find_first_not_of('.') == std::string::npos && i < 11;
        if (dots) {
            seconds += (line.size() - 1) * 0.001 + 1.0 / 150 + 0.1;
        } else {
            seconds += static_cast<double>((line.size() + 1) / 2) / 150.0;
        }
    }
    return seconds + 14.0 / 50 + 1.0;
}

TEST(BootLog, PrintsRealStepsThenInventedLinesThenTheLabel) {
    XServer x;
    ASSERT_TRUE(x.ok());
    GameDir dir;
    GameProcess game(dir, {{"DISPLAY", x.display()}, {"ALSOFT_DRIVERS", "null"}});

    // Look at the log while it types: the enlarged text in the top-left corner.
    while (game.running() && game.outSoFar().find("Ready for OpenGL 2.0") == std::string::npos)
        usleep(10000);
    usleep(900000);
    const std::string shot = std::string(VORNIK_BINARY_DIR) + "/e2e-boot-log.png";
    EXPECT_TRUE(x.capture(shot));

    GameResult r = game.wait(120);
    ASSERT_TRUE(r.exited) << r.out;
    EXPECT_EQ(r.exitCode, 0);
    std::vector<std::string> out = splitLines(r.out);

    size_t ready = 0;
    while (ready < out.size() && out[ready] != "Ready for OpenGL 2.0") ++ready;
    ASSERT_LT(ready, out.size()) << r.out;
    EXPECT_GE(ready, 4u);  // the window lines come first

    // The printed log is the last block of the output.
    ASSERT_GE(out.size(), 6u + 31u + 1u);
    size_t start = out.size() - (6 + 31 + 1);
    ASSERT_GT(start, ready);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(out[start + i], headings[i]) << i;
    std::vector<std::string> log(out.begin() + static_cast<long>(start + 6), out.end() - 1);
    for (size_t i = 0; i < 11; ++i) EXPECT_EQ(log[i], realLines[i]) << i;
    EXPECT_EQ(log[30], "Pellam by Orvo Talmik");
    EXPECT_EQ(out.back(), "");
    for (size_t i = 11; i < 30; ++i) {
        EXPECT_FALSE(log[i].empty()) << i;
        EXPECT_LE(log[i].size(), 40u) << log[i];
    }

    double fixed = fixedDelays(log);
    std::printf("start-up: %.3f s in all, %.3f s of it the boot log's fixed waits, %.3f s the rest "
                "(window, loading, process)\n",
                r.seconds, fixed, r.seconds - fixed);
    EXPECT_GT(r.seconds, fixed);
}

}  // namespace
