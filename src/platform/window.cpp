#include "platform/window.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstring>
#include <iostream>

// How the game's window rules sit on GLFW 3 (the game was designed on the
// GLFW 2.7 interface; the behaviour of 2.7 is kept):
//   open window          glfwCreateWindow after glfwDefaultWindowHints (3.x hints
//                        persist; 2.7 reset them after each open); hidden until placed,
//                        since 3.3 has no position hint
//   close window         glfwDestroyWindow; `window` is rebound on every open
//   window size          glfwGetFramebufferSize (pixels, also on HiDPI)
//   desktop mode         glfwGetVideoMode of the primary monitor, read before any
//                        fullscreen window exists; no monitor: 1000 x 600, windowed only
//   video modes          glfwGetVideoModes repeats each size per refresh rate: each
//                        size is taken once
//   window position      glfwSetWindowPos plus the primary monitor's position
//   mouse cursor shown   glfwSetInputMode(GLFW_CURSOR, GLFW_CURSOR_NORMAL)
//   context bits         glGetIntegerv(GL_RED_BITS ... GL_STENCIL_BITS, GL_SAMPLES) of
//                        the compatibility context (no version is asked for, so Mesa
//                        gives a compatibility profile)
//   acceleration         no GLFW 3 query: a software GL_RENDERER counts as unaccelerated
//   swap buffers         swapBuffers(): glfwPollEvents, then glfwSwapBuffers, as 2.7
//                        polled inside every swap
//   input                platform/input.h: glfwGetKey, glfwGetMouseButton, and the
//                        cursor in framebuffer pixels
//   window opened        window exists and glfwWindowShouldClose is false (3.x only
//                        flags a close)
//   window active        opened, focused and not iconified
//   time, sleep          core/clock.h on the steady clock (3.x has no glfwSleep)
//   keys                 the GLFW_KEY_* values, as Key in platform/input.h; printable
//                        keys keep their ASCII codes, the special keys (Esc, Enter,
//                        arrows, F5, F12) have new values

GLFWwindow* window = nullptr;

int16_t screenWidth = 0;
int16_t screenHeight = 0;
int16_t captureTextureWidth = 2;
int16_t captureTextureHeight = 2;
int16_t desktopWidth = 0;
int16_t desktopHeight = 0;
std::vector<Resolution> resolutions;

namespace {

// Largest texture side of the context; the capture textures never ask for more.
// 16384 until a context tells otherwise.
int maxTextureSide = 16384;
int desktopX = 0;
int desktopY = 0;
bool haveMonitor = false;
ContextStep releaseStep = nullptr;
ContextStep rebuildStep = nullptr;

void reportContext() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (isSoftwareRenderer(renderer)) {
        std::cout << "Couldn't get hardware acceleration!" << std::endl;
    } else {
        std::cout << "Hardware accelerated window succesfully opened!" << std::endl;
    }
    GLint red = 0, green = 0, blue = 0, alpha = 0, stencil = 0, samples = 0;
    glGetIntegerv(GL_RED_BITS, &red);
    glGetIntegerv(GL_GREEN_BITS, &green);
    glGetIntegerv(GL_BLUE_BITS, &blue);
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_SAMPLES, &samples);
    std::cout << "Color bits: " << red + green + blue + alpha << " / 32" << std::endl;
    std::cout << "Stencil bits: " << stencil << " / 8" << std::endl;
    std::cout << "Multisampling: " << samples << " / 2" << std::endl;
}

}  // namespace

int captureSide(int side, int maxSide) {
    int p = 2;
    // In 32 bits: a 16-bit side doubled past 16384 would overflow.
    while (p < side && p < maxSide) p *= 2;
    return p;
}

void setScreenSize(int16_t width, int16_t height) {
    int w = width;
    int h = height;
    if (width < 0) {
        w = h = 0;
        if (window) glfwGetFramebufferSize(window, &w, &h);
    }
    screenWidth = static_cast<int16_t>(w);
    screenHeight = static_cast<int16_t>(h);
    captureTextureWidth = static_cast<int16_t>(captureSide(w, maxTextureSide));
    captureTextureHeight = static_cast<int16_t>(captureSide(h, maxTextureSide));
}

std::vector<Resolution> selectResolutions(const GLFWvidmode* modes, int count) {
    std::vector<Resolution> list;
    for (int i = count - 1; i >= 0 && list.size() < 15; --i) {
        const GLFWvidmode& m = modes[i];
        if (m.redBits + m.greenBits + m.blueBits != 24) continue;
        if (m.width <= 511 || m.height <= 511) continue;
        bool seen = false;
        for (const Resolution& r : list) seen = seen || (r.width == m.width && r.height == m.height);
        if (seen) continue;
        list.push_back({static_cast<int16_t>(m.width), static_cast<int16_t>(m.height)});
    }
    return list;
}

WindowRequest chooseWindowRequest(Resolution saved, bool savedFullscreen, bool monitor,
                                  int16_t desktopW, int16_t desktopH) {
    bool fullscreen = savedFullscreen && monitor;
    // A side of 0 or less cannot be opened; the settings file may hold anything.
    if (saved.width > 0 && saved.height > 0) return {saved.width, saved.height, fullscreen};
    if (fullscreen) return {desktopW, desktopH, true};
    return {1000, 600, false};
}

WindowPosition windowPosition(int desktopW, int desktopH, int screenW, int screenH) {
    return {(desktopW - screenW) / 2, (desktopH - screenH) / 4};
}

bool isSoftwareRenderer(const char* renderer) {
    if (!renderer) return true;
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (std::strstr(renderer, name)) return true;
    }
    return false;
}

void readDisplayModes() {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    haveMonitor = monitor != nullptr;
    resolutions.clear();
    if (!monitor) {
        desktopWidth = 1000;
        desktopHeight = 600;
        return;
    }
    int count = 0;
    const GLFWvidmode* modes = glfwGetVideoModes(monitor, &count);
    if (modes) resolutions = selectResolutions(modes, count);
    const GLFWvidmode* desktop = glfwGetVideoMode(monitor);
    desktopWidth = static_cast<int16_t>(desktop ? desktop->width : 1000);
    desktopHeight = static_cast<int16_t>(desktop ? desktop->height : 600);
    glfwGetMonitorPos(monitor, &desktopX, &desktopY);
}

bool initWindowLibrary() { return glfwInit() == GLFW_TRUE; }

void terminateWindowLibrary() { glfwTerminate(); }

void applyWindowHints() {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, 2);
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
}

void openWindow(bool reopen, Resolution saved, bool savedFullscreen) {
    if (reopen) {
        if (window) glfwDestroyWindow(window);
        window = nullptr;
        std::cout << "Reopening a window" << std::endl;
    }

    applyWindowHints();
    // Hidden until placed: 3.3 has no position hint.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);

    WindowRequest request =
        chooseWindowRequest(saved, savedFullscreen, haveMonitor, desktopWidth, desktopHeight);
    setScreenSize(request.width, request.height);

    GLFWmonitor* monitor = request.fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    window = glfwCreateWindow(screenWidth, screenHeight, "Vornik", monitor, nullptr);
    if (!window) throw "Couldn't create window!";
    glfwMakeContextCurrent(window);

    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    if (maxSide >= 2) maxTextureSide = maxSide;
    setScreenSize(-1, -1);

    WindowPosition pos = windowPosition(desktopWidth, desktopHeight, screenWidth, screenHeight);
    glfwSetWindowPos(window, desktopX + pos.x, desktopY + pos.y);
    glfwSetWindowTitle(window, "Vornik");
    glfwShowWindow(window);
    glfwSwapInterval(1);
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_NORMAL);

    reportContext();
    if (screenWidth < 512 || screenHeight < 512) {
        // The boards are drawn off screen in a 512 x 512 corner of the window.
        std::cout << "Window is smaller than 512 x 512: boards will not be drawn correctly" << std::endl;
    }

    if (reopen) glewInit();
    // The board lights count on a zero stencil at their first pass.
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
}

void setContextSteps(ContextStep release, ContextStep rebuild) {
    releaseStep = release;
    rebuildStep = rebuild;
}

void reopenWindow(Resolution saved, bool savedFullscreen) {
    if (releaseStep) releaseStep();
    openWindow(true, saved, savedFullscreen);
    if (rebuildStep) rebuildStep();
}

void swapBuffers() {
    glfwPollEvents();
    showBackBuffer();
}

void showBackBuffer() {
    if (window) glfwSwapBuffers(window);
}

void pollEvents() { glfwPollEvents(); }

bool windowOpened() { return window != nullptr && !glfwWindowShouldClose(window); }

bool windowActive() {
    return windowOpened() && glfwGetWindowAttrib(window, GLFW_FOCUSED) &&
           !glfwGetWindowAttrib(window, GLFW_ICONIFIED);
}

const void* currentContext() { return glfwGetCurrentContext(); }
