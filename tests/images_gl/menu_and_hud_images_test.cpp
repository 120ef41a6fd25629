#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "render/drawing.h"
#include "render/image.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "render/texture.h"
#include "support/game_content.h"
#include "support/gl_context.h"

// The menu's title letters and how-to-play pages and the board HUD's overlay, firepower
// frame and progress tab, drawn the way the menu and the HUD draw them.
namespace {

constexpr int windowW = 1000;
constexpr int windowH = 600;

struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
};

class MenuAndHudImages : public ::testing::Test {
protected:
    MenuAndHudImages() : gl(windowW, windowH) {}

    void SetUp() override {
        if (!gl.ok()) GTEST_SKIP() << "no display";
        ASSERT_TRUE(enterGameAndBuildShaders(true));
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    void TearDown() override {
        if (!gl.ok()) return;
        if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        unloadFont();
    }

    GLuint texture(const char* name) {
        GLuint t = 0;
        loadTexture(&t, name);
        textures.push_back(t);
        return t;
    }
    // A space of w x h units over the window's lower-left w x h pixels, cleared to `clear`.
    static void space(int w, int h, float r, float g, float b) {
        glViewport(0, 0, windowW, windowH);
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glViewport(0, 0, w, h);
        setOrtho(static_cast<int16_t>(w), static_cast<int16_t>(h));
        useProgram(shaderPrograms[ShaderProgram::Basic]);
        glColor4f(1, 1, 1, 1);
    }
    static void fill(float x, float y, float w, float h, float r, float g, float b) {
        useProgram(shaderPrograms[ShaderProgram::Color]);
        glColor4f(r, g, b, 1);
        drawQuad(x, y, w, h);
        useProgram(shaderPrograms[ShaderProgram::Basic]);
        glColor4f(1, 1, 1, 1);
    }
    // The colour at a point of a space `h` units high drawn one pixel a unit (y down).
    static Rgb at(const PixelImage& image, int h, int x, int y) {
        const uint8_t* p = image.at(x, h - 1 - y);
        return {p[0], p[1], p[2]};
    }
    static void save(const PixelImage& image, const char* name) {
        writePng(testImagePath(VORNIK_BINARY_DIR, name), image);
    }

    GlContext gl;
    std::vector<GLuint> textures;
};

struct Expected {
    const char* name;
    int width, height;
};

TEST_F(MenuAndHudImages, EveryImageDecodesAtTheSizeItIsMadeFor) {
    // Two texels a unit for the letters and the tab, about 1.3 for the pages, the overlay and
    // the bar frame: sharp where they are shown large, no shimmer where they are shown small.
    const Expected images[] = {
        {"letter1.tvx", 256, 256}, {"letter2.tvx", 256, 256}, {"letter3.tvx", 256, 256},
        {"letter4.tvx", 256, 256}, {"letter5.tvx", 256, 256}, {"letter6.tvx", 256, 256},
        {"info1.tvx", 1024, 704},  {"info2.tvx", 1024, 704},  {"info3.tvx", 1024, 704},
        {"info4.tvx", 1024, 704},  {"info5.tvx", 1024, 704},  {"background.tvx", 1024, 768},
        {"boxes.tvx", 512, 40},    {"progress.tvx", 64, 256},
    };
    for (const Expected& e : images) {
        uint16_t w = 0, h = 0;
        uint8_t* pixels = loadImage(e.name, &w, &h);
        ASSERT_NE(pixels, nullptr) << e.name;
        EXPECT_EQ(w, e.width) << e.name;
        EXPECT_EQ(h, e.height) << e.name;
        // Repeat wrapping blends opposite edges into each other: every edge texel of these
        // pictures is fully transparent or matches its opposite edge.
        if (std::string(e.name).rfind("letter", 0) == 0 || std::string(e.name).rfind("info", 0) == 0) {
            for (int x = 0; x < w; ++x) {
                EXPECT_EQ(pixels[(static_cast<size_t>(x)) * 4 + 3], 0) << e.name << " bottom row " << x;
                EXPECT_EQ(pixels[(static_cast<size_t>(h - 1) * w + x) * 4 + 3], 0) << e.name << " top row " << x;
            }
        }
        delete[] pixels;
    }
}

TEST_F(MenuAndHudImages, TitleLettersSpellTheNameEvenlyEachInsideItsOwnBox) {
    const int virtualWidth = windowW;  // a 1000 x 600 window: one unit a pixel
    const int offsets[6] = {-172, -131, -86, -37, 5, 45};
    GLuint letters[6];
    for (int i = 0; i < 6; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "letter%i.tvx", i + 1);
        letters[i] = texture(name);
    }
    // One letter at a time over black, additively, as the menu draws them: where is it lit?
    std::vector<std::pair<int, int>> spans;
    for (int i = 0; i < 6; ++i) {
        space(windowW, windowH, 0, 0, 0);
        glBlendFunc(GL_ONE, GL_ONE);
        useTransition4Program(400);  // long after the opening animation: the resting look
        const int x = virtualWidth / 2 + offsets[i];
        drawTexture(letters[i], static_cast<float>(x), 10, 128, 128);
        useProgram(shaderPrograms[ShaderProgram::Basic]);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const PixelImage image = readScreen();
        int first = -1, last = -1, lit = 0;
        for (int py = 0; py < windowH; ++py)
            for (int px = 0; px < windowW; ++px) {
                const Rgb c = at(image, windowH, px, py);
                if (c.sum() > 20) {
                    // Glow included, nothing may leave the letter's own 128 x 128 box.
                    EXPECT_TRUE(px >= x && px < x + 128 && py >= 10 && py < 138)
                        << "letter " << i + 1 << " lit at " << px << "," << py;
                }
                if (c.sum() > 360) {  // the glyph itself, not its glow
                    if (first < 0 || px < first) first = px;
                    if (px > last) last = px;
                    ++lit;
                }
            }
        ASSERT_GT(lit, 400) << "letter " << i + 1 << " shows nothing";
        spans.emplace_back(first, last);
    }
    // In order, apart, and spaced alike, so the word reads as one.
    int minGap = 1000, maxGap = -1000;
    for (size_t i = 1; i < spans.size(); ++i) {
        const int gap = spans[i].first - spans[i - 1].second;
        EXPECT_GT(gap, 2) << "letters " << i << " and " << i + 1 << " touch";
        minGap = std::min(minGap, gap);
        maxGap = std::max(maxGap, gap);
    }
    EXPECT_LE(maxGap - minGap, 4);
    // Centred on the screen within a few units.
    EXPECT_NEAR((spans.front().first + spans.back().second) / 2.0, virtualWidth / 2.0, 4.0);

    // The whole title, as on the main screen, to look at.
    space(windowW, windowH, 0, 0, 0);
    glBlendFunc(GL_ONE, GL_ONE);
    for (int i = 0; i < 6; ++i) {
        useTransition4Program(400.0f - 10.0f * i);
        drawTexture(letters[i], static_cast<float>(virtualWidth / 2 + offsets[i]), 10, 128, 128);
    }
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    save(readScreen(), "title_letters.png");
}

TEST_F(MenuAndHudImages, PagesLeaveTheirBackgroundAndTheButtonRowsUntouched) {
    // Drawn as the how-to-play screen does on a 1000 x 600 window: 800 x 550 at x 100.
    for (int i = 1; i <= 5; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "info%i.tvx", i);
        const GLuint page = texture(name);
        for (int additive = 0; additive < 2; ++additive) {
            // A grey screen shows where the page is not transparent.
            space(windowW, windowH, 0.25f, 0.25f, 0.25f);
            if (additive) {
                glBlendFunc(GL_ONE, GL_ONE);
                useInfoTransitionProgram(0);  // a cross-fade's end: the page fully visible
            }
            drawTexture(page, 100, 0, 800, 550);
            useProgram(shaderPrograms[ShaderProgram::Basic]);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            const PixelImage image = readScreen();
            int inked = 0;
            for (int y = 0; y < 550; ++y)
                for (int x = 100; x < 900; ++x) {
                    const Rgb c = at(image, windowH, x, y);
                    const bool grey = std::abs(c.r - 64) <= 1 && c.g == c.r && c.b == c.r;
                    // The page's black is see-through: its margins and the rows of the
                    // buttons under it keep the screen as it was.
                    const bool margin = x < 130 || x >= 870;
                    if (y >= 515 || (margin && y > 75)) {
                        ASSERT_TRUE(grey) << name << " covers the screen at " << x << "," << y;
                    }
                    if (!grey) ++inked;
                }
            // Text and pictures over a good part of the page, empty space around them.
            EXPECT_GT(inked, 800 * 550 / 20) << name;
            EXPECT_LT(inked, 800 * 550 / 2) << name;
            if (!additive) {
                char out[32];
                std::snprintf(out, sizeof out, "info%i_drawn.png", i);
                // Saved over black, as it is shown.
                space(windowW, windowH, 0, 0, 0);
                drawTexture(page, 100, 0, 800, 550);
                save(readScreen(), out);
            }
        }
    }
}

struct Window {
    const char* what;
    int x0, y0, x1, y1;
};

// What the HUD draws under the overlay and must stay in sight.
const Window hudWindows[] = {
    {"board", 18, 18, 402, 530},       {"score bar", 575, 15, 785, 55},   {"combo bar", 450, 55, 660, 95},
    {"permanent", 450, 150, 675, 210}, {"temporary", 450, 270, 675, 330}, {"mix", 710, 150, 740, 330},
    {"damage", 450, 380, 480, 530},    {"range", 510, 380, 540, 530},     {"speed", 570, 380, 600, 530},
    {"zaps", 630, 380, 660, 530},      {"boost", 690, 380, 720, 530},     {"firepower", 17, 540, 403, 570},
};

TEST_F(MenuAndHudImages, OverlayShowsEveryGaugeAndCoversThePanelBetween) {
    const GLuint overlay = texture("background.tvx");
    space(800, 600, 0, 0, 0);
    fill(0, 0, 800, 600, 1, 0, 1);  // magenta wherever something lies under the overlay
    drawTexture(overlay, 0, 0, 800, 600);
    const PixelImage image = readPixels(0, 0, 800, 600);
    auto magenta = [&](int x, int y) {
        const Rgb c = at(image, 600, x, y);
        return c.r > 240 && c.g < 15 && c.b > 240;
    };
    for (const Window& w : hudWindows) {
        // Everything one unit inside the window shows through.
        for (int y = w.y0 + 1; y < w.y1 - 1; ++y)
            for (int x = w.x0 + 1; x < w.x1 - 1; ++x)
                ASSERT_TRUE(magenta(x, y)) << w.what << " hidden at " << x << "," << y;
    }
    // The panel itself is solid: between the board and the gauges, round the bars, under
    // the count buttons, and in the strip under the board that the progress tab sinks into.
    const std::pair<int, int> solid[] = {{410, 300}, {430, 120}, {700, 110}, {760, 450}, {620, 360},
                                         {9, 300},   {60, 535},  {200, 585}, {30, 590},  {398, 535}};
    for (auto [x, y] : solid) EXPECT_FALSE(magenta(x, y)) << "panel open at " << x << "," << y;
    // The level gear turns at (25, 535) behind a round port: its teeth show left of the board.
    EXPECT_TRUE(magenta(8, 520));
    EXPECT_TRUE(magenta(25, 512));

    // The black "Use temporary" label stands on a light plate.
    int darkest = 255 * 3;
    for (int y = 236; y < 256; ++y)
        for (int x = 512; x < 627; ++x) darkest = std::min(darkest, at(image, 600, x, y).sum());
    EXPECT_GT(darkest, 3 * 150);
    // The panel elsewhere is dark, so the white bars and buttons stand out.
    EXPECT_LT(at(image, 600, 430, 300).sum(), 3 * 90);
    EXPECT_LT(at(image, 600, 760, 250).sum(), 3 * 90);
    save(image, "hud_overlay_windows.png");
}

TEST_F(MenuAndHudImages, OverlayKeepsTheLabelsOfAWholeHudReadable) {
    // A whole HUD in the order the board draws it, with the other panels' own pictures.
    const GLuint overlay = texture("background.tvx"), boxes = texture("boxes.tvx");
    const GLuint tab = texture("progress.tvx"), frame = texture("box_a.tvx");
    const GLuint vbox = texture("vbox_a.tvx"), gear = texture("gear.tvx"), button = texture("button.tvx");
    space(800, 600, 0, 0, 0);
    fill(18, 18, 384, 512, 0.62f, 0.5f, 0.34f);
    drawTexture(tab, 18, 430, 32, 128);
    fill(450, 55, 110, 40, 1, 1, 1);
    fill(560, 55, 100, 40, 0, 1, 0);
    fill(575, 15, 80, 40, 1, 1, 1);
    fill(655, 15, 130, 40, 0.6f, 1, 0);
    drawTexture(frame, 575, 15, 210, 40);
    drawTexture(frame, 450, 55, 210, 40);
    for (int x : {450, 510, 570, 630, 690}) {
        fill(static_cast<float>(x), 380, 30, 150, 1, 1, 1);
        fill(static_cast<float>(x), 450, 30, 80, x < 630 ? 0.8f : 0.5f, 0, x < 630 ? 0.2f : 1);
        drawTexture(vbox, static_cast<float>(x), 380, 30, 150);
    }
    fill(450, 150, 225, 30, 1, 1, 1);
    fill(450, 270, 225, 30, 1, 1, 1);
    fill(710, 150, 30, 90, 1, 1, 0.25f);
    fill(710, 240, 30, 90, 1, 0.25f, 0.25f);
    drawTexture(frame, 450, 150, 225, 30);
    drawTexture(frame, 450, 270, 225, 30);
    drawTexture(vbox, 710, 150, 30, 180);
    drawTextureRotated(gear, 25, 535, 50, 50, 0.4f);
    fill(18, 540, 192, 30, 1, 0, 0);
    fill(210, 540, 192, 30, 0, 1, 0);
    drawTexture(boxes, 17, 540, 386, 30);
    glColor4f(0, 0, 0, 1);
    drawTextVertical("Progress", 20, 430 + 92, 22, 0);
    drawText("Firepower", 109, 543, 22, 2);
    drawText("Resources", 397, 543, 22, 2);
    drawText("Score", 582, 20, 25, 0);
    drawText("Combo", 457, 60, 25, 0);
    glColor4f(1, 1, 1, 1);
    drawTexture(overlay, 0, 0, 800, 600);
    glColor4f(0, 0, 0, 1);
    drawText("Use temporary", 512, 234, 23, 0);
    glColor4f(1, 1, 1, 1);
    const std::pair<int, int> buttons[] = {{10, 563}, {106, 563}, {202, 563}, {298, 563},
                                           {724, 134}, {724, 314}, {470, 230}};
    for (auto [x, y] : buttons) drawTexture(button, static_cast<float>(x), static_cast<float>(y), 32, 32);
    const PixelImage image = readPixels(0, 0, 800, 600);
    save(image, "hud_composed.png");
    // The printed label is black on the light plate: dark ink and light ground side by side.
    int ink = 0, ground = 0;
    for (int y = 236; y < 256; ++y)
        for (int x = 512; x < 627; ++x) {
            const int v = at(image, 600, x, y).sum();
            if (v < 3 * 50) ++ink;
            if (v > 3 * 160) ++ground;
        }
    EXPECT_GT(ink, 200);
    EXPECT_GT(ground, 800);
}

TEST_F(MenuAndHudImages, FirepowerFrameDividersFallOnTheRateSplits) {
    const GLuint boxes = texture("boxes.tvx");
    for (int cannons = 0; cannons <= 3; ++cannons) {
        space(800, 600, 0, 0, 0);
        const float x1 = 96.0f * static_cast<float>(cannons);  // 96 x (4 - upgrade rate)
        fill(18, 540, x1, 30, 1, 0, 0);
        fill(18 + x1, 540, 384 - x1, 30, 0, 1, 0);
        drawTexture(boxes, 17, 540, 386, 30);
        const PixelImage image = readPixels(0, 0, 800, 600);
        // The middle of every bay shows the bar's own colour, red for the bays of cannons.
        for (int bay = 0; bay < 4; ++bay) {
            const Rgb c = at(image, 600, 18 + 96 * bay + 48, 555);
            if (bay < cannons) {
                EXPECT_TRUE(c.r > 230 && c.g < 25) << cannons << " cannons, bay " << bay;
            } else {
                EXPECT_TRUE(c.g > 230 && c.r < 25) << cannons << " cannons, bay " << bay;
            }
        }
        // The split between red and green lies under a divider: no red pixel touches green.
        for (int x = 19; x < 401; ++x) {
            const Rgb a = at(image, 600, x, 555), b = at(image, 600, x + 1, 555);
            EXPECT_FALSE((a.r > 200 && a.g < 60 && b.g > 200 && b.r < 60)) << cannons << " cannons at " << x;
        }
        // Frame on the outside edges and at the three dividers.
        for (int x : {17, 402, 114, 210, 306}) EXPECT_LT(at(image, 600, x, 555).sum(), 3 * 120) << x;
        if (cannons == 1) save(image, "firepower_frame.png");
    }
}

TEST_F(MenuAndHudImages, ProgressTabCarriesItsBlackLabel) {
    const GLuint tab = texture("progress.tvx");
    space(800, 600, 0.6f, 0.45f, 0.3f);  // sand-coloured, like the board it slides over
    drawTexture(tab, 18, 402, 32, 128);
    const PixelImage plain = readPixels(0, 0, 800, 600);
    // Opaque over its body, light where the label is written (x 20 to 42, y 426 to 494).
    int darkest = 255 * 3;
    for (int y = 430; y < 490; ++y)
        for (int x = 24; x < 38; ++x) darkest = std::min(darkest, at(plain, 600, x, y).sum());
    EXPECT_GT(darkest, 3 * 150);
    EXPECT_NE(at(plain, 600, 34, 466).r, at(plain, 600, 60, 466).r);  // not see-through
    // Outside the tab the board is untouched.
    const Rgb outside = at(plain, 600, 60, 466);
    EXPECT_NEAR(outside.r, 153, 1);
    // The label drawn on it, as the cannon panel does, stays readable.
    glColor4f(0, 0, 0, 1);
    drawTextVertical("Progress", 20, 402 + 92, 22, 0);
    glColor4f(1, 1, 1, 1);
    const PixelImage labelled = readPixels(0, 0, 800, 600);
    int inked = 0;
    for (int y = 430; y < 490; ++y)
        for (int x = 20; x < 42; ++x)
            if (at(labelled, 600, x, y).sum() < 3 * 60) ++inked;
    EXPECT_GT(inked, 150);
    save(labelled, "progress_tab.png");
}

}  // namespace
