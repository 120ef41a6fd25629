#pragma once

// The keyboard and the mouse as the menus poll them, once a step. The game
// reads the `window`; tests install a source of their own so they can hold
// keys and move the mouse without a real device.
class MenuInput {
public:
    virtual ~MenuInput() = default;
    // A GLFW key code.
    virtual bool keyDown(int key) = 0;
    // 0 left, 1 right.
    virtual bool mouseButtonDown(int button) = 0;
    // Window pixels, origin at the top-left corner of the client area, y down.
    virtual void mousePosition(int* x, int* y) = 0;
};

// The installed source, or the window when none is.
MenuInput& menuInput();
// nullptr restores the window. The caller keeps ownership.
void setMenuInput(MenuInput* input);
