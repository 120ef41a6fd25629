#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "audio/sound_system.h"
#include "core/clock.h"
#include "core/random.h"
#include "game/control_button.h"
#include "game/match.h"
#include "platform/window.h"
#include "render/drawing.h"
#include "render/fps_overlay.h"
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
    RunMatch(uint8_t players, const char* path, Sound* music = nullptr)
        : Match(music, players, 0, path, 1, Manual{}) {}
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
    bool endSoundPlayed() { return voice("static2.ogg", nullptr); }
    // The voice of the sound whose path holds `name`.
    bool voice(const char* name, audio::testing::VoiceInfo* info) {
        for (const auto& v : audio::testing::voices(soundSystem)) {
            if (v.path.find(name) == std::string::npos) continue;
            if (info) *info = v;
            return true;
        }
        return false;
    }

    TempGameDir dir;
    FakeInput input;
    std::unique_ptr<GlContext> gl;
};

// Mean of red, green and blue.
int brightness(const uint8_t* p) { return (p[0] + p[1] + p[2]) / 3; }

// Share of the pixels of [x0, x1) x [y0, y1), rows counted from the top of the
// window, whose brightness is above `above`.
double brightShare(const PixelImage& image, int x0, int y0, int x1, int y1, int above) {
    size_t bright = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (brightness(image.at(x, image.height - 1 - y)) > above) ++bright;
    return static_cast<double>(bright) / (static_cast<double>(x1 - x0) * (y1 - y0));
}

// The same share for the frame-rate overlay's green.
double greenShare(const PixelImage& image, int x0, int y0, int x1, int y1) {
    size_t green = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = image.at(x, image.height - 1 - y);
            if (p[1] > 120 && p[0] < 80 && p[2] < 80) ++green;
        }
    return static_cast<double>(green) / (static_cast<double>(x1 - x0) * (y1 - y0));
}

struct EndLine {
    const char* text;
    float y;
};

// The lines drawn alone in white on black, where the end text goes.
PixelImage drawnAlone(const std::vector<EndLine>& lines) {
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, screenWidth, screenHeight);
    setOrtho(1, 1);
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    glColor4f(1, 1, 1, 1);
    for (const EndLine& line : lines) drawText(line.text, 0.5f, line.y, 0.1f, TextAlign::Centre);
    return readScreen();
}

// Pixels clearly bright in one picture and clearly dark in the other; the
// edges of the letters, half covered, take some of what lies under them.
size_t inkDifference(const PixelImage& a, const PixelImage& b) {
    size_t differ = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        const int x = brightness(&a.rgba[i]);
        const int y = brightness(&b.rgba[i]);
        if ((x > 200 && y < 100) || (y > 200 && x < 100)) ++differ;
    }
    return differ;
}

double meanBrightness(const PixelImage& image, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += brightness(image.at(x, image.height - 1 - y));
    return sum / (static_cast<double>(x1 - x0) * (y1 - y0));
}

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

// Esc, P and the right button each open the pause menu in the step they go
// down; the window is then closed in the menu, which stops the match there.
TEST_F(MatchRun, EachPauseInputOpensThePauseMenu) {
    if (!start()) return;
    ASSERT_TRUE(windowActive()) << "the test window needs the focus";
    const struct {
        const char* name;
        int32_t key;  // 0: the right button
    } cases[] = {{"Esc", Key::Escape}, {"P", 'P'}, {"right button", 0}};
    for (const auto& c : cases) {
        glfwSetWindowShouldClose(window, GLFW_FALSE);
        RunMatch match(1, "content/maps/map1.txt");
        int sleeps = 0;
        atEachSleep = [&] {
            ++sleeps;
            if (sleeps == 10) {
                if (c.key) input.hold(c.key);
                else input.buttons[MouseButton::Right] = true;
            }
            if (sleeps == 20) closeWindow();
        };
        match.run();
        atEachSleep = nullptr;
        input.keys.clear();
        input.buttons[MouseButton::Right] = false;
        EXPECT_EQ(match.stepCount, 11u) << c.name << " did not pause";
        EXPECT_EQ(match.result(), static_cast<uint8_t>(MatchResult::Quit)) << c.name;
    }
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

TEST_F(MatchRun, TheGamesMatchPlaysItsStartSoundThenRunsToItsEnd) {
    if (!start()) return;
    ASSERT_TRUE(windowActive()) << "the test window needs the focus";
    bool startSoundOnFirstStep = false;
    int sleeps = 0;
    atEachSleep = [&] {
        if (++sleeps == 1) startSoundOnFirstStep = voice("static1.ogg", nullptr);
        if (sleeps == 5) closeWindow();
    };
    const double begun = fakeTime;
    Match match(nullptr, 1, 0, "content/maps/map1.txt", 1);
    EXPECT_EQ(match.result(), static_cast<uint8_t>(MatchResult::Quit));
    EXPECT_EQ(match.stepCount, 6u);
    EXPECT_TRUE(startSoundOnFirstStep) << "the start sound plays as the match begins";
    audio::testing::VoiceInfo end;
    ASSERT_TRUE(voice("static2.ogg", &end)) << "the end sound";
    EXPECT_FALSE(end.looping);
    EXPECT_LT(fakeTime - begun, 10 * step) << "a closing transition played into a closed window";
}

// Each end text stands where it belongs, at full strength from the 200th step
// of the outro, over a veil that darkens the whole window to a fifth.
TEST_F(MatchRun, EachOutcomeShowsItsEndTextOverTheVeil) {
    if (!start()) return;
    using O = MatchOutcome;
    const struct {
        uint8_t players;
        O outcome;
        std::vector<EndLine> lines;
    } cases[] = {
        {1, O::StageCompleted, {{"Stage Completed", 0.4f}}},
        {1, O::StageCompletedHiScore, {{"Stage Completed", 0.325f}, {"New hi-score!", 0.475f}}},
        {1, O::GameOver, {{"Game over", 0.4f}}},
        {1, O::GameOverHiScore, {{"New hi-score!", 0.4f}}},
        {2, O::Player1Wins, {{"Player 1 wins", 0.4f}}},
        {2, O::Player2Wins, {{"Player 2 wins", 0.4f}}},
    };
    for (const auto& c : cases) {
        const std::string name = "outcome " + std::to_string(static_cast<int>(c.outcome));
        RunMatch match(c.players, "content/maps/map1.txt");
        PixelImage before, shown;
        atEachSleep = [&] {
            if (match.stepCount == 45) {
                // Past the fade-in; the next step is the outro's 200th.
                before = readScreen();
                match.outcome = c.outcome;
                match.outroCounter = 301;
            } else if (match.stepCount == 46) {
                shown = readScreen();
                match.outroCounter = 1;
            }
        };
        match.run();
        atEachSleep = nullptr;
        ASSERT_EQ(shown.width, 1000) << name;
        EXPECT_EQ(match.result(), static_cast<uint8_t>(MatchResult::ChangeLevel)) << name;

        // Every board and its panel are there, and darkened to a fifth.
        const int boardWidth = c.players == 1 ? 1000 : 500;
        for (int x0 = 0; x0 < 1000; x0 += boardWidth) {
            const double lit = meanBrightness(before, x0, 0, x0 + boardWidth, 150);
            EXPECT_GT(lit, 20) << name << " board at " << x0;
            EXPECT_NEAR(meanBrightness(shown, x0, 0, x0 + boardWidth, 150) / lit, 0.2, 0.05) << name;
        }
        const PixelImage alone = drawnAlone(c.lines);
        size_t ink = 0;
        for (size_t i = 0; i < alone.rgba.size(); i += 4) ink += brightness(&alone.rgba[i]) > 160;
        ASSERT_GT(ink, 1000u) << name;
        EXPECT_LT(inkDifference(shown, alone), ink / 100) << name;
        // The text stands at full strength on the veil: its letters are white.
        double core = 0;
        size_t corePixels = 0;
        for (size_t i = 0; i < alone.rgba.size(); i += 4) {
            if (brightness(&alone.rgba[i]) < 250) continue;
            core += brightness(&shown.rgba[i]);
            ++corePixels;
        }
        ASSERT_GT(corePixels, 500u) << name;
        EXPECT_GT(core / corePixels, 240) << name << ": the end text is not opaque";
        // The map's title box lies under the veil, darkened like the boards:
        // compared where the end text leaves it alone.
        double boxBefore = 0, boxShown = 0;
        for (int y = 250; y < 310; ++y)
            for (int x = 410; x < 590; ++x) {
                const int row = alone.height - 1 - y;
                if (brightness(alone.at(x, row)) != 0) continue;
                boxBefore += brightness(before.at(x, row));
                boxShown += brightness(shown.at(x, row));
            }
        ASSERT_GT(boxBefore, 0) << name;
        EXPECT_NEAR(boxShown / boxBefore, 0.2, 0.05) << name << ": the title box is not under the veil";
    }
}

// The match fades in over its first 40 steps. The last 151 steps of the outro
// pass the picture left in the window through static, every step and bare:
// snow comes in the first of them, and by the end it has eaten the end text
// and the frame-rate overlay drawn until then.
TEST_F(MatchRun, OutroEndsInStaticThatEatsTheLastPicture) {
    if (!start()) return;
    RunMatch match(1, "content/maps/map1.txt");
    showFps = true;
    PixelImage firstStep, fadedIn, lastVeil, firstStatic, lastStatic;
    atEachSleep = [&] {
        const uint32_t s = match.stepCount;
        if (s == 1) firstStep = readScreen();
        if (s == 41) fadedIn = readScreen();
        if (s == 45) {
            match.outcome = MatchOutcome::GameOver;
            match.outroCounter = 152;
        }
        if (s <= 45) return;
        if (match.outroCounter == 151) lastVeil = readScreen();
        if (match.outroCounter == 150) firstStatic = readScreen();
        if (match.outroCounter == 0) lastStatic = readScreen();
    };
    match.run();
    atEachSleep = nullptr;
    showFps = false;
    EXPECT_EQ(match.result(), static_cast<uint8_t>(MatchResult::ChangeLevel));
    EXPECT_EQ(match.stepCount, 45u + 152u);
    ASSERT_EQ(lastStatic.width, 1000);

    EXPECT_LT(meanBrightness(firstStep, 250, 0, 1000, 600), 0.25 * meanBrightness(fadedIn, 250, 0, 1000, 600))
        << "no fade-in";
    // Left of the board's viewport, under the frame-rate overlay, the window
    // stays black: the board drawn off screen in the lower-left corner is
    // cleared before the panel goes on.
    EXPECT_EQ(brightShare(fadedIn, 0, 150, 95, 600, 8), 0) << "the off-screen board shows at the window's edge";
    // Above the text the veil leaves nothing bright; snow is bright.
    EXPECT_LT(brightShare(lastVeil, 250, 0, 1000, 150, 128), 0.001);
    EXPECT_GT(brightShare(firstStatic, 250, 0, 1000, 150, 128), 0.004) << "no static at outro counter 150";
    // "Game over" at 0.4 of the height, 60 rows high.
    EXPECT_GT(brightShare(lastVeil, 390, 240, 610, 300, 160), 0.1);
    // By the end the static is all there is: the text stands out no more.
    EXPECT_NEAR(brightShare(lastStatic, 390, 240, 610, 300, 160), brightShare(lastStatic, 250, 0, 1000, 150, 160), 0.03)
        << "the end text survived the static";
    EXPECT_GT(greenShare(lastVeil, 0, 0, 200, 150), 0.01);
    EXPECT_LT(greenShare(lastStatic, 0, 0, 200, 150), 0.001) << "the frame-rate overlay over the static";
}

// A pause key still held after "Resume game" does nothing until it is released
// and pressed again; after each pause the match goes on one step a tick, with
// the music that rested while the menu was open.
TEST_F(MatchRun, APauseKeyHeldOnAfterResumeWaitsForANewPress) {
    if (!start()) return;
    ASSERT_TRUE(windowActive()) << "the test window needs the focus";
    Sound music("content/music/Ravenet - Nivlem Droc.ogg", true, true);
    music.play();
    RunMatch match(1, "content/maps/map1.txt", &music);
    // The step counter and the music at every sleep, in the match and in its pause menu.
    std::vector<uint32_t> stepAt;
    std::vector<bool> musicPaused;
    atEachSleep = [&] {
        stepAt.push_back(match.stepCount);
        audio::testing::VoiceInfo v;
        musicPaused.push_back(voice("Nivlem Droc", &v) && v.paused);
        switch (stepAt.size()) {
        case 10: input.hold('P'); break;  // the pause menu opens in step 11
        case 20: input.release('P'); break;
        case 30: input.hold('P'); break;  // "Resume game", and P stays down
        case 100: input.release('P'); break;
        case 110: input.hold('P'); break;  // a new press pauses again
        case 120: input.release('P'); break;
        case 125: input.hold('P'); break;  // resumes
        case 130: closeWindow(); break;    // while the menu fades out
        default: break;
        }
    };
    match.run();
    atEachSleep = nullptr;
    EXPECT_EQ(match.result(), static_cast<uint8_t>(MatchResult::Quit)) << "a window closed after Resume quits";
    ASSERT_GT(stepAt.size(), 130u);

    // A step counter that stands still across sleeps is a pause menu running.
    std::map<uint32_t, int> sleepsAt;
    for (uint32_t s : stepAt) ++sleepsAt[s];
    std::vector<uint32_t> paused;
    for (const auto& [s, n] : sleepsAt)
        if (n > 1) paused.push_back(s);
    EXPECT_EQ(paused, (std::vector<uint32_t>{11, stepAt[109] + 1})) << "the pauses opened";
    for (size_t i = 1; i < stepAt.size(); ++i) {
        if (stepAt[i] == stepAt[i - 1]) continue;
        ASSERT_EQ(stepAt[i], stepAt[i - 1] + 1) << "the match ran steps without waiting after sleep " << i;
    }
    EXPECT_TRUE(musicPaused[19]) << "the music plays on in the pause menu";
    EXPECT_FALSE(musicPaused[89]) << "the music stays paused after the pause";
}

}  // namespace
