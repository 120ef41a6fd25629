#include "app/startup.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <ctime>
#include <iostream>

#include "app/clock.h"
#include "app/fps_overlay.h"
#include "app/random.h"
#include "app/window.h"
#include "savedata/settings.h"

namespace {

// Without OpenGL 2.0 the game says goodbye and ends; nothing but the font and
// the window library is released.
[[noreturn]] void showNoOpenGl2Screen() {
    std::cout << "OpenGL 2.0 not supported" << std::endl;
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    glOrtho(0, 1, 1, 0, -1, 1);

    // The bar fills along the bottom edge in ten seconds, each strip more
    // opaque than the last. Nothing is cleared.
    glDisable(GL_TEXTURE_2D);
    for (int i = 0; i < 100; ++i) {
        glColor4f(1, 1, 1, i / 99.0f);
        glBegin(GL_TRIANGLE_STRIP);
        glVertex2f(i / 100.0f, 0.95f);
        glVertex2f((i + 1) / 100.0f, 0.95f);
        glVertex2f(i / 100.0f, 1.0f);
        glVertex2f((i + 1) / 100.0f, 1.0f);
        glEnd();
        swapBuffers();
        clockSleep(0.1);
    }
    glEnable(GL_TEXTURE_2D);
    swapBuffers();
    clockSleep(1.0);

    glfwTerminate();
    std::exit(0);
}

}  // namespace

bool savedResolutionUnavailable(int savedWidth, int savedHeight) {
    if (savedWidth == 0) return false;
    for (const Resolution& r : resolutions) {
        if (r.width == savedWidth && r.height == savedHeight) return false;
    }
    return true;
}

void startUp() {
    seedRandom(static_cast<uint32_t>(std::time(nullptr)));
    if (!glfwInit()) throw "Couldn't initialize GLFW!";

    readDisplayModes();
    Resolution saved = getResolution();
    if (savedResolutionUnavailable(saved.width, saved.height)) setResolution(0, 0);

    openWindow(false);

    glewInit();
    if (!glewIsSupported("GL_VERSION_2_0")) showNoOpenGl2Screen();
    std::cout << "Ready for OpenGL 2.0" << std::endl;
    std::cout << std::endl;

    loadShowFps();
}

void shutdownApp() { glfwTerminate(); }
