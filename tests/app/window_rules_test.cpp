/*
 * Checks the window code's arithmetic and choices from tables of inputs and expected results,
 * without opening a window. The size tests call setScreenSize and read the answer from the screen
 * and capture globals, while most other tests compare a returned value. The last test replaces the
 * global resolutions list and leaves it empty, so a new test that depends on such a global has to
 * set it first.
 */
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <vector>

#include "app/startup.h"
#include "platform/window.h"

namespace {

// The expected side is the smallest power of two that is at least the given side, never below 2
// and never above 16384. So 1024 stays, 1025 becomes 2048, and 16385 is held at 16384 because the
// next power, 32768, does not fit in int16_t.
TEST(WindowRules, CaptureSizesArePowersOfTwoAtLeastTwo) {
    const struct {
        int16_t side;
        int16_t capture;
    } cases[] = {
        {0, 2},       {1, 2},       {2, 2},       {3, 4},       {600, 1024},
        {1024, 1024}, {1025, 2048}, {1080, 2048}, {16384, 16384},
        // Wider than any texture: capped, and the doubling no longer overflows.
        {16385, 16384}, {32767, 16384},
    };
    for (const auto& c : cases) {
        setScreenSize(c.side, c.side);
        EXPECT_EQ(screenWidth, c.side);
        EXPECT_EQ(captureTextureWidth, c.capture) << c.side;
        EXPECT_EQ(captureTextureHeight, c.capture) << c.side;
    }
    // Unequal sides show that each axis is rounded by itself: 2 stays 2 while 3 becomes 4.
    setScreenSize(2, 3);
    EXPECT_EQ(captureTextureWidth, 2);
    EXPECT_EQ(captureTextureHeight, 4);
    setScreenSize(1, 0);
    EXPECT_EQ(captureTextureWidth, 2);
    EXPECT_EQ(captureTextureHeight, 2);
    // The second argument is the cap: 5000 would round up to 8192 and is cut to 4096.
    EXPECT_EQ(captureSide(5000, 4096), 4096);
}

// A width of -1 discards the height too: 700 is passed, yet both screen sides become 0 and the
// capture width falls to its minimum of 2. The null window is a precondition, hence the assertion
// in front.
TEST(WindowRules, NegativeWidthWithoutWindowGivesZeroSize) {
    ASSERT_EQ(window, nullptr);
    setScreenSize(-1, 700);
    EXPECT_EQ(screenWidth, 0);
    EXPECT_EQ(screenHeight, 0);
    EXPECT_EQ(captureTextureWidth, 2);
}

// bits is used for red, green and blue alike, so the default of 8 makes a 24-bit mode and 5 makes
// one that is too shallow to be offered.
GLFWvidmode mode(int w, int h, int bits = 8, int refresh = 60) {
    return GLFWvidmode{w, h, bits, bits, bits, refresh};
}

// Pairs compare with == and gtest prints their numbers when an expectation fails.
std::vector<std::pair<int, int>> sizes(const std::vector<Resolution>& list) {
    std::vector<std::pair<int, int>> out;
    for (const Resolution& r : list) out.emplace_back(r.width, r.height);
    return out;
}

TEST(WindowRules, ResolutionsAreLargestFirstWith24BitsAndSidesAbove511) {
    using Sizes = std::vector<std::pair<int, int>>;
    // The input runs from small to large, as GLFW sorts it, and the result runs the other way. 640
    // x 480 drops out because 480 is below 512.
    std::vector<GLFWvidmode> monitor = {mode(640, 480), mode(800, 600), mode(1024, 768)};
    EXPECT_EQ(sizes(selectResolutions(monitor.data(), 3)), (Sizes{{1024, 768}, {800, 600}}));

    // 16-bit modes (sorted before the 24-bit ones) and a 512-wide but 511-high mode are skipped.
    std::vector<GLFWvidmode> mixed = {mode(1280, 1024, 5), mode(1600, 1200, 5), mode(512, 511),
                                      mode(512, 512), mode(1920, 1080)};
    // 512 x 512 is the smallest size that passes; 512 x 511 fails by its height alone.
    EXPECT_EQ(sizes(selectResolutions(mixed.data(), 5)), (Sizes{{1920, 1080}, {512, 512}}));

    // Each size appears once per refresh rate; it is offered once.
    std::vector<GLFWvidmode> refreshes = {mode(800, 600, 8, 56), mode(800, 600, 8, 60),
                                          mode(1024, 768, 8, 60), mode(1024, 768, 8, 75)};
    EXPECT_EQ(sizes(selectResolutions(refreshes.data(), 4)), (Sizes{{1024, 768}, {800, 600}}));

    // A null list with a count of zero gives an empty result, so the pointer must not be read in
    // that case.
    EXPECT_TRUE(selectResolutions(nullptr, 0).empty());
}

TEST(WindowRules, AtMostFifteenResolutionsTheLargestOnes) {
    // 300 modes (more than an 8-bit count holds), 20 sizes with 15 refresh rates each.
    std::vector<GLFWvidmode> modes;
    // Sizes climb from 600 x 600 to 1360 x 980, so none is dropped for a short side, and the
    // refresh rates run from 50 to 64.
    for (int s = 0; s < 20; ++s)
        for (int r = 0; r < 15; ++r) modes.push_back(mode(600 + 40 * s, 600 + 20 * s, 8, 50 + r));
    std::vector<Resolution> list = selectResolutions(modes.data(), static_cast<int>(modes.size()));
    ASSERT_EQ(list.size(), 15u);
    // Of the 20 distinct sizes, the 15 largest are s = 19 down to s = 5, which gives widths from
    // 1360 to 800.
    EXPECT_EQ(list.front().width, 600 + 40 * 19);
    EXPECT_EQ(list.back().width, 600 + 40 * 5);
}

// A saved size counts only when both sides are positive; otherwise it is Auto, meaning the desktop
// size in fullscreen and 1000 x 600 in a window. A missing monitor turns fullscreen off before
// Auto is resolved, so {0, 0} then gives 1000 x 600. The -31072 row is what 34464 becomes in 16
// bits: 34464 - 65536.
TEST(WindowRules, WindowRequestFromSavedSettings) {
    const struct {
        Resolution saved;
        bool fullscreen;
        bool monitor;
        int16_t w, h;
        bool full;
    } cases[] = {
        {{0, 0}, false, true, 1000, 600, false},
        {{0, 0}, true, true, 1920, 1080, true},
        {{800, 600}, true, true, 800, 600, true},
        {{800, 600}, false, true, 800, 600, false},
        {{0, 768}, false, true, 1000, 600, false},   // width 0 is Auto
        {{-31072, 600}, false, true, 1000, 600, false},  // a stored width above 32767
        {{1024, 0}, true, true, 1920, 1080, true},
        {{0, 0}, true, false, 1000, 600, false},     // no monitor: windowed
        {{800, 600}, true, false, 800, 600, false},
    };
    for (const auto& c : cases) {
        // The desktop is 1920 x 1080 in the rows without a monitor as well, so those rows prove
        // that its size is ignored there.
        WindowRequest r = chooseWindowRequest(c.saved, c.fullscreen, c.monitor, 1920, 1080);
        EXPECT_EQ(r.width, c.w) << c.saved.width << "x" << c.saved.height;
        EXPECT_EQ(r.height, c.h) << c.saved.width << "x" << c.saved.height;
        EXPECT_EQ(r.fullscreen, c.full) << c.saved.width << "x" << c.saved.height;
    }
}

// x is half the spare width and y a quarter of the spare height, in integer division: (1920 -
// 1000) / 2 = 460 and (1080 - 600) / 4 = 120. For 1003 x 607 on 800 x 600, -203 / 2 gives -101 and
// -7 / 4 gives -1.
TEST(WindowRules, WindowPlacement) {
    const struct {
        int dw, dh, w, h, x, y;
    } cases[] = {
        {1920, 1080, 1000, 600, 460, 120},
        {1280, 1024, 1000, 600, 140, 106},
        {1000, 600, 1000, 600, 0, 0},
        // Larger than the desktop: negative, truncated toward zero.
        {800, 600, 1001, 603, -100, 0},
        {800, 600, 1003, 607, -101, -1},
    };
    for (const auto& c : cases) {
        WindowPosition p = windowPosition(c.dw, c.dh, c.w, c.h);
        EXPECT_EQ(p.x, c.x) << c.w << "x" << c.h << " on " << c.dw << "x" << c.dh;
        EXPECT_EQ(p.y, c.y) << c.w << "x" << c.h << " on " << c.dw << "x" << c.dh;
    }
}

// The AMD name contains LLVM and the Intel name contains Mesa, so neither word alone may mark a
// renderer as software. A null name counts as software.
TEST(WindowRules, SoftwareRenderersAreNotAccelerated) {
    EXPECT_TRUE(isSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(isSoftwareRenderer("softpipe"));
    EXPECT_TRUE(isSoftwareRenderer("Mesa X11 Software Rasterizer"));
    EXPECT_TRUE(isSoftwareRenderer("swrast"));
    EXPECT_TRUE(isSoftwareRenderer(nullptr));
    EXPECT_FALSE(isSoftwareRenderer("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)"));
    EXPECT_FALSE(isSoftwareRenderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
}

}  // namespace

namespace {

// Width and height have to match within one entry: 1280 and 1080 both occur in the list, but in
// different entries, so 1280 x 1080 is reset.
TEST(WindowRules, SavedResolutionIsResetUnlessTheScreenOffersIt) {
    resolutions = {{1920, 1080}, {1280, 1024}, {800, 600}};
    const struct {
        int w, h;
        bool reset;
    } cases[] = {
        {0, 0, false}, {0, 768, false},  // Auto is never looked up
        {1280, 1024, false}, {800, 600, false},
        {1280, 1080, true}, {1024, 768, true}, {-31072, 600, true},
    };
    for (const auto& c : cases) EXPECT_EQ(savedResolutionUnavailable(c.w, c.h), c.reset) << c.w << "x" << c.h;
    // With nothing on offer, a fixed size is unavailable while Auto still passes.
    resolutions.clear();
    EXPECT_TRUE(savedResolutionUnavailable(800, 600));
    EXPECT_FALSE(savedResolutionUnavailable(0, 0));
}

}  // namespace
