#pragma once
// Shared set-up of the effect tests: the game's program registry built once from
// the staged shaders archive, the test picture, a screen copy and helpers that run
// a program the way its game use site does.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "gallery_gl.h"
#include "program_table.h"

namespace gallery {

class GalleryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // The registry's handle of a program, by its name in the table.
    static GLuint program(const std::string& name);
    // Binds a program whose only uniform is time through its setter.
    static void useTimed(const std::string& name, float time);

    // The test picture on the screen, copied like the game's screen copies; the part
    // of the copy outside the window is filled with `outside` (a stand-in for the
    // undefined texels the copy reads there).
    static void copyPicture(uint8_t outside);
    // Copy of the current window, surround filled the same way.
    static void copyWindow(uint8_t outside);
    // Clears, then draws the copy through `name` after `setUniforms` ran with it bound.
    static Image pass(const std::string& name, const std::function<void()>& setUniforms);
    static Image plainCopy();

    // Saves a picture into build/shader_gallery/ for looking at.
    static void keep(const std::string& file, const Image& image);

    // What initBasicShader and loadShaders wrote to the standard output.
    static std::string& registryLog();
    static GLuint picture;
    static GLuint copy;
    static GLuint font;
};

Image blackImage();

}  // namespace gallery
