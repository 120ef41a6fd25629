#pragma once
#include <cstdint>

// The unlock rule of the map select. A map's "1 player game" best against its
// target score gives 0 to 100 points, and the maps open in order while the
// points of all twenty reach what the next map needs.

// min(100, best * 100 / target) in exact integers, so the points counted and
// the percentage shown always agree. A target of 0 counts as 1.
uint8_t unlockPoints(uint32_t best, uint32_t target);

struct UnlockState {
    uint16_t total;        // 0 to 2000
    uint8_t unlockedMaps;  // 0 to 20
};
// Reads the best scores and the twenty map files.
UnlockState readUnlockState();
