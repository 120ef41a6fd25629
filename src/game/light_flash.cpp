#include "game/light_flash.h"

#include <GL/glew.h>

#include "core/math_functions.h"
#include "game/level.h"
#include "render/drawing.h"
#include "render/shader_programs.h"

LightFlash::LightFlash(Level* level_, float r_, float g_, float b_, float x_, float y_, float radius_, int32_t life_)
    : level(level_), x(x_), y(y_), radius(radius_), r(r_), g(g_), b(b_), totalLife(life_), life(life_) {}

float LightFlash::currentRadius() const { return mapLinear(static_cast<float>(totalLife), 0, radius, 0, static_cast<float>(life)); }

void LightFlash::draw() const {
    const float rr = currentRadius();

    // Shadow marking: stencil 1 inside every enemy's shadow volume.
    useProgram(shaderPrograms[ShaderProgram::Shadow]);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    level->drawShadows(x, y, rr);

    // Light where the stencil is 0; with GL_REPLACE and reference 0 the quad also resets the
    // stencil over the board for the next light.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    useLightProgram(x, y, rr, r, g, b);
    drawQuad(0, 0, 512, 512);
    // The board renderer restores program and stencil state after its last light pass.
}
