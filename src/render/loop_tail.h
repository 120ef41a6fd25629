#pragma once

class FrameTimer;

// The shared end of one step of a modal loop, after the loop's own input,
// update and drawing; the loop keeps the decision whether to draw. The parts,
// in the order every loop runs them:
//   show the frame drawn (the FPS overlay over it, then the swap), or poll the
//   window events when none was drawn;
//   the screenshot writer's step;
//   (the match opens its pause menu here, between present and finish)
//   the window check; the sound update; the wait for the next step.
// The boot log, the closing transition and the farewell screen only show
// their frame and wait; the menus, the pause menu and the match take every part.
// An interactive tail keeps the frame it shows (render/shown_frame.h) while a
// key or button that starts a reader of it is down: Enter, Esc and a click
// (a menu's new screen captures the one it leaves), Esc, P and the right
// button (the pause menu freezes the frame), F5 and F12 (a screenshot).
class LoopTail {
public:
    static LoopTail showAndWait();
    // The sound system lies above this folder: the loop hands in its update.
    static LoopTail interactive(void (*updateSound)());
    // The match's static outro is shown bare.
    LoopTail withoutFpsOverlay() const;
    // The match also keeps its frame while the window has no focus: the pause
    // menu opens and freezes it.
    LoopTail readingOnFocusLoss() const;

    // Shows or polls, then the screenshot step.
    void present(const FrameTimer& timer, bool drawn) const;
    // The window check, the sound update and the wait; true when the window
    // has been closed (never for a tail that does not check it).
    bool finish(FrameTimer& timer) const;
    // Both halves, for loops with nothing between them.
    bool end(FrameTimer& timer, bool drawn) const;

private:
    LoopTail(bool interactive, void (*updateSound)());

    bool fpsOverlay;
    // The interactive loops poll the events even in a step that draws nothing,
    // take screenshots and test the window.
    bool interactiveParts;
    void (*updateSound)();
    bool (*readAfter)();
};
