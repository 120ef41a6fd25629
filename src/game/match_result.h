#pragma once
#include <cstdint>

// What a match (and the pause menu inside it) ends with.
enum class MatchResult : uint8_t {
    Quit = 0,
    Resume = 1,
    RestartLevel = 2,
    ChangeLevel = 3,
    ExitToMenu = 4,
};
