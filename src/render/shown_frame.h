#pragma once

// A copy of the frame last handed to the swap. After a swap OpenGL leaves the
// back buffer undefined, and some drivers do discard it; what reads the picture
// left in the window after a swap (the closing transition, a screenshot, a
// frozen frame, the screen a menu leaves) puts this copy back first.
//
// The copy is a full-window read of the multisampled back buffer, as dear as
// drawing the frame again, so it is made only for a frame that will be read:
//   - one the caller says will be (keepNextShownFrame: the last frame of a
//     loop, a frame the next step passes through an effect);
//   - one shown while the events just polled can start a reader in the steps
//     that follow the swap (readAfter): the readers act on that same state,
//     since nothing polls between the swap and them.

// Shows the frame drawn: polls the window events, keeps the copy when asked
// for or when readAfter (may be null) says the events start a reader, then
// swaps. Every frame of the game is shown through here.
void presentFrame(bool (*readAfter)() = nullptr);
// The coming presentFrame keeps its frame.
void keepNextShownFrame();
// Copies the window's part of the back buffer.
void keepShownFrame();
// Draws the kept frame back into the back buffer over the whole window and
// leaves every other piece of state as it was. When the frame last shown was
// not kept, nothing: the back buffer is left as the swap left it.
void restoreShownFrame();
// Deletes the copy; runs with the screen textures, before the context goes.
void forgetShownFrame();
