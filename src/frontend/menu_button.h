#pragma once
#include <cstdint>

// One label of a menu screen. The text is placed in the menus' virtual space;
// the hit rectangle is in window pixels, taken from the window size when the
// button is made (a screen rebuilt after a display change gets new ones).
struct MenuButton {
    MenuButton(const char* label, float x, float y, float size, uint8_t align, float layoutWidth,
               uint8_t fullRow);

    // Strict on every side: a point on the border is outside.
    bool contains(int mouseX, int mouseY) const;
    void draw() const;
    void position(float* outX, float* outY) const;

    char label[28];  // at most 27 characters
    float x;         // anchor: the text starts 115 units left of it, is centred on it or ends 115 right of it
    float y;         // vertical centre of the text
    float size;      // text height
    uint8_t align;   // TextAlign
    float hitCenterX;
    float hitCenterY;
    float hitHalfWidth;
    float hitHalfHeight;
    uint8_t fullRow;  // the hit test ignores x
};
