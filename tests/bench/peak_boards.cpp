/*
 * Brings boards to a crowded, repeatable state and then moves them on one step at a time. The
 * constructor seeds the generator, creates the boards, gives each a fixed strategy and runs the
 * warm-up through step(), so a caller starts from the finished state. A pair of boards meets only
 * at the end of a step, when the disturb levels cross over.
 */
#include "peak_boards.h"

#include "core/random.h"
#include "game/cannon_bank.h"
#include "game/enemy.h"
#include "game/level.h"

PeakBoards::PeakBoards(const std::string& mapPath, int playerCount, BoardGraphics boardGraphics,
                       uint32_t warmupSteps, uint32_t drawnSteps, bool withStrike)
    : players(playerCount == 2 ? 2 : 1), graphics(boardGraphics) {
    // Seeded before the boards exist, so whatever they draw while being built repeats too.
    seedRandom(2024);
    if (players == 1) {
        boards[0] = std::make_unique<Player>(PlayerSlot::Single, 1, mapPath.c_str(), 0, graphics);
    } else {
        boards[0] = std::make_unique<Player>(PlayerSlot::Left, 1, mapPath.c_str(), 0, graphics);
        boards[1] = std::make_unique<Player>(PlayerSlot::Right, 1, mapPath.c_str(), 0, graphics);
    }
    FixedPlan plan;
    plan.cannons = 3;
    plan.useStock = true;
    plan.disturb = true;
    for (auto& strategy : strategies) strategy = fixedStrategy(plan);
    // Both tests below add to s instead of subtracting from warmupSteps, which is unsigned and
    // could wrap. With 36000 steps the strike falls at s = 35940; a warm-up under 60 steps has
    // none.
    for (uint32_t s = 0; s < warmupSteps; ++s) {
        // A strike shortly before the end: the heaviest moment, its flash lighting the whole
        // board and the kills it makes leaving splats, debris and zaps behind.
        if (withStrike && s + strikeLead == warmupSteps)
            for (int i = 0; i < players; ++i) strike(*boards[i]);
        step();
        const bool drawn = graphics == BoardGraphics::Window && s + drawnSteps >= warmupSteps;
        for (int i = 0; i < players; ++i) {
            if (drawn) {
                boards[i]->renderBoard();
            } else {
                // Only a drawn board lets its splats go.
                boards[i]->splats.clear();
            }
        }
    }
}

void PeakBoards::step() {
    for (int i = 0; i < players; ++i) {
        Player& b = *boards[i];
        topUp(b);
        hands.hold(b, strategies[i](b));
        b.update();
        // Cleared after the update, and the state forced back to Playing, so damage from this step
        // cannot end the run.
        b.hurt = 0;
        b.hurtAccum = 0;
        b.state = static_cast<uint8_t>(BoardState::Playing);
    }
    if (players == 2) {
        boards[0]->setIncomingDisturb(static_cast<uint8_t>(boards[1]->disturbLevel() & 0xFF));
        boards[1]->setIncomingDisturb(static_cast<uint8_t>(boards[0]->disturbLevel() & 0xFF));
    }
}

// What a board does in the step it uses a strike.
void PeakBoards::strike(Player& b) {
    b.level->strikeAll();
    b.flashes.emplace_back(b.level.get(), 7.0f, 0.0f, 0.0f, 192.0f, 600.0f, 400.0f, 250);
    b.strikeFlash = 220;
}

void PeakBoards::topUp(Player& b) {
    Level& level = *b.level;
    // The slot addEnemy returns is used at once as an index into enemies; the random y spreads
    // newcomers over the field.
    while (level.enemyCount() < peakEnemies) {
        const uint32_t slot = level.addEnemy(0, true);
        level.enemies[slot]->y = randomFloat(0, 500);
    }
}
