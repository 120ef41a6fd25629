#pragma once
#include <cstdint>
#include <vector>

struct GLFWwindow;

struct Resolution {
    int16_t width;
    int16_t height;
};

// The one window; rebound by every (re)open.
extern GLFWwindow* window;

// Written only by setScreenSize.
extern int16_t screenWidth;
extern int16_t screenHeight;
extern int16_t captureTextureWidth;
extern int16_t captureTextureHeight;

extern int16_t desktopWidth;
extern int16_t desktopHeight;
extern std::vector<Resolution> resolutions;

// A negative width asks the window for its size.
void setScreenSize(int16_t width, int16_t height);

// The window library polled events inside every swap in the game's original
// design; GLFW 3 does not, so every swap of the game goes through here.
void swapBuffers();
// A window the player closed counts as not opened and not active.
bool windowOpened();
bool windowActive();

void openWindow(bool reopen);
void reopenWindow();
