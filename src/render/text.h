#pragma once
#include <GL/glew.h>
#include <cstdint>

// Alignment along the text's direction; any value other than Left and Centre
// ends the text at the given position.
struct TextAlign {
    enum : uint8_t { Left = 0, Centre = 1, Right = 2 };
};

// The bitmap-font atlas "font.tvx": 52 cells of 39 x 76 pixels a row.
extern GLuint fontTexture;

void loadFont();
void unloadFont();

// y is the top of the glyphs, y + size their bottom.
void drawText(const char* text, float x, float y, float size, uint8_t align);
// Turned 90 degrees counter-clockwise: glyph tops face x, the text runs up from y.
void drawTextVertical(const char* text, float x, float y, float size, uint8_t align);
void drawFloat(float value, uint8_t decimals, float x, float y, float size, uint8_t align);
void drawInt(int value, float x, float y, float size, uint8_t align);

// Atlas texture coordinates of the cell of one byte of a string. Bytes 128 to
// 255 give coordinates outside the unit square that the repeat wrap folds back.
struct GlyphCell {
    float uLeft;
    float uRight;
    float vBottom;
    float vTop;
};
GlyphCell glyphCell(char byte);
