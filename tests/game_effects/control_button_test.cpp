#include <gtest/gtest.h>

#include "game/control_button.h"
#include "support/fake_input.h"

namespace {

class ControlButtonTest : public ::testing::Test {
protected:
    // Holds this key (0: none) and the left button as given, with the cursor at (x, y).
    void holdOnly(int32_t key, bool left = false, int x = -1, int y = -1) {
        input.keys.clear();
        if (key != 0) input.hold(key);
        input.buttons[MouseButton::Left] = left;
        input.moveMouse(x, y);
    }

    FakeInput input;
};

TEST(ControlButtonHitBox, FollowsTheBoardViewport) {
    struct Case {
        int viewX, viewY;
        int16_t viewW, viewH;
        int16_t x, y;
        int16_t hitX, hitY, hitW, hitH;
    };
    const Case cases[] = {
        // A single board in a 1000 x 600 window.
        {100, 0, 800, 600, 10, 563, 110, 563, 32, 32},
        // The right board of a bout in the same window.
        {500, 113, 500, 374, 10, 563, 506, 463, 20, 19},
        // The Q control of the left board of a 1024 x 768 bout.
        {0, 192, 512, 384, 724, 134, 463, 277, 20, 20},
        // A single board in a 1920 x 1080 window: S.
        {240, 0, 1440, 1080, 470, 230, 1086, 414, 57, 57},
    };
    for (const Case& c : cases) {
        const ControlButton button(c.x, c.y, 'S', 'S', c.viewX, c.viewY, c.viewW, c.viewH);
        SCOPED_TRACE(testing::Message() << "viewport " << c.viewX << "," << c.viewY << " " << c.viewW << "x"
                                        << c.viewH << " button " << c.x << "," << c.y);
        EXPECT_EQ(button.hitX, c.hitX);
        EXPECT_EQ(button.hitY, c.hitY);
        EXPECT_EQ(button.hitW, c.hitW);
        EXPECT_EQ(button.hitH, c.hitH);
        EXPECT_EQ(button.mouse, 1);
        EXPECT_EQ(button.held, 0);
    }
}

TEST(ControlButtonLabel, IsOneCharacterOrEmpty) {
    const ControlButton labelled(10, 563, '0', '0');
    EXPECT_STREQ(labelled.label, "0");
    EXPECT_EQ(labelled.mouse, 0);
    const ControlButton blank(724, 134, 0, 0, 500, 113, 500, 374);
    EXPECT_STREQ(blank.label, "");
}

TEST_F(ControlButtonTest, HeldKeyIsJustPressedInItsFirstStepOnly) {
    ControlButton button(106, 563, '1', '1');
    const struct {
        int key;
        bool pressed;
        uint16_t held;
        bool justPressed;
    } steps[] = {
        {0, false, 0, false}, {'1', true, 1, true},  {'1', true, 2, false}, {'1', true, 3, false},
        {'2', false, 0, false}, {'1', true, 1, true}, {0, false, 0, false},
    };
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(step++);
        holdOnly(s.key);
        EXPECT_EQ(button.poll(), s.pressed);
        EXPECT_EQ(button.held, s.held);
        EXPECT_EQ(button.justPressed(), s.justPressed);
    }
}

TEST_F(ControlButtonTest, KeyAndMouseTogetherCountOnce) {
    ControlButton button(10, 563, '0', '0', 100, 0, 800, 600);
    holdOnly('0', true, 120, 570);
    EXPECT_TRUE(button.poll());
    EXPECT_EQ(button.held, 1);
    EXPECT_TRUE(button.poll());
    EXPECT_EQ(button.held, 2);
    // Still held by the mouse alone after the key is let go.
    input.release('0');
    EXPECT_TRUE(button.poll());
    EXPECT_EQ(button.held, 3);
}

TEST_F(ControlButtonTest, OnlyClicksStrictlyInsideTheHitBoxPress) {
    // Hit box x 110 to 142, y 563 to 595.
    const struct {
        int x, y;
        bool pressed;
    } clicks[] = {
        {111, 564, true},  {141, 594, true},  {126, 580, true},  {110, 580, false}, {142, 580, false},
        {126, 563, false}, {126, 595, false}, {109, 580, false}, {126, 600, false}, {-1, -1, false},
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(testing::Message() << click.x << "," << click.y);
        ControlButton button(10, 563, '0', 0, 100, 0, 800, 600);
        holdOnly(0, true, click.x, click.y);
        EXPECT_EQ(button.poll(), click.pressed);
        EXPECT_EQ(button.held, click.pressed ? 1 : 0);
        // The cursor over the box without the button down is no press.
        input.buttons[MouseButton::Left] = false;
        EXPECT_FALSE(button.poll());
    }
}

TEST_F(ControlButtonTest, EachFormAnswersOnlyToItsOwnInputs) {
    ControlButton keyboardOnly(10, 563, '0', '0');
    ControlButton mouseOnly(10, 563, '0', 0, 100, 0, 800, 600);
    // A click where the mouse form's box would be.
    holdOnly(0, true, 126, 580);
    EXPECT_FALSE(keyboardOnly.poll());
    EXPECT_TRUE(mouseOnly.poll());
    // Any key, the button's label key included, leaves a mouse form without a key alone.
    holdOnly('0', false, 126, 580);
    EXPECT_TRUE(keyboardOnly.poll());
    EXPECT_FALSE(mouseOnly.poll());
    EXPECT_EQ(mouseOnly.held, 0);
}

TEST_F(ControlButtonTest, ReleaseDropsTheHeldCountWhateverItWas) {
    ControlButton button(470, 230, 'S', 'S');
    input.hold('S');
    for (int i = 0; i < 300; ++i) button.poll();
    EXPECT_EQ(button.held, 300);
    input.release('S');
    EXPECT_FALSE(button.poll());
    EXPECT_EQ(button.held, 0);
    EXPECT_FALSE(button.justPressed());
}

TEST_F(ControlButtonTest, AButtonHeldWithoutEndStaysHeld) {
    // 65536 steps are 18 minutes: a wrapping count would make the next step a new press.
    ControlButton button(470, 230, 'S', 'S');
    holdOnly('S');
    button.held = 65534;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(button.poll());
        EXPECT_EQ(button.held, 65535);
        EXPECT_FALSE(button.justPressed());
    }
    holdOnly(0);
    EXPECT_FALSE(button.poll());
    EXPECT_EQ(button.held, 0);
}

}  // namespace
