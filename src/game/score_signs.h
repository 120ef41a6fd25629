#pragma once
#include <GL/glew.h>

#include <cstdint>

// The three signs at the top of a one-player HUD: 1 the goal is still ahead (the best is
// beaten), 2 the stored best is still ahead, 3 a new best. A shown sign slides in while it
// fades in; a hidden one fades out while it slides on.
class ScoreSigns {
public:
    // Loads the three sign images: needs the OpenGL context.
    ScoreSigns();
    ~ScoreSigns();
    ScoreSigns(const ScoreSigns&) = delete;
    ScoreSigns& operator=(const ScoreSigns&) = delete;

    // Shows sign 1 in place of sign 2.
    void showGoalSign();
    void showRecordSign();
    void hideGoalAndRecordSigns();
    void showNewRecordSign();

    // One step of fading and sliding.
    void update();
    // In the board's 800 x 600 HUD space.
    void draw() const;

    GLuint textures[3] = {0, 0, 0};
    uint8_t shown[3] = {0, 0, 0};
    uint16_t x[3] = {0, 0, 0};
    // Below 0 is an invisible lead-in that delays a sign after it is shown.
    float alpha[3] = {-1, -1, -2};
};
