#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A real window with the game's hints (applyWindowHints: not resizable, RGBA 8, no depth,
// stencil 8, 2 samples, windowed, default context) for tests that draw.
// It binds the `window` global, takes the size through setScreenSize(-1, -1)
// and initialises GLEW; the destructor closes the window (GLFW stays initialised).
class GlContext {
public:
    GlContext(int width, int height);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // False when no window could be made (no display): tests then skip. With
    // VORNIK_REQUIRE_DISPLAY set (not "0"), as `make test` does, the constructor
    // has recorded a test failure first.
    bool ok() const { return opened; }

private:
    bool opened = false;
};

// The X11 id of the `window`, for tools that send it events (xdotool --window).
unsigned long x11WindowId();

// Pixels read back from the current read buffer, RGBA, first row = bottom row.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // (x, y) with y counted from the bottom, as OpenGL does.
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

PixelImage readPixels(int x, int y, int width, int height);
// The whole window.
PixelImage readScreen();

// Saves an image top row first (flipping the GL order) so it views upright.
bool writePng(const std::string& path, const PixelImage& image);
bool writePpm(const std::string& path, const PixelImage& image);

// Where GL tests put the pictures they draw: <binary dir>/test_images/<name>.
std::string testImagePath(const std::string& binaryDir, const std::string& name);
