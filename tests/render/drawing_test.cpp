/*
 * Checks the drawing helpers by reading pixels back from a real OpenGL window. The fixture opens a
 * new 800 x 600 window for each test, with texturing on, blending and multisampling off and the
 * origin at the top left. A test then draws, calls readScreen and looks at single pixels, at the
 * bounding box from litBox or at the whole picture. Colour, bound texture and matrices are OpenGL
 * state that carries over from call to call, so tests that draw twice clear the screen and set
 * what they depend on again.
 */
#include <cmath>
#include <vector>

#include "gl_fixture.h"
#include "platform/window.h"
#include "render/drawing.h"

namespace {

// Written as 0xRRGGBBAA, the order in which makeTexture splits them. pixelTopDown returns
// 0xRRGGBB, so this red is compared with 0xff0000.
constexpr uint32_t red = 0xff0000ff, blue = 0x0000ffff, green = 0x00ff00ff;

struct Box {
    // The starting values lie outside any window, so the first lit pixel replaces all four. If
    // nothing is lit, left stays greater than right.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive, top-down pixels
};

// Bounding box of the pixels that are not black.
Box litBox(const PixelImage& image) {
    Box box;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // The image stores its bottom row first, so y 0 at the top of a 600-row picture reads
            // row 599.
            const uint8_t* p = image.at(x, image.height - 1 - y);
            // Alpha is left out, because cleared pixels are black but may be opaque.
            if (p[0] | p[1] | p[2]) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    return box;
}

class DrawingTest : public GlTest {
protected:
    void SetUp() override {
        openWindow(800, 600);
        // A fatal failure inside openWindow only returns from that function, so it has to be
        // tested here before more OpenGL calls are made.
        if (HasFatalFailure()) return;
        setOrtho(800, 600);
    }
};

TEST_F(DrawingTest, OrthoPutsOriginTopLeftAndSizeBottomRight) {
    glDisable(GL_TEXTURE_2D);
    glColor3f(1, 0, 0);
    drawQuad(0, 0, 3, 3);
    glColor3f(0, 1, 0);
    // 797 + 3 reaches 800 and 597 + 3 reaches 600, so the quad fills the last three columns and
    // rows. Pixel (796, 596) lies just outside it.
    drawQuad(797, 597, 3, 3);
    PixelImage image = readScreen();
    EXPECT_EQ(pixelTopDown(image, 0, 0), 0xff0000u);
    EXPECT_EQ(pixelTopDown(image, 2, 2), 0xff0000u);
    EXPECT_EQ(pixelTopDown(image, 799, 599), 0x00ff00u);
    EXPECT_EQ(pixelTopDown(image, 797, 597), 0x00ff00u);
    EXPECT_EQ(pixelTopDown(image, 796, 596), 0u);
}

TEST_F(DrawingTest, TextureRowZeroIsShownAtTheBottom) {
    GLuint texture = makeTexture(1, 2, {red, blue});
    drawTexture(texture, 100, 100, 40, 40);
    PixelImage image = readScreen();
    // The quad covers rows 100 to 139. Row 105 is in its top half, which shows texture row 1, and
    // row 135 is in its bottom half, which shows row 0.
    EXPECT_EQ(pixelTopDown(image, 120, 105), 0x0000ffu);
    EXPECT_EQ(pixelTopDown(image, 120, 135), 0xff0000u);
    Box box = litBox(image);
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.top, 100);
    EXPECT_EQ(box.right, 139);
    EXPECT_EQ(box.bottom, 139);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // The texture has to remain bound after the call, not be replaced by 0.
    EXPECT_EQ(static_cast<GLuint>(bound), texture);
}

TEST_F(DrawingTest, TexturedQuadShowsOnlyTheGivenPart) {
    // Left texel red, right texel green: u 0 to 0.5 is all red.
    GLuint texture = makeTexture(2, 1, {red, green});
    drawTexturedQuad(texture, 10, 10, 50, 20, 0.0f, 0.5f, 0.0f, 1.0f);
    // u 0.5 to 1 flipped left to right is all green.
    drawTexturedQuad(texture, 100, 10, 50, 20, 1.0f, 0.5f, 0.0f, 1.0f);
    PixelImage image = readScreen();
    // These are the first, a middle and the last column of the first quad, which spans 10 to 59.
    // Adding 90 gives the matching columns of the second, 100, 125 and 149.
    for (int x : {10, 35, 59}) {
        EXPECT_EQ(pixelTopDown(image, x, 20), 0xff0000u) << x;
        EXPECT_EQ(pixelTopDown(image, x + 90, 20), 0x00ff00u) << x;
    }
}

TEST_F(DrawingTest, RotatedQuadTakesHeightFirstAndTurnsClockwise) {
    // Bottom texel red (v 0), top texel blue (v 1).
    GLuint texture = makeTexture(1, 2, {red, blue});
    struct Case {
        float angle;
        Box box;
        int blueX, blueY, redX, redY;  // sample points of the top and bottom halves
    };
    // At angle 0 the quad is 40 wide and 10 high around (400, 300): columns 380 to 419 and rows
    // 295 to 304. A quarter turn swaps the extents, giving columns 395 to 404 and rows 280 to 319.
    const Case cases[] = {
        {0.0f, {380, 295, 419, 304}, 400, 297, 400, 302},
        // A quarter turn clockwise on screen: the top edge ends on the right side.
        {static_cast<float>(M_PI / 2), {395, 280, 404, 319}, 402, 300, 397, 300},
        {static_cast<float>(M_PI), {380, 295, 419, 304}, 400, 302, 400, 297},
    };
    for (const Case& c : cases) {
        // litBox takes in everything lit, so the quad of the previous case would widen the box.
        glClear(GL_COLOR_BUFFER_BIT);
        drawTextureRotated(texture, 400, 300, 10, 40, c.angle);
        PixelImage image = readScreen();
        Box box = litBox(image);
        EXPECT_EQ(box.left, c.box.left) << c.angle;
        EXPECT_EQ(box.top, c.box.top) << c.angle;
        EXPECT_EQ(box.right, c.box.right) << c.angle;
        EXPECT_EQ(box.bottom, c.box.bottom) << c.angle;
        EXPECT_EQ(pixelTopDown(image, c.blueX, c.blueY), 0x0000ffu) << c.angle;
        EXPECT_EQ(pixelTopDown(image, c.redX, c.redY), 0xff0000u) << c.angle;
    }
    // The screen still holds the last case, so that is the one saved, whichever case failed.
    if (HasFailure()) writePng(testImagePath(VORNIK_BINARY_DIR, "rotated_quad.png"), readScreen());
}

TEST_F(DrawingTest, RotatedUntexturedQuadMatchesTexturedOne) {
    glDisable(GL_TEXTURE_2D);
    drawQuadRotated(200, 200, 30, 60, 0.5f);
    PixelImage plain = readScreen();
    glClear(GL_COLOR_BUFFER_BIT);
    // Texture 0 has no image here, so this quad also comes out in the plain current colour and the
    // whole pictures can be compared.
    drawTextureRotated(0, 200, 200, 30, 60, 0.5f);
    EXPECT_EQ(plain.rgba, readScreen().rgba);
}

// OpenGL returns the matrix column by column: element 5 is the y scale, and elements 12 and 13 are
// the x and y translation.
void projection(float out[16]) { glGetFloatv(GL_PROJECTION_MATRIX, out); }

TEST_F(DrawingTest, OrthoBoundsOfTheUnitSquareEqualsUnitOrtho) {
    float unit[16], bounds[16], flipped[16];
    setOrtho(1, 1);
    projection(unit);
    setOrthoBounds(0, 0, 1, 1);
    projection(bounds);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(unit[i], bounds[i]) << i;
    // A top below the bottom turns the picture upside down.
    setOrthoBounds(0, 1, 1, 0);
    projection(flipped);
    // Swapping top and bottom must change the sign of the y scale and keep its size.
    EXPECT_FLOAT_EQ(flipped[5], -unit[5]);
}

TEST_F(DrawingTest, ProjectionsLeaveModelviewSelectedAndUntouched) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A recognisable translation. It must still be in the modelview matrix after each projection
    // call.
    glTranslatef(3, 4, 0);
    for (int variant = 0; variant < 2; ++variant) {
        // Starts from another matrix mode, so the check below passes only if the projection call
        // itself selects modelview.
        glMatrixMode(GL_TEXTURE);
        if (variant == 0)
            setOrtho(640, 480);
        else
            setOrthoBounds(10, 20, 30, 40);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        float modelview[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        EXPECT_FLOAT_EQ(modelview[12], 3);
        EXPECT_FLOAT_EQ(modelview[13], 4);
    }
    glLoadIdentity();
}

TEST_F(DrawingTest, OrthoBoundsMapsTheCallersRectangleOntoTheViewport) {
    glDisable(GL_TEXTURE_2D);
    setOrthoBounds(100, 50, 200, 150);  // 100 x 100 units onto 800 x 600 pixels
    drawQuad(100, 50, 50, 50);           // the top-left quarter
    Box box = litBox(readScreen());
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    // One unit is 8 pixels wide and 6 high here, so 50 units cover 400 x 300 pixels, and the
    // inclusive ends are 399 and 299.
    EXPECT_EQ(box.right, 399);
    EXPECT_EQ(box.bottom, 299);
}

// Overlapping strips of four and six vertices at fractional places, each vertex
// with its own colour and texture coordinate.
struct TestStrip {
    // Number of vertices in use, 4 or 6. Entries beyond it stay zero and are not drawn.
    int count;
    float xy[6][2];
    float rgba[6][4];
};
std::vector<TestStrip> testStrips() {
    std::vector<TestStrip> strips;
    for (int k = 0; k < 40; ++k) {
        TestStrip s{k % 3 == 0 ? 6 : 4, {}, {}};
        // Centres move 18.7 to the right each time, less than a strip's length, so neighbours
        // overlap. The row repeats after seven strips and the angle grows by 0.37 radians.
        const float cx = 30.3f + 18.7f * k, cy = 90.6f + 11.1f * (k % 7), a = 0.37f * k;
        for (int i = 0; i < s.count; ++i) {
            // The integer division pairs the vertices: 0 and 1 lie at -40 along the strip, 2 and 3
            // at 1.3, 4 and 5 at 42.6. The two of a pair sit on opposite sides, the zigzag order
            // that a triangle strip needs.
            const float along = (i / 2) * 41.3f - 40, across = (i % 2 ? 1 : -1) * (9.7f + k % 4);
            s.xy[i][0] = cx + along * std::cos(a) - across * std::sin(a);
            s.xy[i][1] = cy + along * std::sin(a) + across * std::cos(a);
            // 37 shares no factor with 100, so all 40 strips get a different red; strip 3, for
            // example, gets 0.11.
            s.rgba[i][0] = (k * 37 % 100) / 100.0f;
            s.rgba[i][1] = (i * 29 % 100) / 100.0f;
            s.rgba[i][2] = 0.5f;
            s.rgba[i][3] = 0.25f + 0.15f * i;
        }
        strips.push_back(s);
    }
    return strips;
}

TEST_F(DrawingTest, AStripBatchDrawsThePixelsOfOneStripACall) {
    // Multisampled and blended, as the game draws: coverage at the edges and the order of
    // overlapping strips both show in the pixels.
    glEnable(GL_MULTISAMPLE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GLuint texture = makeTexture(2, 2, {red, green, blue, 0xffffffff});
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const std::vector<TestStrip> strips = testStrips();
    for (uint8_t attributes : {uint8_t(StripBatch::Attributes::Positions), uint8_t(StripBatch::Attributes::TexCoords),
                               uint8_t(StripBatch::Attributes::Colours),
                               uint8_t(StripBatch::Attributes::TexCoords | StripBatch::Attributes::Colours)}) {
        SCOPED_TRACE(int(attributes));
        const bool tex = attributes & StripBatch::Attributes::TexCoords;
        const bool colours = attributes & StripBatch::Attributes::Colours;
        // Attributes that a pass does not send per vertex come from this current state. It is set
        // again before the batch because the strips above may have changed it.
        glColor4f(0.8f, 0.6f, 0.4f, 0.7f);
        glTexCoord2f(0.3f, 0.6f);
        glClear(GL_COLOR_BUFFER_BIT);
        for (const TestStrip& t : strips) {
            glBegin(GL_TRIANGLE_STRIP);
            for (int i = 0; i < t.count; ++i) {
                if (tex) glTexCoord2f(t.xy[i][0] / 97.0f, t.xy[i][1] / 53.0f);
                if (colours) glColor4fv(t.rgba[i]);
                glVertex2f(t.xy[i][0], t.xy[i][1]);
            }
            glEnd();
        }
        const PixelImage oneCallAStrip = readScreen();
        float colourAfter[4], texAfter[4];
        // Immediate mode leaves the last vertex's colour and texture coordinate as the current
        // ones. The batch has to leave the same values behind.
        glGetFloatv(GL_CURRENT_COLOR, colourAfter);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, texAfter);

        glColor4f(0.8f, 0.6f, 0.4f, 0.7f);
        glTexCoord2f(0.3f, 0.6f);
        glClear(GL_COLOR_BUFFER_BIT);
        StripBatch batch(attributes);
        for (const TestStrip& t : strips) {
            for (int i = 0; i < t.count; ++i) {
                // Both attributes are passed in every round, even those the batch was not made
                // with. It must ignore these, since the reference picture did not use them either.
                batch.texCoord(t.xy[i][0] / 97.0f, t.xy[i][1] / 53.0f);
                batch.colour(t.rgba[i][0], t.rgba[i][1], t.rgba[i][2], t.rgba[i][3]);
                batch.vertex(t.xy[i][0], t.xy[i][1]);
            }
            // Ends the strip so that the next one does not join on to its last vertices.
            batch.endStrip();
        }
        batch.draw();
        EXPECT_TRUE(batch.empty());
        EXPECT_EQ(readScreen().rgba, oneCallAStrip.rgba);
        float colour[4], texCoord[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, texCoord);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(colour[i], colourAfter[i]) << i;
            EXPECT_FLOAT_EQ(texCoord[i], texAfter[i]) << i;
        }
    }
    glDeleteTextures(1, &texture);
}

TEST_F(DrawingTest, ABatchedQuadIsTheQuadOfDrawTexturedQuad) {
    GLuint texture = makeTexture(2, 2, {red, green, blue, 0xffffffff});
    glEnable(GL_MULTISAMPLE);
    // Fractional edges under multisampling give partly covered pixels, so even a small shift of
    // the batched quad would show.
    drawTexturedQuad(texture, 10.25f, 20.5f, 300.3f, 200.7f, 0.1f, 0.8f, 0.2f, 0.9f);
    const PixelImage single = readScreen();
    glClear(GL_COLOR_BUFFER_BIT);
    StripBatch batch(StripBatch::Attributes::TexCoords);
    batch.quad(10.25f, 20.5f, 300.3f, 200.7f, 0.1f, 0.8f, 0.2f, 0.9f);
    // The batch is given no texture; it draws with the one still bound from above.
    batch.draw();
    EXPECT_EQ(readScreen().rgba, single.rgba);
    glDeleteTextures(1, &texture);
}

}  // namespace
