#pragma once

namespace platform {

// The fatal error box: caption "Error!", the text as its body, one OK button,
// no owner window. Modal: returns when the box is closed. Without a display
// (or without a tool to show it) it returns at once; the caller has already
// written the text to the standard error stream.
void showErrorBox(const char* text);

// Tests replace the box with a recorder; nullptr restores the real one.
using ErrorBoxFn = void (*)(const char* text);
void setErrorBoxHook(ErrorBoxFn hook);

}  // namespace platform
