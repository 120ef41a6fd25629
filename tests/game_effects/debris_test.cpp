/*
 * Checks the random start values of a thrown piece and of a splat, and how a piece flies and ends.
 * A RandomScript supplies the raw draws, so each expected value follows from a known draw and the
 * order of the draws is checked too. The flight tests overwrite the drawn speeds after
 * construction, then compare one update or count updates until one returns false.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/random.h"
#include "game/debris.h"
#include "game/splat.h"
#include "support/random_script.h"

namespace {

// Maps a raw draw g linearly from 0..randomMax to lo..hi, so 0 gives lo and randomMax gives hi.
float drawn(int g, float lo, float hi) { return static_cast<float>(g) / randomMax * (hi - lo) + lo; }

TEST(DebrisThrow, SideSpeedAndTiltComeFromFourDrawsInOrder) {
    // The sign of dir changes between the raw draws 16383 and 16384, so both neighbours are cases.
    const struct {
        int side;
        float dir;
    } sides[] = {{16384, -1}, {0, 1}, {16383, 1}};
    for (const auto& s : sides) {
        SCOPED_TRACE(s.side);
        RandomScript script({s.side, 10000, 20000, 30000});
        const Debris piece(100, 200);
        EXPECT_EQ(script.used(), 4u);
        EXPECT_EQ(piece.dir, s.dir);
        EXPECT_FLOAT_EQ(piece.vx, drawn(10000, 0.2f, 0.5f) * s.dir);
        EXPECT_FLOAT_EQ(piece.vy, drawn(20000, -1, -0.6f));
        EXPECT_FLOAT_EQ(piece.angle, drawn(30000, -0.5f, -0.1f) * s.dir);
        EXPECT_EQ(piece.x, 100);
        EXPECT_EQ(piece.y, 200);
    }
}

TEST(DebrisFlight, LivesFrom118To140StepsByItsThrow) {
    // Each step makes vy 0.99 * (vy + 0.01), which closes on 0.99 and cuts the distance to it by
    // 1%. From -0.6 the distance 1.59 must shrink to 0.49, which takes 118 steps; from -1.0 it
    // starts at 1.99 and takes 140.
    const struct {
        float vy;
        int steps;
    } throws[] = {{-0.6f, 118}, {-1.0f, 140}};
    for (const auto& t : throws) {
        SCOPED_TRACE(t.vy);
        RandomScript script({0, 0, 0, 0});
        Debris piece(0, 0);
        piece.vy = t.vy;
        // Starts at 1 because the update that returns false is a step as well.
        int steps = 1;
        while (piece.update()) ++steps;
        EXPECT_EQ(steps, t.steps);
        EXPECT_GE(piece.vy, 0.5f);
    }
}

TEST(DebrisFlight, DragGravityAndSpinOfOneStep) {
    RandomScript script({16384, 0, 0, 0});  // dir -1
    Debris piece(10, 20);
    piece.vx = -0.4f;
    piece.vy = -0.8f;
    piece.angle = 0.3f;
    EXPECT_TRUE(piece.update());
    const float vx = static_cast<float>(0.99 * -0.4f);
    // Gravity is added before the drag, and the position then moves by the new speed: vy is 0.99 *
    // -0.79 = -0.7821, so y goes from 20 to 19.2179.
    const float vy = static_cast<float>(0.99 * (-0.8f + 0.01));
    EXPECT_FLOAT_EQ(piece.vx, vx);
    EXPECT_FLOAT_EQ(piece.vy, vy);
    EXPECT_FLOAT_EQ(piece.x, 10 + vx);
    EXPECT_FLOAT_EQ(piece.y, 20 + vy);
    // Spins in its own sense, faster while it moves fast.
    EXPECT_FLOAT_EQ(piece.angle, 0.3f - 0.01f * std::fabs(vy));
}

TEST(DebrisFlight, DiesInTheStepItsFallSpeedReachesHalfAUnit) {
    RandomScript script({0, 0, 0, 0});
    // The fall speed before a step that lands exactly on 0.5, and the float just below it.
    float before = static_cast<float>(0.5 / 0.99 - 0.01);
    while (static_cast<float>(0.99 * (before + 0.01)) < 0.5f) before = std::nextafter(before, 1.0f);
    while (static_cast<float>(0.99 * (before + 0.01)) > 0.5f) before = std::nextafter(before, 0.0f);
    // The landing case needs a float whose step gives exactly 0.5; without one it could not show
    // that reaching the limit is enough to end the piece.
    ASSERT_EQ(static_cast<float>(0.99 * (before + 0.01)), 0.5f);
    float below = before;
    while (static_cast<float>(0.99 * (below + 0.01)) >= 0.5f) below = std::nextafter(below, 0.0f);

    Debris landing(0, 0);
    landing.vy = before;
    EXPECT_FALSE(landing.update());
    EXPECT_EQ(landing.vy, 0.5f);
    Debris falling(0, 0);
    falling.vy = below;
    EXPECT_TRUE(falling.update());
}

TEST(SplatMaking, DarkMarkHasOneUpdateAndNoDrift) {
    const Splat mark(40, 50, 12);
    EXPECT_EQ(mark.size, 12);
    EXPECT_EQ(mark.x, 40);
    EXPECT_EQ(mark.y, 50);
    EXPECT_EQ(mark.vx, 0);
    EXPECT_EQ(mark.vy, 0);
    EXPECT_EQ(mark.life, 1);
    EXPECT_EQ(mark.red, 0);
}

TEST(SplatMaking, RedDropTakesDriftLifeAndRedInThatOrder) {
    // Life grows with the third draw, from 31 at 0 to 165 at 32766.
    const struct {
        std::vector<int> script;
        uint8_t life;
    } drops[] = {
        {{0, 32767, 0, 0}, 31},
        {{32767, 0, 32766, 32767}, 165},
        {{8000, 24000, 16383, 16383}, 98},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(static_cast<int>(d.life));
        RandomScript script(d.script);
        const Splat drop(7, 8);
        EXPECT_EQ(script.used(), 4u);
        EXPECT_EQ(drop.size, 1.5f);
        EXPECT_EQ(drop.x, 7);
        EXPECT_EQ(drop.y, 8);
        EXPECT_FLOAT_EQ(drop.vx, drawn(d.script[0], -0.1f, 0.1f));
        EXPECT_FLOAT_EQ(drop.vy, drawn(d.script[1], -0.1f, 0.1f));
        EXPECT_EQ(drop.life, d.life);
        EXPECT_FLOAT_EQ(drop.red, drawn(d.script[3], 0.5f, 1));
    }
}

}  // namespace
