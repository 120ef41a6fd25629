/*
 * Hands a checked address to the first browser launcher that starts, and remembers the child's pid
 * until a later reapUrlOpeners call collects it.
 */
#include "platform/url_opener.h"

#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/spawn.h"

namespace {

std::vector<pid_t> openers;

bool realLaunch(const char* const* argv) {
    // No wait: some desktops keep the opener running until the browser exits.
    pid_t pid = platform::spawnProgram(argv, nullptr);
    if (pid <= 0) return false;
    openers.push_back(pid);
    return true;
}

LaunchFn launch = realLaunch;

}  // namespace

bool isOpenableUrl(const char* url) {
    if (!url) return false;
    size_t length = std::strlen(url);
    if (length > 2048) return false;
    if (std::strncmp(url, "https://", 8) != 0 && std::strncmp(url, "http://", 7) != 0) return false;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (c <= ' ' || c >= 127) return false;
        if (c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>' || c == '`') return false;
    }
    return true;
}

void openUrl(const char* url) {
    reapUrlOpeners();
    if (!isOpenableUrl(url)) return;
    static const char* const openerNames[] = {"xdg-open", "x-www-browser", "sensible-browser"};
    for (const char* name : openerNames) {
        const char* const argv[] = {name, url, nullptr};
        // The next name is tried only when a program fails to start; one that starts and then
        // fails is not noticed.
        if (launch(argv)) return;
    }
}

void reapUrlOpeners() {
    for (size_t i = 0; i < openers.size();) {
        int status = 0;
        pid_t r = waitpid(openers[i], &status, WNOHANG);
        // 0 means the child still runs, so it stays listed. An ended child, or one that can't be
        // waited for, is dropped.
        if (r == 0 || (r < 0 && errno == EINTR)) {
            ++i;
        } else {
            // The next pid moves into this place, so the index stays.
            openers.erase(openers.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void setUrlLauncher(LaunchFn launcher) { launch = launcher ? launcher : realLaunch; }
