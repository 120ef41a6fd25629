#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "audio/sound.h"
#include "audio/sound_system.h"
#include "frontend/button_list.h"
#include "frontend/main_menu.h"
#include "menu_fixture.h"
#include "platform/window.h"
#include "render/shown_frame.h"
#include "savedata/settings.h"
#include "support/audio_testing.h"
#include "support/gl_context.h"

namespace {

using MainMenuTest = MenuTest;

TEST_F(MainMenuTest, MainScreenHasItsSevenButtonsAndLayout) {
    EXPECT_EQ(menu->screen, MenuScreen::Main);
    EXPECT_EQ(labels(), (std::vector<std::string>{"1 player game", "1 player survival", "2 player game", "Settings",
                                                  "How to play", "Credits", "Quit game"}));
    EXPECT_EQ(menu->virtualWidth, 800);
    EXPECT_EQ(menu->columnX, 186);
}

TEST_F(MainMenuTest, LayoutFollowsTheWindowShape) {
    struct Case { int16_t w, h, virtualWidth, columnX; };
    const Case cases[] = {{1280, 1024, 750, 170}, {800, 600, 800, 186}, {1680, 1050, 960, 237},
                          {1000, 600, 1000, 250}, {1920, 1080, 1066, 271}};
    for (const Case& c : cases) {
        screenWidth = c.w;
        screenHeight = c.h;
        menu->computeLayout();
        EXPECT_EQ(menu->virtualWidth, c.virtualWidth) << c.w << "x" << c.h;
        EXPECT_EQ(menu->columnX, c.columnX) << c.w << "x" << c.h;
    }
    screenWidth = 800;
    screenHeight = 600;
}

TEST_F(MainMenuTest, KeysHeldFromBeforeActOnlyOnceReleased) {
    input.hold(GLFW_KEY_ENTER);
    input.hold(GLFW_KEY_DOWN);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(step());
    EXPECT_EQ(menu->selected, 0);
    EXPECT_EQ(menu->screen, MenuScreen::Main);
    input.release(GLFW_KEY_ENTER);
    input.release(GLFW_KEY_DOWN);
    step();
    EXPECT_FALSE(press(GLFW_KEY_DOWN));
    EXPECT_EQ(menu->selected, 1);
}

TEST_F(MainMenuTest, NavigationMovesOncePerPressAndWraps) {
    step();  // latches clear
    struct Case { std::vector<int> keys; uint8_t expected; };
    const Case cases[] = {
        {{GLFW_KEY_DOWN}, 1},
        {{GLFW_KEY_RIGHT, GLFW_KEY_RIGHT}, 2},
        {{GLFW_KEY_UP}, 6},
        {{GLFW_KEY_LEFT, GLFW_KEY_DOWN}, 0},
        {{GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_DOWN}, 0},
    };
    for (const Case& c : cases) {
        menu->selected = 0;
        for (int key : c.keys) press(key);
        EXPECT_EQ(menu->selected, c.expected);
    }
    // Held down for many steps: one move only.
    menu->selected = 0;
    input.hold(GLFW_KEY_DOWN);
    for (int i = 0; i < 10; ++i) step();
    input.release(GLFW_KEY_DOWN);
    EXPECT_EQ(menu->selected, 1);
    // The cursor glides onto the button selected (10 units a step) and rests there.
    for (int i = 0; i < 40; ++i) step();
    float x = 0, y = 0;
    menu->buttons->buttonPosition(1, &x, &y);
    EXPECT_EQ(menu->cursor.x, x);
    EXPECT_EQ(menu->cursor.y, y);
    // Down and Up together leave it where it was.
    input.hold(GLFW_KEY_DOWN);
    input.hold(GLFW_KEY_UP);
    step();
    EXPECT_EQ(menu->selected, 1);
}

TEST_F(MainMenuTest, EscapeOnMainQuitsWhateverIsSelected) {
    step();
    press(GLFW_KEY_DOWN);
    EXPECT_EQ(menu->selected, 1);
    input.hold(GLFW_KEY_ESCAPE);
    EXPECT_TRUE(step());
    EXPECT_EQ(menu->shouldStartGame(), 0);
}

TEST_F(MainMenuTest, ScreensOpenAndEscapeLeadsBack) {
    step();
    struct Case { uint8_t mainIndex; uint8_t screen; uint8_t buttons; };
    const Case cases[] = {{3, MenuScreen::Settings, 6}, {4, MenuScreen::HowToPlay, 2}, {5, MenuScreen::Credits, 2}};
    for (const Case& c : cases) {
        menu->selected = c.mainIndex;
        EXPECT_FALSE(press(GLFW_KEY_ENTER));
        EXPECT_EQ(menu->screen, c.screen);
        EXPECT_EQ(menu->buttons->count(), c.buttons);
        EXPECT_EQ(menu->selected, 0);
        EXPECT_FALSE(press(GLFW_KEY_ESCAPE));
        EXPECT_EQ(menu->screen, MenuScreen::Main);
    }
    // Settings leads to its choosers, each back to Settings.
    menu->selected = 3;
    press(GLFW_KEY_ENTER);
    const uint8_t choosers[] = {MenuScreen::Resolution, MenuScreen::WindowType, MenuScreen::Tutorial,
                                MenuScreen::MusicVolume, MenuScreen::SoundVolume};
    for (uint8_t i = 0; i < 5; ++i) {
        menu->selected = i;
        press(GLFW_KEY_ENTER);
        EXPECT_EQ(menu->screen, choosers[i]);
        press(GLFW_KEY_ESCAPE);
        EXPECT_EQ(menu->screen, MenuScreen::Settings);
    }
}

TEST_F(MainMenuTest, HowToPlayPagesTurnOncePerFade) {
    step();
    menu->selected = 4;
    press(GLFW_KEY_ENTER);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Back", "Next page"}));
    menu->selected = 1;
    press(GLFW_KEY_ENTER);
    EXPECT_EQ(menu->page, 2);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Back", "Next page", "Previous page"}));
    EXPECT_EQ(menu->selected, 1);
    // "Previous page" mirrors "Next page" about the middle.
    EXPECT_EQ(menu->buttons->buttons[2].x, 200);
    EXPECT_EQ(menu->buttons->buttons[2].y, 550);
    press(GLFW_KEY_ENTER);  // within the 30-step fade
    EXPECT_EQ(menu->page, 2);
    for (int page = 3; page <= 5; ++page) {
        for (int i = 0; i < 30; ++i) step();
        menu->selected = 1;
        press(GLFW_KEY_ENTER);
        EXPECT_EQ(menu->page, page);
    }
    EXPECT_EQ(labels(), (std::vector<std::string>{"Back", "Previous page"}));
    EXPECT_EQ(menu->selected, 0);
    for (int i = 0; i < 30; ++i) step();
    menu->selected = 1;
    press(GLFW_KEY_ENTER);
    EXPECT_EQ(menu->page, 4);
    EXPECT_EQ(menu->selected, 2);
    EXPECT_EQ(menu->screen, MenuScreen::HowToPlay);
    // Back through the pages with "Previous page": it keeps the focus until the first page.
    for (int page = 3; page >= 1; --page) {
        for (int i = 0; i < 30; ++i) step();
        ASSERT_EQ(menu->selected, 2);
        press(GLFW_KEY_ENTER);
        EXPECT_EQ(menu->page, page);
    }
    EXPECT_EQ(labels(), (std::vector<std::string>{"Back", "Next page"}));
    EXPECT_EQ(menu->selected, 0);
}

TEST_F(MainMenuTest, APageTurnTakesThirtySteps) {
    for (int after : {29, 30}) {
        SCOPED_TRACE(after);
        menu->showHowToPlay();
        step();
        menu->selected = 1;
        input.hold(GLFW_KEY_ENTER);
        step();
        input.release(GLFW_KEY_ENTER);
        ASSERT_EQ(menu->page, 2);
        for (int i = 1; i < after; ++i) step();
        // "Next page" pressed for one step, `after` steps after the turn.
        menu->selected = 1;
        input.hold(GLFW_KEY_ENTER);
        step();
        input.release(GLFW_KEY_ENTER);
        EXPECT_EQ(menu->page, after < 30 ? 2 : 3);
        step();
    }
}

TEST_F(MainMenuTest, ChoosingAMapEndsTheMenuWithItsPath) {
    step();
    menu->selected = 1;  // 1 player survival
    press(GLFW_KEY_ENTER);
    ASSERT_EQ(menu->screen, MenuScreen::MapSelect);
    EXPECT_EQ(menu->players, 1);
    EXPECT_EQ(menu->survival, 1);
    EXPECT_EQ(menu->buttons->count(), menu->unlockedMaps + 1);
    ASSERT_GE(menu->unlockedMaps, 1);
    EXPECT_TRUE(press(GLFW_KEY_ENTER));
    EXPECT_EQ(menu->shouldStartGame(), 1);
    EXPECT_EQ(menu->mapNumber(), 1);
    EXPECT_STREQ(menu->mapPath(), "content/maps/map1.txt");
}

// A press lasts several steps: however long Esc, Enter or the left button is
// held, it acts once, going one screen back and storing nothing.
TEST_F(MainMenuTest, APressHeldForManyStepsActsOnce) {
    enum class Via { Escape, Enter, Click };
    struct Screen {
        const char* name;
        void (MainMenu::*open)();
        uint8_t back;  // index of its Back or Cancel button, 0xFF: "Back" after the maps
        uint8_t expected;
    };
    const Screen screens[] = {
        {"settings", &MainMenu::showSettings, 5, MenuScreen::Main},
        {"tutorial chooser", &MainMenu::showTutorialChooser, 2, MenuScreen::Settings},
        {"music chooser", &MainMenu::showMusicVolume, 6, MenuScreen::Settings},
        {"map select", &MainMenu::showMapSelect, 0xFF, MenuScreen::Main},
    };
    const Via vias[] = {Via::Escape, Via::Enter, Via::Click};
    const char* const viaNames[] = {"Esc", "Enter", "click"};
    const std::vector<uint8_t> stored = settingsBytes();
    for (const Screen& screen : screens) {
        for (Via via : vias) {
            for (int steps : {1, 2, 15}) {
                SCOPED_TRACE(std::string(screen.name) + ", " + viaNames[static_cast<int>(via)] + " held " +
                             std::to_string(steps) + " steps");
                menu->players = 1;
                menu->survival = 0;
                (menu.get()->*screen.open)();
                step();
                const uint8_t back = screen.back == 0xFF ? menu->unlockedMaps : screen.back;
                bool ended = false;
                if (via == Via::Escape) {
                    ended = press(GLFW_KEY_ESCAPE, steps);
                } else if (via == Via::Enter) {
                    menu->selected = back;
                    ended = press(GLFW_KEY_ENTER, steps);
                } else {
                    hover(back);
                    ASSERT_EQ(menu->selected, back);
                    ended = click(steps);
                }
                EXPECT_FALSE(ended);
                EXPECT_EQ(menu->screen, screen.expected);
                EXPECT_EQ(settingsBytes(), stored);
                input.moveMouse(-100, -100);
                step();
            }
        }
    }
}

// A click held on the "Tutorial:" row, over the middle of the window where the
// chooser it opens has a button, must not go on to act there: the chooser's
// selected button would store "Enable".
TEST_F(MainMenuTest, AHeldClickDoesNotActOnTheScreenItOpens) {
    for (int steps : {2, 15}) {
        SCOPED_TRACE(steps);
        writeFileBytes("content/settings.dat", {0, 0, 0, 0, 0, 1, 60, 100});  // tutorial off
        const std::vector<uint8_t> stored = settingsBytes();
        menu->showSettings();
        step();
        input.moveMouse(screenWidth / 2, static_cast<int>(menu->buttons->buttons[2].hitCenterY));
        step();
        ASSERT_EQ(menu->selected, 2);
        EXPECT_FALSE(click(steps));
        EXPECT_EQ(menu->screen, MenuScreen::Tutorial);
        EXPECT_EQ(settingsBytes(), stored);
        input.moveMouse(-100, -100);
    }
}

TEST_F(MainMenuTest, TheMouseSelectsByMovingAndTheSelectedButtonActs) {
    step();
    // A mouse resting where it was when the screen was built selects nothing.
    const MenuButton& settings = menu->buttons->buttons[3];
    input.moveMouse(static_cast<int>(settings.hitCenterX), static_cast<int>(settings.hitCenterY));
    menu->showMainScreen();
    step();
    EXPECT_EQ(menu->selected, 0);
    // Moved away and back onto "Settings", then clicked.
    input.moveMouse(-100, -100);
    step();
    hover(3);
    EXPECT_EQ(menu->selected, 3);
    click();
    EXPECT_EQ(menu->screen, MenuScreen::Settings);

    // Over "Settings", then Down to "How to play": the click opens what is selected.
    menu->showMainScreen();
    step();
    input.moveMouse(-100, -100);
    step();
    hover(3);
    press(GLFW_KEY_DOWN);
    EXPECT_EQ(menu->selected, 4);
    click();
    EXPECT_EQ(menu->screen, MenuScreen::HowToPlay);

    // A click outside every button does nothing.
    menu->showMainScreen();
    step();
    input.moveMouse(5, 5);
    step();
    click();
    EXPECT_EQ(menu->screen, MenuScreen::Main);
}

TEST_F(MainMenuTest, ChoosersStoreWhatIsChosenAndOnlyThat) {
    resolutions = {{1024, 768}, {800, 600}};
    const std::vector<uint8_t> defaults = {0, 0, 0, 0, 0, 0, 60, 100};
    // Fullscreen and tutorial off written as no save writes them, and a byte past the
    // eighth: any save would turn both into 1 and drop the last byte.
    const std::vector<uint8_t> unsaved = {0, 0, 0, 0, 7, 9, 60, 100, 0xAB};
    const std::vector<uint8_t> stored800 = {0x03, 0x20, 0x02, 0x58, 0, 0, 60, 100};
    struct Case {
        const char* name;
        void (MainMenu::*open)();
        uint8_t index;
        std::vector<uint8_t> stored;
        // Byte offset and value expected to change; -1: the file stays as it was.
        int offset;
        uint8_t value;
    };
    const Case cases[] = {
        {"Disable", &MainMenu::showTutorialChooser, 1, defaults, 5, 1},
        {"Enable (already)", &MainMenu::showTutorialChooser, 0, defaults, -1, 0},
        {"Disable (already)", &MainMenu::showTutorialChooser, 1, unsaved, -1, 0},
        {"tutorial Cancel", &MainMenu::showTutorialChooser, 2, unsaved, -1, 0},
        {"music 100", &MainMenu::showMusicVolume, 0, defaults, 6, 100},
        {"music 0", &MainMenu::showMusicVolume, 5, defaults, 6, 0},
        {"music Cancel", &MainMenu::showMusicVolume, 6, unsaved, -1, 0},
        {"sound 80", &MainMenu::showSoundVolume, 1, defaults, 7, 80},
        {"sound 20", &MainMenu::showSoundVolume, 4, defaults, 7, 20},
        {"sound Cancel", &MainMenu::showSoundVolume, 6, unsaved, -1, 0},
        {"Auto (already)", &MainMenu::showResolutionChooser, 0, unsaved, -1, 0},
        {"800 x 600 (already)", &MainMenu::showResolutionChooser, 2, stored800, -1, 0},
        {"resolution Cancel", &MainMenu::showResolutionChooser, 3, stored800, -1, 0},
        {"Windowed (already)", &MainMenu::showWindowTypeChooser, 0, defaults, -1, 0},
        {"Fullscreen (already)", &MainMenu::showWindowTypeChooser, 1, unsaved, -1, 0},
        {"window type Cancel", &MainMenu::showWindowTypeChooser, 2, defaults, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFileBytes("content/settings.dat", c.stored);
        musicVolumeCache = 255;
        soundVolumeCache = 255;
        (menu.get()->*c.open)();
        step();
        const GLFWwindow* shownIn = window;
        menu->selected = c.index;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(press(GLFW_KEY_ENTER));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(menu->screen, MenuScreen::Settings);
        EXPECT_EQ(window, shownIn);
        EXPECT_EQ(out.find("Reopening a window"), std::string::npos) << out;
        std::vector<uint8_t> expected = c.stored;
        if (c.offset >= 0) expected[static_cast<size_t>(c.offset)] = c.value;
        EXPECT_EQ(settingsBytes(), expected);
    }
    resolutions.clear();
}

// The menu's sounds on a loopback output that nobody hears.
class MenuSoundsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ASSERT_EQ(symlink(VORNIK_GAME_DIR "/content/sound", "content/sound"), 0);
        ASSERT_EQ(symlink(VORNIK_GAME_DIR "/content/music", "content/music"), 0);
        audio::testing::setManualOutput(true);
        testing::internal::CaptureStdout();
        initSound();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(soundReady);
        reopenMenu(GameMode::None);
        ASSERT_TRUE(menu->music->loaded);
    }
    void TearDown() override {
        menu.reset();
        testing::internal::CaptureStdout();
        shutdownSound();
        testing::internal::GetCapturedStdout();
        audio::testing::resetSeams();
        MenuTest::TearDown();
    }
    // Whether the sound's last play is sounding, and at what gain.
    static bool sounding(const Sound* sound, float* gain = nullptr) {
        audio::testing::VoiceInfo info;
        if (!audio::testing::voiceOf(sound->channel, &info) || !info.playing) return false;
        if (gain) *gain = info.gain;
        return true;
    }
};

TEST_F(MenuSoundsTest, TheSelectionTheActionsAndTheMusicVolumeAreHeard) {
    float gain = 0;
    ASSERT_TRUE(sounding(menu->music, &gain));
    EXPECT_FLOAT_EQ(gain, 0.6f);
    step();
    EXPECT_FALSE(sounding(menu->selectSound));
    press(GLFW_KEY_DOWN);
    EXPECT_TRUE(sounding(menu->selectSound));
    EXPECT_FALSE(sounding(menu->staticSound));
    menu->selected = 3;
    press(GLFW_KEY_ENTER);
    EXPECT_EQ(menu->screen, MenuScreen::Settings);
    EXPECT_TRUE(sounding(menu->staticSound));

    // A music volume chosen is heard at once.
    menu->showMusicVolume();
    step();
    menu->selected = 4;
    press(GLFW_KEY_ENTER);
    ASSERT_TRUE(sounding(menu->music, &gain));
    EXPECT_FLOAT_EQ(gain, 0.2f);
    // "Cancel" plays the stored volume again.
    menu->showMusicVolume();
    step();
    setMusicVolume(80);
    menu->selected = 6;
    press(GLFW_KEY_ENTER);
    ASSERT_TRUE(sounding(menu->music, &gain));
    EXPECT_FLOAT_EQ(gain, 0.8f);
}

// The step that ends the menu plays no static sound: the closing sound follows it.
TEST_F(MenuSoundsTest, TheStepThatEndsTheMenuIsSilent) {
    struct Case {
        const char* name;
        GameMode entry;
        int key;
    };
    const Case cases[] = {{"a map chosen", GameMode::SinglePlayer, GLFW_KEY_ENTER},
                          {"Esc on the main screen", GameMode::None, GLFW_KEY_ESCAPE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reopenMenu(c.entry);
        step();
        EXPECT_TRUE(press(c.key));
        EXPECT_FALSE(sounding(menu->staticSound));
    }
}

// Texture names freed by a display change that then failed may be given to
// other textures: the menu must not delete them a second time.
TEST_F(MainMenuTest, DeletedTexturesAreNotDeletedAgainByTheDestructor) {
    std::vector<GLuint> names(menu->letterTextures, menu->letterTextures + 6);
    names.insert(names.end(), menu->pageTextures, menu->pageTextures + 5);
    menu->deleteTextures();
    // Someone else's textures under the freed names (binding a name makes it one).
    for (GLuint name : names) {
        ASSERT_NE(name, 0u);
        glBindTexture(GL_TEXTURE_2D, name);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    menu.reset();
    for (GLuint name : names) EXPECT_TRUE(glIsTexture(name)) << name;
    glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
}

// Closes the window after a number of steps, as a player would.
class ClosingInput : public FakeInput {
public:
    explicit ClosingInput(int steps) : stepsLeft(steps) {}
    bool keyDown(int32_t key) override {
        // The menu reads the Down key first in every step.
        if (key == GLFW_KEY_DOWN && --stepsLeft == 0) glfwSetWindowShouldClose(window, GLFW_TRUE);
        return FakeInput::keyDown(key);
    }
    int stepsLeft;
};

TEST_F(MainMenuTest, AClosedWindowEndsTheMenuWithoutTheClosingTransition) {
    menu.reset();
    ClosingInput closing(90);
    closing.moveMouse(-100, -100);
    testing::internal::CaptureStdout();
    MainMenu whole(GameMode::None);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(whole.shouldStartGame(), 0);
    // The transition would have ended on a black frame; the menu's own last frame shows its buttons.
    restoreShownFrame();
    PixelImage shown = readScreen();
    int lit = 0;
    for (size_t i = 0; i < shown.rgba.size(); i += 4) lit += shown.rgba[i] + shown.rgba[i + 1] > 300;
    EXPECT_GT(lit, 2000);
    glfwSetWindowShouldClose(window, GLFW_FALSE);
}

}  // namespace
