/*
 * Steps the three score signs through showing, hiding and moving, and finally draws them. Showing
 * or hiding a sign sets its flag, and the updates that follow change its alpha and x a little at a
 * time, so the tests count steps. Alpha starts below 0, which gives each sign an unseen lead-in,
 * and the place of the new-record sign depends on whether the goal sign is shown.
 */
#include "effects_gl.h"
#include "game/score_signs.h"

namespace {

class ScoreSignsTest : public EffectsGl {
public:
    // Steps until the sign is visible; -1 when it stays invisible for the given steps.
    static int stepsUntilVisible(ScoreSigns& signs, int sign, int steps) {
        // Steps count from 1, and the signs are left just after the step returned, so a caller can
        // carry on from there.
        for (int step = 1; step <= steps; ++step) {
            signs.update();
            if (signs.alpha[sign] > 0) return step;
        }
        return -1;
    }
};

TEST_F(ScoreSignsTest, StartHiddenWithTheirImages) {
    ScoreSigns signs;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(signs.shown[i], 0);
        GLint width = 0;
        glBindTexture(GL_TEXTURE_2D, signs.textures[i]);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        EXPECT_GT(width, 0) << "sign " << i + 1;
    }
    EXPECT_EQ(signs.alpha[0], -1);
    EXPECT_EQ(signs.alpha[1], -1);
    EXPECT_EQ(signs.alpha[2], -2);
}

TEST_F(ScoreSignsTest, ShownSignSlidesAndFadesInTogether) {
    // Alpha gains 0.04 a step: from -1 it reaches 1 in 50 steps, and from -2 in 75. It passes 0
    // around steps 25 and 50, and firstVisible pins the step that first ends above it. x moves one
    // unit a step, so it comes to rest in the same step as alpha; beside the goal sign both places
    // of the new-record sign are 90 further left.
    const struct {
        const char* name;
        void (*show)(ScoreSigns&);
        int sign;
        uint16_t start, rest;
        int steps;
        int firstVisible;
    } cases[] = {
        {"goal", [](ScoreSigns& s) { s.showGoalSign(); }, 0, 430, 480, 50, 25},
        {"record", [](ScoreSigns& s) { s.showRecordSign(); }, 1, 430, 480, 50, 25},
        {"new record alone", [](ScoreSigns& s) { s.showNewRecordSign(); }, 2, 539, 464, 75, 51},
        {"new record beside the goal",
         [](ScoreSigns& s) {
             s.showGoalSign();
             s.showNewRecordSign();
         },
         2, 449, 374, 75, 51},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreSigns signs;
        c.show(signs);
        EXPECT_EQ(signs.x[c.sign], c.start);
        EXPECT_EQ(stepsUntilVisible(signs, c.sign, c.steps), c.firstVisible);
        // Adds the steps that are left, so that c.steps updates have run in all: 25 + 25 for the
        // goal sign.
        for (int step = c.firstVisible; step < c.steps; ++step) signs.update();
        EXPECT_EQ(signs.x[c.sign], c.rest);
        EXPECT_NEAR(signs.alpha[c.sign], 1, 1e-5);
        for (int step = 0; step < 100; ++step) signs.update();
        EXPECT_EQ(signs.x[c.sign], c.rest) << "stays";
        // Exact here, unlike the check above, because alpha must be held at 1 and not keep rising.
        EXPECT_EQ(signs.alpha[c.sign], 1);
    }
}

TEST_F(ScoreSignsTest, GoalSignAlreadyShownLeavesTheOthersAlone) {
    ScoreSigns signs;
    signs.showGoalSign();
    for (int i = 0; i < 10; ++i) signs.update();
    signs.showRecordSign();
    signs.showGoalSign();
    EXPECT_EQ(signs.shown[1], 1) << "the record sign is not hidden again";
    // Ten steps from 430; a restart would have put it back there.
    EXPECT_EQ(signs.x[0], 440) << "the goal sign is not moved back";
    EXPECT_EQ(signs.x[1], 430);
}

TEST_F(ScoreSignsTest, GoalSignReplacesTheRecordSign) {
    ScoreSigns signs;
    signs.showRecordSign();
    for (int i = 0; i < 60; ++i) signs.update();
    signs.showGoalSign();
    EXPECT_EQ(signs.shown[1], 0);
    EXPECT_EQ(signs.shown[0], 1);
    // The record sign fades out in 25 steps while it slides on to the right.
    for (int i = 0; i < 24; ++i) signs.update();
    EXPECT_GT(signs.alpha[1], 0);
    signs.update();
    EXPECT_LE(signs.alpha[1], 0);
    // It had come to rest at 480 and moves on one unit in each of the 25 steps.
    EXPECT_EQ(signs.x[1], 505);
}

TEST_F(ScoreSignsTest, NewRecordSignMovesRightWhenTheGoalSignGoes) {
    ScoreSigns signs;
    signs.showGoalSign();
    signs.showNewRecordSign();
    // More than the 75 steps the sign needs to arrive at 374.
    for (int i = 0; i < 80; ++i) signs.update();
    ASSERT_EQ(signs.x[2], 374);
    signs.hideGoalAndRecordSigns();
    EXPECT_EQ(signs.shown[2], 1) << "the new-record sign is never hidden";
    for (int i = 1; i <= 90; ++i) {
        signs.update();
        // One unit a step over the 90 units between the two resting places, checked in every step
        // so that a jump would fail.
        ASSERT_EQ(signs.x[2], std::min(374 + i, 464)) << i;
    }
    // Shown again, the goal sign sends it back left to 374.
    signs.showGoalSign();
    for (int i = 0; i < 90; ++i) signs.update();
    EXPECT_EQ(signs.x[2], 374);
}

TEST_F(ScoreSignsTest, ShowingAgainRestartsOnlyAHiddenSign) {
    ScoreSigns signs;
    signs.showRecordSign();
    for (int i = 0; i < 60; ++i) signs.update();
    signs.hideGoalAndRecordSigns();
    for (int i = 0; i < 10; ++i) signs.update();
    // Hidden at rest at 480, it has slid on for 10 steps.
    EXPECT_EQ(signs.x[1], 490);
    signs.showRecordSign();
    EXPECT_EQ(signs.x[1], 430) << "back to its starting place";
    signs.update();
    signs.showRecordSign();
    EXPECT_EQ(signs.x[1], 431) << "already shown: not moved";
}

TEST_F(ScoreSignsTest, SignHiddenDuringItsLeadInNeverShows) {
    ScoreSigns signs;
    signs.showGoalSign();
    signs.showNewRecordSign();
    // After 20 steps alpha is about -0.2, still short of 0 when the sign is hidden.
    for (int i = 0; i < 20; ++i) signs.update();
    signs.hideGoalAndRecordSigns();
    EXPECT_EQ(stepsUntilVisible(signs, 0, 200), -1);
}

TEST_F(ScoreSignsTest, DrawsOnlyVisibleSignsAtTheirPlaces) {
    clear(0, 800, 600);
    ScoreSigns signs;
    signs.showRecordSign();
    // With the 20 steps below the record sign has had 60, past the 50 it needs, while the
    // new-record sign has had only 20 of its 51.
    for (int i = 0; i < 40; ++i) signs.update();
    signs.showNewRecordSign();
    for (int i = 0; i < 20; ++i) signs.update();
    // Sign 2 fully shown at x 480; sign 3 still in its lead-in.
    ASSERT_LE(signs.alpha[2], 0);
    signs.draw();
    save("score_signs.png");
    expectWhite();
    int lit = 0, elsewhere = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 300; x < 700; ++x) {
            const bool inside = x >= 480 && x < 576 && y >= 18 && y < 42;
            // The shift drops the alpha byte, which the clear sets to full; only colour counts as
            // paint.
            const bool painted = (pixel(x, y) >> 8) != 0;
            (inside ? lit : elsewhere) += painted;
        }
    // The sign covers 96 x 24 units, and three quarters of them must be lit, which leaves room for
    // dark or clear parts of its image.
    EXPECT_GT(lit, 96 * 24 * 3 / 4);
    EXPECT_EQ(elsewhere, 0);
}

}  // namespace
