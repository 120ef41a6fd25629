/*
 * Plays one or two real boards step by step with scripted players and gathers what happened. In
 * each step a strategy looks at its board and names the controls to hold, ControlHands turns them
 * into key and mouse state, and the board reads that state during its update. Both boards share
 * one pair of hands, so hold must come right before the update of the same board. Running totals
 * are refreshed along the way and can be read at any time.
 */
#include "board_run.h"

#include <algorithm>

#include "core/random.h"
#include "game/cannon_bank.h"
#include "game/control_button.h"
#include "game/level.h"
#include "game/match.h"

ControlHands::ControlHands() { setInputSource(this); }

// Withdraws the pointer given in the constructor, which would otherwise outlive the object.
ControlHands::~ControlHands() { setInputSource(nullptr); }

// Replaces whatever was held before, so a control is released simply by not being named again.
// Several keys can be down together, but there is one cursor: of the mouse buttons asked for, the
// lowest index is clicked and the others must wait for a later step.
void ControlHands::hold(const Player& board, const HeldControls& controls) {
    keyCount = 0;
    left = false;
    cursorX = cursorY = -1;
    for (int i = 0; i < 8; ++i) {
        const ControlButton* button = board.controls[i].get();
        if (!controls.held[i] || !button) continue;
        if (button->key != 0) {
            keys[keyCount++] = button->key;
        } else if (button->mouse && !left) {
            left = true;
            cursorX = button->hitX + button->hitW / 2;
            cursorY = button->hitY + button->hitH / 2;
        }
    }
}

bool ControlHands::keyDown(int32_t key) {
    for (size_t i = 0; i < keyCount; ++i)
        if (keys[i] == key) return true;
    return false;
}

bool ControlHands::mouseButtonDown(int32_t button) { return button == MouseButton::Left && left; }

void ControlHands::mousePosition(int* x, int* y) {
    *x = cursorX;
    *y = cursorY;
}

BoardStrategy fixedStrategy(const FixedPlan& plan) {
    return [plan](const Player& board) {
        HeldControls out;
        const CannonBank& bank = *board.cannons;
        if (bank.requestedCount() != plan.cannons) out.held[plan.cannons] = true;
        // The band is half of a 0.7 step, so the mix comes to rest: for a plan of 50, 49.6 is
        // raised to 50.3 and then left alone.
        if (bank.mix < plan.mix - 0.35f) out.held[4] = true;
        if (bank.mix > plan.mix + 0.35f) out.held[5] = true;
        if (plan.useStock && board.useLatch == 0 && !bank.panel->temporary.empty()) out.held[6] = true;
        if (plan.disturb && !board.singlePlayer && !board.disturbOn && board.disturbLatch == 0) out.held[7] = true;
        return out;
    };
}

BoardRun::BoardRun(const RunSetup& runSetup) : setup(runSetup) {
    if (setup.players != 2) setup.players = 1;
    // Calling an empty std::function throws, so a missing strategy becomes the default plan.
    for (auto& strategy : setup.strategies)
        if (!strategy) strategy = fixedStrategy(FixedPlan());
    // Seeded before the boards are built, so that random numbers drawn during construction depend
    // on the seed too.
    seedRandom(setup.seed);
    const char* path = setup.mapPath.c_str();
    if (setup.players == 1) {
        boards[0] = std::make_unique<Player>(PlayerSlot::Single, setup.survival, path, 0, BoardGraphics::None);
    } else {
        // Both boards of a bout are endless.
        boards[0] = std::make_unique<Player>(PlayerSlot::Left, 1, path, 0, BoardGraphics::None);
        boards[1] = std::make_unique<Player>(PlayerSlot::Right, 1, path, 0, BoardGraphics::None);
    }
    totals.players = setup.players;
    totals.levelLength = boards[0]->level->totalTicks();
}

BoardRun::~BoardRun() = default;

bool BoardRun::step() {
    if (finished) return false;
    totals.steps += 1;

    // The boards in the match's order, each with its own hands, then the meters are exchanged.
    for (int i = 0; i < setup.players; ++i) {
        hands.hold(*boards[i], setup.strategies[i](*boards[i]));
        boards[i]->update();
        // Splats only paint, and only a drawn board lets them go.
        boards[i]->splats.clear();
        note(i);
    }
    if (setup.players == 2) {
        // Exchanged only after both boards have moved, so the right board gets no head start on
        // the left one's new level.
        boards[0]->setIncomingDisturb(static_cast<uint8_t>(boards[1]->disturbLevel()));
        boards[1]->setIncomingDisturb(static_cast<uint8_t>(boards[0]->disturbLevel()));
        // The match's own rule: both lost in one step is a win for player 2.
        totals.outcome = boutOutcome(boards[0]->result(), boards[1]->result());
        if (totals.outcome == MatchOutcome::Player2Wins) boards[1]->setWon();
        if (totals.outcome == MatchOutcome::Player1Wins) boards[0]->setWon();
    } else {
        totals.outcome = boards[0]->result();
    }
    // Noted again because setWon comes after the first note.
    for (int i = 0; i < setup.players; ++i) note(i);

    // At the step limit the outcome stays None. The limit is tested after playing, so even a limit
    // of 0 plays one step.
    finished = totals.outcome != MatchOutcome::None || totals.steps >= setup.maxSteps;
    return !finished;
}

void BoardRun::run() {
    while (step()) {
    }
}

// Peaks take the maximum and the rest is overwritten, so noting a board twice in one step does no
// harm.
void BoardRun::note(int index) {
    const Player& board = *boards[index];
    BoardSummary& s = totals.boards[index];
    s.score = board.score;
    s.state = board.boardState();
    s.result = board.result();
    s.hurtPeak = std::max(s.hurtPeak, board.hurt);
    s.comboPeak = std::max(s.comboPeak, board.combo);
    s.disturbPeak = std::max(s.disturbPeak, board.disturb);
    s.tally = board.tally;
    s.cannonsAtEnd = static_cast<uint8_t>(board.cannons->cannons.size());
}

RunSummary BoardRun::summary() const { return totals; }
