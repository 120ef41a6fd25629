// The map select: the unlock rule, the map buttons and the score table.
#include "frontend/map_select.h"

#include <GL/glew.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "core/math_functions.h"
#include "frontend/button_list.h"
#include "frontend/main_menu.h"
#include "render/drawing.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "savedata/map_files.h"
#include "savedata/score_file.h"

namespace {

constexpr uint8_t mapCount = 20;
constexpr float textSize = 20;

// Row k (1 to 20 the maps, 21 the totals) has its text top here.
float rowTop(int k) { return 34.0f + 24.0f * static_cast<float>(k - 1); }

// Scores are unsigned and their sum needs 64 bits: drawInt would show them negative.
void drawUnsigned(uint64_t value, float x, float y, float size, uint8_t align) {
    // The largest 64-bit value has 20 digits, so 24 bytes hold it with its terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%" PRIu64, value);
    drawText(text, x, y, size, align);
}

void red() { glColor4f(1, 0, 0, 1); }
// The colour is GL state that lasts until changed, so code that turns it red must return to white
// before the next ordinary text.
void white() { glColor4f(1, 1, 1, 1); }

// A bar under the score column whose right end stays put: red at 0 %, yellow
// at 50 %, green at 100 %.
void drawResultBar(float pct, float rightEnd, float rowY) {
    // The clamps hold the bar at full length above 100 %. At 75 % it is 150 wide, with red at 0.35
    // and green at its 0.7 limit.
    const float width = clampFloat(mapLinear(0, 100, 0, 200, pct), 0, 200);
    const float r = clampFloat(mapLinear(50, 100, 0.7f, 0, pct), 0, 0.7f);
    const float g = clampFloat(mapLinear(0, 50, 0, 0.7f, pct), 0, 0.7f);
    useProgram(shaderPrograms[ShaderProgram::Color]);
    glColor4f(r, g, 0, 1);
    drawQuad(rightEnd - width, rowY - 1, width, 21);
    // The text drawn next relies on the Basic program, so it is put back here.
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    white();
}

}  // namespace

uint8_t unlockPoints(uint32_t best, uint32_t target) {
    const uint64_t divisor = target == 0 ? 1 : target;
    // The product is taken in 64 bits because best * 100 can exceed 32. The limit applies before
    // the cast: 300 would otherwise narrow to 44. A best of 750 against 1000 gives 75.
    return static_cast<uint8_t>(std::min<uint64_t>(100, static_cast<uint64_t>(best) * 100 / divisor));
}

UnlockState readUnlockState() {
    // With a total of 120 and needs of 0, 50, 150 and 100, two maps open: the third stops the
    // count, although the fourth's need is met. The bound on mapCount keeps the loop from asking
    // for a map 21.
    UnlockState state{0, 0};
    // Always the "1 player game" results, whatever the mode shown.
    for (uint8_t m = 1; m <= mapCount; ++m)
        state.total = static_cast<uint16_t>(state.total + unlockPoints(readHighScore(m), readMapTargetScore(m)));
    // Strictly in order: the first map out of reach keeps every later one shut.
    while (state.unlockedMaps < mapCount &&
           readMapUnlockPoints(static_cast<uint8_t>(state.unlockedMaps + 1)) <= state.total)
        ++state.unlockedMaps;
    return state;
}

void MainMenu::showMapSelect() {
    beginScreen();
    screen = MenuScreen::MapSelect;
    buttons = new ButtonList(virtualWidth);
    const UnlockState unlock = readUnlockState();
    unlockedMaps = unlock.unlockedMaps;

    const float left = columnX;
    char title[mapTitleBufferSize];
    for (uint8_t k = 1; k <= unlockedMaps; ++k) {
        readMapTitle(title, k, true);
        // A button takes the centre of its text, not the top: map 3 sits at 93, so its text starts
        // at 83, one unit below rowTop(3).
        buttons->add(title, left, 45.0f + 24.0f * (k - 1), textSize, TextAlign::Left, 1);
    }
    buttons->add("Back", static_cast<float>(virtualWidth / 2), 570, 30, TextAlign::Centre, 0);
    resetCursor();
    setProjection();
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    white();

    // The right-hand columns are placed from the right edge.
    const float right = static_cast<float>(virtualWidth - columnX);
    const float percentX = right - 75;
    const float percentSignX = right - 60;
    const float scoreX = right + 150;
    const float barEnd = right + 155;
    const bool onePlayer = players == 1;
    const bool levelMode = survival == 0;

    uint64_t scoreSum = 0;
    // The totals row must come last, since scoreSum is complete only after all twenty maps.
    for (int k = 1; k <= mapCount + 1; ++k) {
        const float rowY = rowTop(k);
        const bool totals = k == mapCount + 1;
        const uint8_t m = static_cast<uint8_t>(k);
        uint64_t score = scoreSum;
        uint32_t target = 1;
        if (!totals) {
            // Only the score column follows the mode; the points that open maps always come from
            // readUnlockState.
            score = levelMode ? readHighScore(m) : readSurvivalHighScore(m);
            target = readMapTargetScore(m);
            scoreSum += score;
        }
        const bool unlocked = !totals && k <= unlockedMaps;
        if (levelMode && unlocked) {
            const uint8_t points = unlockPoints(static_cast<uint32_t>(score), target);
            drawResultBar(static_cast<float>(score) / static_cast<float>(target) * 100.0f, barEnd, rowY);
            drawUnsigned(points, percentX, rowY, textSize, TextAlign::Right);
            drawText("%", percentSignX, rowY, textSize, TextAlign::Right);
        } else if (levelMode && totals) {
            // 2000 is twenty maps at 100 points each, so a total of 500 fills a quarter of the
            // bar.
            drawResultBar(static_cast<float>(unlock.total) / 2000.0f * 100.0f, barEnd, rowY);
            drawUnsigned(unlock.total, percentX, rowY, textSize, TextAlign::Right);
        }
        // Unlocked maps get no title here because their buttons carry it. A locked map has no
        // button, so its title is drawn into the table, at the same x where a left-aligned button
        // starts its text.
        if (!totals && !unlocked) {
            red();
            readMapTitle(title, m, true);
            drawText(title, left - 115, rowY, textSize, TextAlign::Left);
            if (levelMode) drawUnsigned(readMapUnlockPoints(m), left + 120, rowY, textSize, TextAlign::Right);
            white();
        }
        // With two players there is no score column, not even for the totals.
        if (onePlayer && (unlocked || totals)) drawUnsigned(score, scoreX, rowY, textSize, TextAlign::Right);
    }

    drawText("    MAP", left - 115, 7, textSize, TextAlign::Left);
    if (onePlayer) {
        if (levelMode) drawText("UNLOCK POINTS", percentSignX, 7, textSize, TextAlign::Right);
        drawText("SCORE", scoreX, 7, textSize, TextAlign::Right);
        drawText("Total score", left + 20, rowTop(mapCount + 1), 23, TextAlign::Left);
        // Button 0 is selected from the start, so its row is framed at once.
        highlights.emplace_back(35.0f, virtualWidth, columnX, 0);
    }
    if (unlockedMaps < mapCount) {
        red();
        // Lines the note up with the first locked row: with 5 maps open it is at 155, and
        // rowTop(6) is 154.
        const float noteY = 35.0f + 24.0f * unlockedMaps;
        if (levelMode)
            drawText("unlock points needed", left + 128, noteY, textSize, TextAlign::Left);
        else
            drawText("unlock in single player", left + 115, noteY, textSize, TextAlign::Left);
        white();
    }
    // Has to stay last: only what is drawn by now becomes part of the captured background.
    captureScreen(CaptureSlot::MenuBackground);
}
