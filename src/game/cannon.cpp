#include "game/cannon.h"
#include "game/light_flash.h"

#include <cmath>

#include "core/math_functions.h"
#include "game/level.h"
#include "render/drawing.h"
#include "render/shader_programs.h"

namespace {

constexpr float fullTurn = 6.2831853f;
constexpr float turnRate = 0.05f;
// The barrel must point this close at the target before a due shot goes off.
constexpr float aimTolerance = 0.2f;
constexpr float cannonY = 512;
constexpr float builtY = 505;
constexpr float sunkY = 540;
constexpr float boneLength = 13;

}  // namespace

Cannon::Cannon(int16_t x, GLuint baseTexture, GLuint barTexture, GLuint gearTexture, Level* level)
    : level(level),
      x(x),
      angle(-1.5707963f),
      range(0),
      baseTexture(baseTexture),
      barTexture(barTexture),
      gearTexture(gearTexture),
      nextDamage(0),
      targetX(1000),
      targetY(1000) {
    reload = randomFloat(10, 20);
    target = -1;
    // One sideways shift for both gears keeps them meshed.
    const float t = randomFloat(-3, 3);
    gear1X = randomFloat(5, 13) + t;
    gear2X = randomFloat(-13, -5) + t;
    gear1Y = randomFloat(-2, 10);
    gear2Y = randomFloat(-2, 10);
    const float d = distance(gear1X, gear1Y, gear2X, gear2Y);
    const float s = randomFloat(0.8f, 1.25f);
    // 1.12 makes the teeth overlap a little, so the gears look engaged.
    gear1Size = d * s * 1.12f;
    gear2Size = d / s * 1.12f;
    gearRotation = 0;
    gearPhase = angleBetween(gear2X, gear2Y, gear1X, gear1Y) + 0.2617993875f;
}

bool Cannon::update(float damage, float reloadTime, float range) {
    bool fired = false;
    reload -= 1;

    // Slow guns turn their gears slowly; past a reload time of about 115 they run backwards.
    gearRotation += mapLinear(2.5f, 100.0f, 0.055f, 0.0075f, reloadTime);
    if (gearRotation > fullTurn) gearRotation -= fullTurn;

    this->range = range;
    level->enemyPos(target, &targetX, &targetY);

    if (targetY >= 600) {
        retarget(damage, range);
    } else {
        // At most 0.05 a step, stopping on the target's direction; no wrap-around at +-pi.
        const float a = angleBetween(x, cannonY, targetX, targetY);
        if (a > angle) {
            angle += turnRate;
            if (angle > a) angle = a;
        } else {
            angle -= turnRate;
            if (angle < a) angle = a;
        }

        if (reload >= 0) return false;

        if (std::fabs(a - angle) < aimTolerance && level->applyDamage(target, nextDamage)) {
            shots.emplace_back((nextDamage - 2) / 18, 0.0f, 0.0f, static_cast<float>(x), cannonY, targetX,
                               targetY, 50, false);
            nextDamage = randomFloat(0.8f * damage, 1.6f * damage);
            level->reserveDamage(target, nextDamage);
            fired = true;
        }
    }

    // A shot that was due but could not go off is not kept: the next waits a full reload.
    if (reload < 0) reload += randomFloat(0.9f * reloadTime, 1.2f * reloadTime);
    return fired;
}

void Cannon::retarget(float damage, float range) {
    nextDamage = randomFloat(0.8f * damage, 1.6f * damage);
    target = level->pickTarget(static_cast<float>(x), range, nextDamage);
    level->enemyPos(target, &targetX, &targetY);
}

void Cannon::updateShots() {
    for (size_t i = 0; i < shots.size();) {
        if (shots[i].update()) {
            ++i;
        } else {
            shots.erase(shots.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

CannonLayout Cannon::layout(float y) const {
    CannonLayout out{};
    const float px = static_cast<float>(x);
    const float hx = px + 12 * std::cos(angle);
    const float hy = y + 12 * std::sin(angle);
    // While the cannon is low the struts fold in: both flourishes are 0 once it stands at 505.
    const float t = -0.5f + 1.5f * (sunkY - y) / 35;
    const float k = 7 * t * (t - 1);
    const float w = clampFloat(1.5f - 2 * (sunkY - y) / 35, 0, 1.5f);

    for (size_t side = 0; side < 2; ++side) {
        const bool left = side == 0;
        const float sx = left ? px - 16 : px + 16;
        const float sy = y - 3;
        const float dS = distance(sx, sy, hx, hy);
        const float q = boneLength * boneLength - dS * dS / 4;
        out.strutDrawn[side] = q > 0;
        if (!out.strutDrawn[side]) continue;

        // Two bones of 13 meet at the elbow; it sits on the outer side of the shoulder-hand line.
        const float f = std::sqrt(q) / dS;
        const float mx = (sx + hx) / 2;
        const float my = (sy + hy) / 2;
        Beam::Point e;
        if (left) {
            e = {mx + (hy - sy) * f, my + (sx - hx) * f};
        } else {
            e = {mx + (sy - hy) * f, my + (hx - sx) * f};
        }
        out.elbows[side] = e;
        const float a1 = angleBetween(sx, sy, e.x, e.y) + (left ? k : -k);
        const float a2 = angleBetween(e.x, e.y, hx, hy) + (left ? w : -w);
        out.bones[side][0] = {sx, sy, 5, 26, a1};
        out.bones[side][1] = {sx + boneLength * std::cos(a1), sy + boneLength * std::sin(a1), 5, 26, a2};
    }

    const float b = 30 - 30 * (sunkY - y) / 35;
    out.barrel = {px, y + b, 12, 50, angle};
    out.gears[0] = {px + gear1X, y + gear1Y, gear1Size, gear1Size, gearRotation};
    out.gears[1] = {px + gear2X, y + gear2Y, gear2Size, gear2Size, gearPhase - gearRotation};
    return out;
}

void Cannon::draw(float y) const {
    // Shot lines under the turret.
    drawBeams(shots, true);

    const CannonLayout parts = layout(y);
    auto quad = [](GLuint texture, const RotatedQuad& q) {
        drawTextureRotated(texture, q.cx, q.cy, q.height, q.width, q.angle);
    };

    // Struts, left first.
    glColor4f(0.85f, 0.85f, 0.85f, 1);
    for (size_t side = 0; side < 2; ++side) {
        if (!parts.strutDrawn[side]) continue;
        quad(barTexture, parts.bones[side][0]);
        quad(barTexture, parts.bones[side][1]);
    }

    // Barrel, then the base over its root.
    glColor4f(0.65f, 0.65f, 0.65f, 1);
    quad(barTexture, parts.barrel);
    glColor4f(1, 1, 1, 1);
    drawTexture(baseTexture, static_cast<float>(x) - 25, y - 10, 50, 26);

    // Gears on the base's face.
    glColor4f(0.8f, 0.8f, 0.8f, 1);
    quad(gearTexture, parts.gears[0]);
    quad(gearTexture, parts.gears[1]);
    glColor4f(1, 1, 1, 1);
}

void Cannon::drawLight() const {
    // The light always leaves the muzzle of a fully built cannon.
    const float mx = static_cast<float>(x) + 20 * std::cos(angle);
    const float my = builtY + 20 * std::sin(angle);
    const float reach = range - 20;

    // Shadow pass: mark the enemies' shadows, colour writes off.
    useProgram(shaderPrograms[ShaderProgram::Shadow]);
    glColorMask(0, 0, 0, 0);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    StripBatch::Bounds shadows{};
    const bool shadowsDrawn = level->drawShadows(mx, my, reach, &shadows);

    // Light pass where nothing is marked; writing 0 again clears the marks for the next light.
    glColorMask(1, 1, 1, 1);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    useSpotLightProgram(mx, my, angle, reach, 1.1f, 1.0f, 0.9f);
    // Nothing reaches past the cone's reach (at least 1) or the pool of 28 round the muzzle.
    drawPointLightQuad(mx, my, std::max(reach, 28.0f), shadowsDrawn, shadows);
}
