#pragma once
#include <cstdint>
#include <vector>

#include "game/level.h"

// What happened on a board in one step, as the balancing driver reports it.
struct ScriptEvent {
    enum class Kind : uint8_t { Spawn, Leak, Killed, Overkill, Cleared };
    uint32_t tick;
    Kind kind;
    int32_t slot;  // -1 where no slot is involved
    float x;
    float y;
    float size;
};

inline bool operator==(const ScriptEvent& a, const ScriptEvent& b) {
    return a.tick == b.tick && a.kind == b.kind && a.slot == b.slot && a.x == b.x && a.y == b.y && a.size == b.size;
}

const char* scriptEventName(ScriptEvent::Kind kind);

// Fixed guns that stand in for the cannons: every reload steps each one takes a shot of its
// damage at the enemy Level::pickTarget gives it. Enough to kill, leak and clear like a board.
struct ScriptedGuns {
    std::vector<float> xs{192};
    float damage = 3;
    float range = 280;
    uint32_t reload = 30;
};

// Steps a Level the way a board does (update, spawn, shoot, take out the dead) and records events.
class LevelScript {
public:
    LevelScript(Level& level, const ScriptedGuns& guns);

    // One board step; appends its events. Returns false once the level is cleared.
    bool step(std::vector<ScriptEvent>& events);

private:
    Level& level_;
    ScriptedGuns guns_;
    std::vector<uint32_t> cooldown_;
    std::vector<const Enemy*> before_;
};
