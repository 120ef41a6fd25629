#pragma once
#include <cstdint>

#include "render/drawing.h"

class Level;

// The light quad of a point light at (x, y) that adds nothing beyond radius: the board's
// 512 x 512 light quad, cut by the scissor to the pixels the light reaches, and the
// stencil marks of the shadows drawn (their box, when there were any) cleared beyond it, as
// the whole quad resets them. The light adds nothing elsewhere, so the pixels are those of
// the whole quad.
void drawPointLightQuad(float x, float y, float radius, bool shadowsDrawn, const StripBatch::Bounds& shadows);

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
