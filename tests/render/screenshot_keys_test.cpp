#include <GL/glew.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "gl_fixture.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/screenshot.h"
#include "render_fixtures.h"
#include "support/own_display.h"

namespace fs = std::filesystem;

namespace {

// Sends a key event straight to our window, so no focus is needed.
void sendKey(const char* action, const char* key) {
    const unsigned long id = x11WindowId();
    const std::string command = "xdotool " + std::string(action) + " --window " + std::to_string(id) + " " + key;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Runs loop steps for a while so the events arrive and are polled.
void runSteps(Screenshot& shot, int steps) {
    for (int i = 0; i < steps; ++i) {
        pollEvents();
        shot.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Runs loop steps until the key reads as given (events can be slow under load).
void stepUntilKey(Screenshot& shot, int32_t key, bool down) {
    for (int i = 0; i < 500 && inputSource().keyDown(key) != down; ++i) runSteps(shot, 1);
    EXPECT_EQ(inputSource().keyDown(key), down) << key;
}

class ScreenshotKeysTest : public GlTest {};

TEST_F(ScreenshotKeysTest, F5AndF12EachTakeAShotOnTheirPress) {
    if (!onOwnDisplay("ScreenshotKeysTest.*")) return;
    openWindow(64, 32);
    if (HasFatalFailure()) return;
    ScratchFolder scratch("screenshot_keys");
    fs::create_directory("screenshots");
    glClear(GL_COLOR_BUFFER_BIT);
    Screenshot shot;
    testing::internal::CaptureStdout();
    runSteps(shot, 5);  // no key: nothing
    struct Press {
        const char* name;
        int32_t code;
    };
    for (Press key : {Press{"F5", Key::F5}, Press{"F12", Key::F12}, Press{"a", 'A'}}) {
        sendKey("keydown", key.name);
        stepUntilKey(shot, key.code, true);
        runSteps(shot, 12);  // held for many steps: still one shot
        sendKey("keyup", key.name);
        stepUntilKey(shot, key.code, false);
        runSteps(shot, 6);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Screenshot 'screenshots/0000.bmp' taken\nScreenshot 'screenshots/0001.bmp' taken\n");
}

}  // namespace
