/*
 * Builds the GL state and textures that board tests share, and frees them in reverse order. The
 * generator is seeded right before the sand is made so that sandSeed decides it, and stdout is
 * captured while the textures are made.
 */
#include "board_gl_setup.h"

#include <gtest/gtest.h>

#include <GL/glew.h>

#include "core/random.h"
#include "game/control_button.h"
#include "render/sand.h"
#include "render/text.h"
#include "support/game_content.h"

bool setUpBoardDrawing(uint32_t sandSeed) {
    if (!enterGameAndBuildShaders(true)) return false;
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 1);
    seedRandom(sandSeed);
    testing::internal::CaptureStdout();
    generateSand(nullptr);
    generateSandNormalMap(nullptr);
    ControlButton::loadTexture();
    testing::internal::GetCapturedStdout();
    return true;
}

void tearDownBoardDrawing() {
    ControlButton::deleteTexture();
    deleteSandNormalMap();
    freeSandTextures();
    unloadFont();
}
