/*
 * Checks which maps the selection screen opens and what its score table shows. Most tests write
 * map and score files, set the menu's player count and survival flag, call showMapSelect() and
 * then read back the unlocked count, the buttons or the pixels. That order matters, because the
 * screen takes the files and both fields into account when it is opened. Table text is checked by
 * drawing the expected string alone at its expected place and comparing one box of both pictures.
 * Bars are found by colour instead. The pixel positions assume an 800 x 600 window, where one
 * layout unit is one pixel.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/button_list.h"
#include "frontend/main_menu.h"
#include "frontend/map_select.h"
#include "menu_fixture.h"
#include "render/text.h"
#include "support/gl_context.h"
#include "support/savedata_files.h"

namespace {

using MapSelectTest = MenuTest;

// Calls unlockPoints() directly, without menu or files. The result is best * 100 / target rounded
// down, so 42949672 of 42949673 is still 99, and only a best that reaches its target earns the
// full 100.
TEST(UnlockPoints, AreTheTruncatedPercentageUpToAHundred) {
    struct Case { uint32_t best, target; uint8_t points; };
    const Case cases[] = {
        {0, 1000, 0},
        {2000, 1000, 100},               // twice the target: clamped
        {999, 1000, 99},                 // 99.9 %
        {53, 100, 53},                   // exact percentages that a float quotient brought one low
        {59, 100, 59},
        {5300, 10000, 53},
        {4294967295u, 4294967295u, 100}, // the product needs 64 bits
        {42949672, 42949673, 99},
        {4294967295u, 1, 100},
        {7, 0, 100},                     // a target of 0 counts as 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(unlockPoints(c.best, c.target), c.points) << c.best << " of " << c.target;
}

// Counts pixels with red above 100 and green below 50. The green limit keeps out white and yellow,
// which are also strong in red. Blue is not looked at.
int redPixels(const PixelImage& image) {
    int count = 0;
    for (size_t i = 0; i < image.rgba.size(); i += 4) count += image.rgba[i] > 100 && image.rgba[i + 1] < 50;
    return count;
}

// Maps open as a leading run: the count stops at the first map whose need exceeds the points
// earned, even if a later map needs less.
TEST_F(MapSelectTest, MapsOpenInOrderAsThePointsAddUp) {
    struct Case {
        const char* name;
        std::vector<MapFixture> maps;  // the rest need 0 points
        // Entry 0 belongs to map 1. Maps beyond the end of the list have no best and add no
        // points.
        std::vector<uint32_t> levelBests;
        std::vector<uint32_t> survivalBests;
        bool removeMap2;
        uint8_t unlocked;
    };
    // Builds all twenty maps with a target of 1000, so a best of 500 is worth 50 points. Maps past
    // the given list need 5000, which is out of reach because twenty maps give at most 2000.
    auto needs = [](std::vector<uint32_t> points) {
        std::vector<MapFixture> maps;
        for (size_t m = 0; m < 20; ++m) maps.push_back({"Map", 1000, m < points.size() ? points[m] : 5000});
        return maps;
    };
    // Two cases traced: bests of 1000 and 500 give 100 + 50 = 150, which opens map 3 at 150 but
    // not map 4 at 151. A best of 200 gives 20 points, so map 3 at 50 stays shut, and map 4 stays
    // shut behind it although it needs only 10.
    const Case cases[] = {
        {"no scores: the leading maps that need nothing", needs({0, 0, 1}), {}, {}, false, 2},
        {"twice the target gives 100", needs({0, 100, 101}), {2000}, {}, false, 2},
        {"99.9 % gives 99", needs({0, 99, 100}), {999}, {}, false, 2},
        {"53 % gives 53", {{"A", 100, 0}, {"B", 100, 53}, {"C", 100, 54}}, {53}, {}, false, 2},
        {"59 % gives 59", {{"A", 100, 0}, {"B", 100, 59}, {"C", 100, 60}}, {59}, {}, false, 2},
        {"points of several maps add up", needs({0, 0, 150, 151}), {1000, 500}, {}, false, 3},
        {"map 3 out of reach keeps map 4 shut", needs({0, 0, 50, 10}), {200}, {}, false, 2},
        {"survival bests never unlock", needs({0, 1}), {}, {900000, 900000}, false, 1},
        {"an unreadable map needs nothing", needs({0, 5000, 1}), {}, {}, true, 2},
        {"every map open", needs({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), {}, {}, false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeMaps(c.maps);
        if (c.removeMap2) std::remove("content/maps/map2.txt");
        writeScores(c.levelBests, c.survivalBests);
        // The same maps must be open in both modes, since survival shares the unlocks earned in
        // the normal game.
        for (uint8_t survival : {0, 1}) {
            menu->players = 1;
            menu->survival = survival;
            testing::internal::CaptureStdout();
            menu->showMapSelect();
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(menu->unlockedMaps, c.unlocked);
            std::vector<std::string> shown = labels();
            // One button per open map plus "Back". This has to be an ASSERT, because back() on an
            // empty list would be undefined.
            ASSERT_EQ(shown.size(), static_cast<size_t>(c.unlocked) + 1);
            EXPECT_EQ(shown.back(), "Back");
            // The red of locked rows and of the note only while a map is still locked.
            EXPECT_EQ(redPixels(background()) > 0, c.unlocked < 20);
        }
        // Without its file map 2 has no title, so its button shows the path instead, with no
        // number in front. It still counts as open, which lets the run go on to map 3.
        if (c.removeMap2) {
            EXPECT_EQ(labels()[1], "content/maps/map2.txt");
        }
    }
}

TEST_F(MapSelectTest, ButtonsAreNumberedTitlesAndOnePlayerFramesTheFirstRow) {
    std::vector<MapFixture> maps;
    // A need of 999 keeps maps 11 to 20 locked, so the list ends at a two-digit number and both
    // label widths are covered.
    for (int m = 1; m <= 20; ++m) maps.push_back({"Title " + std::to_string(m), 100, m <= 10 ? 0u : 999u});
    writeMaps(maps);
    struct Case { uint8_t players, survival; size_t highlights; };
    for (const Case& c : {Case{1, 0, 1}, Case{1, 1, 1}, Case{2, 1, 0}}) {
        menu->players = c.players;
        menu->survival = c.survival;
        menu->showMapSelect();
        ASSERT_EQ(menu->unlockedMaps, 10);
        // One-digit numbers get two spaces and two-digit ones a single space, so every title
        // starts at the fifth character.
        EXPECT_EQ(labels()[0], "1.  Title 1");
        EXPECT_EQ(labels()[9], "10. Title 10");
        // Rows 24 units apart from y 45 in the table's left column, hit across the whole width.
        for (uint8_t k = 1; k <= 10; ++k) {
            const MenuButton& button = menu->buttons->buttons[k - 1];
            EXPECT_EQ(button.x, menu->columnX);
            EXPECT_EQ(button.y, 45 + 24 * (k - 1));
            EXPECT_EQ(button.size, 20);
            EXPECT_EQ(button.fullRow, 1);
        }
        // "Back" comes right after the open maps, so its index equals unlockedMaps, here 10. The
        // ASSERT above keeps this index valid.
        const MenuButton& back = menu->buttons->buttons[10];
        EXPECT_STREQ(back.label, "Back");
        EXPECT_EQ(back.x, 400);
        EXPECT_EQ(back.y, 570);
        EXPECT_EQ(back.fullRow, 0);
        EXPECT_EQ(menu->highlights.size(), c.highlights);
    }
}

// The text top of table row k: 1 to 20 the maps, 21 the totals.
int rowTop(int k) { return 34 + 24 * (k - 1); }

// Leftmost and rightmost column of the pixels of a bar's colour in table row k.
struct Span {
    // Both ends are inclusive, so a bar is right - left + 1 pixels wide. -1 means that no pixel
    // had the colour.
    int left = -1, right = -1;
};
// Scans 21 lines of the row across the full width and keeps the outermost matches. Gaps inside a
// bar therefore go unnoticed, and text of the same colour in the row would widen the span.
Span barIn(const PixelImage& image, int k, int red, int green) {
    Span span;
    for (int y = rowTop(k) - 1; y < rowTop(k) + 20; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, image.height - 1 - y);
            if (std::abs(p[0] - red) > 3 || std::abs(p[1] - green) > 3 || p[2] > 3) continue;
            if (span.left < 0 || x < span.left) span.left = x;
            if (x > span.right) span.right = x;
        }
    return span;
}

// On an 800 x 600 window the table's left column is at 186: percentages end at 539, "%" at
// 554, scores at 764 and the bars at 769; locked titles start at 71, their points end at 306.
TEST_F(MapSelectTest, TheScoreTableShowsWhatEachModeCounts) {
    std::vector<MapFixture> maps = {{"One", 100, 0}, {"Two", 100, 0}, {"Three", 100, 0}, {"Four", 1000, 201}};
    for (int m = 5; m <= 20; ++m) maps.push_back({"Map " + std::to_string(m), 100, 5000});
    writeMaps(maps);
    // 100 + 50 + 0 points, and 50 of the locked map 4: one short of what map 4 needs.
    // The survival bests add up past 32 bits.
    writeScores({200, 50, 0, 500}, {4000000000u, 1000000000u, 7});

    // One piece of text expected in the table. x is its left or right edge, depending on align.
    struct Text {
        std::string text;  // empty: nothing at all in the box
        float x, y, size;
        uint8_t align;
        Box box;  // where only this text shows
        bool red;
    };
    struct Case {
        const char* name;
        uint8_t players, survival;
        std::vector<Text> texts;
        bool bars;
    };
    const uint8_t left = TextAlign::Left, right = TextAlign::Right;
    // The box is 24 units high like the row itself, so it takes in the whole text without reaching
    // into the next row: row 1 covers 32 to 56, row 2 starts at 56.
    auto row = [](int k, int from, int to) { return Box{from, rowTop(k) - 2, to, rowTop(k) + 22}; };
    const Text mapHeader{"    MAP", 71, 7, 20, left, {0, 5, 300, 29}, false};
    const Text totalLabel{"Total score", 206, 514, 23, left, {190, 510, 460, 540}, false};
    // The totals follow from the scores above: 100 + 50 + 0 + 50 = 200 points and 200 + 50 + 0 +
    // 500 = 750. In survival the sum is 5000000007, which a 32-bit total could not hold.
    const Case cases[] = {
        {"1 player game", 1, 0,
         {mapHeader,
          {"UNLOCK POINTS", 554, 7, 20, right, {300, 5, 600, 29}, false},
          {"SCORE", 764, 7, 20, right, {600, 5, 800, 29}, false},
          {"100", 539, 34, 20, right, row(1, 460, 545), false},
          {"%", 554, 34, 20, right, row(1, 545, 560), false},
          {"50", 539, 58, 20, right, row(2, 460, 545), false},
          {"0", 539, 82, 20, right, row(3, 460, 545), false},
          {"0", 764, 82, 20, right, row(3, 600, 790), false},
          {"4.  Four", 71, 106, 20, left, row(4, 0, 250), true},
          {"201", 306, 106, 20, right, row(4, 250, 310), true},
          {"unlock points needed", 314, 107, 20, left, row(4, 310, 800), true},
          {"5000", 306, 130, 20, right, row(5, 250, 310), true},
          totalLabel,
          {"200", 539, 514, 20, right, row(21, 460, 560), false},
          // The sum counts the locked map too; the bar covers its last digit.
          {"750", 764, 514, 20, right, row(21, 600, 746), false}},
         true},
        {"1 player survival", 1, 1,
         {mapHeader,
          {"", 0, 0, 0, left, {300, 5, 600, 29}, false},
          {"SCORE", 764, 7, 20, right, {600, 5, 800, 29}, false},
          {"4000000000", 764, 34, 20, right, row(1, 300, 800), false},
          {"1000000000", 764, 58, 20, right, row(2, 300, 800), false},
          {"7", 764, 82, 20, right, row(3, 300, 800), false},
          {"4.  Four", 71, 106, 20, left, row(4, 0, 250), true},
          {"unlock in single player", 301, 107, 20, left, row(4, 250, 800), true},
          {"", 0, 0, 0, left, row(5, 250, 800), false},
          totalLabel,
          {"5000000007", 764, 514, 20, right, row(21, 460, 800), false}},
         false},
        {"2 player game", 2, 1,
         {mapHeader,
          {"", 0, 0, 0, left, {300, 5, 800, 29}, false},
          {"", 0, 0, 0, left, row(1, 0, 800), false},
          {"4.  Four", 71, 106, 20, left, row(4, 0, 250), true},
          {"unlock in single player", 301, 107, 20, left, row(4, 250, 800), true},
          {"", 0, 0, 0, left, row(21, 0, 800), false}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menu->players = c.players;
        menu->survival = c.survival;
        menu->showMapSelect();
        ASSERT_EQ(menu->unlockedMaps, 3);
        const PixelImage shown = background();
        writePng(testImagePath(VORNIK_BINARY_DIR, std::string("menu-table-") + c.name + ".png"), shown);
        for (const Text& t : c.texts) {
            SCOPED_TRACE(t.text);
            const PixelImage expected =
                textAlone(t.text.c_str(), t.x, t.y, t.size, t.align, 1, t.red ? 0 : 1, t.red ? 0 : 1);
            // Makes sure the reference has visible text inside the box; otherwise two blank boxes
            // would pass as equal. For an empty text the comparison below instead demands a blank
            // box.
            if (!t.text.empty()) {
                EXPECT_GT(litIn(expected, t.box), 20);
            }
            EXPECT_TRUE(sameIn(shown, expected, t.box));
        }
        if (c.bars) {
            // 100 % green to its full 200 units, 50 % yellow over 100, none at 0 %;
            // the totals, 200 of 2000 points, red over 20.
            const Span full = barIn(shown, 1, 0, 179), half = barIn(shown, 2, 179, 179);
            // Bars grow leftwards from a fixed right end at 768, two pixels per percent: 569 to
            // 768 is 200 pixels, 669 gives 100, and 749 gives 20 for the totals' 10 %.
            EXPECT_EQ(full.left, 569);
            EXPECT_EQ(full.right, 768);
            EXPECT_EQ(half.left, 669);
            EXPECT_EQ(half.right, 768);
            EXPECT_EQ(barIn(shown, 3, 179, 0).left, -1);
            const Span totals = barIn(shown, 21, 179, 36);
            EXPECT_EQ(totals.left, 749);
            EXPECT_EQ(totals.right, 768);
        } else {
            for (int k : {1, 2, 3, 21}) {
                EXPECT_EQ(barIn(shown, k, 0, 179).left, -1) << k;
                EXPECT_EQ(litIn(shown, row(k, 460, 560)), 0) << k;
            }
        }
    }
}

// The percentage a row shows is the points it counts: exact percentages that a float
// quotient would bring one low show as they are.
TEST_F(MapSelectTest, ThePercentageShownIsThePointsCounted) {
    // With a target of 100 each best is its own percentage, so this list supplies both the scores
    // and the expected texts.
    const uint32_t bests[] = {53, 59, 29, 99};
    writeMaps(std::vector<MapFixture>(4, MapFixture{"Map", 100, 0}));
    writeScores({bests[0], bests[1], bests[2], bests[3]}, {});
    menu->players = 1;
    menu->survival = 0;
    menu->showMapSelect();
    const PixelImage shown = background();
    for (int k = 1; k <= 4; ++k) {
        const std::string percent = std::to_string(bests[k - 1]);
        SCOPED_TRACE(percent);
        const int top = rowTop(k);
        const PixelImage expected = textAlone(percent.c_str(), 539, static_cast<float>(top), 20, TextAlign::Right);
        const Box box{460, top - 2, 545, top + 22};
        EXPECT_GT(litIn(expected, box), 20);
        EXPECT_TRUE(sameIn(shown, expected, box));
    }
}

// Two players get no frame even with the survival flag set.
TEST_F(MapSelectTest, TheRowFrameFollowsTheSelectionOfOnePlayerOnly) {
    struct Case {
        uint8_t players, survival;
        bool framed;
    };
    for (const Case& c : {Case{1, 0, true}, Case{1, 1, true}, Case{2, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.players) + " players, survival " + std::to_string(c.survival));
        menu->players = c.players;
        menu->survival = c.survival;
        menu->showMapSelect();
        // No maps are written here, so the test relies on the fixture leaving all twenty open.
        // That puts "Back" at index 20.
        ASSERT_EQ(menu->unlockedMaps, 20);
        // A step with no key held comes first, because keys act only after the menu has seen them
        // released.
        step();
        press(GLFW_KEY_DOWN);
        press(GLFW_KEY_DOWN);
        ASSERT_EQ(menu->selected, 2);
        // Gives the frames of the rows passed on the way time to fade, so that only the selected
        // row's frame can remain.
        for (int i = 0; i < 20; ++i) step();
        // Sets the frame counter by hand and draws directly, so every case is drawn at the same
        // point of the screen's life.
        menu->screenFrame = 100;
        menu->render();
        const PixelImage shown = readScreen();
        // The frame of row 2 has its top edge at 81; the first row's has faded.
        const int top = 33 + 24 * 2;
        // Looks for the top edge near both ends of the row, since the frame spans the table and
        // not just the title.
        EXPECT_EQ(litIn(shown, {100, top - 1, 110, top + 2}) > 0, c.framed);
        EXPECT_EQ(litIn(shown, {700, top - 1, 780, top + 2}) > 0, c.framed);
        EXPECT_EQ(litIn(shown, {700, 32, 780, 35}), 0);
        EXPECT_EQ(menu->highlights.size(), c.framed ? 1u : 0u);
        // "Back" is no row: moving onto it frames nothing, and the last frame fades out.
        press(GLFW_KEY_UP);
        // From index 2 the three presses go to 1, to 0 and then wrap round to 20.
        press(GLFW_KEY_UP);
        press(GLFW_KEY_UP);
        ASSERT_EQ(menu->selected, 20);
        for (int i = 0; i < 20; ++i) step();
        EXPECT_TRUE(menu->highlights.empty());
    }
}

}  // namespace
