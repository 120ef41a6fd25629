#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "board_run.h"
#include "game/player.h"
#include "support/random_script.h"
#include "support/savedata_files.h"

// The map values a board test cares about; the rest keep a board quiet: nothing spawns for a
// long time and one wave lasts 100000 steps.
struct TestMap {
    int speedUp = 0;
    float interval = 100000;
    int waveLength = 100000;
    int pauseLength = 0;
    int waveCount = 1;
    uint32_t target = 1000;
};

// A board in a fresh game folder (no images, no sounds, a score file of its own) in a
// 1000 x 600 layout, with every random draw 0 and hands on its controls.
class BoardTest : public ::testing::Test {
protected:
    BoardTest();
    ~BoardTest() override;

    void writeMap(uint8_t number, const TestMap& map);
    Player& make(PlayerSlot slot, bool survival = false, uint8_t mapNumber = 1);
    // One step with the given controls held (0-3 count, 4 Q, 5 A, 6 S, 7 W).
    void step(std::initializer_list<int> held = {});
    // An enemy just above the leak line: it leaks in the next step.
    void addLeaker();
    // Enemies that the next step takes out as killed (or overkilled).
    void addDead(int count, bool overkill = false, float x = 100, float y = 200);

    TempGameDir dir;
    RandomScript random{std::vector<int>{}};
    ControlHands hands;
    std::unique_ptr<Player> board;
};
