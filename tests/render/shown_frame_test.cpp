/*
 * Checks that a frame kept at presentation can be brought back into the back buffer, and that this
 * happens only when it was asked for. The tests draw a picture, read it while it is still in the
 * back buffer, present it, and usually overwrite the buffer before calling restoreShownFrame.
 * keepNextShownFrame has to come before presentFrame and holds for one frame. The results are
 * compared pixel by pixel, and the first test also compares the GL state before and after the
 * restore.
 */
#include "gl_fixture.h"
#include "platform/window.h"
#include "render/drawing.h"
#include "render/shown_frame.h"

namespace {

// Colour bands and single-pixel marks at the edges: a shifted, scaled or
// flipped copy differs somewhere.
void drawPicture() {
    // With texturing on, the bound texture would be mixed into the flat colours; it is switched on
    // again at the end, with the colour back at white.
    glDisable(GL_TEXTURE_2D);
    glViewport(0, 0, screenWidth, screenHeight);
    setOrtho(screenWidth, screenHeight);
    glColor3f(0.1f, 0.6f, 0.3f);
    drawQuad(0, 0, screenWidth, screenHeight);
    glColor3f(0.9f, 0.2f, 0.0f);
    drawQuad(0, 0, 40, 20);
    glColor3f(0.0f, 0.0f, 1.0f);
    drawQuad(screenWidth - 1, 0, 1, screenHeight);
    glColor3f(1.0f, 1.0f, 0.0f);
    drawQuad(0, screenHeight - 1, screenWidth, 1);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
}

// What a driver that discards the back buffer on a swap leaves behind.
void discardBackBuffer() {
    // Magenta does not occur in the picture, so each pixel that is not restored counts as
    // different.
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
}

// Counts pixels whose red, green or blue differ and ignores alpha. The loop ends with the shorter
// image, so only the part both have is compared.
int differingPixels(const PixelImage& a, const PixelImage& b) {
    int count = 0;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        count += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
    return count;
}

// Paints each fragment the same grey, so a restore that drew with this program still bound would
// give a flat area instead of the picture. The caller deletes the program.
GLuint tintProgram() {
    const char* source =
        "#version 110\n"
        "void main() { gl_FragColor = vec4(0.5, 0.5, 0.5, 1.0); }\n";
    GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    return program;
}

class ShownFrameTest : public GlTest {
protected:
    void SetUp() override { openWindow(300, 200); }
};

TEST_F(ShownFrameTest, RestoreBringsBackTheSwappedFrameAndNothingElse) {
    for (bool discarded : {false, true}) {
        drawPicture();
        // Read before presenting, because the content of the back buffer is not defined after a
        // swap.
        const PixelImage shown = readScreen();
        keepNextShownFrame();
        presentFrame();
        if (discarded) discardBackBuffer();

        // A state unlike anything the restore needs.
        const GLuint program = tintProgram();
        glUseProgram(program);
        glEnable(GL_BLEND);
        // Each setting would spoil a careless copy: this one adds the old pixels, the stencil test
        // drops fragments whose stencil value is not 1, the colour darkens a modulated texture,
        // and the viewport confines drawing to 50 by 60 pixels.
        glBlendFunc(GL_ONE, GL_ONE);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, 1, 0xff);
        glColor4f(0.25f, 0.5f, 0.75f, 0.5f);
        glViewport(3, 4, 50, 60);
        setOrthoBounds(10, 20, 30, 40);
        glMatrixMode(GL_PROJECTION);
        GLuint texture = makeTexture(1, 1, {0x11223344});
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        float projectionBefore[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projectionBefore);

        restoreShownFrame();

        // Four elements because the viewport query writes four; the other queries fill only the
        // first.
        GLint value[4] = {};
        glGetIntegerv(GL_CURRENT_PROGRAM, value);
        EXPECT_EQ(value[0], static_cast<GLint>(program)) << discarded;
        EXPECT_TRUE(glIsEnabled(GL_BLEND)) << discarded;
        EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST)) << discarded;
        glGetIntegerv(GL_BLEND_SRC, value);
        EXPECT_EQ(value[0], GL_ONE) << discarded;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, value);
        EXPECT_EQ(value[0], static_cast<GLint>(texture)) << discarded;
        glGetIntegerv(GL_MATRIX_MODE, value);
        EXPECT_EQ(value[0], GL_PROJECTION) << discarded;
        glGetIntegerv(GL_VIEWPORT, value);
        EXPECT_EQ(value[0], 3) << discarded;
        EXPECT_EQ(value[3], 60) << discarded;
        float colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[2], 0.75f) << discarded;
        float projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(projection[i], projectionBefore[i]) << discarded;

        // The state is cleared only after it has been checked, and the second round then starts
        // without it.
        glUseProgram(0);
        glDisable(GL_BLEND);
        glDisable(GL_STENCIL_TEST);
        glDeleteTextures(1, &texture);
        glDeleteProgram(program);
        EXPECT_EQ(differingPixels(shown, readScreen()), 0) << discarded;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Two fixed answers to the question presentFrame asks through its callback: will something read
// this frame after the events?
bool yes() { return true; }
bool no() { return false; }

TEST_F(ShownFrameTest, KeepsOnlyAFrameThatWillBeRead) {
    // After each present the back buffer is spoiled as a discarding swap would;
    // the restore brings back the frame only when it was kept.
    const struct {
        const char* name;
        bool declared;
        bool (*readAfter)();
        bool kept;
    } cases[] = {
        {"nobody reads it", false, nullptr, false},
        {"the events start no reader", false, no, false},
        {"the events start a reader", false, yes, true},
        {"the caller reads it", true, nullptr, true},
        {"the caller reads it, whatever the events", true, no, true},
    };
    // A frame counts as kept if it was declared or if the callback says yes. A declared frame with
    // a callback that says no is still kept, as the last row shows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drawPicture();
        const PixelImage shown = readScreen();
        if (c.declared) keepNextShownFrame();
        presentFrame(c.readAfter);
        discardBackBuffer();
        // The reference for the rows that keep nothing: there the restore must leave the spoiled
        // buffer exactly as it is.
        const PixelImage spoiled = readScreen();
        restoreShownFrame();
        EXPECT_EQ(differingPixels(c.kept ? shown : spoiled, readScreen()), 0);
    }
}

TEST_F(ShownFrameTest, AKeptFrameIsNeverRestoredOverALaterOne) {
    drawPicture();
    keepNextShownFrame();
    presentFrame();
    // The next frame is black and shown without a copy; the request was for one frame only.
    glClear(GL_COLOR_BUFFER_BIT);
    // The expected image is this later black frame; if the copy of the first one were still in
    // use, the picture would come back and the pixels would differ.
    const PixelImage black = readScreen();
    presentFrame();
    restoreShownFrame();
    EXPECT_EQ(differingPixels(black, readScreen()), 0);
}

TEST_F(ShownFrameTest, IsGoneWithItsWindow) {
    drawPicture();
    keepNextShownFrame();
    presentFrame();
    // A new window has nothing kept: the back buffer is left as it is.
    openWindow(300, 200);
    ASSERT_FALSE(HasFatalFailure());
    // Blue fills the new buffer, so a copy left over from the first window would show as soon as
    // it was drawn.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
    const PixelImage drawn = readScreen();
    restoreShownFrame();
    EXPECT_EQ(differingPixels(drawn, readScreen()), 0);
}

}  // namespace
