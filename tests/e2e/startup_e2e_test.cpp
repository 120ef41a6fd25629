#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "game_run.h"

namespace {

// Index of the first line equal to text at or after from, or -1.
int findLine(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
    for (size_t i = static_cast<size_t>(from); i < lines.size(); ++i)
        if (lines[i] == text) return static_cast<int>(i);
    return -1;
}

TEST(Startup, OpensWindowReportsContextAndIsReady) {
    XServer x;
    ASSERT_TRUE(x.ok());
    GameDir dir;
    GameProcess game(dir, {{"DISPLAY", x.display()}, {"ALSOFT_DRIVERS", "null"}});
    GameResult r = quitFromMenu(game, x, 120);
    ASSERT_TRUE(r.exited) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0);

    std::vector<std::string> lines = splitLines(r.out);
    // Mesa under Xvfb renders in software.
    int first = findLine(lines, "Couldn't get hardware acceleration!");
    ASSERT_GE(first, 0) << r.out;
    ASSERT_GT(lines.size(), static_cast<size_t>(first + 5));
    EXPECT_EQ(lines[first + 1], "Color bits: 32 / 32");
    EXPECT_EQ(lines[first + 2], "Stencil bits: 8 / 8");
    // The server gives more samples than asked; the line reports what it gave.
    EXPECT_EQ(lines[first + 3].rfind("Multisampling: ", 0), 0u);
    EXPECT_EQ(lines[first + 3].substr(lines[first + 3].size() - 4), " / 2");
    EXPECT_EQ(lines[first + 3].find("Multisampling: 0 "), std::string::npos);
    int ready = findLine(lines, "Ready for OpenGL 2.0", first + 4);
    ASSERT_GE(ready, first + 4) << r.out;
    // Only the sound system's lines come between.
    for (int i = first + 4; i < ready; ++i) EXPECT_EQ(lines[i].rfind("FMOD ", 0), 0u) << lines[i];
    ASSERT_GT(lines.size(), static_cast<size_t>(ready + 1));
    EXPECT_EQ(lines[ready + 1], "");
    EXPECT_EQ(findLine(lines, "Window is smaller than 512 x 512: boards will not be drawn correctly"), -1);
    EXPECT_EQ(r.err.find("Couldn't initialize GLFW!"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Couldn't create window!"), std::string::npos) << r.err;
}

TEST(Startup, WithoutDisplayReportsGlfwFailureAndExitsZero) {
    GameDir dir;
    GameProcess game(dir, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"ALSOFT_DRIVERS", "null"}});
    GameResult r = game.wait(30);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "Couldn't initialize GLFW!\n");
    EXPECT_EQ(r.out, "");
}

// A server without GLX lets the window library start but no window open. The
// box is shown with a stand-in xmessage that records what it was given.
TEST(Startup, WindowThatCannotOpenShowsErrorBoxAndExitsZero) {
    XServer x({"-extension", "GLX"});
    ASSERT_TRUE(x.ok());
    GameDir dir;
    const std::string tools = dir.file("fake-tools");
    mkdir(tools.c_str(), 0755);
    {
        std::ofstream f(tools + "/xmessage");
        f << "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo ----; cat; } > "
          << dir.file("box.txt") << "\n";
    }
    chmod((tools + "/xmessage").c_str(), 0755);
    const char* path = std::getenv("PATH");
    GameProcess game(dir, {{"DISPLAY", x.display()},
                           {"ALSOFT_DRIVERS", "null"},
                           {"PATH", tools + ":" + (path ? path : "/usr/bin:/bin")}});
    GameResult r = game.wait(60);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("Couldn't create window!\n"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(dir.file("box.txt")),
              "-title\nError!\n-center\n-buttons\nOK:0\n-default\nOK\n-file\n-\n----\n"
              "Couldn't create window!");
    EXPECT_EQ(r.out.find("Ready for OpenGL 2.0"), std::string::npos);
}

TEST(Startup, SavedResolutionTheScreenLacksIsResetToAuto) {
    XServer x;
    ASSERT_TRUE(x.ok());
    GameDir dir;
    mkdir(dir.file("content").c_str(), 0755);
    // 800 x 600 fullscreen, tutorial on, music 60, sound 100; the screen offers only 1280 x 1024.
    const unsigned char saved[8] = {0x03, 0x20, 0x02, 0x58, 0x01, 0x01, 60, 100};
    {
        std::ofstream f(dir.file("content/settings.dat"), std::ios::binary);
        f.write(reinterpret_cast<const char*>(saved), 8);
    }
    GameProcess game(dir, {{"DISPLAY", x.display()}, {"ALSOFT_DRIVERS", "null"}});
    GameResult r = quitFromMenu(game, x, 120);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    const std::string after = readFile(dir.file("content/settings.dat"));
    const std::string expected = {0, 0, 0, 0, 1, 1, 60, 100};
    EXPECT_EQ(after, expected);
    EXPECT_NE(r.out.find("Ready for OpenGL 2.0"), std::string::npos);
}

// The Auto window is 1000 x 600 at (140, 106) on the 1280 x 1024 screen and
// shows a unit square. Halfway through, the two texts stand centred at 0.3
// and 0.45, the bar along the bottom (0.95 to 1) is partly filled, each strip
// brighter than the one before, and "Goodbye" (at 0.6) has not come yet.
struct Extent {
    int minX = 100000, maxX = -1;
    int midpoint() const { return (minX + maxX) / 2; }
};

Extent litColumns(const Picture& p, int top, int bottom) {
    Extent e;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.value(x, y) > 0) e.minX = std::min(e.minX, x), e.maxX = std::max(e.maxX, x);
    return e;
}

void checkFarewellMidway(const Picture& p) {
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 1024);
    int outside = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if ((x < 140 || x >= 1140 || y < 106 || y >= 706) && p.value(x, y) > 0) ++outside;
    EXPECT_EQ(outside, 0);

    const Extent notSupported = litColumns(p, 106 + 180, 106 + 210);
    const Extent required = litColumns(p, 106 + 270, 106 + 300);
    ASSERT_GE(notSupported.maxX, 0);
    ASSERT_GE(required.maxX, 0);
    EXPECT_NEAR(notSupported.midpoint(), 640, 12);
    EXPECT_NEAR(required.midpoint(), 640, 12);
    EXPECT_GT(required.maxX - required.minX, notSupported.maxX - notSupported.minX);
    EXPECT_LT(litColumns(p, 106 + 360, 106 + 390).maxX, 0) << "Goodbye came too early";

    // The first strip is fully transparent; the bar fills from the left.
    const int row = 106 + 585;
    int strips = 0;
    while (strips < 100 && p.value(140 + strips * 10 + 5, row) > 0) ++strips;
    int filled = 1;
    while (filled < 100 && p.value(140 + filled * 10 + 5, row) > 0) ++filled;
    EXPECT_EQ(strips, 0);
    EXPECT_GT(filled, 5);
    EXPECT_LT(filled, 95);
    for (int i = filled; i < 100; ++i) EXPECT_EQ(p.value(140 + i * 10 + 5, row), 0) << "strip " << i;
    for (int i = 2; i < filled; ++i)
        EXPECT_GE(p.value(140 + i * 10 + 5, row), p.value(140 + (i - 1) * 10 + 5, row)) << "strip " << i;
    EXPECT_GT(p.value(140 + (filled - 1) * 10 + 5, row), p.value(140 + 15, row));
}

TEST(Startup, WithoutOpenGl2ShowsFarewellAndExitsZero) {
    XServer x;
    ASSERT_TRUE(x.ok());
    GameDir dir;
    GameProcess game(dir, {{"DISPLAY", x.display()},
                           {"ALSOFT_DRIVERS", "null"},
                           {"MESA_GL_VERSION_OVERRIDE", "1.5"}});
    // Halfway through the ten seconds of the bar.
    const double patience = wallSeconds() + 60;
    while (game.running() && wallSeconds() < patience &&
           game.outSoFar().find("OpenGL 2.0 not supported") == std::string::npos)
        usleep(20000);
    usleep(5000000);
    const std::string shot = std::string(VORNIK_BINARY_DIR) + "/e2e-no-gl2.ppm";
    ASSERT_TRUE(x.capture(shot));
    runTool({"convert", shot, std::string(VORNIK_BINARY_DIR) + "/e2e-no-gl2.png"});
    checkFarewellMidway(readPicture(shot));
    GameResult r = game.wait(60);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    std::vector<std::string> lines = splitLines(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "OpenGL 2.0 not supported");
    EXPECT_EQ(findLine(lines, "Ready for OpenGL 2.0"), -1);
    // Ten seconds of bar and one of goodbye.
    EXPECT_GT(r.seconds, 11.0);
    EXPECT_LT(r.seconds, 40.0);
}

}  // namespace

namespace {

// Auto fullscreen on a screen lower than 512 pixels: the game still starts,
// and says the boards will not fit.
TEST(Startup, WindowBelow512IsReported) {
    XServer x({}, "640x480x24");
    ASSERT_TRUE(x.ok());
    GameDir dir;
    mkdir(dir.file("content").c_str(), 0755);
    const unsigned char saved[8] = {0, 0, 0, 0, 0x01, 0x01, 60, 100};
    {
        std::ofstream f(dir.file("content/settings.dat"), std::ios::binary);
        f.write(reinterpret_cast<const char*>(saved), 8);
    }
    GameProcess game(dir, {{"DISPLAY", x.display()}, {"ALSOFT_DRIVERS", "null"}});
    GameResult r = quitFromMenu(game, x, 120);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    std::vector<std::string> lines = splitLines(r.out);
    int multisampling = -1;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("Multisampling: ", 0) == 0) multisampling = static_cast<int>(i);
    ASSERT_GE(multisampling, 0) << r.out;
    ASSERT_LT(static_cast<size_t>(multisampling + 1), lines.size());
    EXPECT_EQ(lines[multisampling + 1], "Window is smaller than 512 x 512: boards will not be drawn correctly");
    EXPECT_NE(r.out.find("Ready for OpenGL 2.0"), std::string::npos);
}

}  // namespace
