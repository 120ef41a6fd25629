#pragma once
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "support/gl_context.h"

// A fresh window per test, drawn with the fixed-function pipeline unless a
// test binds a program, without multisampling so edges fall on pixel centres.
class GlTest : public ::testing::Test {
public:
    void openWindow(int width, int height) {
        context = std::make_unique<GlContext>(width, height);
        if (!context->ok()) GTEST_FAIL() << "no OpenGL window (is a display set?)";
        glDisable(GL_MULTISAMPLE);
        glUseProgram(0);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
    }
    void TearDown() override { context.reset(); }

    // A nearest-filtered RGBA texture, rows given bottom (row 0) first.
    static GLuint makeTexture(int width, int height, const std::vector<uint32_t>& rgbaRows) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        std::vector<uint8_t> bytes;
        for (uint32_t p : rgbaRows) {
            bytes.push_back(static_cast<uint8_t>(p >> 24));
            bytes.push_back(static_cast<uint8_t>(p >> 16));
            bytes.push_back(static_cast<uint8_t>(p >> 8));
            bytes.push_back(static_cast<uint8_t>(p));
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        return texture;
    }

    // Colour of the window pixel at (x, y) counted from the TOP-left, as 0xRRGGBB.
    static uint32_t pixelTopDown(const PixelImage& image, int x, int y) {
        const uint8_t* p = image.at(x, image.height - 1 - y);
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }

protected:
    std::unique_ptr<GlContext> context;
};
