/*
 * Checks what a LoopTail does at the end of a frame: present, which may show the picture, and then
 * finish, which waits and tells whether the window is to close. The fake sleep and the sound
 * callback add to one shared event list, so their order can be compared without real time passing.
 * Whether a frame was shown or kept is judged by colour: the tests fill the buffer with one colour
 * before the call and another after it, then bring the kept frame back with restoreShownFrame.
 */
#include "render/loop_tail.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/clock.h"
#include "core/frame_timer.h"
#include "gl_fixture.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/drawing.h"
#include "render/fps_overlay.h"
#include "render/screenshot.h"
#include "render/shown_frame.h"
#include "support/fake_input.h"

namespace {

// What the tail did, in order: sound updates and sleeps.
std::vector<std::string> events;
// Moves only when fakeSleep is called, so the length of a wait does not depend on how fast the
// test runs.
double fakeTime = 0.0;

double fakeNow() { return fakeTime; }
void fakeSleep(double seconds) {
    events.push_back("wait");
    fakeTime += seconds;
}
void countSound() { events.push_back("sound"); }

// Both colours use only channels of 0 and 255, which read back exactly, and neither equals the
// overlay's green.
const uint32_t oldFrame = 0xff00ff;
const uint32_t newFrame = 0x0000ff;

void fill(uint32_t rgb) {
    // Splits 0xRRGGBB into three fractions; 0xff00ff becomes 1, 0, 1. The clear colour goes back
    // to black afterwards, because it is state that later clears would use.
    glClearColor(((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 1);
}

// Pixels of the overlay's green (every tick drawn) in its top-left box.
int overlayPixels(const PixelImage& image) {
    int count = 0;
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) {
            const uint8_t* p = image.at(x, image.height - 1 - y);
            // The comparison adds 1 for an exact match and 0 otherwise.
            count += p[0] == 0 && p[1] == 204 && p[2] == 0;
        }
    }
    return count;
}

class LoopTailTest : public GlTest {
protected:
    void SetUp() override {
        openWindow(300, 200);
        // Without a font image and with texturing off the overlay's glyphs are solid quads.
        glDisable(GL_TEXTURE_2D);
        events.clear();
        setClock(fakeNow, fakeSleep);
    }
    void TearDown() override {
        // The clock, showFps and the screenshot state are globals, so whatever is left in them
        // would reach the next test.
        setClock(nullptr, nullptr);
        showFps = false;
        screenshot.reset();
        screenshot.keyHeld = 0;
        GlTest::TearDown();
    }

    // Shows an old frame, draws a new one into the back buffer, runs the tail,
    // then reads what the window was last shown.
    PixelImage shownAfter(const LoopTail& tail, bool drawn, bool* closed) {
        // Makes the old colour the kept frame first. If the tail shows nothing, this is what
        // restoreShownFrame brings back.
        fill(oldFrame);
        keepNextShownFrame();
        presentFrame();
        fill(newFrame);
        FrameTimer timer(60);
        events.clear();
        // Asked for only when a frame was drawn. After a skipped frame the old picture must remain
        // the one shown.
        if (drawn) keepNextShownFrame();
        tail.present(timer, drawn);
        *closed = tail.finish(timer);
        // Blacks out the buffer, so the colours read below can only come from the restored frame.
        fill(0);
        restoreShownFrame();
        return readScreen();
    }
};

TEST_F(LoopTailTest, EachTailShowsWhatItIsAskedToInItsOrder) {
    // On for all cases, so a missing overlay is due to the tail or to the skipped frame and not to
    // the setting.
    showFps = true;
    const LoopTail interactive = LoopTail::interactive(countSound);
    const struct {
        const char* name;
        LoopTail tail;
        bool drawn;
        uint32_t shown;
        bool overlay;
        std::vector<std::string> events;
    } cases[] = {
        {"interactive, drawn", interactive, true, newFrame, true, {"sound", "wait"}},
        {"interactive, skipped: only polls", interactive, false, oldFrame, false, {"sound", "wait"}},
        {"interactive without overlay", interactive.withoutFpsOverlay(), true, newFrame, false, {"sound", "wait"}},
        {"show and wait, drawn", LoopTail::showAndWait(), true, newFrame, false, {"wait"}},
        {"show and wait, skipped: nothing", LoopTail::showAndWait(), false, oldFrame, false, {"wait"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as true, so the check for false below also proves that the result of finish was
        // stored.
        bool closed = true;
        const PixelImage shown = shownAfter(c.tail, c.drawn, &closed);
        // Lies outside the 200 x 150 box of the overlay, so its glyphs can't cover the sampled
        // pixel.
        EXPECT_EQ(pixelTopDown(shown, 250, 150), c.shown);
        EXPECT_EQ(overlayPixels(shown) > 0, c.overlay);
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(closed);
    }
}

TEST_F(LoopTailTest, AnInteractiveTailKeepsItsFrameWhileAKeyThatStartsAReaderIsDown) {
    const LoopTail interactive = LoopTail::interactive(nullptr);
    const int none = 0;
    // Real key codes are positive, so negative numbers can stand for mouse buttons and 0 for no
    // input in the same column.
    const int leftButton = -1, rightButton = -2;
    const struct {
        const char* name;
        LoopTail tail;
        int input;
        bool closed;
        bool kept;
    } cases[] = {
        {"nothing down", interactive, none, false, false},
        {"an arrow key", interactive, Key::Down, false, false},
        {"a board key", interactive, 'Q', false, false},
        {"Enter", interactive, Key::Enter, false, true},
        {"Esc", interactive, Key::Escape, false, true},
        {"P", interactive, 'P', false, true},
        {"F5", interactive, Key::F5, false, true},
        {"F12", interactive, Key::F12, false, true},
        {"the left button", interactive, leftButton, false, true},
        {"the right button", interactive, rightButton, false, true},
        {"Enter, show and wait", LoopTail::showAndWait(), Key::Enter, false, false},
        {"a closed window", interactive, none, true, false},
        {"a closed window, reading on focus loss", interactive.readingOnFocusLoss(), none, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so a key held in one case is not still down in the next.
        FakeInput input;
        if (c.input == leftButton) input.buttons[MouseButton::Left] = true;
        if (c.input == rightButton) input.buttons[MouseButton::Right] = true;
        if (c.input > 0) input.hold(c.input);
        glfwSetWindowShouldClose(window, c.closed ? GLFW_TRUE : GLFW_FALSE);
        FrameTimer timer(60);
        fill(newFrame);
        // No keepNextShownFrame call comes before this, so it is up to the tail whether the frame
        // is kept.
        c.tail.present(timer, true);
        fill(oldFrame);  // what a discarding swap would leave
        restoreShownFrame();
        // The new colour comes back only if the tail kept its frame. Otherwise the fill made after
        // present is still there.
        EXPECT_EQ(pixelTopDown(readScreen(), 150, 100), c.kept ? newFrame : oldFrame);
        // The F5 case starts a screenshot, which must not run on into the cases after it.
        screenshot.reset();
        screenshot.keyHeld = 0;
    }
    glfwSetWindowShouldClose(window, GLFW_FALSE);
}

TEST_F(LoopTailTest, OnlyTheInteractiveTailTakesScreenshotsAndTestsTheWindow) {
    FakeInput input;
    input.hold(Key::F5);
    FrameTimer timer(60);

    LoopTail::showAndWait().present(timer, false);
    EXPECT_EQ(screenshot.state, ScreenshotState::Idle);
    LoopTail::interactive(nullptr).present(timer, false);
    // The press grabs the frame in its own step; the file follows in the next ones.
    EXPECT_EQ(screenshot.state, ScreenshotState::Grabbed);
    screenshot.reset();

    glfwSetWindowShouldClose(window, GLFW_TRUE);
    // The close request is already set, yet this tail has to answer false; only the interactive
    // one reports it.
    EXPECT_FALSE(LoopTail::showAndWait().finish(timer));
    EXPECT_TRUE(LoopTail::interactive(nullptr).finish(timer));
    // The wait comes after the window check, whatever it found.
    EXPECT_EQ(events, (std::vector<std::string>{"wait", "wait"}));
}

}  // namespace
