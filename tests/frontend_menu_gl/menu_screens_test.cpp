/*
 * Opens the main menu's screens in a real OpenGL window and checks their buttons, the settings
 * values they draw, what the mouse hits and what choosing a button sets off. The tests put the
 * settings bytes or the list of sizes in place first and open the screen after that, because a
 * screen is built from what is stored at that moment. Then they either compare pictures read back
 * from the window or step the menu by hand with fake keys and mouse. The resolution list, the
 * context steps and the URL launcher are shared by the whole program, so a test that sets one
 * clears it again at its end.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/clock.h"
#include "frontend/button_list.h"
#include "frontend/main_menu.h"
#include "menu_fixture.h"
#include "platform/url_opener.h"
#include "platform/window.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "savedata/settings.h"
#include "support/savedata_files.h"

namespace {

using MenuScreensTest = MenuTest;

TEST_F(MenuScreensTest, SettingsShowTheStoredValuesBesideTheirRows) {
    // The file holds eight bytes: width and height, each with its high byte first, then window
    // type, tutorial, music volume and sound volume. 0x03 0xE8 is 1000 and 0x02 0x58 is 600, which
    // gives "1000 x 600".
    struct Case {
        std::vector<uint8_t> bytes;
        std::vector<const char*> shown;  // resolution, window type, tutorial, music, sound
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 60, 100}, {"Auto", "Windowed", "Enabled", "60", "100"}},
        {{0x03, 0xE8, 0x02, 0x58, 1, 1, 40, 0}, {"1000 x 600", "Fullscreen", "Disabled", "40", "0"}},
        // A width of 0 is Auto whatever the height; any byte but 0 is fullscreen, or tutorial off.
        {{0, 0, 0x02, 0x58, 7, 9, 100, 20}, {"Auto", "Fullscreen", "Disabled", "100", "20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown[0] + std::string(", ") + c.shown[1] + ", " + c.shown[3]);
        writeFileBytes("content/settings.dat", c.bytes);
        // 255 makes the volume caches forget, so that a volume read for one case cannot stand in
        // for the bytes just written for the next.
        musicVolumeCache = 255;
        soundVolumeCache = 255;
        menu->showSettings();
        const PixelImage shown = background();
        // Each value left-aligned 150 units right of the middle, at the top of its row's label.
        glClear(GL_COLOR_BUFFER_BIT);
        menu->setProjection();
        useProgram(shaderPrograms[ShaderProgram::Basic]);
        // Text is placed by its top and buttons by their middle: a size 30 row centred on y 110
        // starts at 95. The five values therefore start at 95, 145, 195, 245 and 295.
        for (size_t row = 0; row < c.shown.size(); ++row)
            drawText(c.shown[row], 550, 95.0f + 50.0f * static_cast<float>(row), 30, TextAlign::Left);
        const PixelImage expected = readScreen();
        // Two empty pictures would agree as well, so the expected one has to contain real text
        // before the comparison means anything.
        EXPECT_GT(litIn(expected, {0, 0, 800, 600}), 1000);
        EXPECT_TRUE(sameIn(shown, expected, {0, 0, 800, 600}));
    }
    // Over it, every frame, the labels: left-aligned 115 units left of their anchor.
    menu->screenFrame = 60;
    menu->render();
    const PixelImage frame = readScreen();
    // The first row is anchored at x 250, y 110, so its label starts at 250 - 115 = 135 and 110 -
    // 15 = 95. The box leaves a small margin around that and ends at 365, well short of the values
    // at 550.
    const Box firstLabel{132, 93, 365, 127};
    EXPECT_TRUE(sameIn(frame, textAlone("Resolution:", 135, 95, 30, TextAlign::Left), firstLabel));
    EXPECT_GT(litIn(frame, firstLabel), 200);
}

TEST_F(MenuScreensTest, EachScreenHasItsButtonsInOrderAndInPlace) {
    // Two known sizes give the resolution chooser a fixed set of rows: "Auto", these two in this
    // order, then "Cancel".
    resolutions = {{1024, 768}, {800, 600}};
    struct Button {
        std::string label;
        float x, y, size;
    };
    struct Case {
        const char* name;
        // A pointer to the member function that opens the screen, so that one loop can go through
        // them all.
        void (MainMenu::*open)();
        std::vector<Button> buttons;
    };
    // On an 800 x 600 window: the middle is x 400.
    const Case cases[] = {
        {"main", &MainMenu::showMainScreen,
         {{"1 player game", 400, 160, 30}, {"1 player survival", 400, 210, 30}, {"2 player game", 400, 260, 30},
          {"Settings", 400, 340, 30}, {"How to play", 400, 390, 30}, {"Credits", 400, 440, 30},
          {"Quit game", 400, 520, 30}}},
        {"settings", &MainMenu::showSettings,
         {{"Resolution:", 250, 110, 30}, {"Window type:", 250, 160, 30}, {"Tutorial:", 250, 210, 30},
          {"Music volume:", 250, 260, 30}, {"Sound volume:", 250, 310, 30}, {"Back", 400, 390, 30}}},
        {"resolution", &MainMenu::showResolutionChooser,
         {{"Auto", 400, 45, 23}, {"1024 x 768", 400, 75, 23}, {"800 x 600", 400, 105, 23}, {"Cancel", 400, 178, 30}}},
        {"window type", &MainMenu::showWindowTypeChooser,
         {{"Windowed", 400, 160, 30}, {"Fullscreen", 400, 210, 30}, {"Cancel", 400, 290, 30}}},
        {"tutorial", &MainMenu::showTutorialChooser,
         {{"Enable", 400, 160, 30}, {"Disable", 400, 210, 30}, {"Cancel", 400, 290, 30}}},
        {"music volume", &MainMenu::showMusicVolume,
         {{"100 ", 400, 120, 27}, {" 80 ", 400, 155, 27}, {" 60 ", 400, 190, 27}, {" 40 ", 400, 225, 27},
          {" 20 ", 400, 260, 27}, {"  0 ", 400, 295, 27}, {"Cancel", 400, 370, 30}}},
        {"sound volume", &MainMenu::showSoundVolume,
         {{"100 ", 400, 120, 27}, {" 80 ", 400, 155, 27}, {" 60 ", 400, 190, 27}, {" 40 ", 400, 225, 27},
          {" 20 ", 400, 260, 27}, {"  0 ", 400, 295, 27}, {"Cancel", 400, 370, 30}}},
        {"how to play", &MainMenu::showHowToPlay, {{"Back", 400, 570, 30}, {"Next page", 600, 550, 30}}},
        // The address without its scheme.
        {"credits", &MainMenu::showCredits, {{"vornik.example.org/", 400, 500, 30}, {"Back", 400, 550, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (menu.get()->*c.open)();
        EXPECT_EQ(menu->selected, 0);
        // Fatal, because the loop below indexes the menu's list by the length of the table's.
        ASSERT_EQ(menu->buttons->buttons.size(), c.buttons.size());
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            const MenuButton& button = menu->buttons->buttons[i];
            EXPECT_EQ(button.label, c.buttons[i].label);
            EXPECT_EQ(button.x, c.buttons[i].x) << button.label;
            EXPECT_EQ(button.y, c.buttons[i].y) << button.label;
            EXPECT_EQ(button.size, c.buttons[i].size) << button.label;
        }
    }
    resolutions.clear();
}

TEST_F(MenuScreensTest, ResolutionChooserGrowsWithTheListedSizes) {
    struct Case {
        // The sizes between "Auto" and "Cancel". "Auto" is at y 45, each size 30 further down and
        // "Cancel" 73 below the last: fifteen sizes end at 45 + 15 * 30 = 495, with "Cancel" at
        // 568.
        size_t listed;
        float lastSizeY, cancelY;
    };
    // With none, "Cancel" sits right under "Auto"; with fifteen, near the bottom.
    for (const Case& c : {Case{0, 45, 118}, Case{15, 495, 568}}) {
        SCOPED_TRACE(c.listed);
        // Copies of one size are enough, since the chooser gives each entry a row of its own and
        // only their number moves the layout.
        resolutions.assign(c.listed, Resolution{640, 480});
        menu->showResolutionChooser();
        const std::vector<MenuButton>& buttons = menu->buttons->buttons;
        ASSERT_EQ(buttons.size(), c.listed + 2);
        // The last button but one is the last listed size, or "Auto" itself when the list is
        // empty.
        EXPECT_EQ(buttons[buttons.size() - 2].y, c.lastSizeY);
        EXPECT_STREQ(buttons.back().label, "Cancel");
        EXPECT_EQ(buttons.back().y, c.cancelY);
    }
    resolutions.clear();
}

TEST_F(MenuScreensTest, SettingsRowsAreHitAlongTheirWholeWidth) {
    menu->showSettings();
    step();
    // Starting from "Back" makes row 0 count too: a fresh screen already selects it, so without
    // this the first check would pass with no mouse hit at all.
    hover(5);
    ASSERT_EQ(menu->selected, 5);
    for (uint8_t row = 0; row < 5; ++row) {
        SCOPED_TRACE(static_cast<int>(row));
        // Over the value on the right, far from the label.
        input.moveMouse(screenWidth - 5, static_cast<int>(std::lround(menu->buttons->buttons[row].hitCenterY)));
        step();
        EXPECT_EQ(menu->selected, row);
    }
}

// What the menu's own window needs again after a display change.
void releaseMenuContext() {
    deleteScreenTextures();
    unloadFont();
}
// Shaders, the font and the screen copy texture belong to an OpenGL context, so a new window has
// to be given its own.
void rebuildMenuContext() {
    initBasicShader();
    loadShaders(nullptr);
    loadFont();
    createScreenCopyTexture();
}

TEST_F(MenuScreensTest, AnotherSizeOrWindowTypeIsStoredAndRebuildsTheWindowAtOnce) {
    setContextSteps(releaseMenuContext, rebuildMenuContext);
    resolutions = {{1024, 768}, {800, 600}};
    struct Case {
        const char* name;
        std::vector<uint8_t> stored;
        void (MainMenu::*open)();
        // In the resolution chooser 0 is "Auto" and 1 is the first listed size, here 1024 x 768.
        uint8_t index;
        std::vector<uint8_t> saved;
        // The menu's space is 600 units high and as wide as the window's shape makes it: 1024 x
        // 768 gives 1024 * 600 / 768 = 800, and 1000 x 600 gives 1000.
        int16_t width, height, virtualWidth;
    };
    const Case cases[] = {
        // Only the height differs from what is stored.
        {"1024 x 768 over 1024 x 600", {0x04, 0x00, 0x02, 0x58, 0, 0, 60, 100}, &MainMenu::showResolutionChooser, 1,
         {0x04, 0x00, 0x03, 0x00, 0, 0, 60, 100}, 1024, 768, 800},
        {"Auto over 800 x 600", {0x03, 0x20, 0x02, 0x58, 0, 0, 60, 100}, &MainMenu::showResolutionChooser, 0,
         {0, 0, 0, 0, 0, 0, 60, 100}, 1000, 600, 1000},
        {"Windowed over fullscreen", {0, 0, 0, 0, 1, 0, 60, 100}, &MainMenu::showWindowTypeChooser, 0,
         {0, 0, 0, 0, 0, 0, 60, 100}, 1000, 600, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the chooser opens, so that the choice is made against these bytes. Those
        // the choice does not concern, such as the volumes 60 and 100, must come through
        // unchanged.
        writeFileBytes("content/settings.dat", c.stored);
        (menu.get()->*c.open)();
        step();
        menu->selected = c.index;
        // The message on standard output is the sign that a window was really reopened, not just
        // the new bytes saved.
        testing::internal::CaptureStdout();
        const double before = clockNow();
        EXPECT_FALSE(press(GLFW_KEY_ENTER));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Reopening a window"), std::string::npos);
        // The time the rebuild took is not made up for by a burst of steps.
        EXPECT_GE(timer->nextFrameTime, before);
        EXPECT_EQ(settingsBytes(), c.saved);
        EXPECT_EQ(screenWidth, c.width);
        EXPECT_EQ(screenHeight, c.height);
        // The settings screen built after it follows the new window.
        EXPECT_EQ(menu->screen, MenuScreen::Settings);
        EXPECT_EQ(menu->virtualWidth, c.virtualWidth);
        // Hit areas are in window pixels, not menu units: "Back" must be centred on 512 in the
        // 1024 wide window and on 500 in the 1000 wide one.
        EXPECT_EQ(menu->buttons->buttons[5].hitCenterX, screenWidth / 2);
    }
    setContextSteps(nullptr, nullptr);
    resolutions.clear();
}

std::vector<std::vector<std::string>> launched;
// Stands in for the launcher, so no browser starts. It walks the arguments up to the closing null
// pointer, copies them as strings that outlive the call, and reports success.
bool recordLaunch(const char* const* argv) {
    std::vector<std::string> args;
    for (const char* const* a = argv; *a; ++a) args.push_back(*a);
    launched.push_back(args);
    return true;
}

TEST_F(MenuScreensTest, TheCreditsAddressOpensTheWholePage) {
    setUrlLauncher(recordLaunch);
    launched.clear();
    menu->showCredits();
    step();
    // Starting a browser may block: the next step is due from then on, with no
    // burst of steps to catch up.
    const double before = clockNow();
    // The address is the first button on the credits screen and so already selected. Opening it
    // must not end the menu.
    EXPECT_FALSE(press(GLFW_KEY_ENTER));
    EXPECT_GE(timer->nextFrameTime, before);
    // Exactly one launch, with the scheme that the button's label leaves out.
    EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", "https://vornik.example.org/"}}));
    EXPECT_EQ(menu->screen, MenuScreen::Credits);
    setUrlLauncher(nullptr);
}

TEST_F(MenuScreensTest, EachGameOpensTheMapSelectOfItsMode) {
    struct Case {
        uint8_t mainIndex;
        GameMode entry;
        // Survival is 1 for two players as well: only the one player game counts as not survival.
        uint8_t players, survival;
    };
    const Case cases[] = {{0, GameMode::SinglePlayer, 1, 0}, {1, GameMode::Survival, 1, 1}, {2, GameMode::TwoPlayer, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mainIndex));
        // Chosen on the main screen.
        menu->showMainScreen();
        step();
        // Set directly, so the test depends on Enter alone and not on the arrow keys.
        menu->selected = c.mainIndex;
        EXPECT_FALSE(press(GLFW_KEY_ENTER));
        EXPECT_EQ(menu->screen, MenuScreen::MapSelect);
        EXPECT_EQ(menu->playerCount(), c.players);
        EXPECT_EQ(menu->isSurvival(), c.survival);
        // Coming back from a match of that mode.
        reopenMenu(c.entry);
        // A menu built with a mode goes straight to the map select, and must agree with the route
        // through the main screen on players and survival.
        EXPECT_EQ(menu->screen, MenuScreen::MapSelect);
        EXPECT_EQ(menu->playerCount(), c.players);
        EXPECT_EQ(menu->isSurvival(), c.survival);
    }
}

}  // namespace
