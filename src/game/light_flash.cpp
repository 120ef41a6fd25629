#include "game/light_flash.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "core/math_functions.h"
#include "game/level.h"
#include "render/drawing.h"
#include "render/shader_programs.h"

LightFlash::LightFlash(Level* level_, float r_, float g_, float b_, float x_, float y_, float radius_, int32_t life_)
    : level(level_), x(x_), y(y_), radius(radius_), r(r_), g(g_), b(b_), totalLife(life_), life(life_) {}

namespace {

// Window pixels of board units under the current projection, modelview and viewport; the
// board's projections are axis-aligned, so each axis maps on its own.
class UnitsToPixels {
public:
    UnitsToPixels() {
        GLdouble projection[16], modelview[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetIntegerv(GL_VIEWPORT, viewport);
        // The product's x and y rows, for points with z 0 and w 1.
        for (int row = 0; row < 4; ++row)
            for (int col : {0, 1, 3}) {
                double sum = 0;
                for (int k = 0; k < 4; ++k) sum += projection[k * 4 + row] * modelview[col * 4 + k];
                m[row][col == 3 ? 2 : col] = sum;
            }
    }
    double x(double ux) const { return viewport[0] + (ndc(0, ux, 0) + 1) * 0.5 * viewport[2]; }
    double y(double uy) const { return viewport[1] + (ndc(1, 0, uy) + 1) * 0.5 * viewport[3]; }
    const GLint* view() const { return viewport; }

private:
    double ndc(int row, double ux, double uy) const {
        return (m[row][0] * ux + m[row][1] * uy + m[row][2]) / (m[3][0] * ux + m[3][1] * uy + m[3][2]);
    }
    double m[4][3];
    GLint viewport[4];
};

struct PixelBox {
    double left, bottom, right, top;
};

// The pixels around a box of units, a pixel more on every side, inside the limit.
PixelBox pixelsAround(const UnitsToPixels& map, double left, double top, double right, double bottom,
                      const PixelBox& limit) {
    const double x0 = map.x(left), x1 = map.x(right), y0 = map.y(top), y1 = map.y(bottom);
    return {std::max(std::floor(std::min(x0, x1)) - 1, limit.left), std::max(std::floor(std::min(y0, y1)) - 1, limit.bottom),
            std::min(std::ceil(std::max(x0, x1)) + 1, limit.right), std::min(std::ceil(std::max(y0, y1)) + 1, limit.top)};
}

void scissorTo(const PixelBox& box) {
    glScissor(static_cast<GLint>(box.left), static_cast<GLint>(box.bottom), static_cast<GLsizei>(box.right - box.left),
              static_cast<GLsizei>(box.top - box.bottom));
}

}  // namespace

void drawPointLightQuad(float x, float y, float radius, bool shadowsDrawn, const StripBatch::Bounds& shadows) {
    const UnitsToPixels map;
    // The whole quad, cut to the pixels the light reaches: its fragments are shaded exactly
    // as those of the uncut quad, the others are never made.
    const GLint* v = map.view();
    const PixelBox view{double(v[0]), double(v[1]), double(v[0] + v[2]), double(v[1] + v[3])};
    const PixelBox lit = pixelsAround(map, x - radius, y - radius, x + radius, y + radius, view);
    glEnable(GL_SCISSOR_TEST);
    if (lit.right > lit.left && lit.top > lit.bottom) {
        scissorTo(lit);
        drawQuad(0, 0, 512, 512);
    }
    if (shadowsDrawn) {
        const PixelBox marks = pixelsAround(map, shadows.left, shadows.top, shadows.right, shadows.bottom, view);
        if (marks.right > marks.left && marks.top > marks.bottom) {
            scissorTo(marks);
            glClear(GL_STENCIL_BUFFER_BIT);
        }
    }
    glDisable(GL_SCISSOR_TEST);
}

float LightFlash::currentRadius() const { return mapLinear(static_cast<float>(totalLife), 0, radius, 0, static_cast<float>(life)); }

void LightFlash::draw() const {
    const float rr = currentRadius();

    // Shadow marking: stencil 1 inside every enemy's shadow volume.
    useProgram(shaderPrograms[ShaderProgram::Shadow]);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    StripBatch::Bounds shadows{};
    const bool shadowsDrawn = level->drawShadows(x, y, rr, &shadows);

    // Light where the stencil is 0; with GL_REPLACE and reference 0 the quad also resets the
    // stencil over the board for the next light.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    useLightProgram(x, y, rr, r, g, b);
    // Its fall-off is 0 from the radius on.
    drawPointLightQuad(x, y, rr, shadowsDrawn, shadows);
    // The board renderer restores program and stencil state after its last light pass.
}
