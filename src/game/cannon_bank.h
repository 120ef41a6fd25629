#pragma once
#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "game/cannon.h"
#include "game/target_marker.h"
#include "game/upgrade_panel.h"

class Level;
class Sound;

// One board's battery: zero to three cannons at the bottom of the board, the stats they share,
// the board's upgrade production and the reticle. A count change sinks the built cannons,
// replaces them and raises the new ones before they work.
class CannonBank {
public:
    CannonBank(Level* level, uint8_t survival, const char* mapPath, float statScale);
    ~CannonBank();
    CannonBank(const CannonBank&) = delete;
    CannonBank& operator=(const CannonBank&) = delete;

    void update();
    void setCannonCount(uint8_t n);
    // The disturb meter holds the count at 0 and later restores the request.
    void lock();
    void unlock();
    float upgradeRate() const;
    uint8_t requestedCount() const;
    void adjustUpgradeMix(float delta);
    bool useTemporaryUpgrade();
    bool hasUpgradeFlag(uint8_t mask) const;
    void spawnExtraEnemy(float* x, float* y);

    // HUD units (800 x 600), called with white as the current colour.
    void drawPanel();
    // Board units (384 x 512).
    void draw() const;
    void drawLights() const;

    std::unique_ptr<Cannon> makeCannon(int16_t x);
    void clearCannons();
    void rebuildCannons(uint8_t n);

    std::vector<std::unique_ptr<Cannon>> cannons;
    Level* level;
    std::unique_ptr<UpgradePanel> panel;
    TargetMarker marker;
    std::unique_ptr<Sound> shotSound;
    std::unique_ptr<Sound> buildSound;
    std::unique_ptr<Sound> upgradeSound;
    uint8_t count = 1;
    uint8_t requested = 1;
    uint8_t locked = 0;
    uint8_t progress = 1;
    float damage = 0;
    float reloadTime = 0;
    float range = 0;
    float tempDamage = 0;
    float tempReload = 0;
    float tempRange = 0;
    float rate = 3;
    float rateStart = 3;
    float mix = 50;
    uint8_t survival;
    GLuint baseTexture = 0;
    GLuint barTexture = 0;
    GLuint gearTexture = 0;
    GLuint vboxTexture = 0;
    GLuint progressTexture = 0;
};
