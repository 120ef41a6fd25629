#include "app/outer_cycle.h"

#include "core/math_functions.h"

const char levelTracks[levelTrackCount][100] = {
    "content/music/Pelbrook12, Hollowmar - Open Lantern remix.ogg",
    "content/music/quernmadlows - Cold Orbit.ogg",
    "content/music/Ravenet - Nivlem Droc.ogg",
};

uint8_t chooseLevelTrack(uint8_t lastTrack) {
    int32_t r;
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
