// The sanitizer-built game played for minutes in one process, as a player
// would: every mode, every way out of the pause menu, restarts, screenshots,
// window rebuilds from the settings, and at last a window closed during a
// match. Its resident memory is sampled throughout, and the files it saved are
// read back afterwards. VORNIK_SOAK_SECONDS sets how long it plays (`make soak`).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/control_button.h"
#include "game/player.h"
#include "game_run.h"
#include "resident_memory.h"
#include "savedata/fps_switch.h"
#include "savedata/score_file.h"
#include "savedata/settings.h"
#include "screen_reading.h"
#include "window_close.h"

namespace {

namespace fs = std::filesystem;

const std::string binDir = VORNIK_BINARY_DIR;

// One wave of quick, weak squares: cleared in some seven seconds by the one
// cannon a board starts with, lost within seconds without cannons.
const char* const soakMap =
    "Soak test\n20\n1.0\n0\n2.0\n0\n30\n0\n30\n0\n240\n60\n1\n0\n5\n20\n300\n"
    "-1.0\n0.4\n0.45\n1.35\n0.8\n0.8\n0.75\n0.6\n0.7\n100\n0\n";

// The buttons' rows of each menu, in the 600-unit space.
const std::vector<float> mainRows = {160, 210, 260, 340, 390, 440, 520};
const std::vector<float> settingsRows = {110, 160, 210, 260, 310, 390};
const std::vector<float> pauseRows = {225, 275, 325, 375};
const std::vector<float> tutorialRows = {160, 210, 290};
const std::vector<float> volumeRows = {120, 155, 190, 225, 260, 295, 370};
// "Auto" and the first listed size; the chooser lists the largest first.
const std::vector<float> resolutionRows = {45, 75};

double soakSeconds() {
    const char* text = std::getenv("VORNIK_SOAK_SECONDS");
    const double seconds = text ? std::atof(text) : 0;
    return seconds > 0 ? seconds : 120;
}

// What a sanitizer writes when it finds something.
const char* const sanitizerMarks[] = {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer",
                                      "runtime error:"};

// MB the memory at the main screen may grow after the first minute. Visits
// at one window size differ by up to some 9 MB, up and down, with what the
// sanitizer's allocator keeps and gives back; a board's seven textures (7 MB)
// left behind by each match pass this within four matches.
constexpr double memoryTolerance = 24;

// The saved settings as the soak has set them.
struct ExpectedSettings {
    int16_t width = 0;
    int16_t height = 0;
    bool tutorial = true;
    uint8_t music = 60;
    uint8_t sound = 100;

    std::string bytes() const {
        std::string b(8, '\0');
        b[0] = static_cast<char>(width >> 8);
        b[1] = static_cast<char>(width & 0xFF);
        b[2] = static_cast<char>(height >> 8);
        b[3] = static_cast<char>(height & 0xFF);
        b[5] = tutorial ? 0 : 1;
        b[6] = static_cast<char>(music);
        b[7] = static_cast<char>(sound);
        return b;
    }
};

// The resident memory at the main screen, where no match lives: what one
// leaves behind shows here. A bigger window takes more.
struct Checkpoint {
    double seconds;
    long kilobytes;
    int width;
    int height;
};

// Plays the game in its window and follows what it shows.
class Soak {
public:
    Soak(const XServer& x, const GameDir& dir, GameProcess& game) : x_(x), dir_(dir), game_(game) {}

    double elapsed() const { return wallSeconds() - start_; }
    int shots() const { return shots_; }
    int rebuilds() const { return rebuilds_; }
    const std::vector<Checkpoint>& checkpoints() const { return checkpoints_; }
    const ExpectedSettings& settings() const { return settings_; }

    // The game's own screenshot of what it shows now. Every shot has to be a
    // whole BMP of the window's size; the file goes once the next is taken.
    Picture look() {
        if (!last_.empty()) fs::remove(last_);
        last_ = takeScreenshot(game_, x_, dir_);
        if (last_.empty()) return Picture();
        ++shots_;
        Picture p = readBmp(last_);
        EXPECT_TRUE(p.ok()) << "screenshot " << last_ << " is no whole BMP";
        EXPECT_EQ(p.width, width_) << last_;
        EXPECT_EQ(p.height, height_) << last_;
        return p;
    }

    // A PNG copy of the last shot beside the test's pictures.
    void keep(const std::string& name) const {
        if (!last_.empty()) runTool({"convert", last_, binDir + "/soak-" + name + ".png"});
    }

    template <class Test>
    bool waitFor(Test test, double seconds, const std::string& what) {
        const double end = wallSeconds() + seconds;
        while (game_.running() && wallSeconds() < end)
            if (test(look())) return true;
        keep("failed");
        ADD_FAILURE() << "after " << elapsed() << " s: no " << what << " within " << seconds
                      << " s (last shot: soak-failed.png)";
        return false;
    }

    void press(const std::string& key) {
        holdKey(x_, key, 0.4);
        usleep(200000);
    }

    // Moves a menu's cursor onto `row`, then presses Enter. After each press
    // the cursor has to be seen leaving its row; a lost press is pressed again.
    bool choose(const std::vector<float>& rows, int row, const std::string& what) {
        const double end = wallSeconds() + 90;
        while (game_.running() && wallSeconds() < end) {
            const int at = cursorRow(look(), rows);
            if (at == row) {
                press("Return");
                return true;
            }
            if (at < 0) continue;
            press(at < row ? "Down" : "Up");
            const double again = wallSeconds() + 6;
            while (game_.running() && wallSeconds() < again && cursorRow(look(), rows) == at) {
            }
        }
        keep("failed");
        ADD_FAILURE() << "after " << elapsed() << " s: the cursor never reached " << what;
        return false;
    }

    // A map select, seen twice in a row unchanged. The static outro of a
    // match can pass for one in a single shot: its end text stands where the
    // list would, its faint static hides the veil's darkness, and it is
    // still paused by Esc.
    bool atMapSelect(double seconds, const std::string& what) {
        Picture before;
        auto settled = [&](const Picture& p) {
            const bool same = showsMapSelect(p) && showsSameScreen(before, p);
            before = p;
            return same;
        };
        return waitFor(settled, seconds, what);
    }

    bool atMainScreen() {
        if (!waitFor(showsMainScreen, 60, "main screen")) return false;
        checkpoints_.push_back({elapsed(), residentKilobytes(game_.pid()), width_, height_});
        return true;
    }

    // From the main screen into a mode's map select and onto map 1.
    bool startMapOne(int mainRow, const std::string& mode) {
        if (!choose(mainRows, mainRow, mode)) return false;
        if (!atMapSelect(30, "map select of " + mode)) return false;
        press("Return");
        return waitFor(showsBoard, 60, "board of " + mode);
    }

    // Waits for the end text, then for the map select the match returns to.
    bool playToTheEnd(const std::string& what, bool keepShots) {
        if (!waitFor(showsEndText, 150, "end text of " + what)) return false;
        if (keepShots) keep(what + "-end");
        return atMapSelect(60, "map select after " + what);
    }

    // Opens the pause menu. A press while the menu of an earlier pause still
    // fades out is lost: it is pressed again until the menu shows.
    bool pauseWith(const std::string& key) {
        const double end = wallSeconds() + 60;
        while (game_.running() && wallSeconds() < end) {
            if (key == "right button")
                clickMouse(x_, 3);
            else
                press(key);
            const double again = wallSeconds() + 6;
            while (game_.running() && wallSeconds() < again)
                if (showsPauseMenu(look())) return true;
        }
        keep("failed");
        ADD_FAILURE() << "after " << elapsed() << " s: no pause menu opened with " << key;
        return false;
    }

    // "1 player game": paused and resumed, paused and restarted, then played
    // to the end on the way back to the map select.
    void onePlayerGame(bool firstTime) {
        progress("1 player game");
        ASSERT_TRUE(startMapOne(0, "1 player game"));
        if (firstTime) keep("single-start");
        ASSERT_TRUE(pauseWith("Escape"));
        if (firstTime) keep("paused");
        ASSERT_TRUE(choose(pauseRows, 0, "Resume game"));
        ASSERT_TRUE(waitFor(showsBoard, 30, "board after Resume game"));
        ASSERT_TRUE(pauseWith("p"));
        ASSERT_TRUE(choose(pauseRows, 1, "Restart level"));
        ASSERT_TRUE(waitFor(showsBoard, 60, "board of the restarted level"));
        ASSERT_TRUE(playToTheEnd("single", firstTime));
        press("Escape");
        ASSERT_TRUE(atMainScreen());
    }

    // "1 player survival": three cannons, the upgrade mix moved both ways and
    // the stock used; then either left through the pause menu's "Change
    // level" or, every other time, no cannons until the board is lost.
    void survival(bool toTheEnd, bool firstTime) {
        progress("1 player survival");
        ASSERT_TRUE(startMapOne(1, "1 player survival"));
        press("3");
        for (const char* key : {"q", "s", "a", "s"}) press(key);
        // Some kills first: a survival board saves its score, if above 0, however it ends.
        ASSERT_TRUE(waitFor(showsScore, 120, "score in survival"));
        if (firstTime) keep("survival");
        if (toTheEnd) {
            press("0");
            ASSERT_TRUE(playToTheEnd("survival", false));
        } else {
            ASSERT_TRUE(pauseWith("right button"));
            ASSERT_TRUE(choose(pauseRows, 2, "Change level"));
            ASSERT_TRUE(atMapSelect(60, "map select after Change level"));
        }
        press("Escape");
        ASSERT_TRUE(atMainScreen());
    }

    // "2 player game": the keyboard board takes two cannons and disturbs, the
    // mouse board clicks three; then either "Exit to menu" or, every other
    // time, the keyboard board gives up its cannons and loses the bout.
    void bout(bool toTheEnd, bool firstTime) {
        progress("2 player game");
        ASSERT_TRUE(startMapOne(2, "2 player game"));
        press("2");
        press("w");
        clickRightBoardButton(3);
        ASSERT_TRUE(waitFor(showsBoard, 30, "boards of the bout"));
        if (firstTime) keep("bout");
        if (toTheEnd) {
            press("0");
            ASSERT_TRUE(playToTheEnd("bout", false));
            press("Escape");
        } else {
            ASSERT_TRUE(pauseWith("Escape"));
            ASSERT_TRUE(choose(pauseRows, 3, "Exit to menu"));
        }
        ASSERT_TRUE(atMainScreen());
    }

    // The settings: the window rebuilt at the first listed size or back at
    // Auto; with `more`, the tutorial switched over and the music volume
    // changed too.
    void settingsRound(bool more) {
        progress("settings");
        ASSERT_TRUE(choose(mainRows, 3, "Settings"));
        auto onSettings = [&](const Picture& p) { return !showsMainScreen(p) && cursorRow(p, settingsRows) == 0; };
        ASSERT_TRUE(waitFor(onSettings, 30, "settings screen"));

        press("Return");
        auto onResolutions = [&](const Picture& p) { return cursorRow(p, resolutionRows) == 0; };
        ASSERT_TRUE(waitFor(onResolutions, 30, "resolution chooser"));
        const bool toListed = settings_.width == 0;
        const size_t reopenedBefore = count(game_.outSoFar(), "Reopening a window");
        ASSERT_TRUE(choose(resolutionRows, toListed ? 1 : 0, toListed ? "the first size" : "Auto"));
        const double patience = wallSeconds() + 60;
        while (game_.running() && wallSeconds() < patience &&
               count(game_.outSoFar(), "Reopening a window") == reopenedBefore)
            usleep(50000);
        ASSERT_GT(count(game_.outSoFar(), "Reopening a window"), reopenedBefore) << "no window rebuild";
        ++rebuilds_;
        // The shots tell the new size; Auto is 1000 x 600 in a window.
        Picture p;
        for (int i = 0; i < 10 && !p.ok(); ++i) p = readBmp(takeScreenshot(game_, x_, dir_));
        ASSERT_TRUE(p.ok());
        if (toListed) {
            EXPECT_FALSE(p.width == 1000 && p.height == 600) << "the listed size is Auto's";
            EXPECT_GE(p.width, 512);
            EXPECT_GE(p.height, 512);
        } else {
            EXPECT_EQ(p.width, 1000);
            EXPECT_EQ(p.height, 600);
        }
        width_ = p.width;
        height_ = p.height;
        settings_.width = static_cast<int16_t>(toListed ? p.width : 0);
        settings_.height = static_cast<int16_t>(toListed ? p.height : 0);
        ASSERT_TRUE(waitFor(onSettings, 30, "settings screen after the rebuild"));
        keep(toListed ? "settings-listed-size" : "settings-auto");

        if (more) {
            ASSERT_TRUE(choose(settingsRows, 2, "Tutorial:"));
            auto onTutorial = [&](const Picture& p) { return cursorRow(p, tutorialRows) == 0; };
            ASSERT_TRUE(waitFor(onTutorial, 30, "tutorial chooser"));
            settings_.tutorial = !settings_.tutorial;
            ASSERT_TRUE(choose(tutorialRows, settings_.tutorial ? 0 : 1, "Enable or Disable"));
            ASSERT_TRUE(waitFor(onSettings, 30, "settings screen after the tutorial"));

            ASSERT_TRUE(choose(settingsRows, 3, "Music volume:"));
            auto onVolumes = [&](const Picture& p) { return cursorRow(p, volumeRows) == 0; };
            ASSERT_TRUE(waitFor(onVolumes, 30, "music volume chooser"));
            const int volumeRow = settings_.music == 80 ? 2 : 1;
            settings_.music = static_cast<uint8_t>(100 - 20 * volumeRow);
            ASSERT_TRUE(choose(volumeRows, volumeRow, "a music volume"));
            ASSERT_TRUE(waitFor(onSettings, 30, "settings screen after the volume"));
        }
        press("Escape");
        ASSERT_TRUE(atMainScreen());
    }

    // A match in play whose window is closed.
    void closeDuringMatch() {
        progress("the window closed during a match");
        ASSERT_TRUE(startMapOne(0, "1 player game"));
        ASSERT_TRUE(askWindowsToClose(x_.display()));
    }

private:
    void progress(const char* part) {
        std::printf("%4.0f s, %.0f MB, %d x %d: %s\n", elapsed(), residentKilobytes(game_.pid()) / 1024.0, width_,
                    height_, part);
        std::fflush(stdout);
    }

    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    // The mouse board's count button, by its hit box in the window as the game lays it out.
    void clickRightBoardButton(int cannons) {
        const BoardViewport view = boardViewport(PlayerSlot::Right, static_cast<int16_t>(width_),
                                                 static_cast<int16_t>(height_));
        const ControlButton button(static_cast<int16_t>(10 + 96 * cannons), 563, '0', 0, view.x, view.y, view.w,
                                   view.h);
        moveMouse(x_, button.hitX + button.hitW / 2, button.hitY + button.hitH / 2);
        clickMouse(x_, 1);
        // Away from every menu's buttons: a menu selects what a moved pointer is over.
        moveMouse(x_, 5, 5);
    }

    const XServer& x_;
    const GameDir& dir_;
    GameProcess& game_;
    const double start_ = wallSeconds();
    int width_ = 1000;
    int height_ = 600;
    int shots_ = 0;
    int rebuilds_ = 0;
    std::string last_;
    std::vector<Checkpoint> checkpoints_;
    ExpectedSettings settings_;
};

void printMemory(const std::vector<MemoryWatch::Sample>& samples, const std::vector<Checkpoint>& checkpoints) {
    std::printf("resident memory, MB, per minute of play (min / max):\n");
    for (size_t i = 0; i < samples.size();) {
        const int minute = static_cast<int>(samples[i].seconds / 60);
        long low = samples[i].kilobytes, high = samples[i].kilobytes;
        for (; i < samples.size() && static_cast<int>(samples[i].seconds / 60) == minute; ++i) {
            low = std::min(low, samples[i].kilobytes);
            high = std::max(high, samples[i].kilobytes);
        }
        std::printf("  minute %d: %.1f / %.1f\n", minute + 1, low / 1024.0, high / 1024.0);
    }
    std::printf("resident memory at the main screen, MB:");
    for (const Checkpoint& c : checkpoints) std::printf(" %.0fs %.1f", c.seconds, c.kilobytes / 1024.0);
    std::printf("\n");
}

// After the first minute, when the caches and the sanitizer's quarantine
// have filled, the memory at the main screen stays where it was at each
// window size. Returns the worst growth, in MB, and prints each size's.
double memoryGrowth(const std::vector<Checkpoint>& checkpoints) {
    double worst = 0;
    std::vector<std::pair<int, int>> sizes;
    for (const Checkpoint& c : checkpoints)
        if (std::find(sizes.begin(), sizes.end(), std::make_pair(c.width, c.height)) == sizes.end())
            sizes.emplace_back(c.width, c.height);
    for (const auto& [width, height] : sizes) {
        const Checkpoint* first = nullptr;
        long highest = 0;
        size_t later = 0;
        for (const Checkpoint& c : checkpoints) {
            if (c.width != width || c.height != height || c.seconds < 60) continue;
            if (!first) {
                first = &c;
            } else {
                highest = std::max(highest, c.kilobytes);
                ++later;
            }
        }
        if (!first || later == 0) continue;
        const double growth = (highest - first->kilobytes) / 1024.0;
        std::printf("at %d x %d: %.1f MB at %.0f s, at most %.1f MB in %zu later visits: %+.1f MB\n", width, height,
                    first->kilobytes / 1024.0, first->seconds, highest / 1024.0, later, growth);
        worst = std::max(worst, growth);
    }
    return worst;
}

std::vector<std::string> folderNames(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The files the game saved, as bytes and through the game's own readers,
// which must find them whole: no "Created new" file and no complaint.
void expectSavedFiles(const GameDir& dir, const ExpectedSettings& settings) {
    EXPECT_EQ(readFile(dir.file("content/settings.dat")), settings.bytes());
    const std::string scores = readFile(dir.file("content/scores.dat"));
    ASSERT_EQ(scores.size(), 160u);
    EXPECT_GT(storedScore(dir, 1, false), 0u);
    EXPECT_GT(storedScore(dir, 1, true), 0u);
    for (int map = 2; map <= 20; ++map) {
        EXPECT_EQ(storedScore(dir, map, false), 0u) << map;
        EXPECT_EQ(storedScore(dir, map, true), 0u) << map;
    }
    EXPECT_EQ(readFile(dir.file("content/fps.dat")).substr(0, 1), "0");

    char* previous = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int16_t width = -1, height = -1;
    getResolution(width, height);
    const bool fullscreen = isFullscreen(), tutorial = isTutorialEnabled();
    const uint8_t music = getMusicVolume(), sound = getSoundVolume();
    const uint32_t best = readHighScore(1), bestSurvival = readSurvivalHighScore(1);
    const bool fps = isFpsCounterEnabled();
    const std::string said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(chdir(previous), 0);
    std::free(previous);

    EXPECT_EQ(said, "");
    EXPECT_EQ(width, settings.width);
    EXPECT_EQ(height, settings.height);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(tutorial, settings.tutorial);
    EXPECT_EQ(music, settings.music);
    EXPECT_EQ(sound, settings.sound);
    EXPECT_EQ(best, storedScore(dir, 1, false));
    EXPECT_EQ(bestSurvival, storedScore(dir, 1, true));
    EXPECT_FALSE(fps);
}

TEST(SoakE2e, LongPlayUnderTheSanitizersReportsNothingKeepsItsMemoryAndItsFiles) {
    const double budget = soakSeconds();
    // The size it lists for the window, when chosen in the settings, stays
    // cheap for a software renderer.
    XServer x({}, "1024x768x24");
    ASSERT_TRUE(x.ok());
    GameDir dir;
    writeFile(dir.file("content/maps/map1.txt"), soakMap);
    std::vector<std::string> contentAfter = folderNames(dir.file("content"));
    for (const char* saved : {"fps.dat", "scores.dat", "settings.dat"}) contentAfter.push_back(saved);
    std::sort(contentAfter.begin(), contentAfter.end());
    // Leak checking at exit stays off: Mesa leaks from a module it unloads,
    // where no suppression can name it. Memory that play leaks shows in the
    // samples. A small quarantine fills within the first minute, so what the
    // samples show after it is the game's own.
    const double launched = wallSeconds();
    GameProcess game(dir, {{"DISPLAY", x.display()},
                           {"ALSOFT_DRIVERS", "null"},
                           {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=0:quarantine_size_mb=32"},
                           {"UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1"}});
    MemoryWatch memory(game.pid(), 1.0);
    ASSERT_TRUE(waitForMenu(game)) << game.outSoFar();
    Soak soak(x, dir, game);
    moveMouse(x, 5, 5);

    ASSERT_TRUE(soak.atMainScreen());
    // The first round has every part and leaves each way it can; the rounds
    // after it, played until the time is up, also lose the survival board and
    // the bout and change more settings.
    auto over = [&](int round) { return testing::Test::HasFailure() || (round > 0 && soak.elapsed() > budget); };
    for (int round = 0; !over(round); ++round) {
        soak.settingsRound(round > 0);
        if (over(round)) break;
        soak.onePlayerGame(round == 0);
        if (over(round)) break;
        soak.survival(round % 2 == 1, round == 0);
        if (over(round)) break;
        soak.bout(round % 2 == 1, round == 0);
    }
    const bool played = !testing::Test::HasFailure();
    if (played) soak.closeDuringMatch();
    // A soak that lost its way still ends the game, for what it wrote.
    if (!played) askWindowsToClose(x.display());
    const double seconds = soak.elapsed();
    // The limit counts from the launch.
    GameResult r = game.wait(wallSeconds() - launched + 120);
    const std::vector<MemoryWatch::Sample> samples = memory.samples();

    std::printf("played %.0f s: %d screenshots, %d window rebuilds\n", seconds, soak.shots(), soak.rebuilds());
    printMemory(samples, soak.checkpoints());
    const double growth = memoryGrowth(soak.checkpoints());
    for (const char* mark : sanitizerMarks) EXPECT_EQ(r.err.find(mark), std::string::npos) << r.err;
    ASSERT_TRUE(r.exited) << "still running after the window was closed\n" << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_LT(growth, memoryTolerance) << "the memory at the main screen grew";
    // Nothing of a save is left beside the saved files.
    EXPECT_EQ(folderNames(dir.file("content")), contentAfter);
    expectSavedFiles(dir, soak.settings());
}

}  // namespace
