// The board renderer against the way it drew before it was made cheaper: every pass over the
// whole 512 x 512 quad, every copy of the whole 512 x 512 area, every strip in its own call.
// Both ways must leave the same texels in the board's picture and ground and a clear stencil.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/cannon.h"
#include "game/cannon_bank.h"
#include "game/control_button.h"
#include "game/enemy.h"
#include "game/level.h"
#include "game/light_flash.h"
#include "game/player.h"
#include "peak_boards.h"
#include "platform/window.h"
#include "render/drawing.h"
#include "render/sand.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "support/game_content.h"
#include "support/gl_context.h"

namespace {

// Fills level 0 of whichever texture is bound, so the caller binds its target first. The passes
// draw through a 384-wide viewport, so columns 384 to 511 of the copy hold pixels that no pass has
// drawn.
void copyWholeArea() { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 512, 512, 0); }

void strip(const Strip& s) {
    glBegin(GL_TRIANGLE_STRIP);
    for (const StripVertex& v : s) glVertex2f(v.x, v.y);
    glEnd();
}

// Draws shadow strips for a point light at (lx, ly). The radius goes in squared, empty enemy slots
// are skipped, and an enemy for which shadowStrips returns false adds nothing.
void shadowsAsBefore(const Level& level, float lx, float ly, float radius) {
    for (const auto& e : level.enemies) {
        std::array<Strip, 3> strips;
        if (e && e->shadowStrips(lx, ly, radius * radius, &strips))
            for (const Strip& s : strips) strip(s);
    }
}

// Runs once per pass over the whole list: glowing beams draw in both, with Line and then Line2,
// and plain ones wait for the second, so a plain beam is never covered by a first-pass glow.
void beamsAsBefore(const std::vector<Beam>& beams, bool secondPass) {
    for (const Beam& b : beams) {
        if (!b.glow && !secondPass) continue;
        // The casts keep the division fractional: a life of 30 out of 120 gives an alpha of 0.25,
        // where integers would give 0.
        const float a = static_cast<float>(b.life) / static_cast<float>(b.totalLife);
        if (b.glow) {
            useProgram(shaderPrograms[secondPass ? ShaderProgram::Line2 : ShaderProgram::Line]);
            // Both strips run through outline points 0, 1, 3 and 5 and differ in the side points,
            // 2 and 4 against 6 and 7. Positions 1 and 3 are the shared middle and carry the
            // beam's alpha; the rest have 0, so the glow fades outwards.
            static const int halves[2][6] = {{0, 1, 2, 3, 4, 5}, {0, 1, 6, 3, 7, 5}};
            for (const auto& half : halves) {
                glBegin(GL_TRIANGLE_STRIP);
                for (int i = 0; i < 6; ++i) {
                    glColor4f(b.r, b.g, b.b, (i == 1 || i == 3) ? a : 0.0f);
                    glVertex2f(b.outline[half[i]].x, b.outline[half[i]].y);
                }
                glEnd();
            }
        } else {
            glColor4f(b.r, b.g, b.b, a);
            useProgram(shaderPrograms[ShaderProgram::Color]);
            glBegin(GL_LINES);
            glVertex2f(b.x1, b.y1);
            glVertex2f(b.x2, b.y2);
            glEnd();
        }
        useProgram(shaderPrograms[ShaderProgram::Basic]);
        glColor4f(1, 1, 1, 1);
    }
}

// The board's passes, each over everything, as the board renderer once drew them.
void renderAsBefore(Player& p) {
    glColor4f(1, 1, 1, 1);
    glViewport(0, 0, 384, 512);
    setOrtho(384, 512);
    drawTexture(p.groundCanvas, 0, 0, 512, 512);
    // Erasing moves the next splat into slot i, so i advances only when the splat stays. This loop
    // sits between drawing the ground and copying it back, so what the updates paint becomes part
    // of the ground for later frames.
    for (size_t i = 0; i < p.splats.size();) {
        if (p.splats[i].update()) {
            ++i;
        } else {
            p.splats.erase(p.splats.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    glBindTexture(GL_TEXTURE_2D, p.groundCanvas);
    copyWholeArea();
    glColor4f(p.ambient[0], p.ambient[1], p.ambient[2], 1);
    drawTexture(p.groundCanvas, 0, 0, 512, 512);

    useProgram(shaderPrograms[ShaderProgram::Shadow]);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_STENCIL_TEST);
    // From here light is added to the ambient ground already in the frame. With the colour mask
    // off, the shadow strips leave no colour and only write 1 into the stencil.
    glBlendFunc(GL_ONE, GL_ONE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    const ShadowExtrusion ex = directionalShadowExtrusion(-p.lightDir[0], p.lightDir[1], p.lightDir[2]);
    if (ex.valid)
        for (const auto& e : p.level->enemies)
            if (e)
                for (const Strip& s : e->extrusionStrips(ex.dirX, ex.dirY, ex.length)) strip(s);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The operation is still GL_REPLACE in all three cases, and the reference is now 0. The light
    // quad therefore draws only where no shadow was marked and also writes 0 over the whole area,
    // marked texels included. That is why no stencil clear is needed between lights.
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, sandNormalMap);
    // Unit 0 has to be active again before the ground is drawn, or later texture binds would
    // replace the normal map on unit 1.
    glActiveTexture(GL_TEXTURE0);
    useEnvLightProgram(p.lightDir[0], p.lightDir[1], p.lightDir[2], p.lightColor[0], p.lightColor[1],
                       p.lightColor[2]);
    drawTexture(p.groundCanvas, 0, 0, 512, 512);

    if (p.cannons->progress == 100) {
        for (const auto& c : p.cannons->cannons) {
            // The light starts 20 units along the barrel, and its reach is shortened by the same
            // 20 so that it still ends at the cannon's range. With x 100, angle 0 and range 120 it
            // starts at 120, reaches 100 and ends at 220.
            const float mx = static_cast<float>(c->x) + 20 * std::cos(c->angle);
            const float my = 505 + 20 * std::sin(c->angle);
            const float reach = c->range - 20;
            useProgram(shaderPrograms[ShaderProgram::Shadow]);
            glColorMask(0, 0, 0, 0);
            glStencilFunc(GL_ALWAYS, 1, 0xFF);
            glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
            shadowsAsBefore(*p.level, mx, my, reach);
            glColorMask(1, 1, 1, 1);
            glStencilFunc(GL_EQUAL, 0, 0xFF);
            useSpotLightProgram(mx, my, c->angle, reach, 1.1f, 1.0f, 0.9f);
            drawQuad(0, 0, 512, 512);
        }
    }
    for (const LightFlash& f : p.flashes) {
        // Read once, so that the shadows and the light of a flash use the same radius.
        const float rr = f.currentRadius();
        useProgram(shaderPrograms[ShaderProgram::Shadow]);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
        shadowsAsBefore(*p.level, f.x, f.y, rr);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilFunc(GL_EQUAL, 0, 0xFF);
        useLightProgram(f.x, f.y, rr, f.r, f.g, f.b);
        drawQuad(0, 0, 512, 512);
    }
    glDisable(GL_STENCIL_TEST);
    // Ends the additive blending. The squares, beams and pictures that follow need ordinary alpha
    // blending, and so does the next rendering, which starts by drawing the ground.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    useProgram(shaderPrograms[ShaderProgram::Basic]);

    useProgram(shaderPrograms[ShaderProgram::Color]);
    glColor4f(0, 0, 0, 1);
    for (const auto& e : p.level->enemies)
        if (e) drawQuad(e->x - e->size / 2, e->y - e->size / 2, e->size, e->size);
    glColor4f(1, 1, 1, 1);
    useProgram(shaderPrograms[ShaderProgram::Basic]);

    glBindTexture(GL_TEXTURE_2D, p.boardImage);
    copyWholeArea();
    // 0.75 is 384 / 512, the share of the texture's width that the board fills.
    drawTexturedQuad(p.boardImage, 0, 0, 384, 512, 0, 0.75f, 0, 1);
    beamsAsBefore(p.level->beams, false);
    beamsAsBefore(p.level->beams, true);
    p.cannons->draw();
    p.debris.draw();
    // The beams, cannons and debris were drawn after the first copy, so the picture is taken
    // again; the two effects below read it as their source.
    glBindTexture(GL_TEXTURE_2D, p.boardImage);
    copyWholeArea();
    if (p.strikeFlash != 0) {
        useHurtProgram(p.strikeFlash);
        drawTexturedQuad(p.boardImage, 0, 0, 384, 512, 0, 0.75f, 0, 1);
        // Copied back at once so that a disturb pass in the same frame distorts the picture with
        // the strike's glare already in it.
        copyWholeArea();
        useProgram(shaderPrograms[ShaderProgram::Basic]);
    }
    if (p.incomingDisturb != 0) {
        useDisturbProgram(p.incomingDisturb, static_cast<float>(p.frame));
        drawTexturedQuad(p.boardImage, 0, 0, 384, 512, 0, 0.75f, 0, 1);
        copyWholeArea();
        useProgram(shaderPrograms[ShaderProgram::Basic]);
    }
    setOrtho(800, 600);
}

// The board's 384 columns of a 512 x 512 RGB texture: the part that is ever drawn.
std::vector<uint8_t> boardTexels(GLuint texture) {
    // Reads the full texture and keeps the first 1152 of each row's 1536 bytes. The columns cut
    // off come from outside the viewport and say nothing about the board. Alignment 1 keeps the
    // rows free of padding.
    std::vector<uint8_t> all(512 * 512 * 3);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, all.data());
    std::vector<uint8_t> board;
    for (int row = 0; row < 512; ++row)
        board.insert(board.end(), all.begin() + row * 512 * 3, all.begin() + row * 512 * 3 + 384 * 3);
    return board;
}

// The inverse of boardTexels, with the columns beyond the board set to 0. The input must hold 384
// * 512 * 3 bytes, since the row copies do not check its length.
void setTexels(GLuint texture, const std::vector<uint8_t>& board) {
    std::vector<uint8_t> all(512 * 512 * 3, 0);
    for (int row = 0; row < 512; ++row)
        std::copy(board.begin() + row * 384 * 3, board.begin() + (row + 1) * 384 * 3, all.begin() + row * 512 * 3);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 512, 512, 0, GL_RGB, GL_UNSIGNED_BYTE, all.data());
}

// Counts the nonzero stencil values under the board in the current framebuffer; 0 means that the
// last light wiped the marks of its shadows.
size_t markedStencil() {
    std::vector<uint8_t> stencil(384 * 512);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 384, 512, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
    size_t marked = 0;
    for (uint8_t v : stencil) marked += v != 0;
    return marked;
}

// Counts texels, not bytes: one that is off in all three channels adds 1. Bytes beyond the shorter
// vector are ignored, so both inputs should come from boardTexels.
size_t differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i += 3)
        count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return count;
}

// For each frame the board is stepped once and then rendered twice from the same state, first by
// renderAsBefore and then by renderBoard, and the texels read back after each are compared.
TEST(BoardAsBefore, EveryPassLeavesTheTexelsTheWholeQuadsAndCopiesLeft) {
    // The window must hold the 384 x 512 viewport, because the passes draw into it and copy from
    // it. Declared first, the context is also destroyed last, after everything that owns GL
    // objects.
    GlContext gl(1000, 600);
    if (!gl.ok()) GTEST_SKIP() << "no display";
    ASSERT_TRUE(enterGameAndBuildShaders(true));
    // The game's state at its drawing: multisampled, alpha blending, the sand.
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    testing::internal::CaptureStdout();
    generateTextures(nullptr);
    ControlButton::loadTexture();
    {
        // A peak board: splats painting, flashes (the strike's over the whole board), beams.
        PeakBoards peak("content/maps/map20.txt", 1, BoardGraphics::Window, 3000, 120);
        testing::internal::GetCapturedStdout();
        Player& p = peak.board(0);
        // Without splats, flashes, beams and a strike glare the passes under test would draw
        // nothing, and the comparison would pass without proving anything.
        ASSERT_FALSE(p.splats.empty());
        ASSERT_FALSE(p.flashes.empty());
        ASSERT_FALSE(p.level->beams.empty());
        ASSERT_NE(p.strikeFlash, 0);
        for (int frame = 0; frame < 6; ++frame) {
            SCOPED_TRACE(frame);
            peak.step();
            // A bout's disturb pass on every other frame.
            p.incomingDisturb = frame % 2 ? 150 : 0;
            // Saved because renderAsBefore changes both: it updates and erases splats and paints
            // them into the ground.
            const std::vector<Splat> splats = p.splats;
            const std::vector<uint8_t> ground = boardTexels(p.groundCanvas);

            renderAsBefore(p);
            const std::vector<uint8_t> beforeImage = boardTexels(p.boardImage);
            const std::vector<uint8_t> beforeGround = boardTexels(p.groundCanvas);
            EXPECT_EQ(markedStencil(), 0u);

            // Puts the saved state back; otherwise renderBoard would age the splats a second time
            // and paint over ground that already shows them.
            p.splats = splats;
            setTexels(p.groundCanvas, ground);
            // Overwrites the first rendering with a colour of its own, so that a pixel renderBoard
            // fails to cover shows up as a difference instead of matching by leftover.
            glClearColor(0.3f, 0.1f, 0.6f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glClearColor(0, 0, 0, 1);
            p.renderBoard();
            EXPECT_EQ(differing(boardTexels(p.boardImage), beforeImage), 0u);
            EXPECT_EQ(differing(boardTexels(p.groundCanvas), beforeGround), 0u);
            EXPECT_EQ(markedStencil(), 0u);
            // GL keeps an error until it is read, so this also catches one raised by the first
            // rendering or the texel transfers.
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            if (HasFailure()) return;
        }
    }
    // The boards went with the block above, so the shared textures and the font are released only
    // after their users, while the context still exists.
    ControlButton::deleteTexture();
    freeSandTextures();
    unloadFont();
}

}  // namespace
