#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <vector>

#include "game/level.h"
#include "game/light_flash.h"
#include "render/drawing.h"
#include "render/shader_programs.h"
#include "render/texture.h"
#include "support/game_content.h"
#include "support/gl_context.h"

namespace {

constexpr int side = 512;

// Drawing with the game's shaders, inside the state the board renderer sets for its light passes.
class ShadedDrawing : public ::testing::Test {
protected:
    ShadedDrawing() : gl(side, side), level(false, settings()) {}

    void SetUp() override {
        if (!gl.ok()) GTEST_SKIP() << "no display";
        ASSERT_TRUE(enterGameAndBuildShaders(false));
        ASSERT_NE(shaderPrograms[ShaderProgram::Light], 0u);

        // White ground on unit 0, a flat normal map on unit 1.
        const std::vector<uint8_t> white(4 * 4 * 4, 255);
        std::vector<uint8_t> flat;
        for (int i = 0; i < 16; ++i) flat.insert(flat.end(), {127, 127, 255, 255});
        glActiveTexture(GL_TEXTURE1);
        createTexture(&normals);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, flat.data());
        glActiveTexture(GL_TEXTURE0);
        createTexture(&ground);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());

        glViewport(0, 0, side, side);
        setOrthoBounds(0, 0, 384, 512);
        glClearColor(0, 0, 0, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_STENCIL_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
    }
    void TearDown() override {
        glDeleteTextures(1, &ground);
        glDeleteTextures(1, &normals);
    }

    static LevelLines settings() {
        LevelLines s;
        s.waveCount = 0;
        return s;
    }

    // Red channel at a board point (units, y down).
    static int redAt(const PixelImage& image, float x, float y) {
        return image.at(static_cast<int>(x * side / 384), side - 1 - static_cast<int>(y))[0];
    }

    GlContext gl;
    Level level;
    GLuint ground = 0;
    GLuint normals = 0;
};

TEST_F(ShadedDrawing, EnemyShadowBlocksTheFlashAndTheStencilIsResetAfter) {
    const uint32_t slot = level.addEnemy(8, false);
    level.enemies[slot]->x = 200;
    level.enemies[slot]->y = 250;
    LightFlash flash(&level, 5, 5, 5, 150, 250, 200, 10);
    flash.draw();

    glDisable(GL_STENCIL_TEST);
    const PixelImage image = readScreen();
    writePng(testImagePath(VORNIK_BINARY_DIR, "light_flash.png"), image);
    // Two points 90 units from the light: in front of the enemy lit, behind it in its shadow.
    EXPECT_GT(redAt(image, 60, 250), 20);
    EXPECT_EQ(redAt(image, 240, 250), 0);
    EXPECT_GT(redAt(image, 150, 200), 20);  // off the shadow's line
    EXPECT_EQ(redAt(image, 200, 250), 0);   // the square itself is covered

    // The light quad set the stencil back to 0 for the next light.
    std::vector<uint8_t> stencil(static_cast<size_t>(side) * side);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, side, side, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
    size_t marked = 0;
    for (uint8_t v : stencil) marked += v != 0;
    EXPECT_EQ(marked, 0u);
}

TEST_F(ShadedDrawing, RadiusShrinksWithLife) {
    LightFlash flash(&level, 5, 5, 5, 192, 256, 200, 4);
    flash.draw();
    const PixelImage full = readScreen();
    glClear(GL_COLOR_BUFFER_BIT);
    for (int i = 0; i < 3; ++i) flash.update();  // life 1: radius 50
    flash.draw();
    const PixelImage last = readScreen();
    EXPECT_GT(redAt(full, 192, 256 + 80), 0);
    EXPECT_EQ(redAt(last, 192, 256 + 80), 0);
    EXPECT_GT(redAt(last, 192, 256 + 20), 0);
}

TEST_F(ShadedDrawing, BeamsDrawTheirPassesAndRestoreBasicWhite) {
    glDisable(GL_STENCIL_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const Beam plain(0, 1, 0, 100, 500, 100, 100, 50, false);
    plain.draw(false);  // a plain beam has no first pass
    EXPECT_EQ(readScreen().at(side / 2, side / 2)[1], 0);

    plain.draw(true);
    level.beams.emplace_back(1.0f, 0.0f, 0.0f, 300.0f, 500.0f, 300.0f, 100.0f, 200, true);
    level.drawBeams();
    const PixelImage image = readScreen();
    writePng(testImagePath(VORNIK_BINARY_DIR, "beams.png"), image);
    auto pixel = [&](float x, float y) {
        return image.at(static_cast<int>(x * side / 384), side - 1 - static_cast<int>(y));
    };
    EXPECT_GT(pixel(100, 300)[1], 200);  // the plain green line
    EXPECT_GT(pixel(300, 300)[0], 100);  // the red glow along its centre line
    // The centre line is opaque from P1 to P3, so the glow stays bright close to both ends.
    EXPECT_GT(pixel(300, 470)[0], 100);
    EXPECT_GT(pixel(300, 130)[0], 100);
    EXPECT_EQ(pixel(340, 300)[0], 0);    // beyond the band, one 15-unit step to the side
    EXPECT_EQ(pixel(200, 300)[0], 0);

    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(static_cast<GLuint>(program), shaderPrograms[ShaderProgram::Basic]);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1);
    EXPECT_EQ(colour[1], 1);
    EXPECT_EQ(colour[2], 1);
    EXPECT_EQ(colour[3], 1);
}

TEST_F(ShadedDrawing, EnemiesDrawBlackThroughTheColorProgramAndRestoreBasicWhite) {
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const uint32_t slot = level.addEnemy(8, false);
    level.enemies[slot]->x = 200;
    level.enemies[slot]->y = 250;
    glColor4f(0, 1, 0, 1);  // whatever the caller left current
    level.drawEnemies();
    const PixelImage image = readScreen();
    const uint8_t* inside = image.at(200 * side / 384, side - 1 - 250);
    EXPECT_EQ(inside[0], 0);
    EXPECT_EQ(inside[1], 0);
    EXPECT_EQ(inside[2], 0);
    EXPECT_EQ(redAt(image, 220, 250), 255);

    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(static_cast<GLuint>(program), shaderPrograms[ShaderProgram::Basic]);
    EXPECT_NE(shaderPrograms[ShaderProgram::Basic], shaderPrograms[ShaderProgram::Color]);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for (GLfloat c : colour) EXPECT_EQ(c, 1);
}

}  // namespace
