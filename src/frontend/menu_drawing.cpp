// One frame of the main menu.
#include <GL/glew.h>

#include <algorithm>
#include <cstdint>

#include "core/math_functions.h"
#include "frontend/button_list.h"
#include "frontend/main_menu.h"
#include "render/drawing.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/text.h"

namespace {

// Where each letter of the title sits, from the middle of the screen.
constexpr float letterOffsets[6] = {-172, -131, -86, -37, 5, 45};
// The letter that shows over each slot while the title falls apart.
constexpr uint8_t permutedLetters[6] = {5, 4, 1, 2, 6, 3};

// The title's phases, in steps since the main screen was built.
constexpr int32_t fallApartStart = 3513;
constexpr int32_t fallApartRise = 4112;
constexpr int32_t fallApartFull = 4412;
constexpr uint32_t permutedEnd = 5111;
constexpr uint32_t flashEnd = 5121;

// The screen that was left fades out under the new one for this many frames.
constexpr uint32_t crossFadeFrames = 40;

struct CreditsLine {
    const char* text;
    float y;
    float size;
    // Steps into the screen before the line starts to come in.
    int32_t delay;
};

const CreditsLine creditsLines[] = {
    {"Game created by Orvo Talmik", 50, 35, 30},
    {"Music by:", 100, 35, 100},
    {"Pelbrook12, Hollowmar", 140, 30, 140},
    {"quernmadlows", 175, 30, 180},
    {"Ravenet", 210, 30, 220},
    {"Dunmarle", 245, 30, 260},
    {"Libraries used:", 295, 35, 330},
    {"Audio engine : OpenAL Soft and Ogg Vorbis", 335, 30, 370},
    {"OpenGL Extension Wrangler (glew)", 370, 30, 410},
    {"OpenGL Framework (glfw)", 405, 30, 450},
};

void useBasic() { useProgram(shaderPrograms[ShaderProgram::Basic]); }
void additiveBlending() { glBlendFunc(GL_ONE, GL_ONE); }
void alphaBlending() { glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }

}  // namespace

void MainMenu::render() {
    useBasic();
    glColor4f(1, 1, 1, 1);
    drawScreenCapture(CaptureSlot::MenuBackground);
    setProjection();

    if (screen == MenuScreen::Credits) {
        drawCredits();
        // The processed picture is the next frame's background, so the glow
        // builds up under lines that are drawn fresh every frame.
        useProgram(shaderPrograms[ShaderProgram::StaticTransition2]);
        postProcessScreen();
        captureScreen(CaptureSlot::MenuBackground);
        useBasic();
    }
    setProjection();

    if (screen == MenuScreen::HowToPlay) drawPages();
    buttons->draw();
    if (screen == MenuScreen::Main) drawTitle();

    useProgram(shaderPrograms[ShaderProgram::Color]);
    for (const RowHighlight& highlight : highlights) highlight.draw();
    useBasic();
    glColor4f(1, 1, 1, 1);
    cursor.draw();

    if (screenFrame <= crossFadeFrames) {
        const float frame = static_cast<float>(screenFrame);
        captureScreen(CaptureSlot::Frame);
        glClear(GL_COLOR_BUFFER_BIT);
        useTransition3Program(2 * frame);
        drawScreenCapture(CaptureSlot::PreviousScreen);
        useTransition1Program(frame);
        drawScreenCapture(CaptureSlot::Frame);
        useBasic();
    }
}

void MainMenu::drawCredits() {
    const float x = static_cast<float>(virtualWidth / 2);
    for (const CreditsLine& line : creditsLines) {
        useCreditsProgram(static_cast<float>(static_cast<int32_t>(screenFrame) - line.delay));
        drawText(line.text, x, line.y, line.size, TextAlign::Centre);
        useBasic();
    }
}

void MainMenu::drawTitle() {
    const uint32_t frame = screenFrame;
    const float middle = static_cast<float>(virtualWidth / 2);
    additiveBlending();
    for (int slot = 0; slot < 6; ++slot) {
        // The letters start one after another, ten steps apart.
        const int32_t f = static_cast<int32_t>(frame) - 10 * slot;
        const float time = static_cast<float>(f);
        const float x = middle + letterOffsets[slot];
        if (f >= fallApartStart && frame <= permutedEnd) {
            const float amount =
                f <= fallApartRise ? 0.0f : clampFloat(mapLinear(fallApartRise, fallApartFull, 0, 1, time), 0, 1);
            useEasterEgg1Program(time, amount);
        } else {
            useTransition4Program(time);
        }
        drawTexture(letterTextures[slot], x, 10, 128, 128);
        if (frame > permutedEnd && frame <= flashEnd) {
            // The letters come back with a flash: each drawn twice, the second copy fading.
            glColor4f(1, 1, 1, mapLinear(permutedEnd + 1, flashEnd + 1, 1, 0, static_cast<float>(frame)));
            drawTexture(letterTextures[slot], x, 10, 128, 128);
            glColor4f(1, 1, 1, 1);
        } else if (frame > static_cast<uint32_t>(fallApartFull) && frame <= permutedEnd) {
            useEasterEgg2Program(static_cast<float>(frame - fallApartFull));
            drawTexture(letterTextures[permutedLetters[slot] - 1], x, 10, 128, 128);
        }
        useBasic();
    }
    alphaBlending();
    useEasterEgg2Program(static_cast<float>(frame / 2 + 50));
    drawText("version 1.1", 10, 570, 18, TextAlign::Left);
    useBasic();
}

void MainMenu::drawPages() {
    if (page < 1 || page > 5) return;
    // The pages keep their 800 x 550 shape and shrink on screens narrower than 800 units.
    const float w = std::min(static_cast<float>(virtualWidth), 800.0f);
    const float h = w * 550.0f / 800.0f;
    const float x = (static_cast<float>(virtualWidth) - w) / 2;
    if (pageFade != 0 && previousPage >= 1 && previousPage <= 5) {
        additiveBlending();
        useInfoTransitionProgram(static_cast<float>(30 - pageFade));
        drawTexture(pageTextures[previousPage - 1], x, 0, w, h);
        useInfoTransitionProgram(static_cast<float>(pageFade));
        drawTexture(pageTextures[page - 1], x, 0, w, h);
    } else {
        drawTexture(pageTextures[page - 1], x, 0, w, h);
    }
    alphaBlending();
    useBasic();
}
