#pragma once
#include <set>

#include "platform/input.h"

// A keyboard and mouse that tests set by hand; installed for the whole game
// (menus, boards, screenshots) while it lives.
class FakeInput : public InputSource {
public:
    FakeInput() { setInputSource(this); }
    ~FakeInput() override { setInputSource(nullptr); }
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    bool keyDown(int32_t key) override { return keys.count(key) != 0; }
    bool mouseButtonDown(int32_t button) override { return button >= 0 && button < 3 && buttons[button]; }
    void mousePosition(int* x, int* y) override {
        *x = mouseX;
        *y = mouseY;
    }

    void moveMouse(int x, int y) {
        mouseX = x;
        mouseY = y;
    }
    void hold(int32_t key) { keys.insert(key); }
    void release(int32_t key) { keys.erase(key); }

    int mouseX = 0;
    int mouseY = 0;
    bool buttons[3] = {false, false, false};
    std::set<int32_t> keys;
};
