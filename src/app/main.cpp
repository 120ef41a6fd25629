#include "app/fatal_errors.h"
#include "app/startup.h"

#include <cstdio>

#include "app/outer_cycle.h"
#include "frontend/main_menu.h"

namespace {

// The cycle of menus and matches. The match is not part of the game yet: a
// chosen game ends at once as an "Exit to menu" would, and the menu reopens on
// its main screen. "Quit game" or a closed window end the cycle.
void runMenusAndMatches() {
    GameMode entryMode = GameMode::None;
    uint8_t lastTrack = noTrack;
    for (;;) {
        MainMenu menu(entryMode);
        if (!menu.shouldStartGame()) return;
        menu.stopMusic();
        lastTrack = chooseLevelTrack(lastTrack);
        std::printf("Chosen: %s (%s), players %i; the match is not built yet\n", menu.mapPath(),
                    levelTracks[lastTrack], menu.playerCount());
        std::fflush(stdout);
        entryMode = nextEntryMode(MatchResult::ExitToMenu, menu.playerCount(), menu.isSurvival() != 0);
    }
}

void runGame() {
    startUp();
    runMenusAndMatches();
    shutdownApp();
}

}  // namespace

// Takes no arguments and always ends with 0, also after a fatal error.
int main() {
    runReportingFatalErrors(runGame);
    return 0;
}
