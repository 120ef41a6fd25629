/*
 * Checks the Level calls that look up, claim, damage and remove enemies, and the shadow extrusion
 * for a directional light. The Field fixture places enemies in known slots and no test calls
 * update(), so positions and hit points change only through the calls under test. Damage has two
 * stages: pickTarget() and reserveDamage() lower pendingHp, applyDamage() later lowers hp. Dead
 * enemies keep their slot until popDeadEnemy() takes them out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/random.h"
#include "game/level.h"

namespace {

// A field of hand-placed enemies; the schedule has ended so nothing else appears.
class Field : public ::testing::Test {
protected:
    Field() : level(false, settings()) {}

    // Static because the constructor calls it before the level member exists.
    static LevelLines settings() {
        LevelLines s;
        s.speedUpTicks = 0;
        s.baseHp = 1;
        s.hpInc = 0;
        s.speedInc = 0;
        s.intervalInc = 0;
        s.minInterval = 1;
        s.interval = 2;
        s.waveLength = 10;
        s.pauseLength = 5;
        // With endless false, zero waves means the schedule is over from the start.
        s.waveCount = 0;
        return s;
    }

    // Fills slots 0..n-1; each enemy has hp = pendingHp = maxHp = hp.
    void place(std::initializer_list<std::array<float, 3>> enemies) {
        for (const auto& xyh : enemies) {
            // The field starts empty, so slots follow the order of the list. The position and hit
            // points drawn at random are overwritten below, which is why most tests need no seed.
            const uint32_t slot = level.addEnemy(4, false);
            Enemy& e = *level.enemies[slot];
            e.x = xyh[0];
            e.y = xyh[1];
            e.maxHp = e.hp = e.pendingHp = xyh[2];
        }
    }
    // Leaves a null slot behind instead of shortening the vector, so the other enemies keep their
    // indices.
    void empty(size_t slot) { level.enemies[slot].reset(); }
    // The slot must hold an enemy; after empty() on it this would dereference null.
    Enemy& at(size_t slot) { return *level.enemies[slot]; }

    Level level;
};

TEST_F(Field, EmptyFieldReportsNothing) {
    float x = 0, y = 0, size = 0;
    EXPECT_EQ(level.pickTarget(192, 1000, 5), -1);
    // No slot exists yet. (1000, 1000) is the answer for "no enemy", a point outside the board.
    level.enemyPos(0, &x, &y);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, 1000);
    x = y = 0;
    level.lowestEnemyPos(&x, &y);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, 1000);
    x = y = size = 7;
    EXPECT_EQ(level.popDeadEnemy(&x, &y, &size), KillKind::None);
    EXPECT_EQ(x, 7);  // outputs untouched
    // With nobody alive there is nothing to draw from, so neither call may add a beam.
    level.zapRandom(3, 0, 0);
    level.strikeAll();
    EXPECT_TRUE(level.beams.empty());
}

TEST_F(Field, PickTargetPrefersTheLowestEnemyAndTheLowestSlotOnTies) {
    // y grows downwards, so slots 1 and 3 at y = 450 tie for lowest and slot 1 wins. The claim of
    // 4 leaves it 10 - 4 = 6 pending.
    place({{100, 400, 10}, {150, 450, 10}, {192, 300, 10}, {250, 450, 10}});
    EXPECT_EQ(level.pickTarget(192, 1000, 4), 1);
    EXPECT_FLOAT_EQ(at(1).pendingHp, 6);  // claimed at once
    EXPECT_FLOAT_EQ(at(3).pendingHp, 10);

    // Out of range of every enemy: -1, and nothing is claimed.
    EXPECT_EQ(level.pickTarget(192, 10, 4), -1);
    // Picking a target only reserves damage; hp stays whole until the hit lands.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(at(i).hp, 10);
    EXPECT_FLOAT_EQ(at(1).pendingHp, 6);
}

TEST_F(Field, FullyClaimedEnemyIsSkippedButStillHit) {
    place({{192, 400, 5}, {192, 300, 5}});
    EXPECT_EQ(level.pickTarget(192, 1000, 5), 0);
    EXPECT_FLOAT_EQ(at(0).pendingHp, 0);
    EXPECT_EQ(level.pickTarget(192, 1000, 5), 1);  // slot 0 is passed over now
    EXPECT_TRUE(at(0).isAlive());
    // The claim already took these 5 from pendingHp, so the hit lowers hp alone. Both are now 0,
    // which makes the enemy dead and ready to be popped.
    EXPECT_TRUE(level.applyDamage(0, 5));
    EXPECT_LT(at(0).hp, 0.01f);
    float x, y, size;
    EXPECT_EQ(level.popDeadEnemy(&x, &y, &size), KillKind::Killed);
    EXPECT_EQ(x, 192);
    EXPECT_EQ(y, 400);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(level.enemies[0], nullptr);
}

TEST_F(Field, SlotOperationsIgnoreInvalidEmptyAndDeadSlots) {
    place({{100, 100, 10}, {100, 200, 10}, {100, 300, 10}});
    empty(1);
    at(2).takeDamage(20);  // dead, not yet taken out
    // In order: a negative slot, the emptied one, the dead one, the first index past the three
    // placed, and one far beyond.
    for (int32_t slot : {-1, 1, 2, 3, 1000}) {
        EXPECT_FALSE(level.applyDamage(slot, 1)) << slot;
        level.reserveDamage(slot, 1);
        float x = 0, y = 0;
        level.enemyPos(slot, &x, &y);
        EXPECT_EQ(x, 1000) << slot;
        EXPECT_EQ(y, 1000) << slot;
    }
    // Still 10 - 20 = -10: neither the hit nor the claim in the loop reached the dead enemy.
    EXPECT_FLOAT_EQ(at(2).hp, -10);
    EXPECT_FLOAT_EQ(at(2).pendingHp, -10);
    EXPECT_TRUE(level.applyDamage(0, 1));
    level.reserveDamage(0, 2);
    // The hit of 1 lowers only hp and the claim of 2 only pendingHp, hence 9 and 8.
    EXPECT_FLOAT_EQ(at(0).hp, 9);
    EXPECT_FLOAT_EQ(at(0).pendingHp, 8);
    // The lowest enemy is the dead one; the marker still follows it.
    float x, y;
    level.lowestEnemyPos(&x, &y);
    EXPECT_EQ(y, 300);
}

TEST_F(Field, LowestEnemyPosIgnoresEnemiesAboveMinus100) {
    place({{100, -120, 10}, {50, -30, 10}, {60, -30, 10}});
    float x, y;
    level.lowestEnemyPos(&x, &y);
    EXPECT_EQ(x, 50);  // tie at -30: the lower slot
    EXPECT_EQ(y, -30);
    empty(1);
    empty(2);
    // Only the enemy at y = -120 is left, and it is too high to count, so the answer is the one
    // for an empty field.
    level.lowestEnemyPos(&x, &y);
    EXPECT_EQ(y, 1000);
}

TEST_F(Field, ClearReservedDropsEveryClaim) {
    place({{192, 400, 10}, {192, 300, 10}});
    level.pickTarget(192, 1000, 10);
    level.pickTarget(192, 1000, 3);
    // Slot 0 is fully claimed and slot 1 has 10 - 3 = 7 left. This claim takes exactly that, so
    // the next pick finds nobody.
    EXPECT_EQ(level.pickTarget(192, 1000, 7), 1);
    EXPECT_EQ(level.pickTarget(192, 1000, 1), -1);
    level.clearReservedDamage();
    // Clearing sets pendingHp back to hp, and slot 0, the lowest enemy, can be picked again.
    EXPECT_FLOAT_EQ(at(0).pendingHp, 10);
    EXPECT_FLOAT_EQ(at(1).pendingHp, 10);
    EXPECT_EQ(level.pickTarget(192, 1000, 1), 0);
}

TEST_F(Field, DeadEnemiesArePoppedLowestSlotFirstWithTheirKind) {
    place({{10, 10, 10}, {20, 20, 10}, {30, 30, 10}, {40, 40, 10}, {50, 50, 10}});
    at(4).takeDamage(10);  // exactly to 0: Killed
    at(1).takeDamage(20);  // down to -maxHp: Overkill
    float x, y, size;
    // Slot 1 comes out first although slot 4 died earlier: the order is by slot, not by time of
    // death.
    EXPECT_EQ(level.popDeadEnemy(&x, &y, &size), KillKind::Overkill);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(level.popDeadEnemy(&x, &y, &size), KillKind::Killed);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(level.popDeadEnemy(&x, &y, &size), KillKind::None);
    EXPECT_EQ(level.enemyCount(), 3u);
}

TEST_F(Field, StrikeTakesAThirdOfMaxHpPlusALittleFromEveryLiveEnemy) {
    place({{100, 200, 10}, {150, 250, 100}, {200, 300, 10}});
    at(2).takeDamage(10);  // dead: no beam, no damage
    at(1).takeDamage(50);  // the strike goes by maxHp, not by what is left
    level.strikeAll();
    // The expected losses fit 0.3 * maxHp + 0.7: 3.7 for 10 and 30.7 for 100. pendingHp must drop
    // by the same amount, since no claim was made beforehand.
    EXPECT_FLOAT_EQ(at(0).hp, 10 - 3.7f);
    EXPECT_FLOAT_EQ(at(0).pendingHp, 10 - 3.7f);
    EXPECT_FLOAT_EQ(at(1).hp, 50 - 30.7f);
    EXPECT_FLOAT_EQ(at(2).hp, 0);
    ASSERT_EQ(level.beams.size(), 2u);
    // Beams are added in slot order, so the second one belongs to slot 1 and ends at its position.
    const Beam& b = level.beams[1];
    EXPECT_EQ(b.x1, 192);
    EXPECT_EQ(b.y1, 600);
    EXPECT_EQ(b.x2, 150);
    EXPECT_EQ(b.y2, 250);
    EXPECT_EQ(b.r, 1);
    EXPECT_EQ(b.g, 0);
    EXPECT_EQ(b.life, 200);
    EXPECT_EQ(b.glow, 1);
}

TEST_F(Field, ThreeZapsOnASingleEnemyTakeSix) {
    place({{120, 220, 5}});
    level.zapRandom(3, 30, 40);
    // Each zap takes 2 from hp and pendingHp alike: 5 - 3 * 2 = -1.
    EXPECT_FLOAT_EQ(at(0).hp, -1);  // the zaps go on after the first kill
    EXPECT_FLOAT_EQ(at(0).pendingHp, -1);
    ASSERT_EQ(level.beams.size(), 3u);
    for (const Beam& b : level.beams) {
        EXPECT_EQ(b.x1, 30);
        EXPECT_EQ(b.y1, 40);
        EXPECT_EQ(b.x2, 120);
        EXPECT_EQ(b.b, 1);
        EXPECT_EQ(b.life, 100);
    }
    level.zapRandom(0, 30, 40);
    EXPECT_EQ(level.beams.size(), 3u);
}

TEST_F(Field, ZapsPickAmongTheLiveEnemiesOnly) {
    seedRandom(5);
    place({{10, 10, 1000}, {20, 20, 1000}, {30, 30, 1}});
    at(2).takeDamage(1);
    level.zapRandom(200, 0, 0);
    EXPECT_FLOAT_EQ(at(2).hp, 0);
    const float taken = (1000 - at(0).hp) + (1000 - at(1).hp);
    // 200 zaps of 2 make 400, so none was wasted on the dead enemy in slot 2.
    EXPECT_FLOAT_EQ(taken, 400);
    // An enemy hit by all 200 zaps would be left with exactly 600; more than that means the other
    // one got some too.
    EXPECT_GT(at(0).hp, 1000 - 400);  // both were drawn
    EXPECT_GT(at(1).hp, 1000 - 400);
}

TEST(DirectionalShadow, LengthDependsOnTheVerticalComponentOnly) {
    struct Case {
        float dx, dy, dz;
        float dirX, dirY, length;
    } cases[] = {
        {-1, 0, 0.5f, -1, 0, 40},
        {3, 4, 2, 0.6f, 0.8f, 10},
        {3, 4, -2, 0.6f, 0.8f, 10},
        {0, -2, 0, 0, -1, 0},
    };
    // The lengths fit 20 / |dz|: 20 / 0.5 = 40, and 20 / 2 = 10 for either sign. A dz of 0 gives
    // length 0 instead of a division by zero. The direction is (dx, dy) normalised, so (3, 4)
    // becomes (0.6, 0.8).
    for (const Case& c : cases) {
        const ShadowExtrusion s = directionalShadowExtrusion(c.dx, c.dy, c.dz);
        EXPECT_TRUE(s.valid);
        EXPECT_FLOAT_EQ(s.dirX, c.dirX);
        EXPECT_FLOAT_EQ(s.dirY, c.dirY);
        EXPECT_FLOAT_EQ(s.length, c.length);
    }
}

TEST(DirectionalShadow, LightStraightDownHasNoExtrusion) {
    const ShadowExtrusion s = directionalShadowExtrusion(0, 0, 1);
    // Without a horizontal part there is no direction to normalise, so callers must look at valid
    // before using dirX and dirY.
    EXPECT_FALSE(s.valid);
    EXPECT_EQ(s.length, 0);
}

}  // namespace
