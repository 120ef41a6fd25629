#include "support/random_script.h"

#include "core/random.h"

namespace {
std::vector<int> values;
size_t taken = 0;

int nextValue() {
    const size_t i = taken++;
    return i < values.size() ? values[i] : 0;
}
}  // namespace

RandomScript::RandomScript(const std::vector<int>& script) {
    values = script;
    taken = 0;
    setRandomSource(nextValue);
}

RandomScript::~RandomScript() { setRandomSource(nullptr); }

size_t RandomScript::used() const { return taken; }
