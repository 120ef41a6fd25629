#include "platform/input.h"

#include <GLFW/glfw3.h>

#include <cmath>

#include "platform/window.h"

namespace {

// With no window open nothing is held and the mouse rests at the origin.
class WindowInput : public InputSource {
public:
    bool keyDown(int32_t key) override { return window && glfwGetKey(window, key) == GLFW_PRESS; }
    bool mouseButtonDown(int32_t button) override {
        return window && glfwGetMouseButton(window, button) == GLFW_PRESS;
    }
    void mousePosition(int* x, int* y) override {
        double px = 0, py = 0;
        int windowW = 0, windowH = 0, framebufferW = 0, framebufferH = 0;
        if (window) {
            glfwGetCursorPos(window, &px, &py);
            glfwGetWindowSize(window, &windowW, &windowH);
            glfwGetFramebufferSize(window, &framebufferW, &framebufferH);
        }
        windowToFramebuffer(px, py, windowW, windowH, framebufferW, framebufferH, x, y);
    }
};

WindowInput windowInput;
InputSource* installed = nullptr;

}  // namespace

InputSource& inputSource() { return installed ? *installed : windowInput; }

void setInputSource(InputSource* source) { installed = source; }

void windowToFramebuffer(double x, double y, int windowW, int windowH, int framebufferW, int framebufferH,
                         int* pixelX, int* pixelY) {
    // Hit boxes are in framebuffer pixels; on a scaled display the cursor is not.
    if (windowW > 0 && framebufferW > 0) x = x * framebufferW / windowW;
    if (windowH > 0 && framebufferH > 0) y = y * framebufferH / windowH;
    *pixelX = static_cast<int>(std::floor(x));
    *pixelY = static_cast<int>(std::floor(y));
}
