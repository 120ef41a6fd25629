#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <cmath>
#include <vector>

#include "core/math_functions.h"
#include "core/random.h"
#include "game/cannon.h"
#include "game/level.h"
#include "game/target_marker.h"
#include "render/drawing.h"
#include "render/shader_programs.h"
#include "render/texture.h"
#include "support/gl_context.h"

namespace {

constexpr int side = 512;

// A board drawn the board renderer's way: 384 x 512 units into a 512 x 512 area.
class CannonDrawing : public ::testing::Test {
protected:
    CannonDrawing() : gl(side, side), level(false, settings()) {}

    void SetUp() override {
        if (!gl.ok()) GTEST_SKIP() << "no display";
        ASSERT_EQ(chdir(VORNIK_GAME_DIR), 0);  // images and shaders come from content/
        testing::internal::CaptureStdout();
        initBasicShader();
        loadShaders(nullptr);
        loadTexture(&base, "cannon_base.tvx");
        loadTexture(&bar, "cannon_bar.tvx");
        loadTexture(&gear, "gear.tvx");
        testing::internal::GetCapturedStdout();
        seedRandom(3);

        glViewport(0, 0, side, side);
        setOrthoBounds(0, 0, 384, 512);
        glClearColor(0.78f, 0.7f, 0.5f, 1);  // sand
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        useProgram(shaderPrograms[ShaderProgram::Basic]);
        glColor4f(1, 1, 1, 1);
    }
    void TearDown() override {
        glDeleteTextures(1, &base);
        glDeleteTextures(1, &bar);
        glDeleteTextures(1, &gear);
    }

    static LevelLines settings() {
        LevelLines s;
        s.waveCount = 0;
        return s;
    }

    static const uint8_t* pixel(const PixelImage& image, float x, float y) {
        const int px = static_cast<int>(clampInt(static_cast<int>(x * side / 384), 0, side - 1));
        const int py = static_cast<int>(clampInt(side - 1 - static_cast<int>(y), 0, side - 1));
        return image.at(px, py);
    }
    static bool isSand(const uint8_t* p) { return std::abs(p[0] - 199) < 4 && std::abs(p[1] - 179) < 4; }

    GlContext gl;
    Level level;
    GLuint base = 0, bar = 0, gear = 0;
};

TEST_F(CannonDrawing, BuiltCannonShowsBaseBarrelGearsAndShot) {
    Cannon left(96, base, bar, gear, &level);
    Cannon right(288, base, bar, gear, &level);
    left.angle = -1.5707963f + 0.5f;
    right.angle = -1.5707963f - 0.3f;
    right.shots.emplace_back(1.0f, 0.0f, 0.0f, 288.0f, 512.0f, 200.0f, 100.0f, 50, false);
    left.draw(505);
    right.draw(505);
    const PixelImage image = readScreen();
    writePng(testImagePath(VORNIK_BINARY_DIR, "cannons.png"), image);

    // The base stands from y 495 to the board's edge.
    EXPECT_FALSE(isSand(pixel(image, 96, 508)));
    EXPECT_TRUE(isSand(pixel(image, 96, 490 - 20)));
    // The barrel reaches along its angle: 20 units out it is drawn, 30 units out there is sand.
    const float a = left.angle;
    EXPECT_FALSE(isSand(pixel(image, 96 + 20 * std::cos(a), 505 + 20 * std::sin(a))));
    EXPECT_TRUE(isSand(pixel(image, 96 + 30 * std::cos(a), 505 + 30 * std::sin(a))));
    // The shot line, pure red along its way up the board.
    const uint8_t* line = pixel(image, 244, 306);
    EXPECT_GT(line[0], 150);
    EXPECT_LT(line[1], 120);

    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(static_cast<GLuint>(program), shaderPrograms[ShaderProgram::Basic]);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for (GLfloat c : colour) EXPECT_EQ(c, 1);
}

TEST_F(CannonDrawing, BaseCoversTheRootOfTheBarrel) {
    Cannon c(192, base, bar, gear, &level);
    c.gear1X = c.gear2X = 100;  // gears off the turret's face
    c.draw(505);
    const PixelImage image = readScreen();
    writePng(testImagePath(VORNIK_BINARY_DIR, "cannon_upright.png"), image);
    // Above the base the barrel shows in its light grey; inside the base, the housing's dark slot.
    EXPECT_GT(pixel(image, 192, 488)[0], 110);
    EXPECT_LT(pixel(image, 192, 502)[0], 70);
}

TEST_F(CannonDrawing, SunkCannonIsOutOfSight) {
    Cannon c(192, base, bar, gear, &level);
    c.draw(540);
    const PixelImage image = readScreen();
    for (float x = 150; x <= 234; x += 4) {
        for (float y = 440; y < 512; y += 4) EXPECT_TRUE(isSand(pixel(image, x, y))) << x << "," << y;
    }
}

TEST_F(CannonDrawing, SpotLightIsCutByAnEnemyShadow) {
    // Ground and flat normals for the light program.
    GLuint ground = 0, normals = 0;
    const std::vector<uint8_t> white(4 * 4 * 4, 255);
    std::vector<uint8_t> flat;
    for (int i = 0; i < 16; ++i) flat.insert(flat.end(), {127, 127, 255, 255});
    glActiveTexture(GL_TEXTURE1);
    createTexture(&normals);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, flat.data());
    glActiveTexture(GL_TEXTURE0);
    createTexture(&ground);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glBlendFunc(GL_ONE, GL_ONE);

    const uint32_t slot = level.addEnemy(8, false);
    level.enemies[slot]->x = 192;
    level.enemies[slot]->y = 380;
    Cannon c(192, base, bar, gear, &level);
    c.range = 300;  // reaches 280 from the muzzle at (192, 485)
    c.drawLight();
    glDisable(GL_STENCIL_TEST);
    const PixelImage image = readScreen();
    writePng(testImagePath(VORNIK_BINARY_DIR, "cannon_light.png"), image);

    EXPECT_GT(pixel(image, 192, 420)[0], 40);   // between the muzzle and the enemy
    EXPECT_EQ(pixel(image, 192, 300)[0], 0);    // in the enemy's shadow
    EXPECT_GT(pixel(image, 150, 330)[0], 20);   // beside the shadow, inside the cone
    EXPECT_EQ(pixel(image, 192, 485 - 290)[0], 0);  // beyond the reach

    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(static_cast<GLuint>(program), shaderPrograms[ShaderProgram::SpotLight]);
    GLint func = 0;
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    EXPECT_EQ(func, GL_EQUAL);
    glDeleteTextures(1, &ground);
    glDeleteTextures(1, &normals);
}

TEST_F(CannonDrawing, MarkerShowsOnlyWhenSmall) {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    TargetMarker wide;
    wide.x = 100;
    wide.y = 300;
    wide.radius = 31;
    wide.draw();
    TargetMarker m;
    m.x = 100;
    m.y = 100;
    m.radius = 12;
    m.draw();
    const PixelImage image = readScreen();
    writePng(testImagePath(VORNIK_BINARY_DIR, "target_marker.png"), image);
    // Bars at 12 units right, below, left and above the centre; the centre stays clear.
    for (const auto& p : {std::array<float, 2>{112, 100}, {100, 112}, {88, 100}, {100, 88}}) {
        const uint8_t* bar = pixel(image, p[0], p[1]);
        EXPECT_GT(bar[0], 200) << p[0] << "," << p[1];
        EXPECT_LT(bar[1], 40) << p[0] << "," << p[1];
    }
    EXPECT_EQ(pixel(image, 100, 100)[1], 255);
    EXPECT_EQ(pixel(image, 131, 300)[1], 255);  // radius 31: not drawn

    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(static_cast<GLuint>(program), shaderPrograms[ShaderProgram::Basic]);
}

}  // namespace
