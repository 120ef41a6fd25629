#pragma once
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdint>
#include <string>

#include "support/gl_context.h"

// An 800 x 600 window with the game's shaders, font and blending, drawing in a y-down space.
class EffectsGl : public ::testing::Test {
protected:
    EffectsGl() : gl(800, 600) {}
    void SetUp() override;
    void TearDown() override;

public:
    // Clears to the grey level given and sets the projection.
    void clear(float grey, int16_t width = 800, int16_t height = 600);
    // RGBA at a point of the window, y counted from the top.
    uint32_t pixel(int x, int y) const;
    static int red(uint32_t c) { return static_cast<int>(c >> 24); }
    static int green(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
    static int blue(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
    void save(const std::string& name) const;

    static GLuint boundProgram();
    static void expectWhite();

    GlContext gl;
};
