#include <gtest/gtest.h>

#include "core/random.h"
#include "game/enemy.h"

namespace {

Enemy enemyWith(float maxHp, float hp, float pendingHp) {
    Enemy e(1, 4, 1, false);
    e.maxHp = maxHp;
    e.hp = hp;
    e.pendingHp = pendingHp;
    return e;
}

TEST(Enemy, ConstructionHalvesSpeedAndMultipliesHpOfBigOnes) {
    seedRandom(1);
    Enemy big(1, 8, 3, false);
    EXPECT_FLOAT_EQ(big.speed, 0.5f);
    EXPECT_FLOAT_EQ(big.maxHp, 30);
    EXPECT_FLOAT_EQ(big.hp, 30);
    EXPECT_FLOAT_EQ(big.pendingHp, 30);
    EXPECT_FLOAT_EQ(big.size, 8);
    Enemy small(1, 4, 3, false);
    EXPECT_FLOAT_EQ(small.speed, 1);
    EXPECT_FLOAT_EQ(small.maxHp, 3);
    EXPECT_FLOAT_EQ(small.size, 4);
}

TEST(Enemy, BigMeansASideAboveSix) {
    struct Case {
        float size;
        bool big;
    } cases[] = {{4, false}, {6, false}, {6.5f, true}, {8, true}};
    for (const Case& c : cases) {
        const Enemy e(2, c.size, 3, false);
        EXPECT_FLOAT_EQ(e.speed, c.big ? 1 : 2) << c.size;
        EXPECT_FLOAT_EQ(e.maxHp, c.big ? 30 : 3) << c.size;
        EXPECT_FLOAT_EQ(e.size, c.size);
    }
}

TEST(Enemy, PlacementStaysInsideTheBoard) {
    seedRandom(7);
    for (int i = 0; i < 2000; ++i) {
        Enemy entering(1, 4, 1, false);
        EXPECT_GE(entering.x, 4);
        EXPECT_LE(entering.x, 380);
        EXPECT_EQ(entering.y, -25);
        Enemy initial(1, 8, 1, true);
        EXPECT_GE(initial.x, 4);
        EXPECT_LE(initial.x, 380);
        EXPECT_GE(initial.y, 0);
        EXPECT_LE(initial.y, 50);
    }
}

TEST(Enemy, DeathStateTable) {
    struct Case {
        float maxHp, hp, pendingHp;
        KillKind expected;
    } cases[] = {
        {10, 5, 5, KillKind::None},
        {10, 5, 0, KillKind::None},        // all hit points claimed but not yet landed
        {10, 0.005f, 0, KillKind::Killed},
        {10, 0.01f, 0, KillKind::Killed},  // 0.01 as a float lies just below 0.01
        {10, 0.0101f, 0, KillKind::None},
        {10, -10, -10, KillKind::Overkill},
        {10, -9.99f, -9.99f, KillKind::Killed},
        {10, -25, -25, KillKind::Overkill},
        {10, 0.005f, 0.005f, KillKind::None},  // nothing claimed: pendingHp above 0 decides
    };
    for (const Case& c : cases) {
        const Enemy e = enemyWith(c.maxHp, c.hp, c.pendingHp);
        EXPECT_EQ(e.deathState(), c.expected) << "hp " << c.hp << " pending " << c.pendingHp;
        EXPECT_EQ(e.isAlive(), c.expected == KillKind::None) << "hp " << c.hp;
    }
}

TEST(Enemy, TargetableStrictlyInsideRangeAndWithUnclaimedHp) {
    Enemy e = enemyWith(10, 5, 5);
    e.x = 192;
    e.y = 412;  // exactly 100 above the cannon line
    EXPECT_TRUE(e.isTargetable(192, 10001));
    EXPECT_FALSE(e.isTargetable(192, 10000));
    e.pendingHp = 0;
    EXPECT_FALSE(e.isTargetable(192, 1e9f));
    EXPECT_TRUE(e.isAlive());
}

TEST(Enemy, DamageKindsTouchTheRightFields) {
    Enemy e = enemyWith(10, 10, 10);
    e.reserveDamage(4);
    EXPECT_FLOAT_EQ(e.hp, 10);
    EXPECT_FLOAT_EQ(e.pendingHp, 6);
    e.applyDamage(4);
    EXPECT_FLOAT_EQ(e.hp, 6);
    EXPECT_FLOAT_EQ(e.pendingHp, 6);
    e.takeDamage(2);
    EXPECT_FLOAT_EQ(e.hp, 4);
    EXPECT_FLOAT_EQ(e.pendingHp, 4);
    e.reserveDamage(4);
    EXPECT_FALSE(e.isTargetable(192, 1e9f));
    e.clearReserved();
    EXPECT_FLOAT_EQ(e.pendingHp, 4);
}

TEST(Enemy, ShadowReachesExactlyTheRadius) {
    Enemy e = enemyWith(10, 5, 5);
    e.x = 100;
    e.y = 100;
    e.size = 4;
    std::array<Strip, 3> strips;
    ASSERT_TRUE(e.shadowStrips(90, 100, 100, &strips));
    EXPECT_FALSE(e.shadowStrips(90, 100, 99, &strips));
    ASSERT_TRUE(e.shadowStrips(90, 100, 100, &strips));
    // Light on the left: the strip runs from the left edge x = 98 to its image at x = 106.
    EXPECT_FLOAT_EQ(strips[0][0].x, 106);
    EXPECT_FLOAT_EQ(strips[0][1].x, 98);
    EXPECT_FLOAT_EQ(strips[0][2].x, 106);
    EXPECT_FLOAT_EQ(strips[0][3].x, 98);
    // The light level with the centre counts as not below it: the top edge y = 98 is swept to its
    // image at 2 * 98 - 100 = 96, across the image's width 106..114.
    EXPECT_FLOAT_EQ(strips[1][0].y, 96);
    EXPECT_FLOAT_EQ(strips[1][1].y, 98);
    EXPECT_FLOAT_EQ(strips[1][2].y, 96);
    EXPECT_FLOAT_EQ(strips[1][3].y, 98);
    EXPECT_FLOAT_EQ(strips[1][0].x, 106);
    EXPECT_FLOAT_EQ(strips[1][1].x, 98);
    EXPECT_FLOAT_EQ(strips[1][2].x, 114);
    EXPECT_FLOAT_EQ(strips[1][3].x, 102);
    // The image square of side 8 is centred on (110, 100).
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const StripVertex& v : strips[2]) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    EXPECT_FLOAT_EQ(minX, 106);
    EXPECT_FLOAT_EQ(maxX, 114);
    EXPECT_FLOAT_EQ(minY, 96);
    EXPECT_FLOAT_EQ(maxY, 104);
}

TEST(Enemy, ExtrusionTakesTheEdgesFacingTheDirection) {
    Enemy e = enemyWith(10, 5, 5);
    e.x = 50;
    e.y = 60;
    e.size = 8;
    struct Case {
        float dx, dy, length, edgeX, edgeY;
    } cases[] = {
        {0, 1, 10, 46, 64},   // dx 0 takes the left edge
        {1, 0, 10, 54, 56},   // dy 0 takes the top edge
        {-1, -1, 5, 46, 56},
        {0.6f, 0.8f, 10, 54, 64},
    };
    for (const Case& c : cases) {
        const auto s = e.extrusionStrips(c.dx, c.dy, c.length);
        // Vertical edge: the square's own vertices at x + ex, swept ones shifted by the extrusion.
        EXPECT_FLOAT_EQ(s[0][1].x, c.edgeX);
        EXPECT_FLOAT_EQ(s[0][3].x, c.edgeX);
        EXPECT_FLOAT_EQ(s[0][0].x, c.edgeX + c.dx * c.length);
        EXPECT_FLOAT_EQ(s[0][0].y, 56 + c.dy * c.length);
        EXPECT_FLOAT_EQ(s[1][1].y, c.edgeY);
        EXPECT_FLOAT_EQ(s[1][3].y, c.edgeY);
        EXPECT_FLOAT_EQ(s[1][0].y, c.edgeY + c.dy * c.length);
    }
    // Length 0 collapses both strips onto the square's edges.
    const auto flat = e.extrusionStrips(1, 1, 0);
    EXPECT_FLOAT_EQ(flat[0][0].x, flat[0][1].x);
    EXPECT_FLOAT_EQ(flat[1][0].y, flat[1][1].y);
}

}  // namespace
