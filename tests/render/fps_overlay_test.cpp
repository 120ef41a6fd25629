#include "render/fps_overlay.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "core/frame_timer.h"
#include "platform/window.h"
#include "support/gl_context.h"

namespace {

// Without a font image and with texturing off, every glyph is drawn as a
// solid quad of the current colour, which shows where and in what colour
// the overlay draws.
struct Box {
    int minX = 100000, minY = 100000, maxX = -1, maxY = -1;
    int count = 0;
    bool otherColour = false;
};

Box drawnPixels(const uint8_t expected[3]) {
    PixelImage img = readScreen();
    Box b;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.at(x, y);
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            ++b.count;
            if (p[0] != expected[0] || p[1] != expected[1] || p[2] != expected[2]) b.otherColour = true;
            b.minX = std::min(b.minX, x);
            b.maxX = std::max(b.maxX, x);
            b.minY = std::min(b.minY, y);
            b.maxY = std::max(b.maxY, y);
        }
    }
    return b;
}

TEST(FpsOverlay, DrawsRateAndLagInTopLeftBoxColouredBySkipPhase) {
    GlContext context(1000, 600);
    if (!context.ok()) GTEST_SKIP() << "no display";
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);

    const struct {
        uint8_t lastSkipPhase;
        uint8_t colour[3];
    } cases[] = {{0, {0, 204, 0}}, {1, {204, 204, 0}}, {2, {204, 0, 0}}};
    for (const auto& c : cases) {
        FrameTimer timer(60);
        timer.measuredFps = 59.96;
        timer.lag = -4.5;
        timer.lastSkipPhase = c.lastSkipPhase;

        glViewport(0, 0, screenWidth, screenHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        showFps = false;
        drawFpsOverlay(timer);
        EXPECT_EQ(drawnPixels(c.colour).count, 0);

        showFps = true;
        drawFpsOverlay(timer);
        Box b = drawnPixels(c.colour);
        EXPECT_GT(b.count, 0);
        EXPECT_FALSE(b.otherColour) << int(c.lastSkipPhase);
        // Right-aligned at x 400 of 800 in a 200-pixel box: ends at pixel 100.
        EXPECT_EQ(b.maxX, 99);
        EXPECT_GE(b.minX, 0);
        // GL rows count from the bottom. The rate's glyphs start 10 of 600
        // units (2.5 pixels) below the top; the lag's end 430 units (107.5
        // pixels) below it.
        EXPECT_NEAR(b.maxY, 597, 1);
        EXPECT_NEAR(b.minY, 492, 1);

        GLfloat current[4];
        glGetFloatv(GL_CURRENT_COLOR, current);
        EXPECT_EQ(current[0], 1.0f);
        EXPECT_EQ(current[1], 1.0f);
        EXPECT_EQ(current[2], 1.0f);
    }
    showFps = false;
}

}  // namespace
