#pragma once

// The red reticle of a board: four bars around a point that drifts after the lowest enemy.
// Board units (384 x 512, y down).
class TargetMarker {
public:
    TargetMarker() = default;

    // One movement step towards (tx, ty); pulse opens the reticle, as when a cannon fired.
    void update(float tx, float ty, bool pulse);
    // Draws only while the reticle is small (radius at most 30).
    void draw() const;

    float x = 192;
    float y = 0;
    float radius = 50;
    float angle = 0;
};
