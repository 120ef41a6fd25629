/*
 * Moves the glow in fixed steps and draws it as four mirrored triangle strips around its position.
 * The scale left by jumpTo and update decides both the size and the faintness in draw. Only draw
 * touches GL, and it puts the Basic program and white back when done.
 */
#include "frontend/menu_cursor.h"

#include <GL/glew.h>

#include <cmath>

#include "core/math_functions.h"
#include "render/shader_programs.h"

void MenuCursor::jumpTo(float targetX, float targetY) {
    x = targetX;
    y = targetY;
    scale = 2.0f;
}

void MenuCursor::update(float targetX, float targetY) {
    // The squared distance is held against 10 squared, so within 10 units the glow lands exactly
    // on the target instead of stepping past it and swinging back.
    if (distanceSquared(x, y, targetX, targetY) > 100.0f) {
        const float a = angleBetween(x, y, targetX, targetY);
        x += 10.0f * std::cos(a);
        y += 10.0f * std::sin(a);
        scale += 0.2f;
    } else {
        x = targetX;
        y = targetY;
    }
    // Net +0.1 a step while travelling, -0.1 at rest.
    scale -= 0.1f;
    scale = clampFloat(scale, 1.0f, 2.0f);
}

void MenuCursor::draw() const {
    useProgram(shaderPrograms[ShaderProgram::Color]);
    // A bigger glow is a fainter one.
    const float alpha = mapLinear(2.0f, 1.0f, 0.2f, 0.7f, scale);
    // One wing: (distance along the wing, height above the centre line, lit).
    struct Vertex {
        float along;
        float across;
        bool lit;
    };
    static const Vertex wing[8] = {
        {180, 0, false}, {160, 10, false}, {160, 0, true}, {80, 10, false},
        {80, 0, true},   {50, 15, false},  {50, 0, true},  {10, 0, false},
    };
    for (int i = 0; i < 4; ++i) {
        const float sx = i < 2 ? -1.0f : 1.0f;
        const float sy = i % 2 == 0 ? -1.0f : 1.0f;
        // The scale stretches only what lies beyond these 120 units, so the tips reach 300 units
        // from the centre at scale 1 and 480 at scale 2.
        const float bx = x + 120.0f * sx;
        const float xs = sx * scale;
        const float ys = sy * scale;
        glBegin(GL_TRIANGLE_STRIP);
        for (const Vertex& v : wing) {
            glColor4f(1.0f, 0.0f, 0.0f, v.lit ? alpha : 0.0f);
            glVertex2f(bx + v.along * xs, y - v.across * ys);
        }
        glEnd();
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    useProgram(shaderPrograms[ShaderProgram::Basic]);
}
