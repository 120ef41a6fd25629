#pragma once
// Whole matches played without a window from a fixed seed and a timeline of held keys and
// mouse presses, as the game's loop steps them, with what a replay must give again: the
// outcome, the end step, the scores, a trace of every step and the files saved.
#include <cstdint>
#include <string>
#include <vector>

#include "game/match_outcome.h"

// Held from step `from` (the match's step counter, first step 1) for `steps` steps: a key, or,
// with key 0, the left mouse button on control `control` (0-3 the cannon count, 4 Q, 5 A,
// 6 S, 7 W) of board `board` (0 the left or only board, 1 the right).
struct TimedPress {
    uint32_t from;
    uint32_t steps;
    int32_t key;
    uint8_t board = 0;
    uint8_t control = 0;
};

struct ReplayScenario {
    const char* name;
    uint8_t playerCount;
    uint8_t survival;
    uint8_t mapNumber;
    std::vector<TimedPress> timeline;
    // A bound for a scenario that goes wrong; none of ours comes near it.
    uint32_t maxSteps;
};

struct ReplayResult {
    MatchOutcome outcome = MatchOutcome::None;
    // The step in which the outcome was set, and the last step: the one that returned
    // ChangeLevel, 500 steps later. 0 when the bound was reached first.
    uint32_t decidedStep = 0;
    uint32_t endStep = 0;
    uint32_t scores[2] = {0, 0};
    // FNV-1a over every step's step counter, scores, hurt and disturb meters, combos and combo
    // timers (their bits) of the boards.
    uint64_t trace = 0;
};

// The scenarios in the order they are played; later ones meet the bests and the settings the
// earlier ones saved.
const std::vector<ReplayScenario>& replayScenarios();

// Plays one scenario in the working directory, which holds the maps in content/maps/. The match and its
// boards are destroyed before this returns, so their saves are done.
ReplayResult playScenario(const ReplayScenario& scenario, uint32_t seed);

// Writes the scenarios' maps (a finite level as map 1, an endless one from the simulated rival
// as map 2) into the working directory, a fresh game folder with a content/maps/ folder, plays
// every scenario with the seed there and reports a line for each and one for each saved file.
std::string replayReport(uint32_t seed);
