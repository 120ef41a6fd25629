/*
 * Supplies 15-bit random integers from a seeded generator, or from a scripted source while one is
 * installed.
 */
#include "core/random.h"

namespace {
uint32_t randomState = 1;
RandomSourceFn scripted = nullptr;
}  // namespace

void seedRandom(uint32_t seed) { randomState = seed; }

int nextRandom() {
    // Scripted draws leave randomState alone, so the seeded sequence later resumes where it
    // stopped.
    if (scripted) return scripted();
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int>((randomState >> 16) & 0x7FFFu);
}

void setRandomSource(RandomSourceFn source) { scripted = source; }
