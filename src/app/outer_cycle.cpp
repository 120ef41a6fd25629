/*
 * Alternates menu and matches until the menu declines to start a game or a match ends in Quit. Two
 * values carry over between rounds: the mode the next menu opens on, and the last track, which
 * keeps the same music from coming up twice in a row.
 */
#include "app/outer_cycle.h"

#include "core/math_functions.h"

const char levelTracks[levelTrackCount][100] = {
    "content/music/Pelbrook12, Hollowmar - Open Lantern remix.ogg",
    "content/music/quernmadlows - Cold Orbit.ogg",
    "content/music/Ravenet - Nivlem Droc.ogg",
};

uint8_t chooseLevelTrack(uint8_t lastTrack) {
    int32_t r;
    // With lastTrack 1, draws of 0 and 2 are accepted and 1 is drawn again. noTrack is 255 and
    // equals no draw, so the first one stands.
    do {
        r = randomInt(0, levelTrackCount - 1);
    } while (r == lastTrack);
    return static_cast<uint8_t>(r);
}

GameMode nextEntryMode(MatchResult result, int playerCount, bool survival) {
    if (result != MatchResult::ChangeLevel) return GameMode::None;
    if (playerCount == 1) return survival ? GameMode::Survival : GameMode::SinglePlayer;
    return GameMode::TwoPlayer;
}

void runOuterCycle(CycleScreens& screens) {
    GameMode entryMode = GameMode::None;
    uint8_t lastTrack = noTrack;
    bool quit = false;
    while (!quit) {
        GameChoice choice{1, 0, "", 1};
        if (!screens.runMenu(entryMode, &choice)) {
            quit = true;
        } else {
            // The menu music goes before the level music starts.
            screens.stopMenuMusic();
            const uint8_t track = chooseLevelTrack(lastTrack);
            screens.startLevelMusic(levelTracks[track]);
            MatchResult result;
            // A restart plays the same map again while the music keeps going.
            do {
                result = screens.runMatch(choice);
            } while (result == MatchResult::RestartLevel);
            entryMode = nextEntryMode(result, choice.playerCount, choice.survival != 0);
            screens.destroyLevelMusic();
            if (result == MatchResult::Quit) quit = true;
            lastTrack = track;
        }
        // Reached when quitting too, so a menu that ran is closed before the loop ends.
        screens.closeMenu();
    }
}
