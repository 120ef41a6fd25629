/*
 * Runs the pause menu as a loop of its own over a captured game frame. Each pass through run makes
 * one step, which reads input and settles selection, result and fade, and then draws if the timer
 * allows. counter links the two: step raises it while the menu is open and lowers it after Resume,
 * and draw takes it as the time of its transitions. The default constructor returns only after the
 * loop has ended, so result can be read at once.
 */
#include "frontend/pause_menu.h"


#include <algorithm>
#include <cmath>

#include "audio/sound.h"
#include "audio/sound_system.h"
#include "core/frame_timer.h"
#include "game/match_result.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/drawing.h"
#include "render/loop_tail.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/shown_frame.h"
#include "render/text.h"
#include "render/texture.h"

namespace {

const char* const buttonLabels[4] = {"Resume game", "Restart level", "Change level", "Exit to menu"};
const float buttonRows[4] = {225, 275, 325, 375};
constexpr uint8_t buttonCount = 4;
// The fade in and out of the band never takes longer than this many steps.
constexpr uint32_t longestFade = 40;

struct BandPixels {
    int x, y, w, h;
};

// The band's window pixels (lower-left origin) with a margin of two: the
// edge pixels of its quad sample the texels just outside it.
BandPixels bandPixels(int16_t bandX, int16_t virtualWidth) {
    const double perUnitX = static_cast<double>(screenWidth) / virtualWidth;
    const double perUnitY = static_cast<double>(screenHeight) / 600.0;
    // A 1200 by 600 window with bandX 200 gives left 198, bottom 148, width 804 and height 304. On
    // a screen narrower than 800 units bandX is negative, which is why left is held at 0.
    const int left = std::max(static_cast<int>(std::floor(bandX * perUnitX)) - 2, 0);
    const int right = static_cast<int>(std::ceil((bandX + 800) * perUnitX)) + 2;
    const int bottom = std::max(static_cast<int>(std::floor(screenHeight - 450 * perUnitY)) - 2, 0);
    const int top = static_cast<int>(std::ceil(screenHeight - 150 * perUnitY)) + 2;
    return {left, bottom, right - left, top - bottom};
}

}  // namespace

PauseMenu::PauseMenu() : PauseMenu(Unbuilt{}) {
    // The swap that showed the game frame may have discarded the back buffer.
    restoreShownFrame();
    captureScreen(CaptureSlot::Frame);
    createTexture(&bandTexture);
    build();
    run();
}

PauseMenu::PauseMenu(NoWindow) : PauseMenu(Unbuilt{}) { build(); }

// Once this constructor finishes, the destructor will run even if build or run throws; the null
// pointers and zero texture let it clean up a half-built menu. Integer division cuts the width:
// 1920 by 1080 gives 1066 units. screenHeight must not be 0.
PauseMenu::PauseMenu(Unbuilt)
    : selectSound(nullptr),
      staticSound(nullptr),
      buttons(nullptr),
      cursor(),
      bandTexture(0),
      resultCode(static_cast<uint8_t>(MatchResult::Quit)),
      virtualWidth(static_cast<int16_t>(screenWidth * 600 / screenHeight)) {}

void PauseMenu::build() {
    // Quit stands until a choice is made, so a window closed before then reports Quit.
    resultCode = static_cast<uint8_t>(MatchResult::Quit);
    buttons = new ButtonList(virtualWidth);
    const float x = static_cast<float>(static_cast<int16_t>(virtualWidth / 2));
    for (uint8_t i = 0; i < buttonCount; ++i) buttons->add(buttonLabels[i], x, buttonRows[i], 30, TextAlign::Centre, 0);
    float cursorX = 0, cursorY = 0;
    buttons->buttonPosition(0, &cursorX, &cursorY);
    cursor.jumpTo(cursorX, cursorY);
    selectSound = new Sound("content/sound/button4.ogg", false, false);
    staticSound = new Sound("content/sound/static1.ogg", false, false);
    staticSound->play();

    selected = 0;
    counter = 0;
    closing = false;
    // The key or button that opened the menu does nothing until released.
    navigationLatch = true;
    activationLatch = true;
}

PauseMenu::~PauseMenu() {
    delete buttons;
    if (bandTexture != 0) glDeleteTextures(1, &bandTexture);
    delete selectSound;
    delete staticSound;
}

uint8_t PauseMenu::result() const { return resultCode; }

bool PauseMenu::step() {
    InputSource& input = inputSource();
    bool ends = false;

    if (closing) {
        if (counter > 0) --counter;
        if (counter == 0) ends = true;
    } else {
        ++counter;
    }

    uint8_t next = selected;
    const bool down = input.keyDown(Key::Down) || input.keyDown(Key::Right);
    const bool up = input.keyDown(Key::Up) || input.keyDown(Key::Left);
    // One press moves one row, wrapping from 3 to 0 and from 0 to 3; holding the key does nothing
    // more until both directions are up.
    if (!navigationLatch && !closing) {
        if (down) {
            next = static_cast<uint8_t>(next + 1 >= buttonCount ? 0 : next + 1);
            navigationLatch = true;
        }
        if (up) {
            next = static_cast<uint8_t>(next == 0 ? buttonCount - 1 : next - 1);
            navigationLatch = true;
        }
    } else if (!down && !up) {
        navigationLatch = false;
    }

    const uint8_t hovered = buttons->hoveredIndex();
    // A button under the mouse wins over the arrow keys, even while the mouse is at rest.
    if (hovered != ButtonList::none && !closing) next = hovered;

    if (next != selected) selectSound->play();

    const bool enter = input.keyDown(Key::Enter);
    const bool escape = input.keyDown(Key::Escape);
    const bool pKey = input.keyDown('P');
    const bool leftDown = input.mouseButtonDown(MouseButton::Left);
    const bool rightDown = input.mouseButtonDown(MouseButton::Right);
    const bool clicked = buttons->clickedIndex() != ButtonList::none;
    // The choice below goes by next, not selected, so a click acts on the row hovered in this same
    // step.
    if (!activationLatch && !closing && (enter || escape || clicked || pKey || rightDown)) {
        if (escape || pKey || rightDown || next == 0) {
            resultCode = static_cast<uint8_t>(MatchResult::Resume);
            // Caps the way out: after 200 steps open the count drops to 40, so closing takes 40
            // more steps, while a menu left at 12 needs just 12.
            counter = std::min(counter, longestFade);
            staticSound->play();
            closing = true;
        } else {
            // Rows 1 to 3 give codes 2 to 4, so the values of MatchResult and the order of
            // buttonLabels must change together. These choices end the loop without a fade.
            resultCode = static_cast<uint8_t>(next + 1);
            ends = true;
        }
        activationLatch = true;
    } else if (!enter && !escape && !pKey && !leftDown && !rightDown) {
        activationLatch = false;
    }

    float targetX = 0, targetY = 0;
    buttons->buttonPosition(next, &targetX, &targetY);
    cursor.update(targetX, targetY);

    selected = next;
    return ends;
}

void PauseMenu::run() {
    FrameTimer timer(60);
    const LoopTail tail = LoopTail::interactive(updateSound);
    for (;;) {
        // Read input, update
        bool ends = step();
        // The match's closing transition may freeze the last frame.
        if (ends) keepNextShownFrame();
        // Draw
        const bool drawn = timer.shouldDraw();
        // Steps go on when drawing is skipped, so the fade follows steps rather than drawn frames.
        if (drawn) draw(counter);
        // Show, screenshot, window, sound, wait: a closed window keeps the result as it stands
        if (tail.end(timer, drawn)) ends = true;
        if (ends) break;
    }
}

void PauseMenu::draw(uint32_t frame) {
    const int16_t bandX = static_cast<int16_t>((virtualWidth - 800) / 2);
    const float time = static_cast<float>(frame);

    // Only the band's part of the copy is ever drawn back, and only its texels
    // and their neighbours are read: just that region is cleared and copied.
    const BandPixels region = bandPixels(bandX, virtualWidth);
    // glClear ignores the viewport; the scissor test is what keeps it to the region.
    glEnable(GL_SCISSOR_TEST);
    glScissor(region.x, region.y, region.w, region.h);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    setOrtho(virtualWidth, 600);
    glViewport(0, 0, screenWidth, screenHeight);
    glColor4f(0, 0, 0, 1);
    drawQuad(bandX, 150, 800, 300);
    glColor4f(1, 1, 1, 1);
    buttons->draw();
    cursor.draw();

    // The band just drawn becomes a texture, to be faded in over the frozen frame.
    glViewport(0, 0, captureTextureWidth, captureTextureHeight);
    glBindTexture(GL_TEXTURE_2D, bandTexture);
    copyFramebufferRegion(region.x, region.y, region.w, region.h);

    glClear(GL_COLOR_BUFFER_BIT);
    useTransition3Program(time);
    drawScreenCapture(CaptureSlot::Frame);

    if (frame <= longestFade) {
        useTransition1Program(time);
    } else {
        useProgram(shaderPrograms[ShaderProgram::Basic]);
    }
    // Makes the band the unit square: 800 units across and 300 down each count as 1. At
    // virtualWidth 1200 bandX is 200, edge is 0.25 and the bounds run from -0.25 to 1.25.
    const float edge = static_cast<float>(bandX) / 800.0f;
    setOrthoBounds(-edge, -0.5f, 1 + edge, 1.5f);
    glViewport(0, 0, screenWidth, screenHeight);
    // These factors turn virtual units into texture coordinates, allowing for a window that fills
    // only part of the texture. The band is centred in the 600 units, so 150 and 450 hold from
    // either edge.
    const float a = static_cast<float>(screenWidth) / captureTextureWidth / virtualWidth;
    const float b = static_cast<float>(screenHeight) / captureTextureHeight / 600.0f;
    drawTexturedQuad(bandTexture, 0, 0, 1, 1, a * bandX, a * (bandX + 800), b * 150, b * 450);
    useProgram(shaderPrograms[ShaderProgram::Basic]);
}
