#pragma once
#include <sys/types.h>

namespace platform {

// Starts a program found on PATH with the given argv (nullptr-terminated),
// never through a shell, with every descriptor above stderr closed in the
// child. When stdinText is given, it is written to the child's standard input,
// which is then closed. Returns the child's pid, or -1 when it could not start.
pid_t spawnProgram(const char* const* argv, const char* stdinText);

// Waits for the child, retrying when a signal interrupts the wait.
void waitForChild(pid_t pid);

}  // namespace platform
