/*
 * Runs the stateless rules of a match over tables of cases: which hint comes at which step and
 * place, where the title box starts, who wins a bout, how dark the outro veil is and when a key
 * press opens the pause menu. No match is built; each function gets its step, width or counter
 * straight from the table. The one exception to plain input and output is tutorialStep, which at
 * step 2800 of Map 2 also changes the saved tutorial setting. Tests that step through Map 2
 * therefore run in a temporary game folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/match.h"
#include "savedata/settings.h"
#include "support/savedata_files.h"

namespace {

// The board's origin is passed as 100, 50, and the first lesson shows how it counts: 10 right of
// it and 480 above gives 110, 530. Steps 550 and 600 each appear under both maps, once with a hint
// and once without, so a schedule that mixed up the stages would fail.
TEST(MatchRules, TutorialScheduleGivesEachHintAtItsStepAndPlace) {
    const struct {
        TutorialStage stage;
        uint32_t step;
        const char* text;  // nullptr: no hint at that step
        int x;
        int y;
        float size;
        // Compared exactly, so a hint without an arrow has to carry -1 here.
        float arrow;
    } cases[] = {
        {TutorialStage::Map1, 549, nullptr, 0, 0, 0, 0},
        {TutorialStage::Map1, 550, "Set the amount of cannons", 110, 530, 30, 1.7f},
        {TutorialStage::Map1, 920, "Using less cannons generate more upgrades", 110, 143, 30, 1.5f},
        {TutorialStage::Map1, 1550, "Choose which upgrades to generate...", 370, 400, 30, 4.7f},
        {TutorialStage::Map1, 1870, "...and use temporary upgrades", 150, 270, 30, 6.5f},
        {TutorialStage::Map1, 2570, "You can use mouse or keyboard to play the game", 105, 200, 30, -1},
        {TutorialStage::Map1, 600, nullptr, 0, 0, 0, 0},
        {TutorialStage::Map2, 600, "Upgrades increase cannons' stats", 100, 500, 30, 6.3f},
        {TutorialStage::Map2, 1020, "Temporary upgrades are stronger but don't last forever", 100, 500, 30, -1},
        {TutorialStage::Map2, 1650, "Higher combo gives more score", 420, 155, 30, 4.5f},
        {TutorialStage::Map2, 2400, "Tutorial disabled", 192, 200, 30, -1},
        {TutorialStage::Map2, 2820, "Re-enable tutorial in settings", 117, 200, 30, -1},
        {TutorialStage::Map2, 550, nullptr, 0, 0, 0, 0},
        {TutorialStage::None, 550, nullptr, 0, 0, 0, 0},
        {TutorialStage::None, 60, nullptr, 0, 0, 0, 0},
        {TutorialStage::TwoPlayer, 550, nullptr, 0, 0, 0, 0},
    };
    TempGameDir dir;  // Map 2's schedule may write the settings
    for (const auto& c : cases) {
        // Room for two, the number a bout writes at step 60; the return value tells how many
        // entries were filled.
        HintRequest out[2] = {};
        const size_t n = tutorialStep(c.stage, c.step, 100, 50, 800, 44, 44, out);
        const std::string name = std::to_string(static_cast<int>(c.stage)) + " at " + std::to_string(c.step);
        if (!c.text) {
            EXPECT_EQ(n, 0u) << name;
            continue;
        }
        // Stops the test when no hint was given, because the checks below read out[0].
        ASSERT_EQ(n, 1u) << name;
        EXPECT_STREQ(out[0].text, c.text) << name;
        EXPECT_EQ(out[0].x, c.x) << name;
        EXPECT_EQ(out[0].y, c.y) << name;
        EXPECT_EQ(out[0].size, c.size) << name;
        EXPECT_FLOAT_EQ(out[0].arrowAngle, c.arrow) << name;
    }
}

// The expected places follow the window's width: from 750 to 1066 units, 316 more, the keyboard
// box moves by 79, a quarter of that, and the mouse box by 237, three quarters.
TEST(MatchRules, BoutControlHintsSitOverEachBoardAtStep60) {
    const struct {
        int16_t virtualWidth;
        int16_t viewY1;
        int16_t viewY2;
        uint16_t keyboardX;
        uint16_t mouseX;
    } cases[] = {
        // A 1280 x 1024 window: 750 units wide; the boards' viewports start 272 pixels up.
        {750, 272, 272, 121, 507},
        {1066, 0, 0, 200, 744},
        // Each box follows its own board's offset, the pixel value itself, not scaled.
        {800, 40, 90, 134, 545},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.virtualWidth) + " " + std::to_string(c.viewY1) + " " +
                                 std::to_string(c.viewY2);
        HintRequest out[2] = {};
        ASSERT_EQ(tutorialStep(TutorialStage::TwoPlayer, 60, 0, 0, c.virtualWidth, c.viewY1, c.viewY2, out), 2u)
            << name;
        EXPECT_STREQ(out[0].text, "Use keyboard") << name;
        EXPECT_EQ(out[0].x, c.keyboardX) << name;
        // With viewY1 40 and viewY2 90 the boxes land at 250 and 300, so swapped offsets would
        // show up in the third case.
        EXPECT_EQ(out[0].y, 210 + c.viewY1) << name;
        EXPECT_STREQ(out[1].text, "Use mouse") << name;
        EXPECT_EQ(out[1].x, c.mouseX) << name;
        EXPECT_EQ(out[1].y, 210 + c.viewY2) << name;
        for (const HintRequest& hint : out) {
            EXPECT_EQ(hint.size, 20) << name << " " << hint.text;
            EXPECT_LE(hint.arrowAngle, 0) << name << " " << hint.text;
        }
        // The hints must come in exactly one step. A match asks at each step and keeps what it
        // gets, so an answer at 59 or 61 too would put the same boxes up twice.
        EXPECT_EQ(tutorialStep(TutorialStage::TwoPlayer, 59, 0, 0, c.virtualWidth, c.viewY1, c.viewY2, out), 0u);
        EXPECT_EQ(tutorialStep(TutorialStage::TwoPlayer, 61, 0, 0, c.virtualWidth, c.viewY1, c.viewY2, out), 0u);
    }
}

TEST(MatchRules, Map2SwitchesTheTutorialOffAndSavesItAtStep2800Only) {
    TempGameDir dir;
    setTutorialEnabled(true);
    // Taken after the tutorial was switched on, so any later difference in the bytes comes from
    // the steps below.
    const std::vector<uint8_t> before = readFileBytes("content/settings.dat");
    HintRequest out[2];
    for (uint32_t step = 1; step < 2800; ++step) tutorialStep(TutorialStage::Map2, step, 0, 0, 800, 0, 0, out);
    EXPECT_TRUE(isTutorialEnabled()) << "a match left before step 2800 keeps the tutorial";
    EXPECT_EQ(readFileBytes("content/settings.dat"), before);

    // The switch itself brings no hint; it falls between the messages of steps 2400 and 2820.
    EXPECT_EQ(tutorialStep(TutorialStage::Map2, 2800, 0, 0, 800, 0, 0, out), 0u);
    EXPECT_FALSE(isTutorialEnabled());
    EXPECT_NE(readFileBytes("content/settings.dat"), before);

    // Map 1's lessons never touch the setting.
    setTutorialEnabled(true);
    // Runs past 2800 on purpose, the step at which Map 2 would have switched the setting off.
    for (uint32_t step = 1; step <= 3000; ++step) tutorialStep(TutorialStage::Map1, step, 0, 0, 800, 0, 0, out);
    EXPECT_TRUE(isTutorialEnabled());
}

// The box is about 19.24 units a character plus 40, centred, with the fraction dropped: 39
// characters leave 9.5 units, so x is 4. At 40 characters the same sum is about -4.9 and has to
// become 0 instead of a negative place.
TEST(MatchRules, TitleBoxIsCentredAndALongTitleStartsAtTheLeftEdge) {
    const struct {
        int16_t virtualWidth;
        size_t length;
        uint16_t x;
    } cases[] = {
        {800, 10, 283},   // (800 - 192.43 - 40) / 2
        {800, 0, 380},
        {1066, 20, 320},  // (1066 - 384.87 - 40) / 2
        {800, 39, 4},     // just fits
        {800, 40, 0},     // wider than the window
        {800, 127, 0},    // the longest title a map may have
        {600, 127, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(titleHintX(c.virtualWidth, c.length), c.x) << c.virtualWidth << " " << c.length;
}

// Only GameOver decides a bout, and player 1's loss outweighs player 2's, which is how a tie goes
// to player 2.
TEST(MatchRules, FirstLostBoardLosesTheBoutAndPlayer2WinsATie) {
    using O = MatchOutcome;
    const struct {
        O player1;
        O player2;
        O bout;
    } cases[] = {
        {O::None, O::None, O::None},
        {O::GameOver, O::None, O::Player2Wins},
        {O::None, O::GameOver, O::Player1Wins},
        {O::GameOver, O::GameOver, O::Player2Wins},
        // A completed board (won already) does not end a bout by itself.
        {O::StageCompleted, O::None, O::None},
        {O::None, O::StageCompleted, O::None},
        {O::StageCompleted, O::GameOver, O::Player1Wins},
    };
    for (const auto& c : cases)
        EXPECT_EQ(boutOutcome(c.player1, c.player2), c.bout)
            << static_cast<int>(c.player1) << " " << static_cast<int>(c.player2);
}

// The counter runs down from 500. The veil gains 0.004 a step up to 0.8 and the text 0.005 up to
// 1, so both are full at 300: at 301, 199 steps in, they stand at 0.796 and 0.995.
TEST(MatchRules, EndVeilAndTextFadeInOverTheFirst200OutroSteps) {
    const struct {
        uint16_t counter;
        float veil;
        float text;
    } cases[] = {
        {500, 0, 0}, {499, 0.004f, 0.005f}, {400, 0.4f, 0.5f}, {301, 0.796f, 0.995f},
        {300, 0.8f, 1}, {151, 0.8f, 1},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(outroVeilAlpha(c.counter), c.veil, 1e-5) << c.counter;
        EXPECT_NEAR(outroTextAlpha(c.counter), c.text, 1e-5) << c.counter;
    }
}

// The latch blocks a key that is already down until a step sees it up. In ".kkk.k" the first step
// frees it, the second opens the menu, the next two are the same press and are ignored, the fifth
// frees it again and the sixth opens.
TEST(MatchRules, PauseOpensOnANewPressOrAtOnceWithoutFocus) {
    // Each string is one run of steps: k = a pause key down, . = none down,
    // f = the window without the focus (no key). The expected string marks the
    // steps that open the pause menu with o; after each open the latch is set again.
    const struct {
        const char* name;
        const char* steps;
        const char* opens;
    } cases[] = {
        {"held from the start", "kkkk", "...."},
        {"held from the start, released, pressed", "kk..k", "....o"},
        {"a new press", ".k", ".o"},
        {"still held after the pause", ".kkk.k", ".o...o"},
        {"focus loss ignores the latch", "kkf", "..o"},
        {"focus loss every step", "fff", "ooo"},
        {"after a focus pause the key must be released", ".fk.k", ".o..o"},
    };
    for (const auto& c : cases) {
        // A new latch starts out set, so a key still held from before the match opens nothing.
        PauseLatch latch;
        std::string got;
        for (const char* s = c.steps; *s; ++s) {
            const bool opens = latch.opens(*s != 'f', *s == 'k');
            // Stands in for the return from the pause menu, when the key that opened it may still
            // be down. Without it the next k of the same press would open the menu again.
            if (opens) latch.rearm();
            got += opens ? 'o' : '.';
        }
        EXPECT_EQ(got, c.opens) << c.name;
    }
}

}  // namespace
