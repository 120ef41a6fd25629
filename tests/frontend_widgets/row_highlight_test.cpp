/*
 * Follows a row highlight through its life, one update per step with the currently selected row.
 * While its row is selected the fade counts up to 15; the first update with another row releases
 * it for good, setting row to 0xFF, and the fade then counts down. An update returns true once a
 * released record reaches 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frontend/row_highlight.h"

namespace {

TEST(RowHighlight, IsASixteenByteRecordStartingTwoUnitsAboveItsBase) {
    EXPECT_EQ(sizeof(RowHighlight), 16u);
    const RowHighlight h(35 + 24 * 3, 1066, 420, 3);
    EXPECT_FLOAT_EQ(h.y, 33 + 24 * 3);
    EXPECT_FLOAT_EQ(h.width, 1066);
    EXPECT_FLOAT_EQ(h.columnX, 420);
    EXPECT_EQ(h.fade, 0);
    EXPECT_EQ(h.row, 3);
}

TEST(RowHighlight, GrowsInOverFifteenStepsAndStaysWhileSelected) {
    RowHighlight h(35, 800, 400, 0);
    for (int step = 1; step <= 40; ++step) {
        EXPECT_FALSE(h.update(0)) << step;
        EXPECT_EQ(h.fade, step < 15 ? step : 15) << step;
        EXPECT_EQ(h.row, 0);
    }
}

TEST(RowHighlight, FadesOverFifteenStepsOnceLeftAndComingBackDoesNotRevive) {
    RowHighlight h(59, 800, 400, 1);
    for (int i = 0; i < 20; ++i) h.update(1);
    ASSERT_EQ(h.fade, 15);
    // Selection moves to row 2, then back to row 1 during the fade.
    const std::vector<uint8_t> selections = {2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (size_t i = 0; i < selections.size(); ++i) {
        const bool faded = h.update(selections[i]);
        EXPECT_EQ(h.row, 0xFF) << i;
        EXPECT_EQ(h.fade, 14 - i) << i;
        EXPECT_EQ(faded, i == 14) << i;
    }
    // Kept past its end it stays at 0 and keeps reporting faded.
    EXPECT_TRUE(h.update(1));
    EXPECT_EQ(h.fade, 0);
}

// Fade is still 0 at the release, so nothing is left to count down.
TEST(RowHighlight, MadeOffTheSelectedRowIsFadedOnItsFirstUpdate) {
    RowHighlight h(35 + 24 * 4, 800, 400, 4);
    EXPECT_TRUE(h.update(5));
    EXPECT_EQ(h.row, 0xFF);
    EXPECT_EQ(h.fade, 0);
}

// A released record's row is 0xFF, the same value as this selection. Treating them as a match
// would raise the fade from 1 to 2 instead of ending it.
TEST(RowHighlight, ReleasedRecordDoesNotFollowANoneSelection) {
    RowHighlight h(35, 800, 400, 0);
    h.update(0);
    h.update(0);
    ASSERT_FALSE(h.update(1));  // released at fade 1
    EXPECT_TRUE(h.update(0xFF));
    EXPECT_EQ(h.fade, 0);
}

}  // namespace
