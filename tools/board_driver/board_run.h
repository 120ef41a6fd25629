#pragma once
// Whole boards played without a window: one board of a map, or two boards of a bout with the
// disturb meters exchanged as the match does, each driven by a strategy through its controls.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/player.h"
#include "platform/input.h"

// The controls a strategy holds down in one step: 0-3 the cannon count, 4 Q, 5 A, 6 S, 7 W.
struct HeldControls {
    bool held[8] = {};
};

// Decides, before each step of its board, what to hold; it sees the board as it stands.
using BoardStrategy = std::function<HeldControls(const Player& board)>;

// A strategy that keeps to one plan all along.
struct FixedPlan {
    uint8_t cannons = 1;
    // The upgrade mix it steers to, 0 (all temporary) to 100 (all permanent); 50 at the start.
    float mix = 50;
    // Uses every stocked upgrade as soon as it is there.
    bool useStock = false;
    // Two players: switches the disturb on and keeps it on.
    bool disturb = false;
};
BoardStrategy fixedStrategy(const FixedPlan& plan);

// Presses a board's buttons as a player would: by key where the button has one, else with the
// left mouse button inside its hit box (one button at a time, as one cursor can). It is the
// game's input while it lives.
class ControlHands : public InputSource {
public:
    ControlHands();
    ~ControlHands() override;
    ControlHands(const ControlHands&) = delete;
    ControlHands& operator=(const ControlHands&) = delete;

    // What the next poll of this board's buttons finds.
    void hold(const Player& board, const HeldControls& controls);

    bool keyDown(int32_t key) override;
    bool mouseButtonDown(int32_t button) override;
    void mousePosition(int* x, int* y) override;

private:
    int32_t keys[8] = {};
    size_t keyCount = 0;
    bool left = false;
    int cursorX = -1;
    int cursorY = -1;
};

struct RunSetup {
    // The boards get map number 0: they read no stored best and save nothing.
    std::string mapPath;
    bool survival = false;
    // 1 a single board; 2 a bout (both boards endless, as in the game).
    uint8_t players = 1;
    uint32_t seed = 1;
    // A survival board, or a bout, may never end.
    uint64_t maxSteps = 200000;
    BoardStrategy strategies[2];
};

struct BoardSummary {
    uint32_t score = 0;
    BoardState state = BoardState::Playing;
    MatchOutcome result = MatchOutcome::None;
    int16_t hurtPeak = 0;
    uint16_t comboPeak = 0;
    int16_t disturbPeak = 0;
    BoardTally tally;
    uint8_t cannonsAtEnd = 0;
};

struct RunSummary {
    uint8_t players = 1;
    // Steps played, the one that ended the run included.
    uint64_t steps = 0;
    // Set when a board's end (or a bout's) was reached; None when maxSteps ran out first.
    MatchOutcome outcome = MatchOutcome::None;
    uint64_t levelLength = 0;
    BoardSummary boards[2];
};

// Boards are laid out in the window-size globals (setScreenSize): a headless caller sets a size
// first so that mouse hit boxes exist. Sounds play only if the caller started the sound system.
class BoardRun {
public:
    explicit BoardRun(const RunSetup& setup);
    ~BoardRun();
    BoardRun(const BoardRun&) = delete;
    BoardRun& operator=(const BoardRun&) = delete;

    // One match step of every board; false once the run is over.
    bool step();
    // Steps to the end.
    void run();
    bool over() const { return finished; }
    RunSummary summary() const;
    Player& board(int index) { return *boards[index]; }

private:
    void note(int index);

    RunSetup setup;
    ControlHands hands;
    std::unique_ptr<Player> boards[2];
    RunSummary totals;
    bool finished = false;
};
