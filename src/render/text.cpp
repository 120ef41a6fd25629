/*
 * Draws strings as textured quads cut from one bitmap-font atlas. The string drawers step by a
 * fixed width, shift the start by the alignment, look up the atlas cell of each byte and batch one
 * strip a glyph; the number drawers format into a local buffer and pass it on. They share
 * fontTexture, so loadFont has to run first.
 */
#include "render/text.h"

#include <cstdio>
#include <cstring>

#include "render/drawing.h"
#include "render/texture.h"

GLuint fontTexture = 0;

void loadFont() { loadTexture(&fontTexture, "font.tvx"); }

void unloadFont() { glDeleteTextures(1, &fontTexture); }

// Glyph width as a fraction of its height. A 39 x 76 cell would give about 0.513, so glyphs are
// drawn at three quarters of their width in the atlas.
static constexpr double glyphAdvance = 0.3848684211;

GlyphCell glyphCell(char byte) {
    // Signed on every platform: bytes from 128 up turn negative, skip the loop below and keep a
    // negative column.
    int c = static_cast<int8_t>(byte);
    int column = c;
    while (column > 51) column -= 52;
    // 'A' is 65: column 13, row 1, so uLeft is 507 / 2048 and vTop is 1 - 76 / 512.
    int row = c / 52;
    GlyphCell cell;
    cell.uLeft = static_cast<float>(column * 39 / 2048.0);
    cell.uRight = static_cast<float>((column + 1) * 39 / 2048.0);
    cell.vBottom = static_cast<float>(1.0 - (row + 1) * 76 / 512.0);
    cell.vTop = static_cast<float>(1.0 - row * 76 / 512.0);
    return cell;
}

// The share of the text's length that lies before the given position.
static float alignFactor(uint8_t align) {
    if (align == TextAlign::Left) return 0.0f;
    if (align == TextAlign::Centre) return 0.5f;
    return 1.0f;
}

void drawText(const char* text, float x, float y, float size, uint8_t align) {
    const float advance = static_cast<float>(size * glyphAdvance);
    const size_t length = std::strlen(text);
    const float start = x - alignFactor(align) * static_cast<float>(length) * advance;
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    // One strip a glyph, all in one call.
    StripBatch glyphs(StripBatch::Attributes::TexCoords);
    for (size_t i = 0; text[i] != 0; ++i) {
        const GlyphCell cell = glyphCell(text[i]);
        // Worked out from the index, not summed, so a glyph's right edge equals the next one's
        // left edge.
        const float left = start + static_cast<float>(i) * advance;
        const float right = start + static_cast<float>(i + 1) * advance;
        glyphs.texCoord(cell.uLeft, cell.vBottom);
        glyphs.vertex(left, y + size);
        glyphs.texCoord(cell.uRight, cell.vBottom);
        glyphs.vertex(right, y + size);
        glyphs.texCoord(cell.uLeft, cell.vTop);
        glyphs.vertex(left, y);
        glyphs.texCoord(cell.uRight, cell.vTop);
        glyphs.vertex(right, y);
        glyphs.endStrip();
    }
    glyphs.draw();
}

void drawTextVertical(const char* text, float x, float y, float size, uint8_t align) {
    const float advance = static_cast<float>(size * glyphAdvance);
    const size_t length = std::strlen(text);
    // Added, not subtracted: the text runs toward smaller y.
    const float start = y + alignFactor(align) * static_cast<float>(length) * advance;
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    StripBatch glyphs(StripBatch::Attributes::TexCoords);
    for (size_t i = 0; text[i] != 0; ++i) {
        const GlyphCell cell = glyphCell(text[i]);
        const float from = start - static_cast<float>(i) * advance;
        const float to = start - static_cast<float>(i + 1) * advance;
        glyphs.texCoord(cell.uLeft, cell.vBottom);
        glyphs.vertex(x + size, from);
        glyphs.texCoord(cell.uRight, cell.vBottom);
        glyphs.vertex(x + size, to);
        glyphs.texCoord(cell.uLeft, cell.vTop);
        glyphs.vertex(x, from);
        glyphs.texCoord(cell.uRight, cell.vTop);
        glyphs.vertex(x, to);
        glyphs.endStrip();
    }
    glyphs.draw();
}

void drawFloat(float value, uint8_t decimals, float x, float y, float size, uint8_t align) {
    // Bounded: any precision and any value fit the 20-byte text, cut short if need be.
    char text[20];
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(decimals), static_cast<double>(value));
    drawText(text, x, y, size, align);
}

void drawInt(int value, float x, float y, float size, uint8_t align) {
    // Fits the longest value, -2147483648: 11 characters and the terminator.
    char text[12];
    std::snprintf(text, sizeof text, "%i", value);
    drawText(text, x, y, size, align);
}
