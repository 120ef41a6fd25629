#pragma once
#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/beam.h"

class Level;

// One quad of drawTextureRotated: centre, extent across and along the angle, and the angle.
struct RotatedQuad {
    float cx;
    float cy;
    float height;
    float width;
    float angle;
};

// Where a cannon's textured parts go when it is drawn at a given height; computed apart from
// the GL calls so the geometry can be checked without a window.
struct CannonLayout {
    // Left strut first; a strut whose hand is out of reach of its two bones is not drawn.
    std::array<bool, 2> strutDrawn;
    // [strut][bone]
    std::array<std::array<RotatedQuad, 2>, 2> bones;
    // The elbows the bones aim at (for a drawn strut).
    std::array<Beam::Point, 2> elbows;
    RotatedQuad barrel;
    std::array<RotatedQuad, 2> gears;
};

// One automatic turret of a board, standing at (x, 512) in board units (384 x 512, y down).
// Its bank hands it the stats every step and lends it the three textures.
class Cannon {
public:
    Cannon(int16_t x, GLuint baseTexture, GLuint barTexture, GLuint gearTexture, Level* level);

    // One step: gears, target, turning, firing, reload. True when a shot was fired.
    bool update(float damage, float reloadTime, float range);
    // Rolls the next shot's damage and claims it on the lowest reachable enemy.
    void retarget(float damage, float range);
    void updateShots();

    CannonLayout layout(float y) const;
    // y is the draw height: 505 fully built, 540 sunk out of sight.
    void draw(float y) const;
    // The spot light from the muzzle, with the enemies' shadows cut out through the stencil.
    void drawLight() const;

    Level* level;
    std::vector<Beam> shots;
    int16_t x;
    float angle;
    float range;
    GLuint baseTexture;
    GLuint barTexture;
    GLuint gearTexture;
    float reload;
    float nextDamage;
    int32_t target;
    float targetX;
    float targetY;
    float gear1X;
    float gear1Y;
    float gear1Size;
    float gear2X;
    float gear2Y;
    float gear2Size;
    float gearRotation;
    float gearPhase;
};
