#pragma once
#include <memory>

#include "app/outer_cycle.h"

class MainMenu;
class Sound;

// The game's own screens for the outer cycle: the MainMenu, the level music and
// the Match. Members are destroyed in reverse order, so a fatal error travelling
// out still ends the music before the menu.
class GameScreens : public CycleScreens {
public:
    GameScreens();
    ~GameScreens() override;
    GameScreens(const GameScreens&) = delete;
    GameScreens& operator=(const GameScreens&) = delete;

    bool runMenu(GameMode entryMode, GameChoice* choice) override;
    void stopMenuMusic() override;
    void closeMenu() override;
    void startLevelMusic(const char* path) override;
    void destroyLevelMusic() override;
    MatchResult runMatch(const GameChoice& choice) override;

    // The level music of the game being played; null between games.
    const Sound* levelMusic() const { return music.get(); }

private:
    std::unique_ptr<MainMenu> menu;
    std::unique_ptr<Sound> music;
};
