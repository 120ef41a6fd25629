#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/button_list.h"
#include "platform/window.h"
#include "render/text.h"
#include "support/fake_input.h"

namespace {

// On an 800 x 600 window one unit is one pixel: the centred buttons below span
// x 280..520, "Play" y 185..215, "Settings" 235..265, "Quit" 285..315.
class ButtonListTest : public ::testing::Test {
protected:
    void SetUp() override { setScreenSize(800, 600); }

    ButtonList* makeList() {
        list = std::make_unique<ButtonList>(800.0f);
        list->add("Play", 400, 200, 30, TextAlign::Centre, 0);
        list->add("Settings", 400, 250, 30, TextAlign::Centre, 0);
        list->add("Quit", 400, 300, 30, TextAlign::Centre, 0);
        return list.get();
    }

    FakeInput input;
    std::unique_ptr<ButtonList> list;
};

TEST_F(ButtonListTest, MouseRestingSinceTheListWasMadeSelectsNothing) {
    input.moveMouse(400, 250);  // on "Settings" before the screen is built
    ButtonList* b = makeList();
    EXPECT_EQ(b->hoveredIndex(), ButtonList::none);
    EXPECT_EQ(b->hoveredIndex(), ButtonList::none);
    // The first movement onto a button reports it, once.
    input.moveMouse(401, 250);
    EXPECT_EQ(b->hoveredIndex(), 1);
    EXPECT_EQ(b->hoveredIndex(), ButtonList::none);
    input.moveMouse(400, 300);
    EXPECT_EQ(b->hoveredIndex(), 2);
}

TEST_F(ButtonListTest, MoveOutsideStoresThePositionSoAClickThereHitsNothing) {
    input.moveMouse(400, 200);
    ButtonList* b = makeList();
    input.moveMouse(600, 200);  // right of every button
    EXPECT_EQ(b->hoveredIndex(), ButtonList::none);
    EXPECT_EQ(b->lastMouseX, 600);
    EXPECT_EQ(b->lastMouseY, 200);
    input.buttons[0] = true;
    EXPECT_EQ(b->clickedIndex(), ButtonList::none);
}

TEST_F(ButtonListTest, ClickNeedsTheLeftButtonAndReadsTheStoredPosition) {
    ButtonList* b = makeList();
    input.moveMouse(400, 250);
    ASSERT_EQ(b->hoveredIndex(), 1);
    EXPECT_EQ(b->clickedIndex(), ButtonList::none);  // button up
    input.buttons[1] = true;                         // the right button does not click
    EXPECT_EQ(b->clickedIndex(), ButtonList::none);
    input.buttons[0] = true;
    EXPECT_EQ(b->clickedIndex(), 1);
    // Moved onto "Quit" without a hover poll: the click still acts where the list last saw the mouse.
    input.moveMouse(400, 300);
    EXPECT_EQ(b->clickedIndex(), 1);
    EXPECT_EQ(b->hoveredIndex(), 2);
    EXPECT_EQ(b->clickedIndex(), 2);
}

TEST_F(ButtonListTest, OverlappingButtonsLowerIndexWins) {
    ButtonList b(800.0f);
    b.add("Wide row", 400, 250, 60, TextAlign::Left, 1);   // y 220..280, whole width
    b.add("Inside", 400, 250, 30, TextAlign::Centre, 0);   // within the row
    b.add("Lower", 400, 270, 30, TextAlign::Centre, 0);    // y 255..285
    input.buttons[0] = true;
    const struct {
        int x;
        int y;
        uint8_t index;
    } cases[] = {{400, 250, 0}, {100, 250, 0}, {400, 275, 0}, {400, 282, 2}, {400, 290, ButtonList::none}};
    for (const auto& c : cases) {
        input.moveMouse(c.x, c.y);
        EXPECT_EQ(b.hoveredIndex(), c.index) << c.x << "," << c.y;
        EXPECT_EQ(b.clickedIndex(), c.index) << c.x << "," << c.y;
    }
}

TEST_F(ButtonListTest, ButtonPositionGivesAnchorsAndMinus200PastTheEnd) {
    ButtonList* b = makeList();
    EXPECT_EQ(b->count(), 3);
    const struct {
        uint8_t index;
        float x;
        float y;
    } cases[] = {{0, 400, 200}, {2, 400, 300}, {3, -200, -200}, {200, -200, -200}, {0xFF, -200, -200}};
    for (const auto& c : cases) {
        float x = 0, y = 0;
        b->buttonPosition(c.index, &x, &y);
        EXPECT_FLOAT_EQ(x, c.x) << int(c.index);
        EXPECT_FLOAT_EQ(y, c.y) << int(c.index);
    }
    ButtonList empty(800.0f);
    float x = 0, y = 0;
    empty.buttonPosition(0, &x, &y);
    EXPECT_FLOAT_EQ(x, -200);
    EXPECT_FLOAT_EQ(y, -200);
    EXPECT_EQ(empty.count(), 0);
}

TEST_F(ButtonListTest, HitRectanglesUseTheListsLayoutWidth) {
    // A 1280 x 1024 window lays out 750 units: x 375 is the middle of the window.
    setScreenSize(1280, 1024);
    ButtonList b(750.0f);
    b.add("Back", 375, 300, 30, TextAlign::Centre, 0);
    EXPECT_FLOAT_EQ(b.buttons[0].hitCenterX, 640);
    input.moveMouse(640 + 204, 512);
    EXPECT_EQ(b.hoveredIndex(), 0);
    input.moveMouse(640 + 205, 512);
    EXPECT_EQ(b.hoveredIndex(), ButtonList::none);
}

TEST_F(ButtonListTest, HoldsAtMost255ButtonsSoEveryIndexDiffersFromNone) {
    ButtonList b(800.0f);
    for (int i = 0; i < 300; ++i) b.add(std::to_string(i).c_str(), 400, 1.0f + i, 1, TextAlign::Centre, 1);
    EXPECT_EQ(b.count(), 255);
    EXPECT_STREQ(b.buttons.back().label, "254");
    // The last kept button is found by hover and click; the rows past it are not there.
    input.buttons[0] = true;
    input.moveMouse(10, 255);
    EXPECT_EQ(b.hoveredIndex(), 254);
    EXPECT_EQ(b.clickedIndex(), 254);
    input.moveMouse(10, 280);
    EXPECT_EQ(b.hoveredIndex(), ButtonList::none);
}

}  // namespace
