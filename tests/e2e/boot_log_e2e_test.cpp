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

// The Auto window is 1000 x 600 at (140, 106) on the 1280 x 1024 screen. The
// log is lit only in its top-left 512 x 512 pixels, in 2 x 2 blocks.
struct LogPicture {
    bool read = false;
    int lit = 0;
    int outside = 0;
    int brokenBlocks = 0;
};

LogPicture examineCapture(const std::string& ppmPath) {
    LogPicture result;
    const Picture picture = readPicture(ppmPath);
    if (!picture.ok() || picture.width != 1280 || picture.height != 1024) return result;
    result.read = true;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int v = picture.value(x, y);
            if (v == 0) continue;
            bool inLog = x >= 140 && x < 140 + 512 && y >= 106 && y < 106 + 512;
            if (!inLog) {
                ++result.outside;
                continue;
            }
            ++result.lit;
            int bx = 140 + (x - 140) / 2 * 2, by = 106 + (y - 106) / 2 * 2;
            if (picture.value(bx, by) != v || picture.value(bx + 1, by) != v || picture.value(bx, by + 1) != v ||
                picture.value(bx + 1, by + 1) != v)
                ++result.brokenBlocks;
        }
    }
    return result;
}

TEST(BootLog, PrintsRealStepsThenInventedLinesThenTheLabel) {
    XServer x;
    ASSERT_TRUE(x.ok());
    GameDir dir;
    GameProcess game(dir, {{"DISPLAY", x.display()}, {"ALSOFT_DRIVERS", "null"}});

    // Look at the log while it types: the enlarged text in the top-left corner.
    // A loaded machine may take a while to build the shaders before the log
    // shows, so the screen is captured again until it does.
    const double patience = wallSeconds() + 60;
    while (game.running() && wallSeconds() < patience &&
           game.outSoFar().find("Ready for OpenGL 2.0") == std::string::npos)
        usleep(10000);
    const std::string shot = std::string(VORNIK_BINARY_DIR) + "/e2e-boot-log.ppm";
    LogPicture picture;
    for (int attempt = 0; attempt < 40 && game.running() && picture.lit <= 200; ++attempt) {
        usleep(300000);
        ASSERT_TRUE(x.capture(shot));
        picture = examineCapture(shot);
        ASSERT_TRUE(picture.read);
    }
    runTool({"convert", shot, std::string(VORNIK_BINARY_DIR) + "/e2e-boot-log.png"});
    EXPECT_GT(picture.lit, 200);
    EXPECT_EQ(picture.outside, 0);
    EXPECT_EQ(picture.brokenBlocks, 0);

    GameResult r = quitFromMenu(game, x, 120);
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
    // The shader programs' logs come between.
    bool shaderLog = false;
    for (size_t i = ready; i < start; ++i) shaderLog = shaderLog || out[i].rfind("Log for ", 0) == 0;
    EXPECT_TRUE(shaderLog);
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
