#include "strategies.h"

#include <algorithm>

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
        if (!started) {
            // A long "Speed up!" banner warns of a rush: meet it with every cannon.
            started = true;
            wanted = board.speedUpSteps >= 500 ? 3 : 2;
        }

        // The squares waiting inside the cannons' reach, smoothed over a few hundred steps:
        // how far the cannons fall behind.
        load += (float(look.inReach) - load) * 0.003f;
        sinceChange += 1;

        // A new count leaves the board without fire for up to 200 steps: change it only while
        // the board is nearly empty, and not again before the last change has settled.
        const bool calm = look.lowestY < 200 && look.enemies <= 3;
        const bool settled = look.cannonsReady && sinceChange > 300;
        const bool early = board.level->endless || look.levelProgress < 0.5f;
        if (settled && wanted < 3 && load > 2 && (calm || load > 8)) {
            // Overrun with no lull in sight, the gap is worth the third cannon.
            wanted += 1;
            sinceChange = 0;
        } else if (settled && calm && load < 0.4f && wanted > 2 && early) {
            wanted -= 1;
            sinceChange = 0;
        }
        if (bank.requestedCount() != wanted) out.held[wanted] = true;

        // Permanent upgrades pay off over the rest of the level; near its end only the stock
        // still helps, and what is left in it would be wasted.
        const bool ending = !board.level->endless && look.levelProgress > 0.9f;
        steerMix(bank, ending ? 0 : 100, out);
        const bool danger = look.hurt > 0 || look.lowestY > 380 || look.lowEnemies >= 4;
        if ((danger || ending) && look.stock > 0) pressUse(board, out);

        // A bout: the own cannons stand still while the meter is up, so attack only from a
        // quiet board and stop as soon as squares come.
        if (!board.singlePlayer) {
            const bool quiet = look.hurt == 0 && look.enemies <= 2 && look.lowestY < 200;
            const bool busy = danger || look.enemies >= 3 || look.lowestY > 250;
            const bool wantOn = board.disturbOn ? !busy : quiet;
            if (wantOn != (board.disturbOn != 0) && board.disturbLatch == 0) out.held[7] = true;
        }
        return out;
    }

private:
    bool started = false;
    uint8_t wanted = 2;
    float load = 0;
    uint32_t sinceChange = 0;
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
    const CannonBank& bank = *board.cannons;
    // The range bar tells how far up the cannons reach.
    const float reachTop = 512 - (bank.range + bank.tempRange);
    for (const auto& e : board.level->enemies) {
        if (!e || !e->isAlive()) continue;
        look.enemies += 1;
        if (e->size > 4) look.bigEnemies += 1;
        look.lowestY = std::max(look.lowestY, e->y);
        if (e->y > lowerHalf) look.lowEnemies += 1;
        if (e->y > reachTop) look.inReach += 1;
    }
    look.hurt = board.hurt;
    look.stock = bank.panel->temporary.size();
    look.cannonsReady = bank.progress == 100 && bank.count == bank.cannons.size();
    if (!board.level->endless) {
        const uint64_t total = board.level->totalTicks();
        look.levelProgress = total == 0 ? 1.0f : std::min(1.0f, static_cast<float>(board.level->ticks()) / total);
    }
    return look;
}
