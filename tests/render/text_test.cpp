#include <cmath>
#include <string>
#include <unistd.h>

#include "gl_fixture.h"
#include "platform/window.h"
#include "render/drawing.h"
#include "render/text.h"

namespace {

// An atlas whose every texel names its own place: x in R and the low bits of
// G, the row counted down from the picture's top in B and the high bits of G.
GLuint makeCodedAtlas() {
    std::vector<uint32_t> texels(2048 * 512);
    for (int t = 0; t < 512; ++t) {
        int down = 511 - t;  // texture row 0 is the bottom of the picture
        for (int x = 0; x < 2048; ++x) {
            uint32_t g = static_cast<uint32_t>((x >> 8) | ((down >> 8) << 4));
            texels[static_cast<size_t>(t) * 2048 + x] =
                (uint32_t(x & 255) << 24) | (g << 16) | (uint32_t(down & 255) << 8) | 0xff;
        }
    }
    return GlTest::makeTexture(2048, 512, texels);
}

struct Texel {
    int x, down;
};

Texel decode(uint32_t rgb) {
    int r = rgb >> 16, g = (rgb >> 8) & 255, b = rgb & 255;
    return {r | ((g & 15) << 8), b | ((g >> 4) << 8)};
}

struct Span {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // pixels, inclusive
    int minX = 1 << 30, maxX = -1, minDown = 1 << 30, maxDown = -1;  // atlas texels seen
};

// The window is cleared to a colour no texel of the atlas has (G = 255).
constexpr uint32_t background = 0x00ff00;

Span drawn(const PixelImage& image) {
    Span s;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint32_t rgb = GlTest::pixelTopDown(image, x, y);
            if (rgb == background) continue;
            Texel t = decode(rgb);
            s.left = std::min(s.left, x);
            s.right = std::max(s.right, x);
            s.top = std::min(s.top, y);
            s.bottom = std::max(s.bottom, y);
            s.minX = std::min(s.minX, t.x);
            s.maxX = std::max(s.maxX, t.x);
            s.minDown = std::min(s.minDown, t.down);
            s.maxDown = std::max(s.maxDown, t.down);
        }
    return s;
}

class TextTest : public GlTest {
protected:
    void SetUp() override {
        openWindow(800, 600);
        if (HasFatalFailure()) return;
        setOrtho(800, 600);
        fontTexture = makeCodedAtlas();
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

TEST_F(TextTest, LetterACoversItsCellAtFullSize) {
    drawText("A", 100, 50, 76, TextAlign::Left);
    PixelImage image = readScreen();
    Span s = drawn(image);
    // 100 to 129.25 across: pixel centres 100.5 to 128.5; 50 to 126 down.
    EXPECT_EQ(s.left, 100);
    EXPECT_EQ(s.right, 128);
    EXPECT_EQ(s.top, 50);
    EXPECT_EQ(s.bottom, 125);
    // Atlas pixels 507 to 546 across and 76 to 152 down (end exclusive).
    EXPECT_EQ(s.minX, 507);
    EXPECT_EQ(s.maxX, 545);
    EXPECT_EQ(s.minDown, 76);
    EXPECT_EQ(s.maxDown, 151);
    // Upright: the cell's top row at the top of the glyph, its left column at the left.
    EXPECT_EQ(decode(pixelTopDown(image, 100, 50)).down, 76);
    EXPECT_EQ(decode(pixelTopDown(image, 100, 50)).x, 507);
    EXPECT_EQ(decode(pixelTopDown(image, 128, 125)).down, 151);
    EXPECT_EQ(decode(pixelTopDown(image, 128, 125)).x, 545);
}

TEST_F(TextTest, CellsOfCodes) {
    struct Case {
        const char* text;
        int firstX, down;  // cell's left column and top row in the atlas
    };
    const Case cases[] = {
        {" ", 32 * 39, 0}, {"3", 51 * 39, 0}, {"4", 0, 76}, {"a", 45 * 39, 76},
        {"h", 0, 152},     {"z", 18 * 39, 152}, {"~", 22 * 39, 152},
    };
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        drawText(c.text, 200, 100, 76, TextAlign::Left);
        Span s = drawn(readScreen());
        EXPECT_EQ(s.minX, c.firstX) << c.text;
        EXPECT_EQ(s.maxX, c.firstX + 38) << c.text;
        EXPECT_EQ(s.minDown, c.down) << c.text;
        EXPECT_EQ(s.maxDown, c.down + 75) << c.text;
    }
}

TEST_F(TextTest, AlignmentShiftsTheStartByTheTextLength) {
    // Four glyphs at size 100 are 4 x 38.48684211 = 153.947 wide.
    struct Case {
        uint8_t align;
        int left, right;  // first and last covered pixel column
    };
    const Case cases[] = {
        {TextAlign::Left, 400, 553},
        {TextAlign::Centre, 323, 476},  // from 323.03 to 476.97
        {TextAlign::Right, 246, 399},   // from 246.05 to 400
        {7, 246, 399},                  // any other value ends the text too
    };
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        drawText("ABCD", 400, 100, 100, c.align);
        Span s = drawn(readScreen());
        EXPECT_EQ(s.left, c.left) << int(c.align);
        EXPECT_EQ(s.right, c.right) << int(c.align);
        EXPECT_EQ(s.top, 100) << int(c.align);
        EXPECT_EQ(s.bottom, 199) << int(c.align);
    }
}

TEST_F(TextTest, GlyphsAdvanceEvenlyWithoutKerning) {
    // Every byte, a space too, takes the same advance: the third glyph of
    // "i W" starts 2 advances from the start.
    drawText("i W", 0, 0, 76, TextAlign::Left);
    PixelImage image = readScreen();
    EXPECT_EQ(decode(pixelTopDown(image, 57, 10)).x / 39, 32);  // the space ends at 58.5
    EXPECT_EQ(decode(pixelTopDown(image, 59, 10)).x / 39, 'W' - 52);
    EXPECT_EQ(decode(pixelTopDown(image, 30, 10)).x / 39, 32);
    EXPECT_EQ(decode(pixelTopDown(image, 28, 10)).x / 39, 'i' - 104);
}

TEST_F(TextTest, HighByteWrapsAroundTheAtlas) {
    // Byte 200 is code -56: column -56, row -1, so u from -56 x 39 / 2048
    // (texel 1960 after the wrap) and v from 1 up to 1 + 76 / 512 (rows 436
    // to 511 from the top, after the wrap).
    GlyphCell cell = glyphCell(static_cast<char>(200));
    EXPECT_FLOAT_EQ(cell.uLeft, static_cast<float>(-56 * 39 / 2048.0));
    EXPECT_FLOAT_EQ(cell.uRight, static_cast<float>(-55 * 39 / 2048.0));
    EXPECT_FLOAT_EQ(cell.vBottom, 1.0f);
    EXPECT_FLOAT_EQ(cell.vTop, static_cast<float>(1 + 76 / 512.0));
    const char text[] = {static_cast<char>(200), 0};
    drawText(text, 100, 100, 76, TextAlign::Left);
    Span s = drawn(readScreen());
    EXPECT_EQ(s.minX, 2 * 2048 - 56 * 39);
    EXPECT_EQ(s.maxX, 2 * 2048 - 55 * 39 - 1);
    EXPECT_EQ(s.minDown, 436);
    EXPECT_EQ(s.maxDown, 511);
}

TEST_F(TextTest, VerticalTextRunsUpWithGlyphTopsFacingX) {
    struct Case {
        uint8_t align;
        int top, bottom;  // covered rows
    };
    // Two glyphs at size 76: 58.5 long. Left starts at y and runs up.
    const Case cases[] = {{TextAlign::Left, 242, 299}, {TextAlign::Centre, 271, 329}, {TextAlign::Right, 300, 358}};
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        drawTextVertical("AB", 200, 300.25f, 76, c.align);
        PixelImage image = readScreen();
        Span s = drawn(image);
        EXPECT_EQ(s.left, 200) << int(c.align);
        EXPECT_EQ(s.right, 275) << int(c.align);
        EXPECT_EQ(s.top, c.top) << int(c.align);
        EXPECT_EQ(s.bottom, c.bottom) << int(c.align);
        // The glyph's top row lies at x, its left column at the bottom of its run.
        EXPECT_EQ(decode(pixelTopDown(image, 200, c.bottom)).down, 76) << int(c.align);
        EXPECT_EQ(decode(pixelTopDown(image, 275, c.bottom)).down, 151) << int(c.align);
        EXPECT_EQ(decode(pixelTopDown(image, 230, c.bottom)).x / 39, 'A' - 52) << int(c.align);
        EXPECT_EQ(decode(pixelTopDown(image, 230, c.top)).x / 39, 'B' - 52) << int(c.align);
        EXPECT_LT(decode(pixelTopDown(image, 230, c.bottom)).x, decode(pixelTopDown(image, 230, c.bottom - 20)).x);
    }
}

// The glyphs that a number drew, read back from the atlas columns.
std::string readBack(const PixelImage& image, int glyphs, float size) {
    std::string text;
    const float advance = size * 0.3848684211f;
    for (int i = 0; i < glyphs; ++i) {
        uint32_t rgb = GlTest::pixelTopDown(image, static_cast<int>((i + 0.5f) * advance), 10);
        if (rgb == background) break;
        Texel t = decode(rgb);
        text.push_back(static_cast<char>(t.x / 39 + 52 * (t.down / 76)));
    }
    return text;
}

TEST_F(TextTest, NumbersArePrintedThenDrawn) {
    struct FloatCase {
        float value;
        uint8_t decimals;
        const char* expected;
    };
    const FloatCase floats[] = {{59.96f, 1, "60.0"}, {3.14159f, 2, "3.14"}, {7.6f, 0, "8"}, {-0.25f, 1, "-0.2"}};
    for (const FloatCase& c : floats) {
        glClear(GL_COLOR_BUFFER_BIT);
        drawFloat(c.value, c.decimals, 0, 0, 40, TextAlign::Left);
        EXPECT_EQ(readBack(readScreen(), 20, 40), c.expected);
    }
    struct IntCase {
        int value;
        const char* expected;
    };
    const IntCase ints[] = {{-5, "-5"}, {0, "0"}, {-2147483647 - 1, "-2147483648"}};
    for (const IntCase& c : ints) {
        glClear(GL_COLOR_BUFFER_BIT);
        drawInt(c.value, 0, 0, 40, TextAlign::Left);
        EXPECT_EQ(readBack(readScreen(), 20, 40), c.expected);
    }
}

TEST_F(TextTest, OversizedNumbersStayInsideTheirTexts) {
    // A value far beyond 19 characters and a precision beyond one digit:
    // the text is cut at 19 characters and nothing is written past it.
    drawFloat(3.0e38f, 2, 0, 0, 40, TextAlign::Left);
    EXPECT_EQ(readBack(readScreen(), 20, 40).size(), 19u);
    glClear(GL_COLOR_BUFFER_BIT);
    drawFloat(0.5f, 12, 0, 0, 40, TextAlign::Left);
    EXPECT_EQ(readBack(readScreen(), 20, 40), "0.500000000000");
}

// The text as it was drawn with one strip a glyph.
void drawTextAStripAGlyph(const char* text, float x, float y, float size, bool vertical) {
    const float advance = static_cast<float>(size * 0.3848684211);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    for (size_t i = 0; text[i] != 0; ++i) {
        const GlyphCell cell = glyphCell(text[i]);
        const float from = vertical ? y - i * advance : x + i * advance;
        const float to = vertical ? y - (i + 1) * advance : x + (i + 1) * advance;
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2f(cell.uLeft, cell.vBottom);
        vertical ? glVertex2f(x + size, from) : glVertex2f(from, y + size);
        glTexCoord2f(cell.uRight, cell.vBottom);
        vertical ? glVertex2f(x + size, to) : glVertex2f(to, y + size);
        glTexCoord2f(cell.uLeft, cell.vTop);
        vertical ? glVertex2f(x, from) : glVertex2f(from, y);
        glTexCoord2f(cell.uRight, cell.vTop);
        vertical ? glVertex2f(x, to) : glVertex2f(to, y);
        glEnd();
    }
}

TEST_F(TextTest, TextDrawsThePixelsOfOneStripAGlyph) {
    // Multisampled, blended and filtered, at sizes and places between pixels.
    glEnable(GL_MULTISAMPLE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glColor4f(1, 1, 1, 0.6f);
    const char* lines[] = {"Resume game", "1 player survival", "0123456789 %!", "\x7f\xa0\xfe"};
    const auto drawAll = [&](bool batched) {
        glClear(GL_COLOR_BUFFER_BIT);
        float y = 13.3f;
        for (const char* line : lines) {
            for (float size : {17.5f, 30.0f, 51.25f}) {
                if (batched) {
                    drawText(line, 11.6f, y, size, TextAlign::Left);
                } else {
                    drawTextAStripAGlyph(line, 11.6f, y, size, false);
                }
                y += size * 0.6f;
            }
        }
        if (batched) {
            drawTextVertical("Progress", 700.4f, 580.7f, 22.5f, TextAlign::Left);
        } else {
            drawTextAStripAGlyph("Progress", 700.4f, 580.7f, 22.5f, true);
        }
        return readScreen();
    };
    const PixelImage before = drawAll(false);
    const PixelImage after = drawAll(true);
    EXPECT_EQ(after.rgba, before.rgba);
    EXPECT_GT(drawn(after).right, 400);
}

TEST_F(TextTest, EmptyTextBindsTheFontAndDrawsNothing) {
    glBindTexture(GL_TEXTURE_2D, 0);
    drawText("", 100, 100, 50, TextAlign::Centre);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), fontTexture);
    EXPECT_EQ(drawn(readScreen()).right, -1);
}

}  // namespace

namespace {

class FontTest : public GlTest {};

TEST_F(FontTest, LoadsTheAtlasFromTheImageArchiveAndDrawsLegibleText) {
    openWindow(800, 600);
    if (HasFatalFailure()) return;
    ASSERT_EQ(chdir(VORNIK_GAME_DIR), 0);
    loadFont();
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, 2048);
    EXPECT_EQ(height, 512);

    setOrtho(800, 600);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const float sizes[] = {16, 20, 30, 50, 76};
    float y = 10;
    for (float size : sizes) {
        drawText("The quick brown fox, 0123456789!", 10, y, size, TextAlign::Left);
        y += size + 6;
    }
    drawTextVertical("Progress", 760, 590, 22, TextAlign::Left);
    glColor3f(1, 0, 0);
    drawFloat(59.96f, 1, 790, 560, 30, TextAlign::Right);
    PixelImage image = readScreen();
    writePng(testImagePath(VORNIK_BINARY_DIR, "font_sample.png"), image);
    // Glyphs are white with coverage in alpha: the lines show white, the space between black.
    int lit = 0;
    for (int x = 10; x < 400; ++x) lit += pixelTopDown(image, x, 10 + 8) == 0xffffffu;
    EXPECT_GT(lit, 20);

    GLuint font = fontTexture;
    unloadFont();
    EXPECT_FALSE(glIsTexture(font));
}

}  // namespace
