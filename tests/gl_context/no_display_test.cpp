// A GL test run without a display: by hand it is skipped, under `make test`
// (VORNIK_REQUIRE_DISPLAY set) it fails, so missing pixel checks cannot pass.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/gl_context.h"

extern char** environ;

namespace {

// The case the runs below start in a child: it begins as every GL test does.
// Run directly (with a display) it simply opens a window.
TEST(GlContextChild, OpensOrSkips) {
    GlContext gl(64, 64);
    if (!gl.ok()) GTEST_SKIP() << "no display";
}

struct ChildResult {
    int exitCode = -1;  // -1: did not exit normally
    std::string output;
};

// Runs GlContextChild in this binary with no display and, unless null, the given
// VORNIK_REQUIRE_DISPLAY.
ChildResult runChild(const char* requireDisplay) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0 &&
            std::strncmp(*e, "VORNIK_REQUIRE_DISPLAY=", 23) != 0)
            env.push_back(*e);
    }
    if (requireDisplay) env.push_back(std::string("VORNIK_REQUIRE_DISPLAY=") + requireDisplay);
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(&s[0]);
    envp.push_back(nullptr);

    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=GlContextChild.OpensOrSkips";
    char* argv[] = {&self[0], &filter[0], nullptr};
    ChildResult result;
    FILE* out = std::tmpfile();
    if (!out) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fileno(out), 1);
    posix_spawn_file_actions_adddup2(&actions, fileno(out), 2);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
        std::rewind(out);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) result.output.append(buffer, n);
    }
    std::fclose(out);
    return result;
}

// ctest takes "[  SKIPPED ]" anywhere in a test's output for a skip, so the child's
// output is shown with its brackets turned.
std::string shown(std::string text) {
    for (char& c : text) {
        if (c == '[') c = '(';
        if (c == ']') c = ')';
    }
    return text;
}

}  // namespace

TEST(GlContext, WithoutDisplaySkipsByHandAndFailsWhenDisplayRequired) {
    const struct {
        const char* requireDisplay;
        int exitCode;
        const char* verdict;
    } cases[] = {
        {nullptr, 0, "[  SKIPPED ] GlContextChild.OpensOrSkips"},
        {"", 0, "[  SKIPPED ] GlContextChild.OpensOrSkips"},
        {"0", 0, "[  SKIPPED ] GlContextChild.OpensOrSkips"},
        {"1", 1, "[  FAILED  ] GlContextChild.OpensOrSkips"},
    };
    for (const auto& c : cases) {
        const std::string label = c.requireDisplay ? std::string("VORNIK_REQUIRE_DISPLAY=") + c.requireDisplay
                                                   : std::string("VORNIK_REQUIRE_DISPLAY unset");
        ChildResult r = runChild(c.requireDisplay);
        EXPECT_EQ(r.exitCode, c.exitCode) << label << "\n" << shown(r.output);
        EXPECT_NE(r.output.find(c.verdict), std::string::npos) << label << "\n" << shown(r.output);
        if (c.exitCode != 0) {
            EXPECT_NE(r.output.find("VORNIK_REQUIRE_DISPLAY is set"), std::string::npos) << shown(r.output);
            EXPECT_EQ(r.output.find("[  SKIPPED ]"), std::string::npos) << "ctest would count it as skipped\n"
                                                                         << shown(r.output);
        }
    }
}
