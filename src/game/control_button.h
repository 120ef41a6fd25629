#pragma once
#include <GL/glew.h>
#include <cstdint>

// The texture that every board's on-screen buttons share; 0 before it is loaded.
extern GLuint buttonTexture;

// One on-screen control of a board, 32 x 32 in the board's 800 x 600 HUD space, pressed by its
// key or (mouse form) by the left button inside its hit box.
class ControlButton {
public:
    // Keyboard-only form.
    ControlButton(int16_t x, int16_t y, char label, int32_t key);
    // Mouse form: the hit box is worked out once from the board's viewport in window pixels.
    ControlButton(int16_t x, int16_t y, char label, int32_t key, int viewX, int viewY, int16_t viewW,
                  int16_t viewH);

    // Whether the button is pressed in this step; counts the steps it has been held. At most once a step.
    bool poll();
    // Found pressed by the last poll and not by the one before.
    bool justPressed() const { return held == 1; }
    void draw() const;

    // Built and released with the shell's other OpenGL resources: at start-up,
    // at teardown and around a window rebuild.
    static void loadTexture();
    static void deleteTexture();

    int16_t x;
    int16_t y;
    // Mouse form only: left, top, width, height of the hit box in window pixels.
    int16_t hitX = 0;
    int16_t hitY = 0;
    int16_t hitW = 0;
    int16_t hitH = 0;
    char label[2];
    int32_t key;
    uint8_t mouse;
    // Saturates: a button held without end stays held.
    uint16_t held;

private:
    void countHeld();
};
