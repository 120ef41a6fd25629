#pragma once
// The scripted players of a balancing run. Each one decides from what the board shows a player:
// the squares on the board, the hurt meter, the stock, the stat bars, the progress gauge and its
// own controls. None reads the map file, a hidden value or the random generator.
#include <cstdint>
#include <string>

#include "board_run.h"

enum class StrategyKind : uint8_t {
    // Keeps the count it picked, never touches the mix, never presses S.
    FirstTime = 0,
    // Keeps its count and uses every stocked upgrade at once.
    UseStock = 1,
    // Changes the count and the mix as the board asks, keeps the stock for trouble, and in a
    // bout disturbs the opponent while its own board is quiet.
    Good = 2,
};

struct StrategyChoice {
    StrategyKind kind = StrategyKind::FirstTime;
    // The count FirstTime and UseStock keep; Good ignores it.
    uint8_t cannons = 1;
};

inline bool operator==(const StrategyChoice& a, const StrategyChoice& b) {
    return a.kind == b.kind && (a.kind == StrategyKind::Good || a.cannons == b.cannons);
}

// "first1" to "first3", "stock1" to "stock3", "good".
bool parseStrategy(const std::string& name, StrategyChoice* out);
std::string strategyName(const StrategyChoice& choice);

BoardStrategy makeStrategy(const StrategyChoice& choice);

// One look at a board.
struct BoardLook {
    uint32_t enemies = 0;
    uint32_t bigEnemies = 0;
    // y of the lowest live square; -100 with none on the board.
    float lowestY = -100;
    // Squares in the lower half of the board, where the cannons must hurry.
    uint32_t lowEnemies = 0;
    // Squares below the height the cannons reach straight up.
    uint32_t inReach = 0;
    int16_t hurt = 0;
    size_t stock = 0;
    // The cannons stand and shoot.
    bool cannonsReady = false;
    // The progress gauge, 0 to 1; 0 on an endless level, which has none.
    float levelProgress = 0;
};
BoardLook lookAt(const Player& board);
