/*
 * Paints marks into the ground as life counts down, once at each multiple of 15 including 0.
 * paintsNext has to be asked before update, whose countdown and move it predicts without changing
 * anything.
 */
#include "game/splat.h"

#include <GL/glew.h>

#include "core/math_functions.h"
#include "render/drawing.h"
#include "render/shader_programs.h"

Splat::Splat(float x, float y, float size) : size(size), x(x), y(y), vx(0), vy(0), life(1), red(0) {}

Splat::Splat(float x, float y) : size(1.5f), x(x), y(y) {
    vx = randomFloat(-0.1f, 0.1f);
    vy = randomFloat(-0.1f, 0.1f);
    life = static_cast<uint8_t>(randomInt(31, 165));
    red = randomFloat(0.5f, 1);
}

bool Splat::paintsNext(float* left, float* top, float* side) const {
    // As update will find it: life one less, wrapping as a byte, and the drop moved.
    if (static_cast<uint8_t>(life - 1) % 15 != 0) return false;
    *left = x + vx - size / 2;
    *top = y + vy - size / 2;
    *side = size;
    return true;
}

// A dark mark goes from life 1 to 0, so it paints and ends in one call; a drop starting at 31
// paints at 30, 15 and 0.
bool Splat::update() {
    life -= 1;
    x += vx;
    y += vy;
    if (life % 15 == 0) {
        useProgram(shaderPrograms[ShaderProgram::Color]);
        glColor4f(red, 0, 0, 0.4f);
        drawQuad(x - size / 2, y - size / 2, size, size);
        useProgram(shaderPrograms[ShaderProgram::Basic]);
        glColor4f(1, 1, 1, 1);
    }
    return life != 0;
}
