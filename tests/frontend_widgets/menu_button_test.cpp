/*
 * Checks how a menu button turns an anchor in layout units into a hit rectangle in window pixels.
 * The button takes the window size at construction, so each test calls setScreenSize before making
 * one. At 800 x 600 with a layout 800 wide, units and pixels coincide and the borders can be read
 * straight off the numbers. The remaining tests cover point hits, label length and the anchor
 * handed back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/menu_button.h"
#include "platform/window.h"
#include "render/text.h"

namespace {

struct HitCase {
    int16_t screenW;
    int16_t screenH;
    float layoutWidth;
    float x;
    float y;
    float size;
    float centerX;
    float centerY;
    float halfWidth;
    float halfHeight;
};

TEST(MenuButton, HitRectangleFollowsTheWindowSizeWhenMade) {
    const HitCase cases[] = {
        // 4:3, one pixel per unit.
        {800, 600, 800, 400, 300, 30, 400, 300, 120, 15},
        // 1280 x 1024 lays out 750 units wide; the half width stays 120 units.
        {1280, 1024, 750, 375, 225, 30, 640, 384, 204.8f, 25.6f},
        // Wide window: a button at the left third, small text.
        {1920, 1080, 1066, 200, 500, 20, 360.2251f, 900, 216, 18.0112f},
    };
    // Only the last row has different scales per axis, 1920/1066 = 1.8011 and 1080/600 = 1.8. It
    // expects the half width to use the vertical one, 120 x 1.8 = 216, and the half height the
    // horizontal one, 10 x 1.8011 = 18.011. The 1e-3 tolerance is tight enough to tell them apart.
    for (const HitCase& c : cases) {
        setScreenSize(c.screenW, c.screenH);
        const MenuButton b("Play", c.x, c.y, c.size, TextAlign::Centre, c.layoutWidth, 0);
        SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH));
        EXPECT_NEAR(b.hitCenterX, c.centerX, 1e-3);
        EXPECT_NEAR(b.hitCenterY, c.centerY, 1e-3);
        EXPECT_NEAR(b.hitHalfWidth, c.halfWidth, 1e-3);
        EXPECT_NEAR(b.hitHalfHeight, c.halfHeight, 1e-3);
    }
    // Made later, after a display change, a button gets the new size.
    setScreenSize(1600, 1200);
    const MenuButton later("Play", 400, 300, 30, TextAlign::Centre, 800, 0);
    EXPECT_FLOAT_EQ(later.hitCenterX, 800);
    EXPECT_FLOAT_EQ(later.hitHalfWidth, 240);
}

struct PointCase {
    int x;
    int y;
    bool inside;
};

TEST(MenuButton, ContainsIsStrictOnEverySide) {
    setScreenSize(800, 600);
    // Rectangle 280..520 by 285..315; the borders themselves are outside.
    const MenuButton b("Settings", 400, 300, 30, TextAlign::Centre, 800, 0);
    const PointCase cases[] = {
        {400, 300, true}, {280, 300, false}, {281, 300, true}, {519, 300, true}, {520, 300, false},
        {400, 285, false}, {400, 286, true}, {400, 314, true}, {400, 315, false}, {280, 285, false},
        {-400, 300, false}, {400, -300, false},
    };
    for (const PointCase& c : cases) {
        EXPECT_EQ(b.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    }
}

// With the last argument at 1, x plays no part, so even -5000 hits. Size 20 at y 300 gives
// 290..310, with both borders still outside.
TEST(MenuButton, FullRowIgnoresXButNotY) {
    setScreenSize(800, 600);
    const MenuButton b("1. Dunes", 100, 300, 20, TextAlign::Left, 800, 1);
    const PointCase cases[] = {
        {100, 300, true}, {0, 300, true}, {799, 300, true}, {5000, 300, true}, {-5000, 300, true},
        {400, 290, false}, {400, 291, true}, {400, 309, true}, {400, 310, false},
    };
    for (const PointCase& c : cases) {
        EXPECT_EQ(b.contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    }
}

TEST(MenuButton, RectangleIsCentredOnTheAnchorForEveryAlignment) {
    setScreenSize(800, 600);
    // The value 7 joins the three named alignments to show that the rectangle stays at 300 +- 120
    // whatever the byte holds.
    for (uint8_t align : {uint8_t{TextAlign::Left}, uint8_t{TextAlign::Centre}, uint8_t{TextAlign::Right}, uint8_t{7}}) {
        const MenuButton b("Back", 300, 200, 30, align, 800, 0);
        EXPECT_TRUE(b.contains(181, 200)) << int(align);
        EXPECT_TRUE(b.contains(419, 200)) << int(align);
        EXPECT_FALSE(b.contains(180, 200)) << int(align);
        EXPECT_FALSE(b.contains(420, 200)) << int(align);
    }
}

// The limit is tested from both sides: 27 characters survive whole and the 28th is dropped.
// Comparing as C strings also requires a cut label to end in a terminator.
TEST(MenuButton, LabelIsCutToTwentySevenCharacters) {
    setScreenSize(800, 600);
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"", ""},
        {"Quit game", "Quit game"},
        {"123456789012345678901234567", "123456789012345678901234567"},
        {"1234567890123456789012345678", "123456789012345678901234567"},
        {"A label of forty characters, far too lo", "A label of forty characters"},
    };
    for (const auto& c : cases) {
        const MenuButton b(c.text, 0, 0, 30, TextAlign::Centre, 800, 0);
        EXPECT_STREQ(b.label, c.shown);
    }
}

// Right alignment must not shift the result, and both fractions are exact in binary.
TEST(MenuButton, PositionGivesTheAnchor) {
    setScreenSize(800, 600);
    const MenuButton b("Credits", 123.5f, 456.25f, 30, TextAlign::Right, 800, 0);
    float x = 0, y = 0;
    b.position(&x, &y);
    EXPECT_FLOAT_EQ(x, 123.5f);
    EXPECT_FLOAT_EQ(y, 456.25f);
}

}  // namespace
