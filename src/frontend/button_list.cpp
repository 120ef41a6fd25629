/*
 * Keeps the buttons of one screen in the order they were added, so a button's index is its place
 * in that order. Hover and click share one linear hit test, which runs on the stored mouse
 * position.
 */
#include "frontend/button_list.h"

#include "platform/input.h"

ButtonList::ButtonList(float width) : lastMouseX(0), lastMouseY(0), layoutWidth(width) {
    inputSource().mousePosition(&lastMouseX, &lastMouseY);
}

void ButtonList::add(const char* label, float x, float y, float size, uint8_t align, uint8_t fullRow) {
    if (buttons.size() >= maxButtons) return;
    buttons.emplace_back(label, x, y, size, align, layoutWidth, fullRow);
}

int ButtonList::count() const { return static_cast<int>(buttons.size()); }

void ButtonList::buttonPosition(uint8_t index, float* x, float* y) const {
    if (index >= buttons.size()) {
        *x = -200.0f;
        *y = -200.0f;
        return;
    }
    buttons[index].position(x, y);
}

uint8_t ButtonList::hoveredIndex() {
    int mouseX = 0, mouseY = 0;
    inputSource().mousePosition(&mouseX, &mouseY);
    // Without this early exit a resting mouse would take the selection back on every step, and the
    // arrow keys could not move it away.
    if (mouseX == lastMouseX && mouseY == lastMouseY) return none;
    lastMouseX = mouseX;
    lastMouseY = mouseY;
    return indexAt(mouseX, mouseY);
}

uint8_t ButtonList::clickedIndex() const {
    if (!inputSource().mouseButtonDown(MouseButton::Left)) return none;
    return indexAt(lastMouseX, lastMouseY);
}

void ButtonList::draw() const {
    for (const MenuButton& button : buttons) button.draw();
}

uint8_t ButtonList::indexAt(int mouseX, int mouseY) const {
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The cast cannot collide with none: add stops at 255 buttons, so i is at most 254.
        if (buttons[i].contains(mouseX, mouseY)) return static_cast<uint8_t>(i);
    }
    return none;
}
