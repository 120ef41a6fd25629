/*
 * Draws beams that fade with their remaining life, each as a glowing band or a plain line. The
 * constructor works out the band's eight points once, and draw and drawBeams share addBand and
 * addTrace to send the vertices. Glowing beams are drawn in both passes with a different program
 * in each; plain ones only in the second.
 */
#include "game/beam.h"

#include <GL/glew.h>

#include "core/math_functions.h"
#include "render/drawing.h"
#include "render/shader_programs.h"

Beam::Beam(float r_, float g_, float b_, float x1_, float y1_, float x2_, float y2_, int32_t life_, bool glow_)
    : x1(x1_), y1(y1_), x2(x2_), y2(y2_), r(r_), g(g_), b(b_), totalLife(life_), life(life_), glow(glow_ ? 1 : 0) {
    // Steps of 15 units along the beam; a short beam uses half its length so the band stays visible.
    const float d = distance(x1, y1, x2, y2);
    // From (0, 0) to (60, 0) n is 4, so the step is (15, 0), the sideways offset (0, -15) and
    // outline[1] lands at (10.5, 0). A beam of zero length takes n = 2, which avoids dividing by
    // zero.
    const float n = d >= 15 ? d / 15 : 2;
    const float sx = (x2 - x1) / n;
    const float sy = (y2 - y1) / n;
    const float px = sy;
    const float py = -sx;
    auto at = [](double ox, double oy) { return Point{static_cast<float>(ox), static_cast<float>(oy)}; };
    outline[0] = at(x1, y1);
    outline[1] = at(x1 + 0.7 * sx, y1 + 0.7 * sy);
    outline[2] = at(x1 + sx + px, y1 + sy + py);
    outline[3] = at(x2 - 0.7 * sx, y2 - 0.7 * sy);
    outline[4] = at(x2 - sx + px, y2 - sy + py);
    outline[5] = at(x2, y2);
    outline[6] = at(x1 + sx - px, y1 + sy - py);
    outline[7] = at(x2 - sx - px, y2 - sy - py);
}

void Beam::addBand(StripBatch& batch) const {
    if (!glow) return;
    // Starts at 1, as life begins equal to totalLife, which must not be 0.
    const float a = static_cast<float>(life) / static_cast<float>(totalLife);
    // The band's two halves on either side of the centre line P1-P3: opaque along it, clear at the edges.
    static const int halves[2][6] = {{0, 1, 2, 3, 4, 5}, {0, 1, 6, 3, 7, 5}};
    for (const auto& half : halves) {
        for (int i = 0; i < 6; ++i) {
            const bool centre = (i == 1 || i == 3);
            batch.colour(r, g, b, centre ? a : 0.0f);
            batch.vertex(outline[half[i]].x, outline[half[i]].y);
        }
        batch.endStrip();
    }
}

// Must be called between glBegin(GL_LINES) and glEnd, which lets drawBeams put many lines in one
// block.
void Beam::addTrace() const {
    const float a = static_cast<float>(life) / static_cast<float>(totalLife);
    glColor4f(r, g, b, a);
    glVertex2f(x1, y1);
    glVertex2f(x2, y2);
}

void Beam::draw(bool secondPass) const {
    if (!glow && !secondPass) return;
    if (glow) {
        useProgram(shaderPrograms[secondPass ? ShaderProgram::Line2 : ShaderProgram::Line]);
        StripBatch band(StripBatch::Attributes::Colours);
        addBand(band);
        band.draw();
    } else {
        useProgram(shaderPrograms[ShaderProgram::Color]);
        glBegin(GL_LINES);
        addTrace();
        glEnd();
    }
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    glColor4f(1, 1, 1, 1);
}

// Groups neighbours of the same kind into one draw, keeping the order of the vector: glow, glow,
// plain, glow takes three draws in the second pass and two in the first.
void drawBeams(const std::vector<Beam>& beams, bool secondPass) {
    bool drew = false;
    StripBatch bands(StripBatch::Attributes::Colours);
    for (size_t i = 0; i < beams.size();) {
        const bool glow = beams[i].glow != 0;
        size_t end = i;
        while (end < beams.size() && (beams[end].glow != 0) == glow) ++end;
        if (glow) {
            for (size_t k = i; k < end; ++k) beams[k].addBand(bands);
            useProgram(shaderPrograms[secondPass ? ShaderProgram::Line2 : ShaderProgram::Line]);
            bands.draw();
            drew = true;
        } else if (secondPass) {
            useProgram(shaderPrograms[ShaderProgram::Color]);
            glBegin(GL_LINES);
            for (size_t k = i; k < end; ++k) beams[k].addTrace();
            glEnd();
            drew = true;
        }
        i = end;
    }
    // With nothing drawn, the program and colour are left as they were.
    if (!drew) return;
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    glColor4f(1, 1, 1, 1);
}
