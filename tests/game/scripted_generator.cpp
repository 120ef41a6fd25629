/*
 * Feeds a fixed list of raw values to the game's random source through file-level state, so a
 * second live script would overwrite the first, and whichever is destroyed first ends both.
 */
#include "scripted_generator.h"

#include "core/random.h"

namespace {
std::vector<int> script;
size_t taken = 0;

int nextScripted() {
    const size_t i = taken++;
    return i < script.size() ? script[i] : 0;
}
}  // namespace

ScriptedGenerator::ScriptedGenerator(const std::vector<int>& values) {
    script = values;
    taken = 0;
    setRandomSource(nextScripted);
}

ScriptedGenerator::~ScriptedGenerator() { setRandomSource(nullptr); }

size_t ScriptedGenerator::used() const { return taken; }

float drawnFloat(int g, float lo, float hi) {
    return static_cast<float>(g) / static_cast<float>(randomMax) * (hi - lo) + lo;
}
