#pragma once
#include <cstdint>

class Level;

// A short circular point light on a board whose radius shrinks with its life; the enemies of its
// level block it.
class LightFlash {
public:
    LightFlash(Level* level, float r, float g, float b, float x, float y, float radius, int32_t life);

    // Ages the flash by one step; false once its life has run out.
    bool update() {
        life -= 1;
        return life > 0;
    }
    float currentRadius() const;
    // One stencil-shadowed light pass inside the board renderer's light passes.
    void draw() const;

    Level* level;
    float x, y;
    float radius;
    float r, g, b;
    int32_t totalLife;
    int32_t life;
};
