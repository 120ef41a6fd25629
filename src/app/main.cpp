#include "app/fatal_errors.h"
#include "app/startup.h"

#include <memory>

#include "app/outer_cycle.h"
#include "audio/sound.h"
#include "frontend/main_menu.h"
#include "game/match.h"

namespace {

// The game's own screens for the outer cycle. Members are destroyed in reverse
// order, so a fatal error travelling out still ends the music before the menu.
class GameScreens : public CycleScreens {
public:
    bool runMenu(GameMode entryMode, GameChoice* choice) override {
        menu = std::make_unique<MainMenu>(entryMode);
        if (!menu->shouldStartGame()) return false;
        *choice = {menu->playerCount(), menu->isSurvival(), menu->mapPath(), menu->mapNumber()};
        return true;
    }
    void stopMenuMusic() override { menu->stopMusic(); }
    void closeMenu() override { menu.reset(); }
    void startLevelMusic(const char* path) override {
        music = std::make_unique<Sound>(path, true, true);
        music->play();
    }
    void destroyLevelMusic() override { music.reset(); }
    MatchResult runMatch(const GameChoice& choice) override {
        Match match(music.get(), choice.playerCount, choice.survival, choice.mapPath, choice.mapNumber);
        return static_cast<MatchResult>(match.result());
    }

private:
    std::unique_ptr<MainMenu> menu;
    std::unique_ptr<Sound> music;
};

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
