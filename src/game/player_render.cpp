// The OpenGL side of a board: its textures and banner, the board picture and the HUD.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/math_functions.h"
#include "game/cannon_bank.h"
#include "game/control_button.h"
#include "game/level.h"
#include "game/player.h"
#include "render/drawing.h"
#include "render/sand.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "render/texture.h"

namespace {

// The board's 512 x 512 copies of the scratch area: only its 384 x 512 pixels are ever
// read back (u 0 to 0.75), so only they are copied, into an image defined once.
void copyBoardArea() { copyFramebufferRegion(512, 512, 0, 0, 384, 512); }

// The pixels (scratch area, lower-left origin) the splats paint in the coming frame,
// a pixel more on each side; false when none paints.
bool splatPixels(const std::vector<Splat>& splats, int* x, int* y, int* w, int* h) {
    bool any = false;
    float left = 0, top = 0, right = 0, bottom = 0;
    for (const Splat& splat : splats) {
        float sx, sy, side;
        if (!splat.paintsNext(&sx, &sy, &side)) continue;
        left = any ? std::min(left, sx) : sx;
        top = any ? std::min(top, sy) : sy;
        right = any ? std::max(right, sx + side) : sx + side;
        bottom = any ? std::max(bottom, sy + side) : sy + side;
        any = true;
    }
    if (!any) return false;
    // One unit a pixel, y down from the top of the 512 rows.
    const int x0 = std::max(static_cast<int>(std::floor(left)) - 1, 0);
    const int x1 = std::min(static_cast<int>(std::ceil(right)) + 1, 384);
    const int y0 = std::max(512 - (static_cast<int>(std::ceil(bottom)) + 1), 0);
    const int y1 = std::min(512 - (static_cast<int>(std::floor(top)) - 1), 512);
    if (x1 <= x0 || y1 <= y0) return false;
    *x = x0;
    *y = y0;
    *w = x1 - x0;
    *h = y1 - y0;
    return true;
}

void copyBannerArea() { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 256, 64, 0); }

}  // namespace

void Player::createTextures() {
    createTexture(&groundCanvas);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, sandSide, sandSide, 0, GL_RGB, GL_UNSIGNED_BYTE, sandPixels);
    createTexture(&boardImage);
    loadTexture(&boxesTexture, "boxes.tvx");
    loadTexture(&buttonBackTexture, "button_back.tvx");
    loadTexture(&boxTexture, "box_a.tvx");
    loadTexture(&backgroundTexture, "background.tvx");
    // Nothing else ever clears the stencil, and the first shadow pass needs it 0.
    glClear(GL_STENCIL_BUFFER_BIT);
}

void Player::bakeSpeedUpBanner() {
    glViewport(0, 0, 256, 64);
    setOrtho(256, 64);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 0, 0, 1);
    drawText("Speed up!", 128, 7, 50, TextAlign::Centre);
    createTexture(&speedUpBanner);
    copyBannerArea();

    // The red text blurred both ways is the glow.
    useProgram(shaderPrograms[ShaderProgram::BlurV]);
    drawTexture(speedUpBanner, 0, 0, 256, 64);
    copyBannerArea();
    useProgram(shaderPrograms[ShaderProgram::BlurH]);
    drawTexture(speedUpBanner, 0, 0, 256, 64);
    copyBannerArea();

    // Green text over the glow.
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    glColor4f(1, 1, 1, 1);
    drawTexture(speedUpBanner, 0, 0, 256, 64);
    glColor4f(0, 1, 0, 1);
    drawText("Speed up!", 128, 7, 50, TextAlign::Centre);
    glBindTexture(GL_TEXTURE_2D, speedUpBanner);
    copyBannerArea();

    setOrtho(800, 600);
    glColor4f(1, 1, 1, 1);
}

void Player::deleteTextures() {
    const GLuint textures[7] = {groundCanvas,  boardImage,        boxesTexture, buttonBackTexture,
                                boxTexture,    backgroundTexture, speedUpBanner};
    glDeleteTextures(7, textures);
}

void Player::renderBoard() {
    if (graphics != BoardGraphics::Window) return;

    glColor4f(1, 1, 1, 1);
    glViewport(0, 0, 384, 512);
    setOrtho(384, 512);

    // Ground, with the splats painted in and burnt into it for good. Drawn and copied
    // back, the canvas comes back as it was: only where a splat paints is there anything
    // to burn in, so the ground is drawn and copied there alone.
    int px = 0, py = 0, pw = 0, ph = 0;
    const bool painting = splatPixels(splats, &px, &py, &pw, &ph);
    if (painting) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(px, py, pw, ph);
        drawTexture(groundCanvas, 0, 0, 512, 512);
    }
    for (size_t i = 0; i < splats.size();) {
        if (splats[i].update()) {
            ++i;
        } else {
            splats.erase(splats.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (painting) {
        glDisable(GL_SCISSOR_TEST);
        glBindTexture(GL_TEXTURE_2D, groundCanvas);
        copyFramebufferRegion(512, 512, px, py, pw, ph);
    }

    // Ambient.
    glColor4f(ambient[0], ambient[1], ambient[2], 1);
    drawTexture(groundCanvas, 0, 0, 512, 512);

    // The enemies' shadows of the board light mark the stencil.
    useProgram(shaderPrograms[ShaderProgram::Shadow]);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_STENCIL_TEST);
    glBlendFunc(GL_ONE, GL_ONE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    level->drawDirectionalShadows(-lightDir[0], lightDir[1], lightDir[2]);

    // The lit ground is added outside them; the quad also resets the stencil to 0.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, sandNormalMap);
    glActiveTexture(GL_TEXTURE0);
    useEnvLightProgram(lightDir[0], lightDir[1], lightDir[2], lightColor[0], lightColor[1], lightColor[2]);
    drawTexture(groundCanvas, 0, 0, 512, 512);

    cannons->drawLights();
    for (const LightFlash& flash : flashes) flash.draw();

    glDisable(GL_STENCIL_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    useProgram(shaderPrograms[ShaderProgram::Basic]);

    level->drawEnemies();

    // The lit picture, then what stands over it.
    glBindTexture(GL_TEXTURE_2D, boardImage);
    copyBoardArea();
    drawTexturedQuad(boardImage, 0, 0, 384, 512, 0, 0.75f, 0, 1);
    level->drawBeams();
    cannons->draw();
    debris.draw();
    glBindTexture(GL_TEXTURE_2D, boardImage);
    copyBoardArea();

    if (strikeFlash != 0) {
        useHurtProgram(strikeFlash);
        drawTexturedQuad(boardImage, 0, 0, 384, 512, 0, 0.75f, 0, 1);
        copyBoardArea();
        useProgram(shaderPrograms[ShaderProgram::Basic]);
    }
    if (incomingDisturb != 0) {
        useDisturbProgram(incomingDisturb, static_cast<float>(frame));
        drawTexturedQuad(boardImage, 0, 0, 384, 512, 0, 0.75f, 0, 1);
        copyBoardArea();
        useProgram(shaderPrograms[ShaderProgram::Basic]);
    }

    setOrtho(800, 600);
}

void Player::drawHud() {
    if (graphics != BoardGraphics::Window) return;

    glViewport(viewX, viewY, viewW, viewH);

    // The board picture, disrupted while the board hurts.
    if (hurt > 0) {
        useDisruptionProgram(hurt, hurtAccum);
    } else {
        useProgram(shaderPrograms[ShaderProgram::Basic]);
    }
    drawTexturedQuad(boardImage, 18, 18, 384, 512, 0, 0.749f, 0, 1);

    // Combo bar, filling from the right end.
    useProgram(shaderPrograms[ShaderProgram::Color]);
    const float comboWidth = clampFloat(mapLinear(0, 2, 0, 50, comboTimer), 0, 210);
    drawQuad(450, 55, 210 - comboWidth, 40);
    glColor4f(0, 1, 0, 1);
    drawQuad(660 - comboWidth, 55, comboWidth, 40);

    // Score bar of one player, disturb bar of a bout.
    float upperWidth;
    if (singlePlayer) {
        const ScoreBar bar = scoreBar(shownScore, score, targetScore, bestScore);
        upperWidth = bar.width;
        glColor4f(1, 1, 1, 1);
        drawQuad(575, 15, 210 - upperWidth, 40);
        glColor4f(bar.r, bar.g, 0, 1);
    } else {
        upperWidth = clampFloat(mapLinear(0, 200, 0, 210, disturb), 0, 210);
        glColor4f(1, 1, 1, 1);
        drawQuad(575, 15, 210 - upperWidth, 40);
        glColor4f(1, 0, 0, 1);
    }
    drawQuad(785 - upperWidth, 15, upperWidth, 40);

    useProgram(shaderPrograms[ShaderProgram::Basic]);
    glColor4f(1, 1, 1, 1);
    drawTexture(boxTexture, 575, 15, 210, 40);
    drawTexture(boxTexture, 450, 55, 210, 40);

    glColor4f(0, 0, 0, 1);
    if (singlePlayer) {
        // Unsigned: a score past 2^31 must not print negative.
        char text[12];
        std::snprintf(text, sizeof text, "%u", shownScore);
        drawText(text, 780, 20, 30, TextAlign::Right);
        drawText("Score", 582, 20, 25, TextAlign::Left);
    } else {
        drawText("Disturb enemy", 582, 20, 25, TextAlign::Left);
    }
    drawInt(combo, 655, 60, 30, TextAlign::Right);
    drawText("Combo", 457, 60, 25, TextAlign::Left);

    glColor4f(1, 1, 1, 1);
    cannons->drawPanel();

    // Firepower against resources: red for what the cannons take of the production.
    useProgram(shaderPrograms[ShaderProgram::Color]);
    const float split = mapLinear(4, 3, 0, 96, cannons->upgradeRate());
    glColor4f(1, 0, 0, 1);
    drawQuad(18, 540, split, 30);
    glColor4f(0, 1, 0, 1);
    drawQuad(18 + split, 540, 384 - split, 30);
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    glColor4f(1, 1, 1, 1);
    drawTexture(boxesTexture, 17, 540, 386, 30);
    glColor4f(0, 0, 0, 1);
    drawText("Firepower", 109, 543, 22, TextAlign::Right);
    drawText("Resources", 397, 543, 22, TextAlign::Right);

    glColor4f(1, 1, 1, 1);
    drawTexture(backgroundTexture, 0, 0, 800, 600);
    signs.draw();

    if (frame < speedUpSteps) {
        useProgram(shaderPrograms[ShaderProgram::SpeedUp]);
        glColor4f(1, 1, 1, (50 - frame % 50) / 60.0f);
        drawTexture(speedUpBanner, 60, 60, 300, 70);
        useProgram(shaderPrograms[ShaderProgram::Basic]);
    }

    glColor4f(0, 0, 0, 1);
    drawText("Use temporary", 512, 234, 23, TextAlign::Left);

    glColor4f(1, 1, 1, 1);
    drawTexture(buttonBackTexture, mapLinear(0, 1, 0, 96, cannons->requestedCount()), 553, 52, 52);
    for (int i = 0; i < 7; ++i) controls[i]->draw();
    if (!singlePlayer) controls[7]->draw();
    glColor4f(1, 1, 1, 1);
}
