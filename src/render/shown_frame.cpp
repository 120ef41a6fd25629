/*
 * Keeps a texture copy of a frame just before it is swapped out, so that it can be drawn back once
 * the back buffer's content is no longer dependable. presentFrame takes the copy when
 * keepNextShownFrame asked for it or its callback answers true, and otherwise marks the stored
 * copy as out of date. restoreShownFrame draws a valid copy and does nothing without one. The copy
 * is tied to the context it was made in, so the functions that touch the texture compare contexts
 * first.
 */
#include "render/shown_frame.h"

#include <GL/glew.h>

#include <algorithm>

#include "platform/window.h"
#include "render/drawing.h"

namespace {

GLuint keptTexture = 0;
// The context the texture lives in: a name from another context is not ours.
const void* keptContext = nullptr;
int keptTextureWidth = 0;
int keptTextureHeight = 0;
int keptWidth = 0;
int keptHeight = 0;
// The copy holds the frame last shown (not an older one).
bool keptIsShown = false;
bool keepNext = false;

}  // namespace

void keepShownFrame() {
    const void* context = currentContext();
    if (!context || screenWidth <= 0 || screenHeight <= 0) return;
    // The old name is dropped, not deleted: in this context the same number may name another
    // texture.
    if (context != keptContext) keptTexture = 0;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (keptTexture == 0 || keptTextureWidth != captureTextureWidth || keptTextureHeight != captureTextureHeight) {
        if (keptTexture == 0) glGenTextures(1, &keptTexture);
        glBindTexture(GL_TEXTURE_2D, keptTexture);
        // Drawn back texel for pixel, so no filtering is wanted.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, captureTextureWidth, captureTextureHeight, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        keptContext = context;
        keptTextureWidth = captureTextureWidth;
        keptTextureHeight = captureTextureHeight;
    } else {
        glBindTexture(GL_TEXTURE_2D, keptTexture);
    }
    // A window larger than the texture is cut to its lower-left part. These sizes, not the
    // texture's, set the viewport and texture coordinates on the way back.
    keptWidth = std::min<int>(screenWidth, captureTextureWidth);
    keptHeight = std::min<int>(screenHeight, captureTextureHeight);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, keptWidth, keptHeight);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    keptIsShown = true;
}

void restoreShownFrame() {
    if (!keptIsShown || keptTexture == 0 || currentContext() != keptContext || glUseProgram == nullptr) return;
    GLint program = 0;
    // The current program is not part of the attribute stack, so it is saved by hand and bound
    // again at the end.
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    setOrtho(1, 1);

    // The copy goes back unchanged: fixed-function replace, no blending, no tests.
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glViewport(0, 0, keptWidth, keptHeight);
    // With 800 of 1024 texels in use uRight is 0.78125, and the viewport is 800 wide, so each
    // texel lands on one pixel.
    const float uRight = static_cast<float>(keptWidth) / static_cast<float>(keptTextureWidth);
    const float vTop = static_cast<float>(keptHeight) / static_cast<float>(keptTextureHeight);
    drawTexturedQuad(keptTexture, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, uRight, 0.0f, vTop);

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glPopAttrib();
    glUseProgram(static_cast<GLuint>(program));
}

void forgetShownFrame() {
    if (keptTexture != 0 && currentContext() == keptContext) glDeleteTextures(1, &keptTexture);
    keptTexture = 0;
    keptContext = nullptr;
    keptTextureWidth = keptTextureHeight = 0;
    keptIsShown = false;
}

void keepNextShownFrame() { keepNext = true; }

void presentFrame(bool (*readAfter)()) {
    pollEvents();
    // The swap may discard the back buffer: keep the frame when someone reads it after.
    if (keepNext || (readAfter && readAfter())) {
        keepShownFrame();
    } else {
        // The stored copy is now older than the frame being shown, and restoring it would bring
        // back the wrong picture.
        keptIsShown = false;
    }
    // A request holds for one frame; it is cleared whether or not a copy was made.
    keepNext = false;
    showBackBuffer();
}
