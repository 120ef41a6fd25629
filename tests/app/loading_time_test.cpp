#include <GL/glew.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "game/control_button.h"
#include "render/sand.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "support/gl_context.h"

namespace {

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The real loading work of start-up, without the boot log's typing waits,
// run from the staged game folder so the archives are read as the game reads them.
TEST(LoadingTime, StartUpWorkIsQuick) {
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(VORNIK_GAME_DIR);
    {
        GlContext context(1000, 600);
        if (!context.ok()) GTEST_SKIP() << "no display";
        std::stringstream logs;
        std::streambuf* oldOut = std::cout.rdbuf(logs.rdbuf());

        double t0 = seconds();
        initBasicShader();
        loadShaders(nullptr);
        glFinish();
        double t1 = seconds();
        loadFont();
        ControlButton::loadTexture();
        glFinish();
        double t2 = seconds();
        generateTextures(nullptr);
        glFinish();
        double t3 = seconds();
        createScreenCopyTexture();
        glFinish();
        double t4 = seconds();

        std::cout.rdbuf(oldOut);
        std::printf("loading: shaders %.3f s, images %.3f s, sand %.3f s, framebuffers %.3f s, "
                    "all %.3f s\n",
                    t1 - t0, t2 - t1, t3 - t2, t4 - t3, t4 - t0);
        EXPECT_NE(fontTexture, 0u);
        // Generous: sanitizer builds run several times slower.
        EXPECT_LT(t4 - t0, 5.0);

        deleteScreenTextures();
        freeSandTextures();
        ControlButton::deleteTexture();
        unloadFont();
    }
    std::filesystem::current_path(old);
}

}  // namespace
