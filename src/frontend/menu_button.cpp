/*
 * Converts a label's virtual anchor to window pixels once, in the constructor, so that contains
 * can compare mouse coordinates directly while draw keeps working in virtual units.
 */
#include "frontend/menu_button.h"

#include <cstring>

#include "platform/window.h"
#include "render/text.h"

MenuButton::MenuButton(const char* text, float anchorX, float anchorY, float textSize, uint8_t textAlign,
                       float layoutWidth, uint8_t wholeRow)
    : x(anchorX), y(anchorY), size(textSize), align(textAlign), fullRow(wholeRow) {
    std::strncpy(label, text, sizeof label - 1);
    // strncpy writes no terminator when the text has 27 characters or more.
    label[sizeof label - 1] = '\0';

    const float width = static_cast<float>(screenWidth);
    const float height = static_cast<float>(screenHeight);
    hitCenterX = x / layoutWidth * width;
    hitCenterY = y / 600.0f * height;
    // 120 virtual units whatever the aspect ratio, centred on the anchor for every
    // alignment: a left-aligned text starting 115 units left is covered from x - 120.
    hitHalfWidth = 0.2f * height;
    // In a 1600 x 1200 window with layout width 800, size 20 gives 20 pixels, which is 10 virtual
    // units or half the text height.
    hitHalfHeight = width * (size * 0.5f / layoutWidth);
}

bool MenuButton::contains(int mouseX, int mouseY) const {
    const float mx = static_cast<float>(mouseX);
    const float my = static_cast<float>(mouseY);
    if (!fullRow && !(hitCenterX - hitHalfWidth < mx && mx < hitCenterX + hitHalfWidth)) return false;
    return hitCenterY - hitHalfHeight < my && my < hitCenterY + hitHalfHeight;
}

void MenuButton::draw() const {
    float offset = 115.0f;
    if (align == TextAlign::Left) offset = -115.0f;
    else if (align == TextAlign::Centre) offset = 0.0f;
    // drawText takes the top of the text, so half the size comes off the centre.
    drawText(label, x + offset, y - size / 2.0f, size, align);
}

void MenuButton::position(float* outX, float* outY) const {
    *outX = x;
    *outY = y;
}
