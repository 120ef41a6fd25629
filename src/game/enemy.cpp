/*
 * Sets up a falling square and works out the strips for its body, extrusion and shadow. The
 * geometry methods only compute vertices, and the draw methods pass them to the caller's batch,
 * ending each strip so that neighbours stay separate.
 */
#include "game/enemy.h"

#include <GL/glew.h>

#include "render/drawing.h"

Enemy::Enemy(float speed_, float size_, float hp_, bool initial) {
    // 4..380 keeps even a big square of side 8 wholly inside the board.
    x = randomFloat(4, 380);
    y = initial ? randomFloat(0, 50) : -25.0f;
    // Squares above size 6 are slow and tough: speed 2 and 5 hit points become 1 and 50.
    const bool big = size_ > 6;
    speed = big ? speed_ * 0.5f : speed_;
    size = size_;
    const float points = big ? hp_ * 10 : hp_;
    maxHp = points;
    hp = points;
    // Starts equal to hp and drops ahead of it as cannons claim shots.
    pendingHp = points;
}

std::array<Strip, 2> Enemy::extrusionStrips(float dx, float dy, float length) const {
    // Picks the vertical and the horizontal edge on the side the direction points to; a zero
    // component takes the negative side.
    const float h = size / 2;
    const float ex = dx > 0 ? h : -h;
    const float ey = dy > 0 ? h : -h;
    const float X = x + dx * length;
    const float Y = y + dy * length;
    return {{
        {{{X + ex, Y - h}, {x + ex, y - h}, {X + ex, Y + h}, {x + ex, y + h}}},
        {{{X - h, Y + ey}, {x - h, y + ey}, {X + h, Y + ey}, {x + h, y + ey}}},
    }};
}

bool Enemy::shadowStrips(float lightX, float lightY, float radius2, std::array<Strip, 3>* out) const {
    // An enemy exactly at the radius still casts a shadow.
    if (distanceSquared(x, y, lightX, lightY) > radius2) return false;
    const float h = size / 2;
    // Every point P goes to 2P - L: the image is a square of twice the side.
    const float cx = 2 * x - lightX;
    const float cy = 2 * y - lightY;
    // Picks the edges facing the light, which the first two strips join to their images; the third
    // strip is the image itself. With x 100, size 8 and the light at 40, the edge at 96 lands on
    // 152, the image's left side (160 - 8).
    const float sx = lightX > x ? h : -h;
    const float sy = lightY > y ? h : -h;
    const float ax = 2 * (x + sx) - lightX;
    const float ay = 2 * (y + sy) - lightY;
    *out = {{
        {{{ax, cy - size}, {x + sx, y - h}, {ax, cy + size}, {x + sx, y + h}}},
        {{{cx - size, ay}, {x - h, y + sy}, {cx + size, ay}, {x + h, y + sy}}},
        {{{cx + size, cy - size}, {cx - size, cy - size}, {cx + size, cy + size}, {cx - size, cy + size}}},
    }};
    return true;
}

namespace {
void addStrip(StripBatch& batch, const Strip& strip) {
    for (const StripVertex& v : strip) batch.vertex(v.x, v.y);
    batch.endStrip();
}
}  // namespace

void Enemy::draw(StripBatch& batch) const {
    // The quad of drawQuad.
    const float h = size / 2;
    batch.quad(x - h, y - h, size, size, 0, 1, 0, 1);
}

void Enemy::drawExtrusion(StripBatch& batch, float dx, float dy, float length) const {
    for (const Strip& s : extrusionStrips(dx, dy, length)) addStrip(batch, s);
}

void Enemy::drawShadow(StripBatch& batch, float lightX, float lightY, float radius2) const {
    std::array<Strip, 3> strips;
    if (!shadowStrips(lightX, lightY, radius2, &strips)) return;
    for (const Strip& s : strips) addStrip(batch, s);
}
