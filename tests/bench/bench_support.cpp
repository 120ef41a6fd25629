/*
 * Refills one static buffer with the same xorshift numbers on each call and sorts it, so every
 * call repeats equal work.
 */
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

void referenceWork() {
    static std::vector<uint32_t> values(4096);
    uint32_t x = 2463534242u;
    for (uint32_t& v : values) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = x;
    }
    std::sort(values.begin(), values.end());
    benchmark::DoNotOptimize(values.data());
}
