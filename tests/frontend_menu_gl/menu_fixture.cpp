/*
 * Runs a main menu step by step in a real OpenGL window, on scripted keys and mouse, and reads the
 * picture back for tests to compare. openWindow comes first: it builds the context, then a
 * temporary game folder with its content, then the menu. The input and picture helpers use that
 * menu and context, and closeWindow takes it all down. Boxes count y from the top, while image
 * rows run from the bottom, so the pixel helpers flip y.
 */
#include "menu_fixture.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "frontend/button_list.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "savedata/settings.h"
#include "support/game_content.h"

bool lit(const PixelImage& image, int x, int yTop) {
    const uint8_t* p = image.at(x, image.height - 1 - yTop);
    // The channel sum must exceed 60: (20, 20, 20) is dark, (20, 20, 21) is lit.
    return p[0] + p[1] + p[2] > 60;
}

// The right and bottom edges are exclusive, so {0, 0, 2, 3} covers 6 pixels and an empty box gives
// 0.
int litIn(const PixelImage& image, Box box) {
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) count += lit(image, x, y);
    return count;
}

bool sameIn(const PixelImage& a, const PixelImage& b, Box box) {
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const uint8_t* p = a.at(x, a.height - 1 - y);
            const uint8_t* q = b.at(x, b.height - 1 - y);
            // A channel may be off by up to 2 to allow for rounding; a difference of 3 fails.
            for (int c = 0; c < 3; ++c)
                if (std::abs(p[c] - q[c]) > 2) return false;
        }
    return true;
}

// Closes the previous window first, so one test can go through several sizes. A failed assertion
// returns only from here, so callers check HasFatalFailure before using the menu.
void MenuTest::openWindow(int width, int height, GameMode mode) {
    closeWindow();
    gl = std::make_unique<GlContext>(width, height);
    if (!gl->ok()) GTEST_FAIL() << "no OpenGL window (is a display set?)";
    ASSERT_TRUE(enterGameAndBuildShaders(true));
    // Start-up makes it; the credits pass draws through it.
    createScreenCopyTexture();
    game = std::make_unique<TempGameDir>();
    ASSERT_EQ(symlink(VORNIK_GAME_DIR "/content/images.qpk", "content/images.qpk"), 0);
    // A display change builds the shaders again from the working folder.
    ASSERT_EQ(symlink(VORNIK_GAME_DIR "/content/shaders.qpk", "content/shaders.qpk"), 0);
    writeMaps({{"First", 100, 0}});
    writeDefaultSettings();
    reopenMenu(mode);
}

void MenuTest::closeWindow() {
    menu.reset();
    game.reset();
    // The capture slots outlive a context unless emptied: their names would
    // then alias the next context's textures.
    if (gl && gl->ok()) deleteScreenTextures();
    if (gl && fontTexture) unloadFont();
    // The context goes last because the texture clean-up above needs it.
    gl.reset();
}

void MenuTest::reopenMenu(GameMode mode) {
    // Destroys the old menu before the new one is built; assignment alone would let the two
    // overlap.
    menu.reset();
    testing::internal::CaptureStdout();
    menu = std::make_unique<SteppedMenu>(mode);
    testing::internal::GetCapturedStdout();
    timer = std::make_unique<FrameTimer>(60);
    input.moveMouse(-100, -100);
}

void MenuTest::writeMaps(const std::vector<MapFixture>& maps) {
    for (size_t m = 1; m <= 20; ++m) {
        MapFixture map{"Map " + std::to_string(m), 100, 0};
        if (m <= maps.size()) map = maps[m - 1];
        std::string text = map.title + "\n";
        for (int line = 2; line <= 26; ++line) text += "1\n";
        text += std::to_string(map.target) + "\n" + std::to_string(map.unlockPoints) + "\n";
        writeFileText("content/maps/map" + std::to_string(m) + ".txt", text);
    }
}

void MenuTest::writeScores(const std::vector<uint32_t>& levelBests, const std::vector<uint32_t>& survivalBests) {
    std::vector<uint8_t> bytes(160, 0);
    auto put = [&bytes](size_t offset, uint32_t value) {
        // Big-endian: a survival best of 300 for the third map puts 0, 0, 1, 44 at bytes 88 to 91.
        for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    };
    for (size_t m = 0; m < levelBests.size() && m < 20; ++m) put(4 * m, levelBests[m]);
    for (size_t m = 0; m < survivalBests.size() && m < 20; ++m) put(80 + 4 * m, survivalBests[m]);
    writeFileBytes("content/scores.dat", bytes);
}

void MenuTest::writeDefaultSettings() {
    writeFileBytes("content/settings.dat", {0, 0, 0, 0, 0, 0, 60, 100});
    musicVolumeCache = 255;
    soundVolumeCache = 255;
}

std::vector<uint8_t> MenuTest::settingsBytes() const { return readFileBytes("content/settings.dat"); }

bool MenuTest::press(int key, int steps) {
    bool ended = false;
    input.hold(key);
    // step() stands first so that it still runs once ended is true; swapped, the short circuit
    // would skip the remaining steps.
    for (int i = 0; i < steps; ++i) ended = step() || ended;
    input.release(key);
    for (int i = 0; i < 3; ++i) ended = step() || ended;
    return ended;
}

void MenuTest::hover(uint8_t index) {
    const MenuButton& button = menu->buttons->buttons.at(index);
    input.moveMouse(static_cast<int>(std::lround(button.hitCenterX)), static_cast<int>(std::lround(button.hitCenterY)));
    step();
}

// Clicks wherever the pointer already is, so hover goes first.
bool MenuTest::click(int steps) {
    bool ended = false;
    input.buttons[0] = true;
    for (int i = 0; i < steps; ++i) ended = step() || ended;
    input.buttons[0] = false;
    for (int i = 0; i < 3; ++i) ended = step() || ended;
    return ended;
}

std::vector<std::string> MenuTest::labels() const {
    std::vector<std::string> out;
    for (const MenuButton& button : menu->buttons->buttons) out.push_back(button.label);
    return out;
}

PixelImage MenuTest::background() {
    // Overwrites the drawn frame, so read that beforehand if it is needed.
    glClear(GL_COLOR_BUFFER_BIT);
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    drawScreenCapture(CaptureSlot::MenuBackground);
    return readScreen();
}

PixelImage MenuTest::textAlone(const char* text, float x, float y, float size, uint8_t align, float red, float green,
                               float blue) {
    glClear(GL_COLOR_BUFFER_BIT);
    menu->setProjection();
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    glColor4f(red, green, blue, 1);
    drawText(text, x, y, size, align);
    // The colour stays set in the context and would tint later drawing.
    glColor4f(1, 1, 1, 1);
    return readScreen();
}
