#pragma once
#include <cstddef>
#include <vector>

// Hands the game's generator the given raw values (0..32767) in turn, so a test can pin which
// draw feeds which value and how many draws a step takes. Restores the seeded generator when done.
class ScriptedGenerator {
public:
    explicit ScriptedGenerator(const std::vector<int>& values);
    ~ScriptedGenerator();
    ScriptedGenerator(const ScriptedGenerator&) = delete;
    ScriptedGenerator& operator=(const ScriptedGenerator&) = delete;

    // Draws taken so far, also those past the end of the script (which yield 0).
    size_t used() const;
};

// randomFloat (lo, hi) for the raw value g.
float drawnFloat(int g, float lo, float hi);
