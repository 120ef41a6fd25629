/*
 * Replaces the game's random source with a fixed list of raw values kept in file-level state, so
 * one script can be active at a time. Destruction passes a null source.
 */
#include "support/random_script.h"

#include <gtest/gtest.h>

#include "core/random.h"

namespace {

std::vector<int> values;
size_t taken = 0;

int nextValue() {
    // Counts draws past the end too, which yield 0, so used() can exceed size().
    const size_t i = taken++;
    return i < values.size() ? values[i] : 0;
}

int rawValueFor(const ScriptedDraw& d) {
    float span = static_cast<float>(d.hi - d.lo + 1);
    // Aims at the middle of the value's slot: 3 in 1..4 gives 2.5 / 4 = 0.625 of randomMax, which
    // maps back to 3.5 and truncates to 3.
    int g = static_cast<int>((d.value - d.lo + 0.5) / span * randomMax);
    // Same float arithmetic as randomInt, to be sure the value comes out.
    int32_t r = static_cast<int32_t>(static_cast<float>(g) / static_cast<float>(randomMax) * span +
                                     static_cast<float>(d.lo));
    EXPECT_EQ(r, d.value) << "cannot script " << d.value << " in " << d.lo << ".." << d.hi;
    return g;
}

}  // namespace

RandomScript::RandomScript(const std::vector<int>& script) {
    values = script;
    taken = 0;
    setRandomSource(nextValue);
}

RandomScript::RandomScript(const std::vector<ScriptedDraw>& draws) {
    values.clear();
    for (const ScriptedDraw& d : draws) values.push_back(rawValueFor(d));
    taken = 0;
    setRandomSource(nextValue);
}

RandomScript::~RandomScript() { setRandomSource(nullptr); }

size_t RandomScript::used() const { return taken; }

size_t RandomScript::size() const { return values.size(); }

float drawnFloat(int g, float lo, float hi) {
    return static_cast<float>(g) / static_cast<float>(randomMax) * (hi - lo) + lo;
}
