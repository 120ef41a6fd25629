/*
 * Draws the measured frame rate and the lag over a finished frame, in green, red or yellow
 * according to the timer's skip phase.
 */
#include "render/fps_overlay.h"

#include <GL/glew.h>

#include "core/frame_timer.h"
#include "platform/window.h"
#include "render/drawing.h"
#include "render/text.h"

bool showFps = false;

void drawFpsOverlay(const FrameTimer& timer) {
    if (!showFps) return;
    // The loops set their own viewport and projection before their next frame.
    setOrtho(800, 600);
    // Viewports count from the bottom-left, so a 600-pixel-high window needs y = 450 to reach the
    // top.
    glViewport(0, screenHeight - 150, 200, 150);
    if (timer.lastSkipPhase == 0) {
        glColor4f(0, 0.8f, 0, 1);
    } else if (timer.lastSkipPhase == 2) {
        glColor4f(0.8f, 0, 0, 1);
    } else {
        glColor4f(0.8f, 0.8f, 0, 1);
    }
    drawFloat(static_cast<float>(timer.measuredFps), 1, 400, 10, 200, TextAlign::Right);
    drawFloat(static_cast<float>(timer.lag), 2, 400, 230, 200, TextAlign::Right);
    glColor4f(1, 1, 1, 1);
}
