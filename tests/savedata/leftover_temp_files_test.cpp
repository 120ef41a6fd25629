/*
 * Checks that removeLeftoverTempFiles clears what interrupted saves leave in the content folder
 * and touches nothing else. One test produces real leftovers by killing a child process in the
 * middle of saving; the other plants names that match or narrowly miss the temp pattern. Both then
 * compare the whole folder listing with the expected names.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "savedata/file_access.h"
#include "savedata/score_file.h"
#include "savedata/settings.h"
#include "support/savedata_files.h"

namespace {

// Directory order is unspecified, so names are sorted before two listings are compared.
std::vector<std::string> sortedFolder(const std::string& path) {
    std::vector<std::string> names = listFolder(path);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(LeftoverTempFilesTest, SavesKilledMidwayLeaveNothingOnceCleanedUp) {
    TempGameDir dir;
    writeFileBytes("content/settings.dat", {0, 0, 0, 0, 0, 0, 60, 100});
    writeFileBytes("content/scores.dat", std::vector<uint8_t>(160, 0));
    const std::vector<std::string> saved = {"maps", "scores.dat", "settings.dat"};

    // A child saves in a tight loop until it is killed, at a different moment
    // each time, until some kills have landed inside a save.
    size_t leftovers = 0;
    int kills = 0;
    while (leftovers < 5 && kills < 2000) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no exit, so the child never runs the rest of the test; only the signal
            // ends it.
            for (uint32_t i = 1;; ++i) {
                saveSettings(800, 600, i & 1, false, static_cast<uint8_t>(i), 100);
                saveHighScore(1, i);
            }
        }
        // The wait varies between 200 and 3199 microseconds: the first round waits 200, the second
        // 597, and the ninth wraps round to 376.
        usleep(static_cast<useconds_t>(200 + (kills * 397) % 3000));
        kill(child, SIGKILL);
        // Reaping the child first makes sure it no longer writes while the folder is listed.
        waitpid(child, nullptr, 0);
        ++kills;
        // Leftovers pile up over the rounds, since nothing is cleaned in between. The subtraction
        // is unsigned, so it relies on the three saved names staying present.
        leftovers = listFolder("content").size() - saved.size();
    }
    ASSERT_GT(leftovers, 0u) << "no kill in " << kills << " landed inside a save";

    removeLeftoverTempFiles();
    EXPECT_EQ(sortedFolder("content"), saved) << leftovers << " left after " << kills << " kills";
    // A rename is whole or not at all: both files are still complete.
    EXPECT_EQ(readFileBytes("content/settings.dat").size(), 8u);
    EXPECT_EQ(readFileBytes("content/scores.dat").size(), 160u);
}

TEST(LeftoverTempFilesTest, OnlyPlainFilesOfTheExactTempPatternAreRemoved) {
    TempGameDir dir;
    const std::vector<std::string> ours = {"settings.dat.save-a1B2c3", "scores.dat.save-ZZZZZZ",
                                           "fps.dat.save-000000"};
    // Near misses, such as five or seven characters after "save-", a hyphen or dot among them,
    // text before or behind the pattern, another base name, or a capital S.
    const std::vector<std::string> others = {
        "settings.dat",             "settings.dat.backup",      "settings.dat.a1B2c3",
        "settings.dat.save-abc12",  "settings.dat.save-abc1234", "settings.dat.save-ab-c12",
        "settings.dat.save-abc12.", "xsettings.dat.save-abc123", "maps.dat.save-abc123",
        "scores.dat.save-abc123~",  "Settings.dat.save-abc123",
    };
    for (const std::string& name : ours) writeFileText("content/" + name, "x");
    for (const std::string& name : others) writeFileText("content/" + name, "x");
    // Of our names, but a link and a folder: not what a save leaves.
    writeFileText("kept.txt", "x");
    // A link target is resolved from the link's own folder, so "../kept.txt" is the file beside
    // content.
    ASSERT_EQ(symlink("../kept.txt", "content/scores.dat.save-LINK00"), 0);
    ASSERT_EQ(mkdir("content/fps.dat.save-FOLDER", 0755), 0);

    removeLeftoverTempFiles();

    std::vector<std::string> expected = others;
    expected.insert(expected.end(), {"maps", "scores.dat.save-LINK00", "fps.dat.save-FOLDER"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedFolder("content"), expected);
    EXPECT_TRUE(fileExists("kept.txt"));
}

}  // namespace
