#pragma once
#include <cstdint>

#include "frontend/game_mode.h"
#include "game/match_result.h"

// main's cycle of menus and matches, with the screens behind an interface so
// the cycle's decisions can be followed without a window.

constexpr uint8_t levelTrackCount = 3;
constexpr uint8_t noTrack = 0xFF;
// Each path in a zero-filled buffer of 100 characters.
extern const char levelTracks[levelTrackCount][100];

// A level track other than the one played last (any of them when none was).
uint8_t chooseLevelTrack(uint8_t lastTrack);

// The mode the next menu opens with after a game's last match: the map
// select of the mode just played after ChangeLevel, else the main screen.
GameMode nextEntryMode(MatchResult result, int playerCount, bool survival);

// What the menu chose.
struct GameChoice {
    uint8_t playerCount;
    uint8_t survival;
    const char* mapPath;
    uint8_t mapNumber;
};

// The screens the cycle runs. The game's own are the MainMenu, a Sound and the
// Match; tests put in their own.
class CycleScreens {
public:
    virtual ~CycleScreens() = default;
    // Runs a menu opened on entryMode to its end. The menu stays alive, with
    // its textures, until closeMenu. False when no game is to start.
    virtual bool runMenu(GameMode entryMode, GameChoice* choice) = 0;
    virtual void stopMenuMusic() = 0;
    virtual void closeMenu() = 0;
    // Creates the level music as a looping stream and plays it.
    virtual void startLevelMusic(const char* path) = 0;
    virtual void destroyLevelMusic() = 0;
    // Plays one whole match with the level music.
    virtual MatchResult runMatch(const GameChoice& choice) = 0;
};

// Menus and matches until the player quits or the window is closed.
void runOuterCycle(CycleScreens& screens);
