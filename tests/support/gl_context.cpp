#include "gl_context.h"

// Before Xlib's headers, whose macros (None, Bool) break gtest's.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <sys/stat.h>

// A third-party single-file library: its own warnings are not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/window.h"
#include "render/shown_frame.h"

static void reportGlfwError(int code, const char* text) {
    std::fprintf(stderr, "GlContext: GLFW error 0x%x: %s\n", code, text);
}

// By hand without a display the GL tests skip; `make test` sets VORNIK_REQUIRE_DISPLAY so a
// suite that drew nothing cannot pass as green.
static void reportNoWindow(const std::string& why) {
    std::fprintf(stderr, "GlContext: %s\n", why.c_str());
    const char* required = std::getenv("VORNIK_REQUIRE_DISPLAY");
    if (required && *required && std::strcmp(required, "0") != 0)
        ADD_FAILURE() << "no OpenGL window (" << why << "), and VORNIK_REQUIRE_DISPLAY is set";
}

GlContext::GlContext(int width, int height) {
    // An Xvfb whose last client just left resets itself and refuses
    // connections for a moment; parallel tests hit that window often.
    // Without any display there is nothing to wait for.
    const char* display = std::getenv("DISPLAY");
    const int attempts = display && *display ? 50 : 1;
    glfwSetErrorCallback(nullptr);
    bool initialised = false;
    for (int attempt = 0; attempt < attempts && !initialised; ++attempt) {
        initialised = glfwInit() == GLFW_TRUE;
        if (!initialised && attempt + 1 < attempts) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    glfwSetErrorCallback(reportGlfwError);
    if (!initialised) {
        reportNoWindow("glfwInit failed");
        return;
    }
    applyWindowHints();
    window = glfwCreateWindow(width, height, "vornik test", nullptr, nullptr);
    if (!window) {
        reportNoWindow("no " + std::to_string(width) + " x " + std::to_string(height) + " window");
        glfwTerminate();
        return;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);
    glewExperimental = GL_TRUE;
    GLenum glew = glewInit();
    if (glew != GLEW_OK) {
        reportNoWindow(std::string("glewInit failed: ") + reinterpret_cast<const char*>(glewGetErrorString(glew)));
        glfwDestroyWindow(window);
        window = nullptr;
        glfwTerminate();
        return;
    }
    // GLEW may leave an error flag behind; tests check glGetError themselves.
    while (glGetError() != GL_NO_ERROR) {
    }
    setScreenSize(-1, -1);
    glViewport(0, 0, screenWidth, screenHeight);
    opened = true;
}

GlContext::~GlContext() {
    if (!opened) return;
    // Its frame copy goes with the context.
    forgetShownFrame();
    glfwDestroyWindow(window);
    window = nullptr;
    // GLFW stays initialised: terminating unloads the GL driver, whose few
    // leftover allocations LeakSanitizer then cannot trace to a library to
    // suppress. The next context reuses the initialised library.
}

unsigned long x11WindowId() { return window ? static_cast<unsigned long>(glfwGetX11Window(window)) : 0; }

PixelImage readPixels(int x, int y, int width, int height) {
    PixelImage image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    return image;
}

PixelImage readScreen() { return readPixels(0, 0, screenWidth, screenHeight); }

static std::vector<uint8_t> topFirst(const PixelImage& image) {
    std::vector<uint8_t> rows(image.rgba.size());
    size_t stride = static_cast<size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&image.rgba[y * stride], stride, &rows[(image.height - 1 - y) * stride]);
    return rows;
}

bool writePng(const std::string& path, const PixelImage& image) {
    std::vector<uint8_t> rows = topFirst(image);
    return stbi_write_png(path.c_str(), image.width, image.height, 4, rows.data(), image.width * 4) != 0;
}

bool writePpm(const std::string& path, const PixelImage& image) {
    std::vector<uint8_t> rows = topFirst(image);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", image.width, image.height);
    bool good = true;
    for (size_t i = 0; i < rows.size() && good; i += 4) good = std::fwrite(&rows[i], 1, 3, f) == 3;
    return std::fclose(f) == 0 && good;
}

std::string testImagePath(const std::string& binaryDir, const std::string& name) {
    std::string dir = binaryDir + "/test_images";
    mkdir(dir.c_str(), 0755);
    return dir + "/" + name;
}
