/*
 * Drives the pause menu one step at a time and checks its selection, result, sounds and fade-out.
 * The fixture builds the menu without running its loop, and each step moves a fake clock on by a
 * sixtieth of a second before the menu reads the fake keys and mouse. Input held when the menu
 * opens is ignored until released, so most tests take one idle step before their first press.
 * Resuming starts a fade and ends the menu later, while the other three choices end it in the same
 * step.
 */
#include <gtest/gtest.h>

#include "frontend/pause_menu.h"


#include <unistd.h>

#include <memory>

#include "audio/sound.h"
#include "audio/sound_system.h"
#include "core/clock.h"
#include "game/match_result.h"
#include "platform/input.h"
#include "platform/window.h"
#include "savedata/settings.h"
#include "support/audio_testing.h"
#include "support/fake_input.h"

namespace {

// Read by the menu and the sounds through setClock, so a sound's lastPlayTime can be compared with
// it exactly.
double fakeTime = 0;
double fakeNow() { return fakeTime; }

// The menu built without a window on an 800 x 600 screen (one pixel per
// virtual unit), with real sounds on a silent output and a clock moved by hand.
class PauseMenuSteps : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(chdir(VORNIK_GAME_DIR), 0);
        fakeTime = 100;
        setClock(fakeNow, nullptr);
        setScreenSize(800, 600);
        // Volume and silent output are settled before initSound, so the sounds start up with both
        // in place.
        soundVolumeCache = 100;
        audio::testing::setManualOutput(true);
        testing::internal::CaptureStdout();
        initSound();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(soundReady);
        // fresh() runs SetUp again on the same fixture object, so keys and buttons left down by
        // the previous case have to be cleared here. The mouse waits at (5, 5), away from every
        // button.
        input.keys.clear();
        input.buttons[0] = input.buttons[1] = false;
        input.moveMouse(5, 5);
        menu = std::make_unique<PauseMenu>(PauseMenu::NoWindow{});
        ASSERT_TRUE(menu->selectSound->loaded);
        ASSERT_TRUE(menu->staticSound->loaded);
    }
    // The menu goes first, while the sound system its sounds belong to is still running.
    void TearDown() override {
        menu.reset();
        testing::internal::CaptureStdout();
        shutdownSound();
        testing::internal::GetCapturedStdout();
        audio::testing::resetSeams();
        setClock(nullptr, nullptr);
        soundVolumeCache = 255;
    }

    // A new menu for the next case of a table.
    void fresh() {
        TearDown();
        SetUp();
    }
    // One step a sixtieth of a second after the last; true when the loop ends.
    bool step() {
        // Time moves before the menu steps, so a sound played in this step has a later time than a
        // fakeTime noted just before it.
        fakeTime += 1.0 / 60;
        return menu->step();
    }
    // Steps with nothing held until the latches clear.
    void openFor(int steps) {
        for (int i = 0; i < steps; ++i) ASSERT_FALSE(step());
    }
    // Holds a key for one step, then releases it for six, so that the next
    // press is clear of the sounds' retrigger guard.
    bool tap(int key) {
        input.hold(key);
        bool ends = step();
        input.release(key);
        // step() stands on the left of || so that all six steps run even once the menu has ended.
        // A tap is thus always seven steps, which the counts in the tests rely on.
        for (int i = 0; i < 6; ++i) ends = step() || ends;
        return ends;
    }
    // Runs the fade-out; the number of steps it took.
    int stepsToEnd() {
        // Starts at 1 to count the step that ends the menu. A menu that never ends gives -1, which
        // no expected count matches.
        int steps = 1;
        while (!step()) {
            if (++steps > 1000) return -1;
        }
        return steps;
    }

    FakeInput input;
    std::unique_ptr<PauseMenu> menu;
};

TEST_F(PauseMenuSteps, OpensOnResumeWithTheStaticSoundAndNoChoice) {
    // Quit is the result for as long as nothing has been chosen.
    EXPECT_EQ(menu->result(), uint8_t(MatchResult::Quit));
    EXPECT_EQ(menu->staticSound->lastPlayTime, 100.0);
    EXPECT_EQ(menu->virtualWidth, 800);
    ASSERT_EQ(menu->buttons->count(), 4);
    const char* labels[] = {"Resume game", "Restart level", "Change level", "Exit to menu"};
    for (uint8_t i = 0; i < 4; ++i) {
        float x = 0, y = 0;
        menu->buttons->buttonPosition(i, &x, &y);
        EXPECT_STREQ(menu->buttons->buttons[i].label, labels[i]);
        EXPECT_EQ(x, 400);
        EXPECT_EQ(y, 225 + 50 * i);
    }
    // The cursor starts on the first button instead of gliding there.
    EXPECT_EQ(menu->cursor.y, 225);
}

TEST_F(PauseMenuSteps, TheKeysThatOpenedTheMenuDoNothingUntilReleased) {
    const int keys[] = {Key::Escape, 'P', Key::Enter, Key::Down};
    for (int key : keys) {
        fresh();
        input.hold(key);
        for (int i = 0; i < 30; ++i) ASSERT_FALSE(step()) << key;
        EXPECT_FALSE(menu->closing) << key;
        EXPECT_EQ(menu->selected, 0) << key;
        input.release(key);
        // A single step without the key is enough to make the menu listen to it again, as the
        // right button shows below.
        ASSERT_FALSE(step());
    }
    // The right mouse button too.
    fresh();
    input.buttons[1] = true;
    for (int i = 0; i < 30; ++i) ASSERT_FALSE(step());
    EXPECT_FALSE(menu->closing);
    input.buttons[1] = false;
    ASSERT_FALSE(step());
    input.buttons[1] = true;
    ASSERT_FALSE(step());
    EXPECT_TRUE(menu->closing);
}

TEST_F(PauseMenuSteps, ArrowsWrapAroundAndPlayTheSelectSound) {
    const struct {
        int key;
        int presses;
        uint8_t selected;
    } cases[] = {
        {Key::Down, 1, 1}, {Key::Right, 3, 3}, {Key::Down, 4, 0},
        {Key::Up, 1, 3},   {Key::Left, 2, 2},  {Key::Up, 5, 3},
    };
    for (const auto& c : cases) {
        fresh();
        openFor(1);
        // With four buttons, four presses down go 1, 2, 3, 0 and five up go 3, 2, 1, 0, 3. Every
        // press must play the sound, including those that wrap.
        for (int i = 0; i < c.presses; ++i) {
            double before = fakeTime;
            ASSERT_FALSE(tap(c.key));
            EXPECT_GT(menu->selectSound->lastPlayTime, before) << c.key;
        }
        EXPECT_EQ(menu->selected, c.selected) << c.key << " x" << c.presses;
        EXPECT_EQ(menu->result(), uint8_t(MatchResult::Quit));
    }
    // A held key moves once.
    fresh();
    openFor(1);
    input.hold(Key::Down);
    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(menu->selected, 1);
    // Down and up in the same step cancel out, and no sound plays.
    input.release(Key::Down);
    // A step with Down released, so that both keys count as new presses in the next one.
    step();
    double before = menu->selectSound->lastPlayTime;
    input.hold(Key::Down);
    input.hold(Key::Up);
    step();
    EXPECT_EQ(menu->selected, 1);
    EXPECT_EQ(menu->selectSound->lastPlayTime, before);
}

TEST_F(PauseMenuSteps, ResumeFadesOutOverAsManyStepsAsItFadedInAtMostForty) {
    const struct {
        int openSteps;
        int key;  // 0: the right mouse button
        // The smaller of openSteps and 40. The pairs 40 and 41 sit on either side of that limit,
        // and 7 and 10 show that a menu closed early fades out just as briefly.
        int fadeSteps;
    } cases[] = {
        {10, Key::Escape, 10}, {100, Key::Escape, 40}, {10, 'P', 10},
        {40, Key::Enter, 40},  {41, 0, 40},               {7, 'P', 7},
    };
    for (const auto& c : cases) {
        fresh();
        // The press falls on the last open step.
        openFor(c.openSteps - 1);
        if (c.key)
            input.hold(c.key);
        else
            input.buttons[1] = true;
        // The sound already played when the menu opened, so only a later time proves that closing
        // plays it again.
        double before = fakeTime;
        ASSERT_FALSE(step());
        EXPECT_TRUE(menu->closing);
        EXPECT_EQ(menu->result(), uint8_t(MatchResult::Resume));
        EXPECT_GT(menu->staticSound->lastPlayTime, before);
        EXPECT_EQ(stepsToEnd(), c.fadeSteps) << c.openSteps << " " << c.key;
        EXPECT_EQ(menu->counter, 0u);
    }
}

TEST_F(PauseMenuSteps, TheRightButtonAndEscResumeWhateverIsSelected) {
    const int resumers[] = {Key::Escape, 'P', 0};
    for (int key : resumers) {
        fresh();
        openFor(1);
        ASSERT_FALSE(tap(Key::Down));
        ASSERT_FALSE(tap(Key::Down));
        // "Change level" is selected, so a resumer that acted on the selection would give a
        // different result.
        ASSERT_EQ(menu->selected, 2);
        if (key)
            input.hold(key);
        else
            input.buttons[1] = true;
        ASSERT_FALSE(step());
        EXPECT_EQ(menu->result(), uint8_t(MatchResult::Resume)) << key;
        EXPECT_TRUE(menu->closing);
    }
}

TEST_F(PauseMenuSteps, EnterOnTheOtherButtonsEndsAtOnceWithoutSoundOrFade) {
    for (uint8_t button = 1; button < 4; ++button) {
        fresh();
        openFor(1);
        for (uint8_t i = 0; i < button; ++i) ASSERT_FALSE(tap(Key::Down));
        double staticBefore = menu->staticSound->lastPlayTime;
        input.hold(Key::Enter);
        EXPECT_TRUE(step());
        // Results follow the order of the buttons, one higher: button 1 gives 2. Reordering either
        // the buttons or MatchResult breaks this.
        EXPECT_EQ(menu->result(), button + 1);
        EXPECT_FALSE(menu->closing);
        EXPECT_EQ(menu->staticSound->lastPlayTime, staticBefore);
    }
}

TEST_F(PauseMenuSteps, AClickActsOnTheButtonTheMouseMovedOnto) {
    const struct {
        int x, y;
        bool ends;
        uint8_t result;
    } cases[] = {
        {400, 275, true, uint8_t(MatchResult::RestartLevel)},
        {400, 325, true, uint8_t(MatchResult::ChangeLevel)},
        {400, 375, true, uint8_t(MatchResult::ExitToMenu)},
        {400, 225, false, uint8_t(MatchResult::Resume)},
        {400, 500, false, uint8_t(MatchResult::Quit)},  // off every button: nothing
    };
    for (const auto& c : cases) {
        fresh();
        openFor(1);
        // The move and the press arrive in the same step, so the menu has to select under the
        // mouse before it acts on the click. At y 500 "Resume game" is still selected, yet the
        // click does nothing, as the mouse is on no button.
        input.moveMouse(c.x, c.y);
        input.buttons[0] = true;
        EXPECT_EQ(step(), c.ends) << c.y;
        EXPECT_EQ(menu->result(), c.result) << c.y;
    }
}

TEST_F(PauseMenuSteps, DuringTheFadeOutNothingIsTaken) {
    // Long enough for what follows: the fade lasts 21 steps and the test uses 18 of them before
    // counting the rest. More input below needs more open steps here, or the menu ends too early.
    openFor(20);
    ASSERT_FALSE(tap(Key::Escape));
    ASSERT_TRUE(menu->closing);
    double selectBefore = menu->selectSound->lastPlayTime;
    double staticBefore = menu->staticSound->lastPlayTime;
    const int keys[] = {Key::Down, Key::Up, Key::Enter, Key::Escape, 'P'};
    for (int key : keys) {
        input.hold(key);
        ASSERT_FALSE(step());
        input.release(key);
        ASSERT_FALSE(step());
    }
    // Over "Change level", which would change both the selection and the result if the mouse were
    // still heeded.
    input.moveMouse(400, 325);
    input.buttons[0] = true;
    ASSERT_FALSE(step());
    input.buttons[0] = false;
    input.buttons[1] = true;
    ASSERT_FALSE(step());
    EXPECT_EQ(menu->selected, 0);
    EXPECT_EQ(menu->result(), uint8_t(MatchResult::Resume));
    EXPECT_EQ(menu->selectSound->lastPlayTime, selectBefore);
    EXPECT_EQ(menu->staticSound->lastPlayTime, staticBefore);
    // 21 steps in (the press on the 21st), then 6 after the press and 12 more out.
    EXPECT_EQ(menu->counter, 21u - 6 - 12);
    EXPECT_EQ(stepsToEnd(), 3);
}

TEST_F(PauseMenuSteps, TheCursorGlidesToTheSelection) {
    openFor(1);
    ASSERT_FALSE(tap(Key::Up));  // to "Exit to menu", 150 units below
    // Seven steps after the press began, the cursor is still on its way from 225 to 375. Later it
    // must rest on exactly 375, not just near it.
    EXPECT_LT(menu->cursor.y, 375);
    for (int i = 0; i < 40; ++i) step();
    EXPECT_EQ(menu->cursor.y, 375);
}

TEST_F(PauseMenuSteps, WiderScreensCentreTheButtons) {
    const struct {
        // The width in units is 600 * w / h, rounded down: 1280 x 720 gives 1066.67 and so 1066,
        // 1680 x 1050 gives 960.
        int16_t w, h, virtualWidth;
    } cases[] = {{1280, 720, 1066}, {1920, 1080, 1066}, {1024, 768, 800}, {1680, 1050, 960}};
    for (const auto& c : cases) {
        menu.reset();
        setScreenSize(c.w, c.h);
        // Built anew after the size is set, since the width must be right from construction,
        // before any step.
        menu = std::make_unique<PauseMenu>(PauseMenu::NoWindow{});
        EXPECT_EQ(menu->virtualWidth, c.virtualWidth);
        float x = 0, y = 0;
        menu->buttons->buttonPosition(3, &x, &y);
        // Whole number division, so half of 1066 is 533.
        EXPECT_EQ(x, c.virtualWidth / 2);
    }
}

}  // namespace
