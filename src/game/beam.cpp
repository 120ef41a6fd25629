#include "game/beam.h"

#include "app/math_functions.h"

Beam::Beam(float r_, float g_, float b_, float x1_, float y1_, float x2_, float y2_, int32_t life_, bool glow_)
    : x1(x1_), y1(y1_), x2(x2_), y2(y2_), r(r_), g(g_), b(b_), totalLife(life_), life(life_), glow(glow_ ? 1 : 0) {
    // Steps of 15 units along the beam; a short beam uses half its length so the band stays visible.
    const float d = distance(x1, y1, x2, y2);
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
