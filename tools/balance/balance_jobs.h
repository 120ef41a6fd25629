#pragma once
// One balancing job is one whole board (or bout) of one map with one seed; a batch of jobs is
// spread over worker processes, since the game's random generator and input seam are global to
// a process.
#include <cstdint>
#include <string>
#include <vector>

#include "strategies.h"

enum class PlayMode : uint8_t {
    // "1 player game": the map's finite level.
    Level = 0,
    // "1 player survival": an endless level, cannons at 1.1 times their map stats.
    Survival = 1,
    // "2 player game": two endless boards at 1.2 times, disturb meters exchanged.
    Bout = 2,
};
const char* playModeName(PlayMode mode);
bool parsePlayMode(const std::string& name, PlayMode* out);

struct BalanceJob {
    uint8_t map = 1;
    PlayMode mode = PlayMode::Level;
    // The second plays the right board of a bout.
    StrategyChoice strategies[2];
    uint32_t seed = 1;
};

// Plain values only: results are written across processes.
struct BoardResult {
    uint32_t score = 0;
    uint32_t leaks = 0;
    int16_t hurtPeak = 0;
    uint8_t state = 0;  // BoardState
    uint8_t cannonsAtEnd = 0;
    // Stocked upgrades used with S, and permanent upgrades delivered.
    uint32_t upgradesUsed = 0;
    uint32_t permanentUpgrades = 0;
    uint32_t peakEnemies = 0;
};

struct JobResult {
    uint64_t steps = 0;
    // The schedule of the finite level, in steps; 0 for endless boards.
    uint64_t levelLength = 0;
    uint8_t outcome = 0;  // MatchOutcome
    // False when the step limit came first: an endless board that was never lost.
    bool ended = false;
    BoardResult boards[2];
};

struct BatchOptions {
    // Folder of map1.txt ... map20.txt.
    std::string mapDir;
    // At most this many worker processes; 1 runs every job in the calling process.
    unsigned processes = 1;
    // An endless board or a bout still going after this many steps counts as never ended.
    uint64_t endlessStepLimit = 20 * 60 * 60;
};

std::string mapPathOf(const std::string& mapDir, uint8_t map);

JobResult runJob(const BalanceJob& job, const BatchOptions& options);

// Every job, in job order. Each job seeds the generator itself, so a result does not depend on
// the process or the order in which it ran. False, with the reason, when a worker failed.
bool runJobs(const std::vector<BalanceJob>& jobs, const BatchOptions& options, std::vector<JobResult>* results,
             std::string* error);
