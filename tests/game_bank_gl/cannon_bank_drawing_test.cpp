/*
 * Renders a cannon bank's side panel, board picture and lights into an OpenGL context, reads the
 * pixels back and compares them with expected colours, edges and pixel counts. Each test builds
 * its bank with make, changes the bank's or level's fields directly, draws, and probes the
 * resulting PixelImage, which is also written out as a PNG. The bank holds a pointer to the
 * fixture's level, so the gauge follows whatever tick the test puts there. A bank must exist
 * before panel is called. Without a display every test is skipped.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/random.h"
#include "game/cannon_bank.h"
#include "game/level.h"
#include "render/drawing.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "render/texture.h"
#include "support/game_content.h"
#include "support/gl_context.h"

namespace {

// The board HUD's 800 x 600 units at one pixel a unit.
constexpr int width = 800;
constexpr int height = 600;

struct Rgb {
    int r, g, b;
};

LevelLines board() {
    LevelLines s;
    s.waveLength = 1000;
    s.pauseLength = 0;
    s.waveCount = 2;
    return s;
}

class CannonBankDrawing : public ::testing::Test {
protected:
    // Members are built in declaration order, so the context exists before the level and any bank.
    CannonBankDrawing() : gl(width, height), level(false, board()) {}

    void SetUp() override {
        // A skip here leaves out the test body, but TearDown still runs, which is why it asks
        // gl.ok() again before touching the font.
        if (!gl.ok()) GTEST_SKIP() << "no display";
        ASSERT_TRUE(enterGameAndBuildShaders(true));
        // A fixed seed makes the random draws, and so the pictures, repeat from run to run.
        seedRandom(5);
        glViewport(0, 0, width, height);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    void TearDown() override {
        bank.reset();
        if (gl.ok()) unloadFont();
    }

    CannonBank& make(uint8_t survival) {
        // The old bank goes first; assigning straight from make_unique would build the new one
        // while the old still lived. References from an earlier make are dead after this.
        bank.reset();
        // Swallows whatever construction prints, so that it does not clutter the test output.
        testing::internal::CaptureStdout();
        bank = std::make_unique<CannonBank>(&level, survival, "/nonexistent/map.txt", 1.0f);
        testing::internal::GetCapturedStdout();
        return *bank;
    }
    PixelImage panel(const char* name) {
        setOrtho(width, height);
        // 0.2 x 255 = 51, the grey that the gauge test uses as its background.
        glClearColor(0.2f, 0.2f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
        bank->drawPanel();
        PixelImage image = readScreen();
        writePng(testImagePath(VORNIK_BINARY_DIR, name), image);
        return image;
    }
    static Rgb at(const PixelImage& image, float x, float y) {
        // HUD y runs down while image rows count from the bottom: y 524 reads row 600 - 1 - 524 =
        // 75.
        const uint8_t* p = image.at(static_cast<int>(x), height - 1 - static_cast<int>(y));
        return {p[0], p[1], p[2]};
    }
    static bool near(Rgb a, Rgb b) {
        // Red and pale differ by 128 in green and blue, so a tolerance of 40 absorbs blending
        // without confusing the two.
        return std::abs(a.r - b.r) < 40 && std::abs(a.g - b.g) < 40 && std::abs(a.b - b.b) < 40;
    }
    // The topmost HUD row of column x, between y0 and y1, whose colour is near c; -1 when none.
    static int firstRow(const PixelImage& image, float x, int y0, int y1, Rgb c) {
        for (int y = y0; y <= y1; ++y)
            if (near(at(image, x, static_cast<float>(y)), c)) return y;
        return -1;
    }

    GlContext gl;
    Level level;
    std::unique_ptr<CannonBank> bank;
};

TEST_F(CannonBankDrawing, StatBarsFillFromTheBottomWithTheBonusAbove) {
    make(0);
    // The bars stand on y 530 and are 150 high. Damage 10 fills 75, up to 455; the bonus of 2.5
    // adds 18.75 at the same scale, up to 436.25.
    bank->damage = 10;
    bank->tempDamage = 2.5f;
    bank->range = 280;          // half of 560: 75 high
    bank->reloadTime = 2.5f;    // full
    bank->tempReload = -15;     // no room left for the bonus
    const PixelImage image = panel("bank_panel.png");

    // Column x + 24 runs inside each bar's frame, right of the labels.
    const Rgb red{255, 0, 0}, pale{255, 128, 128}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    struct Case {
        float x, y;
        Rgb colour;
    };
    // The probes sit a few units either side of each expected edge, such as 457 and 453 around
    // 455, so a shifted edge changes a colour.
    for (const Case& c : {Case{474, 524, red}, Case{474, 457, red}, Case{474, 453, pale}, Case{474, 438, pale},
                          Case{474, 434, white}, Case{474, 390, white}, Case{534, 524, green},
                          Case{534, 457, green}, Case{534, 452, white}, Case{594, 524, blue},
                          Case{594, 385, blue}}) {
        const Rgb got = at(image, c.x, c.y);
        EXPECT_TRUE(near(got, c.colour)) << c.x << "," << c.y << ": " << got.r << " " << got.g << " " << got.b;
    }
    // The red part's top edge is at 455, the pale part's at 436.25.
    const int redTop = firstRow(image, 474, 380, 530, red);
    const int paleTop = firstRow(image, 474, 380, 530, pale);
    EXPECT_NEAR(redTop, 455, 1);
    EXPECT_NEAR(paleTop, 436, 1);
}

TEST_F(CannonBankDrawing, OnlyAFiniteBoardShowsTheProgressGauge) {
    make(1);
    const PixelImage survival = panel("bank_panel_survival.png");
    make(0);
    const PixelImage start = panel("bank_panel_start.png");
    // The bank reads the tick through its level pointer, so the same bank now draws the end of the
    // schedule.
    level.tick = static_cast<uint32_t>(level.totalTicks());
    const PixelImage end = panel("bank_panel_end.png");

    const Rgb background{51, 51, 51};
    int changedSurvival = 0, changedStart = 0;
    for (int y = 380; y < 600; ++y)
        for (int x = 0; x < 60; ++x) {
            // Each true comparison adds one, giving the number of changed pixels among 60 x 220 =
            // 13200.
            changedSurvival += !near(at(survival, x, y), background);
            changedStart += !near(at(start, x, y), background);
        }
    EXPECT_EQ(changedSurvival, 0);
    EXPECT_GT(changedStart, 1000);
    // At tick 0 the gauge starts at 402; when the schedule has run out it has slid to 530, below
    // the gear (510 to 560).
    EXPECT_EQ(firstRow(start, 34, 380, 420, background), 380);
    EXPECT_FALSE(near(at(start, 34, 404), background));
    EXPECT_TRUE(near(at(end, 34, 460), background));
    EXPECT_FALSE(near(at(end, 34, 580), background));

    // A finite schedule of no length shows the gauge run out instead of dividing by zero.
    LevelLines empty = board();
    empty.waveCount = 0;
    Level emptyLevel(false, empty);
    ASSERT_EQ(emptyLevel.totalTicks(), 0u);
    bank->level = &emptyLevel;
    const PixelImage none = panel("bank_panel_no_schedule.png");
    // Put back because emptyLevel dies with this function, while the bank lives on until TearDown.
    bank->level = &level;
    EXPECT_TRUE(near(at(none, 34, 460), background));
    EXPECT_FALSE(near(at(none, 34, 580), background));
}

TEST_F(CannonBankDrawing, CannonsSinkWithTheBuildProgress) {
    make(1);
    // Enough steps to bring the progress to 100, which the next line makes sure of.
    for (int i = 0; i < 102; ++i) bank->update();
    ASSERT_EQ(bank->progress, 100);
    const int side = 512;
    auto board = [&](const char* name) {
        // The 384 x 512 board is stretched over a square picture, so x is scaled by 4/3 and y is
        // not.
        setOrthoBounds(0, 0, 384, 512);
        glClearColor(0.78f, 0.7f, 0.5f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        useProgram(shaderPrograms[ShaderProgram::Basic]);
        glColor4f(1, 1, 1, 1);
        bank->draw();
        PixelImage image = readPixels(0, 0, side, side);
        writePng(testImagePath(VORNIK_BINARY_DIR, name), image);
        return image;
    };
    // Replaces the 800 x 600 viewport from SetUp, which would not match the square area read back.
    glViewport(0, 0, side, side);
    const PixelImage up = board("bank_built.png");
    bank->progress = 0;
    const PixelImage down = board("bank_sunk.png");
    auto changed = [&](const PixelImage& image) {
        int n = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const uint8_t* p = image.at(x, y);
                // The clear colour 0.78, 0.7 comes out as about 199, 179; a pixel further than 6
                // from either counts as drawn on.
                n += std::abs(p[0] - 199) > 6 || std::abs(p[1] - 179) > 6;
            }
        return n;
    };
    EXPECT_GT(changed(up), 4 * changed(down)) << "a sunk cannon shows less than a built one";
}

TEST_F(CannonBankDrawing, EveryCannonLightsOnlyOnceFullyBuilt) {
    make(1);
    bank->setCannonCount(2);
    for (int i = 0; i < 103; ++i) bank->update();
    ASSERT_EQ(bank->cannons.size(), 2u);
    ASSERT_EQ(bank->progress, 100);
    // Set after the updates, since a cannon's update stores the range it is given.
    for (auto& c : bank->cannons) c->range = 300;

    // White ground and flat normals for the light program.
    GLuint ground = 0, normals = 0;
    const std::vector<uint8_t> white(4 * 4 * 4, 255);
    std::vector<uint8_t> flat;
    // 127, 127, 255 stands for a normal pointing straight out of the ground, so the surface adds
    // no shading of its own.
    for (int i = 0; i < 16; ++i) flat.insert(flat.end(), {127, 127, 255, 255});
    glActiveTexture(GL_TEXTURE1);
    createTexture(&normals);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, flat.data());
    // The ground goes in last so that unit 0 stays the active one for later texture calls.
    glActiveTexture(GL_TEXTURE0);
    createTexture(&ground);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());

    const int side = 512;
    glViewport(0, 0, side, side);
    auto lights = [&](const char* name) {
        setOrthoBounds(0, 0, 384, 512);
        glClearColor(0, 0, 0, 1);
        glClearStencil(0);
        // Colour and stencil are both cleared so that the second picture takes nothing over from
        // the first.
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_STENCIL_TEST);
        // Lights add up on the black ground; the usual blending is restored after drawing.
        glBlendFunc(GL_ONE, GL_ONE);
        bank->drawLights();
        glDisable(GL_STENCIL_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        PixelImage image = readPixels(0, 0, side, side);
        writePng(testImagePath(VORNIK_BINARY_DIR, name), image);
        return image;
    };
    // Board (x, y) to the red channel of the 512 x 512 picture.
    auto red = [&](const PixelImage& image, float x, float y) {
        // For example board (96, 420) is column 128, row 511 - 420 = 91.
        return image.at(static_cast<int>(x * side / 384), side - 1 - static_cast<int>(y * side / 512))[0];
    };
    const PixelImage lit = lights("bank_lights.png");
    EXPECT_GT(red(lit, 96, 420), 40);
    EXPECT_GT(red(lit, 288, 420), 40);
    // One step short of built must give no light at all, not a fainter one.
    bank->progress = 99;
    const PixelImage dark = lights("bank_lights_rising.png");
    EXPECT_EQ(red(dark, 96, 420), 0);
    EXPECT_EQ(red(dark, 288, 420), 0);

    glDeleteTextures(1, &ground);
    glDeleteTextures(1, &normals);
}

}  // namespace
