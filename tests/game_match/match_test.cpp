/*
 * Steps real Match objects by hand, with no window, and reads their hints, boards, outcome and
 * outro counter between steps. The fixture first sets up what a match depends on: a temporary
 * folder with four maps, a seeded generator, a window size and the tutorial setting. Tests then
 * build a match with make(), move it on with stepTo() or step(), and destroy it with end().
 * Several force a result by writing into a board between two steps, and the match takes it up in
 * the next step.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "core/random.h"
#include "game/hint.h"
#include "game/match.h"
#include "game/player.h"
#include "platform/window.h"
#include "savedata/settings.h"
#include "support/fake_input.h"
#include "support/savedata_files.h"

namespace {

// A match built and stepped by hand with no window: its boards and hints make
// no OpenGL resources.
class SteppedMatch : public Match {
public:
    // The string from path() lives only until the base constructor returns, so the pointer passed
    // to Match is good just for that call.
    SteppedMatch(uint8_t players, uint8_t survival, uint8_t mapNumber)
        : Match(players, survival, path(mapNumber).c_str(), mapNumber, NoWindow{}) {}
    // Static because the constructor above needs it before the object exists, and the fixture uses
    // it to write the same files the match opens.
    static std::string path(uint8_t mapNumber) { return "content/maps/map" + std::to_string(mapNumber) + ".txt"; }
    // Steps until the step counter reaches n; true when a step ended the match.
    bool stepTo(uint32_t n) {
        // step() has to stand on the left of the ||. The other way round, once a step had ended
        // the match no further step would run, stepCount would stay put and the loop would never
        // finish.
        bool ended = false;
        while (stepCount < n) ended = step() || ended;
        // Also false when the counter is already at n or past it, since then no step runs.
        return ended;
    }
};

// A fresh game folder with quiet maps (nothing spawns for a long time) in a
// 1000 x 600 window, every key up.
class MatchTest : public ::testing::Test {
protected:
    // The folder and the input are members, so they exist before this body starts writing the
    // maps.
    MatchTest() {
        // Each test meets the same squares, whatever ran before it in this process.
        seedRandom(1);
        // At 600 pixels high, one pixel is one unit of the virtual space, so expected places can
        // be read as pixels.
        setScreenSize(1000, 600);
        // The three maps differ only in their title. What sets them apart is the number given to
        // the match: 1 and 2 have lessons, 3 has none. Each file is closed, and so fully written,
        // at the end of its turn of the loop.
        for (int map = 1; map <= 3; ++map) {
            std::ofstream f(SteppedMatch::path(static_cast<uint8_t>(map)));
            f << "Quiet map " << map << "\n0\n1.5\n0\n0.5\n0\n100000\n0\n100000\n0\n100000\n0\n1\n0\n"
              << "3\n30\n280\n-1\n0.4\n0.45\n1.35\n0.8\n0.8\n0.75\n0.6\n0.7\n1000\n0\n";
        }
        // Map 4 loses a board without cannons within seconds; its target is out of
        // reach, so the kills of the first cannons never complete it, whatever the
        // generator's state after earlier tests.
        std::ofstream(SteppedMatch::path(4))
            << "Quick loss\n20\n1.0\n0\n4.0\n0\n10\n0\n10\n0\n300\n60\n2\n0\n5\n20\n300\n"
            << "-1.0\n0.4\n0.45\n1.35\n0.8\n0.8\n0.75\n0.6\n0.7\n1000000\n0\n";
        // New files and missing sounds say so.
        testing::internal::CaptureStdout();
        // Some tests leave the tutorial off, so each one starts by switching it on.
        setTutorialEnabled(true);
        testing::internal::GetCapturedStdout();
    }
    // The window size is not part of the fixture and would otherwise carry over into the next
    // test.
    ~MatchTest() override { setScreenSize(0, 0); }

    // GoogleTest allows one capture of a stream at a time, so a test must close its own capture
    // before it calls this or end().
    std::unique_ptr<SteppedMatch> make(uint8_t players, uint8_t survival, uint8_t mapNumber) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        auto match = std::make_unique<SteppedMatch>(players, survival, mapNumber);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        return match;
    }
    // Takes the pointer by reference so that the match is destroyed while the output is captured.
    // The caller's pointer is null afterwards. A test that stops early at a failed ASSERT skips
    // this, and the unique_ptr then frees the match with its output showing.
    void end(std::unique_ptr<SteppedMatch>& match) {
        testing::internal::CaptureStdout();
        match.reset();
        testing::internal::GetCapturedStdout();
    }

    TempGameDir dir;
    FakeInput input;
};

// Writes the state directly; the match notices it only in its next step().
void loseBoard(Player& board) { board.state = static_cast<uint8_t>(BoardState::Lost); }

TEST_F(MatchTest, TitleGivesWayToTheFirstLessonInStep550) {
    auto match = make(1, 0, 1);
    EXPECT_EQ(match->tutorialStage, TutorialStage::Map1);
    ASSERT_EQ(match->hints.size(), 1u);
    EXPECT_EQ(match->hints[0]->text, "Quiet map 1");
    // "Quiet map 1" has 11 characters, about 211.7 units plus 40 for the box, so in 1000 units the
    // title starts at 374.
    EXPECT_EQ(match->hints[0]->x, titleHintX(1000, 11));
    EXPECT_EQ(match->hints[0]->y, 245);
    EXPECT_EQ(match->hints[0]->size, 50);
    EXPECT_LE(match->hints[0]->arrowAngle, 0) << "the title has no arrow";
    EXPECT_EQ(match->hintOriginX, 100);
    EXPECT_EQ(match->hintOriginY, 0);

    // The title is there from construction and ages by one in each step, so it is 549 steps old
    // just before the lesson replaces it.
    match->stepTo(549);
    ASSERT_EQ(match->hints.size(), 1u);
    EXPECT_EQ(match->hints[0]->age, 549u);
    match->stepTo(550);
    // Never drawn together: the title goes in the step the lesson comes.
    ASSERT_EQ(match->hints.size(), 1u);
    EXPECT_EQ(match->hints[0]->text, "Set the amount of cannons");
    EXPECT_EQ(match->hints[0]->age, 1u) << "a hint ages in the step that makes it";
    EXPECT_EQ(match->hints[0]->x, 110);
    EXPECT_EQ(match->hints[0]->y, 480);
    end(match);
}

// The lessons are placed from the board's viewport scaled into the 600-unit
// space, so they sit on the board whatever the window's shape.
TEST_F(MatchTest, FirstLessonSitsOnTheBoardInEveryWindowShape) {
    const struct {
        int16_t width;
        int16_t height;
        int16_t originX;
        int16_t originY;
    } cases[] = {
        {1000, 600, 100, 0},   // the board from x 100, the virtual space the window's pixels
        {1920, 1080, 133, 0},  // 240 of 1920 pixels in 1066 units: 133.25
        {1280, 1024, 0, 18},   // 32 of 1024 pixels in 600 units: 18.75
    };
    for (const auto& c : cases) {
        // Has to come before make(): the hint origin is already worked out when the constructor
        // returns.
        setScreenSize(c.width, c.height);
        auto match = make(1, 0, 1);
        EXPECT_EQ(match->hintOriginX, c.originX) << c.width << "x" << c.height;
        EXPECT_EQ(match->hintOriginY, c.originY) << c.width << "x" << c.height;
        match->stepTo(550);
        ASSERT_EQ(match->hints.size(), 1u);
        EXPECT_EQ(match->hints[0]->text, "Set the amount of cannons");
        // The offsets of 10 and 480 stay the same while the origin moves: at 1280 x 1024 the
        // lesson sits at 10, 498, at 1920 x 1080 at 143, 480.
        EXPECT_EQ(match->hints[0]->x, c.originX + 10) << c.width << "x" << c.height;
        EXPECT_EQ(match->hints[0]->y, c.originY + 480) << c.width << "x" << c.height;
        end(match);
    }
}

// Survival makes no difference to the stage, and two players get the bout's hints whatever the map
// or the setting.
TEST_F(MatchTest, TutorialStageFollowsMapModeAndSetting) {
    const struct {
        uint8_t players;
        uint8_t survival;
        uint8_t map;
        bool tutorial;
        TutorialStage stage;
    } cases[] = {
        {1, 0, 1, true, TutorialStage::Map1},     {1, 1, 1, true, TutorialStage::Map1},
        {1, 1, 2, true, TutorialStage::Map2},     {1, 0, 3, true, TutorialStage::None},
        {1, 0, 1, false, TutorialStage::None},    {2, 0, 1, true, TutorialStage::TwoPlayer},
        {2, 0, 3, false, TutorialStage::TwoPlayer},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        // The stage is checked without a single step, so the setting must be in place before the
        // match is built.
        setTutorialEnabled(c.tutorial);
        testing::internal::GetCapturedStdout();
        auto match = make(c.players, c.survival, c.map);
        EXPECT_EQ(match->tutorialStage, c.stage) << int(c.players) << int(c.survival) << int(c.map) << c.tutorial;
        end(match);
    }
}

TEST_F(MatchTest, Map2SwitchesTheTutorialOffAtStep2800AndALeftMatchKeepsIt) {
    auto left = make(1, 1, 2);
    // Between the message at 2400 and the switch at 2800.
    left->stepTo(2500);
    end(left);
    EXPECT_TRUE(isTutorialEnabled()) << "\"Tutorial disabled\" was shown, but the match was left before 2800";

    auto match = make(1, 0, 2);
    match->stepTo(2400);
    // New hints are added at the end, so back() is the latest even while older ones are still
    // showing.
    EXPECT_EQ(match->hints.back()->text, "Tutorial disabled");
    match->stepTo(2799);
    EXPECT_TRUE(isTutorialEnabled());
    // Only step 2800 saves the setting and may print, so just that step is captured.
    testing::internal::CaptureStdout();
    match->stepTo(2800);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(isTutorialEnabled());
    match->stepTo(2820);
    EXPECT_EQ(match->hints.back()->text, "Re-enable tutorial in settings");
    end(match);
}

TEST_F(MatchTest, OutroRunsFiveHundredStepsAfterTheStepOfTheOutcome) {
    auto match = make(1, 0, 3);
    match->stepTo(100);
    loseBoard(*match->player1);
    // The step that finds the lost board sets the outcome and leaves the counter at 500. From then
    // on step n + k leaves 500 - k, so step n + 499 leaves 1 and step n + 500 ends the match.
    ASSERT_FALSE(match->step());  // step n = 101: the outcome is set, nothing counts down yet
    const uint32_t n = match->stepCount;
    EXPECT_EQ(match->outcome, MatchOutcome::GameOver);
    EXPECT_EQ(match->outroCounter, 500) << "no veil or text in step n";

    // Kept in rising order, because stepTo() can only go forward.
    const struct {
        uint32_t after;
        uint16_t counter;
        float veil;
        float text;
    } marks[] = {
        {1, 499, 0.004f, 0.005f}, {199, 301, 0.796f, 0.995f}, {200, 300, 0.8f, 1},
        {349, 151, 0.8f, 1},      {350, 150, 0.8f, 1},        {499, 1, 0.8f, 1},
    };
    for (const auto& m : marks) {
        EXPECT_FALSE(match->stepTo(n + m.after)) << m.after;
        EXPECT_EQ(match->outroCounter, m.counter) << m.after;
        EXPECT_NEAR(outroVeilAlpha(match->outroCounter), m.veil, 1e-5) << m.after;
        EXPECT_NEAR(outroTextAlpha(match->outroCounter), m.text, 1e-5) << m.after;
    }
    // Until the last outro step the result is still Quit, which is what a match left during its
    // outro reports.
    EXPECT_EQ(match->result(), static_cast<uint8_t>(MatchResult::Quit));
    EXPECT_TRUE(match->step()) << "the match ends after step n + 500";
    EXPECT_EQ(match->result(), static_cast<uint8_t>(MatchResult::ChangeLevel));
    end(match);
}

// The winner's board is set to Completed by the match. In a tie this overwrites player 2's Lost,
// so the two boards never both end as lost.
TEST_F(MatchTest, BoutGoesToTheBoardLeftStandingAndToPlayer2WhenBothFall) {
    const struct {
        bool lose1;
        bool lose2;
        MatchOutcome outcome;
        BoardState state1;
        BoardState state2;
    } cases[] = {
        {true, false, MatchOutcome::Player2Wins, BoardState::Lost, BoardState::Completed},
        {false, true, MatchOutcome::Player1Wins, BoardState::Completed, BoardState::Lost},
        {true, true, MatchOutcome::Player2Wins, BoardState::Lost, BoardState::Completed},
        {false, false, MatchOutcome::None, BoardState::Playing, BoardState::Playing},
    };
    for (const auto& c : cases) {
        auto match = make(2, 0, 1);
        // Past step 60, where the control hints come, and early enough for the title to be still
        // there.
        match->stepTo(70);
        EXPECT_EQ(match->hints.size(), 3u) << "the title and the control hints of a bout";
        // Both boards are marked before the same step; with a step between them the first loss
        // would already have decided the bout.
        if (c.lose1) loseBoard(*match->player1);
        if (c.lose2) loseBoard(*match->player2);
        match->step();
        EXPECT_EQ(match->outcome, c.outcome) << c.lose1 << c.lose2;
        EXPECT_EQ(match->player1->boardState(), c.state1) << c.lose1 << c.lose2;
        EXPECT_EQ(match->player2->boardState(), c.state2) << c.lose1 << c.lose2;
        end(match);
    }
}

TEST_F(MatchTest, EachBoardOfABoutGetsTheLowByteOfTheOthersMeter) {
    auto match = make(2, 0, 1);
    match->step();
    // Two different values, so a board that was handed its own meter instead of the other's would
    // not match.
    match->player1->disturb = 200;
    match->player2->disturb = 17;
    match->step();
    EXPECT_EQ(match->player1->incomingDisturb, match->player2->disturbLevel() & 0xFF);
    EXPECT_EQ(match->player2->incomingDisturb, match->player1->disturbLevel() & 0xFF);
    // Two meters at zero would satisfy the equalities above without anything being passed over;
    // this makes sure something was.
    EXPECT_GT(match->player2->incomingDisturb, 0);
    end(match);
}

// The end is decided from the boards as they stand after this step's update:
// the outcome comes in the very step a board falls, and the outro that follows
// keeps both boards stepping.
TEST_F(MatchTest, OutcomeComesInTheStepABoardFallsAndTheBoardsStepOnInTheOutro) {
    const struct {
        uint8_t players;
        MatchOutcome outcome;
    } cases[] = {
        {1, MatchOutcome::GameOver},
        {2, MatchOutcome::Player2Wins},  // the keyboard's board, left without cannons
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.players) + " players";
        auto match = make(c.players, 0, 4);
        // Holding 0 keeps the keyboard's board without cannons, the condition under which map 4
        // loses quickly.
        input.hold('0');
        while (match->player1->boardState() == BoardState::Playing && match->stepCount < 3000) match->step();
        // The loop gives up at step 3000, so a board that never falls fails here instead of
        // hanging the test.
        ASSERT_EQ(match->player1->boardState(), BoardState::Lost) << name << ": the board never fell";
        EXPECT_EQ(match->outcome, c.outcome) << name;
        EXPECT_EQ(match->outroCounter, 500) << name;

        // Taken in the step of the fall, so the difference below counts outro steps only. A match
        // for one has no second board, hence the null checks.
        const uint32_t frames1 = match->player1->frame;
        const uint32_t frames2 = match->player2 ? match->player2->frame : 0;
        match->stepTo(match->stepCount + 100);
        EXPECT_EQ(match->outroCounter, 400) << name;
        EXPECT_EQ(match->player1->frame, frames1 + 100) << name;
        if (match->player2) {
            EXPECT_EQ(match->player2->frame, frames2 + 100) << name;
        }
        // The input is shared by both cases, so the key has to be up again before the next match
        // is built.
        input.release('0');
        end(match);
    }
}

// The best score is set to 100, with scores of 50 and 150 on either side of it. A loss counts as a
// high score only in survival: with survival 0, a lost board at 150 is a plain GameOver.
TEST_F(MatchTest, ASinglePlayerMatchEndsWithItsBoardsResult) {
    const struct {
        uint8_t survival;
        BoardState state;
        uint32_t score;
        MatchOutcome outcome;
    } cases[] = {
        {0, BoardState::Completed, 50, MatchOutcome::StageCompleted},
        {0, BoardState::Completed, 150, MatchOutcome::StageCompletedHiScore},
        {0, BoardState::Lost, 150, MatchOutcome::GameOver},
        {1, BoardState::Lost, 50, MatchOutcome::GameOver},
        {1, BoardState::Lost, 150, MatchOutcome::GameOverHiScore},
    };
    for (const auto& c : cases) {
        auto match = make(1, c.survival, 3);
        match->step();
        // All three fields are written between two steps, so the step that finds the finished
        // board compares these scores.
        match->player1->bestScore = 100;
        match->player1->score = c.score;
        match->player1->state = static_cast<uint8_t>(c.state);
        match->step();
        EXPECT_EQ(match->outcome, c.outcome) << int(c.survival) << " " << int(c.state) << " " << c.score;
        end(match);
    }
}

}  // namespace
