/*
 * Starts child programs through posix_spawnp, feeds them text through a pipe when asked, and waits
 * for their end.
 */
#include "platform/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {

namespace {

// Writes the whole text; a reader that goes away must not kill us with SIGPIPE.
void writeAll(int fd, const char* text) {
    size_t left = std::strlen(text);
    struct sigaction ignore {};
    struct sigaction old {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // The action is process-wide, so the old one is put back below. While ignored, a vanished
    // reader shows up as a failed write, which ends the loop.
    sigaction(SIGPIPE, &ignore, &old);
    while (left > 0) {
        ssize_t n = write(fd, text, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text += n;
        left -= static_cast<size_t>(n);
    }
    sigaction(SIGPIPE, &old, nullptr);
}

}  // namespace

pid_t spawnProgram(const char* const* argv, const char* stdinText) {
    int pipeFds[2] = {-1, -1};
    if (stdinText && pipe2(pipeFds, O_CLOEXEC) != 0) return -1;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 loses the close-on-exec flag, so it alone survives into the child.
    if (stdinText) posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);

    if (stdinText) {
        // With our own read end open, writing to a dead child could block on a full pipe instead
        // of failing.
        close(pipeFds[0]);
        if (rc == 0) writeAll(pipeFds[1], stdinText);
        close(pipeFds[1]);
    }
    return rc == 0 ? pid : -1;
}

void waitForChild(pid_t pid) {
    // waitpid with -1 would collect any child, including one that others track.
    if (pid <= 0) return;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace platform
