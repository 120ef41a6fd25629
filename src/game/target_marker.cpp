#include "game/target_marker.h"

#include <GL/glew.h>

#include <cmath>

#include "core/math_functions.h"
#include "render/drawing.h"
#include "render/shader_programs.h"

namespace {

// The reticle looks the same after a quarter turn.
constexpr float quarterTurn = 1.570796325f;

}  // namespace

void TargetMarker::update(float tx, float ty, bool pulse) {
    radius -= 0.1f;
    angle += 0.01f;
    if (angle > quarterTurn) angle -= quarterTurn;

    const float a = angleBetween(x, y, tx, ty);
    if (ty < 600 && distanceSquared(x, y, tx, ty) > 1) {
        x += std::cos(a);
        y += std::sin(a);
        // Sideways moves open the reticle, vertical ones do not.
        radius += std::fabs(std::cos(a)) / 5;
    }
    radius = clampFloat(radius + (pulse ? 5.0f : 0.0f), 10, 50);
}

void TargetMarker::draw() const {
    if (radius > 30) return;

    useProgram(shaderPrograms[ShaderProgram::Color]);
    // Fades in as it closes.
    glColor4f(1, 0, 0, 1 - (radius - 15) / 15);
    for (int i = 0; i < 4; ++i) {
        const float phi = angle + quarterTurn * static_cast<float>(i);
        drawQuadRotated(x + radius * std::cos(phi), y + radius * std::sin(phi), radius / 4, radius / 1.5f, phi);
    }
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    glColor4f(1, 1, 1, 1);
}
