/*
 * Fades the frame by a counter from 0 to 15 that update moves and draw turns into opacity, width
 * and height. Once its row loses the selection a record can only fall, so a row selected anew
 * needs a new record.
 */
#include "frontend/row_highlight.h"

#include <GL/glew.h>

#include "core/math_functions.h"

namespace {
constexpr uint8_t released = 0xFF;
}

RowHighlight::RowHighlight(float baseY, float menuWidth, float menuColumnX, uint8_t selectedRow)
    : y(baseY - 2.0f), width(menuWidth), columnX(menuColumnX), fade(0), row(selectedRow) {}

bool RowHighlight::update(uint8_t selected) {
    // Worked out as int because a uint8_t at 0 would wrap to 255 instead of being clamped.
    int next = fade;
    // A released record never follows a row again, not even a "none" selection.
    if (row != released && row == selected) {
        next += 1;
    } else {
        row = released;
        next -= 1;
    }
    fade = static_cast<uint8_t>(clampInt(next, 0, 15));
    return fade == 0;
}

void RowHighlight::draw() const {
    const float f = static_cast<float>(fade);
    glColor4f(1.0f, 1.0f, 1.0f, mapLinear(0.0f, 15.0f, 0.0f, 0.75f, f));
    // At fade 0 the frame is 300 units wider on each side and flat, with both edges at y + 12; at
    // 15 it has closed in to full height.
    const float inset = mapLinear(0.0f, 15.0f, 300.0f, 0.0f, f);
    const float yoff = mapLinear(0.0f, 15.0f, 12.0f, 0.0f, f);
    const float left = columnX - 130.0f - inset;
    const float right = width + 170.0f - columnX + inset;
    const float top = y + yoff;
    const float bottom = y + 24.0f - yoff;
    glBegin(GL_LINES);
    glVertex2f(left, top);
    glVertex2f(right, top);
    glVertex2f(right, top);
    glVertex2f(right, bottom);
    glVertex2f(right, bottom);
    glVertex2f(left, bottom);
    glVertex2f(left, bottom);
    glVertex2f(left, top);
    glEnd();
}
