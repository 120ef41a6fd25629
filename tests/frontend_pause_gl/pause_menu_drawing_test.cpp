#include <gtest/gtest.h>

#include "frontend/pause_menu.h"

#include <GLFW/glfw3.h>

#include <GL/glew.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "audio/sound_system.h"
#include "core/clock.h"
#include "game/match_result.h"
#include "platform/window.h"
#include "render/drawing.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/shown_frame.h"
#include "render/text.h"
#include "render/texture.h"
#include "savedata/settings.h"
#include "support/audio_testing.h"
#include "support/fake_input.h"
#include "support/gl_context.h"

namespace {

double fakeTime = 0;
int sleeps = 0;
std::function<void(int)> afterStep;

double fakeNow() { return fakeTime; }
// Every step of the menu's loop ends in one sleep: the script runs there.
void fakeSleep(double seconds) {
    fakeTime += seconds;
    ++sleeps;
    if (afterStep) afterStep(sleeps);
}

struct Size {
    int w, h;
};

// The whole menu run in a real window, its loop driven by a scripted clock
// and input, over a game frame of red and green halves.
class PauseMenuRun : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        gl = std::make_unique<GlContext>(GetParam().w, GetParam().h);
        if (!gl->ok()) GTEST_FAIL() << "no OpenGL window (is a display set?)";
        ASSERT_EQ(chdir(VORNIK_GAME_DIR), 0);
        testing::internal::CaptureStdout();
        initBasicShader();
        loadShaders(nullptr);
        loadFont();
        // Sounds play as in the game, into an output nobody hears, at a volume
        // given here rather than read from (or written to) a settings file.
        soundVolumeCache = 100;
        audio::testing::setManualOutput(true);
        initSound();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(soundReady);
        glDisable(GL_MULTISAMPLE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        fakeTime = 50;
        sleeps = 0;
        setClock(fakeNow, fakeSleep);
        showGameFrame();
    }
    void TearDown() override {
        afterStep = nullptr;
        setClock(nullptr, nullptr);
        if (fontTexture) unloadFont();
        deleteScreenTextures();
        testing::internal::CaptureStdout();
        shutdownSound();
        testing::internal::GetCapturedStdout();
        audio::testing::resetSeams();
        soundVolumeCache = 255;
        gl.reset();
    }

    // Shows a frame of the game, then spoils the back buffer, as a swap may.
    static void showGameFrame() {
        glViewport(0, 0, screenWidth, screenHeight);
        setOrtho(screenWidth, screenHeight);
        useProgram(shaderPrograms[ShaderProgram::Color]);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(0.9f, 0.1f, 0.1f, 1);
        drawQuad(0, 0, screenWidth / 2.0f, screenHeight);
        glColor4f(0.1f, 0.8f, 0.1f, 1);
        drawQuad(screenWidth / 2.0f, 0, screenWidth / 2.0f, screenHeight);
        glColor4f(1, 1, 1, 1);
        useProgram(shaderPrograms[ShaderProgram::Basic]);
        // Kept as the match's loop keeps a frame shown while a pause key is down.
        keepNextShownFrame();
        presentFrame();
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 1);
    }

    // Window pixel (x right, y down) of a picture read back.
    static const uint8_t* at(const PixelImage& image, int x, int y) { return image.at(x, image.height - 1 - y); }

    std::string name(const char* what) const {
        return testImagePath(VORNIK_BINARY_DIR, "pause_" + std::to_string(GetParam().w) + "x" +
                                                    std::to_string(GetParam().h) + "_" + what + ".png");
    }

    FakeInput input;
    std::unique_ptr<GlContext> gl;
};

TEST_P(PauseMenuRun, ShowsTheBandOverTheFrozenFrameAndFadesOutAfterEsc) {
    // The Esc that opened the menu is still held for a few steps.
    input.hold(GLFW_KEY_ESCAPE);
    PixelImage open, fadingIn;
    int pressedAt = 0;
    afterStep = [&](int step) {
        if (step == 5) input.release(GLFW_KEY_ESCAPE);
        if (step == 10) fadingIn = readScreen();
        if (step == 60) {
            open = readScreen();
            input.hold(GLFW_KEY_ESCAPE);
            pressedAt = step + 1;
        }
        if (step == 200) glfwSetWindowShouldClose(window, 1);  // a stuck loop still ends
    };
    PauseMenu menu;
    EXPECT_EQ(menu.result(), uint8_t(MatchResult::Resume));
    EXPECT_EQ(pressedAt, 61);
    // 40 steps of fading out after the press.
    EXPECT_EQ(sleeps, pressedAt + 40);
    ASSERT_EQ(open.width, screenWidth);
    writePng(name("open"), open);
    writePng(name("fading_in"), fadingIn);

    const int w = screenWidth, h = screenHeight;
    const int bandLeft = (w - h * 4 / 3) / 2;  // the band is 800 of 600 units wide
    // Inside the band, clear of any text: black.
    const int bandSpots[][2] = {{bandLeft + 10, h / 4 + 10}, {w - bandLeft - 10, h * 3 / 4 - 10}, {w / 2, h / 2 + 70 * h / 600}};
    for (const auto& p : bandSpots) {
        const uint8_t* c = at(open, p[0], p[1]);
        EXPECT_LT(c[0] + c[1] + c[2], 30) << p[0] << "," << p[1];
    }
    // Above and below the band the frozen frame shows: red on the left, green on the right.
    const int frameSpots[][2] = {{w / 4, h / 8}, {w / 4, h - h / 8}, {w * 3 / 4, h / 8}};
    for (const auto& p : frameSpots) {
        const uint8_t* c = at(open, p[0], p[1]);
        if (p[0] < w / 2)
            EXPECT_GT(c[0], c[1] + 8) << p[0] << "," << p[1];
        else
            EXPECT_GT(c[1], c[0] + 8) << p[0] << "," << p[1];
        EXPECT_LT(c[2], 100);
        EXPECT_GT(c[0] + c[1] + c[2], 45) << "brighter than the band";
    }
    if (bandLeft > 10) {
        const uint8_t* c = at(open, bandLeft / 2, h / 2);
        EXPECT_GT(c[0], c[1] + 8) << "the frame beside the band";
    }
    // The button labels are drawn in the band: light pixels on the row of "Resume game".
    int light = 0;
    const int row = 225 * h / 600;
    for (int x = bandLeft; x < w - bandLeft; ++x) {
        const uint8_t* c = at(open, x, row);
        if (c[0] > 150 && c[1] > 150 && c[2] > 150) ++light;
    }
    EXPECT_GT(light, 10);
    // While fading in the band is not yet the solid black it becomes.
    int differing = 0;
    for (int y = h / 4 + 2; y < h * 3 / 4 - 2; y += 7) {
        for (int x = bandLeft + 2; x < w - bandLeft - 2; x += 7) {
            const uint8_t* a = at(open, x, y);
            const uint8_t* b = at(fadingIn, x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30) ++differing;
        }
    }
    EXPECT_GT(differing, 20);
}

TEST_P(PauseMenuRun, ChangeLevelEndsInTheStepOfTheEnter) {
    afterStep = [&](int step) {
        if (step == 3) input.hold(GLFW_KEY_DOWN);
        if (step == 4) input.release(GLFW_KEY_DOWN);
        if (step == 5) input.hold(GLFW_KEY_DOWN);
        if (step == 6) input.release(GLFW_KEY_DOWN);
        if (step == 7) input.hold(GLFW_KEY_ENTER);
        if (step == 100) glfwSetWindowShouldClose(window, 1);
    };
    PauseMenu menu;
    EXPECT_EQ(menu.result(), uint8_t(MatchResult::ChangeLevel));
    EXPECT_EQ(sleeps, 8);
    writePng(name("change_level"), readScreen());
}

TEST_P(PauseMenuRun, ClosingTheWindowKeepsTheResultAsItStands) {
    const struct {
        int resumeAt;  // 0: never
        int closeAt;
        uint8_t result;
    } cases[] = {{0, 12, uint8_t(MatchResult::Quit)}, {20, 30, uint8_t(MatchResult::Resume)}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        afterStep = [&](int step) {
            if (step == c.resumeAt) input.buttons[1] = true;
            if (step == c.closeAt) glfwSetWindowShouldClose(window, 1);
        };
        PauseMenu menu;
        EXPECT_EQ(menu.result(), c.result);
        EXPECT_EQ(sleeps, c.closeAt + 1);
        input.buttons[1] = false;
    }
}

// The frame as the menu drew it when it cleared the whole window and copied
// the whole capture size for its band.
void drawAsWholeCopies(PauseMenu& menu, uint32_t frame) {
    const int16_t bandX = static_cast<int16_t>((menu.virtualWidth - 800) / 2);
    const float time = static_cast<float>(frame);
    glClear(GL_COLOR_BUFFER_BIT);
    setOrtho(menu.virtualWidth, 600);
    glViewport(0, 0, screenWidth, screenHeight);
    glColor4f(0, 0, 0, 1);
    drawQuad(bandX, 150, 800, 300);
    glColor4f(1, 1, 1, 1);
    menu.buttons->draw();
    menu.cursor.draw();
    glViewport(0, 0, captureTextureWidth, captureTextureHeight);
    glBindTexture(GL_TEXTURE_2D, menu.bandTexture);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, captureTextureWidth, captureTextureHeight, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    useTransition3Program(time);
    drawScreenCapture(CaptureSlot::Frame);
    if (frame <= 40) {
        useTransition1Program(time);
    } else {
        useProgram(shaderPrograms[ShaderProgram::Basic]);
    }
    const float edge = static_cast<float>(bandX) / 800.0f;
    setOrthoBounds(-edge, -0.5f, 1 + edge, 1.5f);
    glViewport(0, 0, screenWidth, screenHeight);
    const float a = static_cast<float>(screenWidth) / captureTextureWidth / menu.virtualWidth;
    const float b = static_cast<float>(screenHeight) / captureTextureHeight / 600.0f;
    drawTexturedQuad(menu.bandTexture, 0, 0, 1, 1, a * bandX, a * (bandX + 800), b * 150, b * 450);
    useProgram(shaderPrograms[ShaderProgram::Basic]);
}

TEST_P(PauseMenuRun, DrawsEachFrameAsWhenItCopiedTheWholeWindow) {
    // The game draws with multisampling: the band's edges are partly covered pixels.
    glEnable(GL_MULTISAMPLE);
    captureScreen(CaptureSlot::Frame);
    PauseMenu menu{PauseMenu::NoWindow{}};
    createTexture(&menu.bandTexture);
    for (uint32_t frame : {1u, 17u, 40u, 41u, 300u}) {
        SCOPED_TRACE(frame);
        drawAsWholeCopies(menu, frame);
        const PixelImage before = readScreen();
        // Something else in the back buffer and in all of the band's texture
        // first, as earlier frames may leave there.
        glClearColor(0.3f, 0.7f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 1);
        glBindTexture(GL_TEXTURE_2D, menu.bandTexture);
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, captureTextureWidth, captureTextureHeight, 0);
        menu.draw(frame);
        const PixelImage after = readScreen();
        EXPECT_EQ(after.rgba, before.rgba);
        if (HasFailure()) {
            writePng(name("before"), before);
            writePng(name("after"), after);
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, PauseMenuRun, ::testing::Values(Size{800, 600}, Size{1280, 720}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
