/*
 * Ends a loop step by showing the frame or polling events, then running the optional sound update
 * and waiting on the timer. The factories fix which parts run, and the two modifiers return
 * changed copies, so one tail can serve as the base of another. A loop calls end, or present and
 * then finish when it has work in between.
 */
#include "render/loop_tail.h"

#include "core/frame_timer.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/fps_overlay.h"
#include "render/screenshot.h"
#include "render/shown_frame.h"

namespace {

bool readerKeyDown() {
    InputSource& input = inputSource();
    return input.keyDown(Key::Enter) || input.keyDown(Key::Escape) || input.keyDown('P') ||
           input.keyDown(Key::F5) || input.keyDown(Key::F12) || input.mouseButtonDown(MouseButton::Left) ||
           input.mouseButtonDown(MouseButton::Right);
}

bool readerKeyDownOrFocusLost() { return !windowActive() || readerKeyDown(); }

}  // namespace

LoopTail::LoopTail(bool interactive, void (*sound)())
    : fpsOverlay(interactive),
      interactiveParts(interactive),
      updateSound(sound),
      readAfter(interactive ? readerKeyDown : nullptr) {}

LoopTail LoopTail::showAndWait() { return LoopTail(false, nullptr); }

LoopTail LoopTail::interactive(void (*sound)()) { return LoopTail(true, sound); }

LoopTail LoopTail::withoutFpsOverlay() const {
    LoopTail bare = *this;
    bare.fpsOverlay = false;
    return bare;
}

LoopTail LoopTail::readingOnFocusLoss() const {
    LoopTail reading = *this;
    // A show-and-wait tail keeps its null readAfter, so this changes nothing for it.
    if (interactiveParts) reading.readAfter = readerKeyDownOrFocusLost;
    return reading;
}

void LoopTail::present(const FrameTimer& timer, bool drawn) const {
    // Show
    if (drawn) {
        if (fpsOverlay) drawFpsOverlay(timer);
        // presentFrame polls by itself, so only a step without a frame needs pollEvents.
        presentFrame(readAfter);
    } else if (interactiveParts) {
        pollEvents();
    }
    // Screenshot
    if (interactiveParts) screenshot.update();
}

bool LoopTail::finish(FrameTimer& timer) const {
    // Window
    const bool closed = interactiveParts && !windowOpened();
    // Sound
    if (updateSound) updateSound();
    // Wait
    timer.sync();
    // The window was tested before the sound update and the wait, which still run in the closing
    // step.
    return closed;
}

bool LoopTail::end(FrameTimer& timer, bool drawn) const {
    present(timer, drawn);
    return finish(timer);
}
