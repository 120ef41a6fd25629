// The real game in a game folder that a hostile user prepared.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game_run.h"
#include "window_close.h"

namespace {

bool exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Every saved file and map 1 are FIFOs that nobody writes: opening one for
// reading the ordinary way blocks until a writer comes, which is never.
TEST(HostileFilesE2e, FifosInPlaceOfSavedFilesAndAMapNeitherHangTheGameNorItsWindowClose) {
    XServer x;
    ASSERT_TRUE(x.ok());
    GameDir dir;
    for (const char* fifo : {"content/settings.dat", "content/scores.dat", "content/fps.dat",
                             "content/maps/map1.txt"}) {
        std::filesystem::remove(dir.file(fifo));
        ASSERT_EQ(mkfifo(dir.file(fifo).c_str(), 0644), 0) << fifo;
    }
    // What saves killed midway left behind, beside a file of the player's own.
    for (const char* name : {"content/settings.dat.save-AbC123", "content/scores.dat.save-xyz789",
                             "content/settings.dat.backup"})
        std::ofstream(dir.file(name)) << "left";

    GameProcess game(dir, {{"DISPLAY", x.display()}, {"ALSOFT_DRIVERS", "null"}});
    const std::string bin = VORNIK_BINARY_DIR;
    waitForMenu(game, x, bin + "/e2e-hostile-menu.ppm");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(exists(dir.file("content/settings.dat.save-AbC123")));
    EXPECT_FALSE(exists(dir.file("content/scores.dat.save-xyz789")));
    EXPECT_TRUE(exists(dir.file("content/settings.dat.backup")));

    // "1 player game": the map select reads every map and the scores.
    pressKey(x, "Return");
    const double patience = wallSeconds() + 30;
    while (game.running() && wallSeconds() < patience &&
           game.outSoFar().find("Couldn't load map 'content/maps/map1.txt'!") == std::string::npos)
        usleep(50000);
    usleep(1500000);
    ASSERT_TRUE(x.capture(bin + "/e2e-hostile-map-select.ppm"));
    runTool({"convert", bin + "/e2e-hostile-map-select.ppm", bin + "/e2e-hostile-map-select.png"});
    ASSERT_TRUE(game.running());

    ASSERT_TRUE(askWindowsToClose(x.display()));
    GameResult r = game.wait(60);
    ASSERT_TRUE(r.exited) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("Couldn't load map 'content/maps/map1.txt'!"), std::string::npos) << r.out;
    for (const char* line : {"Couldn't open settings file!", "Couldn't open score file!",
                             "Couldn't open fps file!", "Couldn't open map file 'content/maps/map1.txt'!"})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
    // A FIFO is never taken for a missing file and replaced.
    struct stat info;
    ASSERT_EQ(stat(dir.file("content/settings.dat").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A file-size limit far below a screenshot's size: the write fails, and the
// game reports it and goes on instead of being ended by the limit's signal.
TEST(HostileFilesE2e, FileSizeLimitFailsAScreenshotCleanlyAndTheGameGoesOn) {
    XServer x;
    ASSERT_TRUE(x.ok());
    GameDir dir;
    GameProcess game(dir, {{"DISPLAY", x.display()}, {"ALSOFT_DRIVERS", "null"}},
                     {"prlimit", "--fsize=200000"});
    const std::string bin = VORNIK_BINARY_DIR;
    waitForMenu(game, x, bin + "/e2e-hostile-fsize.ppm");
    ASSERT_FALSE(HasFatalFailure());

    pressKey(x, "F5");
    const double patience = wallSeconds() + 20;
    while (game.running() && wallSeconds() < patience &&
           game.outSoFar().find("Couldn't make a file for a screenshot!") == std::string::npos)
        usleep(50000);
    EXPECT_TRUE(game.running()) << "ended by the file-size limit";
    GameResult r = quitFromMenu(game, x, 120);
    ASSERT_TRUE(r.exited) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("Couldn't make a file for a screenshot!"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Screenshot '"), std::string::npos) << r.out;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("screenshots")))
        EXPECT_NE(entry.path().extension(), ".bmp") << "a broken picture was left: " << entry.path();
}

}  // namespace
