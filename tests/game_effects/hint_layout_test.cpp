/*
 * Checks the arithmetic behind a hint without any drawing: the layout worked out from text size,
 * text length and arrow angle, the gradient pixels built from that layout, and the arrow's pose at
 * a given age. The layout's rows a and b feed the gradient, so the row numbers expected of the
 * pixels are those of the size 30 layout case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/hint.h"

namespace {

TEST(HintLayout, BoxRowsFollowTheTextSize) {
    // h is size + 60 with the fraction cut off, and texHeight is the power of two that holds it.
    // The spare rows are split around h, and the box starts 20 rows into it: for size 30, h is 90,
    // the 38 spare rows leave 19 on each side, a is 39 and b is 79. The box ends 10 rows after b.
    const struct {
        float size;
        int h;
        uint16_t texHeight;
        int a, b;
    } cases[] = {
        {30, 90, 128, 39, 79},
        {50, 110, 128, 29, 89},
        {20, 80, 128, 44, 74},
        // 68.5 truncates to h 128: exactly a power of two.
        {68.5f, 128, 128, 20, 98},
        {70, 130, 256, 83, 163},
        // The smallest texture is 4 rows high (the box then does not fit; see the gradient test).
        {-57, 3, 4, 20, -26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const HintLayout layout = hintLayout(c.size, 10, -1);
        EXPECT_EQ(layout.h, c.h);
        EXPECT_EQ(layout.texHeight, c.texHeight);
        EXPECT_EQ(layout.a, c.a);
        EXPECT_EQ(layout.b, c.b);
        if (c.h >= 40) {
            EXPECT_EQ(layout.b - layout.a + 10, c.h - 40) << "rows of the box";
        }
    }
}

TEST(HintLayout, WidthHoldsTheTextTheMarginsAndTheArrow) {
    // The width is 40 for the margins, a part that grows with text length times size, and 30 more
    // for an arrow with a positive angle: 25 characters at size 30 take 288, so 328 without an
    // arrow and 358 with one.
    const struct {
        const char* text;
        float size;
        float arrow;
        uint16_t width;
    } cases[] = {
        {"Set the amount of cannons", 30, 1.7f, 358},
        {"Set the amount of cannons", 30, -1, 328},
        // An angle of exactly 0 is no arrow.
        {"Set the amount of cannons", 30, 0, 328},
        {"Use keyboard", 20, -1, 132},
        {"Use mouse", 20, -1, 109},
        {"", 50, -1, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.size << " " << c.arrow);
        EXPECT_EQ(hintLayout(c.size, std::strlen(c.text), c.arrow).boxWidth, c.width);
    }
}

// RGBA of one texel of a 4-wide gradient.
struct Texel {
    int r, g, b, a;
    bool operator==(const Texel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
// Lets gtest print the channels of a texel when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Texel& t) {
    return out << "(" << t.r << "," << t.g << "," << t.b << "," << t.a << ")";
}
Texel texel(const std::vector<uint8_t>& pixels, int row, int column) {
    const uint8_t* p = &pixels[(static_cast<size_t>(row) * 4 + column) * 4];
    return {p[0], p[1], p[2], p[3]};
}
Texel grey(int g) { return {g, g, g, 255}; }

TEST(HintGradient, BevelledBoxWithBlackEdgesInsideTransparentRows) {
    const HintLayout layout = hintLayout(30, 25, 1.7f);
    const std::vector<uint8_t> middle = hintGradient(layout, false);
    const std::vector<uint8_t> ends = hintGradient(layout, true);
    ASSERT_EQ(middle.size(), 4u * 128 * 4);
    ASSERT_EQ(ends.size(), middle.size());

    // Both bevels are 10 rows and have their black row on the outer side, so the box is rows 39 to
    // 88 with 39 transparent rows on either side.
    const int lower[10] = {0, 140, 153, 166, 178, 191, 204, 216, 229, 242};
    const int upper[10] = {255, 243, 230, 217, 205, 192, 179, 167, 154, 0};
    for (int row = 0; row < 128; ++row) {
        Texel expected{0, 0, 0, 0};
        if (row >= 39 && row < 49) expected = grey(lower[row - 39]);
        if (row >= 49 && row < 79) expected = grey(255);
        if (row >= 79 && row < 89) expected = grey(upper[row - 79]);
        for (int column = 0; column < 4; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            EXPECT_EQ(texel(middle, row, column), expected);
            // Only opaque rows get black side texels; in the transparent rows the end texture must
            // match the middle one, or the black would show beyond the box.
            const bool side = (column == 0 || column == 3) && expected.a == 255;
            EXPECT_EQ(texel(ends, row, column), side ? grey(0) : expected);
        }
    }
}

TEST(HintGradient, BoxTallerThanItsTextureStaysInsideTheBuffer) {
    // A box too small for its 40 rows of bevel would put rows past the texture.
    const HintLayout layout = hintLayout(-57, 3, -1);
    const std::vector<uint8_t> pixels = hintGradient(layout, true);
    EXPECT_EQ(pixels.size(), 4u * 4 * 4);
}

TEST(HintArrow, SwingsInRestsAndDrops) {
    const float a = 1.7f;
    // From age 50 to 100 the angle lags by 4 * ((100 - age) / 50) squared: 4 at 50, 1 at 75,
    // 0.0016 at 99. After 380 it gains 1/60 and dy 1/6 a step, so age 410 is 30 steps on, with 0.5
    // and 5.
    const struct {
        uint32_t age;
        float angle, dy;
    } poses[] = {
        {0, a - 4, 0},      {49, a - 4, 0},        {50, a - 4, 0},   {75, a - 1, 0}, {99, a - 0.0016f, 0},
        {100, a, 0},        {380, a, 0},           {381, a + 1 / 60.0f, 1 / 6.0f},
        {410, a + 0.5f, 5}, {440, a + 1, 10},      {549, a + 169 / 60.0f, 169 / 6.0f},
    };
    for (const auto& p : poses) {
        SCOPED_TRACE(p.age);
        const ArrowPose pose = hintArrowPose(p.age, a);
        EXPECT_NEAR(pose.angle, p.angle, 1e-4);
        EXPECT_NEAR(pose.dy, p.dy, 1e-4);
    }
}

}  // namespace
