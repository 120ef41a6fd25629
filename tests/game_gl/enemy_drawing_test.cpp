#include <gtest/gtest.h>

#include <GL/glew.h>

#include <vector>

#include "game/level.h"
#include "support/gl_context.h"
#include "render/drawing.h"

namespace {

// The board's 384 x 512 units drawn into a 512 x 512 area, as the board renderer does.
constexpr int side = 512;
constexpr float unitsPerPixelX = 384.0f / side;

class EnemyDrawing : public ::testing::Test {
protected:
    EnemyDrawing() : gl(side, side), level(false, settings()) {}

    void SetUp() override {
        if (!gl.ok()) GTEST_SKIP() << "no display";
        glViewport(0, 0, side, side);
        setOrthoBounds(0, 0, 384, 512);
        glDisable(GL_BLEND);
        glClearColor(1, 1, 1, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    static LevelLines settings() {
        LevelLines s;
        s.waveCount = 0;
        return s;
    }

    void place(float x, float y, float size) {
        const uint32_t slot = level.addEnemy(size > 6 ? 8 : 4, false);
        level.enemies[slot]->x = x;
        level.enemies[slot]->y = y;
        level.enemies[slot]->size = size;
    }

    // Marks into the stencil the way the light passes do: colour off, 1 wherever drawn.
    void beginShadowMarking() {
        glEnable(GL_STENCIL_TEST);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    }
    std::vector<uint8_t> readStencil() {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_STENCIL_TEST);
        std::vector<uint8_t> s(static_cast<size_t>(side) * side);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, side, side, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, s.data());
        return s;
    }
    // Stencil at a board point (units, y down).
    static uint8_t stencilAt(const std::vector<uint8_t>& s, float x, float y) {
        const int px = static_cast<int>(x / unitsPerPixelX);
        const int py = side - 1 - static_cast<int>(y);
        return s[static_cast<size_t>(py) * side + px];
    }
    // Saves the stencil as a picture (marked black on white) to look at.
    void saveStencil(const std::vector<uint8_t>& s, const char* name) {
        PixelImage image;
        image.width = side;
        image.height = side;
        image.rgba.resize(s.size() * 4);
        for (size_t i = 0; i < s.size(); ++i) {
            const uint8_t v = s[i] ? 0 : 255;
            image.rgba[i * 4] = image.rgba[i * 4 + 1] = image.rgba[i * 4 + 2] = v;
            image.rgba[i * 4 + 3] = 255;
        }
        writePng(testImagePath(VORNIK_BINARY_DIR, name), image);
    }

    GlContext gl;
    Level level;
};

TEST_F(EnemyDrawing, EnemiesAreOpaqueBlackSquares) {
    place(96, 128, 8);
    place(288, 384, 4);
    level.enemies[1]->takeDamage(1e6f);  // dead but not taken out: still drawn
    level.drawEnemies();
    const PixelImage image = readScreen();
    writePng(testImagePath(VORNIK_BINARY_DIR, "enemies.png"), image);
    auto pixel = [&](float x, float y) {
        return image.at(static_cast<int>(x / unitsPerPixelX), side - 1 - static_cast<int>(y));
    };
    for (auto [x, y] : {std::pair{96.0f, 128.0f}, {93.0f, 125.0f}, {99.0f, 131.0f}, {288.0f, 384.0f}}) {
        const uint8_t* p = pixel(x, y);
        EXPECT_EQ(p[0], 0) << x << "," << y;
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[2], 0);
    }
    for (auto [x, y] : {std::pair{96.0f, 138.0f}, {106.0f, 128.0f}, {288.0f, 390.0f}}) {
        EXPECT_EQ(pixel(x, y)[0], 255) << x << "," << y;
    }
    // It leaves white current for whoever draws next.
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1);
    EXPECT_EQ(colour[3], 1);
}

TEST_F(EnemyDrawing, DirectionalShadowsExtrudeByTwentyOverZ) {
    place(200, 100, 8);
    place(200, 300, 8);
    beginShadowMarking();
    level.drawDirectionalShadows(-1, 0, 0.5f);  // 40 units to the left
    const std::vector<uint8_t> s = readStencil();
    saveStencil(s, "directional_shadows.png");
    for (float y : {100.0f, 300.0f}) {
        EXPECT_EQ(stencilAt(s, 194, y), 1);
        EXPECT_EQ(stencilAt(s, 170, y), 1);
        EXPECT_EQ(stencilAt(s, 158, y), 1);
        EXPECT_EQ(stencilAt(s, 150, y), 0);  // past 200 - 4 - 40
        EXPECT_EQ(stencilAt(s, 210, y), 0);  // nothing on the lit side
        EXPECT_EQ(stencilAt(s, 201, y), 0);  // nor on the square itself
        EXPECT_EQ(stencilAt(s, 180, y + 10), 0);
    }
}

TEST_F(EnemyDrawing, LightStraightDownDrawsNoShadow) {
    place(200, 100, 8);
    beginShadowMarking();
    level.drawDirectionalShadows(0, 0, 1);
    const std::vector<uint8_t> s = readStencil();
    size_t marked = 0;
    for (uint8_t v : s) marked += v;
    EXPECT_EQ(marked, 0u);
}

TEST_F(EnemyDrawing, PointLightShadowsFallAwayFromTheLightWithinItsRadius) {
    place(100, 100, 8);
    place(300, 400, 8);  // farther than the radius: no shadow
    beginShadowMarking();
    level.drawShadows(60, 100, 100);
    const std::vector<uint8_t> s = readStencil();
    saveStencil(s, "point_shadows.png");
    EXPECT_EQ(stencilAt(s, 100, 100), 1);  // the square itself is covered
    EXPECT_EQ(stencilAt(s, 130, 100), 1);  // behind it, away from the light
    EXPECT_EQ(stencilAt(s, 145, 106), 1);  // the image square around (140, 100), side 16
    EXPECT_EQ(stencilAt(s, 152, 100), 0);
    EXPECT_EQ(stencilAt(s, 80, 100), 0);   // between the light and the square
    EXPECT_EQ(stencilAt(s, 300, 400), 0);
    EXPECT_EQ(stencilAt(s, 340, 400), 0);
}

}  // namespace
