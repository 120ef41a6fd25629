#pragma once
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/frame_timer.h"
#include "frontend/main_menu.h"
#include "support/gl_context.h"
#include "support/fake_input.h"
#include "support/savedata_files.h"

// A rectangle in window pixels, y counted from the top.
struct Box {
    int left, top, right, bottom;
};

// Whether the pixel at (x, y from the top) is lit at all.
bool lit(const PixelImage& image, int x, int yTop);
int litIn(const PixelImage& image, Box box);
// Whether two pictures agree inside the box (within a step of rounding).
bool sameIn(const PixelImage& a, const PixelImage& b, Box box);

// The menu with its first screen built, stepped by hand.
class SteppedMenu : public MainMenu {
public:
    explicit SteppedMenu(GameMode mode) : MainMenu(mode, Manual{}) {}
};

// A map file as the map select reads it: a title, 25 lines the menu does not
// read, the target score and the unlock points.
struct MapFixture {
    std::string title;
    uint32_t target;
    uint32_t unlockPoints;
};

// A window, the game's shaders and font, and a temporary game folder (with the
// staged image archive) as the working directory, so that nothing the menu
// reads or saves touches the staged game.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override { openWindow(800, 600); }
    void TearDown() override { closeWindow(); }

    // Builds the window, the shaders and the folder anew, with a main menu in it.
    void openWindow(int width, int height, GameMode mode = GameMode::None);
    void closeWindow();
    // The menu again on the current folder's files (maps, scores, settings).
    void reopenMenu(GameMode mode);

    // Twenty maps, map m needing `unlock[m - 1]` points (0 for those not given).
    void writeMaps(const std::vector<MapFixture>& maps);
    void writeScores(const std::vector<uint32_t>& levelBests, const std::vector<uint32_t>& survivalBests);
    // Auto, windowed, tutorial on, music 60, sound 100; the volume caches forget what they read.
    void writeDefaultSettings();
    std::vector<uint8_t> settingsBytes() const;

    bool step() { return menu->step(*timer); }
    // Holds a key for `steps` steps, then lets it go for three: true when the menu ended.
    bool press(int key, int steps = 4);
    // Moves the mouse onto button `index` and steps once, so that it is selected.
    void hover(uint8_t index);
    // Holds the left mouse button where the mouse is, as press does.
    bool click(int steps = 4);
    std::vector<std::string> labels() const;

    // The current screen's static background alone, as the menu draws it first.
    PixelImage background();
    // One text alone on a cleared picture, drawn in the menu's space in the given colour.
    PixelImage textAlone(const char* text, float x, float y, float size, uint8_t align, float red = 1,
                         float green = 1, float blue = 1);

    std::unique_ptr<GlContext> gl;
    std::unique_ptr<TempGameDir> game;
    FakeInput input;
    std::unique_ptr<SteppedMenu> menu;
    std::unique_ptr<FrameTimer> timer;
};
