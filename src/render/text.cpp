#include "render/text.h"

#include <cstdio>
#include <cstring>

#include "render/texture.h"

GLuint fontTexture = 0;

void loadFont() { loadTexture(&fontTexture, "font.tvx"); }

void unloadFont() { glDeleteTextures(1, &fontTexture); }

static constexpr double glyphAdvance = 0.3848684211;

GlyphCell glyphCell(char byte) {
    int c = static_cast<int8_t>(byte);
    int column = c;
    while (column > 51) column -= 52;
    int row = c / 52;
    GlyphCell cell;
    cell.uLeft = static_cast<float>(column * 39 / 2048.0);
    cell.uRight = static_cast<float>((column + 1) * 39 / 2048.0);
    cell.vBottom = static_cast<float>(1.0 - (row + 1) * 76 / 512.0);
    cell.vTop = static_cast<float>(1.0 - row * 76 / 512.0);
    return cell;
}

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
    for (size_t i = 0; text[i] != 0; ++i) {
        const GlyphCell cell = glyphCell(text[i]);
        const float left = start + static_cast<float>(i) * advance;
        const float right = start + static_cast<float>(i + 1) * advance;
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2f(cell.uLeft, cell.vBottom);
        glVertex2f(left, y + size);
        glTexCoord2f(cell.uRight, cell.vBottom);
        glVertex2f(right, y + size);
        glTexCoord2f(cell.uLeft, cell.vTop);
        glVertex2f(left, y);
        glTexCoord2f(cell.uRight, cell.vTop);
        glVertex2f(right, y);
        glEnd();
    }
}

void drawTextVertical(const char* text, float x, float y, float size, uint8_t align) {
    const float advance = static_cast<float>(size * glyphAdvance);
    const size_t length = std::strlen(text);
    const float start = y + alignFactor(align) * static_cast<float>(length) * advance;
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    for (size_t i = 0; text[i] != 0; ++i) {
        const GlyphCell cell = glyphCell(text[i]);
        const float from = start - static_cast<float>(i) * advance;
        const float to = start - static_cast<float>(i + 1) * advance;
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2f(cell.uLeft, cell.vBottom);
        glVertex2f(x + size, from);
        glTexCoord2f(cell.uRight, cell.vBottom);
        glVertex2f(x + size, to);
        glTexCoord2f(cell.uLeft, cell.vTop);
        glVertex2f(x, from);
        glTexCoord2f(cell.uRight, cell.vTop);
        glVertex2f(x, to);
        glEnd();
    }
}

void drawFloat(float value, uint8_t decimals, float x, float y, float size, uint8_t align) {
    // Bounded: any precision and any value fit the 20-byte text, cut short if need be.
    char text[20];
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(decimals), static_cast<double>(value));
    drawText(text, x, y, size, align);
}

void drawInt(int value, float x, float y, float size, uint8_t align) {
    char text[12];
    std::snprintf(text, sizeof text, "%i", value);
    drawText(text, x, y, size, align);
}
