#include "game/upgrade.h"

#include "render/drawing.h"
#include "render/texture.h"

Upgrade::Upgrade(uint8_t kind, float slot) : kind(kind), slot(slot) {
    // Temporary kinds share the colours of their permanent twins; the specials are yellow.
    switch (kind % 6) {
    case 0: r = 1; g = 0; b = 0; break;
    case 1: r = 0; g = 1; b = 0; break;
    case 2: r = 0; g = 0; b = 1; break;
    default: r = 1; g = 1; b = 0; break;
    }
    const char* iconName = nullptr;
    if (kind == static_cast<uint8_t>(UpgradeKind::BonusZaps)) iconName = "upgrade1.tvx";
    if (kind == static_cast<uint8_t>(UpgradeKind::Strike)) iconName = "upgrade2.tvx";
    if (kind == static_cast<uint8_t>(UpgradeKind::ProductionBoost)) iconName = "upgrade3.tvx";
    if (iconName) {
        loadTexture(&icon, iconName);
        hasIcon = 1;
    }
}

Upgrade::~Upgrade() {
    if (hasIcon) glDeleteTextures(1, &icon);
}

void Upgrade::draw(float target) {
    slot -= 0.01f;
    if (target > slot) slot = target;
    if (slot > 4.5f) return;

    glColor4f(r, g, b, 1);
    // The cell entering at the right end grows in over its last slot.
    const float w = slot < 3.5f ? 50.0f : 50.0f * (4.5f - slot);
    const float y = kind <= 5 ? 180.0f : 300.0f;
    const float x = 450.0f + 50.0f * slot;
    drawQuad(x, y, w, 30);

    glColor4f(1, 1, 1, 1);
    if (hasIcon) drawTexture(icon, x + w / 5, y + 2.5f, 0.6f * w, 25);
}
