/*
 * Helpers for clamping, distances, linear mapping and angles, plus random ranges built on
 * nextRandom's integers.
 */
#include "core/math_functions.h"

#include <cmath>

#include "core/random.h"

float clampInt(int32_t v, int32_t lo, int32_t hi) {
    if (v < lo) return static_cast<float>(lo);
    if (v > hi) return static_cast<float>(hi);
    return static_cast<float>(v);
}

// A NaN fails both comparisons and comes back unchanged.
float clampFloat(float v, float lo, float hi) {
    if (lo > v) return lo;
    if (v > hi) return hi;
    return v;
}

float distanceSquared(float x1, float y1, float x2, float y2) {
    float dx = x1 - x2;
    float dy = y1 - y2;
    return dx * dx + dy * dy;
}

float distance(float x1, float y1, float x2, float y2) {
    return static_cast<float>(std::sqrt(static_cast<double>(distanceSquared(x1, y1, x2, y2))));
}

// a and b must differ, since their difference divides. With a = 0, b = 10, c = 100, d = 200, t = 5
// the slope is 10 and the result 150.
float mapLinear(float a, float b, float c, float d, float t) {
    return (c - d) / (a - b) * (t - a) + c;
}

// In radians from -pi to pi, measured from the first point towards the second.
float angleBetween(float x1, float y1, float x2, float y2) {
    return static_cast<float>(std::atan2(static_cast<double>(y2 - y1), static_cast<double>(x2 - x1)));
}

float randomFloat(float lo, float hi) {
    return static_cast<float>(nextRandom()) / static_cast<float>(randomMax) * (hi - lo) + lo;
}

int32_t randomInt(int32_t lo, int32_t hi) {
    // For 0 to 5 the span is 6: a draw of 16384 gives about 3.0001, which the cast cuts to 3.
    float span = static_cast<float>(hi - lo + 1);
    float base = static_cast<float>(lo);
    for (;;) {
        // Only g = 32767 lands on hi + 1; it is drawn again.
        int32_t r = static_cast<int32_t>(randomFloat(0.0f, 1.0f) * span + base);
        if (r <= hi) return r;
    }
}
