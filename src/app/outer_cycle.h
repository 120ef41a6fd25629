#pragma once
#include <cstdint>

#include "frontend/game_mode.h"
#include "game/match_result.h"

// The decisions of main's cycle of menus and matches, apart from the screens.

constexpr uint8_t levelTrackCount = 3;
constexpr uint8_t noTrack = 0xFF;
// Each path in a zero-filled buffer of 100 characters.
extern const char levelTracks[levelTrackCount][100];

// A level track other than the one played last (any of them when none was).
uint8_t chooseLevelTrack(uint8_t lastTrack);

// The mode the next menu opens with after a game's last match: the map
// select of the mode just played after ChangeLevel, else the main screen.
GameMode nextEntryMode(MatchResult result, int playerCount, bool survival);
