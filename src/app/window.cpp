/*
 * Holds the shared window handle and screen sizes, and wraps swapping and state queries so that
 * they cope with a null window.
 */
#include "app/window.h"

#include <GLFW/glfw3.h>

GLFWwindow* window = nullptr;

int16_t screenWidth = 0;
int16_t screenHeight = 0;
int16_t captureTextureWidth = 2;
int16_t captureTextureHeight = 2;
int16_t desktopWidth = 0;
int16_t desktopHeight = 0;
std::vector<Resolution> resolutions;

void swapBuffers() {
    glfwPollEvents();
    if (window) glfwSwapBuffers(window);
}

bool windowOpened() { return window != nullptr && !glfwWindowShouldClose(window); }

bool windowActive() {
    // windowOpened is tested first, so the attributes are not asked of a null window.
    return windowOpened() && glfwGetWindowAttrib(window, GLFW_FOCUSED) &&
           !glfwGetWindowAttrib(window, GLFW_ICONIFIED);
}
