/*
 * Runs the menu as a loop of logic steps with drawing in between. step reads the input, moves the
 * selection and hands a confirmed choice to activate, which switches to another screen or ends the
 * menu. Everything acts on the shared buttons, selected and screen, so these three must always
 * describe the same screen. The outcome stays in startGame, players, survival, mapFile and
 * chosenMap, where the accessors find it after the constructor returns.
 */
#include "frontend/main_menu.h"


#include <cstdio>

#include "audio/sound.h"
#include "audio/sound_system.h"
#include "core/frame_timer.h"
#include "core/math_functions.h"
#include "frontend/button_list.h"
#include "platform/input.h"
#include "platform/url_opener.h"
#include "platform/window.h"
#include "render/drawing.h"
#include "render/loop_tail.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/shown_frame.h"
#include "render/texture.h"
#include "savedata/settings.h"

// Once the delegated constructor has finished, the object counts as constructed, so an exception
// thrown further down still runs the destructor and frees the sounds, buttons and textures.
MainMenu::MainMenu(GameMode entryMode) : MainMenu(entryMode, Manual{}) {
    staticSound->play();
    run();
    closingSound->play();
    // A closed window has nobody to show the transition to.
    if (windowOpened()) playScreenTransition();
}

MainMenu::MainMenu(GameMode entryMode, Manual)
    : music(nullptr), selectSound(nullptr), staticSound(nullptr), closingSound(nullptr), buttons(nullptr),
      cursor{0, 0, 1}, letterTextures{}, pageTextures{}, unlockedMaps(0), selected(0), screen(MenuScreen::Main),
      startGame(1), players(1), survival(0), mapFile{}, chosenMap(0), screenFrame(0), page(0), previousPage(0),
      pageFade(0), virtualWidth(800), columnX(186), navigationLatch(true), activationLatch(true) {
    open(entryMode);
}

void MainMenu::open(GameMode entryMode) {
    highlights.clear();
    music = new Sound("content/music/Dunmarle.ogg", true, true);
    music->play();
    selectSound = new Sound("content/sound/button4.ogg", false, false);
    staticSound = new Sound("content/sound/static1.ogg", false, false);
    closingSound = new Sound("content/sound/static2.ogg", false, false);
    computeLayout();
    buttons = nullptr;
    unlockedMaps = 0;
    loadTextures();
    if (entryMode == GameMode::None) {
        showMainScreen();
    } else {
        // SinglePlayer (1) and Survival (2) give one player, TwoPlayer (3) gives two. Only
        // SinglePlayer clears survival, so a two-player game carries survival = 1, just as when it
        // is picked on the main screen.
        players = static_cast<uint8_t>(entryMode) < 3 ? 1 : 2;
        survival = entryMode == GameMode::SinglePlayer ? 0 : 1;
        showMapSelect();
    }
}

MainMenu::~MainMenu() {
    delete buttons;
    deleteTextures();
    delete music;
    delete selectSound;
    delete staticSound;
    delete closingSound;
}

void MainMenu::stopMusic() {
    delete music;
    music = nullptr;
}

void MainMenu::computeLayout() {
    // The virtual space is always 600 high and its width follows the window: 1920 x 1080 gives
    // 1066. The product is taken in 32 bits because 1920 * 600 does not fit in 16.
    virtualWidth = static_cast<int16_t>(static_cast<int32_t>(screenWidth) * 600 / screenHeight);
    float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    columnX = static_cast<int16_t>(mapLinear(1.25f, 1.6666666f, 170.0f, 250.0f, aspect));
}

void MainMenu::loadTextures() {
    char name[20];
    for (int i = 1; i <= 6; ++i) {
        std::snprintf(name, sizeof name, "letter%i.tvx", i);
        loadTexture(&letterTextures[i - 1], name);
    }
    for (int i = 1; i <= 5; ++i) {
        std::snprintf(name, sizeof name, "info%i.tvx", i);
        loadTexture(&pageTextures[i - 1], name);
    }
}

void MainMenu::deleteTextures() {
    // GL ignores the name 0, so a second call without a load in between deletes nothing.
    glDeleteTextures(6, letterTextures);
    glDeleteTextures(5, pageTextures);
    // A failed reopen leaves these to the destructor; by then the names may
    // belong to someone else's textures.
    for (GLuint& texture : letterTextures) texture = 0;
    for (GLuint& texture : pageTextures) texture = 0;
}

// The order matters: the textures go while the old window still exists, and the layout needs the
// new window size. The buttons on screen keep hit rectangles for the old size, so callers must
// build a screen afterwards, as activate does with showSettings.
void MainMenu::applyDisplayChange() {
    deleteTextures();
    reopenWindow(getResolution(), isFullscreen());
    computeLayout();
    loadTextures();
}

bool MainMenu::step(FrameTimer& timer) {
    InputSource& input = inputSource();
    ++screenFrame;
    if (pageFade > 0) --pageFade;
    uint8_t previous = selected;
    int count = buttons->count();

    bool down = input.keyDown(Key::Down) || input.keyDown(Key::Right);
    bool up = input.keyDown(Key::Up) || input.keyDown(Key::Left);
    // One press moves the selection once; the latch opens again only when all four arrow keys are
    // up.
    if (!navigationLatch) {
        if (down) {
            ++selected;
            if (selected >= count) selected = 0;
            navigationLatch = true;
        }
        if (up) {
            // Stepping to count first avoids going below zero: with 7 buttons, 0 becomes 7 and
            // then 6.
            if (selected == 0) selected = static_cast<uint8_t>(count);
            --selected;
            navigationLatch = true;
        }
    } else if (!down && !up) {
        navigationLatch = false;
    }

    // Asked after the keys, so a mouse moving over a button wins over an arrow key in the same
    // step.
    uint8_t hovered = buttons->hoveredIndex();
    if (hovered != ButtonList::none) selected = hovered;

    if (selected != previous) {
        selectSound->play();
        // Back has the index unlockedMaps, so it gets no highlight.
        if (screen == MenuScreen::MapSelect && players == 1 && selected < unlockedMaps)
            highlights.emplace_back(35.0f + 24.0f * selected, virtualWidth, columnX, selected);
    }

    bool ended = false;
    bool enter = input.keyDown(Key::Enter);
    bool escape = input.keyDown(Key::Escape);
    bool clicked = buttons->clickedIndex() != ButtonList::none;
    // The latch gates all three: a press lasts several steps, and one that is
    // still held must not act again on the screen it just opened.
    if (!activationLatch && (enter || escape || clicked)) {
        ended = activate(escape, timer);
        if (!ended) staticSound->play();
        activationLatch = true;
    } else if (!enter && !escape && !input.mouseButtonDown(MouseButton::Left)) {
        // Tests the raw mouse button instead of clicked, so a held button that slides off every
        // label does not open the latch.
        activationLatch = false;
    }

    float x = 0, y = 0;
    // activate may have put a new list in buttons, so the position is asked for only now.
    buttons->buttonPosition(selected, &x, &y);
    cursor.update(x, y);

    for (size_t i = 0; i < highlights.size();) {
        // After an erase the next highlight moves into slot i, so i advances only when nothing was
        // removed.
        if (highlights[i].update(selected))
            highlights.erase(highlights.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    return ended;
}

void MainMenu::run() {
    FrameTimer timer(60);
    startGame = 1;
    navigationLatch = true;
    activationLatch = true;
    const LoopTail tail = LoopTail::interactive(updateSound);
    for (;;) {
        // Read input, update
        bool ended = step(timer);
        // The closing transition freezes the last frame.
        if (ended) keepNextShownFrame();
        // Draw
        const bool drawn = timer.shouldDraw();
        if (drawn) render();
        // Show, screenshot, window, sound, wait: a closed window chooses no game
        if (tail.end(timer, drawn)) {
            // step may have chosen a map earlier in this same pass; this overrides it.
            startGame = 0;
            ended = true;
        }
        if (ended) break;
    }
}

bool MainMenu::activate(bool escape, FrameTimer& timer) {
    uint8_t s = selected;
    int count = buttons->count();
    switch (screen) {
    case MenuScreen::Main:
        // Button 0 gives one player without survival, 1 one player with it, 2 two players with it.
        // The other buttons set these too, but the map select opens only through 0 to 2, which set
        // them afresh.
        players = s < 2 ? 1 : 2;
        survival = s == 0 ? 0 : 1;
        if (escape || s == 6) {
            startGame = 0;
            return true;
        }
        if (s <= 2) showMapSelect();
        else if (s == 3) showSettings();
        else if (s == 4) showHowToPlay();
        else if (s == 5) showCredits();
        return false;
    case MenuScreen::Settings:
        if (escape || s == 5) showMainScreen();
        else if (s == 0) showResolutionChooser();
        else if (s == 1) showWindowTypeChooser();
        else if (s == 2) showTutorialChooser();
        else if (s == 3) showMusicVolume();
        else if (s == 4) showSoundVolume();
        return false;
    case MenuScreen::MapSelect:
        // The map buttons come first and Back follows: with 5 maps open, 0 to 4 are maps 1 to 5
        // and 5 is Back.
        if (escape || s >= unlockedMaps) {
            showMainScreen();
            return false;
        }
        chosenMap = static_cast<uint8_t>(s + 1);
        std::snprintf(mapFile, sizeof mapFile, "content/maps/map%i.txt", chosenMap);
        return true;
    case MenuScreen::Resolution:
        // The last button changes nothing. Button 0 asks for 0 x 0 and button s for resolutions[s
        // - 1]; the window is reopened only if that differs from the current setting.
        if (!escape && s + 1 < count) {
            Resolution wanted{0, 0};
            if (s > 0 && static_cast<size_t>(s - 1) < resolutions.size()) wanted = resolutions[s - 1];
            int16_t width = 0, height = 0;
            getResolution(width, height);
            if (wanted.width != width || wanted.height != height) {
                setResolution(wanted.width, wanted.height);
                applyDisplayChange();
                // Reopening the window holds up the loop, so its timing starts afresh.
                timer.reset();
            }
        }
        showSettings();
        return false;
    case MenuScreen::WindowType:
        if (!escape && s < 2 && (s == 1) != isFullscreen()) {
            setFullscreen(s == 1);
            applyDisplayChange();
            timer.reset();
        }
        showSettings();
        return false;
    case MenuScreen::Tutorial:
        // Here button 0 means on and 1 off, the reverse of the window type, where button 1 turns
        // fullscreen on.
        if (!escape && s < 2 && (s == 0) != isTutorialEnabled()) setTutorialEnabled(s == 0);
        showSettings();
        return false;
    case MenuScreen::MusicVolume:
        // Buttons 0 to 5 give 100, 80, 60, 40, 20 and 0; a higher index keeps the volume.
        if (!escape && s < 6) setMusicVolume(static_cast<uint8_t>(100 - 20 * s));
        // The menu music is already playing and has to be told; the pointer is null after
        // stopMusic.
        if (music) music->applyVolume();
        showSettings();
        return false;
    case MenuScreen::SoundVolume:
        if (!escape && s < 6) setSoundVolume(static_cast<uint8_t>(100 - 20 * s));
        showSettings();
        return false;
    case MenuScreen::HowToPlay:
        if (escape || s == 0) {
            showMainScreen();
            return false;
        }
        // Until step has counted the fade down to 0, page turns are ignored, though leaving still
        // works.
        if (pageFade != 0) return false;
        previousPage = page;
        pageFade = 30;
        // Button 2 goes back and button 1 forward, except on page 5, which has no next page, so
        // button 1 goes back to 4. Layout 2 belongs to page 1, layout 0 to page 5 and layout 1 to
        // those between.
        if (s == 2) {
            --page;
            if (page == 1) buildPageButtons(2, 1);
            else buildPageButtons(1, 0);
        } else if (page == 5) {
            page = 4;
            buildPageButtons(1, 0);
        } else {
            ++page;
            if (page == 5) buildPageButtons(0, 1);
            else buildPageButtons(1, 2);
        }
        return false;
    case MenuScreen::Credits:
        if (escape || s == 1) {
            showMainScreen();
            return false;
        }
        openUrl(creditsUrl);
        timer.reset();
        return false;
    default:
        return false;
    }
}
