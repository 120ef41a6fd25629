#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "frontend/main_menu.h"
#include "menu_fixture.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/shown_frame.h"
#include "render/text.h"
#include "render/texture.h"
#include "support/gl_context.h"

namespace {

using MenuDrawingTest = MenuTest;

// Pixels that differ between two pictures, and whether all of them lie inside the box.
struct Difference {
    int count = 0;
    bool inside = true;
};
Difference differences(const PixelImage& a, const PixelImage& b, Box box) {
    Difference d;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint8_t* p = a.at(x, y);
            const uint8_t* q = b.at(x, y);
            if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) continue;
            ++d.count;
            const int top = a.height - 1 - y;
            if (x < box.left || x >= box.right || top < box.top || top >= box.bottom) d.inside = false;
        }
    return d;
}

// Pixels that differ between two pictures inside the box.
int changedIn(const PixelImage& a, const PixelImage& b, Box box) {
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const uint8_t* p = a.at(x, a.height - 1 - y);
            const uint8_t* q = b.at(x, b.height - 1 - y);
            count += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
        }
    return count;
}

// Brightness of a box, all three channels added.
long brightness(const PixelImage& image, Box box) {
    long sum = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const uint8_t* p = image.at(x, image.height - 1 - y);
            sum += p[0] + p[1] + p[2];
        }
    return sum;
}

PixelImage renderAt(MainMenu& menu, uint32_t frame) {
    menu.screenFrame = frame;
    menu.render();
    return readScreen();
}

TEST_F(MenuDrawingTest, TitleLettersLightUpInTheirSlots) {
    const int offsets[6] = {-172, -131, -86, -37, 5, 45};
    auto slot = [&offsets](int i) { return Box{400 + offsets[i], 10, 400 + offsets[i] + 128, 138}; };
    const PixelImage whole = renderAt(*menu, 300);
    writePng(testImagePath(VORNIK_BINARY_DIR, "menu-main.png"), whole);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const GLuint letter = menu->letterTextures[i];
        menu->letterTextures[i] = 0;
        const Difference d = differences(whole, renderAt(*menu, 300), slot(i));
        menu->letterTextures[i] = letter;
        EXPECT_GT(d.count, 300);
        EXPECT_TRUE(d.inside);
    }
    // Nothing of the title outside the six slots; the version line in the lower left.
    EXPECT_EQ(litIn(whole, {0, 0, 220, 140}), 0);
    EXPECT_EQ(litIn(whole, {580, 0, 800, 140}), 0);
    EXPECT_GT(litIn(whole, {10, 570, 120, 590}), 50);

    // While the title falls apart, slot 0 also shows letter 5.
    const PixelImage apart = renderAt(*menu, 4600);
    const GLuint fifth = menu->letterTextures[4];
    menu->letterTextures[4] = 0;
    const PixelImage withoutFifth = renderAt(*menu, 4600);
    menu->letterTextures[4] = fifth;
    EXPECT_GT(differences(apart, withoutFifth, {0, 0, 800, 600}).count, 0);
    EXPECT_GT(litIn(apart, slot(0)) - litIn(withoutFifth, slot(0)), 100);
}

// One letter alone in one slot of the title, drawn as the main screen draws it at `frame`;
// the other slots hold a transparent image (an empty texture would still show the scan line).
PixelImage letterAlone(MainMenu& menu, int slot, GLuint letter, uint32_t frame, GLuint transparent) {
    GLuint kept[6];
    for (int i = 0; i < 6; ++i) {
        kept[i] = menu.letterTextures[i];
        menu.letterTextures[i] = i == slot ? letter : transparent;
    }
    glClear(GL_COLOR_BUFFER_BIT);
    menu.setProjection();
    menu.screenFrame = frame;
    menu.drawTitle();
    for (int i = 0; i < 6; ++i) menu.letterTextures[i] = kept[i];
    return readScreen();
}

// Each slot runs the same animation as the first, ten steps later and at its own place:
// the first letter put in slot i at step F + 10i looks as it does in slot 0 at step F.
TEST_F(MenuDrawingTest, TheLettersComeInTenStepsApartAtTheirPlaces) {
    const int offsets[6] = {-172, -131, -86, -37, 5, 45};
    const GLuint first = menu->letterTextures[0];
    GLuint transparent = 0;
    createTexture(&transparent);
    const uint8_t clear[4] = {0, 0, 0, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
    for (uint32_t frame : {20u, 45u, 300u}) {
        const PixelImage inFirstSlot = letterAlone(*menu, 0, first, frame, transparent);
        const Box box{400 + offsets[0], 10, 400 + offsets[0] + 128, 138};
        ASSERT_GT(litIn(inFirstSlot, box), 200) << frame;
        for (int slot = 1; slot < 6; ++slot) {
            SCOPED_TRACE(std::to_string(frame) + ", slot " + std::to_string(slot));
            const PixelImage later =
                letterAlone(*menu, slot, first, frame + 10 * static_cast<uint32_t>(slot), transparent);
            const int dx = offsets[slot] - offsets[0];
            int mismatched = 0;
            for (int y = box.top; y < box.bottom; ++y)
                for (int x = box.left; x < box.right; ++x) {
                    const uint8_t* p = inFirstSlot.at(x, inFirstSlot.height - 1 - y);
                    const uint8_t* q = later.at(x + dx, later.height - 1 - y);
                    for (int c = 0; c < 3; ++c) mismatched += std::abs(p[c] - q[c]) > 2;
                }
            EXPECT_EQ(mismatched, 0);
        }
    }
    // While it comes in the letter changes from step to step.
    EXPECT_GT(differences(letterAlone(*menu, 0, first, 20, transparent), letterAlone(*menu, 0, first, 21, transparent),
                          {0, 0, 800, 600})
                  .count,
              0);
    glDeleteTextures(1, &transparent);
}

// While the title falls apart each letter shows twice: in its own slot and, as
// the permuted letter, over another one.
TEST_F(MenuDrawingTest, EachLetterAlsoShowsInItsPermutedSlot) {
    const int slotX[6] = {228, 269, 314, 363, 405, 445};
    struct Case {
        int letter;
        int ownSlot, permutedSlot;
    };
    const Case cases[] = {{1, 0, 2}, {2, 1, 3}, {3, 2, 5}, {4, 3, 1}, {5, 4, 0}, {6, 5, 4}};
    const std::vector<GLuint> letters(menu->letterTextures, menu->letterTextures + 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        for (int i = 0; i < 6; ++i) menu->letterTextures[i] = i == c.letter - 1 ? letters[i] : 0;
        const PixelImage shown = renderAt(*menu, 4600);
        // The middle strip of each slot, narrower than the gap between two letters.
        std::vector<std::pair<long, int>> strips;
        for (int slot = 0; slot < 6; ++slot)
            strips.push_back({brightness(shown, {slotX[slot] + 54, 10, slotX[slot] + 74, 138}), slot});
        std::sort(strips.rbegin(), strips.rend());
        EXPECT_EQ(std::min(strips[0].second, strips[1].second), std::min(c.ownSlot, c.permutedSlot));
        EXPECT_EQ(std::max(strips[0].second, strips[1].second), std::max(c.ownSlot, c.permutedSlot));
    }
    for (int i = 0; i < 6; ++i) menu->letterTextures[i] = letters[i];
}

TEST_F(MenuDrawingTest, MapSelectFramesTheSelectedRow) {
    menu->players = 1;
    menu->survival = 0;
    menu->showMapSelect();
    for (int i = 0; i < 20; ++i) step();  // the frame grows in over 15 steps
    const PixelImage shown = renderAt(*menu, 100);
    writePng(testImagePath(VORNIK_BINARY_DIR, "menu-map-select.png"), shown);
    // The top edge at y 33 from columnX - 130 to virtualWidth + 170 - columnX.
    int litColumns = 0;
    for (int x = 60; x < 780; ++x) litColumns += lit(shown, x, 32) || lit(shown, x, 33) || lit(shown, x, 34);
    EXPECT_GT(litColumns, 700);
    // It ends at its right side (the cursor's wing lies beyond the left one).
    EXPECT_EQ(litIn(shown, {790, 30, 800, 36}), 0);
}

TEST_F(MenuDrawingTest, HowToPlayPageKeepsItsShapeInsideTheWindow) {
    struct Case {
        int width, height;
        Box page;  // in window pixels
    };
    // 1000 x 800: 750 units wide, the page 750 x 515.6; 1000 x 600: 800 x 550 centred;
    // 640 x 600: narrower than 800 units, 640 x 440.
    const Case cases[] = {{1000, 800, {0, 0, 1000, 687}}, {1000, 600, {100, 0, 900, 550}}, {640, 600, {0, 0, 640, 440}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        openWindow(c.width, c.height);
        if (HasFatalFailure()) return;
        menu->showHowToPlay();
        // An opaque white page shows exactly where the page goes.
        glDeleteTextures(1, &menu->pageTextures[0]);
        createTexture(&menu->pageTextures[0]);
        const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        const PixelImage shown = renderAt(*menu, 100);
        const Box inner{c.page.left + 2, c.page.top + 2, c.page.right - 2, c.page.bottom - 2};
        EXPECT_EQ(litIn(shown, inner), (inner.right - inner.left) * (inner.bottom - inner.top));
        // Below it, down to the tops of the page buttons (y 535 in units), nothing.
        const int buttonsTop = 535 * c.height / 600;
        EXPECT_EQ(litIn(shown, {0, c.page.bottom + 2, c.width, buttonsTop - 2}), 0);
        if (c.page.left > 0) {
            EXPECT_EQ(litIn(shown, {0, 0, c.page.left - 2, c.page.bottom}), 0);
            EXPECT_EQ(litIn(shown, {c.page.right + 2, 0, c.width, c.page.bottom}), 0);
        }
    }
}

TEST_F(MenuDrawingTest, ANewScreenFadesInOverTheOneLeftDuringItsFirst40Frames) {
    const Box titleBox{228, 10, 573, 90};     // only the main screen draws here
    const Box valuesBox{550, 195, 720, 325};  // only the settings screen draws here
    const PixelImage mainScreen = renderAt(*menu, 300);
    // Shown and kept, as the loop keeps a frame shown while Enter is down.
    keepNextShownFrame();
    presentFrame();
    glClear(GL_COLOR_BUFFER_BIT);  // by a driver that discards the back buffer on a swap
    menu->showSettings();
    const PixelImage first = renderAt(*menu, 1);
    writePng(testImagePath(VORNIK_BINARY_DIR, "menu-cross-fade-1.png"), first);
    const PixelImage settled = renderAt(*menu, 41);
    writePng(testImagePath(VORNIK_BINARY_DIR, "menu-cross-fade-41.png"), settled);
    ASSERT_GT(litIn(mainScreen, titleBox), 1000);
    ASSERT_GT(litIn(settled, valuesBox), 300);
    EXPECT_GT(litIn(first, titleBox), litIn(mainScreen, titleBox) / 2);
    EXPECT_LT(litIn(first, valuesBox), litIn(settled, valuesBox) / 5);
    EXPECT_EQ(litIn(settled, titleBox), 0);
    // Still coming in late in the fade; from frame 41 on the picture no longer changes.
    const Box all{0, 0, 800, 600};
    const PixelImage late = renderAt(*menu, 60);
    EXPECT_GT(differences(renderAt(*menu, 35), late, all).count, 0);
    EXPECT_GT(differences(renderAt(*menu, 40), late, all).count, 0);
    EXPECT_EQ(differences(settled, late, all).count, 0);
}

// Frame by frame, the screen left goes through Transition3 at twice the step and the new one
// comes in over it through Transition1 at the step.
TEST_F(MenuDrawingTest, TheCrossFadeRunsItsTwoProgramsOnTheStepCount) {
    renderAt(*menu, 300);
    presentFrame();
    menu->showSettings();
    for (uint32_t frame : {1u, 15u, 30u}) {
        SCOPED_TRACE(frame);
        const PixelImage shown = renderAt(*menu, frame);
        // The new screen as drawn before the cross-fade, then mixed with the screen left.
        renderAt(*menu, 41);
        captureScreen(CaptureSlot::Frame);
        glClear(GL_COLOR_BUFFER_BIT);
        useTransition3Program(2.0f * static_cast<float>(frame));
        drawScreenCapture(CaptureSlot::PreviousScreen);
        useTransition1Program(static_cast<float>(frame));
        drawScreenCapture(CaptureSlot::Frame);
        useProgram(shaderPrograms[ShaderProgram::Basic]);
        const PixelImage expected = readScreen();
        EXPECT_GT(litIn(expected, {0, 0, 800, 600}), 1000);
        EXPECT_TRUE(sameIn(shown, expected, {0, 0, 800, 600}));
    }
}

// The steps are counted from the building of each screen: a screen opened late in the
// menu still fades in, and the title coming back plays its opening again.
TEST_F(MenuDrawingTest, EveryScreenCountsItsStepsFromWhenItWasBuilt) {
    const Box titleBox{228, 10, 573, 90};
    for (int i = 0; i < 100; ++i) step();
    menu->selected = 3;
    press(GLFW_KEY_ENTER);
    ASSERT_EQ(menu->screen, MenuScreen::Settings);
    menu->render();
    EXPECT_GT(litIn(readScreen(), titleBox), 0);  // the main screen fading out under it
    press(GLFW_KEY_ESCAPE);
    ASSERT_EQ(menu->screen, MenuScreen::Main);
    for (int i = 0; i < 40; ++i) step();
    menu->render();
    const PixelImage opening = readScreen();
    EXPECT_GT(changedIn(opening, renderAt(*menu, 347), titleBox), 0);
}

TEST_F(MenuDrawingTest, CreditsGlowBuildsUpAndStartsFreshWhenShownAgain) {
    const Box aboveFirstLine{0, 0, 800, 45};  // the first line's glyphs start at y 50
    menu->showCredits();
    for (uint32_t frame = 1; frame <= 120; ++frame) renderAt(*menu, frame);
    const PixelImage glow = background();
    writePng(testImagePath(VORNIK_BINARY_DIR, "menu-credits-glow.png"), glow);
    // The lines leave trails that rise above them, frame after frame.
    EXPECT_GT(litIn(glow, aboveFirstLine), 100);
    EXPECT_GT(litIn(glow, {0, 50, 800, 85}), 1000);

    menu->showMainScreen();
    menu->showCredits();
    EXPECT_EQ(litIn(background(), {0, 0, 800, 600}), 0);
}


// The title's resting look repeats every 300 steps, so a frame is compared with one 300 steps
// away where the title rests; torn letters tear anew every three steps.
TEST_F(MenuDrawingTest, TheTitleFallsApartAndComesBackOnTime) {
    const Box title{200, 0, 600, 140};
    enum class Look { Same, Differs, Brighter };
    struct Case {
        uint32_t frame, other;
        Look expected;
    };
    const Case cases[] = {
        {4100, 3800, Look::Same},      // the second program starts with the resting look
        {4190, 3890, Look::Differs},   // and tears the letters from step 4113 on
        {5112, 5412, Look::Brighter},  // the letters come back twice over
        {5121, 5421, Look::Differs},   // the second copy nearly faded
        {5122, 5422, Look::Same},      // and gone
        {5000, 5003, Look::Differs},   // still torn while the permuted letters show
        {5200, 5203, Look::Same},      // at rest again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        const PixelImage shown = renderAt(*menu, c.frame);
        const PixelImage other = renderAt(*menu, c.other);
        const int changed = changedIn(shown, other, title);
        if (c.expected == Look::Same) {
            EXPECT_EQ(changed, 0);
        } else if (c.expected == Look::Differs) {
            EXPECT_GT(changed, 0);
        } else {
            EXPECT_GT(brightness(shown, title), brightness(other, title) * 13 / 10);
        }
    }

    // The second copy of each letter fades out over ten steps: what it adds to the resting
    // look shrinks from step to step, to a small part by step 5121.
    long added[5];
    const uint32_t flash[5] = {5112, 5114, 5117, 5119, 5121};
    for (int i = 0; i < 5; ++i) {
        added[i] = brightness(renderAt(*menu, flash[i]), title) - brightness(renderAt(*menu, flash[i] + 300), title);
        if (i > 0) {
            EXPECT_LT(added[i], added[i - 1]) << flash[i];
        }
    }
    EXPECT_GT(added[4], 0);
    EXPECT_LT(added[4], added[0] / 4);

    // The permuted letters show from step 4413 to 5111: slot 0 shows letter 5 then.
    const Box slot0{228, 10, 356, 138};
    for (uint32_t frame : {4412u, 4413u, 5111u, 5112u}) {
        SCOPED_TRACE(frame);
        const PixelImage whole = renderAt(*menu, frame);
        const GLuint fifth = menu->letterTextures[4];
        menu->letterTextures[4] = 0;
        const PixelImage withoutFifth = renderAt(*menu, frame);
        menu->letterTextures[4] = fifth;
        EXPECT_EQ(changedIn(whole, withoutFifth, slot0) > 0, frame >= 4413 && frame <= 5111);
    }
}

TEST_F(MenuDrawingTest, TheVersionLineShowsSteadilyOnceTheScreenIsIn) {
    const Box line{0, 560, 300, 600};
    const PixelImage early = renderAt(*menu, 41);
    EXPECT_EQ(changedIn(early, renderAt(*menu, 301), line), 0);
    glClear(GL_COLOR_BUFFER_BIT);
    menu->setProjection();
    useEasterEgg2Program(200);
    drawText("version 1.1", 10, 570, 18, TextAlign::Left);
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    const PixelImage expected = readScreen();
    EXPECT_GT(litIn(expected, line), 50);
    EXPECT_TRUE(sameIn(early, expected, line));
}

TEST_F(MenuDrawingTest, CreditsLinesComeInOneAfterAnother) {
    struct Line {
        int top, bottom;
        uint32_t start;  // the step at which it begins to come in
    };
    const Line lines[] = {{50, 85, 30},    {100, 135, 100}, {140, 170, 140}, {175, 205, 180}, {210, 240, 220},
                          {245, 275, 260}, {295, 330, 330}, {335, 365, 370}, {370, 400, 410}, {405, 435, 450}};
    for (const Line& l : lines) {
        SCOPED_TRACE(l.top);
        const Box band{0, l.top, 800, l.bottom};
        // The first line starts under the screen's own fade-in, whose static hides it.
        if (l.start > 40) {
            menu->showCredits();
            EXPECT_EQ(litIn(renderAt(*menu, l.start), band), 0);
        }
        menu->showCredits();
        EXPECT_GT(litIn(renderAt(*menu, l.start + 45), band), 200);
    }
}

TEST_F(MenuDrawingTest, CreditsReadTheirLinesOnceAllHaveComeIn) {
    struct Line {
        const char* text;
        float y, size;
    };
    const Line lines[] = {{"Game created by Orvo Talmik", 50, 35},
                          {"Music by:", 100, 35},
                          {"Pelbrook12, Hollowmar", 140, 30},
                          {"quernmadlows", 175, 30},
                          {"Ravenet", 210, 30},
                          {"Dunmarle", 245, 30},
                          {"Libraries used:", 295, 35},
                          {"Audio engine : OpenAL Soft and Ogg Vorbis", 335, 30},
                          {"OpenGL Extension Wrangler (glew)", 370, 30},
                          {"OpenGL Framework (glfw)", 405, 30}};
    // One frame on a fresh background, late enough for the last line to be in.
    menu->showCredits();
    const PixelImage shown = renderAt(*menu, 500);
    glClear(GL_COLOR_BUFFER_BIT);
    menu->setProjection();
    for (const Line& l : lines) {
        useCreditsProgram(1000);
        drawText(l.text, 400, l.y, l.size, TextAlign::Centre);
    }
    // The one pass of the afterglow that the frame has had.
    useProgram(shaderPrograms[ShaderProgram::StaticTransition2]);
    postProcessScreen();
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    const PixelImage expected = readScreen();
    const Box text{0, 40, 800, 450};
    EXPECT_GT(litIn(expected, text), 5000);
    EXPECT_TRUE(sameIn(shown, expected, text));
}

// Drawn additively, the title is the sum of its letters, glows and all.
TEST_F(MenuDrawingTest, TheTitleLettersAddUp) {
    const Box title{200, 0, 600, 140};
    const PixelImage whole = renderAt(*menu, 300);
    std::vector<int> sum(static_cast<size_t>(whole.width) * whole.height * 3, 0);
    const std::vector<GLuint> letters(menu->letterTextures, menu->letterTextures + 6);
    for (int alone = 0; alone < 6; ++alone) {
        for (int i = 0; i < 6; ++i) menu->letterTextures[i] = i == alone ? letters[i] : 0;
        const PixelImage one = renderAt(*menu, 300);
        for (int y = title.top; y < title.bottom; ++y)
            for (int x = title.left; x < title.right; ++x)
                for (int c = 0; c < 3; ++c)
                    sum[(static_cast<size_t>(y) * whole.width + x) * 3 + c] += one.at(x, one.height - 1 - y)[c];
    }
    for (int i = 0; i < 6; ++i) menu->letterTextures[i] = letters[i];
    int off = 0;
    for (int y = title.top; y < title.bottom; ++y)
        for (int x = title.left; x < title.right; ++x)
            for (int c = 0; c < 3; ++c) {
                const int added = std::min(255, sum[(static_cast<size_t>(y) * whole.width + x) * 3 + c]);
                off += std::abs(added - whole.at(x, whole.height - 1 - y)[c]) > 4;
            }
    // A few edge samples round apart; blending the letters over each other would part thousands.
    EXPECT_LT(off, 100);
}

TEST_F(MenuDrawingTest, PagesCrossFadeOverThirtySteps) {
    menu->showHowToPlay();
    // Page 1 plain red, page 2 plain green.
    const uint8_t colours[2][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}};
    for (int i = 0; i < 2; ++i) {
        glDeleteTextures(1, &menu->pageTextures[i]);
        createTexture(&menu->pageTextures[i]);
        uint8_t texels[16];
        for (int t = 0; t < 16; ++t) texels[t] = colours[i][t % 4];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    }
    menu->previousPage = 1;
    menu->page = 2;
    struct Case {
        uint8_t pageFade;
        double oldShare;  // of the page left
    };
    // Set to 30 by the turn and counted down before each frame.
    const Case cases[] = {{25, 25.0 / 30}, {15, 0.5}, {5, 5.0 / 30}, {0, 0}};
    const Box inside{10, 10, 790, 500};
    const double pixels = 780.0 * 490.0 * 255.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pageFade));
        menu->pageFade = c.pageFade;
        const PixelImage shown = renderAt(*menu, 100);
        double red = 0, green = 0;
        for (int y = inside.top; y < inside.bottom; ++y)
            for (int x = inside.left; x < inside.right; ++x) {
                const uint8_t* p = shown.at(x, shown.height - 1 - y);
                red += p[0];
                green += p[1];
            }
        EXPECT_NEAR(red / pixels, c.oldShare, 0.05);
        EXPECT_NEAR(green / pixels, 1 - c.oldShare, 0.05);
    }
}

}  // namespace
