#include <cstring>
#include <string>

#include "core/clock.h"
#include "gl_fixture.h"
#include "platform/window.h"
#include "render/drawing.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/shown_frame.h"
#include "render_fixtures.h"

namespace {

// An asymmetric picture with marks on the outermost rows and columns, which
// show at once when a copy is drawn shifted, scaled, flipped or with texels
// from beyond the window's part of the copy.
void drawTestPicture(float shade = 1.0f) {
    glDisable(GL_TEXTURE_2D);
    glViewport(0, 0, screenWidth, screenHeight);
    setOrtho(screenWidth, screenHeight);
    // Only the red part follows shade here, so two pictures of different shade still share the
    // background's green and blue. With shade 0.5 the background's red falls from 0.2 to 0.1.
    glColor3f(0.2f * shade, 0.3f, 0.4f);
    drawQuad(0, 0, screenWidth, screenHeight);
    glColor3f(shade, 0, 0);
    drawQuad(0, 0, 200, 100);  // top left
    glColor3f(0, shade, 0);
    drawQuad(screenWidth - 1, 0, 1, screenHeight);  // right column
    glColor3f(shade, shade, 0);
    drawQuad(0, 0, screenWidth, 1);  // top row
    glColor3f(0, 0, shade);
    drawQuad(0, screenHeight - 1, screenWidth, 1);  // bottom row
    glColor3f(shade, 0, shade);
    // Drawn last, so it wins both left corners over the top and bottom rows. The top row in turn
    // covers the upper end of the right column.
    drawQuad(0, 0, 1, screenHeight);  // left column
    // White and texturing are put back because copies are drawn as textured quads tinted by the
    // current colour.
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
}

// Counts the pixels whose red, green or blue differ. Alpha is ignored, and a pixel counts once
// however many channels are off. The walk ends with the shorter buffer, so both images should be
// of the same size.
int differingPixels(const PixelImage& a, const PixelImage& b) {
    int count = 0;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        count += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
    return count;
}

// Leaves the texture bound. A texture name that has no image yet reads as width 0, which the slot
// tests use to tell an empty slot from a filled one.
GLint textureWidth(GLuint texture) {
    GLint width = -1;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    return width;
}

class ScreenCaptureTest : public GlTest {
protected:
    void SetUp() override {
        openWindow(1000, 600);
        // A fatal assertion inside openWindow only leaves that function, so the failure has to be
        // looked up before any OpenGL call is made.
        if (HasFatalFailure()) return;
        // The copies are drawn with linear filtering and the game's multisampling.
        glEnable(GL_MULTISAMPLE);
        // The slot list is global and outlives a test. Emptying it lets every test begin with no
        // slot created.
        screenCaptures.clear();
        createScreenCopyTexture();
    }
    void TearDown() override {
        // The textures must go while the context still exists, hence before the base class's
        // TearDown. The check covers a SetUp that failed to open the window.
        if (context && context->ok()) deleteScreenTextures();
        GlTest::TearDown();
    }
};

TEST_F(ScreenCaptureTest, CaptureComesBackUprightInPlace) {
    // Both sides are the next power of two: 1000 and 600 each rise to 1024. The window therefore
    // fills only the part up to 1000/1024 across and 600/1024 up.
    ASSERT_EQ(captureTextureWidth, 1024);
    ASSERT_EQ(captureTextureHeight, 1024);
    drawTestPicture();
    const PixelImage original = readScreen();
    captureScreen(CaptureSlot::Frame);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Capturing leaves the viewport at the size of the capture. Drawing the capture sets it back
    // to the window's 1000 x 600, as checked below.
    EXPECT_EQ(viewport[2], 1024);
    EXPECT_EQ(viewport[3], 1024);
    EXPECT_EQ(textureWidth(screenCaptures[CaptureSlot::Frame]), 1024);

    // Wipes the original, so that a match afterwards can only come from the copy.
    glClear(GL_COLOR_BUFFER_BIT);
    drawScreenCapture(CaptureSlot::Frame);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1000);
    EXPECT_EQ(viewport[3], 600);
    const PixelImage back = readScreen();
    EXPECT_EQ(differingPixels(original, back), 0);
    if (HasFailure()) {
        writePng(testImagePath(VORNIK_BINARY_DIR, "capture_original.png"), original);
        writePng(testImagePath(VORNIK_BINARY_DIR, "capture_back.png"), back);
    }
}

TEST_F(ScreenCaptureTest, PostProcessRedrawsTheFrameThroughTheBoundProgram) {
    drawTestPicture();
    const PixelImage original = readScreen();
    // Program 0 is the fixed pipeline, which multiplies texel by current colour. With white left
    // by drawTestPicture the pass must return the picture unchanged.
    glUseProgram(0);
    postProcessScreen();
    EXPECT_EQ(differingPixels(original, readScreen()), 0);
    // The copy is drawn with the current colour: a tint shows the pass ran over the whole window.
    glColor3f(0.5f, 0.5f, 0.5f);
    postProcessScreen();
    const PixelImage tinted = readScreen();
    // No pixel of the picture is black, so halving changes each one and the count must be the
    // whole window, 600000.
    EXPECT_EQ(differingPixels(original, tinted), 1000 * 600);
    // The background's red is 0.2 x 255 = 51. Half of that is 25.5, so the tolerance of 1 takes
    // either rounding.
    EXPECT_NEAR(tinted.at(500, 300)[0], original.at(500, 300)[0] / 2, 1);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1000);
    EXPECT_EQ(viewport[3], 600);
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // An orthographic matrix holds 2 / (right - left) at index 0 and 2 / (top - bottom) at index
    // 5. With y running from 0 at the top to 1 at the bottom the second is 2 / (0 - 1) = -2.
    EXPECT_FLOAT_EQ(projection[0], 2.0f);   // x from 0 to 1
    EXPECT_FLOAT_EQ(projection[5], -2.0f);  // y from 0 at the top to 1
}

// Turned quads under multisampling: edge pixels hold partial coverage, which a
// copy that resolved or filtered differently would change.
void drawSlantedPicture() {
    drawTestPicture();
    // drawTestPicture sets the viewport and projection used here too, but ends with texturing on,
    // which would affect the plain quads.
    glDisable(GL_TEXTURE_2D);
    for (int i = 0; i < 12; ++i) {
        glColor4f(0.1f * i, 1.0f - 0.08f * i, 0.5f, 1);
        // The twelve quads step from x 80 to 80 + 75 x 11 = 905 and cycle through y 300, 320 and
        // 340, each turned 0.3 further than the last, so their edges cross the pixel grid at many
        // slopes.
        drawQuadRotated(80.0f + 75 * i, 300.0f + 20 * (i % 3), 180, 40, 0.3f * i + 0.1f);
    }
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
}

TEST_F(ScreenCaptureTest, CopiesOfTheWindowPartDrawBackAsWholeCapturesDid) {
    // The picture as the copies once took it: the whole capture size remade
    // by every copy, beyond the window included.
    drawSlantedPicture();
    // Used only for the picture written on failure. The comparisons are made against the reference
    // read back further down.
    const PixelImage drawn = readScreen();
    GLuint whole = 0;
    glGenTextures(1, &whole);
    glBindTexture(GL_TEXTURE_2D, whole);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // This call defines the texture's image anew each time and reads 1024 x 1024 pixels from a
    // 1000 x 600 window. What lies beyond the window is undefined, so only the window's part is
    // drawn below.
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, captureTextureWidth, captureTextureHeight, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, screenWidth, screenHeight);
    setOrtho(1, 1);
    // Drawing 1000 of 1024 texels over 1000 pixels, and 600 of 1024 over 600, puts one texel on
    // each pixel, so linear filtering has nothing to blend.
    drawTexturedQuad(whole, 0, 0, 1, 1, 0, 1000.0f / 1024, 0, 600.0f / 1024);
    const PixelImage before = readScreen();
    glDeleteTextures(1, &whole);

    // Twice into the same slot: the second copy finds its image defined.
    for (int copy = 0; copy < 2; ++copy) {
        SCOPED_TRACE(copy);
        glClear(GL_COLOR_BUFFER_BIT);
        drawSlantedPicture();
        captureScreen(CaptureSlot::Frame);
        glClear(GL_COLOR_BUFFER_BIT);
        drawScreenCapture(CaptureSlot::Frame);
        EXPECT_EQ(differingPixels(before, readScreen()), 0);
        EXPECT_EQ(textureWidth(screenCaptures[CaptureSlot::Frame]), 1024);

        glClear(GL_COLOR_BUFFER_BIT);
        drawSlantedPicture();
        // The post-process pass is held to the same reference as the slot, in both rounds.
        postProcessScreen();
        EXPECT_EQ(differingPixels(before, readScreen()), 0);
    }
    if (HasFailure()) {
        writePng(testImagePath(VORNIK_BINARY_DIR, "capture_drawn.png"), drawn);
        writePng(testImagePath(VORNIK_BINARY_DIR, "capture_before.png"), before);
        writePng(testImagePath(VORNIK_BINARY_DIR, "capture_after.png"), readScreen());
    }
}

TEST_F(ScreenCaptureTest, ARegionCopyTakesOnlyItsRegionToItsOwnPlace) {
    // One sample a pixel: a read-back and a copy then agree on every pixel.
    glDisable(GL_MULTISAMPLE);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    drawSlantedPicture();
    // Copies into whichever texture is bound. This first copy covers the window and gives the
    // texture its image, which the later region copy must leave alone outside its own area.
    copyFramebufferRegion(0, 0, 1000, 600);
    const PixelImage first = readScreen();
    // A second picture, of which only a region (partly beyond the window) is copied.
    drawTestPicture(0.5f);
    const PixelImage second = readScreen();
    glBindTexture(GL_TEXTURE_2D, texture);
    // The region spans x 900 to 1200 and y 500 to 800, of which the window holds only 100 x 100
    // pixels.
    copyFramebufferRegion(900, 500, 300, 300);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, screenWidth, screenHeight);
    setOrtho(1, 1);
    drawTexturedQuad(texture, 0, 0, 1, 1, 0, 1000.0f / 1024, 0, 600.0f / 1024);
    const PixelImage back = readScreen();
    int wrong = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 1000; ++x) {
            // Rows count from the bottom, as OpenGL's do. Pixel (950, 550) must come from the
            // second picture, while (899, 550) and (950, 499) must still show the first. Three
            // bytes are compared, leaving out alpha.
            const uint8_t* want = (x >= 900 && y >= 500 ? second : first).at(x, y);
            wrong += std::memcmp(want, back.at(x, y), 3) != 0;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(textureWidth(texture), 1024);
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ScreenCaptureTest, NeverCapturedSlotDrawsNothingAndChangesNothing) {
    drawTestPicture();
    const PixelImage original = readScreen();
    // Bounds and viewport that no drawing helper here would set, so that even a reset to the usual
    // window values would show.
    setOrthoBounds(10, 20, 30, 40);
    glViewport(5, 6, 70, 80);
    float before[16], after[16];
    glGetFloatv(GL_PROJECTION_MATRIX, before);
    drawScreenCapture(CaptureSlot::MenuBackground);
    glGetFloatv(GL_PROJECTION_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 5);
    EXPECT_EQ(viewport[2], 70);
    EXPECT_EQ(differingPixels(original, readScreen()), 0);
    EXPECT_TRUE(screenCaptures.empty());
}

TEST_F(ScreenCaptureTest, CapturingALaterSlotCreatesTheEarlierOnes) {
    drawTestPicture();
    captureScreen(CaptureSlot::MenuBackground);
    // The slot number is an index into the list. Asking for index 2 grows the list to three, with
    // a texture name made for each index on the way.
    ASSERT_EQ(screenCaptures.size(), 3u);
    for (GLuint texture : screenCaptures) EXPECT_TRUE(glIsTexture(texture));
    EXPECT_NE(screenCaptures[0], screenCaptures[1]);
    EXPECT_NE(screenCaptures[1], screenCaptures[2]);
    // Only the asked slot holds a picture.
    EXPECT_EQ(textureWidth(screenCaptures[0]), 0);
    EXPECT_EQ(textureWidth(screenCaptures[1]), 0);
    EXPECT_EQ(textureWidth(screenCaptures[2]), 1024);
    // A slot that already has its texture name is filled in place, so the list does not grow.
    captureScreen(CaptureSlot::Frame);
    EXPECT_EQ(screenCaptures.size(), 3u);
}

TEST_F(ScreenCaptureTest, SlotsKeepTheirPicturesAndDeletionForgetsThem) {
    drawTestPicture(1.0f);
    const PixelImage first = readScreen();
    captureScreen(CaptureSlot::PreviousScreen);
    drawTestPicture(0.5f);
    const PixelImage second = readScreen();
    captureScreen(CaptureSlot::Frame);
    glClear(GL_COLOR_BUFFER_BIT);
    drawScreenCapture(CaptureSlot::PreviousScreen);
    EXPECT_EQ(differingPixels(first, readScreen()), 0);
    // No clear is needed in between, since the capture covers the whole window and replaces the
    // first picture.
    drawScreenCapture(CaptureSlot::Frame);
    EXPECT_EQ(differingPixels(second, readScreen()), 0);

    // Deletion empties the list, so the names are copied first to ask OpenGL about them
    // afterwards.
    std::vector<GLuint> textures = screenCaptures;
    textures.push_back(screenCopyTexture);
    deleteScreenTextures();
    EXPECT_TRUE(screenCaptures.empty());
    for (GLuint texture : textures) EXPECT_FALSE(glIsTexture(texture));
    glClear(GL_COLOR_BUFFER_BIT);
    drawScreenCapture(CaptureSlot::Frame);
    // Black from the clear shows that nothing was drawn for the forgotten slot. The picture itself
    // has red in its background.
    EXPECT_EQ(readScreen().at(500, 300)[0], 0);
    // Brings back the copy texture that SetUp had made, so TearDown finds the same state as after
    // the other tests.
    createScreenCopyTexture();
}

// The time of a pass, written into red so the picture shows which pass ran.
const char* timeInRed =
    "#version 110\n"
    "uniform float time;\n"
    "uniform sampler2D texture1;\n"
    "void main() {\n"
    "    vec4 c = texture2D(texture1, gl_TexCoord[0].st);\n"
    "    gl_FragColor = vec4(time / 255.0, c.g, c.b, 1.0);\n"
    "}\n";

double fakeTime = 0;
double fakeNow() { return fakeTime; }
// Sleeping just moves the fake time on, so a paced transition finishes at once and its length can
// be read from fakeTime.
void fakeSleep(double seconds) { fakeTime += seconds; }

class TransitionTest : public ScreenCaptureTest {
protected:
    void SetUp() override {
        ScreenCaptureTest::SetUp();
        if (HasFatalFailure()) return;
        scratch = std::make_unique<ScratchFolder>("transition");
        ArchiveEntries entries = shaderSources({"transition1.frag", "transition2.frag"});
        // Both transition programs get the same source, which turns the time uniform into a red
        // byte: time 40 gives 40 / 255, read back as 40.
        entries.emplace_back("transition1.frag", timeInRed);
        entries.emplace_back("transition2.frag", timeInRed);
        ASSERT_TRUE(writeArchive("content/shaders.qpk", entries));
        testing::internal::CaptureStdout();
        initBasicShader();
        loadShaders(nullptr);
        testing::internal::GetCapturedStdout();
        // With blending off, the shader's red reaches the window without mixing with what was
        // there.
        glDisable(GL_BLEND);
    }
    void TearDown() override {
        // The clock functions are global, so the fake ones are taken out before another test can
        // run on them.
        setClock(nullptr, nullptr);
        scratch.reset();
        ScreenCaptureTest::TearDown();
    }
    std::unique_ptr<ScratchFolder> scratch;
};

GLint currentProgram() {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

TEST_F(TransitionTest, ClosingTransitionPlays71FramesOverTheShownFrame) {
    glUseProgram(0);
    drawTestPicture();
    const PixelImage shown = readScreen();
    presentFrame();
    fakeTime = 100;
    setClock(fakeNow, fakeSleep);
    playScreenTransition();
    // 71 frames paced at 60 a second.
    EXPECT_NEAR(fakeTime - 100, 71.0 / 60.0, 1e-6);
    // The last frame was drawn with time 70 over the shown picture.
    presentFrame();
    const PixelImage last = readScreen();
    // The 71 frames carry the times 0 to 70, so the last one leaves red at 70, while green and
    // blue still come from the frozen picture.
    EXPECT_EQ(last.at(500, 300)[0], 70);
    EXPECT_EQ(last.at(500, 300)[1], shown.at(500, 300)[1]);
    EXPECT_EQ(last.at(999, 300)[1], shown.at(999, 300)[1]);  // the right column
    EXPECT_EQ(currentProgram(), static_cast<GLint>(shaderPrograms[ShaderProgram::Basic]));
}

TEST_F(TransitionTest, ClosingTransitionFreezesTheShownFrameEvenWhenTheSwapDiscardedIt) {
    for (bool discarded : {false, true}) {
        glUseProgram(0);
        drawTestPicture();
        const PixelImage shown = readScreen();
        // Kept as every loop keeps the last frame it shows.
        keepNextShownFrame();
        presentFrame();
        if (discarded) {
            // Magenta plays the part of a back buffer whose contents were lost in the swap. If the
            // transition took its picture from there, the comparison below would fail.
            glClearColor(1, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glClearColor(0, 0, 0, 1);
        }
        fakeTime = 0;
        setClock(fakeNow, fakeSleep);
        playScreenTransition();
        // The transition ends with the Basic program bound, so the fixed pipeline and white are
        // set again to draw the slot unaltered.
        glUseProgram(0);
        glColor4f(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        drawScreenCapture(CaptureSlot::Frame);
        EXPECT_EQ(differingPixels(shown, readScreen()), 0) << discarded;
    }
}

TEST_F(TransitionTest, FadeInRunsUpToFrame40) {
    struct Case {
        float frame;
        int red;  // -1: the picture is left alone
    };
    // Frame 40 is the last one to be drawn. At 40.5 the effect is over and must not touch the
    // picture, so the limit lies at 40 itself and not at the next whole frame.
    const Case cases[] = {{0, 0}, {1, 1}, {40, 40}, {40.5f, -1}, {41, -1}};
    for (const Case& c : cases) {
        // Needed in every round, because a frame that ran the effect leaves the Basic program
        // bound.
        glUseProgram(0);
        drawTestPicture();
        const PixelImage before = readScreen();
        applyFadeInEffect(c.frame);
        const PixelImage after = readScreen();
        if (c.red < 0) {
            EXPECT_EQ(differingPixels(before, after), 0) << c.frame;
        } else {
            EXPECT_EQ(after.at(500, 300)[0], c.red) << c.frame;
            EXPECT_EQ(after.at(500, 300)[2], before.at(500, 300)[2]) << c.frame;
            EXPECT_EQ(currentProgram(), static_cast<GLint>(shaderPrograms[ShaderProgram::Basic])) << c.frame;
        }
    }
}

}  // namespace
