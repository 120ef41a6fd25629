/*
 * Sends quads to OpenGL in immediate mode and sets its y-down 2D projections. The quad functions
 * share one corner order, top right, top left, bottom right, bottom left, which a triangle strip
 * turns into a rectangle. StripBatch gathers instead: texCoord and colour update a pending vertex,
 * vertex copies it into the open strip, endStrip turns that strip into triangles, and draw sends
 * these and clears them.
 */
#include "render/drawing.h"

#include <algorithm>
#include <cmath>

static void quad(float x, float y, float w, float h, float uLeft, float uRight, float vBottom, float vTop) {
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(uRight, vTop);
    glVertex2f(x + w, y);
    glTexCoord2f(uLeft, vTop);
    glVertex2f(x, y);
    glTexCoord2f(uRight, vBottom);
    glVertex2f(x + w, y + h);
    glTexCoord2f(uLeft, vBottom);
    glVertex2f(x, y + h);
    glEnd();
}

void drawTexture(GLuint texture, float x, float y, float w, float h) {
    glBindTexture(GL_TEXTURE_2D, texture);
    quad(x, y, w, h, 0.0f, 1.0f, 0.0f, 1.0f);
}

void drawQuad(float x, float y, float w, float h) { quad(x, y, w, h, 0.0f, 1.0f, 0.0f, 1.0f); }

void drawTexturedQuad(GLuint texture, float x, float y, float w, float h, float uLeft, float uRight,
                      float vBottom, float vTop) {
    glBindTexture(GL_TEXTURE_2D, texture);
    quad(x, y, w, h, uLeft, uRight, vBottom, vTop);
}

// The angle is in radians and turns clockwise on screen under a y-down projection. With width 4,
// height 2 and a quarter turn, the top-right corner (2, -1) lands at (1, 2) from the centre.
void drawQuadRotated(float cx, float cy, float height, float width, float angle) {
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float a = width * 0.5f;
    const float b = height * 0.5f;
    const float local[4][4] = {{a, -b, 1, 1}, {-a, -b, 0, 1}, {a, b, 1, 0}, {-a, b, 0, 0}};
    glBegin(GL_TRIANGLE_STRIP);
    for (const auto& p : local) {
        glTexCoord2f(p[2], p[3]);
        glVertex2f(cx + p[0] * c - p[1] * s, cy + p[0] * s + p[1] * c);
    }
    glEnd();
}

void drawTextureRotated(GLuint texture, float cx, float cy, float height, float width, float angle) {
    glBindTexture(GL_TEXTURE_2D, texture);
    drawQuadRotated(cx, cy, height, width, angle);
}

void setOrtho(int16_t w, int16_t h) {
    // glOrtho multiplies the current matrix, so the identity must be loaded first or projections
    // would pile up.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, static_cast<double>(w), static_cast<double>(h), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
}

void setOrthoBounds(float left, float top, float right, float bottom) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
}

StripBatch::StripBatch(uint8_t attributes_) : attributes(attributes_) {}

void StripBatch::vertex(float x, float y) {
    next.x = x;
    next.y = y;
    // The whole pending vertex is copied, so texture coordinates and colour carry over to later
    // vertices until changed.
    strip.push_back(next);
}

// Four vertices give the triangles 0, 1, 2 and 2, 1, 3; the swap keeps the winding the same. Fewer
// than three vertices give none.
void StripBatch::endStrip() {
    // Triangle i of a strip: vertices i, i + 1, i + 2, the first two swapped when i is odd.
    for (size_t i = 0; i + 2 < strip.size(); ++i) {
        const bool odd = i % 2 == 1;
        triangles.push_back(strip[odd ? i + 1 : i]);
        triangles.push_back(strip[odd ? i : i + 1]);
        triangles.push_back(strip[i + 2]);
    }
    strip.clear();
}

// Call it with no strip open, since vertices still pending would join this one.
void StripBatch::quad(float x, float y, float w, float h, float uLeft, float uRight, float vBottom, float vTop) {
    texCoord(uRight, vTop);
    vertex(x + w, y);
    texCoord(uLeft, vTop);
    vertex(x, y);
    texCoord(uRight, vBottom);
    vertex(x + w, y + h);
    texCoord(uLeft, vBottom);
    vertex(x, y + h);
    endStrip();
}

// Vertices of a strip not yet ended are not counted, and an empty batch gives a box of zeros.
StripBatch::Bounds StripBatch::bounds() const {
    Bounds box{0, 0, 0, 0};
    for (size_t i = 0; i < triangles.size(); ++i) {
        const Vertex& p = triangles[i];
        if (i == 0) box = {p.x, p.y, p.x, p.y};
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

void StripBatch::draw() {
    if (triangles.empty()) return;
    const bool texCoords = attributes & Attributes::TexCoords;
    const bool colours = attributes & Attributes::Colours;
    glBegin(GL_TRIANGLES);
    for (const Vertex& p : triangles) {
        // Attributes go before glVertex2f, which takes the values current at that moment.
        if (texCoords) glTexCoord2f(p.u, p.v);
        if (colours) glColor4f(p.r, p.g, p.b, p.a);
        glVertex2f(p.x, p.y);
    }
    glEnd();
    triangles.clear();
}
