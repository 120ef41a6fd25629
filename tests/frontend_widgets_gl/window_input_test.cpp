/*
 * Drives a real X11 window with xdotool and checks that mouse and key state reaches the input
 * source and a button list. Each action is sent as a command, then events are polled until the
 * state shows up, and only then is the list queried. The window must exist before the first
 * command, since its id is part of the arguments.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "frontend/button_list.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/text.h"
#include "support/gl_context.h"
#include "support/own_display.h"

namespace {

// A failed ASSERT returns from this helper only, so the calling test carries on with the failure
// recorded.
void xdotool(const std::string& args) {
    const std::string command = "xdotool " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::string target() { return " --window " + std::to_string(x11WindowId()) + " "; }

// Polls the window until the condition holds (events can be slow under load).
bool pollUntil(const std::function<bool()>& condition) {
    // Gives up after 300 tries with 10 ms sleeps, at least three seconds.
    for (int i = 0; i < 300; ++i) {
        pollEvents();
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// With no test source installed the menus read the real window.
TEST(WindowMenuInput, ReadsTheMouseAndKeysOfTheWindow) {
    if (!onOwnDisplay("WindowMenuInput.*")) return;
    GlContext gl(800, 600);
    ASSERT_TRUE(gl.ok()) << "no OpenGL window (is a display set?)";
    InputSource& input = inputSource();
    auto mouseAt = [&](int x, int y) {
        // x and y are captured by value because the returned lambda outlives this call.
        return [&input, x, y] {
            int mx = -1, my = -1;
            input.mousePosition(&mx, &my);
            return mx == x && my == y;
        };
    };

    // Parks the mouse before the list is made, so the first hover query sees no movement.
    xdotool("mousemove" + target() + "10 10");
    ASSERT_TRUE(pollUntil(mouseAt(10, 10)));
    ButtonList list(800);
    list.add("Play", 400, 200, 30, TextAlign::Centre, 0);
    list.add("Quit", 400, 250, 30, TextAlign::Centre, 0);
    EXPECT_EQ(list.hoveredIndex(), ButtonList::none);

    xdotool("mousemove" + target() + "400 250");
    ASSERT_TRUE(pollUntil(mouseAt(400, 250)));
    // This query also stores the mouse position that clickedIndex uses below.
    EXPECT_EQ(list.hoveredIndex(), 1);
    EXPECT_EQ(list.clickedIndex(), ButtonList::none);

    xdotool("mousedown" + target() + "1");
    EXPECT_TRUE(pollUntil([&] { return input.mouseButtonDown(0); }));
    EXPECT_EQ(list.clickedIndex(), 1);
    EXPECT_FALSE(input.mouseButtonDown(1));
    xdotool("mouseup" + target() + "1");
    EXPECT_TRUE(pollUntil([&] { return !input.mouseButtonDown(0); }));

    // X11 numbers the right button 3, while the input source has it at index 1.
    xdotool("mousedown" + target() + "3");
    EXPECT_TRUE(pollUntil([&] { return input.mouseButtonDown(1); }));
    xdotool("mouseup" + target() + "3");
    EXPECT_TRUE(pollUntil([&] { return !input.mouseButtonDown(1); }));

    EXPECT_FALSE(input.keyDown(Key::Down));
    xdotool("keydown" + target() + "Down");
    EXPECT_TRUE(pollUntil([&] { return input.keyDown(Key::Down); }));
    EXPECT_FALSE(input.keyDown(Key::Up));
    xdotool("keyup" + target() + "Down");
    EXPECT_TRUE(pollUntil([&] { return !input.keyDown(Key::Down); }));
}

}  // namespace
