#pragma once
#include <cstdint>

// The keyboard and the mouse, polled once a step. The game reads the window;
// tests install a source of their own so they can hold keys and move the
// mouse without a real device. Nothing above this folder sees the window
// library's codes: these constants keep its values.
struct Key {
    // Printable keys are their upper-case ASCII codes ('P', '0', 'Q' ...).
    enum : int32_t {
        Escape = 256,
        Enter = 257,
        Right = 262,
        Left = 263,
        Down = 264,
        Up = 265,
        F5 = 294,
        F12 = 301,
    };
};

struct MouseButton {
    enum : int32_t { Left = 0, Right = 1 };
};

class InputSource {
public:
    virtual ~InputSource() = default;
    virtual bool keyDown(int32_t key) = 0;
    virtual bool mouseButtonDown(int32_t button) = 0;
    // Framebuffer pixels, origin at the top-left corner of the client area,
    // y down, whole pixels as the older window library reported them.
    virtual void mousePosition(int* x, int* y) = 0;
};

// The installed source, or the window when none is.
InputSource& inputSource();
// nullptr restores the window. The caller keeps ownership.
void setInputSource(InputSource* source);

// The cursor of a window of windowW x windowH screen units in a framebuffer of
// framebufferW x framebufferH pixels, floored to whole pixels. A side of 0
// (an iconified window) takes the position unscaled.
void windowToFramebuffer(double x, double y, int windowW, int windowH, int framebufferW, int framebufferH,
                         int* pixelX, int* pixelY);
