#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "game/hint.h"
#include "game_run.h"
#include "screen_reading.h"
#include "window_close.h"
#include "window_focus.h"

namespace {

// A level of two short waves of quick, weak squares: cleared in about 14
// seconds by the one cannon a board starts with, endless in survival with that
// cannon, and lost within six seconds without cannons.
const char* const shortMap =
    "Short test\n20\n1.0\n0\n2.0\n0\n30\n0\n30\n0\n300\n60\n2\n0\n5\n20\n300\n"
    "-1.0\n0.4\n0.45\n1.35\n0.8\n0.8\n0.75\n0.6\n0.7\n100\n0\n";

const std::string binDir = VORNIK_BINARY_DIR;

// A press held long enough for a loaded machine, whose steps come far apart.
void press(const XServer& x, const std::string& key) {
    holdKey(x, key, 0.4);
    usleep(300000);
}

std::map<std::string, std::string> gameEnv(const XServer& x) {
    return {{"DISPLAY", x.display()}, {"ALSOFT_DRIVERS", "null"}};
}

// From the main menu's first entry, down `row` entries, into that mode's map
// select and onto its first map.
void startMapOne(const XServer& x, int row) {
    for (int i = 0; i < row; ++i) {
        press(x, "Down");
    }
    press(x, "Return");
    usleep(1500000);
    press(x, "Return");
    // The menu's closing transition and the board's making.
    usleep(2500000);
}

// Screenshots one after another until `done` holds or the time is up; the
// paths of the shots are returned in order. The full end veil lasts 150 steps,
// two and a half seconds: shots come far more often.
template <class Done>
std::vector<std::string> shootUntil(GameProcess& game, const XServer& x, const GameDir& dir, double seconds,
                                    Done done) {
    std::vector<std::string> shots;
    const double end = wallSeconds() + seconds;
    while (game.running() && wallSeconds() < end && !done(shots)) {
        const std::string shot = takeScreenshot(game, x, dir);
        if (!shot.empty()) shots.push_back(shot);
        usleep(200000);
    }
    return shots;
}

// Waits until the board shows, past the menu's closing transition and the match's fade-in,
// however slowly a loaded machine runs them.
bool waitForBoard(GameProcess& game, const XServer& x, const GameDir& dir) {
    const std::vector<std::string> shots = shootUntil(game, x, dir, 90, [](const std::vector<std::string>& taken) {
        return !taken.empty() && showsBoard(readBmp(taken.back()));
    });
    return !shots.empty() && showsBoard(readBmp(shots.back()));
}

void expectGameShot(const std::string& path, const char* copyName) {
    const BmpInfo info = readBmpInfo(path);
    ASSERT_TRUE(info.ok()) << path;
    EXPECT_GE(info.width, 512);
    EXPECT_GE(info.height, 512);
    runTool({"convert", path, binDir + "/" + copyName});
}

// Esc at the map select goes to the main screen, Esc there quits.
GameResult quitFromMapSelect(GameProcess& game, const XServer& x) {
    press(x, "Escape");
    usleep(1500000);
    EXPECT_TRUE(game.running()) << "Esc at the map select only goes back to the main screen";
    return quitFromMenu(game, x, 90);
}

TEST(MatchE2e, OnePlayerGameIsPlayedToTheEndAndItsScoreSaved) {
    XServer x;
    ASSERT_TRUE(x.ok());
    GameDir dir;
    writeFile(dir.file("content/maps/map1.txt"), shortMap);
    GameProcess game(dir, gameEnv(x));
    ASSERT_TRUE(waitForMenu(game)) << game.outSoFar();
    startMapOne(x, 0);
    const std::string first = takeScreenshot(game, x, dir);
    expectGameShot(first, "e2e-match-single-start.png");

    // Played with the cannon the board starts with, until the stage is done
    // and the board has saved its score on the way back to the menu.
    std::vector<std::string> shots = shootUntil(game, x, dir, 200, [&](const std::vector<std::string>&) {
        return storedScore(dir, 1, false) > 0;
    });
    ASSERT_TRUE(game.running()) << game.outSoFar();
    EXPECT_GT(storedScore(dir, 1, false), 0u);
    EXPECT_EQ(storedScore(dir, 1, true), 0u);
    bool endShown = false;
    for (const std::string& shot : shots) {
        if (showsEndText(readBmp(shot)) && !endShown) {
            endShown = true;
            expectGameShot(shot, "e2e-match-single-end.png");
        }
    }
    EXPECT_TRUE(endShown) << "no shot showed the end veil and text";

    usleep(1500000);
    expectGameShot(takeScreenshot(game, x, dir), "e2e-match-single-map-select.png");
    GameResult r = quitFromMapSelect(game, x);
    ASSERT_TRUE(r.exited) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0);
}

TEST(MatchE2e, SurvivalEndsWhenTheBoardIsLostAndKeepsTheBestScore) {
    XServer x;
    ASSERT_TRUE(x.ok());
    GameDir dir;
    writeFile(dir.file("content/maps/map1.txt"), shortMap);
    GameProcess game(dir, gameEnv(x));
    ASSERT_TRUE(waitForMenu(game)) << game.outSoFar();
    startMapOne(x, 1);
    usleep(15000000);  // some kills first, also on a loaded machine
    press(x, "0");  // then no cannons: the squares get through
    std::vector<std::string> shots = shootUntil(game, x, dir, 200, [&](const std::vector<std::string>&) {
        return storedScore(dir, 1, true) > 0;
    });
    ASSERT_TRUE(game.running()) << game.outSoFar();
    EXPECT_GT(storedScore(dir, 1, true), 0u);
    EXPECT_EQ(storedScore(dir, 1, false), 0u);
    bool endShown = false;
    for (const std::string& shot : shots) {
        if (showsEndText(readBmp(shot)) && !endShown) {
            endShown = true;
            expectGameShot(shot, "e2e-match-survival-end.png");
        }
    }
    EXPECT_TRUE(endShown);
    GameResult r = quitFromMapSelect(game, x);
    ASSERT_TRUE(r.exited) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0);
}

// The left board plays with the keyboard and gives up its cannons, so player
// 2 wins; the window is closed while the end text shows.
TEST(MatchE2e, TwoPlayerBoutEndsWhenOneBoardIsLostAndClosingDuringTheOutroQuits) {
    XServer x;
    ASSERT_TRUE(x.ok());
    GameDir dir;
    writeFile(dir.file("content/maps/map1.txt"), shortMap);
    GameProcess game(dir, gameEnv(x));
    ASSERT_TRUE(waitForMenu(game)) << game.outSoFar();
    startMapOne(x, 2);
    usleep(1500000);  // the control hints come at step 60
    expectGameShot(takeScreenshot(game, x, dir), "e2e-match-bout-start.png");
    press(x, "0");
    std::vector<std::string> shots = shootUntil(game, x, dir, 200, [&](const std::vector<std::string>& taken) {
        return !taken.empty() && showsEndText(readBmp(taken.back()));
    });
    ASSERT_FALSE(shots.empty());
    ASSERT_TRUE(showsEndText(readBmp(shots.back()))) << "the bout did not end";
    expectGameShot(shots.back(), "e2e-match-bout-end.png");
    ASSERT_TRUE(askWindowsToClose(x.display()));
    GameResult r = game.wait(280);
    ASSERT_TRUE(r.exited) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err.find("X Error"), std::string::npos) << r.err;
}

TEST(MatchE2e, PauseOpensWithEscPAndRightButtonAndEachChoiceIsActedOn) {
    XServer x;
    ASSERT_TRUE(x.ok());
    GameDir dir;
    GameProcess game(dir, gameEnv(x));
    ASSERT_TRUE(waitForMenu(game)) << game.outSoFar();
    startMapOne(x, 0);
    ASSERT_TRUE(waitForBoard(game, x, dir));  // so the frozen frame shows the board

    // Esc, then "Resume game": the match goes on.
    press(x, "Escape");
    usleep(1200000);
    const std::string paused = takeScreenshot(game, x, dir);
    expectGameShot(paused, "e2e-match-paused.png");
    EXPECT_TRUE(showsPauseMenu(readBmp(paused)));
    press(x, "Return");
    usleep(1500000);
    const std::string resumed = takeScreenshot(game, x, dir);
    EXPECT_FALSE(showsPauseMenu(readBmp(resumed)));

    // P, then "Restart level": a new match on the same map.
    press(x, "p");
    usleep(1200000);
    EXPECT_TRUE(showsPauseMenu(readBmp(takeScreenshot(game, x, dir))));
    press(x, "Down");
    press(x, "Return");
    usleep(1500000);  // the closing transition starts
    ASSERT_TRUE(waitForBoard(game, x, dir));  // the new match's first steps
    const std::string restarted = takeScreenshot(game, x, dir);
    expectGameShot(restarted, "e2e-match-restarted.png");
    EXPECT_FALSE(showsPauseMenu(readBmp(restarted)));

    // The right button, then "Change level": the map select of the mode.
    clickMouse(x, 3);
    usleep(1200000);
    EXPECT_TRUE(showsPauseMenu(readBmp(takeScreenshot(game, x, dir))));
    press(x, "Down");
    press(x, "Down");
    press(x, "Return");
    usleep(3000000);
    ASSERT_TRUE(game.running());
    GameResult r = quitFromMapSelect(game, x);
    ASSERT_TRUE(r.exited) << r.out << r.err;
    EXPECT_EQ(r.exitCode, 0);
}

// "Exit to menu", from a pause the lost focus opened: the main screen, where
// Up and Enter choose "Quit game".
TEST(MatchE2e, LosingTheFocusPausesAndExitToMenuOpensTheMainScreen) {
    XServer x;
    ASSERT_TRUE(x.ok());
    GameDir dir;
    GameProcess game(dir, gameEnv(x));
    ASSERT_TRUE(waitForMenu(game)) << game.outSoFar();
    startMapOne(x, 0);
    ASSERT_TRUE(waitForBoard(game, x, dir));
    ASSERT_TRUE(takeFocusAway(x.display()));
    usleep(1500000);
    ASSERT_TRUE(focusGameWindow(x.display()));
    usleep(500000);
    const std::string paused = takeScreenshot(game, x, dir);
    expectGameShot(paused, "e2e-match-focus-paused.png");
    EXPECT_TRUE(showsPauseMenu(readBmp(paused)));
    for (int i = 0; i < 3; ++i) {
        press(x, "Down");
    }
    press(x, "Return");
    usleep(3000000);
    ASSERT_TRUE(game.running());
    press(x, "Up");
    usleep(300000);
    press(x, "Return");
    GameResult r = game.wait(280);
    ASSERT_TRUE(r.exited) << "Up and Enter did not quit: not on the main screen";
    EXPECT_EQ(r.exitCode, 0);
}

TEST(MatchE2e, ClosingTheWindowDuringAMatchOrItsPauseEndsThroughTeardown) {
    for (bool duringPause : {false, true}) {
        XServer x;
        ASSERT_TRUE(x.ok());
        GameDir dir;
        GameProcess game(dir, gameEnv(x));
        ASSERT_TRUE(waitForMenu(game)) << game.outSoFar();
        startMapOne(x, 0);
        if (duringPause) {
            press(x, "Escape");
            usleep(1200000);
        }
        ASSERT_TRUE(game.running());
        ASSERT_TRUE(askWindowsToClose(x.display()));
        GameResult r = game.wait(280);
        ASSERT_TRUE(r.exited) << duringPause << r.out << r.err;
        EXPECT_EQ(r.exitCode, 0) << duringPause;
        EXPECT_EQ(r.err.find("X Error"), std::string::npos) << r.err;
    }
}

// The lessons of map 1 come one after another, each in its place, the title
// gone before the first. Shots are taken one after another for as long as
// the lessons last, however slowly a loaded machine runs the game.
TEST(MatchE2e, TutorialOnMapOneShowsItsHintsInOrder) {
    XServer x;
    ASSERT_TRUE(x.ok());
    GameDir dir;
    GameProcess game(dir, gameEnv(x));
    ASSERT_TRUE(waitForMenu(game)) << game.outSoFar();
    startMapOne(x, 0);

    // In a 1000 x 600 window the virtual space is the window's pixels and the
    // board's viewport starts at x 100. A box is shown when most of it is its
    // light grey to white (the text's ink is the rest); the sand and the panel
    // under it are darker.
    const struct {
        const char* text;
        int x;
        int y;
        float size;
        float arrow;
    } hints[] = {
        {"First Light", 374, 245, 50, -1},
        {"Set the amount of cannons", 110, 480, 30, 1.7f},
        {"Using less cannons generate more upgrades", 110, 93, 30, 1.5f},
        {"Choose which upgrades to generate...", 370, 350, 30, 4.7f},
        {"...and use temporary upgrades", 150, 220, 30, 6.5f},
        {"You can use mouse or keyboard to play the game", 105, 150, 30, -1},
    };
    constexpr size_t hintCount = sizeof hints / sizeof hints[0];
    auto shown = [&](const Picture& p, size_t i) {
        const HintLayout box = hintLayout(hints[i].size, std::string(hints[i].text).size(), hints[i].arrow);
        const int bottom = hints[i].y + box.h - 40;
        return brightShare(p, hints[i].x + 4, hints[i].y + 2, hints[i].x + box.boxWidth - 4, bottom - 2, 450) > 0.6;
    };

    // For each shot, which boxes it shows.
    std::vector<std::vector<bool>> seen;
    size_t firstSeen[hintCount];
    for (size_t& f : firstSeen) f = SIZE_MAX;
    const double end = wallSeconds() + 240;
    while (game.running() && wallSeconds() < end && firstSeen[hintCount - 1] == SIZE_MAX) {
        const std::string shot = takeScreenshot(game, x, dir);
        ASSERT_FALSE(shot.empty());
        const Picture p = readBmp(shot);
        ASSERT_EQ(p.width, 1000);
        ASSERT_EQ(p.height, 600);
        seen.emplace_back(hintCount);
        for (size_t i = 0; i < hintCount; ++i) {
            seen.back()[i] = shown(p, i);
            if (seen.back()[i] && firstSeen[i] == SIZE_MAX) {
                firstSeen[i] = seen.size() - 1;
                runTool({"convert", shot, binDir + "/e2e-tutorial-" + std::to_string(i) + ".png"});
            }
        }
        usleep(500000);
    }
    for (size_t i = 0; i < hintCount; ++i) {
        ASSERT_NE(firstSeen[i], SIZE_MAX) << hints[i].text << " never shown";
        if (i > 0) {
            EXPECT_GT(firstSeen[i], firstSeen[i - 1]) << hints[i].text << " came too early";
        }
    }
    // The title is gone before the first lesson and never comes back.
    for (size_t s = firstSeen[1]; s < seen.size(); ++s) EXPECT_FALSE(seen[s][0]) << "shot " << s;

    press(x, "Escape");
    usleep(1200000);
    for (int i = 0; i < 3; ++i) press(x, "Down");
    press(x, "Return");
    GameResult r = quitFromMenu(game, x, 120);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
