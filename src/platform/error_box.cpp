#include "platform/error_box.h"

#include <cstdlib>

#include "platform/spawn.h"

namespace platform {

namespace {

void realErrorBox(const char* text) {
    // A headless run must never block on a box nobody can see.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return;
    // The text goes through standard input, so a text that begins with '-' is
    // never taken for an option. xmessage draws no icon.
    const char* const argv[] = {"xmessage", "-title", "Error!", "-center", "-buttons", "OK:0",
                                "-default", "OK",     "-file",  "-",       nullptr};
    pid_t pid = spawnProgram(argv, text);
    waitForChild(pid);
}

ErrorBoxFn errorBox = realErrorBox;

}  // namespace

void showErrorBox(const char* text) { errorBox(text); }

void setErrorBoxHook(ErrorBoxFn hook) { errorBox = hook ? hook : realErrorBox; }

}  // namespace platform
