#pragma once
#include <cstdint>

// Where a new main menu opens: the main screen, or the map select of a mode.
enum class GameMode : uint8_t {
    None = 0,
    SinglePlayer = 1,
    Survival = 2,
    TwoPlayer = 3,
};
