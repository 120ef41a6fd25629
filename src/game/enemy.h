#pragma once
#include <array>
#include <cstdint>

#include "core/math_functions.h"

class StripBatch;

// Death state of an enemy; the Player counts Killed once and Overkill twice.
enum class KillKind : uint8_t { None = 0, Killed = 1, Overkill = 2 };

// A point of the untextured strips the enemy draws.
struct StripVertex {
    float x;
    float y;
};
// One GL_TRIANGLE_STRIP of four vertices, in drawing order.
using Strip = std::array<StripVertex, 4>;

// One falling square of a board (384 x 512 units, y down).
class Enemy {
public:
    Enemy(float speed, float size, float hp, bool initial);

    void move() { y += speed; }
    // A cannon claims its next shot ahead of firing it.
    void reserveDamage(float d) { pendingHp -= d; }
    // The claimed shot lands.
    void applyDamage(float d) { hp -= d; }
    // Damage nobody claimed ahead (strikes and zaps).
    void takeDamage(float d) {
        hp -= d;
        pendingHp -= d;
    }
    void clearReserved() { pendingHp = hp; }

    KillKind deathState() const {
        if (pendingHp > 0) return KillKind::None;
        if (hp <= -maxHp) return KillKind::Overkill;
        // Double precision on purpose: 0.01 stored as a float lies just below 0.01 and counts as dead.
        if (static_cast<double>(hp) < 0.01) return KillKind::Killed;
        // Hit points are left, but shots that take them all are already on their way.
        return KillKind::None;
    }
    bool isAlive() const { return deathState() == KillKind::None; }

    // range2 is the square of the cannon's range; cannons stand on y = 512.
    bool isTargetable(float cannonX, float range2) const {
        return pendingHp > 0 && distanceSquared(x, y, cannonX, 512) < range2;
    }

    void getPos(float* outX, float* outY) const {
        *outX = x;
        *outY = y;
    }
    float getX() const { return x; }
    float getY() const { return y; }
    float getSize() const { return size; }
    float getMaxHp() const { return maxHp; }

    // Geometry of the shadow casters, kept apart from the GL calls so it can be checked headlessly.
    // The two strips that sweep the edges facing (dx, dy) along (dx, dy) * length.
    std::array<Strip, 2> extrusionStrips(float dx, float dy, float length) const;
    // The three strips of the shadow away from a point light; false (nothing to draw) when the
    // enemy lies farther from the light than the radius.
    bool shadowStrips(float lightX, float lightY, float radius2, std::array<Strip, 3>* out) const;

    // Drawing uses the current program and colour; the strips go into the caller's batch,
    // which draws a whole field's in one call.
    void draw(StripBatch& batch) const;
    void drawExtrusion(StripBatch& batch, float dx, float dy, float length) const;
    void drawShadow(StripBatch& batch, float lightX, float lightY, float radius2) const;

    float x;
    float y;
    float speed;
    float size;
    float maxHp;
    float hp;
    float pendingHp;
};
