#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "audio/sound_system.h"
#include "core/clock.h"
#include "core/random.h"
#include "game/control_button.h"
#include "game/match.h"
#include "platform/window.h"
#include "render/sand.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "savedata/settings.h"
#include "support/audio_testing.h"
#include "support/fake_input.h"
#include "support/gl_context.h"
#include "support/own_display.h"
#include "support/savedata_files.h"

namespace {

// The match's loops are paced by this clock: each sleep is one step's end,
// and the script of the test runs there.
double fakeTime = 0;
std::function<void()> atEachSleep;
double fakeNow() { return fakeTime; }
void fakeSleep(double seconds) {
    fakeTime += seconds;
    if (atEachSleep) atEachSleep();
}

// Built in its window, then run by the test step by step of its own loop.
class RunMatch : public Match {
public:
    RunMatch(uint8_t players, const char* path)
        : Match(nullptr, players, 0, path, 1, Manual{}) {}
};

// The whole match in a real 1000 x 600 window, in a copy of the game folder
// whose map 1 loses a board without cannons in a few seconds. The window needs
// the focus, which a window of a parallel test would take: each test runs on
// a display of its own.
class MatchRun : public ::testing::Test {
protected:
    // False outside the run on the test's own display.
    bool start() {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        if (!onOwnDisplay("MatchRun." + name)) return false;
        open();
        return !::testing::Test::HasFatalFailure();
    }
    void open() {
        gl = std::make_unique<GlContext>(1000, 600);
        if (!gl->ok()) GTEST_FAIL() << "no OpenGL window (is a display set?)";
        namespace fs = std::filesystem;
        fs::copy(std::string(VORNIK_GAME_DIR) + "/content", "content",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::ofstream("content/maps/map1.txt")
            << "Run test\n20\n1.0\n0\n4.0\n0\n10\n0\n10\n0\n300\n60\n2\n0\n5\n20\n300\n"
            << "-1.0\n0.4\n0.45\n1.35\n0.8\n0.8\n0.75\n0.6\n0.7\n100\n0\n";
        testing::internal::CaptureStdout();
        setTutorialEnabled(false);
        initBasicShader();
        loadShaders(nullptr);
        loadFont();
        ControlButton::loadTexture();
        generateTextures(nullptr);
        createScreenCopyTexture();
        audio::testing::setManualOutput(true);
        initSound();
        testing::internal::GetCapturedStdout();
        seedRandom(7);
        fakeTime = 100;
        setClock(fakeNow, fakeSleep);
    }
    void TearDown() override {
        if (!gl) return;
        atEachSleep = nullptr;
        setClock(nullptr, nullptr);
        testing::internal::CaptureStdout();
        shutdownSound();
        testing::internal::GetCapturedStdout();
        audio::testing::resetSeams();
        if (fontTexture) unloadFont();
        ControlButton::deleteTexture();
        freeSandTextures();
        deleteScreenTextures();
        gl.reset();
    }
    void closeWindow() { glfwSetWindowShouldClose(window, GLFW_TRUE); }
    bool endSoundPlayed() {
        for (const auto& v : audio::testing::voices(soundSystem))
            if (v.path.find("static2.ogg") != std::string::npos) return true;
        return false;
    }

    TempGameDir dir;
    FakeInput input;
    std::unique_ptr<GlContext> gl;
};

constexpr double step = 1.0 / 60;
// The closing transition: 71 frames at 60 a second.
constexpr double transitionTime = 71 * step;

TEST_F(MatchRun, AWindowClosedDuringThePauseMenuQuitsAtTheEndOfThatStepWithoutTransition) {
    if (!start()) return;
    ASSERT_TRUE(windowActive()) << "the test window needs the focus";
    RunMatch match(1, "content/maps/map1.txt");
    // P goes down in step 30; the pause menu opens in that step, and the
    // window is closed while it runs.
    int steps = 0;
    double closedAt = 0;
    atEachSleep = [&] {
        ++steps;
        if (steps == 30) input.hold('P');
        if (steps == 40) {
            closeWindow();
            closedAt = fakeTime;
        }
    };
    match.run();
    EXPECT_EQ(match.result(), static_cast<uint8_t>(MatchResult::Quit));
    EXPECT_EQ(match.stepCount, 31u) << "the match ends in the step that opened the pause, the one after P went down";
    const double beforeEnd = fakeTime;
    match.close();
    EXPECT_TRUE(endSoundPlayed());
    EXPECT_LT(fakeTime - beforeEnd, step) << "a closing transition played into a closed window";
    EXPECT_LT(beforeEnd - closedAt, 3 * step);
}

TEST_F(MatchRun, AWindowClosedDuringTheOutroQuitsInsteadOfChangingLevel) {
    if (!start()) return;
    ASSERT_TRUE(windowActive()) << "the test window needs the focus";
    RunMatch match(1, "content/maps/map1.txt");
    input.hold('0');  // no cannons: the board is lost within seconds
    uint32_t closedInStep = 0;
    atEachSleep = [&] {
        if (closedInStep == 0 && match.outroCounter == 490) {
            closeWindow();
            closedInStep = match.stepCount;
        }
    };
    match.run();
    ASSERT_NE(closedInStep, 0u) << "the board was never lost";
    EXPECT_EQ(match.stepCount, closedInStep + 1) << "the window is noticed in the next step";
    EXPECT_EQ(match.result(), static_cast<uint8_t>(MatchResult::Quit));
    const double beforeEnd = fakeTime;
    match.close();
    EXPECT_LT(fakeTime - beforeEnd, step);
}

TEST_F(MatchRun, RestartSkipsTheOutroButPlaysTheEndSoundAndTransition) {
    if (!start()) return;
    ASSERT_TRUE(windowActive()) << "the test window needs the focus";
    RunMatch match(1, "content/maps/map1.txt");
    // The right button in step 20; in the pause menu, Down then Enter: "Restart level".
    int steps = 0;
    atEachSleep = [&] {
        ++steps;
        if (steps == 20) input.buttons[MouseButton::Right] = true;
        if (steps == 25) input.buttons[MouseButton::Right] = false;
        if (steps == 30) input.hold(Key::Down);
        if (steps == 35) input.release(Key::Down);
        if (steps == 40) input.hold(Key::Enter);
    };
    match.run();
    EXPECT_EQ(match.result(), static_cast<uint8_t>(MatchResult::RestartLevel));
    EXPECT_EQ(match.stepCount, 21u);
    EXPECT_EQ(match.outroCounter, 500) << "no outro";
    const double beforeEnd = fakeTime;
    match.close();
    EXPECT_TRUE(endSoundPlayed());
    EXPECT_GE(fakeTime - beforeEnd, transitionTime - step / 2) << "the closing transition";
}

}  // namespace
