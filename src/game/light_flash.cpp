#include "game/light_flash.h"

#include "app/math_functions.h"

LightFlash::LightFlash(Level* level_, float r_, float g_, float b_, float x_, float y_, float radius_, int32_t life_)
    : level(level_), x(x_), y(y_), radius(radius_), r(r_), g(g_), b(b_), totalLife(life_), life(life_) {}

float LightFlash::currentRadius() const { return mapLinear(static_cast<float>(totalLife), 0, radius, 0, static_cast<float>(life)); }
