// The bitmap-font atlas: layout, colour and legibility at the sizes the game uses.
#include <algorithm>
#include <climits>
#include <cmath>

#include "gallery_fixture.h"

using namespace gallery;

namespace {

constexpr int cellWidth = 39;
constexpr int cellHeight = 76;

// Alpha of atlas pixel (x, y), y from the top of the picture.
int alphaAt(const Image& font, int x, int y) { return font.rgba[(static_cast<size_t>(y) * font.width + x) * 4 + 3]; }

struct CellStats {
    int opaque = 0;        // alpha above 200
    int edgeCoverage = 0;  // largest alpha in the two outer columns on each side
    double centreY = 0.0;  // centre of coverage, rows from the cell's top
};

CellStats cellStats(const Image& font, int code) {
    CellStats stats;
    int x0 = (code % 52) * cellWidth, y0 = (code / 52) * cellHeight;
    double sum = 0.0, weighted = 0.0;
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < cellWidth; ++x) {
            int a = alphaAt(font, x0 + x, y0 + y);
            if (a > 200) ++stats.opaque;
            if (x < 2 || x >= cellWidth - 2) stats.edgeCoverage = std::max(stats.edgeCoverage, a);
            sum += a;
            weighted += a * (y + 0.5);
        }
    stats.centreY = sum > 0 ? weighted / sum : 0.0;
    return stats;
}

}  // namespace

TEST(FontAtlas, IsWhiteEverywhereWithCoverageInAlpha) {
    Image font = loadFontPixels();
    ASSERT_EQ(font.width, 2048);
    ASSERT_EQ(font.height, 512);
    for (size_t i = 0; i < font.rgba.size(); i += 4) {
        ASSERT_EQ(font.rgba[i], 255);
        ASSERT_EQ(font.rgba[i + 1], 255);
        ASSERT_EQ(font.rgba[i + 2], 255);
    }
}

TEST(FontAtlas, EveryPrintableGlyphSitsInItsOwnCell) {
    Image font = loadFontPixels();
    ASSERT_FALSE(font.rgba.empty());
    EXPECT_EQ(cellStats(font, ' ').opaque, 0);
    EXPECT_EQ(cellStats(font, 127).opaque, 0);
    for (int code = 33; code <= 126; ++code) {
        CellStats stats = cellStats(font, code);
        // Heavy strokes: even '.' and '\'' keep a solid core.
        EXPECT_GE(stats.opaque, 60) << static_cast<char>(code);
        // Side bearings: glyphs of neighbouring cells never touch.
        EXPECT_EQ(stats.edgeCoverage, 0) << static_cast<char>(code);
    }
    // Capitals are centred on the cell's middle (menu buttons centre the cell on a row).
    for (char c : {'H', 'E', 'M', 'X'}) EXPECT_NEAR(cellStats(font, c).centreY, 38.0, 3.0) << c;
}

class FontRendering : public GalleryTest {};

TEST_F(FontRendering, SmallTextKeepsEveryGlyphSolidAndDistinct) {
    // The boot log's 16-unit glyphs shrink each cell about 4.75 times without mipmaps.
    setOrtho(windowWidth, windowHeight);
    glUseProgram(program("Basic"));
    const float size = 16.0f;
    std::vector<std::vector<int>> glyphs;
    for (int code = 33; code <= 126; ++code) {
        char text[2] = {static_cast<char>(code), 0};
        float x = 10.0f + ((code - 33) % 40) * 12.0f;
        float y = 10.0f + ((code - 33) / 40) * 24.0f;
        drawText(font, text, x, y, size);
    }
    Image out = readWindow();
    keep("font_glyphs_16", out);
    for (int code = 33; code <= 126; ++code) {
        int px = 10 + ((code - 33) % 40) * 12, py = 10 + ((code - 33) / 40) * 24;
        std::vector<int> g;
        int peak = 0;
        // 7 pixels cover the 6.16-unit glyph.
        for (int y = py; y < py + 16; ++y)
            for (int x = px; x < px + 7; ++x) {
                int v = out.at(x, windowHeight - 1 - y)[0];
                g.push_back(v);
                peak = std::max(peak, v);
            }
        EXPECT_GE(peak, 200) << static_cast<char>(code);
        glyphs.push_back(g);
    }
    // No two glyphs shrink into the same blob ('l' and '1', 'O' and '0', ...).
    int closest = INT_MAX;
    std::string pair;
    for (size_t a = 0; a < glyphs.size(); ++a)
        for (size_t b = a + 1; b < glyphs.size(); ++b) {
            int d = 0;
            for (size_t i = 0; i < glyphs[a].size(); ++i) d += std::abs(glyphs[a][i] - glyphs[b][i]);
            if (d < closest) {
                closest = d;
                pair = std::string(1, static_cast<char>(33 + a)) + static_cast<char>(33 + b);
            }
        }
    EXPECT_GT(closest, 600) << "closest pair " << pair;
}

TEST_F(FontRendering, CorruptedBytesDrawAsGarbageRatherThanBlanks) {
    // Bytes 128-255 wrap onto the control-code cells and the two low bands of the atlas.
    setOrtho(windowWidth, windowHeight);
    glUseProgram(program("Basic"));
    int blank = 0;
    std::vector<char> line;
    for (int byte = 128; byte <= 255; ++byte) {
        char text[2] = {static_cast<char>(byte), 0};
        glClear(GL_COLOR_BUFFER_BIT);
        drawText(font, text, 0, 0, 76);
        Image glyph = readWindow(0, windowHeight - 76, 29, 76);
        int lit = 0;
        for (size_t i = 0; i < glyph.rgba.size(); i += 4) lit += glyph.rgba[i] > 128;
        if (lit < 40) ++blank;
        line.push_back(static_cast<char>(byte));
    }
    EXPECT_LT(blank, 13);  // at most a tenth
    glClear(GL_COLOR_BUFFER_BIT);
    line.push_back(0);
    drawText(font, "Loading memory random", 5, 5, 16);
    drawText(font, line.data(), 5, 25, 16);
    drawText(font, line.data() + 64, 5, 45, 30);
    keep("font_corrupted", readWindow());
}

TEST_F(FontRendering, SampleTextAtTheGamesSizes) {
    // Not an assertion of looks: the picture is for people to judge. It asserts only
    // that each size draws something inside its own line.
    setOrtho(windowWidth, windowHeight);
    glUseProgram(program("Basic"));
    float y = 5.0f;
    std::vector<std::pair<float, float>> lines;
    for (float size : {16.0f, 18.0f, 20.0f, 23.0f, 30.0f, 50.0f, 108.0f}) {
        drawText(font, size < 60 ? "Loading shaders... Score 1234 Quit? (map 7)" : "Game over!", 5, y, size);
        lines.push_back({y, size});
        y += size + 6.0f;
    }
    Image out = readWindow();
    keep("font_sizes", out);
    for (const auto& line : lines) {
        int lit = 0;
        for (int row = static_cast<int>(line.first); row < static_cast<int>(line.first + line.second); ++row)
            for (int x = 0; x < windowWidth; ++x) lit += out.at(x, windowHeight - 1 - row)[0] > 128;
        EXPECT_GT(lit, 10 * line.second) << "size " << line.second;
    }
}
