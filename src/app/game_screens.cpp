/*
 * Owns the menu and the level music between the outer cycle's calls and builds a fresh Match for
 * each run. stopMenuMusic needs the menu that runMenu created.
 */
#include "app/game_screens.h"

#include "audio/sound.h"
#include "frontend/main_menu.h"
#include "game/match.h"

GameScreens::GameScreens() = default;

// Defined here because unique_ptr needs the complete MainMenu and Sound types to delete them.
GameScreens::~GameScreens() = default;

bool GameScreens::runMenu(GameMode entryMode, GameChoice* choice) {
    menu = std::make_unique<MainMenu>(entryMode);
    // On false, choice stays untouched and the menu still waits for closeMenu.
    if (!menu->shouldStartGame()) return false;
    *choice = {menu->playerCount(), menu->isSurvival(), menu->mapPath(), menu->mapNumber()};
    return true;
}

void GameScreens::stopMenuMusic() { menu->stopMusic(); }

void GameScreens::closeMenu() { menu.reset(); }

void GameScreens::startLevelMusic(const char* path) {
    music = std::make_unique<Sound>(path, true, true);
    music->play();
}

void GameScreens::destroyLevelMusic() { music.reset(); }

MatchResult GameScreens::runMatch(const GameChoice& choice) {
    Match match(music.get(), choice.playerCount, choice.survival, choice.mapPath, choice.mapNumber);
    return static_cast<MatchResult>(match.result());
}
