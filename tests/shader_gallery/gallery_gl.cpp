/*
 * Supplies the GL context, textures, drawing and pixel read-back that the tests build on, plus
 * measures and PNG output for the results. openContext has to succeed before a function that calls
 * GL is used. Pixels travel as RGBA bytes with the bottom row first, from testPicture through
 * makeTexture to readWindow and the comparisons. The font file is the exception: it is loaded top
 * row first and turned over when it becomes a texture.
 */
#include "gallery_gl.h"

#include "render/text.h"
#include "support/gl_context.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace gallery {

bool openContext() {
    // Lives as long as the process: every test of the executable draws into it.
    static GlContext* context = new GlContext(windowWidth, windowHeight);
    if (!context->ok()) return false;
    static bool prepared = false;
    if (!prepared) {
        prepared = true;
        glViewport(0, 0, windowWidth, windowHeight);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Later clears rely on this black; GalleryTest::SetUp does not set it again.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    return true;
}

std::string readShaderSource(const std::string& entry) {
    std::ifstream in(std::string(VORNIK_SOURCE_DIR) + "/assets/shaders/" + entry, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `format` is only the internal format: the bytes are read as RGBA in any case, and GL_RGB drops
// their alpha. `rgba` must hold width * height * 4 bytes; when it is empty, storage is allocated
// with undefined content. The texture stays bound on return.
GLuint makeTexture(int width, int height, const std::vector<uint8_t>& rgba, GLenum format) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.empty() ? nullptr : rgba.data());
    return texture;
}

void deleteTexture(GLuint texture) { glDeleteTextures(1, &texture); }

Image loadFontPixels() {
    Image image;
    int n = 0;
    std::string path = std::string(VORNIK_SOURCE_DIR) + "/assets/images/font.png";
    unsigned char* pixels = stbi_load(path.c_str(), &image.width, &image.height, &n, 4);
    // A fresh Image gives a failed load empty pixels and zero sizes; loadFontTexture turns that
    // into texture 0.
    if (!pixels) return Image{};
    image.rgba.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
    stbi_image_free(pixels);
    return image;
}

GLuint loadFontTexture() {
    Image font = loadFontPixels();
    if (font.rgba.empty()) return 0;
    // The picture's top row goes last: textures are drawn with v = 1 at the top.
    int w = font.width, h = font.height;
    std::vector<uint8_t> rgba(font.rgba.size());
    // Row y takes source row h - 1 - y: with h = 4, row 0 takes row 3.
    for (int y = 0; y < h; ++y)
        std::copy(font.rgba.begin() + static_cast<std::ptrdiff_t>(h - 1 - y) * w * 4,
                  font.rgba.begin() + static_cast<std::ptrdiff_t>(h - y) * w * 4,
                  rgba.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
    return makeTexture(w, h, rgba);
}

std::vector<uint8_t> testPicture(int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    static const uint8_t bars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                       {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {30, 30, 30}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            float fy = static_cast<float>(y) / height;  // 0 at the bottom row
            float fx = static_cast<float>(x) / width;
            if (fy > 0.6f) {
                // At width 600 each bar is 75 pixels wide: x = 75 gives fx * 8 = 1, the yellow
                // bar. The min keeps the index inside the table.
                const uint8_t* c = bars[std::min(7, static_cast<int>(fx * 8))];
                p[0] = c[0]; p[1] = c[1]; p[2] = c[2];
            } else if (fy > 0.45f) {
                uint8_t g = static_cast<uint8_t>(fx * 255.0f);
                p[0] = g; p[1] = g; p[2] = g;
            } else if (fx < 0.5f) {
                // 16-pixel squares counted from the lower left: x = 0, y = 0 is on, x = 16, y = 0
                // is off.
                bool on = ((x / 16) + (y / 16)) % 2 == 0;
                p[0] = on ? 230 : 20; p[1] = on ? 120 : 40; p[2] = on ? 40 : 90;
            } else {
                bool panel = fx > 0.6f && fx < 0.9f && fy > 0.1f && fy < 0.35f;
                p[0] = panel ? 250 : 60; p[1] = panel ? 250 : 110; p[2] = panel ? 250 : 70;
            }
            p[3] = 255;
        }
    }
    return rgba;
}

void drawText(GLuint font, const char* text, float x, float y, float size) {
    fontTexture = font;
    ::drawText(text, x, y, size, TextAlign::Left);
}

void drawPictureAndCopy(GLuint picture, GLuint plain, GLuint copy) {
    glViewport(0, 0, windowWidth, windowHeight);
    setOrtho(1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(plain);
    drawTexturedQuad(picture, 0, 0, 1, 1, 0, 1, 0, 1);
    glBindTexture(GL_TEXTURE_2D, copy);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, copyWidth, copyHeight, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

void drawCopy(GLuint copy) {
    glViewport(0, 0, windowWidth, windowHeight);
    setOrtho(1, 1);
    // The quad spans only the window's part of the copy: u ends at 600 / 1024 = 0.5859375 and v at
    // 520 / 1024 = 0.5078125, so one texel falls on one pixel.
    drawTexturedQuad(copy, 0, 0, 1, 1, 0, static_cast<float>(windowWidth) / copyWidth, 0,
                     static_cast<float>(windowHeight) / copyHeight);
}

Image readWindow(int x, int y, int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    glFinish();
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    return image;
}

int maxDifference(const Image& a, const Image& b) {
    // Two bytes differ by 255 at most, so 256 marks a size mismatch and can't pass for a close
    // match.
    if (a.width != b.width || a.height != b.height) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        if (i % 4 == 3) continue;
        worst = std::max(worst, std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i])));
    }
    return worst;
}

// Unweighted mean of the three colour channels, from 0 to 1: a pure red image gives 1/3, an empty
// one 0.
double meanBrightness(const Image& image) {
    double sum = 0.0;
    for (size_t i = 0; i < image.rgba.size(); ++i)
        if (i % 4 != 3) sum += image.rgba[i];
    size_t pixels = image.rgba.size() / 4;
    return pixels ? sum / (pixels * 3.0 * 255.0) : 0.0;
}

bool savePng(const Image& image, const std::string& path) {
    stbi_flip_vertically_on_write(1);
    // Blending also changes the alpha read back, so a copy is made opaque for the file and the
    // caller's image stays as it was.
    std::vector<uint8_t> opaque = image.rgba;
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, opaque.data(), image.width * 4) != 0;
}

Image contactSheet(const std::vector<Image>& frames) {
    Image sheet;
    if (frames.empty()) return sheet;
    // The first frame sets the cell size: 600 x 520 gives 300 x 260, so six frames make a sheet
    // 300 * 6 + 4 * 5 = 1820 wide. The white fill shows in the 4-pixel gaps.
    int w = frames[0].width / 2, h = frames[0].height / 2;
    sheet.width = w * static_cast<int>(frames.size()) + 4 * (static_cast<int>(frames.size()) - 1);
    sheet.height = h;
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * h * 4, 255);
    for (size_t f = 0; f < frames.size(); ++f) {
        const Image& frame = frames[f];
        int ox = static_cast<int>(f) * (w + 4);
        // The second condition keeps the 2 x 2 block inside a frame smaller than the first; a
        // larger frame is cropped.
        for (int y = 0; y < h && 2 * y + 1 < frame.height; ++y)
            for (int x = 0; x < w && 2 * x + 1 < frame.width; ++x)
                for (int c = 0; c < 4; ++c) {
                    int sum = frame.at(2 * x, 2 * y)[c] + frame.at(2 * x + 1, 2 * y)[c] +
                              frame.at(2 * x, 2 * y + 1)[c] + frame.at(2 * x + 1, 2 * y + 1)[c];
                    sheet.rgba[(static_cast<size_t>(y) * sheet.width + ox + x) * 4 + c] = static_cast<uint8_t>(sum / 4);
                }
    }
    return sheet;
}

std::string galleryDir() {
    std::string dir = std::string(VORNIK_BINARY_DIR) + "/shader_gallery";
    // mkdir fails when the folder is already there, and the path is still valid; it makes one
    // level only.
    mkdir(dir.c_str(), 0755);
    return dir;
}

}  // namespace gallery
