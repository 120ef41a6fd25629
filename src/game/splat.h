#pragma once
#include <cstdint>

// A mark painted into a board's ground by the board renderer: a dark mark that paints once, or a
// red drop that crawls and paints a small dot every 15 of its updates.
class Splat {
public:
    // Dark mark.
    Splat(float x, float y, float size);
    // Red drop; takes four random draws.
    Splat(float x, float y);

    // Called once a drawn frame before the ground is copied, so what it paints stays for good.
    // Paints when due; false once the splat is done.
    bool update();
    // Whether the coming update paints, and the square it paints (board units).
    bool paintsNext(float* left, float* top, float* side) const;

    float size;
    float x, y;
    float vx, vy;
    uint8_t life;
    float red;
};
