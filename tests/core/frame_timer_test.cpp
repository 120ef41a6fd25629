#include "core/frame_timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "core/clock.h"

namespace {

// A clock that only moves when the test works or the timer sleeps.
double fakeTime = 0.0;
std::vector<double> sleeps;

double fakeNow() { return fakeTime; }
void fakeSleep(double seconds) {
    sleeps.push_back(seconds);
    fakeTime += seconds;
}

class FrameTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakeTime = 100.0;
        sleeps.clear();
        setClock(fakeNow, fakeSleep);
    }
    void TearDown() override { setClock(nullptr, nullptr); }
};

TEST_F(FrameTimerTest, FreshTimerSyncSleepsOneTick) {
    for (int16_t rate : {1, 10, 150, 1000}) {
        sleeps.clear();
        FrameTimer timer(rate);
        timer.sync();
        ASSERT_EQ(sleeps.size(), 1u) << rate;
        EXPECT_NEAR(sleeps[0], 1.0 / rate, 1e-12) << rate;
        EXPECT_EQ(timer.lag, 0.0);
        EXPECT_TRUE(timer.shouldDraw());
    }
}

TEST_F(FrameTimerTest, ConstructorFillsOneSecondOfEntries) {
    FrameTimer timer(60);
    EXPECT_EQ(timer.workTimes.size(), 60u);
    for (double t : timer.workTimes) EXPECT_DOUBLE_EQ(t, 0.66 / 60.0);
    EXPECT_EQ(timer.measuredFps, 0.0);
    EXPECT_EQ(timer.nextFrameTime, 100.0);
}

TEST_F(FrameTimerTest, LightWorkSleepsRestOfTickAndMeasuresRealRate) {
    FrameTimer timer(60);
    for (int tick = 0; tick < 120; ++tick) {
        fakeTime += 0.005;
        sleeps.clear();
        timer.sync();
        ASSERT_EQ(sleeps.size(), 1u);
        EXPECT_NEAR(sleeps[0], 1.0 / 60.0 - 0.005, 1e-9);
        EXPECT_EQ(timer.lag, 0.0);
        EXPECT_TRUE(timer.shouldDraw());
        if (tick == 0) {
            // 59 initial entries of 0.66 ticks plus one of 5 ms.
            EXPECT_NEAR(timer.measuredFps, 60.0 / (59 * 0.66 / 60.0 + 0.005), 1e-6);
        }
    }
    EXPECT_NEAR(timer.measuredFps, 200.0, 1e-6);
    // The deadline stayed on its grid: 120 ticks after the start.
    EXPECT_NEAR(timer.nextFrameTime, 100.0 + 120.0 / 60.0, 1e-9);
}

TEST_F(FrameTimerTest, EmptyOrZeroMeasurementReportsTenThousand) {
    FrameTimer timer(2);
    // A sync right at the tick's start adds an entry of 0; with the others 0
    // too the sum is exactly 0.
    timer.workTimes.assign(2, 0.0);
    timer.sync();
    EXPECT_EQ(timer.measuredFps, 10000.0);
}

// Ticks whose work takes exactly one tick keep lag where it is, so the phase
// sequence shows the skip rule alone.  1/64 is exact in binary.
TEST_F(FrameTimerTest, SkipPhasesFollowLag) {
    struct Case {
        double lag;
        double lagAfter;
        std::vector<bool> drawn;
    };
    const Case cases[] = {
        {0.0, 0.0, {true, true, true, true}},
        {-2.5, -2.5, {true, true, true, true}},
        {-3.0, -3.0, {true, true, true, true}},  // strict comparison
        {-4.0, -4.0, {false, true, false, true}},
        {-6.0, -6.0, {false, true, false, true}},
        {-7.0, -7.0, {false, false, true, false, false, true}},
        {-12.0, -12.0, {false, false, true, false, false, true}},
        {-20.0, -12.0, {false, false, true, false, false, true}},
    };
    for (const Case& c : cases) {
        fakeTime = 100.0;
        FrameTimer timer(64);
        // Entries of a full tick: no headroom, so no payback.
        timer.workTimes.assign(64, 1.0 / 64.0);
        timer.lag = c.lag;
        std::vector<bool> drawn;
        for (size_t i = 0; i < c.drawn.size(); ++i) {
            fakeTime += 1.0 / 64.0;
            timer.sync();
            drawn.push_back(timer.shouldDraw());
        }
        EXPECT_EQ(drawn, c.drawn) << "lag " << c.lag;
        EXPECT_EQ(timer.lag, c.lagAfter) << "lag " << c.lag;
    }
}

TEST_F(FrameTimerTest, LastSkipPhaseHoldsPhaseBeforeSync) {
    FrameTimer timer(64);
    timer.workTimes.assign(64, 1.0 / 64.0);
    timer.lag = -7.0;
    std::vector<int> last;
    for (int i = 0; i < 4; ++i) {
        fakeTime += 1.0 / 64.0;
        timer.sync();
        last.push_back(timer.lastSkipPhase);
    }
    EXPECT_EQ(last, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(FrameTimerTest, OneInTwoPhaseFromTwoGoesToZero) {
    FrameTimer timer(64);
    timer.lag = -7.0;
    fakeTime += 1.0 / 64.0;
    timer.sync();
    fakeTime += 1.0 / 64.0;
    timer.sync();
    ASSERT_EQ(timer.skipPhase, 2);
    timer.lag = -4.0;
    fakeTime += 1.0 / 64.0;
    timer.sync();
    EXPECT_EQ(timer.skipPhase, 0);
}

TEST_F(FrameTimerTest, OverrunCatchesUpThenClampsAndRecovers) {
    FrameTimer timer(60);
    fakeTime += 1.0 / 60.0;
    timer.sync();
    // One tick of 4 s of work; the first sync measured headroom, so this
    // sync still pays back 0.04.
    ASSERT_GT(timer.measuredFps, 1.33 * 60);
    fakeTime += 4.0;
    sleeps.clear();
    timer.sync();
    EXPECT_NEAR(timer.lag, 1.0 / 60.0 - 4.0 + 0.04, 1e-9);
    EXPECT_LT(timer.measuredFps, 1.33 * 60);
    EXPECT_TRUE(sleeps.empty());

    // Catch-up ticks run without sleeping until lag passes -12.
    int catchUp = 0;
    while (timer.lag > -12.0) {
        timer.sync();
        ASSERT_TRUE(sleeps.empty());
        ASSERT_LT(++catchUp, 10);
    }
    EXPECT_EQ(catchUp, 3);
    EXPECT_EQ(timer.lag, -12.0);
    EXPECT_EQ(timer.nextFrameTime, fakeTime);

    // From here every tick sleeps; drawing recovers as lag rises.
    int ticks = 0;
    bool sawOneInTwo = false;
    double prevLag = timer.lag;
    while (timer.lag < -3.0) {
        timer.sync();
        ASSERT_GE(timer.lag, prevLag);
        prevLag = timer.lag;
        if (timer.lag < -6.0) {
            ASSERT_FALSE(timer.skipPhase == 0 && timer.lastSkipPhase != 2);
        } else if (timer.lag < -3.0) {
            sawOneInTwo = true;
        }
        ASSERT_LT(++ticks, 100000);
    }
    EXPECT_TRUE(sawOneInTwo);
    // Payback of 0.04 per tick once the measurement shows headroom, plus a
    // tick's worth of sleep: 9 s of lag take a bit over 160 ticks.
    EXPECT_GT(ticks, 150);
    EXPECT_LT(ticks, 250);
    timer.sync();
    EXPECT_TRUE(timer.shouldDraw());
}

// The payback needs a measured rate strictly above 1.33 times the rate, in
// double precision, and adds a double 0.04. Ticks of exactly one tick of work
// (1/64 s is exact in binary) leave only the payback to change lag.
TEST_F(FrameTimerTest, PaybackThresholdAndAmountAreDoubles) {
    const double threshold = 1.33 * 64;  // 1.33f * 64 lies a little above it
    const struct {
        double measuredFps;
        double lagAfter;
    } cases[] = {
        {threshold, -1.0},
        {std::nextafter(threshold, 0.0), -1.0},
        {std::nextafter(threshold, 1000.0), -1.0 + 0.04},
        {static_cast<double>(1.33f * 64), -1.0 + 0.04},
        {10000.0, -1.0 + 0.04},
    };
    for (const auto& c : cases) {
        fakeTime = 100.0;
        FrameTimer timer(64);
        timer.lag = -1.0;
        timer.measuredFps = c.measuredFps;
        fakeTime += 1.0 / 64.0;
        timer.sync();
        EXPECT_EQ(timer.lag, c.lagAfter) << c.measuredFps;
    }
}

TEST_F(FrameTimerTest, LongBlockWithoutResetClampsLag) {
    FrameTimer timer(60);
    fakeTime += 20.0;
    timer.sync();
    EXPECT_EQ(timer.lag, -12.0);
    EXPECT_EQ(timer.nextFrameTime, fakeTime);
    EXPECT_FALSE(timer.shouldDraw());
}

TEST_F(FrameTimerTest, ResetMakesNextSyncSleepFullTick) {
    FrameTimer timer(60);
    fakeTime += 20.0;
    timer.reset();
    sleeps.clear();
    timer.sync();
    ASSERT_EQ(sleeps.size(), 1u);
    EXPECT_NEAR(sleeps[0], 1.0 / 60.0, 1e-12);
    EXPECT_EQ(timer.lag, 0.0);
    EXPECT_TRUE(timer.shouldDraw());
}

TEST(FrameTimerRealClock, RateTenSyncBlocksAboutATenth) {
    auto start = std::chrono::steady_clock::now();
    FrameTimer timer(10);
    timer.sync();
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(elapsed, 0.095);
    EXPECT_LT(elapsed, 0.2);
}

}  // namespace
