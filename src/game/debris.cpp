#include "game/debris.h"

#include <GL/glew.h>

#include <cmath>

#include "core/math_functions.h"
#include "render/drawing.h"

Debris::Debris(float x, float y) : x(x), y(y) {
    dir = randomInt(0, 1) == 1 ? -1.0f : 1.0f;
    vx = randomFloat(0.2f, 0.5f) * dir;
    vy = randomFloat(-1, -0.6f);
    angle = randomFloat(-0.5f, -0.1f) * dir;
}

bool Debris::update() {
    // Drag and gravity in double precision, each result kept as a float.
    vx = static_cast<float>(0.99 * vx);
    vy = static_cast<float>(0.99 * (vy + 0.01));
    x += vx;
    y += vy;
    angle += static_cast<float>(0.01 * std::fabs(vy) * dir);
    return vy < 0.5f;
}

void Debris::draw() const {
    // Above 1 while rising; the blend clamps it to opaque.
    glColor4f(1, 1, 1, mapLinear(0, 0.5f, 1, 0, vy));
    drawQuadRotated(x, y, 16, 16, angle);
}
