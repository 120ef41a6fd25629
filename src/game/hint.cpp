/*
 * Lays out, paints and draws a one-line message box with an optional arrow. hintLayout turns text
 * size and length into texture rows and a width, hintGradient paints those rows, and the
 * constructor uploads a plain variant and one with black side columns. From then on age is the
 * clock: update advances it, and draw feeds it to the transition programs and to hintArrowPose.
 */
#include "game/hint.h"


#include "core/math_functions.h"
#include "render/drawing.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "render/texture.h"

// The visible box is h - 40 rows high and centred in the texture. Size 30 gives h 90, texHeight
// 128, a 39 and b 79: rows 39 to 88 are the box, with 39 empty rows on either side. Ten characters
// make it 155 wide, or 185 with an arrow.
HintLayout hintLayout(float size, size_t length, float arrowAngle) {
    HintLayout layout;
    layout.h = static_cast<int>(size + 60);
    int texHeight = 4;
    while (texHeight < layout.h) texHeight *= 2;
    layout.texHeight = static_cast<uint16_t>(texHeight);
    layout.a = (texHeight + 40 - layout.h) / 2;
    layout.b = (texHeight + layout.h - 40) / 2 - 10;
    // The font's advance is 0.3848684211 of the text height; 20 units of margin on each side.
    layout.boxWidth = static_cast<uint16_t>(size * length * 0.3848684211 + 40 + (arrowAngle > 0 ? size : 0));
    return layout;
}

std::vector<uint8_t> hintGradient(const HintLayout& layout, bool ends) {
    const int rows = layout.texHeight;
    std::vector<uint8_t> pixels(static_cast<size_t>(rows) * 4 * 4, 0);
    // Rows outside the texture are skipped: a box taller than its texture cannot be.
    auto pixel = [&](int row, int column) -> uint8_t* {
        return &pixels[(static_cast<size_t>(row) * 4 + column) * 4];
    };
    auto fillRow = [&](int row, uint8_t grey) {
        if (row < 0 || row >= rows) return;
        for (int column = 0; column < 4; ++column) {
            uint8_t* p = pixel(row, column);
            p[0] = p[1] = p[2] = grey;
            p[3] = 255;
        }
    };
    const int a = layout.a;
    const int b = layout.b;
    // One loop shades both bevels: g climbs from 128 to 242 over rows a to a + 9, while (127 - g)
    // & 0xFF wraps to 255 at i 0 and falls to 141 at i 9.
    for (int i = 0; i < 10; ++i) {
        const int g = static_cast<int>(mapLinear(0, 10, 128, 255, static_cast<float>(i)));
        fillRow(a + i, static_cast<uint8_t>(g));
        fillRow(b + i, static_cast<uint8_t>((127 - g) & 0xFF));
    }
    for (int row = a + 10; row < b; ++row) fillRow(row, 255);
    // Black lines along both long edges.
    for (int row : {a, b + 9}) {
        if (row < 0 || row >= rows) continue;
        for (int column = 0; column < 4; ++column) {
            uint8_t* p = pixel(row, column);
            p[0] = p[1] = p[2] = 0;
        }
    }
    if (ends) {
        for (int row = a; row <= b + 9; ++row) {
            if (row < 0 || row >= rows) continue;
            for (int column : {0, 3}) {
                uint8_t* p = pixel(row, column);
                p[0] = p[1] = p[2] = 0;
            }
        }
    }
    return pixels;
}

// Squaring m eases the arrow in: it is 4 short of its angle at age 50, which meets the first phase
// without a jump, and 1 short at 75. After 380 it turns and drops together, by 0.5 and 5 at age
// 410.
ArrowPose hintArrowPose(uint32_t age, float arrowAngle) {
    const float t = static_cast<float>(age);
    if (age < 50) return {arrowAngle - 4, 0};
    if (age < 100) {
        const float m = mapLinear(50, 100, 2, 0, t);
        return {arrowAngle - m * m, 0};
    }
    if (age <= 380) return {arrowAngle, 0};
    return {arrowAngle + mapLinear(380, 440, 0, 1, t), mapLinear(380, 440, 0, 10, t)};
}

namespace {

void uploadGradient(GLuint* texture, const std::vector<uint8_t>& pixels, int rows) {
    createTexture(texture);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, 4, rows, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

}  // namespace

Hint::Hint(const char* message, uint16_t x, uint16_t y, float size, float arrowAngle, bool withTextures)
    : text(message), age(0), x(x), y(y), size(size), arrowAngle(arrowAngle) {
    const HintLayout layout = hintLayout(size, text.size(), arrowAngle);
    texHeight = layout.texHeight;
    boxWidth = layout.boxWidth;
    // Taking off the empty margin puts the visible box, not the quad, at y; the result may be
    // negative.
    boxTop = static_cast<int16_t>(y - layout.a);
    if (!withTextures) return;
    loadTexture(&arrowTexture, "arrow.tvx");
    uploadGradient(&middleTexture, hintGradient(layout, false), texHeight);
    uploadGradient(&endsTexture, hintGradient(layout, true), texHeight);
}

Hint::~Hint() {
    // A hint made without textures returns here, so destroying it needs no OpenGL context.
    if (middleTexture == 0 && endsTexture == 0 && arrowTexture == 0) return;
    glDeleteTextures(1, &middleTexture);
    glDeleteTextures(1, &endsTexture);
    glDeleteTextures(1, &arrowTexture);
}

bool Hint::update() {
    age += 1;
    return age <= 549;
}

void Hint::draw() const {
    const float left = x;
    const float width = boxWidth;
    const float top = boxTop;
    const float t = static_cast<float>(age);
    useTextTransition1Program(t, left, left + width);
    // Each end quad takes two of the four columns, one per unit, which puts a black edge one unit
    // wide on the outside.
    drawTexturedQuad(endsTexture, left, top, 2, texHeight, 0, 0.5f, 0, 1);
    drawTexturedQuad(endsTexture, left + width - 2, top, 2, texHeight, 0.5f, 1, 0, 1);
    drawTexturedQuad(middleTexture, left + 2, top, width - 4, texHeight, 0, 1, 0, 1);

    useTextTransition2Program(t, left, left + width);
    drawText(text.c_str(), left + 20, y + 10.0f, size, TextAlign::Left);

    if (arrowAngle > 0) {
        // The arrow is passed an age 40 steps ahead of the box's, through the same program.
        useTextTransition1Program(t + 40, left, left + width);
        const ArrowPose pose = hintArrowPose(age, arrowAngle);
        const float cx = left + width - 10 - size / 2;
        const float cy = y + 10 + size / 2 + pose.dy;
        drawTextureRotated(arrowTexture, cx, cy, size, size, pose.angle);
    }
    useProgram(shaderPrograms[ShaderProgram::Basic]);
}
