#pragma once
#include <cstdint>

// The game's one random source: integers 0..32767, like the classic 15-bit rand().
// glibc's rand() has a far larger range, which would break every formula that
// divides by 32767, so the game never calls rand() directly.
constexpr int randomMax = 32767;

void seedRandom(uint32_t seed);
int nextRandom();

// Tests script the generator's values (each 0..32767); nullptr restores the
// seeded generator.
using RandomSourceFn = int (*)();
void setRandomSource(RandomSourceFn source);
