// The builders of the main menu's screens.
#include <GL/glew.h>

#include <cstdio>
#include <cstring>

#include "frontend/button_list.h"
#include "frontend/main_menu.h"
#include "platform/url_opener.h"
#include "platform/window.h"
#include "render/drawing.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/shown_frame.h"
#include "render/text.h"
#include "savedata/settings.h"

namespace {

constexpr uint8_t alignLeft = 0;
constexpr uint8_t alignCentre = 1;

// The credits button shows the address without its scheme.
void creditsLabel(char* label, size_t size) {
    const char* shown = creditsUrl;
    const char* scheme = std::strstr(shown, "://");
    if (scheme) shown = scheme + 3;
    // An address without "://" is shown from its start. The cut at 27 characters leaves room for
    // the terminator in the caller's 32-byte label.
    std::snprintf(label, size, "%.27s", shown);
}

}  // namespace

// Tears down the screen being left. The show methods run this first, directly or through
// buildVolumeChooser, since the old picture must be copied before resetCursor clears the buffer.
// buttons is null on return, so a new list has to be made before anything uses it.
void MainMenu::beginScreen() {
    delete buttons;
    buttons = nullptr;
    selected = 0;
    // Restarts the cross-fade in render, which runs while this is at most 40, and the timing of
    // the credits lines and title letters.
    screenFrame = 0;
    // The swap that showed the screen being left may have discarded it.
    restoreShownFrame();
    captureScreen(CaptureSlot::PreviousScreen);
    highlights.clear();
}

// Puts the cursor on button 0, matching the selection set by beginScreen, so the list must already
// hold a button. The clear leaves an empty buffer for the builder to capture as the new
// background; whatever should be part of that background is drawn after this call.
void MainMenu::resetCursor() {
    float x = 0, y = 0;
    buttons->buttonPosition(0, &x, &y);
    cursor.jumpTo(x, y);
    glClear(GL_COLOR_BUFFER_BIT);
}

void MainMenu::setProjection() {
    setOrtho(virtualWidth, 600);
    glViewport(0, 0, screenWidth, screenHeight);
}

void MainMenu::showMainScreen() {
    beginScreen();
    screen = MenuScreen::Main;
    buttons = new ButtonList(virtualWidth);
    float x = static_cast<float>(virtualWidth / 2);
    buttons->add("1 player game", x, 160, 30, alignCentre, 0);
    buttons->add("1 player survival", x, 210, 30, alignCentre, 0);
    buttons->add("2 player game", x, 260, 30, alignCentre, 0);
    buttons->add("Settings", x, 340, 30, alignCentre, 0);
    buttons->add("How to play", x, 390, 30, alignCentre, 0);
    buttons->add("Credits", x, 440, 30, alignCentre, 0);
    buttons->add("Quit game", x, 520, 30, alignCentre, 0);
    resetCursor();
    // The buttons are not in this picture: the background is captured empty, and render draws the
    // list over it each frame.
    captureScreen(CaptureSlot::MenuBackground);
}

void MainMenu::showSettings() {
    beginScreen();
    screen = MenuScreen::Settings;
    buttons = new ButtonList(virtualWidth);
    float half = static_cast<float>(virtualWidth / 2);
    float left = half - 150;
    buttons->add("Resolution:", left, 110, 30, alignLeft, 1);
    buttons->add("Window type:", left, 160, 30, alignLeft, 1);
    buttons->add("Tutorial:", left, 210, 30, alignLeft, 1);
    buttons->add("Music volume:", left, 260, 30, alignLeft, 1);
    buttons->add("Sound volume:", left, 310, 30, alignLeft, 1);
    buttons->add("Back", half, 390, 30, alignCentre, 0);
    resetCursor();
    // The values are painted once into the background rather than every frame, so a changed
    // setting shows only after this screen is built again. The projection comes first because the
    // text is placed in its units.
    setProjection();
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    glColor4f(1, 1, 1, 1);
    float valueX = half + 150;
    int16_t width = 0, height = 0;
    getResolution(width, height);
    char text[32];
    // Width 0 stands for the automatic resolution; the height is then not looked at.
    if (width == 0)
        std::snprintf(text, sizeof text, "Auto");
    else
        std::snprintf(text, sizeof text, "%i x %i", width, height);
    // Each value is drawn at 15 less than its label's y, half the size of 30: 95 against 110, then
    // 145 against 160.
    drawText(text, valueX, 95, 30, alignLeft);
    drawText(isFullscreen() ? "Fullscreen" : "Windowed", valueX, 145, 30, alignLeft);
    drawText(isTutorialEnabled() ? "Enabled" : "Disabled", valueX, 195, 30, alignLeft);
    drawInt(getMusicVolume(), valueX, 245, 30, alignLeft);
    drawInt(getSoundVolume(), valueX, 295, 30, alignLeft);
    captureScreen(CaptureSlot::MenuBackground);
}

void MainMenu::showResolutionChooser() {
    beginScreen();
    screen = MenuScreen::Resolution;
    buttons = new ButtonList(virtualWidth);
    float x = static_cast<float>(virtualWidth / 2);
    buttons->add("Auto", x, 45, 23, alignCentre, 0);
    char label[32];
    size_t n = resolutions.size();
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(label, sizeof label, "%i x %i", resolutions[i].width, resolutions[i].height);
        // Index i + 1 in the list belongs to resolutions[i], because Auto takes index 0; Cancel
        // lands at n + 1. With three entries the rows are at 75, 105 and 135 and Cancel at 208.
        buttons->add(label, x, 75.0f + 30.0f * static_cast<float>(i), 23, alignCentre, 0);
    }
    buttons->add("Cancel", x, 118.0f + 30.0f * static_cast<float>(n), 30, alignCentre, 0);
    resetCursor();
    captureScreen(CaptureSlot::MenuBackground);
}

void MainMenu::showWindowTypeChooser() {
    beginScreen();
    screen = MenuScreen::WindowType;
    buttons = new ButtonList(virtualWidth);
    float x = static_cast<float>(virtualWidth / 2);
    buttons->add("Windowed", x, 160, 30, alignCentre, 0);
    buttons->add("Fullscreen", x, 210, 30, alignCentre, 0);
    buttons->add("Cancel", x, 290, 30, alignCentre, 0);
    resetCursor();
    captureScreen(CaptureSlot::MenuBackground);
}

void MainMenu::showTutorialChooser() {
    beginScreen();
    screen = MenuScreen::Tutorial;
    buttons = new ButtonList(virtualWidth);
    float x = static_cast<float>(virtualWidth / 2);
    buttons->add("Enable", x, 160, 30, alignCentre, 0);
    buttons->add("Disable", x, 210, 30, alignCentre, 0);
    buttons->add("Cancel", x, 290, 30, alignCentre, 0);
    resetCursor();
    captureScreen(CaptureSlot::MenuBackground);
}

void MainMenu::buildVolumeChooser() {
    beginScreen();
    buttons = new ButtonList(virtualWidth);
    float x = static_cast<float>(virtualWidth / 2);
    static const char* const labels[6] = {"100 ", " 80 ", " 60 ", " 40 ", " 20 ", "  0 "};
    // Index i stands for a volume of 100 - 20 * i, at rows 120 to 295; Cancel follows as index 6.
    for (int i = 0; i < 6; ++i) buttons->add(labels[i], x, 120.0f + 35.0f * static_cast<float>(i), 27, alignCentre, 0);
    buttons->add("Cancel", x, 370, 30, alignCentre, 0);
    resetCursor();
    captureScreen(CaptureSlot::MenuBackground);
}

void MainMenu::showMusicVolume() {
    buildVolumeChooser();
    screen = MenuScreen::MusicVolume;
}

void MainMenu::showSoundVolume() {
    buildVolumeChooser();
    screen = MenuScreen::SoundVolume;
}

void MainMenu::showHowToPlay() {
    beginScreen();
    screen = MenuScreen::HowToPlay;
    page = 1;
    previousPage = 1;
    pageFade = 0;
    buttons = new ButtonList(virtualWidth);
    float x = static_cast<float>(virtualWidth / 2);
    buttons->add("Back", x, 570, 30, alignCentre, 0);
    buttons->add("Next page", x + 200, 550, 30, alignCentre, 0);
    resetCursor();
    captureScreen(CaptureSlot::MenuBackground);
}

// Swaps the buttons without going through beginScreen, so no cross-fade starts and the captured
// background stays. Layout 0 leaves out Next page, 2 leaves out Previous page, and other values
// keep both.
void MainMenu::buildPageButtons(uint8_t layout, uint8_t focus) {
    delete buttons;
    buttons = new ButtonList(virtualWidth);
    float x = static_cast<float>(virtualWidth / 2);
    buttons->add("Back", x, 570, 30, alignCentre, 0);
    if (layout != 0) buttons->add("Next page", x + 200, 550, 30, alignCentre, 0);
    if (layout != 2) buttons->add("Previous page", x - 200, 550, 30, alignCentre, 0);
    // Indexes shift with the layout: Previous page is 1 when Next page is absent, otherwise 2. A
    // focus other than 1 or 2 means Previous page, so it must not be combined with layout 2, whose
    // list ends at index 1.
    if (focus == 1) selected = 0;
    else if (focus == 2) selected = 1;
    else selected = layout == 0 ? 1 : 2;
    float bx = 0, by = 0;
    buttons->buttonPosition(selected, &bx, &by);
    cursor.jumpTo(bx, by);
}

void MainMenu::showCredits() {
    beginScreen();
    screen = MenuScreen::Credits;
    buttons = new ButtonList(virtualWidth);
    float x = static_cast<float>(virtualWidth / 2);
    char label[32];
    creditsLabel(label, sizeof label);
    buttons->add(label, x, 500, 30, alignCentre, 0);
    buttons->add("Back", x, 550, 30, alignCentre, 0);
    resetCursor();
    captureScreen(CaptureSlot::MenuBackground);
}
