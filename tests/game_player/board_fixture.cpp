/*
 * Keeps one board at a time and lets a test drive it step by step. The constructor sets the layout
 * and writes map 1; any other map number needs writeMap() before make(). step(), addLeaker() and
 * addDead() use the board directly, so make() must come first.
 */
#include "board_fixture.h"

#include <fstream>

#include "platform/window.h"
#include "game/level.h"

BoardTest::BoardTest() {
    setScreenSize(1000, 600);
    writeMap(1, TestMap());
}

BoardTest::~BoardTest() {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Destroyed here, not with the members, so that its output is captured and the screen size is
    // still set.
    board.reset();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    setScreenSize(0, 0);
}

void BoardTest::writeMap(uint8_t number, const TestMap& map) {
    std::ofstream f("content/maps/map" + std::to_string(number) + ".txt");
    // The values go by position, one to a line; the interval fills two of them.
    f << "Test map\n" << map.speedUp << "\n1.5\n0\n0.5\n0\n" << map.interval << "\n0\n" << map.interval
      << "\n0\n" << map.waveLength << "\n" << map.pauseLength << "\n" << map.waveCount << "\n0\n"
      << "3\n30\n280\n-1\n0.4\n0.45\n1.35\n0.8\n0.8\n0.75\n0.6\n0.7\n" << map.target << "\n0\n";
}

Player& BoardTest::make(PlayerSlot slot, bool survival, uint8_t mapNumber) {
    const std::string path = "content/maps/map" + std::to_string(mapNumber) + ".txt";
    // Missing images and a new score file say so.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The old board goes before the new one is built, which ends any reference an earlier make()
    // returned.
    board.reset();
    board = std::make_unique<Player>(slot, survival, path.c_str(), mapNumber, BoardGraphics::None);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return *board;
}

void BoardTest::step(std::initializer_list<int> held) {
    HeldControls controls;
    for (int i : held) controls.held[i] = true;
    hands.hold(*board, controls);
    board->update();
}

void BoardTest::addLeaker() {
    const uint32_t slot = board->level->addEnemy(4, false);
    board->level->enemies[slot]->y = 515;
}

void BoardTest::addDead(int count, bool overkill, float x, float y) {
    for (int i = 0; i < count; ++i) {
        Enemy& e = *board->level->enemies[board->level->addEnemy(4, false)];
        e.x = x;
        e.y = y;
        e.hp = overkill ? -e.maxHp : 0;
        e.pendingHp = e.hp;
    }
}
