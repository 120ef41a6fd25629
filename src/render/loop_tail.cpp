#include "render/loop_tail.h"

#include "core/frame_timer.h"
#include "platform/window.h"
#include "render/fps_overlay.h"
#include "render/screenshot.h"
#include "render/shown_frame.h"

LoopTail::LoopTail(bool interactive, void (*sound)())
    : fpsOverlay(interactive), interactiveParts(interactive), updateSound(sound) {}

LoopTail LoopTail::showAndWait() { return LoopTail(false, nullptr); }

LoopTail LoopTail::interactive(void (*sound)()) { return LoopTail(true, sound); }

LoopTail LoopTail::withoutFpsOverlay() const {
    LoopTail bare = *this;
    bare.fpsOverlay = false;
    return bare;
}

void LoopTail::present(const FrameTimer& timer, bool drawn) const {
    // Show
    if (drawn) {
        if (fpsOverlay) drawFpsOverlay(timer);
        presentFrame();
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
    return closed;
}

bool LoopTail::end(FrameTimer& timer, bool drawn) const {
    present(timer, drawn);
    return finish(timer);
}
