/*
 * Drives a Level through its steps with scripted guns and appends what changed to the caller's
 * event list. Leaks and spawns are found by comparing the enemy slots before and after a call to
 * the Level, kills by emptying popDeadEnemy. The Level is held by reference and must outlive the
 * script; the cooldowns carry over from step to step.
 */
#include "level_script.h"

const char* scriptEventName(ScriptEvent::Kind kind) {
    switch (kind) {
        case ScriptEvent::Kind::Spawn: return "spawn";
        case ScriptEvent::Kind::Leak: return "leak";
        case ScriptEvent::Kind::Killed: return "killed";
        case ScriptEvent::Kind::Overkill: return "overkill";
        case ScriptEvent::Kind::Cleared: return "cleared";
    }
    return "?";
}

LevelScript::LevelScript(Level& level, const ScriptedGuns& guns)
    : level_(level), guns_(guns), cooldown_(guns.xs.size(), 0) {}

bool LevelScript::step(std::vector<ScriptEvent>& events) {
    // Which enemy leaks is known only by the slot that empties in this update.
    before_.clear();
    // Later these pointers are only tested for null, not followed, because update may have
    // destroyed the enemy.
    for (const auto& e : level_.enemies) before_.push_back(e.get());
    const LevelEvent event = level_.update();
    const uint32_t tick = level_.ticks();
    if (event == LevelEvent::Cleared) {
        events.push_back({tick, ScriptEvent::Kind::Cleared, -1, 0, 0, 0});
        return false;
    }
    if (event == LevelEvent::Leak) {
        for (size_t i = 0; i < before_.size(); ++i) {
            if (before_[i] && !level_.enemies[i]) {
                events.push_back({tick, ScriptEvent::Kind::Leak, static_cast<int32_t>(i), 0, 0, 0});
                break;
            }
        }
    }

    // Spawning adds enemies and removes none, so a slot filled now holds a new enemy.
    std::vector<bool> filled(level_.enemies.size());
    for (size_t i = 0; i < level_.enemies.size(); ++i) filled[i] = level_.enemies[i] != nullptr;
    level_.spawnTick();
    for (size_t i = 0; i < level_.enemies.size(); ++i) {
        const Enemy* e = level_.enemies[i].get();
        // spawnTick may lengthen the list; a slot past the old end counts as new.
        if (e && (i >= filled.size() || !filled[i])) {
            events.push_back({tick, ScriptEvent::Kind::Spawn, static_cast<int32_t>(i), e->x, e->y, e->size});
        }
    }

    // Shoot: claim and land at once, so the claims never outlive a step.
    for (size_t g = 0; g < guns_.xs.size(); ++g) {
        // With reload 30, a shot in step 1 is followed by 30 waiting steps, so the next can come
        // in step 32.
        if (cooldown_[g] > 0) {
            cooldown_[g] -= 1;
            continue;
        }
        const int32_t target = level_.pickTarget(guns_.xs[g], guns_.range, guns_.damage);
        // The wait starts only after a hit, so a gun without a target tries again in the next
        // step.
        if (target >= 0 && level_.applyDamage(target, guns_.damage)) cooldown_[g] = guns_.reload;
    }

    float x, y, size;
    for (KillKind k = level_.popDeadEnemy(&x, &y, &size); k != KillKind::None;
         k = level_.popDeadEnemy(&x, &y, &size)) {
        const auto kind = k == KillKind::Overkill ? ScriptEvent::Kind::Overkill : ScriptEvent::Kind::Killed;
        events.push_back({tick, kind, -1, x, y, size});
    }
    return true;
}
