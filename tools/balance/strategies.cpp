#include "strategies.h"

#include <algorithm>
#include <vector>

#include "game/cannon_bank.h"
#include "game/level.h"
#include "game/upgrade_panel.h"

namespace {

// Half of the board's 512 units: below it a square is close to getting through.
constexpr float lowerHalf = 256;

void steerMix(const CannonBank& bank, float target, HeldControls& out) {
    // Q and A move the mix by 0.7 a step; within half a step of the target is close enough.
    if (bank.mix < target - 0.35f) out.held[4] = true;
    if (bank.mix > target + 0.35f) out.held[5] = true;
}

void pressUse(const Player& board, HeldControls& out) {
    // S must be let go between two uses.
    if (board.useLatch == 0) out.held[6] = true;
}

class GoodPlayer {
public:
    HeldControls operator()(const Player& board) {
        const BoardLook look = lookAt(board);
        const CannonBank& bank = *board.cannons;
        HeldControls out;

        // How deep the squares came lately: the pressure the present count is under. A quiet
        // stretch forgets it within a few hundred steps.
        strain = std::max(strain * 0.998f, look.lowestY);
        quietSteps = look.enemies == 0 ? quietSteps + 1 : 0;

        const bool danger = look.hurt > 0 || look.lowestY > 380 || look.lowEnemies >= 4;
        if (danger && look.stock > 0) pressUse(board, out);

        // A new count leaves the board without fire for up to 200 steps: change only when it is
        // empty, which the pauses between waves give.
        const bool calm = quietSteps >= 20 && look.cannonsReady;
        if (calm) {
            if (strain > 300 && wanted < 3) {
                wanted += 1;
                strain = 0;
            } else if (strain < 150 && wanted > 1 && look.levelProgress < 0.5f) {
                wanted -= 1;
                strain = 200;
            }
        }
        if (bank.requestedCount() != wanted) out.held[wanted] = true;

        // Permanent upgrades while they have time to pay off, then the stock for the end.
        const bool late = look.levelProgress > 0.6f;
        steerMix(bank, late ? 40 : 75, out);

        // A bout: send squares across while the own board needs no cannons.
        if (!board.singlePlayer) {
            const bool quiet = look.hurt == 0 && look.enemies <= 2 && look.lowestY < 200;
            const bool wantOn = board.disturbOn ? !(danger || look.enemies >= 3 || look.lowestY > 250) : quiet && quietSteps >= 30;
            if (wantOn != (board.disturbOn != 0) && board.disturbLatch == 0) out.held[7] = true;
        }
        return out;
    }

private:
    uint8_t wanted = 2;
    float strain = 0;
    uint32_t quietSteps = 0;
};

}  // namespace

bool parseStrategy(const std::string& name, StrategyChoice* out) {
    if (name == "good") {
        *out = StrategyChoice{StrategyKind::Good, 1};
        return true;
    }
    for (const auto& [prefix, kind] : {std::pair<const char*, StrategyKind>{"first", StrategyKind::FirstTime},
                                       {"stock", StrategyKind::UseStock}}) {
        const std::string p = prefix;
        if (name.size() == p.size() + 1 && name.compare(0, p.size(), p) == 0 && name.back() >= '1' &&
            name.back() <= '3') {
            *out = StrategyChoice{kind, static_cast<uint8_t>(name.back() - '0')};
            return true;
        }
    }
    return false;
}

std::string strategyName(const StrategyChoice& choice) {
    switch (choice.kind) {
        case StrategyKind::FirstTime:
            return "first" + std::to_string(choice.cannons);
        case StrategyKind::UseStock:
            return "stock" + std::to_string(choice.cannons);
        case StrategyKind::Good:
            return "good";
    }
    return "?";
}

BoardStrategy makeStrategy(const StrategyChoice& choice) {
    switch (choice.kind) {
        case StrategyKind::FirstTime:
        case StrategyKind::UseStock: {
            FixedPlan plan;
            plan.cannons = choice.cannons;
            plan.useStock = choice.kind == StrategyKind::UseStock;
            return fixedStrategy(plan);
        }
        case StrategyKind::Good:
            return GoodPlayer();
    }
    return fixedStrategy(FixedPlan());
}

BoardLook lookAt(const Player& board) {
    BoardLook look;
    for (const auto& e : board.level->enemies) {
        if (!e || !e->isAlive()) continue;
        look.enemies += 1;
        if (e->size > 4) look.bigEnemies += 1;
        look.lowestY = std::max(look.lowestY, e->y);
        if (e->y > lowerHalf) look.lowEnemies += 1;
    }
    look.hurt = board.hurt;
    const CannonBank& bank = *board.cannons;
    look.stock = bank.panel->temporary.size();
    look.cannonsReady = bank.progress == 100 && bank.count == bank.cannons.size();
    if (!board.level->endless) {
        const uint64_t total = board.level->totalTicks();
        look.levelProgress = total == 0 ? 1.0f : std::min(1.0f, static_cast<float>(board.level->ticks()) / total);
    }
    return look;
}
