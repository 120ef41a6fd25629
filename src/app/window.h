#pragma once
#include <cstdint>
#include <vector>

#include "core/resolution.h"

struct GLFWwindow;
struct GLFWvidmode;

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

// Throws "Couldn't create window!" when the window cannot be opened.
void openWindow(bool reopen);
// Closes and reopens the window and rebuilds every OpenGL resource the shell owns.
void reopenWindow();

// Fills resolutions and the desktop size from the primary monitor.
void readDisplayModes();

// The window rules that need no window, for tests.

// Smallest power of two at least side, at least 2, at most maxSide.
int captureSide(int side, int maxSide);

// The selectable fullscreen sizes from a monitor's mode list (sorted smallest
// first): walked from the end, each size once, 24 colour bits, both sides
// above 511, at most 15.
std::vector<Resolution> selectResolutions(const GLFWvidmode* modes, int count);

struct WindowRequest {
    int16_t width;
    int16_t height;
    bool fullscreen;
};
// The size and mode to ask for from the saved settings. A saved size with a
// side of 0 or less is Auto; fullscreen needs a monitor.
WindowRequest chooseWindowRequest(Resolution saved, bool savedFullscreen, bool haveMonitor,
                                  int16_t desktopW, int16_t desktopH);

struct WindowPosition {
    int x;
    int y;
};
// Centred horizontally, the top edge at a quarter of the free height.
WindowPosition windowPosition(int desktopW, int desktopH, int screenW, int screenH);

// Whether a GL_RENDERER string names a software rasteriser.
bool isSoftwareRenderer(const char* renderer);
