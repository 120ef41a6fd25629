#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/main_menu.h"
#include "menu_fixture.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/shown_frame.h"
#include "render/texture.h"
#include "support/gl_context.h"

namespace {

using MenuDrawingTest = MenuTest;

// A rectangle in window pixels, y counted from the top.
struct Box {
    int left, top, right, bottom;
};

bool lit(const PixelImage& image, int x, int yTop) {
    const uint8_t* p = image.at(x, image.height - 1 - yTop);
    return p[0] + p[1] + p[2] > 60;
}

int litIn(const PixelImage& image, Box box) {
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) count += lit(image, x, y);
    return count;
}

// Pixels that differ between two pictures, and whether all of them lie inside the box.
struct Difference {
    int count = 0;
    bool inside = true;
};
Difference differences(const PixelImage& a, const PixelImage& b, Box box) {
    Difference d;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint8_t* p = a.at(x, y);
            const uint8_t* q = b.at(x, y);
            if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) continue;
            ++d.count;
            const int top = a.height - 1 - y;
            if (x < box.left || x >= box.right || top < box.top || top >= box.bottom) d.inside = false;
        }
    return d;
}

PixelImage renderAt(MainMenu& menu, uint32_t frame) {
    menu.screenFrame = frame;
    menu.render();
    return readScreen();
}

TEST_F(MenuDrawingTest, TitleLettersLightUpInTheirSlots) {
    const int offsets[6] = {-172, -131, -86, -37, 5, 45};
    auto slot = [&offsets](int i) { return Box{400 + offsets[i], 10, 400 + offsets[i] + 128, 138}; };
    const PixelImage whole = renderAt(*menu, 300);
    writePng(testImagePath(VORNIK_BINARY_DIR, "menu-main.png"), whole);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const GLuint letter = menu->letterTextures[i];
        menu->letterTextures[i] = 0;
        const Difference d = differences(whole, renderAt(*menu, 300), slot(i));
        menu->letterTextures[i] = letter;
        EXPECT_GT(d.count, 300);
        EXPECT_TRUE(d.inside);
    }
    // Nothing of the title outside the six slots; the version line in the lower left.
    EXPECT_EQ(litIn(whole, {0, 0, 220, 140}), 0);
    EXPECT_EQ(litIn(whole, {580, 0, 800, 140}), 0);
    EXPECT_GT(litIn(whole, {10, 570, 120, 590}), 50);

    // While the title falls apart, slot 0 also shows letter 5.
    const PixelImage apart = renderAt(*menu, 4600);
    const GLuint fifth = menu->letterTextures[4];
    menu->letterTextures[4] = 0;
    const PixelImage withoutFifth = renderAt(*menu, 4600);
    menu->letterTextures[4] = fifth;
    EXPECT_GT(differences(apart, withoutFifth, {0, 0, 800, 600}).count, 0);
    EXPECT_GT(litIn(apart, slot(0)) - litIn(withoutFifth, slot(0)), 100);
}

TEST_F(MenuDrawingTest, MapSelectFramesTheSelectedRow) {
    menu->players = 1;
    menu->survival = 0;
    menu->showMapSelect();
    for (int i = 0; i < 20; ++i) step();  // the frame grows in over 15 steps
    const PixelImage shown = renderAt(*menu, 100);
    writePng(testImagePath(VORNIK_BINARY_DIR, "menu-map-select.png"), shown);
    // The top edge at y 33 from columnX - 130 to virtualWidth + 170 - columnX.
    int litColumns = 0;
    for (int x = 60; x < 780; ++x) litColumns += lit(shown, x, 32) || lit(shown, x, 33) || lit(shown, x, 34);
    EXPECT_GT(litColumns, 700);
    // It ends at its right side (the cursor's wing lies beyond the left one).
    EXPECT_EQ(litIn(shown, {790, 30, 800, 36}), 0);
}

TEST_F(MenuDrawingTest, HowToPlayPageKeepsItsShapeInsideTheWindow) {
    struct Case {
        int width, height;
        Box page;  // in window pixels
    };
    // 1000 x 800: 750 units wide, the page 750 x 515.6; 1000 x 600: 800 x 550 centred;
    // 640 x 600: narrower than 800 units, 640 x 440.
    const Case cases[] = {{1000, 800, {0, 0, 1000, 687}}, {1000, 600, {100, 0, 900, 550}}, {640, 600, {0, 0, 640, 440}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        openWindow(c.width, c.height);
        if (HasFatalFailure()) return;
        menu->showHowToPlay();
        // An opaque white page shows exactly where the page goes.
        glDeleteTextures(1, &menu->pageTextures[0]);
        createTexture(&menu->pageTextures[0]);
        const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        const PixelImage shown = renderAt(*menu, 100);
        const Box inner{c.page.left + 2, c.page.top + 2, c.page.right - 2, c.page.bottom - 2};
        EXPECT_EQ(litIn(shown, inner), (inner.right - inner.left) * (inner.bottom - inner.top));
        // Below it, down to the tops of the page buttons (y 535 in units), nothing.
        const int buttonsTop = 535 * c.height / 600;
        EXPECT_EQ(litIn(shown, {0, c.page.bottom + 2, c.width, buttonsTop - 2}), 0);
        if (c.page.left > 0) {
            EXPECT_EQ(litIn(shown, {0, 0, c.page.left - 2, c.page.bottom}), 0);
            EXPECT_EQ(litIn(shown, {c.page.right + 2, 0, c.width, c.page.bottom}), 0);
        }
    }
}

TEST_F(MenuDrawingTest, ANewScreenFadesInOverTheOneLeftDuringItsFirst40Frames) {
    const Box titleBox{228, 10, 573, 90};     // only the main screen draws here
    const Box valuesBox{550, 195, 720, 325};  // only the settings screen draws here
    const PixelImage mainScreen = renderAt(*menu, 300);
    // Shown and kept, as the loop keeps a frame shown while Enter is down.
    keepNextShownFrame();
    presentFrame();
    glClear(GL_COLOR_BUFFER_BIT);  // by a driver that discards the back buffer on a swap
    menu->showSettings();
    const PixelImage first = renderAt(*menu, 1);
    writePng(testImagePath(VORNIK_BINARY_DIR, "menu-cross-fade-1.png"), first);
    const PixelImage settled = renderAt(*menu, 41);
    writePng(testImagePath(VORNIK_BINARY_DIR, "menu-cross-fade-41.png"), settled);
    ASSERT_GT(litIn(mainScreen, titleBox), 1000);
    ASSERT_GT(litIn(settled, valuesBox), 300);
    EXPECT_GT(litIn(first, titleBox), litIn(mainScreen, titleBox) / 2);
    EXPECT_LT(litIn(first, valuesBox), litIn(settled, valuesBox) / 5);
    EXPECT_EQ(litIn(settled, titleBox), 0);
}

TEST_F(MenuDrawingTest, CreditsGlowBuildsUpAndStartsFreshWhenShownAgain) {
    auto background = [] {
        glClear(GL_COLOR_BUFFER_BIT);
        useProgram(shaderPrograms[ShaderProgram::Basic]);
        drawScreenCapture(CaptureSlot::MenuBackground);
        return readScreen();
    };
    const Box aboveFirstLine{0, 0, 800, 45};  // the first line's glyphs start at y 50
    menu->showCredits();
    for (uint32_t frame = 1; frame <= 120; ++frame) renderAt(*menu, frame);
    const PixelImage glow = background();
    writePng(testImagePath(VORNIK_BINARY_DIR, "menu-credits-glow.png"), glow);
    // The lines leave trails that rise above them, frame after frame.
    EXPECT_GT(litIn(glow, aboveFirstLine), 100);
    EXPECT_GT(litIn(glow, {0, 50, 800, 85}), 1000);

    menu->showMainScreen();
    menu->showCredits();
    EXPECT_EQ(litIn(background(), {0, 0, 800, 600}), 0);
}

}  // namespace
