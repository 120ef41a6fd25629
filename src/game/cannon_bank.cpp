/*
 * Runs a board's battery as one state machine: count is the wanted number of cannons, the cannons
 * vector is what stands, and progress (0 to 100) is how far they are raised. While the two numbers
 * differ, update lowers progress to 0, rebuilds there, then raises it again. Cannons aim and fire
 * only at 100, where the lights are also drawn. Setting a count or locking merely changes the
 * goal, and later updates carry it out. The shared stats grow through the upgrade panel, temporary
 * bonuses fade on top of them, and both reach the cannons as arguments on each working step.
 */
#include "game/cannon_bank.h"

#include "core/math_functions.h"
#include "audio/sound.h"
#include "game/level.h"
#include "render/drawing.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "render/texture.h"
#include "savedata/map_lines.h"

CannonBank::CannonBank(Level* level, uint8_t survival, const char* mapPath, float statScale)
    : level(level), survival(survival) {
    panel = std::make_unique<UpgradePanel>();

    // A map that gives no values plays with the readers' fallbacks.
    const CannonLines lines = readCannonLines(mapPath);
    // The scale strengthens all three stats, so the reload time is divided: at 1.25 a reload of 50
    // becomes 40.
    damage = lines.damage * statScale;
    reloadTime = lines.reloadTime / statScale;
    range = lines.range * statScale;

    // 3 is also the goal for one cannon (4 - count), so the rate stays level during the first
    // raise.
    rate = rateStart = 3;
    count = 1;
    requested = 1;
    locked = 0;
    // No cannon exists yet although count is 1: the first update lowers progress to 0 and the
    // second builds the cannon.
    progress = 1;
    tempDamage = tempReload = tempRange = 0;
    mix = 50;

    loadTexture(&baseTexture, "cannon_base.tvx");
    loadTexture(&barTexture, "cannon_bar.tvx");
    loadTexture(&gearTexture, "gear.tvx");
    loadTexture(&vboxTexture, "vbox_a.tvx");
    loadTexture(&progressTexture, "progress.tvx");
    shotSound = std::make_unique<Sound>("content/sound/shot.ogg", false, false);
    buildSound = std::make_unique<Sound>("content/sound/build.ogg", false, false);
    buildSound->setUnique();
    upgradeSound = std::make_unique<Sound>("content/sound/button3.ogg", false, false);
}

CannonBank::~CannonBank() {
    panel.reset();
    clearCannons();
    // The cannons hold copies of the first three names and never delete them, so the bank alone
    // frees all five.
    const GLuint textures[5] = {baseTexture, barTexture, gearTexture, vboxTexture, progressTexture};
    glDeleteTextures(5, textures);
}

std::unique_ptr<Cannon> CannonBank::makeCannon(int16_t x) {
    return std::make_unique<Cannon>(x, baseTexture, barTexture, gearTexture, level);
}

// Each cannon owns its shot traces, so they vanish with it.
void CannonBank::clearCannons() { cannons.clear(); }

void CannonBank::rebuildCannons(uint8_t n) {
    clearCannons();
    // Claims made by the old cannons will never be fired; they are dropped so that the new cannons
    // can pick those enemies again.
    level->clearReservedDamage();
    if (n == 0) return;
    buildSound->play();
    // Each cannon stands in the middle of an equal share of the 384 units: for three, shares of
    // 128 give 64, 192 and 320.
    static const int16_t one[] = {192};
    static const int16_t two[] = {96, 288};
    static const int16_t three[] = {64, 192, 320};
    const int16_t* positions = n == 1 ? one : n == 2 ? two : n == 3 ? three : nullptr;
    if (!positions) return;
    for (uint8_t i = 0; i < n; ++i) cannons.push_back(makeCannon(positions[i]));
}

void CannonBank::setCannonCount(uint8_t n) {
    requested = n;
    // While locked, only the request is stored, and unlock applies it.
    if (n == count || locked) return;
    // With nothing built the teardown has nothing to sink: one step reaches 0.
    if (cannons.empty()) progress = 1;
    count = n;
    // The rate blends from its present value towards the new count's goal.
    rateStart = rate;
}

void CannonBank::lock() {
    if (locked) return;
    const uint8_t c = count;
    setCannonCount(0);
    // setCannonCount(0) has just overwritten the request with 0, so the old count is put back for
    // unlock.
    requested = c;
    // Set last, because setCannonCount would otherwise return before changing the count.
    locked = 1;
}

void CannonBank::unlock() {
    if (!locked) return;
    // Cleared first, or setCannonCount would only store the request again.
    locked = 0;
    setCannonCount(requested);
}

float CannonBank::upgradeRate() const { return rate; }

uint8_t CannonBank::requestedCount() const { return locked ? requested : count; }

void CannonBank::adjustUpgradeMix(float delta) { mix = clampFloat(mix + delta, 0, 100); }

// Adds a temporary bonus on top of what is left of earlier ones. Each of the three amounts fades
// to zero in 1500 steps at the decay rates in update. False means the panel had nothing to use.
bool CannonBank::useTemporaryUpgrade() {
    switch (panel->useTemporary()) {
        case UpgradeKind::None:
            return false;
        case UpgradeKind::TempDamage:
            tempDamage += 2.5f;
            break;
        case UpgradeKind::TempRange:
            tempRange += 225;
            break;
        case UpgradeKind::TempSpeed:
            tempReload -= 15;
            break;
        default:
            // The panel applies the special effects itself.
            break;
    }
    return true;
}

// True when at least one of the mask's bits is set.
bool CannonBank::hasUpgradeFlag(uint8_t mask) const { return (panel->effectFlags() & mask) != 0; }

void CannonBank::spawnExtraEnemy(float* x, float* y) { level->spawnExtraEnemy(x, y); }

void CannonBank::update() {
    // The panel gets the rate worked out in the previous step, since this step's follows below.
    switch (panel->update(rate, mix)) {
        case UpgradeKind::Damage:
            damage += 1.5f;
            upgradeSound->play();
            break;
        case UpgradeKind::Range:
            range += 75;
            upgradeSound->play();
            break;
        case UpgradeKind::Speed:
            reloadTime -= 7.5f;
            upgradeSound->play();
            break;
        case UpgradeKind::Stocked:
            upgradeSound->play();
            break;
        default:
            break;
    }

    // Raising: the rate moves linearly to 4 - count, so fewer cannons mean faster production. From
    // 3 with three cannons the goal is 1, and at progress 50 the rate is 2.
    if (count == cannons.size()) {
        if (progress != 100) ++progress;
        rate = rateStart + ((4 - count) - rateStart) * progress / 100.0f;
    } else {
        // Only the first sinking step sees 100, so the sound plays once here; rebuildCannons plays
        // it again when new cannons start to rise.
        if (progress == 100) buildSound->play();
        if (progress == 0)
            rebuildCannons(count);
        else
            --progress;
        // Held at the starting value until the new cannons stand.
        rate = rateStart;
    }

    tempDamage -= 1.0f / 600;
    // The reload bonus is negative, so it fades upwards and is capped at 0 from above.
    tempReload += 0.01f;
    tempRange -= 0.15f;
    if (tempDamage < 0) tempDamage = 0;
    if (tempReload > 0) tempReload = 0;
    if (tempRange < 0) tempRange = 0;

    bool anyFired = false;
    if (progress == 100) {
        for (auto& cannon : cannons) {
            // The clamp keeps a reload of at least 2.5 steps however many speed upgrades add up.
            if (cannon->update(damage + tempDamage, clampFloat(reloadTime + tempReload, 2.5f, 1000),
                               range + tempRange)) {
                shotSound->play();
                anyFired = true;
            }
        }
    }
    // Runs even while the cannons sink, so that traces already fired go on fading.
    for (auto& cannon : cannons) cannon->updateShots();

    float tx, ty;
    level->lowestEnemyPos(&tx, &ty);
    // 600 lies below the 512-unit board; the reticle then stays where it is.
    if (ty >= 600) return;
    marker.update(tx, ty, anyFired);
    // The lower the enemy, the faster the reticle closes in.
    if (ty > 326) marker.update(tx, ty, false);
    // At a height of 460 all the thresholds are passed and the marker moves four times; only the
    // first call reports the shot.
    if (ty > 388) marker.update(tx, ty, false);
    if (ty > 450) marker.update(tx, ty, false);
}

void CannonBank::draw() const {
    // Gives 540 at progress 0 (sunk) and 505 at 100 (built).
    const float y = 540 - 0.35f * progress;
    for (const auto& cannon : cannons) cannon->draw(y);
    marker.draw();
}

void CannonBank::drawLights() const {
    // drawLight assumes the built height, so a rising cannon would shine from the wrong place.
    if (progress != 100) return;
    for (const auto& cannon : cannons) cannon->drawLight();
}

void CannonBank::drawPanel() {
    useProgram(shaderPrograms[ShaderProgram::Color]);
    struct Bar {
        float x, base, bonus;
        float r, g, b;
        float br, bg, bb;
    };
    // Bars are 150 high and full at damage 20, range 560 or reload 2.5; a reload of 100 leaves the
    // speed bar empty.
    const float damageBase = clampFloat(7.5f * damage, 0, 150);
    const float rangeBase = clampFloat(range * 150 / 560, 0, 150);
    const float speedBase = clampFloat((100 - reloadTime) * 150 / 97.5f, 0, 150);
    // The bonus is cut to the room above the base, so the white rest never gets a negative height.
    // Damage 8 with a bonus of 2.5 gives 60, 18.75 and 71.25, together 150.
    const Bar bars[3] = {
        {450, damageBase, clampFloat(7.5f * tempDamage, 0, 150 - damageBase), 1, 0, 0, 1, 0.5f, 0.5f},
        {510, rangeBase, clampFloat(tempRange * 150 / 560, 0, 150 - rangeBase), 0, 1, 0, 0.5f, 1, 0.5f},
        {570, speedBase, clampFloat(-tempReload * 150 / 97.5f, 0, 150 - speedBase), 0, 0, 1, 0.5f, 0.5f, 1},
    };
    for (size_t i = 0; i < 3; ++i) {
        const Bar& b = bars[i];
        // The damage bar's white part takes the caller's colour.
        if (i > 0) glColor4f(1, 1, 1, 1);
        drawQuad(b.x, 380, 30, 150 - b.base - b.bonus);
        glColor4f(b.br, b.bg, b.bb, 1);
        drawQuad(b.x, 530 - b.base - b.bonus, 30, b.bonus);
        glColor4f(b.r, b.g, b.b, 1);
        drawQuad(b.x, 530 - b.base, 30, b.base);
    }

    useProgram(shaderPrograms[ShaderProgram::Basic]);
    glColor4f(1, 1, 1, 1);
    for (float x : {450.0f, 510.0f, 570.0f}) drawTexture(vboxTexture, x, 380, 30, 150);

    glColor4f(0, 0, 0, 1);
    drawTextVertical("Damage", 453, 525, 23, TextAlign::Left);
    drawTextVertical("Range", 513, 525, 23, TextAlign::Left);
    drawTextVertical("Speed", 573, 525, 23, TextAlign::Left);

    glColor4f(1, 1, 1, 1);
    panel->draw(rate, mix);

    if (survival == 1) return;
    const float t = static_cast<float>(level->ticks());
    const float total = static_cast<float>(level->totalTicks());
    // A schedule of no length counts as run out rather than dividing by zero.
    const float py = total > 0 ? 402 + 128 * t / total : 530;
    // Slides down from 402 to 530 as the schedule runs, by exactly its own height.
    drawTexture(progressTexture, 18, py, 32, 128);
    glColor4f(0, 0, 0, 1);
    drawTextVertical("Progress", 20, py + 92, 22, TextAlign::Left);
    glColor4f(1, 1, 1, 1);
    // The clamp stops the gear once the schedule has run out.
    drawTextureRotated(gearTexture, 25, 535, 50, 50, clampFloat(t, 0, total) / 100);
}
