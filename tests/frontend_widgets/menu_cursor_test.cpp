/*
 * Steps a menu cursor towards a target and checks its position and scale after each update. An
 * update moves it up to 10 units, and the scale stays within 1..2: it gains a net 0.1 while
 * travelling and loses 0.1 at rest. A jump skips the travel and starts at scale 2.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/menu_cursor.h"

namespace {

TEST(MenuCursor, JumpPlacesItAtFullScale) {
    MenuCursor c;
    c.jumpTo(400, 225);
    EXPECT_FLOAT_EQ(c.x, 400);
    EXPECT_FLOAT_EQ(c.y, 225);
    EXPECT_FLOAT_EQ(c.scale, 2);
}

TEST(MenuCursor, TenUnitsOrNearerSnapsOntoTheTargetInOneStep) {
    // {6, 8} is exactly 10 units away, so the limit itself still snaps; {-7, 7} is about 9.9.
    const struct {
        float dx;
        float dy;
    } cases[] = {{0, 0}, {10, 0}, {0, -10}, {6, 8}, {-7, 7}, {0.001f, 0}};
    for (const auto& c : cases) {
        MenuCursor m;
        m.jumpTo(400, 300);
        m.update(400 + c.dx, 300 + c.dy);
        EXPECT_FLOAT_EQ(m.x, 400 + c.dx) << c.dx << "," << c.dy;
        EXPECT_FLOAT_EQ(m.y, 300 + c.dy) << c.dx << "," << c.dy;
    }
}

TEST(MenuCursor, FartherTargetsAreApproachedTenUnitsAStepAlongTheLine) {
    MenuCursor m;
    m.jumpTo(400, 300);
    m.update(400, 310.5f);  // 10.5 units: one step of 10, then the snap
    EXPECT_NEAR(m.x, 400, 1e-4);
    EXPECT_NEAR(m.y, 310, 1e-4);
    m.update(400, 310.5f);
    EXPECT_FLOAT_EQ(m.y, 310.5f);

    // 3-4-5 triangle, 50 units: four steps of (6, -8), then the last 10 units snap.
    m.jumpTo(0, 0);
    // Step 4 ends at (24, -32), leaving (6, -8), which is the 10 units the final update covers.
    for (int step = 1; step <= 4; ++step) {
        m.update(30, -40);
        EXPECT_NEAR(m.x, 6.0f * step, 1e-3) << step;
        EXPECT_NEAR(m.y, -8.0f * step, 1e-3) << step;
    }
    m.update(30, -40);
    EXPECT_FLOAT_EQ(m.x, 30);
    EXPECT_FLOAT_EQ(m.y, -40);
}

TEST(MenuCursor, AtRestTheScaleFallsToExactlyOneByTheEleventhStep) {
    MenuCursor m;
    m.jumpTo(100, 100);
    float previous = m.scale;
    for (int step = 1; step <= 10; ++step) {
        m.update(100, 100);
        EXPECT_LT(m.scale, previous) << step;
        EXPECT_NEAR(m.scale, 2.0f - 0.1f * step, 1e-5) << step;
        previous = m.scale;
    }
    // Ten float subtractions of 0.1 may not land exactly on 1, so equality is asked for only after
    // one more step.
    m.update(100, 100);
    EXPECT_EQ(m.scale, 1.0f);
    m.update(100, 100);
    EXPECT_EQ(m.scale, 1.0f);
}

TEST(MenuCursor, TravellingRaisesTheScaleByATenthAStepUpToTwo) {
    MenuCursor m;
    m.jumpTo(0, 0);
    m.update(1000, 0);  // right after a jump: 2 + 0.2 - 0.1 is held at 2
    EXPECT_FLOAT_EQ(m.scale, 2);
    // Using its own x as the target keeps the cursor at rest while the scale drains to 1.
    for (int i = 0; i < 11; ++i) m.update(m.x, 0);
    ASSERT_EQ(m.scale, 1.0f);
    for (int step = 1; step <= 10; ++step) {
        m.update(1000, 0);
        EXPECT_NEAR(m.scale, 1.0f + 0.1f * step, 1e-5) << step;
    }
    m.update(1000, 0);
    EXPECT_FLOAT_EQ(m.scale, 2);
}

}  // namespace
