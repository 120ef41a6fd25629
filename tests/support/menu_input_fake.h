/*
 * Stands in for the menus' input with plain state that a test changes between polls; constructing
 * it installs it.
 */
#pragma once
#include <set>

#include "frontend/menu_input.h"

// A keyboard and mouse that tests set by hand; installed for the menus while
// it lives.
class FakeMenuInput : public MenuInput {
public:
    FakeMenuInput() { setMenuInput(this); }
    // Passes null rather than an earlier input, so fakes must not overlap in lifetime.
    ~FakeMenuInput() override { setMenuInput(nullptr); }
    FakeMenuInput(const FakeMenuInput&) = delete;
    FakeMenuInput& operator=(const FakeMenuInput&) = delete;

    bool keyDown(int key) override { return keys.count(key) != 0; }
    // Buttons outside 0 to 2 read as up instead of indexing past the array.
    bool mouseButtonDown(int button) override { return button >= 0 && button < 3 && buttons[button]; }
    void mousePosition(int* x, int* y) override {
        *x = mouseX;
        *y = mouseY;
    }

    void moveMouse(int x, int y) {
        mouseX = x;
        mouseY = y;
    }
    void hold(int key) { keys.insert(key); }
    void release(int key) { keys.erase(key); }

    int mouseX = 0;
    int mouseY = 0;
    bool buttons[3] = {false, false, false};
    std::set<int> keys;
};
