#pragma once

// The red glow that glides to the selected button. Held by value and placed
// with jumpTo before its first update or draw.
struct MenuCursor {
    void jumpTo(float targetX, float targetY);
    // One step toward the target, 10 units at most; called once a step.
    void update(float targetX, float targetY);
    // Four tapered red wings, two on each side of the button.
    void draw() const;

    float x;
    float y;
    float scale;  // 1 to 2: 2 after a jump, rising while travelling, falling to 1 at rest
};
