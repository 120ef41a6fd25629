#pragma once

// A copy of the frame last handed to the swap. After a swap OpenGL leaves the
// back buffer undefined, and some drivers do discard it; what reads the picture
// left in the window after a swap (the closing transition, a screenshot, a
// frozen frame) puts this copy back first.

// Shows the frame drawn: keeps its copy, then swaps (polling the window events).
// Every frame of the game is shown through here.
void presentFrame();
// Copies the window's part of the back buffer; presentFrame does it before the swap.
void keepShownFrame();
// Draws the kept frame back into the back buffer over the whole window and
// leaves every other piece of state as it was. Nothing when no frame has been
// kept in the current context.
void restoreShownFrame();
// Deletes the copy; runs with the screen textures, before the context goes.
void forgetShownFrame();
