#pragma once
// A small GL harness for the shader gallery: one window, programs built from the
// GLSL sources the way the game's registry builds them, pictures to feed them and
// pixel read-back. Images are bottom-up RGBA bytes, as glReadPixels gives them.
#include <GL/glew.h>

#include <cstdint>

#include "render/drawing.h"
#include <string>
#include <vector>

namespace gallery {

constexpr int windowWidth = 600;
constexpr int windowHeight = 520;
// The game's screen copies are the next powers of two above the window.
constexpr int copyWidth = 1024;
constexpr int copyHeight = 1024;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Opens the test window (the game's window hints) once per process; false when
// there is no display. Quads, projections and text are the game's own functions.
bool openContext();

// A GLSL source as it lies in assets/shaders/.
std::string readShaderSource(const std::string& entry);

GLuint makeTexture(int width, int height, const std::vector<uint8_t>& rgba, GLenum format = GL_RGBA);
void deleteTexture(GLuint texture);
// The font atlas from the source tree: its pixels top row first, and as a texture.
Image loadFontPixels();
GLuint loadFontTexture();

// The fixed test picture: colour bars, a grey ramp, a checker board and a white panel.
std::vector<uint8_t> testPicture(int width, int height);

// The game's own text drawing with `font` as the atlas, left aligned.
void drawText(GLuint font, const char* text, float x, float y, float size);

// Draws the test picture over the window with a plain program and copies the
// framebuffer into `copy`, as the game's screen copies do (clears afterwards).
void drawPictureAndCopy(GLuint picture, GLuint plain, GLuint copy);
// The copy drawn back over the whole window through `program` (already bound).
void drawCopy(GLuint copy);

Image readWindow(int x = 0, int y = 0, int width = windowWidth, int height = windowHeight);
// Largest difference of any channel of any pixel (RGB only).
int maxDifference(const Image& a, const Image& b);
double meanBrightness(const Image& image);
bool savePng(const Image& image, const std::string& path);
// Frames side by side, each halved, for looking at a program's time course at a glance.
Image contactSheet(const std::vector<Image>& frames);
std::string galleryDir();

}  // namespace gallery
