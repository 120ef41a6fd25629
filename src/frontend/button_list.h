#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/menu_button.h"

// The buttons of one menu screen, with hover and click detection. The owner
// keeps the selected index; a list only answers where its buttons are and
// which one the mouse is on.
class ButtonList {
public:
    // Index 0xFF means no button, so a list holds at most 255.
    static constexpr uint8_t none = 0xFF;
    static constexpr size_t maxButtons = 255;

    // Takes the mouse position as already seen, so a mouse resting where it was
    // when the screen was built selects nothing.
    explicit ButtonList(float layoutWidth);

    // A button past the 255th is not added: its index would read as no button.
    void add(const char* label, float x, float y, float size, uint8_t align, uint8_t fullRow);
    int count() const;
    // (-200, -200) for an index at or past the end.
    void buttonPosition(uint8_t index, float* x, float* y) const;
    // Only a moving mouse selects: 0xFF when the mouse has not moved since the
    // last call, otherwise the lowest index under the new position (or 0xFF).
    uint8_t hoveredIndex();
    // The lowest index under the position last seen by hoveredIndex, which the
    // owner calls earlier in the same step, while the left button is down.
    uint8_t clickedIndex() const;
    void draw() const;

    std::vector<MenuButton> buttons;
    int lastMouseX;
    int lastMouseY;
    float layoutWidth;

private:
    uint8_t indexAt(int mouseX, int mouseY) const;
};
