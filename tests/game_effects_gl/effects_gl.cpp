/*
 * Prepares the GL state the drawing tests start from and reads back what they painted.
 */
#include "effects_gl.h"

#include <unistd.h>

#include "render/drawing.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "support/game_content.h"

void EffectsGl::SetUp() {
    // A skip here leaves the test body out, but TearDown still runs, so it has to check gl.ok()
    // again.
    if (!gl.ok()) GTEST_SKIP() << "no display";
    ASSERT_TRUE(enterGameAndBuildShaders(false));
    ASSERT_NE(shaderPrograms[ShaderProgram::TextTransition2], 0u);
    loadFont();
    glViewport(0, 0, 800, 600);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
}

void EffectsGl::TearDown() {
    if (gl.ok()) unloadFont();
}

void EffectsGl::clear(float grey, int16_t width, int16_t height) {
    setOrtho(width, height);
    // The clear colour stays set, so a test can call glClear alone later and get the same grey.
    glClearColor(grey, grey, grey, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

uint32_t EffectsGl::pixel(int x, int y) const {
    uint8_t p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom, so y 0 reads row 599. Coordinates are window pixels whatever
    // projection clear has set.
    glReadPixels(x, 599 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

void EffectsGl::save(const std::string& name) const { writePng(testImagePath(VORNIK_BINARY_DIR, name), readScreen()); }

GLuint EffectsGl::boundProgram() {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return static_cast<GLuint>(program);
}

void EffectsGl::expectWhite() {
    GLfloat colour[4] = {0, 0, 0, 0};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1);
    EXPECT_EQ(colour[1], 1);
    EXPECT_EQ(colour[2], 1);
    EXPECT_EQ(colour[3], 1);
}
