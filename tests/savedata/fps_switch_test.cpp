/*
 * Checks how the first byte of content/fps.dat switches the fps overlay on or off. The tests call
 * isFpsCounterEnabled on a missing, a readable and an unreadable file, and compare the result with
 * the exact console text and the bytes left on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "savedata/fps_switch.h"
#include "support/savedata_files.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

TEST(FpsSwitchTest, MissingFileIsCreatedAndLeavesTheOverlayOff) {
    TempGameDir dir;
    CaptureStdout();
    EXPECT_FALSE(isFpsCounterEnabled());
    EXPECT_EQ(GetCapturedStdout(), "Created new fps file\n");
    std::vector<uint8_t> bytes = readFileBytes("content/fps.dat");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0\nChange the 0 to 1 to enable fps counter");
    // The second call finds the file the first one wrote, so it prints nothing.
    CaptureStdout();
    EXPECT_FALSE(isFpsCounterEnabled());
    EXPECT_EQ(GetCapturedStdout(), "");
}

// A space or byte order mark in front of the 0 means on, and so does an empty file.
TEST(FpsSwitchTest, OnlyALeadingZeroSwitchesTheOverlayOff) {
    struct Case {
        std::string content;
        bool enabled;
    };
    const Case cases[] = {
        {"0", false}, {"0 and anything after", false}, {"1", true}, {"", true},
        {" 0", true}, {"\xEF\xBB\xBF" "0", true},      {"x", true},
    };
    TempGameDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE("content \"" + c.content + "\"");
        writeFileText("content/fps.dat", c.content);
        EXPECT_EQ(isFpsCounterEnabled(), c.enabled);
    }
}

TEST(FpsSwitchTest, UnreadableFileIsOffAndKept) {
    TempGameDir dir;
    writeFileText("content/fps.dat", "1");
    chmod("content/fps.dat", 0);
    testing::internal::CaptureStderr();
    // Root ignores permission bits, so the call has to run without privileges. The lambda negates
    // the result: true means off.
    EXPECT_TRUE(runUnprivileged([] { return !isFpsCounterEnabled(); }));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Couldn't open fps file!\n");
    chmod("content/fps.dat", 0644);
    std::vector<uint8_t> bytes = readFileBytes("content/fps.dat");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "1");
}

}  // namespace
