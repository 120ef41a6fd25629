/*
 * Exercises the URL check, the launching of a browser and the error box. One test swaps in a
 * recorder through setUrlLauncher; it copies every argument list into a shared vector and answers
 * with a shared flag, so the test sets both before each stage and drops the recorder at the end.
 * The FakeTools tests let real processes start instead: they put a temporary folder first on PATH,
 * write shell scripts there under the names of desktop tools, and compare the record that each
 * script leaves.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/error_box.h"
#include "platform/url_opener.h"

namespace {

std::vector<std::vector<std::string>> launches;
bool launchSucceeds = true;

// Walks argv up to its closing null pointer, which the caller must supply, and copies the strings
// so they can be compared after the launch returns.
bool recordLaunch(const char* const* argv) {
    std::vector<std::string> args;
    for (const char* const* a = argv; *a; ++a) args.push_back(*a);
    launches.push_back(args);
    return launchSucceeds;
}

TEST(UrlOpener, AcceptsOnlyPlainWebAddresses) {
    const struct {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://vornik.example.org/", true},
        {"http://example.org/a?b=c&d=e#f", true},
        {"ftp://example.org/", false},
        {"file:///etc/passwd", false},
        {"-https://example.org/", false},
        {"https://example.org/a b", false},
        {"https://example.org/\"x", false},
        {"https://example.org/'x", false},
        {"https://example.org/\\x", false},
        {"https://example.org/<x>", false},
        {"https://example.org/`x`", false},
        {"https://example.org/\n", false},
        {"https://example.org/\x7f", false},
        {"https://example.org/\xc3\xa9", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases) EXPECT_EQ(isOpenableUrl(c.url), c.ok) << (c.url ? c.url : "(null)");
    // The prefix is 14 characters long, so the whole address is exactly 2048, the longest
    // accepted. One more character is refused.
    std::string longUrl = "https://e.org/" + std::string(2048 - 14, 'a');
    EXPECT_TRUE(isOpenableUrl(longUrl.c_str()));
    longUrl += "a";
    EXPECT_FALSE(isOpenableUrl(longUrl.c_str()));
    EXPECT_TRUE(isOpenableUrl(creditsUrl));
}

TEST(UrlOpener, HandsTheUrlAsOneArgumentAndFallsBackInOrder) {
    setUrlLauncher(recordLaunch);
    launches.clear();
    launchSucceeds = true;
    openUrl(creditsUrl);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0], (std::vector<std::string>{"xdg-open", creditsUrl}));

    launches.clear();
    // With every launch failing, openUrl has to go through its whole list of tools, which gives
    // three records instead of one.
    launchSucceeds = false;
    openUrl("https://example.org/");
    ASSERT_EQ(launches.size(), 3u);
    EXPECT_EQ(launches[0][0], "xdg-open");
    EXPECT_EQ(launches[1][0], "x-www-browser");
    EXPECT_EQ(launches[2][0], "sensible-browser");

    launches.clear();
    // The spaces make the address fail the check, so not even the first tool is tried.
    openUrl("https://example.org/ ; rm -rf ~");
    EXPECT_TRUE(launches.empty());
    // The recorder must not outlive this test, because the FakeTools test of openUrl needs a real
    // process to start.
    setUrlLauncher(nullptr);
}

// A scratch folder on PATH holding fake desktop tools that record what they got.
class FakeTools : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vornik-tools-XXXXXX";
        // mkdtemp writes the chosen name over the X characters, so the template has to be a
        // writable array.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        const char* display = std::getenv("DISPLAY");
        oldDisplay = display ? display : "";
        // Keeps an unset DISPLAY apart from an empty one, so that TearDown can restore either.
        hadDisplay = display != nullptr;
        // The folder goes first so its scripts hide installed tools of the same name. The old PATH
        // stays behind it because the scripts call cat and mv.
        setenv("PATH", (dir + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        if (hadDisplay) setenv("DISPLAY", oldDisplay.c_str(), 1); else unsetenv("DISPLAY");
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // The fake tool prints each argument on its own line, then its input.
    void addTool(const std::string& name, bool readsInput) {
        std::string path = dir + "/" + name;
        std::ofstream f(path);
        f << "#!/bin/sh\nout=" << dir << "/" << name << ".out\n"
          << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp\"\n";
        if (readsInput) f << "echo ---- >> \"$out.tmp\"\ncat >> \"$out.tmp\"\n";
        // The record gets its final name only when it is complete. readOutput waits for that name
        // to exist, so it can't read half a record.
        f << "mv \"$out.tmp\" \"$out\"\n";
        f.close();
        chmod(path.c_str(), 0755);
    }
    // Polls every 10 ms until the record exists or the time is up. With 0 seconds it looks just
    // once, and a missing record reads as an empty string.
    std::string readOutput(const std::string& name, double waitSeconds) {
        std::string path = dir + "/" + name + ".out";
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
        while (access(path.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream f(path);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::string dir, oldPath, oldDisplay;
    bool hadDisplay = false;
};

TEST_F(FakeTools, OpenUrlNeverRunsTheUrlThroughAShell) {
    addTool("xdg-open", false);
    // ${IFS} takes the place of a space, which the address check would refuse. A shell would run
    // the command and create the file pwned.
    const std::string url = "https://example.org/$(touch${IFS}" + dir + "/pwned)";
    openUrl(url.c_str());
    EXPECT_EQ(readOutput("xdg-open", 5.0), url + "\n");
    EXPECT_NE(access((dir + "/pwned").c_str(), F_OK), 0);
    reapUrlOpeners();
}

TEST_F(FakeTools, ErrorBoxShowsTextFromStandardInputAndWaits) {
    addTool("xmessage", true);
    setenv("DISPLAY", ":99", 1);
    // The text starts like an option on purpose. It must turn up after the ---- line, as input,
    // and not among the arguments.
    platform::showErrorBox("-print Standard exception: vector::_M_range_check");
    // Modal: the tool has finished (and written its record) when the call returns.
    EXPECT_EQ(readOutput("xmessage", 0.0),
              "-title\nError!\n-center\n-buttons\nOK:0\n-default\nOK\n-file\n-\n----\n"
              "-print Standard exception: vector::_M_range_check");
}

TEST_F(FakeTools, ErrorBoxWithoutDisplayShowsNothing) {
    addTool("xmessage", true);
    unsetenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Copied before unsetenv, since the pointer from getenv need not stay valid. Afterwards the
    // pointer only tells whether the variable was set.
    std::string oldWayland = wayland ? wayland : "";
    unsetenv("WAYLAND_DISPLAY");
    platform::showErrorBox("Couldn't initialize GLFW!");
    if (wayland) setenv("WAYLAND_DISPLAY", oldWayland.c_str(), 1);
    EXPECT_EQ(readOutput("xmessage", 0.0), "");
}

}  // namespace
