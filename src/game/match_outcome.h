#pragma once
#include <cstdint>

// The end state of a board (None to GameOverHiScore) or of a bout (the two wins); each has its
// end text.
enum class MatchOutcome : uint8_t {
    None = 0,
    StageCompleted = 1,
    StageCompletedHiScore = 2,
    GameOver = 3,
    GameOverHiScore = 4,
    Player1Wins = 5,
    Player2Wins = 6,
};
