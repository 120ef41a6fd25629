#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "core/frame_timer.h"
#include "frontend/button_list.h"
#include "frontend/main_menu.h"
#include "platform/window.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "support/fake_input.h"
#include "support/gl_context.h"

namespace {

// The menu with its first screen built, stepped by hand.
class SteppedMenu : public MainMenu {
public:
    explicit SteppedMenu(GameMode mode) : MainMenu(mode, Manual{}) {}
};

class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        gl = std::make_unique<GlContext>(800, 600);
        if (!gl->ok()) GTEST_FAIL() << "no OpenGL window (is a display set?)";
        ASSERT_EQ(chdir(VORNIK_GAME_DIR), 0);
        testing::internal::CaptureStdout();
        initBasicShader();
        loadShaders(nullptr);
        loadFont();
        menu = std::make_unique<SteppedMenu>(GameMode::None);
        testing::internal::GetCapturedStdout();
        timer = std::make_unique<FrameTimer>(60);
        input.moveMouse(-100, -100);
    }
    void TearDown() override {
        menu.reset();
        if (fontTexture) unloadFont();
        gl.reset();
    }

    bool step() { return menu->step(*timer); }
    // Holds a key for one step, then lets it go for one step.
    bool press(int key) {
        input.hold(key);
        bool ended = step();
        input.release(key);
        return step() || ended;
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const MenuButton& button : menu->buttons->buttons) out.push_back(button.label);
        return out;
    }

    std::unique_ptr<GlContext> gl;
    FakeInput input;
    std::unique_ptr<SteppedMenu> menu;
    std::unique_ptr<FrameTimer> timer;
};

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
    // Down and Up together leave it where it was.
    step();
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

}  // namespace
