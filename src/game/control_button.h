#pragma once
#include <GL/glew.h>

// The texture that every board's on-screen buttons share; 0 before it is loaded.
extern GLuint buttonTexture;

class ControlButton {
public:
    // Built and released with the shell's other OpenGL resources: at start-up,
    // at teardown and around a window rebuild.
    static void loadTexture();
    static void deleteTexture();
};
