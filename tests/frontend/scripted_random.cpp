#include "scripted_random.h"

#include <gtest/gtest.h>

#include "core/random.h"

namespace {

std::vector<int> values;
size_t next = 0;

int scriptedValue() {
    // Past the script: a value no randomInt range test expects.
    if (next >= values.size()) {
        ++next;
        return 0;
    }
    return values[next++];
}

int generatorValueFor(const ScriptedDraw& d) {
    float span = static_cast<float>(d.hi - d.lo + 1);
    int g = static_cast<int>((d.value - d.lo + 0.5) / span * randomMax);
    // Same float arithmetic as randomInt, to be sure the value comes out.
    int32_t r = static_cast<int32_t>(static_cast<float>(g) / static_cast<float>(randomMax) * span +
                                     static_cast<float>(d.lo));
    EXPECT_EQ(r, d.value) << "cannot script " << d.value << " in " << d.lo << ".." << d.hi;
    return g;
}

}  // namespace

ScriptedRandom::ScriptedRandom(const std::vector<ScriptedDraw>& draws) {
    values.clear();
    next = 0;
    for (const ScriptedDraw& d : draws) values.push_back(generatorValueFor(d));
    setRandomSource(scriptedValue);
}

ScriptedRandom::~ScriptedRandom() { setRandomSource(nullptr); }

size_t ScriptedRandom::used() const { return next; }
size_t ScriptedRandom::size() const { return values.size(); }
