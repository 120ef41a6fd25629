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

// Starts and ends the window library; false when it cannot start (no display).
bool initWindowLibrary();
void terminateWindowLibrary();

// A negative width asks the window for its size.
void setScreenSize(int16_t width, int16_t height);

// The hints of every window the game opens (tests open theirs with the same).
void applyWindowHints();

// Throws "Couldn't create window!" when the window cannot be opened. The
// saved size (width 0 = Auto) and window type come from the settings file;
// what lives in the context is rebuilt by the caller.
void openWindow(bool reopen, Resolution saved, bool savedFullscreen);

// The OpenGL resources of the layers above live in the window's context: a
// reopen runs the release step before closing the window and the rebuild step
// after opening the new one. app/ installs both at start-up; nullptr: none.
using ContextStep = void (*)();
void setContextSteps(ContextStep release, ContextStep rebuild);
// Closes and reopens the window with the saved settings (a display change).
void reopenWindow(Resolution saved, bool savedFullscreen);

// The window library polled events inside every swap in the game's original
// design; GLFW 3 does not, so this polls first. The game shows its frames
// through presentFrame (render/shown_frame.h), which polls, may keep a copy,
// then swaps with showBackBuffer.
void swapBuffers();
// The swap alone, for a caller that has just polled.
void showBackBuffer();
// What a loop step does instead of a swap when it draws nothing.
void pollEvents();
// A window the player closed counts as not opened and not active.
bool windowOpened();
bool windowActive();
// The current OpenGL context as an opaque handle (nullptr: none), so a GL
// name can be tied to the context it lives in.
const void* currentContext();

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
