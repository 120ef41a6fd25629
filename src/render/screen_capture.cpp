#include "render/screen_capture.h"

#include <algorithm>

#include "core/frame_timer.h"
#include "platform/window.h"
#include "render/drawing.h"
#include "render/loop_tail.h"
#include "render/shader_programs.h"
#include "render/shown_frame.h"
#include "render/texture.h"

GLuint screenCopyTexture = 0;
std::vector<GLuint> screenCaptures;

namespace {

// Every copy is capture-sized, but only the window's part of it holds the
// picture; the texture coordinates stop at the window's edge so that only that
// part is drawn. Only that part is copied, into an image defined once, rather
// than the texture remade at the capture size on every copy.
void copyFramebuffer() { copyFramebufferRegion(0, 0, screenWidth, screenHeight); }

void drawCopy(GLuint texture) {
    const float uRight = static_cast<float>(screenWidth) / static_cast<float>(captureTextureWidth);
    const float vTop = static_cast<float>(screenHeight) / static_cast<float>(captureTextureHeight);
    drawTexturedQuad(texture, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, uRight, 0.0f, vTop);
}

}  // namespace

void copyFramebufferRegion(int x, int y, int width, int height) {
    copyFramebufferRegion(captureTextureWidth, captureTextureHeight, x, y, width, height);
}

void copyFramebufferRegion(int textureWidth, int textureHeight, int x, int y, int width, int height) {
    GLint definedWidth = 0, definedHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &definedWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &definedHeight);
    if (definedWidth != textureWidth || definedHeight != textureHeight)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, textureWidth, textureHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    // Clipped to the window and to the texture: what lies beyond is never drawn.
    const int left = std::max(x, 0), bottom = std::max(y, 0);
    const int right = std::min({x + width, static_cast<int>(screenWidth), textureWidth});
    const int top = std::min({y + height, static_cast<int>(screenHeight), textureHeight});
    if (right > left && top > bottom)
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, left, bottom, left, bottom, right - left, top - bottom);
}

void createScreenCopyTexture() { createTexture(&screenCopyTexture); }

void postProcessScreen() {
    setOrtho(1, 1);
    glBindTexture(GL_TEXTURE_2D, screenCopyTexture);
    copyFramebuffer();
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, screenWidth, screenHeight);
    drawCopy(screenCopyTexture);
}

void addScreenCapture() {
    GLuint texture = 0;
    createTexture(&texture);
    screenCaptures.push_back(texture);
}

void captureScreen(uint8_t slot) {
    while (slot >= screenCaptures.size()) addScreenCapture();
    glViewport(0, 0, captureTextureWidth, captureTextureHeight);
    glBindTexture(GL_TEXTURE_2D, screenCaptures[slot]);
    copyFramebuffer();
}

void drawScreenCapture(uint8_t slot) {
    if (slot >= screenCaptures.size()) return;
    setOrtho(1, 1);
    glViewport(0, 0, screenWidth, screenHeight);
    drawCopy(screenCaptures[slot]);
}

void deleteScreenTextures() {
    glDeleteTextures(1, &screenCopyTexture);
    for (GLuint& texture : screenCaptures) glDeleteTextures(1, &texture);
    screenCaptures.clear();
    forgetShownFrame();
}

void playScreenTransition() {
    // The callers arrive right after swapping their last frame; the swap may
    // have discarded it from the back buffer, so the kept copy goes back first.
    restoreShownFrame();
    captureScreen(CaptureSlot::Frame);
    FrameTimer timer(60);
    const LoopTail tail = LoopTail::showAndWait();
    // Every frame is drawn; no input, sound or window test until it is over.
    for (uint8_t frame = 0; frame <= 70; ++frame) {
        // Draw
        glClear(GL_COLOR_BUFFER_BIT);
        useTransition2Program(static_cast<float>(frame));
        drawScreenCapture(CaptureSlot::Frame);
        useProgram(shaderPrograms[ShaderProgram::Basic]);
        // Show, wait: the next menu's first screen fades in over the last frame
        if (frame == 70) keepNextShownFrame();
        tail.end(timer, true);
    }
}

void applyFadeInEffect(float frame) {
    if (frame > 40.0f) return;
    useTransition1Program(frame);
    postProcessScreen();
    useProgram(shaderPrograms[ShaderProgram::Basic]);
}
