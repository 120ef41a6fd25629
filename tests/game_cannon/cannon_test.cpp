/*
 * Checks the cannon's logic without drawing: construction, targeting, turning, firing, reloading,
 * shot lines and the layout of its parts. A cannon's update takes damage, reload time and range,
 * and returns whether it fired. It first picks a target and claims its next damage on the enemy's
 * pendingHp; later updates turn the barrel and take the claim off hp when a shot fires. The
 * fixture places enemies directly on a level without waves, and track sets up a cannon that
 * already has its target and claim. Random draws come from a fixed seed or, where their order
 * matters, from a script.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/math_functions.h"
#include "core/random.h"
#include "game/cannon.h"
#include "game/level.h"

namespace {

// Minus a quarter turn: y grows downwards, so angle 0 points right and negative angles point up
// the board.
constexpr float up = -1.5707963f;

// A board whose schedule has ended, so only the enemies a test places are on it.
class CannonField : public ::testing::Test {
protected:
    CannonField() : level(false, settings()) {}

    void SetUp() override { seedRandom(7); }
    // The scripted source is set outside the fixture and would otherwise carry over into the next
    // test.
    void TearDown() override { setRandomSource(nullptr); }

    static LevelLines settings() {
        LevelLines s;
        s.waveCount = 0;
        return s;
    }

    // Returns the slot as a signed number because a cannon's target uses -1 for none.
    int32_t place(float x, float y, float hp) {
        const uint32_t slot = level.addEnemy(4, false);
        Enemy& e = *level.enemies[slot];
        e.x = x;
        e.y = y;
        // All three start equal, meaning that nothing is claimed yet; pendingHp is hp less the
        // damage already promised by cannons.
        e.maxHp = e.hp = e.pendingHp = hp;
        return static_cast<int32_t>(slot);
    }
    // An enemy seen from (cannonX, 512) in the direction a, at distance r.
    int32_t placeAt(float cannonX, float a, float r, float hp) {
        // With a = up and r = 200 the enemy stands at (cannonX, 312), straight above the pivot at
        // y 512.
        return place(cannonX + r * std::cos(a), 512 + r * std::sin(a), hp);
    }
    // The slot must be filled, as the pointer is dereferenced unchecked.
    Enemy& at(int32_t slot) { return *level.enemies[static_cast<size_t>(slot)]; }

    // A cannon already tracking the enemy in slot, with the given shot claimed on it.
    void track(Cannon& c, int32_t slot, float claimed) {
        // Target, claim and pendingHp have to agree, as they would after a real pick; otherwise
        // the checks on pendingHp after a shot would be off by the claim.
        c.target = slot;
        c.nextDamage = claimed;
        level.reserveDamage(slot, claimed);
    }

    Level level;
};

// Scripted generator values, handed out in order.
std::vector<int> script;
// Keeps counting past the end of the script, so it also tells how many values were drawn. It is
// shared, so each test using it starts by setting it to 0.
size_t scriptPos = 0;
// The script repeats when it runs out; it must not be empty, or the remainder would divide by
// zero.
int scripted() { return script[scriptPos++ % script.size()]; }

TEST_F(CannonField, ConstructionDrawsInOrderAndMeshesTheGears) {
    // reload, shift, gear1X, gear2X, gear1Y, gear2Y, size factor.
    script = {0, 32767, 16383, 0, 32767, 0, 32767};
    scriptPos = 0;
    // Drawing 0 gives the bottom of a range, 32767 the top and 16383 almost the middle, so each
    // expected value below shows which draw it came from.
    setRandomSource(scripted);
    Cannon c(192, 1, 2, 3, &level);
    EXPECT_EQ(scriptPos, 7u);
    EXPECT_EQ(c.x, 192);
    EXPECT_FLOAT_EQ(c.angle, up);
    EXPECT_EQ(c.range, 0);
    EXPECT_EQ(c.target, -1);
    EXPECT_TRUE(c.shots.empty());
    EXPECT_EQ(c.baseTexture, 1u);
    EXPECT_EQ(c.barTexture, 2u);
    EXPECT_EQ(c.gearTexture, 3u);
    EXPECT_FLOAT_EQ(c.reload, 10);
    const float t = 3;  // 32767 -> the top of (-3, 3)
    EXPECT_NEAR(c.gear1X, 9 + t, 1e-3);
    EXPECT_FLOAT_EQ(c.gear2X, -13 + t);
    EXPECT_FLOAT_EQ(c.gear1Y, 10);
    EXPECT_FLOAT_EQ(c.gear2Y, -2);
    // The gears are at about (12, 10) and (-10, -2), so the gap is sqrt(22 x 22 + 12 x 12), about
    // 25.06. With the top size factor 1.25 the sizes are about 35.1 and 22.5.
    const float d = distance(c.gear1X, c.gear1Y, c.gear2X, c.gear2Y);
    EXPECT_FLOAT_EQ(c.gear1Size, d * 1.25f * 1.12f);
    EXPECT_FLOAT_EQ(c.gear2Size, d / 1.25f * 1.12f);
    EXPECT_FLOAT_EQ(c.gearRotation, 0);
    // The angle of the line between the gear centres, 12 being the height difference 10 - (-2),
    // plus a twenty-fourth of a turn.
    EXPECT_NEAR(c.gearPhase, std::atan2(12.0f, c.gear1X - c.gear2X) + 0.2617993875, 1e-5);
}

TEST_F(CannonField, SeededConstructionStaysInItsRanges) {
    for (uint32_t seed = 1; seed < 200; ++seed) {
        seedRandom(seed);
        Cannon c(96, 0, 0, 0, &level);
        EXPECT_GE(c.reload, 10);
        EXPECT_LE(c.reload, 20);
        EXPECT_GT(c.gear1X, c.gear2X);  // first gear right of the second
        // Sizes differ by the factor s^2, s in 0.8 .. 1.25, and their product is fixed by the gap.
        const float ratio = c.gear1Size / c.gear2Size;
        EXPECT_GE(ratio, 0.64f - 1e-4f);
        EXPECT_LE(ratio, 1.5625f + 1e-4f);
        const float d = distance(c.gear1X, c.gear1Y, c.gear2X, c.gear2Y);
        // The sizes are 1.12 d s and 1.12 d / s, so s cancels in the product. As s + 1/s is at
        // least 2, half their sum is at least 1.12 d.
        EXPECT_NEAR(c.gear1Size * c.gear2Size, 1.12f * 1.12f * d * d, 1e-2);
        // Together the two radii reach past the gap: the teeth overlap.
        EXPECT_GT((c.gear1Size + c.gear2Size) / 2, d);
    }
}

TEST_F(CannonField, FirstUpdateOnlyPicksATarget) {
    const int32_t slot = place(192, 300, 50);
    Cannon c(192, 0, 0, 0, &level);
    c.angle = up + 0.4f;  // would have to turn if it tracked
    const float reload = c.reload;
    EXPECT_FALSE(c.update(4, 30, 400));
    EXPECT_EQ(c.target, slot);
    EXPECT_FLOAT_EQ(c.angle, up + 0.4f);
    // The reload counts down one a step even while there is no target to shoot.
    EXPECT_FLOAT_EQ(c.reload, reload - 1);
    EXPECT_FLOAT_EQ(c.range, 400);
    EXPECT_GE(c.nextDamage, 0.8f * 4);
    EXPECT_LE(c.nextDamage, 1.6f * 4);
    // Only the claim is taken off; hp stays whole until the shot is fired.
    EXPECT_FLOAT_EQ(at(slot).pendingHp, 50 - c.nextDamage);
    EXPECT_FLOAT_EQ(at(slot).hp, 50);
    EXPECT_FLOAT_EQ(c.targetX, 192);
    EXPECT_FLOAT_EQ(c.targetY, 300);
}

TEST_F(CannonField, SearchingWithoutEnemiesKeepsTheReloadCycling) {
    Cannon c(192, 0, 0, 0, &level);
    int refills = 0;
    for (int i = 0; i < 200; ++i) {
        const float before = c.reload;
        EXPECT_FALSE(c.update(4, 10, 400));
        EXPECT_EQ(c.target, -1);
        // A target height of 1000, well below the board, stands for having no target.
        EXPECT_EQ(c.targetY, 1000);
        // Refilled as soon as it falls below 0, by 0.9 to 1.2 reload times.
        EXPECT_GE(c.reload, 0);
        if (c.reload > before) {
            ++refills;
            // before - 1 is where the countdown stood just before the refill, so the difference is
            // the refill alone: 0.9 x 10 = 9 to 1.2 x 10 = 12.
            EXPECT_GE(c.reload - (before - 1), 9 - 1e-4f);
            EXPECT_LE(c.reload - (before - 1), 12 + 1e-4f);
        } else {
            EXPECT_FLOAT_EQ(c.reload, before - 1);
        }
    }
    // The slowest case starts at 20 and refills by 12: the 15th refill comes just after step 20 +
    // 14 x 12 = 188. A middling run, from 15 with refills of 10.5, gives about 18.
    EXPECT_GE(refills, 15);
    EXPECT_LE(refills, 21);
    EXPECT_FLOAT_EQ(c.angle, up);
}

TEST_F(CannonField, BarrelTurnsAtMostTheTurnRate) {
    struct Case {
        float offset;
        float turned;
    } cases[] = {{0, 0}, {0.03f, 0.03f}, {-0.03f, -0.03f}, {0.3f, 0.05f}, {-0.8f, -0.05f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.offset);
        // Removes the previous case's enemy, so that only the new one is on the field.
        level.enemies.clear();
        const int32_t slot = placeAt(192, up + k.offset, 200, 50);
        Cannon c(192, 0, 0, 0, &level);
        track(c, slot, 3);
        // Far from due, so that no shot mixes into the turning check.
        c.reload = 100;
        EXPECT_FALSE(c.update(3, 30, 400));
        EXPECT_NEAR(c.angle, up + k.turned, 1e-5);
        EXPECT_EQ(c.target, slot);
    }
}

TEST_F(CannonField, DueShotFiresOnlyWhenAimed) {
    // The miss is measured after this step's turn of 0.05.
    struct Case {
        float missAfterTurn;
        float claimed;
        bool fires;
        float red;
    } cases[] = {{0.25f, 11, false, 0}, {0.19f, 11, true, 0.5f}, {0.0f, 2, true, 0}, {0.0f, 20, true, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.missAfterTurn);
        level.enemies.clear();
        // The enemy is put further off by what the barrel will turn. For a miss of 0.25 it stands
        // at 0.30, and after the turn 0.25 is left.
        const float turn = k.missAfterTurn > 0 ? 0.05f : 0;
        const int32_t slot = placeAt(192, up + k.missAfterTurn + turn, 200, 100);
        Cannon c(192, 0, 0, 0, &level);
        track(c, slot, k.claimed);
        // Falls to -0.5 in this update, so a shot is due.
        c.reload = 0.5f;
        EXPECT_EQ(c.update(5, 30, 400), k.fires);
        // The due shot is refilled either way, the remainder carried over.
        EXPECT_GE(c.reload, -0.5f + 0.9f * 30 - 1e-4f);
        EXPECT_LE(c.reload, -0.5f + 1.2f * 30 + 1e-4f);
        if (!k.fires) {
            EXPECT_TRUE(c.shots.empty());
            EXPECT_FLOAT_EQ(at(slot).hp, 100);
            continue;
        }
        EXPECT_FLOAT_EQ(at(slot).hp, 100 - k.claimed);
        // The next shot is claimed on the same target at once.
        EXPECT_GE(c.nextDamage, 4);
        EXPECT_LE(c.nextDamage, 8);
        // The fired claim was already off pendingHp, so only the new claim lowers it. With 11
        // fired and 6 claimed next, hp is 89 and pendingHp 83.
        EXPECT_FLOAT_EQ(at(slot).pendingHp, 100 - k.claimed - c.nextDamage);
        ASSERT_EQ(c.shots.size(), 1u);
        const Beam& shot = c.shots[0];
        // Red grows with the damage fired: 2 gives 0, 20 gives 1, and 11 lies halfway at (11 - 2)
        // / 18 = 0.5.
        EXPECT_NEAR(shot.r, k.red, 1e-6);
        EXPECT_EQ(shot.g, 0);
        EXPECT_EQ(shot.b, 0);
        EXPECT_EQ(shot.x1, 192);
        EXPECT_EQ(shot.y1, 512);
        EXPECT_FLOAT_EQ(shot.x2, at(slot).x);
        EXPECT_FLOAT_EQ(shot.y2, at(slot).y);
        EXPECT_EQ(shot.totalLife, 50);
        EXPECT_EQ(shot.glow, 0);
    }
}

TEST_F(CannonField, ShotRollsTheNextDamageBeforeTheReload) {
    const int32_t slot = placeAt(192, up, 200, 100);
    Cannon c(192, 0, 0, 0, &level);
    track(c, slot, 5);
    c.reload = 0.5f;
    // Lowest first, highest second: drawn the other way round, the damage would be 16 and the
    // reload 26.5.
    script = {0, 32767};
    scriptPos = 0;
    setRandomSource(scripted);
    EXPECT_TRUE(c.update(10, 30, 400));
    EXPECT_EQ(scriptPos, 2u);
    EXPECT_FLOAT_EQ(c.nextDamage, 8);           // lowest of 0.8 .. 1.6 x 10
    EXPECT_FLOAT_EQ(c.reload, -0.5f + 36);      // highest of 0.9 .. 1.2 x 30
    EXPECT_FLOAT_EQ(at(slot).pendingHp, 100 - 5 - 8);
}

TEST_F(CannonField, ReloadNotDueHoldsFire) {
    const int32_t slot = placeAt(192, up, 200, 100);
    Cannon c(192, 0, 0, 0, &level);
    track(c, slot, 5);
    c.reload = 1;  // falls to 0, which is not below 0
    EXPECT_FALSE(c.update(5, 30, 400));
    EXPECT_FLOAT_EQ(c.reload, 0);
    EXPECT_FLOAT_EQ(at(slot).hp, 100);
}

TEST_F(CannonField, TargetKilledElsewhereGivesNoShotAndARetarget) {
    const int32_t first = placeAt(192, up, 100, 10);
    const int32_t second = placeAt(192, up, 300, 10);
    Cannon c(192, 0, 0, 0, &level);
    track(c, first, 5);
    c.reload = 0.5f;
    // Another cannon's claim and shot take the rest first: the enemy is dead but not taken out.
    level.reserveDamage(first, 5);
    level.applyDamage(first, 10);
    EXPECT_FALSE(c.update(5, 30, 400));
    EXPECT_TRUE(c.shots.empty());
    // The due shot is lost but the reload is still refilled, to at least -0.5 + 27 = 26.5.
    EXPECT_GT(c.reload, 20);
    // The dead target was given up in the step before; this one picks the next enemy.
    EXPECT_FALSE(c.update(5, 30, 400));
    EXPECT_EQ(c.target, second);
}

TEST_F(CannonField, TargetOutOfRangeIsStillFollowedAndShot) {
    const int32_t slot = place(10, 100, 100);
    Cannon c(320, 0, 0, 0, &level);
    track(c, slot, 5);
    // Already aimed at the enemy, about 516 units away, so the range of 50 is the one thing that
    // could hold the shot back.
    c.angle = angleBetween(320, 512, 10, 100);
    c.reload = 0.5f;
    EXPECT_TRUE(c.update(5, 30, 50));
    EXPECT_EQ(c.target, slot);
    EXPECT_FLOAT_EQ(at(slot).hp, 95);
}

TEST_F(CannonField, TargetSlotRefilledByANewEnemyIsFollowed) {
    const int32_t slot = placeAt(192, up, 200, 100);
    Cannon c(192, 0, 0, 0, &level);
    track(c, slot, 5);
    c.reload = 100;
    // The enemy is taken out and a new one lands in the same slot, off to the left.
    level.enemies[static_cast<size_t>(slot)].reset();
    // The test rests on the level handing out the freed slot again, so that is asserted first. The
    // cannon remembers a slot number, not a particular enemy.
    ASSERT_EQ(place(100, 300, 50), slot);
    EXPECT_FALSE(c.update(5, 30, 400));
    EXPECT_EQ(c.target, slot);
    EXPECT_FLOAT_EQ(c.targetX, 100);
    EXPECT_FLOAT_EQ(c.targetY, 300);
    EXPECT_NEAR(c.angle, up - 0.05f, 1e-6);  // already turning towards it
}

TEST_F(CannonField, EmptiedTargetSlotStartsASearch) {
    const int32_t slot = placeAt(192, up, 200, 100);
    Cannon c(192, 0, 0, 0, &level);
    track(c, slot, 5);
    c.angle = up + 0.1f;
    level.enemies[static_cast<size_t>(slot)].reset();
    EXPECT_FALSE(c.update(5, 30, 400));
    // No other enemy is on the field, so the search in this same update ends without a target.
    EXPECT_EQ(c.target, -1);
    EXPECT_FLOAT_EQ(c.angle, up + 0.1f);  // nothing to turn to
}

TEST_F(CannonField, ClaimedEnemyIsPassedOverByTheNextCannon) {
    const int32_t low = place(192, 400, 3);
    const int32_t high = place(192, 200, 50);
    Cannon a(192, 0, 0, 0, &level);
    Cannon b(192, 0, 0, 0, &level);
    a.update(10, 30, 400);  // claims at least 8 on the 3 hit points of the lowest enemy
    // Must come after a's update: by then at most 3 - 8 = -5 is pending on the lower enemy, so
    // there is nothing left to claim there.
    b.update(10, 30, 400);
    EXPECT_EQ(a.target, low);
    EXPECT_EQ(b.target, high);
}

TEST_F(CannonField, GearsTurnWithTheReloadTime) {
    // The step falls in a straight line from 0.055 at a reload time of 2.5 to 0.0075 at 100. At
    // 200 it is about -0.041, so the gears turn backwards. A full turn wraps: 6.28 + 0.055 -
    // 6.2831853 = 0.0518147.
    struct Case {
        float start;
        float reloadTime;
        float end;
    } cases[] = {
        {0, 2.5f, 0.055f}, {0, 100, 0.0075f}, {6.28f, 2.5f, 0.0518147f}, {1, 200, 1 - 0.0475f * 197.5f / 97.5f + 0.055f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.reloadTime);
        Cannon c(192, 0, 0, 0, &level);
        c.gearRotation = k.start;
        c.update(1, k.reloadTime, 100);
        EXPECT_NEAR(c.gearRotation, k.end, 1e-5);
    }
}

TEST_F(CannonField, SpentShotLinesAreErasedInPlace) {
    Cannon c(192, 0, 0, 0, &level);
    // The red values serve as labels. Two spent lines stand side by side at the end, so an erase
    // that skips the following element would leave one behind.
    c.shots.emplace_back(0.1f, 0, 0, 0, 0, 1, 1, 1, false);
    c.shots.emplace_back(0.2f, 0, 0, 0, 0, 1, 1, 3, false);
    c.shots.emplace_back(0.3f, 0, 0, 0, 0, 1, 1, 1, false);
    c.shots.emplace_back(0.4f, 0, 0, 0, 0, 1, 1, 1, false);
    c.updateShots();
    ASSERT_EQ(c.shots.size(), 1u);
    EXPECT_FLOAT_EQ(c.shots[0].r, 0.2f);
    EXPECT_EQ(c.shots[0].life, 2);
    // The survivor has 2 steps of life left, so it goes on the second of these calls.
    c.updateShots();
    c.updateShots();
    EXPECT_TRUE(c.shots.empty());
}

TEST_F(CannonField, LoneCannonKillsAnEnemyWithExactlyItsShots) {
    const int32_t slot = place(150, 200, 40);
    Cannon c(192, 0, 0, 0, &level);
    int shots = 0;
    // The step limit ends the loop if the cannon never kills. The level itself is not updated, so
    // the dead enemy stays in its slot for the checks below.
    for (int step = 0; step < 2000 && level.enemies[static_cast<size_t>(slot)]->isAlive(); ++step) {
        level.enemies[static_cast<size_t>(slot)]->y += 0.1f;
        if (c.update(6, 10, 500)) ++shots;
        c.updateShots();
    }
    EXPECT_FALSE(at(slot).isAlive());
    // 4.8 to 9.6 a shot against 40 hit points.
    EXPECT_GE(shots, 5);
    EXPECT_LE(shots, 9);
    EXPECT_NEAR(c.angle, angleBetween(192, 512, at(slot).x, at(slot).y), 0.2);
}

float boneLengthBetween(float x1, float y1, float x2, float y2) { return distance(x1, y1, x2, y2); }

TEST_F(CannonField, StrutsReachTheBarrelWhenBuilt) {
    Cannon c(192, 0, 0, 0, &level);
    const CannonLayout up505 = c.layout(505);
    ASSERT_TRUE(up505.strutDrawn[0]);
    ASSERT_TRUE(up505.strutDrawn[1]);
    // The left shoulder (176, 502) and the hand (192, 493) are about 18.4 apart. Two bones of 13
    // meet about 9.2 to the side of the midpoint (184, 497.5), which gives (179.49, 489.48).
    EXPECT_NEAR(up505.elbows[0].x, 179.49f, 0.01);
    EXPECT_NEAR(up505.elbows[0].y, 489.48f, 0.01);
    EXPECT_NEAR(up505.elbows[1].x, 204.51f, 0.01);
    EXPECT_NEAR(up505.elbows[1].y, 489.48f, 0.01);
    const float shoulderX[2] = {176, 208};
    for (size_t side = 0; side < 2; ++side) {
        const RotatedQuad& b1 = up505.bones[side][0];
        const RotatedQuad& b2 = up505.bones[side][1];
        EXPECT_FLOAT_EQ(b1.cx, shoulderX[side]);
        EXPECT_FLOAT_EQ(b1.cy, 502);
        EXPECT_EQ(b1.height, 5);
        // A bone's quad is centred on its joint, so a width of 26 reaches 13 to each side, the
        // length from joint to joint.
        EXPECT_EQ(b1.width, 26);
        // The second bone starts at the elbow and ends at the hand (192, 493), 13 on.
        EXPECT_NEAR(b2.cx, up505.elbows[side].x, 1e-3);
        EXPECT_NEAR(b2.cy, up505.elbows[side].y, 1e-3);
        EXPECT_NEAR(boneLengthBetween(b1.cx, b1.cy, b2.cx, b2.cy), 13, 1e-3);
        EXPECT_NEAR(b2.cx + 13 * std::cos(b2.angle), 192, 1e-3);
        EXPECT_NEAR(b2.cy + 13 * std::sin(b2.angle), 493, 1e-3);
    }
    EXPECT_FLOAT_EQ(up505.barrel.cx, 192);
    EXPECT_FLOAT_EQ(up505.barrel.cy, 505);
    EXPECT_EQ(up505.barrel.height, 12);
    EXPECT_EQ(up505.barrel.width, 50);
    EXPECT_FLOAT_EQ(up505.barrel.angle, up);

    c.angle = 0;  // barrel level to the right: the left shoulder is about 28.2 from the hand
    const CannonLayout level0 = c.layout(505);
    // The hand is now at (204, 505), and two bones of 13 reach only 26, so the left strut cannot
    // span 28.2. The right shoulder is about 5 away.
    EXPECT_FALSE(level0.strutDrawn[0]);
    EXPECT_TRUE(level0.strutDrawn[1]);
}

TEST_F(CannonField, SunkCannonFoldsItsStruts) {
    Cannon c(192, 0, 0, 0, &level);
    const CannonLayout sunk = c.layout(540);
    // The barrel sinks 30 further than the draw height, while the struts are still laid out from
    // the draw height itself.
    EXPECT_FLOAT_EQ(sunk.barrel.cy, 570);
    ASSERT_TRUE(sunk.strutDrawn[0]);
    ASSERT_TRUE(sunk.strutDrawn[1]);
    // The hand is 12 above the draw height, not above the sunk barrel at 570.
    const float hx = 192, hy = 540 - 12;
    const float sx[2] = {176, 208};
    const float sign[2] = {1, -1};
    for (size_t side = 0; side < 2; ++side) {
        const Beam::Point e = sunk.elbows[side];
        // The fold is an extra turn on top of the solved bone angle, mirrored between the left and
        // right struts.
        EXPECT_NEAR(sunk.bones[side][0].angle, angleBetween(sx[side], 537, e.x, e.y) + sign[side] * 5.25f, 1e-5);
        EXPECT_NEAR(sunk.bones[side][1].angle, angleBetween(e.x, e.y, hx, hy) + sign[side] * 1.5f, 1e-5);
    }
    // Gears ride on the base at the draw height, turning against each other.
    c.gearRotation = 0.5f;
    const CannonLayout g = c.layout(520);
    EXPECT_FLOAT_EQ(g.gears[0].cx, 192 + c.gear1X);
    EXPECT_FLOAT_EQ(g.gears[0].cy, 520 + c.gear1Y);
    EXPECT_FLOAT_EQ(g.gears[0].width, c.gear1Size);
    EXPECT_FLOAT_EQ(g.gears[0].angle, 0.5f);
    EXPECT_FLOAT_EQ(g.gears[1].cx, 192 + c.gear2X);
    EXPECT_FLOAT_EQ(g.gears[1].height, c.gear2Size);
    EXPECT_FLOAT_EQ(g.gears[1].angle, c.gearPhase - 0.5f);
}

}  // namespace
