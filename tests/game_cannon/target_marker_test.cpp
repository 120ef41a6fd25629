/*
 * Checks how the target marker moves, shrinks, pulses and spins, one update at a time and over a
 * long chase. Each update takes a target position and a pulse flag, and steps x and y towards the
 * target by one unit. The radius shrinks unless the marker moves sideways, and stays within 10 to
 * 50.
 */
#include <gtest/gtest.h>

#include "game/target_marker.h"

namespace {

TEST(TargetMarker, StartsWideAtTheTopCentre) {
    const TargetMarker m;
    EXPECT_EQ(m.x, 192);
    EXPECT_EQ(m.y, 0);
    EXPECT_EQ(m.radius, 50);
    EXPECT_EQ(m.angle, 0);
}

TEST(TargetMarker, OneStepMovesShrinksAndSpins) {
    struct Case {
        const char* what;
        float startX, startY, startRadius, startAngle;
        float tx, ty;
        bool pulse;
        float x, y, radius, angle;
    } cases[] = {
        {"down", 192, 0, 50, 0, 192, 100, false, 192, 1, 49.9f, 0.01f},
        {"sideways opens", 192, 0, 50, 0, 292, 0, false, 193, 0, 50, 0.01f},
        {"sideways below the top", 192, 0, 30, 0, 92, 0, false, 191, 0, 30.1f, 0.01f},
        {"pulse as it shrinks to 10", 100, 100, 10.1f, 0, 100, 100, true, 100, 100, 15, 0.01f},
        {"pulse at the smallest", 100, 100, 10, 0, 100, 100, true, 100, 100, 14.9f, 0.01f},
        {"pulse near the widest", 100, 100, 48, 0, 100, 100, true, 100, 100, 50, 0.01f},
        {"target within one unit", 100, 100, 20, 0, 100.5f, 100.5f, false, 100, 100, 19.9f, 0.01f},
        {"no enemy", 100, 100, 20, 0, 100, 600, false, 100, 100, 19.9f, 0.01f},
        {"never below 10", 100, 100, 10, 0, 100, 200, false, 100, 101, 10, 0.01f},
        {"quarter turn wraps", 100, 100, 20, 1.565f, 100, 100, false, 100, 100, 19.9f, 0.0042037f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TargetMarker m;
        m.x = k.startX;
        m.y = k.startY;
        m.radius = k.startRadius;
        m.angle = k.startAngle;
        // Shrink and pulse are added up before the limits apply: 10 - 0.1 + 5 = 14.9, but 48 - 0.1
        // + 5 stops at 50. The angle wraps at a quarter turn: 1.575 - 1.5707963 = 0.0042037.
        m.update(k.tx, k.ty, k.pulse);
        EXPECT_NEAR(m.x, k.x, 1e-4);
        EXPECT_NEAR(m.y, k.y, 1e-4);
        EXPECT_NEAR(m.radius, k.radius, 1e-4);
        EXPECT_NEAR(m.angle, k.angle, 1e-5);
    }
}

TEST(TargetMarker, ClosesOnAFallingEnemyWithinAboutFourHundredSteps) {
    TargetMarker m;
    float ey = 50;
    int steps = 0;
    while (m.radius > 10 && steps < 1000) {
        ey += 0.5f;
        m.update(192, ey, false);
        ++steps;
    }
    // From 50 to 10 at 0.1 a step is 400 steps; the margin allows for float rounding.
    EXPECT_NEAR(steps, 400, 2);
    // It chases one unit a step, so it has caught up with the slower enemy.
    EXPECT_NEAR(m.y, ey, 1.0f);
    EXPECT_GE(m.angle, 0);
    EXPECT_LE(m.angle, 1.5708f);
}

}  // namespace
