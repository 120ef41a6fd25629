#pragma once
#include <GL/glew.h>
#include <cstdint>

// What an upgrade does. 3 to 5 are never produced; Stocked and None are only results of
// UpgradePanel::update and UpgradePanel::useTemporary.
enum class UpgradeKind : uint8_t {
    Damage = 0,
    Range = 1,
    Speed = 2,
    TempDamage = 6,
    TempRange = 7,
    TempSpeed = 8,
    BonusZaps = 9,
    Strike = 10,
    ProductionBoost = 11,
    Stocked = 12,
    None = 0xFF
};

// Bits of UpgradePanel::effectFlags.
struct UpgradeFlag {
    enum : uint8_t { BonusZaps = 1, Strike = 2 };
};

// One cell of the conveyor or the stock.
class Upgrade {
public:
    Upgrade(uint8_t kind, float slot);
    ~Upgrade();
    Upgrade(const Upgrade&) = delete;
    Upgrade& operator=(const Upgrade&) = delete;

    // Once per drawn frame, with the cell texture bound and the Basic program current; the
    // slide towards target is the one animation that advances while drawing.
    void draw(float target);

    uint8_t kind;
    GLuint icon = 0;
    uint8_t hasIcon = 0;
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float slot;
};
