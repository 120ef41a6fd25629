#include "platform/input.h"

#include <gtest/gtest.h>

namespace {

// Hit boxes are in framebuffer pixels: on a scaled display the cursor, given
// in screen units, must be scaled before it is compared with them.
TEST(CursorToFramebuffer, ScalesByFramebufferOverWindowAndFloors) {
    const struct {
        const char* name;
        double x, y;
        int windowW, windowH, framebufferW, framebufferH;
        int wantX, wantY;
    } cases[] = {
        {"same size keeps whole pixels", 400, 250, 800, 600, 800, 600, 400, 250},
        {"same size floors a fraction", 399.75, 250.5, 800, 600, 800, 600, 399, 250},
        {"outside the left edge floors down", -0.5, -3.25, 800, 600, 800, 600, -1, -4},
        {"twice as many pixels", 10.6, 20.2, 500, 300, 1000, 600, 21, 40},
        {"each axis its own scale", 100, 100, 400, 400, 600, 800, 150, 200},
        {"fewer pixels than units", 301, 301, 1000, 1000, 500, 500, 150, 150},
        {"no window size: unscaled", 12.9, 7.1, 0, 0, 800, 600, 12, 7},
        {"no framebuffer: unscaled", 12.9, 7.1, 800, 600, 0, 0, 12, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int x = -99, y = -99;
        windowToFramebuffer(c.x, c.y, c.windowW, c.windowH, c.framebufferW, c.framebufferH, &x, &y);
        EXPECT_EQ(x, c.wantX);
        EXPECT_EQ(y, c.wantY);
    }
}

// A source installed by a test is what every reader sees, until it goes.
TEST(InputSourceSeam, InstalledSourceReplacesTheWindowUntilRemoved) {
    struct Held : InputSource {
        bool keyDown(int32_t key) override { return key == Key::F12; }
        bool mouseButtonDown(int32_t button) override { return button == MouseButton::Right; }
        void mousePosition(int* x, int* y) override {
            *x = 7;
            *y = 9;
        }
    } held;
    setInputSource(&held);
    EXPECT_TRUE(inputSource().keyDown(Key::F12));
    EXPECT_FALSE(inputSource().keyDown(Key::F5));
    EXPECT_TRUE(inputSource().mouseButtonDown(MouseButton::Right));
    int x = 0, y = 0;
    inputSource().mousePosition(&x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);

    // Without a window nothing is held and the mouse rests at the origin.
    setInputSource(nullptr);
    EXPECT_FALSE(inputSource().keyDown(Key::F12));
    EXPECT_FALSE(inputSource().mouseButtonDown(MouseButton::Right));
    inputSource().mousePosition(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

}  // namespace
