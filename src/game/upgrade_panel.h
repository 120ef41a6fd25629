#pragma once
#include <GL/glew.h>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/upgrade.h"

// A board's upgrade production: the conveyor of permanent upgrades, the stock of temporary
// ones, and the timed special effects. Coordinates of draw are the board HUD's 800 x 600.
class UpgradePanel {
public:
    UpgradePanel();
    ~UpgradePanel();
    UpgradePanel(const UpgradePanel&) = delete;
    UpgradePanel& operator=(const UpgradePanel&) = delete;

    // One step of production at the bank's rate and mix (0 to 100): the delivered permanent
    // kind, else Stocked, else None.
    UpgradeKind update(float rate, float mix);
    // Takes the oldest stocked upgrade and starts its special effect; None when empty.
    UpgradeKind useTemporary();
    uint8_t effectFlags() const;
    // A kind from lo to hi, weighted towards those made least; a kind spread or more ahead of
    // the least-made one cannot come.
    uint8_t pickKind(uint8_t lo, uint8_t hi, uint8_t spread);
    void draw(float rate, float mix);

    std::vector<std::unique_ptr<Upgrade>> permanent;
    std::vector<std::unique_ptr<Upgrade>> temporary;
    GLuint boxTexture = 0;
    GLuint boxATexture = 0;
    GLuint vboxTexture = 0;
    GLuint cellTexture = 0;
    float permanentMeter = 0.0f;
    float temporaryMeter = 0.0f;
    float lastMix = 0.0f;
    int16_t bonusZapTimer = 0;
    int16_t pendingStrikes = 0;
    int16_t boostTimer = 0;
    uint16_t produced[12] = {};
};
