#include "frontend/boot_screen.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/random.h"
#include "frontend/boot_lines.h"
#include "platform/window.h"
#include "support/gl_context.h"
#include "support/random_script.h"

namespace {

// The boot log only draws, swaps and waits: a fake clock lets the test count
// its ticks by the length of each wait.
double fakeTime = 0;
std::vector<double> sleeps;
double fakeNow() { return fakeTime; }
void fakeSleep(double s) {
    sleeps.push_back(s);
    fakeTime += s;
}

size_t countSleeps(double length) {
    size_t n = 0;
    for (double s : sleeps) n += std::fabs(s - length) < 1e-9 ? 1 : 0;
    return n;
}

class BootScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = new GlContext(1000, 600);
        if (!context->ok()) GTEST_SKIP() << "no display";
        fakeTime = 50;
        sleeps.clear();
        setClock(fakeNow, fakeSleep);
        seedRandom(7);
    }
    void TearDown() override {
        setClock(nullptr, nullptr);
        delete context;
    }
    GlContext* context = nullptr;
};

// Keeps the log the destructor prints away from the test output.
struct CaptureOut {
    CaptureOut() : old(std::cout.rdbuf(text.rdbuf())) {}
    ~CaptureOut() { std::cout.rdbuf(old); }
    std::stringstream text;
    std::streambuf* old;
};

TEST_F(BootScreenTest, LineIsTypedTwoCharactersATick) {
    const struct {
        const char* text;
        size_t ticks;
    } cases[] = {{"Generating textur", 9}, {"Program started", 8}, {"ab", 1}, {"", 0}};
    CaptureOut out;
    for (const auto& c : cases) {
        BootScreen boot;
        sleeps.clear();
        boot.addLine(c.text);
        EXPECT_EQ(countSleeps(1.0 / 150), c.ticks) << c.text;
        EXPECT_EQ(sleeps.size(), c.ticks) << c.text;
        EXPECT_EQ(boot.currentLine, 1);
        EXPECT_EQ(boot.charPos, 0);
    }
}

// Without a font image every glyph is a solid quad, so the rows of the shown
// log tell which lines are drawn where. The window starts white: the log's
// clear covers all of it, and only the top-left 512 x 512 pixels are lit.
TEST_F(BootScreenTest, ShowsFifteenLinesAboveTheTypingRowAtTwiceTheSize) {
    CaptureOut out;
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    glViewport(0, 0, screenWidth, screenHeight);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);

    BootScreen boot;
    boot.lines.assign(21, "");
    boot.lines[4] = "HHHH";  // sixteen lines back: above the box
    boot.lines[5] = "HHHH";  // top row
    boot.lines[12] = "HH";
    boot.lines[19] = "HHHH";  // last finished line
    boot.lines[20] = "HHHHHHHH";
    boot.currentLine = 20;
    boot.charPos = 4;  // half of the typing line shown
    boot.render();

    PixelImage img = readScreen();
    ASSERT_EQ(img.height, 600);
    auto lit = [&](int x, int top) {
        const uint8_t* p = img.at(x, img.height - 1 - top);
        return p[0] + p[1] + p[2];
    };
    int outside = 0, brokenBlocks = 0;
    int rows[16] = {}, minX[16], maxX[16];
    for (int b = 0; b < 16; ++b) minX[b] = 100000, maxX[b] = -1;
    for (int top = 0; top < img.height; ++top) {
        int band = top / 32;
        bool rowLit = false;
        for (int x = 0; x < img.width; ++x) {
            int v = lit(x, top);
            if (v == 0) continue;
            if (x >= 512 || top >= 512) {
                ++outside;
                continue;
            }
            rowLit = true;
            minX[band] = std::min(minX[band], x);
            maxX[band] = std::max(maxX[band], x);
            int bx = x / 2 * 2, by = top / 2 * 2;
            if (lit(bx, by) != v || lit(bx + 1, by) != v || lit(bx, by + 1) != v || lit(bx + 1, by + 1) != v)
                ++brokenBlocks;
        }
        if (rowLit) ++rows[band];
    }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(brokenBlocks, 0);
    for (int b = 0; b < 16; ++b) {
        bool drawn = b == 0 || b == 7 || b == 14 || b == 15;
        EXPECT_EQ(rows[b], drawn ? 32 : 0) << "row " << b;
    }
    // Lines start 16 units in, shown as 32 pixels; the typed half of the
    // typing line is as wide as a four-glyph line.
    EXPECT_EQ(minX[0], 32);
    EXPECT_EQ(minX[15], 32);
    EXPECT_EQ(maxX[14], maxX[0]);
    EXPECT_EQ(maxX[15], maxX[0]);
    EXPECT_LT(maxX[7], maxX[0]);
}

TEST_F(BootScreenTest, ProgressDotsGrowOneLineBelowTheTitle) {
    CaptureOut out;
    BootScreen boot;
    boot.addLine("Loading shaders");
    sleeps.clear();
    for (int i = 1; i <= 3; ++i) {
        boot.addProgressDot();
        ASSERT_EQ(boot.lines.size(), 2u);
        EXPECT_EQ(boot.lines[1], std::string(static_cast<size_t>(i), '.'));
        EXPECT_EQ(boot.charPos, i);
        EXPECT_EQ(boot.currentLine, 1);
    }
    EXPECT_EQ(countSleeps(1.0 / 1000), 3u);
    sleeps.clear();
    boot.endProgress();
    EXPECT_EQ(boot.lines[1], "....");
    EXPECT_EQ(boot.currentLine, 2);
    EXPECT_EQ(boot.charPos, 0);
    // One typing tick for the last dot, then a tenth of a second.
    EXPECT_EQ(sleeps.size(), 2u);
    EXPECT_EQ(countSleeps(1.0 / 150), 1u);
    EXPECT_EQ(countSleeps(0.1), 1u);

    boot.addLine("Loading images");
    EXPECT_EQ(boot.lines.size(), 3u);
    EXPECT_EQ(boot.currentLine, 3);
}

TEST_F(BootScreenTest, ProgressDotNeedsATitledLine) {
    CaptureOut out;
    BootScreen boot;
    EXPECT_THROW(boot.addProgressDot(), std::out_of_range);
    boot.addLine("");
    EXPECT_THROW(boot.addProgressDot(), std::out_of_range);
}

const char* const startUpLines[] = {"Program started",     "GLFW initialized", "FMOD initialized",
                                    "Window opened",       "GLEW initialized", "Loading shaders",
                                    "..",                  "Loading images",   "Generating textures",
                                    ".......",             "Initializing framebuffers"};

bool isJoke(const std::string& line) {
    for (const char* j : jokeLines)
        if (line == j) return true;
    return false;
}

void addStartUpLines(BootScreen& boot) {
    for (const char* l : startUpLines) boot.lines.emplace_back(l);
    boot.currentLine = 11;
}

TEST_F(BootScreenTest, FinishPadsToThirtyLabelsScrollsAndHolds) {
    std::string printed;
    {
        CaptureOut out;
        {
            BootScreen boot;
            addStartUpLines(boot);
            sleeps.clear();
            boot.finish();
            ASSERT_EQ(boot.lines.size(), 31u);
            EXPECT_EQ(boot.lines.back(), "Pellam by Orvo Talmik");
            EXPECT_EQ(boot.currentLine, 31 + 14);
            EXPECT_EQ(countSleeps(1.0 / 50), 14u);
            EXPECT_EQ(countSleeps(1.0), 1u);
            // Every line from the first invented one on is typed two characters a tick.
            size_t ticks = 0;
            for (size_t i = 11; i < 31; ++i) ticks += (boot.lines[i].size() + 1) / 2;
            EXPECT_EQ(countSleeps(1.0 / 150), ticks);
            EXPECT_EQ(sleeps.size(), ticks + 15);
        }
        printed = out.text.str();
    }
    // The destructor printed the whole log between its headings.
    std::vector<std::string> got;
    std::istringstream s(printed);
    for (std::string l; std::getline(s, l);) got.push_back(l);
    ASSERT_EQ(got.size(), 3u + 3u + 31u + 1u);
    EXPECT_EQ(got[0], "");
    EXPECT_EQ(got[2], "");
    EXPECT_EQ(got[3], "This next thing is just for fun");
    EXPECT_EQ(got[4], "This is the stuff you see when the program starts:");
    EXPECT_EQ(got[5], "");
    for (size_t i = 0; i < 11; ++i) EXPECT_EQ(got[6 + i], startUpLines[i]);
    EXPECT_EQ(got[36], "Pellam by Orvo Talmik");
    EXPECT_EQ(got[37], "");
}

TEST_F(BootScreenTest, LongerLogGetsNoPaddingButTheLabel) {
    CaptureOut out;
    BootScreen boot;
    for (int i = 0; i < 32; ++i) boot.lines.emplace_back("x");
    boot.currentLine = 32;
    boot.finish();
    ASSERT_EQ(boot.lines.size(), 33u);
    EXPECT_EQ(boot.lines.back(), "Pellam by Orvo Talmik");
}

TEST_F(BootScreenTest, JokeLineStandsAtItsIndexOrNowhere) {
    CaptureOut out;
    int intactAt29 = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        for (uint8_t index : {10, 29}) {
            seedRandom(seed);
            BootScreen boot;
            boot.jokeLineIndex = index;
            addStartUpLines(boot);
            for (int i = 0; i < 19; ++i) boot.addRandomLine();
            ASSERT_EQ(boot.lines.size(), 30u);
            for (size_t i = 11; i < 29; ++i) EXPECT_FALSE(isJoke(boot.lines[i])) << seed << " " << i;
            if (index == 10) {
                EXPECT_FALSE(isJoke(boot.lines[29])) << seed;
            } else {
                intactAt29 += isJoke(boot.lines[29]) ? 1 : 0;
            }
        }
    }
    // Intact five times in six.
    EXPECT_GE(intactAt29, 6);
}

// The constructor's one draw is the joke index; the first invented line then
// draws its kind from 0..6, and the joke line comes when the log holds
// exactly that many lines.
TEST_F(BootScreenTest, DrawsJokeIndexFirstThenEachLineInTurn) {
    CaptureOut out;
    RandomScript script({
        {12, 10, 29},          // joke index
        {2, 0, 6}, {1, 0, 4},  // "Loading images"
        {5, 0, 11}, {3, 0, 5}, // the joke line, intact
        {3, 0, 6}, {4, 0, 4},  // "Initializing screen output system"
    });
    BootScreen boot;
    EXPECT_EQ(boot.jokeLineIndex, 12);
    addStartUpLines(boot);
    boot.addRandomLine();
    boot.addRandomLine();
    boot.addRandomLine();
    ASSERT_EQ(boot.lines.size(), 14u);
    EXPECT_EQ(boot.lines[11], "Loading images");
    EXPECT_EQ(boot.lines[12], "Need a dispenser here!");
    EXPECT_EQ(boot.lines[13], "Initializing screen output system");
    EXPECT_EQ(script.used(), script.size());
}

TEST_F(BootScreenTest, JokeIndexIsDrawnBetweenTenAndTwentyNine) {
    CaptureOut out;
    bool seen10 = false, seen29 = false;
    for (uint32_t s = 1; s <= 400; ++s) {
        // Spread seeds: the first draw after nearby seeds is nearly the same.
        seedRandom(s * 2654435761u);
        BootScreen boot;
        ASSERT_GE(boot.jokeLineIndex, 10);
        ASSERT_LE(boot.jokeLineIndex, 29);
        seen10 = seen10 || boot.jokeLineIndex == 10;
        seen29 = seen29 || boot.jokeLineIndex == 29;
    }
    EXPECT_TRUE(seen10);
    EXPECT_TRUE(seen29);
}

}  // namespace
