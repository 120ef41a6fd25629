/*
 * Pins down how Rival sends enemies and re-plans, step by step. The tests write its public fields
 * to set up a balance, an accumulator and a timer, run update and read the fields back. The
 * balance b is what was received minus what was sent, with a received big enemy weighing 3. Where
 * the generator is only seeded, the checks are ranges or outcomes that hold for whatever is drawn;
 * where raw draws are scripted, they are exact values and a count of the draws taken.
 */
#include <gtest/gtest.h>

#include "core/random.h"
#include "game/rival.h"
#include "support/random_script.h"

namespace {

// Keeps the balance at 0 by counting every send as received.
void matchSends(Rival& r) {
    r.rcvSmall = r.sentSmall;
    r.rcvBig = r.sentBig;
}

// A pause sets the timer to 45, and a mixed plan sets it to 900 times a factor of 0.8 to 1.2,
// which gives 720 to 1080. A burst can set a timer outside both, such as 160, so this check suits
// only rivals that cannot burst.
bool isPauseOrPlanTimer(int16_t t) { return t == 45 || (t >= 720 && t <= 1080); }

TEST(Rival, QueueHandsOutTheNewestFirst) {
    Rival r(20, 10);
    for (uint8_t size : {8, 4, 4}) r.queue.push_back(size);
    EXPECT_EQ(r.popQueued(), 4);
    EXPECT_EQ(r.popQueued(), 4);
    EXPECT_EQ(r.popQueued(), 8);
    // An empty queue answers 0 instead of failing, and the sizes queued are 4 and 8, so 0 can end
    // a drain loop.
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
    // acc gains 1 a step and must exceed the interval, not just reach it: 5 > 4 sends one enemy
    // and leaves 1.
    r.update();
    ASSERT_EQ(r.queue.size(), 1u);
    EXPECT_EQ(r.queue.back(), 4);
    matchSends(r);
    // Matching after each update keeps b at 0, so no catch-up re-plan cuts the countdown short.
    for (int step = 6; step <= 99; ++step) {
        r.update();
        matchSends(r);
    }
    // 99 updates have taken the timer from 100 to 1, and the next one re-plans.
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
        // The factor lies between 0.6 and 0.9; 0.9999 and 1.0001 only leave room for float
        // rounding at the edges.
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
        // A plain countdown would leave 499, so the 200 checked below shows that the re-plan ran
        // early.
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
    // So long an interval rules out a send, which would lower acc and blur the count.
    r.interval = 1000;
    r.sentSmall = 20;  // b = -20
    for (int i = 0; i < 10; ++i) r.update();
    EXPECT_EQ(r.acc, 0);
    r.rcvSmall = 1;  // b = -19
    r.update();
    EXPECT_EQ(r.acc, 1);
}

TEST(Rival, PauseHoldsTheAccumulatorUntilTheNextReplan) {
    seedRandom(4);
    Rival r(0, 10);
    // An active rival would reach acc 1.5 on the first step and send, so an unchanged 0.5 shows
    // that the pause stops the count.
    r.interval = 1;
    r.acc = 0.5f;
    r.active = 0;
    r.timer = 45;
    for (int step = 1; step < 45; ++step) {
        r.update();
        EXPECT_EQ(r.acc, 0.5f) << step;
    }
    EXPECT_TRUE(r.queue.empty());
    EXPECT_EQ(r.timer, 1);
    r.update();  // the pause ends in a re-plan
    EXPECT_TRUE(isPauseOrPlanTimer(r.timer)) << r.timer;
    EXPECT_EQ(r.active, r.timer == 45 ? 0 : 1);
}

TEST(Rival, OnlySmallEnemiesWithBigBaseZero) {
    seedRandom(9);
    Rival r(0, 3);
    EXPECT_EQ(r.bigPercent, 0);
    for (int i = 0; i < 5000; ++i) {
        r.update();
        r.countReceived(false);
        // Draining after each update keeps the queue from growing over the 5000 steps.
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
            // A timer of 1 makes this update re-plan. A pause sets 45 and leaves the mix at 100,
            // so the loop tries again, at most 50 times.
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
        // The constructor scales its argument by a draw, so the field is set again to the exact
        // value. Taking 0 from acc never lowers it and taking -5 raises it, so only the cap on
        // sends can end such a step.
        r.interval = interval;
        r.acc = 3;
        r.update();
        EXPECT_LE(r.queue.size(), static_cast<size_t>(Rival::maxSendsPerStep));
    }
}

// Replays depend on which draw feeds which value: each kind of re-plan takes its draws in a
// fixed order and number. The interval of 1000 keeps the send step from drawing.
TEST(Rival, ReplanKindsTakeTheirDrawsInOrder) {
    constexpr int lo = 0, mid = 16383, hi = 32767, two = 32000;  // randomInt (0, 2): 0, 1, 2
    // Each row gives the state before one re-plan, the raw draws and the state after. In a plan
    // the draws choose plan or pause, then the kind, the mix, the interval factor and the timer
    // factor; a burst takes two draws between kind and interval. For "fresh mix" that means
    // interval 1000 * 1.1 = 1100, mix 25 * 0.5 = 12.5 and timer 900 * 0.8 = 720.
    struct Case {
        const char* name;
        float bigBase, bigPercent;
        int32_t rcvSmall, rcvBig, sentSmall;
        std::vector<int> draws;
        float interval, bigPercentAfter;
        // The timer is cut to a whole number: 700 * 0.949995 is just under 665 and gives 664.
        int16_t timer;
        uint8_t active;
    } cases[] = {
        {"faster", 20, 10, 0, 5, 0, {lo, hi},  // b 15, q -0.05
         1000 * drawnFloat(lo, 0.6f, 0.9f), 11 * (drawnFloat(hi, 0.5f, 1.5f) + 0.05f), 200, 1},
        {"slower", 20, 10, 0, 0, 13, {hi, lo},  // b -13, q -0.13
         1000 * drawnFloat(hi, 1.1f, 1.4f), 11 * (drawnFloat(lo, 0.5f, 1.5f) + 0.13f), 200, 1},
        {"faster, fixed mix", 100, 100, 0, 5, 0, {mid}, 1000 * drawnFloat(mid, 0.6f, 0.9f), 100, 200, 1},
        {"b 12 pauses", 20, 10, 12, 0, 0, {mid}, 1000, 10, 45, 0},
        {"b -12 pauses", 20, 10, 0, 0, 12, {two}, 1000, 10, 45, 0},
        {"fresh mix", 20, 0, 0, 0, 0, {lo, hi, lo, hi, lo},
         1000 * drawnFloat(hi, 0.8f, 1.1f), 25 * drawnFloat(lo, 0.5f, 1.5f),
         static_cast<int16_t>(drawnFloat(lo, 0.8f, 1.2f) * 900), 1},
        {"fresh mix of nothing", 0, 0, 0, 0, 0, {lo, hi, mid, hi},
         1000 * drawnFloat(mid, 0.8f, 1.1f), 0, static_cast<int16_t>(drawnFloat(hi, 0.8f, 1.2f) * 900), 1},
        {"same mix", 20, 10, 0, 0, 0, {lo, two, hi, lo, mid},
         1000 * drawnFloat(lo, 0.8f, 1.1f), 11 * drawnFloat(hi, 0.5f, 1.5f),
         static_cast<int16_t>(drawnFloat(mid, 0.8f, 1.2f) * 900), 1},
        {"burst of big ones", 20, 10, 0, 0, 0, {lo, lo, hi, lo, hi, lo},
         1000 * drawnFloat(hi, 0.8f, 1.1f), 100, static_cast<int16_t>(drawnFloat(lo, 0.8f, 1.1f) * 200), 1},
        {"burst of small ones", 20, 10, 0, 0, 0, {lo, lo, lo, hi, lo, mid},
         1000 * drawnFloat(lo, 0.8f, 1.1f), 0, static_cast<int16_t>(drawnFloat(mid, 0.8f, 1.1f) * 700), 1},
    };
    for (const Case& c : cases) {
        Rival r(c.bigBase, 10);
        r.bigPercent = c.bigPercent;
        r.interval = 1000;
        r.timer = 1;
        r.active = 0;  // as at the end of a pause: every kind but a pause sends again
        r.rcvSmall = c.rcvSmall;
        r.rcvBig = c.rcvBig;
        r.sentSmall = c.sentSmall;
        // Installed after the constructor, whose own draws would otherwise use up the start of the
        // script.
        RandomScript generator(c.draws);
        r.update();
        // Draws past the end of the script count too, so one draw too many fails just as one too
        // few does.
        EXPECT_EQ(generator.used(), c.draws.size()) << c.name;
        EXPECT_FLOAT_EQ(r.interval, c.interval) << c.name;
        EXPECT_FLOAT_EQ(r.bigPercent, c.bigPercentAfter) << c.name;
        EXPECT_EQ(r.timer, c.timer) << c.name;
        EXPECT_EQ(r.active, c.active) << c.name;
        EXPECT_TRUE(r.queue.empty()) << c.name;
    }
}

TEST(Rival, ConstructionDrawsTheIntervalThenTheMix) {
    // The interval is 10 times a factor of 0.5 to 1.3, and the mix is bigBase times 0.5 to 1.2, so
    // raw 0 and 32767 give 5 and 20 * 1.2 = 24.
    struct Case {
        float bigBase;
        std::vector<int> draws;
        float interval, bigPercent;
    } cases[] = {
        {20, {0, 32767}, 5, 24},
        {20, {32767, 0}, 13, 10},
        {90, {0, 32767}, 5, 100},  // the clamp cuts 108 to 100
        {0, {32767}, 13, 0},       // a fixed mix draws nothing
        {100, {0}, 5, 100},
    };
    for (const Case& c : cases) {
        RandomScript generator(c.draws);
        const Rival r(c.bigBase, 10);
        EXPECT_EQ(generator.used(), c.draws.size()) << c.bigBase;
        EXPECT_FLOAT_EQ(r.interval, c.interval) << c.bigBase;
        EXPECT_FLOAT_EQ(r.bigPercent, c.bigPercent) << c.bigBase;
    }
}

TEST(Rival, EachEnemySentDrawsItsSize) {
    Rival r(20, 10);
    r.bigPercent = 50;
    r.interval = 0.25f;  // acc 1: three sends, 0.25 left
    // Against a mix of 50, raw 0 makes a big enemy (8) and 32767 a small one (4). acc goes 1,
    // 0.75, 0.5, 0.25 and stops there, since 0.25 does not exceed the interval.
    RandomScript generator({0, 32767, 0});
    r.update();
    EXPECT_EQ(generator.used(), 3u);
    EXPECT_EQ(r.queue, (std::deque<uint8_t>{8, 4, 8}));
    EXPECT_EQ(r.sentBig, 2);
    EXPECT_EQ(r.sentSmall, 1);
    EXPECT_FLOAT_EQ(r.acc, 0.25f);
}

}  // namespace
