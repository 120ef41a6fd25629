#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "balance_jobs.h"
#include "support/savedata_files.h"

// The lines of a map a balancing test sets; the rest are a gentle board.
struct TestMapLines {
    int speedUp = 0;
    float baseHp = 1.5f;
    float hpInc = 0.0001f;
    float interval = 40;
    float intervalInc = -0.002f;
    float minInterval = 2;
    int waveLength = 900;
    int pauseLength = 100;
    int waveCount = 2;
    float damage = 3;
    uint32_t target = 1000;
    uint32_t unlock = 0;
};

// A fresh game folder (no images, no sounds) with maps of the test's own in content/maps, in a
// 1000 x 600 layout for the mouse boards' hit boxes. Boards made here print that their images
// are missing; runs and boards are made with the output captured.
class BalanceTest : public ::testing::Test {
protected:
    BalanceTest();
    ~BalanceTest() override;

    void writeMap(uint8_t number, const TestMapLines& lines);
    BatchOptions options(unsigned processes = 1) const;

    TempGameDir dir;
};

// Quiet while it lives: the standard streams go to gtest's captures.
class QuietOutput {
public:
    QuietOutput();
    ~QuietOutput();
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;
};
