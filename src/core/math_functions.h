#pragma once
#include <cstdint>

float clampInt(int32_t v, int32_t lo, int32_t hi);
float clampFloat(float v, float lo, float hi);
float distanceSquared(float x1, float y1, float x2, float y2);
float distance(float x1, float y1, float x2, float y2);
// The unclamped line through (a, c) and (b, d), evaluated at t.
float mapLinear(float a, float b, float c, float d, float t);
float angleBetween(float x1, float y1, float x2, float y2);
// Both ends reachable: g / 32767 * (hi - lo) + lo.
float randomFloat(float lo, float hi);
// Both ends inclusive; lo <= hi is the caller's promise.
int32_t randomInt(int32_t lo, int32_t hi);
