/*
 * Plays whole runs with fixed plans and checks how they end. Each test turns its plans into a
 * RunSetup through setup(), then either lets play() run it to the end for a summary, or keeps the
 * BoardRun itself to look at the boards. The fixture writes the map that setup() names, and the
 * seed is the same throughout, so results differ only through the plans and the number of players.
 */
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "game/cannon_bank.h"
#include "game/level.h"

namespace {

// Whole runs in the fixture's quiet folder, on a short map that spawns.
class BoardRunTest : public BoardTest {
protected:
    BoardRunTest() {
        // Two waves of 900 steps with a pause of 100 replace the quiet defaults. Written as map 6,
        // it leaves the base fixture's map 1 as it was.
        TestMap map;
        map.interval = 30;
        map.waveLength = 900;
        map.pauseLength = 100;
        map.waveCount = 2;
        writeMap(6, map);
    }
    RunSetup setup(const FixedPlan& first, const FixedPlan& second = FixedPlan()) {
        RunSetup s;
        s.mapPath = "content/maps/map6.txt";
        s.seed = 3;
        s.strategies[0] = fixedStrategy(first);
        s.strategies[1] = fixedStrategy(second);
        return s;
    }
    // Captures the output of both building and running. The summary is returned by value, as the
    // run ends with this call.
    static RunSummary play(const RunSetup& s) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        BoardRun run(s);
        run.run();
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        return run.summary();
    }
};

TEST_F(BoardRunTest, FixedPlanReachesItsCannonsAndMixAndPlaysTheLevelOut) {
    FixedPlan plan;
    plan.cannons = 3;
    plan.mix = 80;
    RunSetup s = setup(plan);
    testing::internal::CaptureStdout();
    BoardRun run(s);
    testing::internal::GetCapturedStdout();
    run.run();
    const RunSummary r = run.summary();
    EXPECT_EQ(r.outcome, MatchOutcome::StageCompletedHiScore);
    EXPECT_EQ(r.boards[0].state, BoardState::Completed);
    EXPECT_EQ(r.boards[0].cannonsAtEnd, 3);
    EXPECT_NEAR(run.board(0).cannons->mix, 80, 0.7);
    EXPECT_GT(r.boards[0].tally.kills + r.boards[0].tally.overkills, 0u);
    // The level's two waves, and the step that reports it cleared once its last enemy is gone.
    EXPECT_GE(r.steps, r.levelLength);
    EXPECT_EQ(r.boards[0].score, run.board(0).score);
}

TEST_F(BoardRunTest, SameSeedSameRun) {
    FixedPlan plan;
    plan.cannons = 2;
    plan.useStock = true;
    // Each call to setup() makes new strategies, so the first run hands nothing on to the second.
    const RunSummary a = play(setup(plan));
    const RunSummary b = play(setup(plan));
    EXPECT_EQ(a.steps, b.steps);
    EXPECT_EQ(a.boards[0].score, b.boards[0].score);
    EXPECT_EQ(a.boards[0].tally.kills, b.boards[0].tally.kills);
    EXPECT_EQ(a.boards[0].tally.leaks, b.boards[0].tally.leaks);
}

TEST_F(BoardRunTest, NoCannonsLosesTheBoard) {
    FixedPlan none;
    none.cannons = 0;
    const RunSummary r = play(setup(none));
    EXPECT_EQ(r.outcome, MatchOutcome::GameOver);
    EXPECT_GE(r.boards[0].tally.leaks, 2u);
    EXPECT_GT(r.boards[0].hurtPeak, 480);
}

TEST_F(BoardRunTest, BoutHandsEachBoardTheOthersMeter) {
    FixedPlan attack;
    attack.cannons = 3;
    attack.disturb = true;
    FixedPlan defend;
    defend.cannons = 3;
    RunSetup s = setup(attack, defend);
    s.players = 2;
    testing::internal::CaptureStdout();
    BoardRun run(s);
    testing::internal::GetCapturedStdout();
    // The bout must still be going after 250 steps, so that the meters are read in mid-play.
    for (int i = 0; i < 250; ++i) ASSERT_TRUE(run.step());
    EXPECT_EQ(run.board(0).disturbLevel(), 200);
    EXPECT_EQ(run.board(1).incomingDisturb, 200);
    EXPECT_EQ(run.board(0).incomingDisturb, 0);
    // The attacker's own cannons stand still while its meter is up.
    EXPECT_EQ(run.board(0).cannons->locked, 1);
    // Without its cannons the attacker is overrun; the other board is marked the winner.
    run.run();
    const RunSummary r = run.summary();
    EXPECT_EQ(r.outcome, MatchOutcome::Player2Wins);
    EXPECT_EQ(r.boards[0].state, BoardState::Lost);
    EXPECT_EQ(r.boards[1].state, BoardState::Completed);
    // The winner's own board reports only a completed stage; the run's outcome is what names
    // player 2, whose board has index 1.
    EXPECT_EQ(run.board(1).result(), MatchOutcome::StageCompleted);
}

}  // namespace
