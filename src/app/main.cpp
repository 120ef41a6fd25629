#include "app/fatal_errors.h"
#include "app/game_screens.h"
#include "app/outer_cycle.h"
#include "app/startup.h"

namespace {

void runGame() {
    startUp();
    {
        GameScreens screens;
        runOuterCycle(screens);
    }
    shutdownApp();
}

}  // namespace

// Takes no arguments and always ends with 0, also after a fatal error.
int main() {
    runReportingFatalErrors(runGame);
    return 0;
}
