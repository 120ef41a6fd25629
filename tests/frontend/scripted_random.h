#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Feeds the game's generator values chosen so that each randomInt(lo, hi)
// call in turn returns the scripted value.
struct ScriptedDraw {
    int32_t value;
    int32_t lo;
    int32_t hi;
};

class ScriptedRandom {
public:
    explicit ScriptedRandom(const std::vector<ScriptedDraw>& draws);
    ~ScriptedRandom();
    // Draws taken so far; more than scripted means the code drew too often.
    size_t used() const;
    size_t size() const;
};
