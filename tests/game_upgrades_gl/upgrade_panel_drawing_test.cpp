#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "core/random.h"
#include "game/upgrade_panel.h"
#include "render/drawing.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "support/game_content.h"
#include "support/gl_context.h"

namespace {

// The board HUD's 800 x 600 units at one pixel a unit.
constexpr int width = 800;
constexpr int height = 600;

struct Rgb {
    int r, g, b;
};

class UpgradePanelDrawing : public ::testing::Test {
protected:
    UpgradePanelDrawing() : gl(width, height) {}

    void SetUp() override {
        if (!gl.ok()) GTEST_SKIP() << "no display";
        ASSERT_TRUE(enterGameAndBuildShaders(true));
        seedRandom(77);
        glViewport(0, 0, width, height);
        setOrtho(width, height);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        clear();
        useProgram(shaderPrograms[ShaderProgram::Basic]);
        glColor4f(1, 1, 1, 1);
    }
    void TearDown() override {
        if (gl.ok()) unloadFont();
    }

    void clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The colour at a HUD point (y down).
    static Rgb at(const PixelImage& image, int x, int y) {
        const uint8_t* p = image.at(x, height - 1 - y);
        return {p[0], p[1], p[2]};
    }
    // Leftmost and rightmost lit pixel of the HUD row y, or (-1, -1) when it is dark.
    static std::pair<int, int> litSpan(const PixelImage& image, int y) {
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x) {
            const Rgb c = at(image, x, y);
            if (c.r + c.g + c.b > 60) {
                if (first < 0) first = x;
                last = x;
            }
        }
        return {first, last};
    }
    static void stock(UpgradePanel& panel, const std::vector<uint8_t>& kinds) {
        panel.temporary.clear();
        for (uint8_t k : kinds)
            panel.temporary.push_back(std::make_unique<Upgrade>(k, static_cast<float>(panel.temporary.size())));
    }

    GlContext gl;
};

TEST_F(UpgradePanelDrawing, MetersGaugesAndMixColumnShowThePanelState) {
    UpgradePanel panel;
    panel.update(0, 25);  // lastMix = 25
    panel.permanentMeter = 0.7f;
    panel.temporaryMeter = 0.9f;
    panel.bonusZapTimer = 450;  // half of the 150-unit gauge
    panel.boostTimer = 120;     // a fifth of it
    panel.draw(2, 25);
    const PixelImage image = readScreen();
    writePng(testImagePath(VORNIK_BINARY_DIR, "upgrade_panel_state.png"), image);

    struct Probe {
        const char* what;
        int x, y;
        Rgb expected;
    };
    const std::vector<Probe> probes = {
        {"permanent meter filled part", 590, 166, {0, 255, 0}},
        {"permanent meter empty part", 650, 166, {255, 255, 255}},
        {"temporary meter filled part", 640, 286, {0, 255, 0}},
        {"temporary meter empty part", 668, 286, {255, 255, 255}},
        {"mix column above the split", 725, 170, {255, 255, 96}},
        {"mix column below the split", 725, 260, {255, 32, 32}},
        {"zap gauge, spent part", 645, 410, {255, 255, 255}},
        {"zap gauge, running part", 645, 500, {128, 0, 255}},
        {"boost gauge, spent part", 705, 495, {255, 255, 255}},
        {"boost gauge, running part", 705, 505, {128, 0, 255}},
    };
    for (const Probe& p : probes) {
        const Rgb c = at(image, p.x, p.y);
        EXPECT_NEAR(c.r, p.expected.r, 12) << p.what;
        EXPECT_NEAR(c.g, p.expected.g, 12) << p.what;
        EXPECT_NEAR(c.b, p.expected.b, 12) << p.what;
    }
    // The labels are black on the meters.
    int dark = 0;
    for (int x = 455; x < 540; ++x)
        for (int y = 155; y < 173; ++y) dark += at(image, x, y).g < 60;
    EXPECT_GT(dark, 100);

    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(static_cast<GLuint>(program), shaderPrograms[ShaderProgram::Basic]);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for (float channel : colour) EXPECT_EQ(channel, 1.0f);
}

TEST_F(UpgradePanelDrawing, FlowArrowsDarkenTheMeterTheMixFavours) {
    // With the mix at 100 the permanent arrow is 120 long and the temporary one has no length.
    UpgradePanel panel;
    panel.update(0, 100);
    panel.permanentMeter = 0;
    panel.temporaryMeter = 0;
    panel.draw(4, 100);
    const PixelImage image = readScreen();
    writePng(testImagePath(VORNIK_BINARY_DIR, "upgrade_panel_arrows.png"), image);
    // Near its tip (past the label) the white meter is darkened, beyond the tip not.
    EXPECT_LT(at(image, 550, 165).g, 220);
    EXPECT_GT(at(image, 600, 165).g, 240);
    EXPECT_GT(at(image, 550, 285).g, 240);
}

TEST_F(UpgradePanelDrawing, CellsAreTintedByKindAndSpecialsCarryTheirIcon) {
    UpgradePanel panel;
    // A busy panel on a HUD-like ground; the picture is kept to look at.
    stock(panel, {6, 7, 8, 10, 9, 11});
    panel.update(2, 70);
    panel.permanentMeter = 0.6f;
    panel.temporaryMeter = 0.35f;
    panel.bonusZapTimer = 600;
    panel.boostTimer = 200;
    glClearColor(0.55f, 0.6f, 0.68f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    panel.draw(2, 70);
    const PixelImage image = readScreen();
    writePng(testImagePath(VORNIK_BINARY_DIR, "upgrade_panel_cells.png"), image);

    const auto dominant = [&](int x, int y) {
        const Rgb c = at(image, x, y);
        if (c.r > 150 && c.g > 150 && c.b < 80) return 9;  // yellow
        if (c.r > 150 && c.g < 80 && c.b < 80) return 0;
        if (c.g > 150 && c.r < 80 && c.b < 80) return 1;
        if (c.b > 150 && c.r < 80 && c.g < 80) return 2;
        return -1;
    };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(dominant(475 + 50 * static_cast<int>(i), 190), panel.permanent[i]->kind) << "permanent " << i;
    EXPECT_EQ(dominant(475, 310), 0);
    EXPECT_EQ(dominant(525, 310), 1);
    EXPECT_EQ(dominant(575, 310), 2);
    // The strike cell: yellow at its sides, the dark crosshair in the 30-unit icon from x 610.
    EXPECT_EQ(dominant(605, 310), 9);
    EXPECT_EQ(dominant(645, 310), 9);
    int ink = 0;
    for (int x = 610; x < 640; ++x) ink += at(image, x, 315).r < 90;
    EXPECT_GT(ink, 6);
    for (int x = 603; x < 609; ++x) EXPECT_GT(at(image, x, 315).r, 90) << x;
    for (int x = 641; x < 647; ++x) EXPECT_GT(at(image, x, 315).r, 90) << x;
}

TEST_F(UpgradePanelDrawing, EnteringCellStaysHiddenBeyondHalfASlotThenGrowsToFullWidth) {
    useProgram(shaderPrograms[ShaderProgram::Color]);  // untextured, to measure the quad itself
    Upgrade cell(1, 5.0f);
    struct Stage {
        int frames;  // drawn frames so far
        float target;
        int left;  // -1: nothing shown
    };
    // Right edge at 675 while the cell narrows; full 50 units from slot 3.5 on.
    const std::vector<Stage> stages = {
        {1, 4, -1}, {49, 4, -1}, {75, 4, 662}, {100, 4, 650}, {130, 4, 650}, {180, 3, 625}, {230, 3, 600},
    };
    int drawn = 0;
    for (const Stage& s : stages) {
        while (drawn < s.frames) {
            clear();
            cell.draw(s.target);
            ++drawn;
        }
        const auto [left, right] = litSpan(readScreen(), 195);
        SCOPED_TRACE(testing::Message() << "after " << s.frames << " frames, slot " << cell.slot);
        if (s.left < 0) {
            EXPECT_EQ(left, -1);
            continue;
        }
        EXPECT_NEAR(left, s.left, 1);
        EXPECT_NEAR(right, s.left == 600 ? 649 : 674, 1);
    }
    EXPECT_FLOAT_EQ(cell.slot, 3.0f);  // never below its index
}

TEST_F(UpgradePanelDrawing, UsedStockSlidesDownOneSlotOverAHundredFrames) {
    UpgradePanel panel;
    stock(panel, {9, 6});
    EXPECT_EQ(panel.useTemporary(), UpgradeKind::BonusZaps);
    ASSERT_EQ(panel.temporary.size(), 1u);
    Upgrade& left = *panel.temporary[0];
    EXPECT_FLOAT_EQ(left.slot, 1.0f);
    for (int frame = 1; frame <= 150; ++frame) {
        panel.draw(1, 50);
        if (frame == 50) {
            EXPECT_NEAR(left.slot, 0.5f, 1e-4);
        }
        if (frame == 99) {
            EXPECT_GT(left.slot, 0.0f);
        }
    }
    EXPECT_EQ(left.slot, 0.0f);
    const PixelImage image = readScreen();
    const Rgb c = at(image, 475, 310);
    EXPECT_GT(c.r, 150);
    EXPECT_LT(c.g, 80);
}

// A stock longer than the row: every cell is stepped, only the first five places show.
TEST_F(UpgradePanelDrawing, StockBeyondTheRowSlidesButStaysHidden) {
    UpgradePanel panel;
    stock(panel, {6, 6, 6, 6, 6, 6, 6, 7});
    panel.useTemporary();
    panel.useTemporary();
    // Two slots take 200 frames; the steps of 0.01 leave a hair to the last one.
    for (int frame = 0; frame < 201; ++frame) panel.draw(1, 50);
    ASSERT_EQ(panel.temporary.size(), 6u);
    for (size_t i = 0; i < panel.temporary.size(); ++i) EXPECT_FLOAT_EQ(panel.temporary[i]->slot, static_cast<float>(i));
    const PixelImage image = readScreen();
    // The last cell (green, index 5) waits beyond the row: the half cell at 650..675 is red.
    const Rgb c = at(image, 660, 310);
    EXPECT_GT(c.r, 150);
    EXPECT_LT(c.g, 80);
    int lastLit = -1;
    for (int x = 450; x < 705; ++x) lastLit = at(image, x, 310).r > 30 ? x : lastLit;
    EXPECT_EQ(lastLit, 674);
}

}  // namespace
