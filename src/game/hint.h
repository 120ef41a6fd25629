#pragma once
#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

// The box geometry of a hint, worked out from its text size and length.
struct HintLayout {
    int h;              // box height + 40
    uint16_t texHeight; // smallest power of two not below h, at least 4
    int a;              // first texture row of the box (its bottom edge on screen)
    int b;              // b + 9 is the last row (the top edge on screen)
    uint16_t boxWidth;
};
HintLayout hintLayout(float size, size_t length, float arrowAngle);

// The box's 4-pixel-wide RGBA gradient, texHeight rows; with ends, the side columns are black.
std::vector<uint8_t> hintGradient(const HintLayout& layout, bool ends);

// Where the arrow turns and how far it has dropped at a given age.
struct ArrowPose {
    float angle;
    float dy;
};
ArrowPose hintArrowPose(uint32_t age, float arrowAngle);

// A bevelled message box of the match with one line of text and, optionally, a swinging arrow at
// its right end; it wipes in and out through the text-transition programs over its 550 steps.
class Hint {
public:
    // arrowAngle -1 (or anything not above 0) means no arrow. Needs the OpenGL context, unless
    // made without textures for a match stepped with no window (such a hint must not be drawn).
    Hint(const char* text, uint16_t x, uint16_t y, float size, float arrowAngle, bool withTextures = true);
    ~Hint();
    Hint(const Hint&) = delete;
    Hint& operator=(const Hint&) = delete;

    // Ages the hint; false once it has lived out its time (age 550).
    bool update();
    // Leaves the Basic program bound.
    void draw() const;

    GLuint middleTexture = 0;
    GLuint endsTexture = 0;
    GLuint arrowTexture = 0;
    std::string text;
    uint32_t age;
    uint16_t x;
    uint16_t y;
    float size;
    float arrowAngle;
    int16_t boxTop;
    uint16_t texHeight;
    uint16_t boxWidth;
};
