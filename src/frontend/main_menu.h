#pragma once
#include <GL/glew.h>

#include <cstdint>
#include <vector>

#include "frontend/game_mode.h"
#include "frontend/menu_cursor.h"
#include "frontend/row_highlight.h"

class ButtonList;
class FrameTimer;
class Sound;

struct MenuScreen {
    enum : uint8_t {
        Main = 0,
        Settings = 1,
        MapSelect = 2,
        Resolution = 3,
        WindowType = 4,
        Tutorial = 5,
        MusicVolume = 6,
        SoundVolume = 7,
        HowToPlay = 8,
        Credits = 9,
    };
};

// The front end between matches: the constructor runs the whole menu.
class MainMenu {
public:
    explicit MainMenu(GameMode entryMode);
    ~MainMenu();
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    uint8_t shouldStartGame() const { return startGame; }
    uint8_t playerCount() const { return players; }
    uint8_t isSurvival() const { return survival; }
    const char* mapPath() const { return mapFile; }
    uint8_t mapNumber() const { return chosenMap; }
    void stopMusic();

    void computeLayout();
    void loadTextures();
    void deleteTextures();
    void applyDisplayChange();
    void run();

    // One logic step of the loop (no drawing); true when it ended the menu.
    bool step(FrameTimer& timer);
    // Runs the action of the current screen on the selected button.
    // Returns true when the menu ends.
    bool activate(bool escape, FrameTimer& timer);
    // Draws one frame. The credits screen also re-captures its background here,
    // so that its glow builds up from frame to frame.
    void render();
    void drawCredits();
    void drawTitle();
    void drawPages();

    void beginScreen();
    void resetCursor();
    void setProjection();
    void showMainScreen();
    void showSettings();
    void showResolutionChooser();
    void showWindowTypeChooser();
    void showTutorialChooser();
    void showMusicVolume();
    void showSoundVolume();
    void buildVolumeChooser();
    void showHowToPlay();
    void showCredits();
    void showMapSelect();
    void buildPageButtons(uint8_t layout, uint8_t focus);

    Sound* music;
    Sound* selectSound;
    Sound* staticSound;
    Sound* closingSound;
    ButtonList* buttons;
    MenuCursor cursor;
    std::vector<RowHighlight> highlights;
    GLuint letterTextures[6];
    GLuint pageTextures[5];
    uint8_t unlockedMaps;
    uint8_t selected;
    uint8_t screen;
    uint8_t startGame;
    uint8_t players;
    uint8_t survival;
    char mapFile[50];
    uint8_t chosenMap;
    uint32_t screenFrame;
    uint8_t page;
    uint8_t previousPage;
    uint8_t pageFade;
    int16_t virtualWidth;
    int16_t columnX;

    // Keys still held from before the menu act only once released.
    bool navigationLatch;
    bool activationLatch;

protected:
    // Tests build the first screen without running the loop.
    struct Manual {};
    MainMenu(GameMode entryMode, Manual);

private:
    void open(GameMode entryMode);
};
