#include "app/fatal_errors.h"
#include "app/startup.h"

namespace {

// The cycle of menus and matches. The main menu is not part of the game yet,
// so no game can be chosen: the cycle ends at once, as after "Quit game".
void runMenusAndMatches() {}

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
