/*
 * Checks the numeric helpers against a table of known results and the random helpers against their
 * ranges. The random tests run first on the seeded generator, where many draws must reach both
 * ends, and then on a scripted source that shows exactly which draw is rejected. The source is
 * shared by the whole program, so a test that replaces it has to put it back.
 */
#include "core/math_functions.h"
#include "core/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

// Integer results are stored as float too, so one table and one tolerance serve every helper.
struct MathCase {
    const char* name;
    float got;
    float want;
};

TEST(MathFunctions, ValueTable) {
    const float pi = static_cast<float>(M_PI);
    // For mapLinear, 400 lies halfway from 500 to 300 and gives half of 0.8; 200 lies one and a
    // half times as far and gives 1.2. The lo>hi rows pin down that v is compared with each bound
    // once: clamping 5 to 1 and then raising it to 3 would fail.
    const MathCase cases[] = {
        {"clampInt above", clampInt(5, 0, 3), 3.0f},
        {"clampInt below", clampInt(-1, 0, 3), 0.0f},
        {"clampInt inside", clampInt(2, 0, 3), 2.0f},
        {"clampFloat below", clampFloat(0.5f, 1, 2), 1.0f},
        {"clampFloat above", clampFloat(2.5f, 1, 2), 2.0f},
        {"clampFloat lo>hi, v below lo", clampFloat(0.0f, 3, 1), 3.0f},
        {"clampFloat lo>hi, v above lo", clampFloat(5.0f, 3, 1), 1.0f},
        {"mapLinear inside", mapLinear(500, 300, 0, 0.8f, 400), 0.4f},
        {"mapLinear extrapolates", mapLinear(500, 300, 0, 0.8f, 200), 1.2f},
        {"angleBetween down", angleBetween(0, 0, 0, 1), pi / 2},
        {"angleBetween left", angleBetween(0, 0, -1, 0), pi},
        {"distance", distance(0, 0, 3, 4), 5.0f},
        {"distanceSquared", distanceSquared(0, 0, 3, 4), 25.0f},
    };
    for (const MathCase& c : cases) EXPECT_NEAR(c.got, c.want, 1e-5f) << c.name;
}

TEST(Random, GeneratorStaysInFifteenBits) {
    seedRandom(12345);
    bool sawZero = false, sawMax = false;
    // Two million draws over 32768 values give about 61 of each, enough to meet both 0 and
    // randomMax.
    for (int i = 0; i < 2000000; ++i) {
        int g = nextRandom();
        ASSERT_GE(g, 0);
        ASSERT_LE(g, randomMax);
        sawZero |= g == 0;
        sawMax |= g == randomMax;
    }
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawMax);
}

TEST(Random, RandomIntCoversBothEndsAndNeverPassesHi) {
    seedRandom(7);
    std::set<int> seen;
    for (int i = 0; i < 30000; ++i) {
        int r = randomInt(0, 2);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 2);
        seen.insert(r);
        ASSERT_EQ(randomInt(0, 0), 0);
    }
    EXPECT_EQ(seen.size(), 3u);
}

// The generator's values scripted: g = 32767 is the one draw that lands on
// hi + 1, and it is drawn again.
std::vector<int> generatorValues;
size_t nextValue = 0;
// Past the end of the script it returns 0, so a redraw loop finishes instead of reading beyond the
// vector.
int scriptedGenerator() { return nextValue < generatorValues.size() ? generatorValues[nextValue++] : 0; }

// The expected results fit lo + g * (hi - lo + 1) / 32767, rounded down. For 0..2, 10922 * 3 /
// 32767 is just under 1 and gives 0, while 10923 gives 1.
TEST(Random, RandomIntRedrawsOnlyTheTopValue) {
    const struct {
        int32_t lo, hi;
        std::vector<int> values;
        int32_t result;
        size_t draws;
    } cases[] = {
        {0, 0, {32767, 5}, 0, 2},
        {0, 0, {32766}, 0, 1},
        {0, 2, {32767, 32767, 32766}, 2, 3},
        {0, 2, {10922}, 0, 1},
        {0, 2, {10923}, 1, 1},
        {10, 29, {32767, 0}, 10, 2},
        {10, 29, {32766}, 29, 1},
    };
    for (const auto& c : cases) {
        generatorValues = c.values;
        nextValue = 0;
        setRandomSource(scriptedGenerator);
        int32_t r = randomInt(c.lo, c.hi);
        // Restored before the checks, so later tests draw from the real generator again.
        setRandomSource(nullptr);
        EXPECT_EQ(r, c.result) << c.lo << ".." << c.hi << " from " << c.values[0];
        EXPECT_EQ(nextValue, c.draws) << c.lo << ".." << c.hi << " from " << c.values[0];
    }
}

TEST(Random, RandomFloatReachesBothEnds) {
    seedRandom(99);
    bool lo = false, hi = false;
    for (int i = 0; i < 200000 && !(lo && hi); ++i) {
        float f = randomFloat(0, 1);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        lo |= f == 0.0f;
        hi |= f == 1.0f;
    }
    EXPECT_TRUE(lo);
    EXPECT_TRUE(hi);
    EXPECT_EQ(randomFloat(1, 1), 1.0f);
}

}  // namespace
