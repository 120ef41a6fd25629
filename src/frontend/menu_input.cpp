#include "frontend/menu_input.h"

#include <GLFW/glfw3.h>

#include <cmath>

#include "app/window.h"

namespace {

// With no window open nothing is held and the mouse rests at the origin.
class WindowInput : public MenuInput {
public:
    bool keyDown(int key) override { return window && glfwGetKey(window, key) == GLFW_PRESS; }
    bool mouseButtonDown(int button) override {
        return window && glfwGetMouseButton(window, button) == GLFW_PRESS;
    }
    void mousePosition(int* x, int* y) override {
        double px = 0, py = 0;
        if (window) glfwGetCursorPos(window, &px, &py);
        // Whole pixels, as the older window library reported them.
        *x = static_cast<int>(std::floor(px));
        *y = static_cast<int>(std::floor(py));
    }
};

WindowInput windowInput;
MenuInput* installed = nullptr;

}  // namespace

MenuInput& menuInput() { return installed ? *installed : windowInput; }

void setMenuInput(MenuInput* input) { installed = input; }
