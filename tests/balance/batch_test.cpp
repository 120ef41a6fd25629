/*
 * Runs balancing jobs on two small maps and checks two things: that a result depends only on its
 * job, and that each play mode ends the way its boards should. Jobs go through runJobs, in one
 * process or several, or singly through runJob, and result i always belongs to job i. Endless
 * modes need a step limit, since an easy board may never be lost. The runs print a lot, so they
 * happen inside a QuietOutput scope.
 */
#include <gtest/gtest.h>

#include <vector>

#include "balance_fixture.h"
#include "game/player.h"

namespace {

// Compares both boards even for modes where only one matters, so a difference in the unused one is
// noticed as well. The trace names the board that differs.
void expectSame(const JobResult& a, const JobResult& b) {
    EXPECT_EQ(a.steps, b.steps);
    EXPECT_EQ(a.levelLength, b.levelLength);
    EXPECT_EQ(a.outcome, b.outcome);
    EXPECT_EQ(a.ended, b.ended);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const BoardResult &x = a.boards[i], &y = b.boards[i];
        EXPECT_EQ(x.score, y.score);
        EXPECT_EQ(x.leaks, y.leaks);
        EXPECT_EQ(x.hurtPeak, y.hurtPeak);
        EXPECT_EQ(x.state, y.state);
        EXPECT_EQ(x.cannonsAtEnd, y.cannonsAtEnd);
        EXPECT_EQ(x.upgradesUsed, y.upgradesUsed);
        EXPECT_EQ(x.permanentUpgrades, y.permanentUpgrades);
        EXPECT_EQ(x.peakEnemies, y.peakEnemies);
    }
}

class BatchTest : public BalanceTest {
protected:
    // The base fixture is complete by now, so its folder exists and maps can be written. Both maps
    // keep the default wave lengths and differ only in the enemies' hit points and interval.
    BatchTest() {
        TestMapLines easy;
        writeMap(1, easy);
        // Hard enough that one cannon loses it, and that an endless board ends soon.
        TestMapLines hard;
        hard.baseHp = 6;
        hard.hpInc = 0.004f;
        hard.interval = 20;
        writeMap(2, hard);
    }
    // Gives 16 jobs: two maps, two seeds and four combinations of mode and strategy. Neighbouring
    // jobs differ in mode, so state left behind by one would show in the next.
    std::vector<BalanceJob> mixedJobs() const {
        const StrategyChoice first1{StrategyKind::FirstTime, 1}, stock3{StrategyKind::UseStock, 3},
            good{StrategyKind::Good, 1};
        std::vector<BalanceJob> jobs;
        for (uint8_t map : {1, 2})
            for (uint32_t seed : {1u, 2u}) {
                jobs.push_back({map, PlayMode::Level, {first1, first1}, seed});
                jobs.push_back({map, PlayMode::Level, {good, good}, seed});
                jobs.push_back({map, PlayMode::Survival, {stock3, stock3}, seed});
                jobs.push_back({map, PlayMode::Bout, {good, first1}, seed});
            }
        return jobs;
    }
};

TEST_F(BatchTest, ResultsAreTheSameInOneProcessOrSpreadOverSeveral) {
    const std::vector<BalanceJob> jobs = mixedJobs();
    BatchOptions alone = options(1), spread = options(3);
    alone.endlessStepLimit = spread.endlessStepLimit = 4000;
    std::vector<JobResult> one, three;
    std::string error;
    {
        QuietOutput quiet;
        ASSERT_TRUE(runJobs(jobs, alone, &one, &error)) << error;
        ASSERT_TRUE(runJobs(jobs, spread, &three, &error)) << error;
    }
    ASSERT_EQ(one.size(), jobs.size());
    ASSERT_EQ(three.size(), jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "job " << i << " map " << int(jobs[i].map) << " "
                                        << playModeName(jobs[i].mode) << " seed " << jobs[i].seed);
        expectSame(one[i], three[i]);
        EXPECT_GT(one[i].steps, 0u);
    }
    // A job played on its own, after others or not, comes out the same: each seeds itself.
    for (size_t i = jobs.size(); i-- > 0;) {
        QuietOutput quiet;
        const JobResult again = runJob(jobs[i], alone);
        expectSame(again, one[i]);
    }
}

TEST_F(BatchTest, EachModePlaysItsOwnBoards) {
    BatchOptions o = options(2);
    o.endlessStepLimit = 3000;
    const StrategyChoice first1{StrategyKind::FirstTime, 1}, first3{StrategyKind::FirstTime, 3};
    const std::vector<BalanceJob> jobs = {
        {1, PlayMode::Level, {first3, first3}, 4},
        {2, PlayMode::Level, {first1, first1}, 4},
        {1, PlayMode::Survival, {first3, first3}, 4},
        {2, PlayMode::Bout, {first1, first3}, 4},
    };
    std::vector<JobResult> r;
    std::string error;
    {
        QuietOutput quiet;
        ASSERT_TRUE(runJobs(jobs, o, &r, &error)) << error;
    }
    // The easy level is completed after its two waves of 1000 steps.
    EXPECT_EQ(r[0].levelLength, 2000u);
    // Completed levels count as ended. The waves are 900 steps and a pause of 100 each, hence 2 *
    // 1000 = 2000 above.
    EXPECT_TRUE(r[0].ended);
    EXPECT_GE(r[0].steps, 2000u);
    EXPECT_EQ(r[0].boards[0].state, static_cast<uint8_t>(BoardState::Completed));
    EXPECT_EQ(r[0].boards[0].cannonsAtEnd, 3);
    EXPECT_GT(r[0].boards[0].score, 0u);
    EXPECT_GT(r[0].boards[0].peakEnemies, 0u);
    // One cannon loses the hard level: two leaks close together.
    EXPECT_EQ(r[1].boards[0].state, static_cast<uint8_t>(BoardState::Lost));
    EXPECT_GE(r[1].boards[0].leaks, 2u);
    EXPECT_GT(r[1].boards[0].hurtPeak, 480);
    // Lost before the level's 2000 steps were over, so the defeat came during the waves.
    EXPECT_LT(r[1].steps, 2000u);
    // An easy endless board outlasts the limit and is not counted as ended.
    EXPECT_EQ(r[2].steps, 3000u);
    EXPECT_FALSE(r[2].ended);
    // An endless mode has no length to reach, so it reports 0 even though the map defines waves.
    EXPECT_EQ(r[2].levelLength, 0u);
    EXPECT_EQ(r[2].outcome, static_cast<uint8_t>(MatchOutcome::None));
    // In the hard bout the one-cannon board falls first and the other is the winner.
    EXPECT_TRUE(r[3].ended);
    // first1 plays board 0 and first3 board 1, so the stronger side is player 2. A result with the
    // boards swapped would fail here.
    EXPECT_EQ(r[3].outcome, static_cast<uint8_t>(MatchOutcome::Player2Wins));
    EXPECT_EQ(r[3].boards[0].state, static_cast<uint8_t>(BoardState::Lost));
    EXPECT_EQ(r[3].boards[1].state, static_cast<uint8_t>(BoardState::Completed));
    EXPECT_EQ(r[3].boards[1].cannonsAtEnd, 3);
}

}  // namespace
