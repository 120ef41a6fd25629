#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// One randomInt(lo, hi) call and the value it is to return.
struct ScriptedDraw {
    int32_t value;
    int32_t lo;
    int32_t hi;
};

// Feeds the game's generator the given raw values (0..32767) in turn, 0 past
// the end, so a test can pin which draw feeds which value and how many draws
// a step takes. Restores the seeded generator when it goes.
class RandomScript {
public:
    explicit RandomScript(const std::vector<int>& values);
    // The raw values for which each randomInt call in turn returns its scripted
    // value; a value that no raw value gives fails the test.
    explicit RandomScript(const std::vector<ScriptedDraw>& draws);
    ~RandomScript();
    RandomScript(const RandomScript&) = delete;
    RandomScript& operator=(const RandomScript&) = delete;

    // Draws taken so far, also those past the end of the script; more than
    // size() means the code drew too often.
    size_t used() const;
    size_t size() const;
};

// randomFloat (lo, hi) for the raw value g.
float drawnFloat(int g, float lo, float hi);
