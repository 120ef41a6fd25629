#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "game_run.h"
#include "window_close.h"

namespace {

// Lit pixels in a band of rows, y counted from the top.
int litPixels(const Picture& picture, int top, int bottom) {
    int lit = 0;
    for (int y = top; y < bottom && y < picture.height; ++y)
        for (int xx = 0; xx < picture.width; ++xx)
            if (picture.value(xx, y) > 300) ++lit;
    return lit;
}

TEST(MenuE2e, ShowsNavigatesAndQuitGameEndsThroughTeardown) {
    XServer x;
    ASSERT_TRUE(x.ok());
    GameDir dir;
    GameProcess game(dir, {{"DISPLAY", x.display()}, {"ALSOFT_DRIVERS", "null"}});
    const std::string bin = VORNIK_BINARY_DIR;
    waitForMenu(game, x, bin + "/e2e-menu-main.ppm");
    Picture main = readPicture(bin + "/e2e-menu-main.ppm");
    ASSERT_TRUE(main.ok());
    EXPECT_GT(litPixels(main, 0, main.height), 500);

    // Down three times to "Settings", then Enter: the settings screen shows its values.
    for (int i = 0; i < 3; ++i) {
        pressKey(x, "Down");
        usleep(400000);
    }
    pressKey(x, "Return");
    usleep(1200000);
    ASSERT_TRUE(x.capture(bin + "/e2e-menu-settings.ppm"));
    runTool({"convert", bin + "/e2e-menu-settings.ppm", bin + "/e2e-menu-settings.png"});
    Picture settings = readPicture(bin + "/e2e-menu-settings.ppm");
    ASSERT_TRUE(settings.ok());
    EXPECT_NE(settings.bytes, main.bytes);
    EXPECT_TRUE(game.running());

    // Esc back to the main screen, Up wraps to "Quit game", Enter quits.
    // A menu that quit would still be alive during its 1.2 s closing
    // transition, so the check waits well past it.
    pressKey(x, "Escape");
    usleep(2500000);
    ASSERT_TRUE(game.running()) << "Esc on the settings screen only goes back";
    // Only on the main screen does Up wrap to "Quit game".
    pressKey(x, "Up");
    usleep(400000);
    pressKey(x, "Return");
    GameResult r = game.wait(60);
    ASSERT_TRUE(r.exited) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err.find("X Error"), std::string::npos) << r.err;
}

TEST(MenuE2e, ClosingTheWindowEndsThroughTeardown) {
    XServer x;
    ASSERT_TRUE(x.ok());
    GameDir dir;
    GameProcess game(dir, {{"DISPLAY", x.display()}, {"ALSOFT_DRIVERS", "null"}});
    waitForMenu(game, x, std::string(VORNIK_BINARY_DIR) + "/e2e-menu-close.ppm");
    ASSERT_TRUE(game.running());
    ASSERT_TRUE(askWindowsToClose(x.display()));
    GameResult r = game.wait(120);
    ASSERT_TRUE(r.exited) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err.find("X Error"), std::string::npos) << r.err;
}

}  // namespace
