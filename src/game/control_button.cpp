/*
 * Implements an on-screen button whose poll turns key or mouse state into a count of held steps.
 * justPressed reads that count, so it depends on one poll a step; all buttons draw with one shared
 * texture, which must be loaded first.
 */
#include "game/control_button.h"

#include "platform/input.h"
#include "render/drawing.h"
#include "render/text.h"
#include "render/texture.h"

GLuint buttonTexture = 0;

ControlButton::ControlButton(int16_t x, int16_t y, char label, int32_t key)
    : x(x), y(y), label{label, 0}, key(key), mouse(0), held(0) {}

ControlButton::ControlButton(int16_t x, int16_t y, char label, int32_t key, int viewX, int viewY, int16_t viewW,
                             int16_t viewH)
    : x(x), y(y), label{label, 0}, key(key), mouse(1), held(0) {
    const float sx = viewW / 800.0f;
    const float sy = viewH / 600.0f;
    // In a viewport 1600 wide starting at 0, x = 100 gives a left edge of 200 and a width of 64.
    hitX = static_cast<int16_t>(static_cast<int>(sx * x) + viewX);
    hitW = static_cast<int16_t>(sx * 32);
    hitY = static_cast<int16_t>(static_cast<int>(sy * y) + viewY);
    hitH = static_cast<int16_t>(sy * 32);
}

// Held for 18 minutes the count would wrap to 0 and the next step would look like a new press.
void ControlButton::countHeld() {
    if (held != UINT16_MAX) held += 1;
}

bool ControlButton::poll() {
    InputSource& input = inputSource();
    if (key != 0 && input.keyDown(key)) {
        countHeld();
        return true;
    }
    if (mouse == 1 && input.mouseButtonDown(MouseButton::Left)) {
        int mx = 0, my = 0;
        input.mousePosition(&mx, &my);
        // Both edges are excluded: from 200 with width 64, pixels 201 to 263 count.
        if (hitX < mx && mx < hitX + hitW && hitY < my && my < hitY + hitH) {
            countHeld();
            return true;
        }
    }
    held = 0;
    return false;
}

void ControlButton::draw() const {
    drawTexture(buttonTexture, x, y, 32, 32);
    glColor4f(0, 0, 0, 1);
    drawText(label, x + 16, y + 4, 24, TextAlign::Centre);
    glColor4f(1, 1, 1, 1);
}

// The leading colons pick the global loader; the bare name would find this member.
void ControlButton::loadTexture() { ::loadTexture(&buttonTexture, "button.tvx"); }

void ControlButton::deleteTexture() { glDeleteTextures(1, &buttonTexture); }
