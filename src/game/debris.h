#pragma once

// A small spinning piece thrown up from an overkilled enemy; it falls back, fading as it falls.
class Debris {
public:
    // Takes four random draws: side, sideways speed, upward speed, tilt.
    Debris(float x, float y);

    // One step of motion; false in the step its fall speed reaches 0.5 units a step.
    bool update();
    // With the texture that is bound.
    void draw() const;

    float x, y;
    float vx, vy;
    float angle;
    float dir;
};
