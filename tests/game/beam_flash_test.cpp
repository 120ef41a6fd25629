/*
 * Checks the outline points a Beam computes from its two ends, and how Beam and LightFlash age.
 * The objects are built directly, without a Level, so update() is what uses up their life, one
 * step a call.
 */
#include <gtest/gtest.h>

#include "game/beam.h"
#include "game/light_flash.h"

namespace {

TEST(Beam, OutlineOfALongBeamStepsFifteenUnits) {
    const Beam b(1, 1, 1, 0, 0, 100, 0, 10, true);
    // Along x, s = (15, 0) and p = (0, -15): points 1 and 3 lie 10.5 in from the ends, the wide
    // ones 15 in and 15 aside.
    const float expected[8][2] = {{0, 0},     {10.5f, 0}, {15, -15}, {89.5f, 0},
                                  {85, -15},  {100, 0},   {15, 15},  {85, 15}};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(b.outline[i].x, expected[i][0], 1e-4) << "P" << i;
        EXPECT_NEAR(b.outline[i].y, expected[i][1], 1e-4) << "P" << i;
    }
}

TEST(Beam, ShortBeamUsesHalfItsLength) {
    const Beam b(1, 1, 1, 0, 0, 0, 10, 10, true);  // 10 units down: s = (0, 5), p = (5, 0)
    EXPECT_FLOAT_EQ(b.outline[2].x, 5);
    EXPECT_FLOAT_EQ(b.outline[2].y, 5);
    EXPECT_FLOAT_EQ(b.outline[4].x, b.outline[2].x);
    EXPECT_FLOAT_EQ(b.outline[4].y, b.outline[2].y);
    EXPECT_FLOAT_EQ(b.outline[6].x, b.outline[7].x);
    EXPECT_FLOAT_EQ(b.outline[6].x, -5);
    // With no length there is no direction to normalise, so every point must collapse onto the
    // start.
    const Beam zero(1, 1, 1, 3, 4, 3, 4, 10, true);
    for (const Beam::Point& p : zero.outline) {
        EXPECT_EQ(p.x, 3);
        EXPECT_EQ(p.y, 4);
    }
}

TEST(Beam, LifeRunsOutAfterItsSteps) {
    Beam b(1, 0, 0, 0, 0, 1, 1, 3, false);
    EXPECT_TRUE(b.update());
    EXPECT_TRUE(b.update());
    EXPECT_FALSE(b.update());
    EXPECT_EQ(b.totalLife, 3);
}

TEST(LightFlash, RadiusShrinksWithLife) {
    LightFlash f(nullptr, 0, 0, 40, 10, 20, 100, 4);
    const float expected[] = {100, 75, 50, 25};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(f.currentRadius(), expected[i]);
        // The call that uses up the last step already returns false.
        EXPECT_EQ(f.update(), i < 3);
    }
}

}  // namespace
