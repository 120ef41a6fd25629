/*
 * Moves the whole process into the game folder and leaves it there, then builds under gtest's
 * stdout capture, discarding the text.
 */
#include "support/game_content.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "render/shader_programs.h"
#include "render/text.h"

bool enterGameAndBuildShaders(bool withFont) {
    if (chdir(VORNIK_GAME_DIR) != 0) return false;
    testing::internal::CaptureStdout();
    initBasicShader();
    loadShaders(nullptr);
    if (withFont) loadFont();
    testing::internal::GetCapturedStdout();
    return true;
}
