#include <gtest/gtest.h>

#include "app/random.h"
#include "game/rival.h"

namespace {

// Keeps the balance at 0 by counting every send as received.
void matchSends(Rival& r) {
    r.rcvSmall = r.sentSmall;
    r.rcvBig = r.sentBig;
}

bool isPauseOrPlanTimer(int16_t t) { return t == 45 || (t >= 720 && t <= 1080); }

TEST(Rival, QueueHandsOutTheNewestFirst) {
    Rival r(20, 10);
    for (uint8_t size : {8, 4, 4}) r.queue.push_back(size);
    EXPECT_EQ(r.popQueued(), 4);
    EXPECT_EQ(r.popQueued(), 4);
    EXPECT_EQ(r.popQueued(), 8);
    EXPECT_EQ(r.popQueued(), 0);
}

TEST(Rival, FirstSendAtTheFifthStepAndFirstReplanAtTheHundredth) {
    seedRandom(2);
    Rival r(0, 10);
    r.interval = 4;
    for (int step = 1; step <= 4; ++step) {
        r.update();
        matchSends(r);
    }
    EXPECT_TRUE(r.queue.empty());  // at the fourth step acc equals the interval
    r.update();
    ASSERT_EQ(r.queue.size(), 1u);
    EXPECT_EQ(r.queue.back(), 4);
    matchSends(r);
    for (int step = 6; step <= 99; ++step) {
        r.update();
        matchSends(r);
    }
    EXPECT_EQ(r.timer, 1);
    EXPECT_FLOAT_EQ(r.interval, 4);
    r.update();
    EXPECT_TRUE(isPauseOrPlanTimer(r.timer)) << r.timer;
}

TEST(Rival, BalanceDecidesTheKindOfReplan) {
    // bigBase 0 keeps bigPercent at 0, so a new plan is of the mixed kind with a timer of 720..1080.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        seedRandom(seed);
        Rival owesLittle(0, 10);
        owesLittle.rcvSmall = 7;  // b = 7: a pause or a new plan
        owesLittle.timer = 1;
        owesLittle.update();
        EXPECT_TRUE(isPauseOrPlanTimer(owesLittle.timer)) << owesLittle.timer;
        EXPECT_EQ(owesLittle.active, owesLittle.timer == 45 ? 0 : 1);

        Rival owesMore(0, 10);
        const float before = owesMore.interval;
        owesMore.rcvBig = 5;  // b = 15: faster
        owesMore.timer = 1;
        owesMore.update();
        EXPECT_EQ(owesMore.timer, 200);
        EXPECT_GE(owesMore.interval, before * 0.6f * 0.9999f);
        EXPECT_LE(owesMore.interval, before * 0.9f * 1.0001f);

        Rival sentTooMuch(0, 10);
        const float before2 = sentTooMuch.interval;
        sentTooMuch.sentSmall = 13;  // b = -13: slower
        sentTooMuch.timer = 1;
        sentTooMuch.update();
        EXPECT_EQ(sentTooMuch.timer, 200);
        EXPECT_GE(sentTooMuch.interval, before2 * 1.1f * 0.9999f);
        EXPECT_LE(sentTooMuch.interval, before2 * 1.4f * 1.0001f);

        Rival farBehind(0, 10);
        farBehind.rcvBig = 7;  // b = 21: re-plans at once whatever the timer
        farBehind.timer = 500;
        farBehind.update();
        EXPECT_EQ(farBehind.timer, 200);

        Rival atTwenty(0, 10);
        atTwenty.rcvSmall = 20;  // b = 20 is not past the catch-up line
        atTwenty.timer = 500;
        atTwenty.update();
        EXPECT_EQ(atTwenty.timer, 499);
    }
}

TEST(Rival, HoldsBackWhenTwentyAhead) {
    Rival r(0, 10);
    r.interval = 1000;
    r.sentSmall = 20;  // b = -20
    for (int i = 0; i < 10; ++i) r.update();
    EXPECT_EQ(r.acc, 0);
    r.rcvSmall = 1;  // b = -19
    r.update();
    EXPECT_EQ(r.acc, 1);
}

TEST(Rival, OnlySmallEnemiesWithBigBaseZero) {
    seedRandom(9);
    Rival r(0, 3);
    EXPECT_EQ(r.bigPercent, 0);
    for (int i = 0; i < 5000; ++i) {
        r.update();
        r.countReceived(false);
        while (r.popQueued() != 0) {
        }
    }
    EXPECT_GT(r.sentSmall, 100);
    EXPECT_EQ(r.sentBig, 0);
    EXPECT_EQ(r.bigPercent, 0);
}

TEST(Rival, BigBaseHundredStartsAllBigAndRedrawsTheMixOnTheFirstPlan) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        seedRandom(seed);
        Rival r(100, 10);
        EXPECT_EQ(r.bigPercent, 100);
        r.adjustBigChance(0.5f);
        EXPECT_EQ(r.bigPercent, 100);
        // Replan until a new plan (not a pause) is made.
        for (int tries = 0; tries < 50 && r.bigPercent == 100; ++tries) {
            r.timer = 1;
            r.update();
            if (r.timer != 45) break;
        }
        EXPECT_GE(r.bigPercent, 50);
        EXPECT_LE(r.bigPercent, 100);
    }
}

TEST(Rival, BadIntervalCannotHangAStep) {
    for (float interval : {0.0f, -5.0f}) {
        Rival r(20, interval);
        r.interval = interval;
        r.acc = 3;
        r.update();
        EXPECT_LE(r.queue.size(), static_cast<size_t>(Rival::maxSendsPerStep));
    }
}

}  // namespace
