/*
 * Runs hints through their life in a real GL context and probes the painted window. The expected
 * edges come from the layout: the box is the text size plus 20 high and boxWidth wide, with its
 * top left corner at the position given. The background is read from a far pixel, so the probes
 * outside the box compare with what the screen really holds.
 */
#include "effects_gl.h"
#include "game/hint.h"
#include "render/shader_programs.h"

namespace {

class HintDrawing : public EffectsGl {};

TEST_F(HintDrawing, LivesForAges1To549) {
    Hint hint("Tutorial disabled", 92, 150, 30, -1);
    // The age goes up by one in each update, so the 550th call is the first to return false.
    for (uint32_t age = 1; age <= 549; ++age) ASSERT_TRUE(hint.update()) << age;
    EXPECT_FALSE(hint.update());
    EXPECT_EQ(hint.age, 550u);
}

TEST_F(HintDrawing, BuildsItsTexturesAndReleasesThem) {
    // Kept outside the block so that the names can be checked after the hint's destructor has run.
    GLuint textures[3];
    {
        Hint hint("Set the amount of cannons", 10, 480, 30, 1.7f);
        EXPECT_EQ(hint.text, "Set the amount of cannons");
        EXPECT_EQ(hint.texHeight, 128);
        EXPECT_EQ(hint.boxWidth, 358);
        // The texture has 39 transparent rows before the box at size 30, so it is placed that much
        // higher for the box itself to start at y 480.
        EXPECT_EQ(hint.boxTop, 480 - 39);
        textures[0] = hint.middleTexture;
        textures[1] = hint.endsTexture;
        textures[2] = hint.arrowTexture;
        for (GLuint texture : textures) {
            GLint width = 0, height = 0;
            glBindTexture(GL_TEXTURE_2D, texture);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
            // A texture name without an image reports a width of 0.
            EXPECT_GT(width, 0) << "an image in every texture";
            EXPECT_GT(height, 0);
        }
    }
    for (GLuint texture : textures) EXPECT_FALSE(glIsTexture(texture));
}

// Draws a hint at an age well inside its life over a mid-grey screen.
void drawAt(Hint& hint, uint32_t age) {
    while (hint.age < age) hint.update();
    // At the age of 200 used here the arrow rests: it has swung in by 100 and does not drop before
    // 381.
    hint.draw();
}

TEST_F(HintDrawing, ShowsABevelledBoxWithItsTextAndArrow) {
    clear(0.5f);
    Hint hint("Set the amount of cannons", 100, 200, 30, 1.7f);
    drawAt(hint, 200);
    save("hint_with_arrow.png");
    EXPECT_EQ(boundProgram(), shaderPrograms[ShaderProgram::Basic]);

    // Box from y 200 to 250 and x 100 to 458: black edges, a bright inside, grey around.
    const int grey = green(pixel(50, 100));
    EXPECT_NEAR(grey, 128, 2);
    EXPECT_LT(green(pixel(300, 200)), 40) << "top edge";
    EXPECT_LT(green(pixel(300, 249)), 60) << "bottom edge";
    EXPECT_LT(green(pixel(100, 225)), 60) << "left end";
    EXPECT_LT(green(pixel(457, 225)), 60) << "right end";
    EXPECT_EQ(green(pixel(300, 196)), grey) << "nothing above the box";
    EXPECT_EQ(green(pixel(300, 254)), grey) << "nothing below the box";
    EXPECT_GT(green(pixel(108, 225)), 200) << "inside, left of the text";

    // Dark glyphs in the text's row, none in the margins.
    int dark = 0;
    for (int x = 120; x < 400; ++x) dark += green(pixel(x, 225)) < 100;
    EXPECT_GT(dark, 20);
    // The arrow rests at its angle, centred 10 units in from the right end.
    int arrow = 0;
    for (int y = 212; y < 240; ++y)
        for (int x = 418; x < 448; ++x) {
            const uint32_t c = pixel(x, y);
            arrow += red(c) > 120 && green(c) < 80;
        }
    EXPECT_GT(arrow, 60) << "red arrow texels";
}

TEST_F(HintDrawing, WithoutArrowTheBoxIsNarrowerAndHasNoArrow) {
    clear(0.5f);
    Hint hint("Set the amount of cannons", 100, 200, 30, -1);
    drawAt(hint, 200);
    save("hint_without_arrow.png");
    // The box is 328 wide without an arrow, so its last column is 427, and x 440 would still be
    // inside the box with one.
    EXPECT_LT(green(pixel(427, 225)), 60) << "right end at x 428";
    EXPECT_EQ(green(pixel(440, 225)), green(pixel(50, 100)));
    int red = 0;
    // Box, text and background are grey, with red and green about equal, so a clear surplus of red
    // could only come from an arrow.
    for (int y = 200; y < 250; ++y)
        for (int x = 100; x < 428; ++x) red += EffectsGl::red(pixel(x, y)) > green(pixel(x, y)) + 40;
    EXPECT_EQ(red, 0);
}

TEST_F(HintDrawing, TitleBoxIsSeventyUnitsHigh) {
    clear(0.5f);
    // Size 50 gives h 110 and a box of 110 - 40 = 70 rows, here y 245 to 314.
    Hint title("Map title", 200, 245, 50, -1);
    drawAt(title, 200);
    save("hint_title.png");
    EXPECT_LT(green(pixel(300, 245)), 40) << "top edge";
    EXPECT_LT(green(pixel(300, 314)), 60) << "bottom edge";
    EXPECT_EQ(green(pixel(300, 318)), green(pixel(50, 100)));
    EXPECT_GT(green(pixel(208, 280)), 200);
}

}  // namespace
