/*
 * Checks the cycle of menu, level music and matches without a window or sound. The first tests
 * cover the choice of the next menu, the draw of level tracks and the presence of the track files.
 * The last one runs runOuterCycle against ScriptedScreens, which answers from a list of visits,
 * logs the calls it gets and checks their order as they arrive. The log is then compared line by
 * line with the expected one, so a change in the order of calls in the cycle shows up here.
 */
#include "app/outer_cycle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/random.h"
#include "support/random_script.h"

namespace {

// Only ChangeLevel leads back to a map select. Two players decide the mode before survival does,
// so 2 with survival still gives TwoPlayer; the other results give None, whatever was played.
TEST(OuterCycle, ChangeLevelReopensTheMapSelectOfTheModePlayed) {
    const struct {
        MatchResult result;
        int players;
        bool survival;
        GameMode mode;
    } cases[] = {
        {MatchResult::ChangeLevel, 1, false, GameMode::SinglePlayer},
        {MatchResult::ChangeLevel, 1, true, GameMode::Survival},
        {MatchResult::ChangeLevel, 2, false, GameMode::TwoPlayer},
        {MatchResult::ChangeLevel, 2, true, GameMode::TwoPlayer},
        {MatchResult::ExitToMenu, 1, false, GameMode::None},
        {MatchResult::ExitToMenu, 2, false, GameMode::None},
        {MatchResult::Resume, 1, true, GameMode::None},
        {MatchResult::Quit, 1, false, GameMode::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nextEntryMode(c.result, c.players, c.survival), c.mode)
            << static_cast<int>(c.result) << " " << c.players << " " << c.survival;
    }
}

TEST(OuterCycle, TrackNeverRepeatsAndEveryTrackIsReached) {
    seedRandom(12345);
    std::set<int> firsts;
    // With noTrack as the last track nothing is ruled out, so 300 draws should show all three
    // tracks.
    for (int i = 0; i < 300; ++i) firsts.insert(chooseLevelTrack(noTrack));
    EXPECT_EQ(firsts, (std::set<int>{0, 1, 2}));

    uint8_t last = noTrack;
    // Each draw is fed back as the last track. An even spread over 3000 games is about 1000 per
    // track, so 800 leaves room for chance but catches a track that is clearly favoured or
    // neglected.
    int counts[3] = {0, 0, 0};
    for (int game = 0; game < 3000; ++game) {
        uint8_t track = chooseLevelTrack(last);
        // These must stop the test at once: a track of 3 or more would count outside the array.
        ASSERT_LT(track, 3);
        ASSERT_NE(track, last);
        ++counts[track];
        last = track;
    }
    for (int c : counts) EXPECT_GT(c, 800);
}

TEST(OuterCycle, EveryLevelTrackIsAFileTheGameShips) {
    for (const char* track : levelTracks) {
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(VORNIK_GAME_DIR) + "/" + track)) << track;
    }
}

// One menu visit of a script: the game chosen (none: players 0) and the
// results of its matches in turn.
struct Visit {
    int players;
    bool survival;
    int map;
    std::vector<MatchResult> results;
};

// Screens that follow a script and write down what the cycle asked of them.
class ScriptedScreens : public CycleScreens {
public:
    explicit ScriptedScreens(std::vector<Visit> script) : visits(std::move(script)) {}

    bool runMenu(GameMode entryMode, GameChoice* choice) override {
        log.push_back("menu " + std::to_string(static_cast<int>(entryMode)));
        menuOpen = true;
        // The menu already counts as open here, so the cycle has to close it even when no game was
        // chosen. A script that has run out ends the cycle just like a visit with 0 players.
        if (next >= visits.size() || visits[next].players == 0) return false;
        // A copy, so runMatch can use up its results while the script itself stays whole.
        current = visits[next++];
        // The choice gets only a pointer into this string, so it is a member and must stay
        // unchanged until the matches of the visit are over.
        path = "content/maps/map" + std::to_string(current.map) + ".txt";
        *choice = {static_cast<uint8_t>(current.players), static_cast<uint8_t>(current.survival), path.c_str(),
                   static_cast<uint8_t>(current.map)};
        return true;
    }
    void stopMenuMusic() override { log.push_back("menu music stops"); }
    void closeMenu() override {
        // The level music has to be destroyed before the menu closes, and a menu can't be closed
        // twice.
        EXPECT_TRUE(menuOpen);
        EXPECT_TRUE(musicPath.empty()) << "the level music outlived its menu";
        menuOpen = false;
        log.push_back("menu closes");
    }
    void startLevelMusic(const char* p) override {
        EXPECT_TRUE(musicPath.empty());
        musicPath = p;
        ++musicMade;
        // Six characters from position 14 stand for the track in the log; a path shorter than 14
        // characters would make substr throw.
        log.push_back("music " + std::string(p).substr(14, 6));
    }
    void destroyLevelMusic() override {
        musicPath.clear();
        log.push_back("music ends");
    }
    MatchResult runMatch(const GameChoice& choice) override {
        EXPECT_FALSE(musicPath.empty()) << "a match without its music";
        EXPECT_TRUE(menuOpen) << "the menu lives while its matches are played";
        // Dropping the 13 characters of "content/maps/" leaves "map3.txt". The count of music
        // started so far shows whether a restart kept its music: it stays at 1 over three matches
        // of one visit.
        log.push_back("match " + std::string(choice.mapPath).substr(13) + " music " + std::to_string(musicMade) +
                      " players " + std::to_string(choice.playerCount) + " survival " +
                      std::to_string(choice.survival));
        // A cycle that plays more matches than scripted gets Quit, so it ends with a wrong log
        // instead of running on.
        if (current.results.empty()) return MatchResult::Quit;
        MatchResult r = current.results.front();
        current.results.erase(current.results.begin());
        return r;
    }

    std::vector<Visit> visits;
    size_t next = 0;
    Visit current{};
    std::string path;
    std::string musicPath;
    int musicMade = 0;
    bool menuOpen = false;
    std::vector<std::string> log;
};

TEST(OuterCycle, ResultsOfMatchesDriveMenusMusicAndTheEnd) {
    using R = MatchResult;
    // In the survival case the first visit ends in ChangeLevel, so the next line is "menu 2", the
    // survival map select; the bout for two players then leads to "menu 3", where 0 players end
    // the cycle. The last case leaves its second visit unused on purpose: after Quit no further
    // menu may open.
    const struct {
        const char* name;
        std::vector<Visit> script;
        std::vector<std::string> log;
    } cases[] = {
        {"quit in the first menu", {{0, false, 0, {}}}, {"menu 0", "menu closes"}},
        {"restarts replay the map with the same music, change level reopens its map select",
         {{1, false, 3, {R::RestartLevel, R::RestartLevel, R::ChangeLevel}}, {0, false, 0, {}}},
         {"menu 0", "menu music stops", "music Pelbro", "match map3.txt music 1 players 1 survival 0",
          "match map3.txt music 1 players 1 survival 0", "match map3.txt music 1 players 1 survival 0",
          "music ends", "menu closes", "menu 1", "menu closes"}},
        {"change level after survival and after a bout",
         {{1, true, 2, {R::ChangeLevel}}, {2, false, 5, {R::ChangeLevel}}, {0, false, 0, {}}},
         {"menu 0", "menu music stops", "music Pelbro", "match map2.txt music 1 players 1 survival 1",
          "music ends", "menu closes", "menu 2", "menu music stops", "music quernm",
          "match map5.txt music 2 players 2 survival 0", "music ends", "menu closes", "menu 3", "menu closes"}},
        {"resume and exit to menu open the main screen",
         {{1, false, 1, {R::Resume}}, {2, false, 1, {R::ExitToMenu}}, {0, false, 0, {}}},
         {"menu 0", "menu music stops", "music Pelbro", "match map1.txt music 1 players 1 survival 0",
          "music ends", "menu closes", "menu 0", "menu music stops", "music quernm",
          "match map1.txt music 2 players 2 survival 0", "music ends", "menu closes", "menu 0", "menu closes"}},
        {"quit from a match ends the cycle, also after a restart",
         {{1, false, 4, {R::RestartLevel, R::Quit}}, {1, false, 1, {R::ChangeLevel}}},
         {"menu 0", "menu music stops", "music Pelbro", "match map4.txt music 1 players 1 survival 0",
          "match map4.txt music 1 players 1 survival 0", "music ends", "menu closes"}},
    };
    for (const auto& c : cases) {
        // The first game gets track 0; the second draws 0 again, which is
        // drawn anew, and gets track 1.
        RandomScript random(std::vector<int>{0, 0, 16000});
        // New screens for each case, so the log starts empty and the music count starts again from
        // 1.
        ScriptedScreens screens(c.script);
        runOuterCycle(screens);
        EXPECT_EQ(screens.log, c.log) << c.name;
        // However the cycle ended, its last menu must have been closed.
        EXPECT_FALSE(screens.menuOpen) << c.name;
    }
}

}  // namespace
