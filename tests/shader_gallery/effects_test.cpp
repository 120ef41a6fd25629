// Effects drawn over geometry rather than over a screen copy: title letters, credits,
// the version line, hints, board effects, beams, the speed-up label and page fades.
#include <cmath>

#include "gallery_fixture.h"
#include "render/shader_programs.h"

using namespace gallery;

namespace {

// A 128 x 128 title letter: an orange ring with a bar, coverage in alpha, colour in
// the transparent texels too.
std::vector<uint8_t> letterPicture() {
    // Measuring from 63.5, the point between texels 63 and 64, keeps the shape symmetric: the bar
    // takes x 55 to 72, eighteen columns, and y 21 to 107.
    std::vector<uint8_t> rgba(128 * 128 * 4);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * 128 + x) * 4];
            float dx = x - 63.5f, dy = y - 63.5f;
            float r = std::sqrt(dx * dx + dy * dy);
            bool on = (r > 34 && r < 54) || (std::fabs(dx) < 9 && y > 20 && y < 108);
            p[0] = 255; p[1] = 170; p[2] = 60; p[3] = on ? 255 : 0;
        }
    return rgba;
}

// A board copy: the test picture in the 384 columns the board fills, and `outside`
// in the columns beyond, which hold unrelated window content in the game.
std::vector<uint8_t> boardPicture(uint8_t outside) {
    // The board's 384 of 512 columns are exactly u 0 to 0.75, the range the effects are drawn
    // with. Alpha is left as testPicture made it; only the three colour bytes of the outer columns
    // change.
    std::vector<uint8_t> picture = testPicture(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 384; x < 512; ++x)
            for (int c = 0; c < 3; ++c) picture[(static_cast<size_t>(y) * 512 + x) * 4 + c] = outside;
    return picture;
}

// Shared drawing helpers for the tests below. Viewport, projection, blend function, current
// program and current colour are GL state that outlives each call, so a helper sets what it
// depends on and a test must not assume that the defaults from SetUp still hold after calling one.
class Effects : public GalleryTest {
protected:
    void SetUp() override {
        GalleryTest::SetUp();
        setOrtho(windowWidth, windowHeight);
    }
    // With both factors GL_ONE, blending ignores the source alpha: the program's colour is added
    // as it stands. Alpha can therefore show in the picture only if the program multiplies it into
    // its colour.
    static void additive() { glBlendFunc(GL_ONE, GL_ONE); }

    // Draws one letter on a cleared window and returns just its 128 x 128 pixels. `amount` reaches
    // only EasterEgg1; for other names it is ignored and the name goes through useTimed.
    Image letter(const std::string& name, float time, float amount, float alpha = 1.0f) {
        // A static local is initialised on the first call only, so all calls share one texture.
        // Its name stays meaningful only as long as the GL context that created it.
        static GLuint texture = makeTexture(128, 128, letterPicture());
        glClear(GL_COLOR_BUFFER_BIT);
        additive();
        if (name == "EasterEgg1") {
            useEasterEgg1Program(time, amount);
        } else {
            useTimed(name, time);
        }
        glColor4f(1, 1, 1, alpha);
        drawTexturedQuad(texture, 200, 100, 128, 128, 0, 1, 0, 1);
        glColor4f(1, 1, 1, 1);
        // Drawing counts y down from the top while GL reads from the bottom left, so the quad's
        // lower edge at 100 + 128 = 228 becomes row windowHeight - 228. The other tests convert
        // their rectangles the same way.
        return readWindow(200, windowHeight - 228, 128, 128);
    }

    // The board viewport of the game: 384 x 512 board units in the lower left.
    // Disturb and Hurt go over the plain board, Disruption (the HUD's copy) over black;
    // an empty name draws the plain board with Basic.
    Image board(const std::string& name, float time1, float time2, uint8_t outside, float uRight = 0.75f) {
        // The texture is made afresh on each call because its content depends on `outside`, and is
        // deleted below once the pixels have been read back.
        GLuint texture = makeTexture(512, 512, boardPicture(outside), GL_RGB);
        // Viewport and projection have the same 384 x 512 size, so one board unit is one pixel and
        // images from different calls can be compared pixel by pixel.
        glViewport(0, 0, 384, 512);
        setOrtho(384, 512);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program("Basic"));
        // `uRight` affects this plain pass only; the effect pass below chooses its own right edge.
        // With an empty name this pass is the whole picture.
        if (name != "Disruption") drawTexturedQuad(texture, 0, 0, 384, 512, 0, uRight, 0, 1);
        if (name == "Hurt") useHurtProgram(time1);
        if (name == "Disruption") useDisruptionProgram(time1, time2);
        if (name == "Disturb") useDisturbProgram(time1, time2);
        // 0.75 * 512 is column 384 exactly, while 0.749 * 512 is about 383.5, which ends the
        // Disruption copy half a texel inside the board.
        if (!name.empty()) drawTexturedQuad(texture, 0, 0, 384, 512, 0, name == "Disruption" ? 0.749f : 0.75f, 0, 1);
        Image out = readWindow(0, 0, 384, 512);
        deleteTexture(texture);
        // Only the viewport goes back to the window. The 384 x 512 projection stays, so a test
        // that draws in window units after board() has to call setOrtho again.
        glViewport(0, 0, windowWidth, windowHeight);
        return out;
    }
};

// Every fourth byte is alpha and is skipped, so an opaque black window counts as black. An image
// without pixels also returns true.
bool isBlack(const Image& image) {
    for (size_t i = 0; i < image.rgba.size(); ++i)
        if (i % 4 != 3 && image.rgba[i] != 0) return false;
    return true;
}

}  // namespace

// Basic has to multiply: a white glyph times a red vertex colour leaves green and blue at exactly
// 0, so `other` counts any pixel where either appears. Color is then checked through the blend
// between two vertex colours.
TEST_F(Effects, BasicModulatesTheTextureAndColorDrawsTheVertexColour) {
    glUseProgram(program("Basic"));
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    drawText(font, "MMMM", 100, 100, 76);
    glColor4f(1, 1, 1, 1);
    Image text = readWindow(100, windowHeight - 176, 100, 76);
    int red = 0, other = 0;
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x) {
            const uint8_t* p = text.at(x, y);
            if (p[0] > 250) ++red;
            if (p[1] != 0 || p[2] != 0) ++other;
        }
    EXPECT_GT(red, 500);  // solid red strokes
    EXPECT_EQ(other, 0);

    glUseProgram(program("Color"));
    glBegin(GL_TRIANGLE_STRIP);
    glColor4f(0, 1, 0, 1); glVertex2f(300, 300);
    glColor4f(0, 1, 0, 1); glVertex2f(200, 300);
    glColor4f(0, 0, 1, 1); glVertex2f(300, 400);
    glColor4f(0, 0, 1, 1); glVertex2f(200, 400);
    glEnd();
    glColor4f(1, 1, 1, 1);
    // This is the pixel row just below y 300. Its centre, 300.5, lies 0.5% of the way to the blue
    // edge, so green is about 254 and blue about 1, which is why the limits are 250 and 5 rather
    // than 255 and 0. The bottom sample, centred on y 399.5, mirrors it.
    Image top = readWindow(250, windowHeight - 301, 1, 1);
    EXPECT_GT(top.at(0, 0)[1], 250);
    EXPECT_LT(top.at(0, 0)[2], 5);
    Image bottom = readWindow(250, windowHeight - 400, 1, 1);
    EXPECT_GT(bottom.at(0, 0)[2], 250);
}

// Draws one 100 x 100 square with colour writes off and then reads the stencil back, so a fragment
// dropped by the program would show up as a 0 among the ones.
TEST_F(Effects, ShadowMarksEveryCoveredPixelInTheStencil) {
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    // GL_ALWAYS together with GL_REPLACE in all three places writes the reference value 1 for each
    // fragment that arrives, whatever the depth test says.
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glBlendFunc(GL_ONE, GL_ONE);
    glUseProgram(program("Shadow"));
    glBegin(GL_TRIANGLE_STRIP);
    glVertex2f(200, 100); glVertex2f(100, 100); glVertex2f(200, 200); glVertex2f(100, 200);
    glEnd();
    // The mask must be restored before anything else is drawn or cleared, since glClear obeys it
    // too and would leave the colour buffer untouched.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    std::vector<uint8_t> stencil(100 * 100);
    // Rows of 100 one-byte values are a multiple of four, so GL's default pack alignment adds no
    // padding and the buffer of 100 * 100 bytes fits exactly.
    glReadPixels(100, windowHeight - 200, 100, 100, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
    for (uint8_t s : stencil) ASSERT_EQ(s, 1);
    // Only the stencil was cleared above, so this relies on the window being black when the test
    // starts.
    EXPECT_TRUE(isBlack(readWindow()));
}

// Compares the letter programs with each other and with themselves at other times. The exact
// comparisons need the same quad, texture and blending on both sides, which letter() provides.
TEST_F(Effects, TitleLetterPowersUpFromNothingAndThenRestsWithoutAPop) {
    EXPECT_TRUE(isBlack(letter("Transition4", -49.0f, 0)));
    EXPECT_TRUE(isBlack(letter("Transition4", 0.0f, 0)));
    // Resting look, away from the periodic glint: the same for any late time.
    Image rest = letter("Transition4", 200.0f, 0);
    // Rules out a black resting picture, which would pass the equality checks below without
    // proving anything.
    EXPECT_GT(meanBrightness(rest), 0.1);
    for (float f : {3500.0f, 5062.0f, 50000.0f}) EXPECT_EQ(maxDifference(letter("Transition4", f, 0), rest), 0) << f;
    // The second copy's alpha can only reach the picture through the program.
    Image half = letter("Transition4", 200.0f, 0, 0.5f);
    for (size_t i = 0; i < rest.rgba.size(); ++i) {
        // Alpha bytes are left out. Halving rounds to whole levels, so 255 becomes 127 or 128 and
        // doubles to 254 or 256; the tolerance of 2 absorbs that.
        if (i % 4 != 3) {
            ASSERT_NEAR(half.rgba[i] * 2, rest.rgba[i], 2);
        }
    }
    // Second program of the letters: identical at amount 0, torn apart at amount 1.
    for (float f : {3513.0f, 3600.0f, 4112.0f})
        EXPECT_LE(maxDifference(letter("EasterEgg1", f, 0), letter("Transition4", f, 0)), 1) << f;
    // Both pictures use time 4500, so `amount` is the only input that can account for the
    // difference.
    Image broken = letter("EasterEgg1", 4500.0f, 1.0f);
    EXPECT_GT(maxDifference(broken, letter("Transition4", 4500.0f, 0)), 100);

    std::vector<Image> frames;
    for (float f : {5.0f, 20.0f, 35.0f, 50.0f, 200.0f, 310.0f}) frames.push_back(letter("Transition4", f, 0));
    for (float a : {0.3f, 0.6f, 1.0f}) frames.push_back(letter("EasterEgg1", 4500.0f, a));
    for (float t : {10.0f, 30.0f, 60.0f}) frames.push_back(letter("EasterEgg2", t, 0));
    Image sheet;
    for (Image& f : frames) {  // letters are small: keep them at full size
        Image big;
        big.width = f.width * 2;
        big.height = f.height * 2;
        big.rgba.resize(static_cast<size_t>(big.width) * big.height * 4);
        for (int y = 0; y < big.height; ++y)
            for (int x = 0; x < big.width; ++x)
                for (int c = 0; c < 4; ++c) big.rgba[(static_cast<size_t>(y) * big.width + x) * 4 + c] = f.at(x / 2, y / 2)[c];
        // `f` is a reference, so this replaces the frame inside the vector. It has to come after
        // the loop, which still reads the small picture; x / 2 and y / 2 repeat each source pixel
        // in a 2 x 2 block.
        f = big;
    }
    keep("title_letters", contactSheet(frames));
}

// Uses the same text drawn with Basic as the yardstick: the effect may change the soft edges of
// the strokes but must neither dim their solid parts nor light the background.
TEST_F(Effects, VersionLineStaysReadableForEveryTimeFromFifty) {
    auto version = [&](const std::string& name, float time) {
        glClear(GL_COLOR_BUFFER_BIT);
        if (name == "EasterEgg2") {
            useEasterEgg2Program(time);
        } else {
            glUseProgram(program(name));
        }
        drawText(font, "version 1.1", 10, 470, 18);
        // Covers y 460 to 500, so the 18-unit line at y 470 has a margin on both sides where stray
        // light would be seen.
        return readWindow(0, windowHeight - 500, 200, 40);
    };
    Image plain = version("Basic", 0);
    EXPECT_TRUE(isBlack(version("EasterEgg2", 0.0f)));
    Image at50 = version("EasterEgg2", 50.0f);
    for (float t : {51.0f, 777.0f, 2600.5f, 100000.0f}) EXPECT_EQ(maxDifference(version("EasterEgg2", t), at50), 0) << t;
    int strokes = 0;
    // Steps a pixel at a time and looks at red only. Pixels between 1 and 249 in the plain text
    // are edge coverage and are deliberately left unchecked.
    for (size_t i = 0; i < plain.rgba.size(); i += 4) {
        if (plain.rgba[i] >= 250) {
            ++strokes;
            EXPECT_GE(at50.rgba[i], 240);
        }
        if (plain.rgba[i] == 0) {
            EXPECT_EQ(at50.rgba[i], 0);
        }
    }
    // Without enough solid pixels the loop above would have had nothing to compare and would pass
    // on a blank line.
    EXPECT_GT(strokes, 40);
    keep("version_line", at50);
}

// Basic's rendering is the finished look. The line has to be black up to time 0, visibly different
// from the finished look at 20, and within one level of it from 45 on.
TEST_F(Effects, CreditsLineIsHiddenUntilItsTimeAndThenPlain) {
    auto line = [&](const std::string& name, float time) {
        glClear(GL_COLOR_BUFFER_BIT);
        if (name == "Credits") {
            useCreditsProgram(time);
        } else {
            glUseProgram(program(name));
        }
        drawText(font, "Game created by Orvo Talmik", 50, 200, 35);
        return readWindow(0, windowHeight - 260, windowWidth, 80);
    };
    Image plain = line("Basic", 0);
    EXPECT_TRUE(isBlack(line("Credits", -30.0f)));
    EXPECT_TRUE(isBlack(line("Credits", 0.0f)));
    Image partly = line("Credits", 20.0f);
    EXPECT_GT(maxDifference(partly, plain), 50);
    for (float t : {45.0f, 100.0f, 5000.0f}) EXPECT_LE(maxDifference(line("Credits", t), plain), 1) << t;
    std::vector<Image> frames;
    for (float t : {5.0f, 15.0f, 25.0f, 35.0f, 60.0f}) frames.push_back(line("Credits", t));
    keep("credits", contactSheet(frames));
}

TEST_F(Effects, HintBoxAndBlackTextWipeInHoldAndWipeOut) {
    // A white box texture with black top and bottom lines, transparent above and below.
    std::vector<uint8_t> box(4 * 128 * 4, 0);
    // Rows 39 to 88 are opaque, leaving 39 clear rows on either side. The quad is 128 units tall,
    // so one row is one unit: with its top at 161 the box shows from y 200 to 250, and the 30-unit
    // text at y 210 fits inside.
    for (int y = 39; y < 89; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t g = (y == 39 || y == 88) ? 0 : 255;
            uint8_t* p = &box[(static_cast<size_t>(y) * 4 + x) * 4];
            p[0] = g; p[1] = g; p[2] = g; p[3] = 255;
        }
    GLuint boxTexture = makeTexture(4, 128, box);
    // `start` and `end` serve both as the quad's edges and as the limits given to the transition
    // programs. They must stay the same values, or the wipe would no longer line up with the box.
    const float start = 100, end = 460, top = 161;
    auto hint = [&](const char* boxProgram, const char* textProgram, float age) {
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program("Basic"));
        drawTexturedQuad(picture, 0, 0, windowWidth, windowHeight, 0, 1, 0, 1);
        // Selects one of three known programs. Any other name matches nothing and silently leaves
        // the previous program in use.
        auto set = [&](const std::string& name) {
            if (name == "Basic") glUseProgram(program(name));
            if (name == "TextTransition1") useTextTransition1Program(age, start, end);
            if (name == "TextTransition2") useTextTransition2Program(age, start, end);
        };
        set(boxProgram);
        drawTexturedQuad(boxTexture, start, top, end - start, 128, 0, 1, 0, 1);
        set(textProgram);
        drawText(font, "Build a cannon here", start + 20, 210, 30);
        return readWindow(0, windowHeight - 300, windowWidth, 150);
    };
    // The background alone, drawn through the same steps as in `hint`, so that a fully hidden hint
    // can be required to match it exactly.
    Image noHint = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program("Basic"));
        drawTexturedQuad(picture, 0, 0, windowWidth, windowHeight, 0, 1, 0, 1);
        return readWindow(0, windowHeight - 300, windowWidth, 150);
    }();
    // Held, the box is its texture unchanged.
    Image plainBox = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program("Basic"));
        drawTexturedQuad(picture, 0, 0, windowWidth, windowHeight, 0, 1, 0, 1);
        drawTexturedQuad(boxTexture, start, top, end - start, 128, 0, 1, 0, 1);
        return readWindow(0, windowHeight - 300, windowWidth, 150);
    }();
    // White Basic text on the white inside of the box leaves no trace, so this comparison judges
    // the box program alone.
    EXPECT_EQ(maxDifference(hint("TextTransition1", "Basic", 200.0f), plainBox), 0);
    // Held: the box exactly as its texture, the text dark on it (drawn in white).
    Image held = hint("TextTransition1", "TextTransition2", 200.0f);
    int dark = 0;
    // Row 75 of the read-back is y 224 to 225, halfway down the 30-unit text, and x 130 to 400
    // stays clear of the box's ends. A channel sum below 60 means nearly black.
    for (int x = 130; x < 400; ++x) {
        const uint8_t* p = held.at(x, 75);
        if (p[0] + p[1] + p[2] < 60) ++dark;
    }
    EXPECT_GT(dark, 20);
    Image gone = hint("TextTransition1", "TextTransition2", 549.0f);
    EXPECT_EQ(maxDifference(gone, noHint), 0);  // gone at the end of its life
    // Wiping in: the left end first.
    Image early = hint("TextTransition1", "TextTransition2", 12.0f);
    // Row 60 is y 239 to 240, inside the box. x 110 lies left of the text, which starts at 120,
    // and x 450 is just before the box's end at 460. A sum above 700 of 765 is the white box;
    // below 600 the box has not arrived yet.
    const uint8_t* leftEnd = early.at(110, 60);
    const uint8_t* rightEnd = early.at(450, 60);
    EXPECT_GT(leftEnd[0] + leftEnd[1] + leftEnd[2], 700);
    EXPECT_LT(rightEnd[0] + rightEnd[1] + rightEnd[2], 600);
    EXPECT_EQ(maxDifference(hint("TextTransition1", "TextTransition2", 0.0f), noHint), 0);
    std::vector<Image> frames;
    for (float age : {6.0f, 14.0f, 24.0f, 200.0f, 455.0f, 475.0f}) frames.push_back(hint("TextTransition1", "TextTransition2", age));
    keep("hint", contactSheet(frames));
    deleteTexture(boxTexture);
}

TEST_F(Effects, BoardEffectsVanishAtZeroAndNeverReadPastTheBoard) {
    Image plain = board("", 0, 0, 0);
    // Disruption stretches a slightly narrower part of the texture over the same quad, so it needs
    // a reference with the same crop; otherwise the stretch itself would count as a difference.
    Image plainHud = board("", 0, 0, 0, 0.749f);
    struct Case {
        const char* program;
        float time1, time2;
        bool identity;
    };
    // The identity rows for Disruption and Disturb pass a time2 other than zero, so they show that
    // time1 = 0 alone switches the effect off. Hurt takes only time1.
    const Case cases[] = {
        {"Disruption", 0, 100, true}, {"Disruption", 300, 40, false}, {"Disruption", 780, 300, false},
        {"Disturb", 0, 77, true},     {"Disturb", 100, 500, false},   {"Disturb", 200, 1234, false},
        {"Hurt", 0, 0, true},         {"Hurt", 110, 0, false},        {"Hurt", 220, 0, false},
    };
    for (const Case& c : cases) {
        Image out = board(c.program, c.time1, c.time2, 0);
        const Image& reference = std::string(c.program) == "Disruption" ? plainHud : plain;
        if (c.identity) {
            EXPECT_LE(maxDifference(out, reference), 1) << c.program;
        } else {
            EXPECT_GT(maxDifference(out, reference), 40) << c.program << " " << c.time1;
        }
        // Draws the case again with the outer columns white instead of black. A single sample from
        // beyond the board would carry that change into the picture, so the two must match
        // exactly.
        EXPECT_EQ(maxDifference(out, board(c.program, c.time1, c.time2, 255)), 0) << c.program << " " << c.time1;
    }
    std::vector<Image> frames;
    for (const Case& c : cases) frames.push_back(board(c.program, c.time1, c.time2, 0));
    keep("board_effects", contactSheet(frames));
}

// The texture's alpha is 255 throughout, so its black rows cannot disappear through texture alpha.
// The same draw with vertex alpha 0 serves as the reference for the bare board.
TEST_F(Effects, SpeedUpLabelShowsOnlyItsLightOverTheBoard) {
    // Baked label: black with a red band and a dim red glow band.
    std::vector<uint8_t> label(256 * 64 * 4, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            uint8_t* p = &label[(static_cast<size_t>(y) * 256 + x) * 4];
            // Full red fills rows 28 to 35, and the dim glow of 80 fills rows 20 to 27 and 36 to
            // 43 around it.
            p[0] = (y >= 28 && y < 36) ? 255 : (y >= 20 && y < 44) ? 80 : 0;
            p[3] = 255;
        }
    GLuint texture = makeTexture(256, 64, label, GL_RGB);
    auto draw = [&](float alpha) {
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program("Basic"));
        drawTexturedQuad(picture, 0, 0, windowWidth, windowHeight, 0, 1, 0, 1);
        glUseProgram(program("SpeedUp"));
        glColor4f(1, 1, 1, alpha);
        drawTexturedQuad(texture, 60, 60, 300, 70, 0, 1, 0, 1);
        glColor4f(1, 1, 1, 1);
        return readWindow();
    };
    Image none = draw(0.0f);
    Image full = draw(1.0f);
    // Rows of the label that are black leave the board as it was.
    for (int x = 70; x < 350; x += 7) {
        // The 64 rows are stretched over 70 units from y 60. The glow begins at 60 + 20 * 70 / 64,
        // about y 82, so y 64 is still black, while the hot band runs from about y 91 to 99 and
        // contains the y 95 sampled below.
        int yBlack = windowHeight - 64;  // 4 units below the label's top
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(full.at(x, yBlack)[c], none.at(x, yBlack)[c], 1) << x;
        const uint8_t* hot = full.at(x, windowHeight - 95);  // the middle of the label
        EXPECT_GT(hot[0], 250) << x;
        EXPECT_LT(hot[1], 5) << x;
    }
    keep("speed_up", full);
    deleteTexture(texture);
}

// Each blur runs along one axis, so the same checks serve both: the test picture and the `at`
// helper switch axis with `vertical`.
TEST_F(Effects, GlowBlursSpreadAFewPixelsAndNeverWrap) {
    struct Case {
        const char* program;
        bool vertical;
    };
    for (const Case& c : {Case{"BlurV", true}, Case{"BlurH", false}}) {
        // This local hides the fixture's `picture`, the texture that other tests draw as
        // background.
        std::vector<uint8_t> picture(256 * 64 * 4, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 256; ++x) {
                // A band five pixels wide in the middle and a line on the far edge.
                bool lit = c.vertical ? ((y >= 30 && y <= 34) || y == 63) : ((x >= 126 && x <= 130) || x == 255);
                picture[(static_cast<size_t>(y) * 256 + x) * 4] = lit ? 255 : 0;
                picture[(static_cast<size_t>(y) * 256 + x) * 4 + 3] = 255;
            }
        GLuint texture = makeTexture(256, 64, picture, GL_RGB);
        // Texture, viewport and projection are all 256 x 64, so a distance in pixels below is the
        // same distance in texels.
        glViewport(0, 0, 256, 64);
        setOrtho(256, 64);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program(c.program));
        glColor4f(1, 0, 0, 1);
        drawTexturedQuad(texture, 0, 0, 256, 64, 0, 1, 0, 1);
        glColor4f(1, 1, 1, 1);
        Image out = readWindow(0, 0, 256, 64);
        glViewport(0, 0, windowWidth, windowHeight);
        auto at = [&](int along) { return c.vertical ? out.at(60, along)[0] : out.at(along, 30)[0]; };
        // The centre of the five-pixel band: 30 to 34 gives 32, 126 to 130 gives 128. Adding 4
        // lands two pixels outside the band, where the blur must reach, and adding 8 lands six
        // pixels outside, where it must have ended.
        int middle = c.vertical ? 32 : 128;
        EXPECT_GT(at(middle), 200) << c.program;
        EXPECT_GT(at(middle + 4), 20) << c.program;   // spread
        EXPECT_EQ(at(middle + 8), 0) << c.program;    // but only a few pixels
        EXPECT_EQ(at(0), 0) << c.program;                         // the far edge does not wrap round
        EXPECT_EQ(at(c.vertical ? 2 : 2), 0) << c.program;
        EXPECT_EQ(out.at(10, 10)[1], 0) << c.program;            // the colour stays red
        deleteTexture(texture);
    }
}

TEST_F(Effects, BeamGlowIsSoftAndItsCoreWhiteHot) {
    auto beam = [&](const char* name) {
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program(name));
        // Half a beam's band: alpha 1 at the centre line (y 300), 0 at the edge (y 315).
        glBegin(GL_TRIANGLE_STRIP);
        glColor4f(1, 0, 0, 1); glVertex2f(500, 300);
        glColor4f(1, 0, 0, 1); glVertex2f(100, 300);
        glColor4f(1, 0, 0, 0); glVertex2f(500, 315);
        glColor4f(1, 0, 0, 0); glVertex2f(100, 315);
        glEnd();
        glColor4f(1, 1, 1, 1);
        // Row 15 is centred on y 300.5, where alpha has fallen to about 0.97; row 8 on 307.5,
        // alpha 0.5; row 6 on 309.5, alpha 0.37; row 2 on 313.5, alpha 0.1. Rows 0 and 16 lie just
        // outside the band, so the checks use only rows between them.
        return readWindow(300, windowHeight - 316, 1, 17);
    };
    Image glow = beam("Line");
    Image core = beam("Line2");
    // Rows of the read-back run from the band's edge (0) up to the centre line (16).
    EXPECT_GT(glow.at(0, 15)[0], glow.at(0, 8)[0]);
    EXPECT_GT(glow.at(0, 8)[0], glow.at(0, 2)[0]);
    EXPECT_LT(glow.at(0, 15)[1], 10);  // the glow keeps the beam's colour
    EXPECT_GT(core.at(0, 15)[1], 150);  // white-hot centre
    EXPECT_LT(core.at(0, 6)[0], glow.at(0, 6)[0]);  // and narrower than the glow

    // For the eye: a strike and a zap at full and half life over dark sand, both passes.
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program("Color"));
    glColor4f(0.35f, 0.17f, 0.05f, 1.0f);
    drawQuad(0, 0, windowWidth, windowHeight);
    struct Beam {
        float x0, y0, x1, y1, r, g, b, life;
    };
    const Beam beams[] = {{60, 480, 160, 40, 1, 0, 0, 1.0f}, {200, 480, 300, 40, 1, 0, 0, 0.5f},
                          {340, 480, 440, 40, 0.5f, 0.5f, 1, 1.0f}, {480, 480, 580, 40, 0.5f, 0.5f, 1, 0.5f}};
    // The program is the outer loop, so the glow of all four beams is down before the first core
    // is drawn.
    for (const char* name : {"Line", "Line2"}) {
        glUseProgram(program(name));
        for (const Beam& b : beams) {
            float dx = b.x1 - b.x0, dy = b.y1 - b.y0, len = std::sqrt(dx * dx + dy * dy);
            // The beam's unit normal scaled to a half width of 15. For the first beam dx = 100 and
            // dy = -440, so len is about 451 and the offset about (14.6, 3.3). A beam of zero
            // length would divide by zero.
            float nx = -dy / len * 15.0f, ny = dx / len * 15.0f;
            // Each side is its own strip of four vertex pairs, rim first and then centre line.
            // Alpha is 0 along the rim and at both tips and equals `life` on the centre line from
            // 10% to 90% of the length, so the beam fades sideways and at its ends.
            for (float side : {1.0f, -1.0f}) {
                glBegin(GL_TRIANGLE_STRIP);
                glColor4f(b.r, b.g, b.b, 0); glVertex2f(b.x0 + side * nx, b.y0 + side * ny);
                glColor4f(b.r, b.g, b.b, 0); glVertex2f(b.x0, b.y0);
                glColor4f(b.r, b.g, b.b, 0); glVertex2f(b.x0 + dx * 0.1f + side * nx, b.y0 + dy * 0.1f + side * ny);
                glColor4f(b.r, b.g, b.b, b.life); glVertex2f(b.x0 + dx * 0.1f, b.y0 + dy * 0.1f);
                glColor4f(b.r, b.g, b.b, 0); glVertex2f(b.x0 + dx * 0.9f + side * nx, b.y0 + dy * 0.9f + side * ny);
                glColor4f(b.r, b.g, b.b, b.life); glVertex2f(b.x0 + dx * 0.9f, b.y0 + dy * 0.9f);
                glColor4f(b.r, b.g, b.b, 0); glVertex2f(b.x1 + side * nx, b.y1 + side * ny);
                glColor4f(b.r, b.g, b.b, 0); glVertex2f(b.x1, b.y1);
                glEnd();
            }
        }
    }
    glColor4f(1, 1, 1, 1);
    keep("beams", readWindow());
}

// Each light is drawn alone over black with additive blending, so the pixels read back are that
// light's contribution and nothing else. The ground has one flat colour, which leaves the normals
// and the light's position as the only causes of a difference.
TEST_F(Effects, LightsShadeTheSandTheWayTheyPoint) {
    // Sand with a ridge: the left half tilts towards +x, the right half towards -x.
    std::vector<uint8_t> ground(512 * 512 * 4), normals(512 * 512 * 4);
    for (size_t i = 0; i < 512 * 512; ++i) {
        size_t x = i % 512;
        ground[i * 4] = 128; ground[i * 4 + 1] = 64; ground[i * 4 + 2] = 16; ground[i * 4 + 3] = 255;
        // The x component is 40 above or below 127, the value y uses for no tilt, so the two
        // halves lean by equal amounts in opposite directions.
        normals[i * 4] = x < 256 ? 167 : 87; normals[i * 4 + 1] = 127; normals[i * 4 + 2] = 200; normals[i * 4 + 3] = 255;
    }
    GLuint groundTexture = makeTexture(512, 512, ground, GL_RGB);
    GLuint normalTexture = makeTexture(512, 512, normals, GL_RGB);
    auto lit = [&](const std::function<void(GLuint)>& set) {
        glViewport(0, 0, 512, 512);
        setOrtho(512, 512);
        glClear(GL_COLOR_BUFFER_BIT);
        additive();
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, normalTexture);
        // Unit 0 is made active again so that later texture binds do not replace the normal map on
        // unit 1.
        glActiveTexture(GL_TEXTURE0);
        set(0);
        drawTexturedQuad(groundTexture, 0, 0, 512, 512, 0, 1, 0, 1);
        Image out = readWindow(0, 0, 512, 512);
        glViewport(0, 0, windowWidth, windowHeight);
        return out;
    };
    // Board point (x, y) in the y-down read-back.
    auto red = [](const Image& image, int x, int y) { return static_cast<int>(image.at(x, 511 - y)[0]); };

    Image env = lit([&](GLuint) {
        useEnvLightProgram(1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    });
    EXPECT_GT(red(env, 100, 200), red(env, 400, 200) + 10);  // the face turned to the light is brighter
    EXPECT_GT(red(env, 400, 200), 0);

    Image spot = lit([&](GLuint) {
        // With y running down, an angle of -pi/2 points up the board. From (192, 490) the samples
        // at y 390 and 290 are 100 and 200 units along the aim, y 150 is 340 away and past the
        // reach of 300, and (292, 490) is 90 degrees off the aim.
        useSpotLightProgram(192.0f, 490.0f, -1.5707963f, 300.0f, 1.1f, 1.0f, 0.9f);  // straight up
    });
    EXPECT_GT(red(spot, 192, 390), 30);                       // along the barrel
    EXPECT_GT(red(spot, 192, 390), red(spot, 192, 290));       // fading with distance
    EXPECT_EQ(red(spot, 292, 490), 0);                         // beside it, outside the cone
    EXPECT_EQ(red(spot, 192, 150), 0);                         // beyond its reach

    Image flash = lit([&](GLuint) {
        // The samples at y 250, 300 and 360 are 6, 44 and 104 units from the centre, so the last
        // falls just outside the radius of 100.
        useLightProgram(192.0f, 256.0f, 100.0f, 1.5f, 0.0f, 0.0f);
    });
    EXPECT_GT(red(flash, 192, 250), red(flash, 192, 300));
    EXPECT_GT(red(flash, 192, 300), 0);
    EXPECT_EQ(red(flash, 192, 360), 0);
    EXPECT_EQ(static_cast<int>(flash.at(192, 255)[1]), 0);  // a red light adds no green
    keep("lights", contactSheet({env, spot, flash}));
    deleteTexture(groundTexture);
    deleteTexture(normalTexture);
}

TEST_F(Effects, PageCrossFadeAddsUpToOnePage) {
    GLuint page = makeTexture(windowWidth, windowHeight, testPicture(windowWidth, windowHeight), GL_RGB);
    auto fade = [&](int pageFade) {
        glClear(GL_COLOR_BUFFER_BIT);
        additive();
        // The two draws get times that add up to 30, for example 2 and 28 when pageFade is 28.
        // With additive blending their sum has to match one plain page, which the loop below
        // checks to within 4% of mean brightness.
        useInfoTransitionProgram(static_cast<float>(30 - pageFade));
        drawTexturedQuad(page, 0, 0, windowWidth, windowHeight, 0, 1, 0, 1);
        useInfoTransitionProgram(static_cast<float>(pageFade));
        drawTexturedQuad(page, 0, 0, windowWidth, windowHeight, 0, 1, 0, 1);
        return readWindow();
    };
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program("Basic"));
    drawTexturedQuad(page, 0, 0, windowWidth, windowHeight, 0, 1, 0, 1);
    double plain = meanBrightness(readWindow());
    std::vector<Image> frames;
    for (int pageFade : {28, 20, 15, 8, 1}) {
        frames.push_back(fade(pageFade));
        EXPECT_NEAR(meanBrightness(frames.back()), plain, 0.04 * plain) << pageFade;
    }
    // For the eye: two different pages.
    GLuint other = makeTexture(windowWidth, windowHeight, testPicture(windowWidth, windowHeight), GL_RGB);
    std::vector<Image> change;
    for (int pageFade : {29, 22, 15, 8, 1}) {
        glClear(GL_COLOR_BUFFER_BIT);
        additive();
        useInfoTransitionProgram(static_cast<float>(30 - pageFade));
        drawTexturedQuad(page, 0, 0, windowWidth, windowHeight, 0, 1, 0, 1);
        useInfoTransitionProgram(static_cast<float>(pageFade));
        // Running both u and v from 1 to 0 turns the picture by 180 degrees, so the same content
        // can stand in as a second page.
        drawTexturedQuad(other, 0, 0, windowWidth, windowHeight, 1, 0, 1, 0);  // turned round
        change.push_back(readWindow());
    }
    keep("info_transition", contactSheet(change));
    (void)frames;
    deleteTexture(other);
    deleteTexture(page);
}
