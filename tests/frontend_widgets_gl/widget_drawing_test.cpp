#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "frontend/button_list.h"
#include "frontend/menu_cursor.h"
#include "frontend/row_highlight.h"
#include "platform/window.h"
#include "render/drawing.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "support/fake_input.h"
#include "support/game_content.h"
#include "support/gl_context.h"

namespace {

// An 800 x 600 window, one pixel per virtual unit, drawn the way the menus draw.
class WidgetDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        gl = std::make_unique<GlContext>(800, 600);
        if (!gl->ok()) GTEST_FAIL() << "no OpenGL window (is a display set?)";
        ASSERT_TRUE(enterGameAndBuildShaders(false));
        ASSERT_NE(shaderPrograms[ShaderProgram::Color], 0u);
        glDisable(GL_MULTISAMPLE);  // edges fall on pixel centres
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glViewport(0, 0, screenWidth, screenHeight);
        setOrtho(800, 600);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        useProgram(shaderPrograms[ShaderProgram::Basic]);
        glColor4f(1, 1, 1, 1);
    }
    void TearDown() override {
        if (fontTexture) unloadFont();
        gl.reset();
    }

    // Red, green and blue at a virtual point (x right, y down).
    static const uint8_t* at(const PixelImage& image, int x, int y) { return image.at(x, image.height - 1 - y); }

    static void save(const PixelImage& image, const char* name) {
        writePng(testImagePath(VORNIK_BINARY_DIR, name), image);
    }

    static void expectDrawingStateRestored() {
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[0], 1);
        EXPECT_FLOAT_EQ(colour[1], 1);
        EXPECT_FLOAT_EQ(colour[2], 1);
        EXPECT_FLOAT_EQ(colour[3], 1);
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(static_cast<GLuint>(program), shaderPrograms[ShaderProgram::Basic]);
    }

    std::unique_ptr<GlContext> gl;
    FakeInput input;
};

MenuCursor restingCursor(float x, float y) {
    MenuCursor c;
    c.jumpTo(x, y);
    for (int i = 0; i < 11; ++i) c.update(x, y);
    return c;
}

TEST_F(WidgetDrawing, CursorAtRestGlowsRedAlongItsLineOnBothSides) {
    const MenuCursor cursor = restingCursor(400, 300);
    cursor.draw();
    expectDrawingStateRestored();
    const PixelImage image = readScreen();
    save(image, "menu_cursor_rest.png");

    // Beside the centre line, between 50 and 160 units out from x +- 120, the glow is
    // nearly its full 0.7 over black: about 170 of red.
    for (int x : {575, 600, 640, 670}) {
        for (int y : {299, 300}) {
            const uint8_t* p = at(image, x, y);
            EXPECT_GT(p[0], 150) << x << "," << y;
            EXPECT_LT(p[0], 180) << x << "," << y;
            EXPECT_EQ(p[1], 0);
            EXPECT_EQ(p[2], 0);
        }
    }
    // The button's own place between the wings and everything past their tips stays dark.
    for (int x : {400, 300, 500, 710, 90}) EXPECT_EQ(at(image, x, 300)[0], 0) << x;
    // Taller near the button (15 units at 50 out) than toward the tip (10 units).
    EXPECT_GT(at(image, 575, 311)[0], 0);
    EXPECT_EQ(at(image, 680, 311)[0], 0);
    EXPECT_EQ(at(image, 575, 316)[0], 0);
    // Mirrored left to right and top to bottom.
    for (int x = 520; x < 720; x += 7) {
        for (int y = 286; y < 300; y += 3) {
            const int mx = 799 - x, my = 599 - y;
            EXPECT_NEAR(at(image, x, y)[0], at(image, mx, y)[0], 2) << x << "," << y;
            EXPECT_NEAR(at(image, x, y)[0], at(image, x, my)[0], 2) << x << "," << y;
        }
    }
}

TEST_F(WidgetDrawing, CursorRightAfterAJumpIsLongerAndFainter) {
    MenuCursor cursor;
    cursor.jumpTo(400, 300);
    cursor.draw();
    expectDrawingStateRestored();
    const PixelImage image = readScreen();
    save(image, "menu_cursor_jump.png");
    // Alpha 0.2: about 50 of red; the wings now reach 360 units out, past x 720.
    for (int x : {650, 720, 760}) {
        const uint8_t* p = at(image, x, 300);
        EXPECT_GT(p[0], 38) << x;
        EXPECT_LT(p[0], 55) << x;
        EXPECT_GT(at(image, 799 - x, 300)[0], 38) << x;
    }
    EXPECT_GT(at(image, 650, 320)[0], 0);  // twice as tall
    EXPECT_EQ(at(image, 400, 300)[0], 0);
}

TEST_F(WidgetDrawing, RowHighlightGrowsFromAFaintWideLineToTheRowFrame) {
    useProgram(shaderPrograms[ShaderProgram::Color]);
    // Row 0 of the map select on an 800-unit layout: frame x 270..570, y 33..57.
    RowHighlight full(35, 800, 400, 0);
    for (int i = 0; i < 15; ++i) full.update(0);
    full.draw();
    PixelImage image = readScreen();
    save(image, "row_highlight_full.png");

    auto brightest = [&](int x0, int x1, int y0, int y1) {
        int best = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) best = std::max<int>(best, at(image, x, y)[0]);
        return best;
    };
    // Each edge is a line of 0.75 white (191) within a pixel of where it belongs.
    EXPECT_NEAR(brightest(300, 540, 32, 33), 191, 2);   // top
    EXPECT_NEAR(brightest(300, 540, 56, 57), 191, 2);   // bottom
    EXPECT_NEAR(brightest(269, 270, 36, 54), 191, 2);   // left
    EXPECT_NEAR(brightest(569, 570, 36, 54), 191, 2);   // right
    EXPECT_EQ(brightest(273, 566, 36, 53), 0);          // hollow
    EXPECT_EQ(brightest(0, 266, 0, 599), 0);            // nothing beside it
    EXPECT_EQ(brightest(574, 799, 0, 599), 0);
    EXPECT_EQ(brightest(0, 799, 61, 599), 0);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_NEAR(colour[3], 0.75f, 1e-6);  // left as drawn, for the caller to reset

    // One step in: 1.6 units high at the row's middle, 280 units wider on each side, faint.
    glClear(GL_COLOR_BUFFER_BIT);
    RowHighlight first(35, 800, 400, 0);
    first.update(0);
    first.draw();
    image = readScreen();
    save(image, "row_highlight_first_step.png");
    EXPECT_NEAR(brightest(0, 799, 44, 45), 13, 2);
    EXPECT_EQ(brightest(0, 799, 0, 42), 0);
    EXPECT_EQ(brightest(0, 799, 47, 599), 0);
    useProgram(shaderPrograms[ShaderProgram::Basic]);
}

// Bounds of the lit pixels in a band of rows (virtual y, downwards).
struct Extent {
    int left = 10000;
    int right = -1;
    int top = 10000;
    int bottom = -1;
};
Extent litExtent(const PixelImage& image, int y0, int y1) {
    Extent e;
    for (int y = y0; y <= y1; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, image.height - 1 - y)[1] < 100) continue;
            e.left = std::min(e.left, x);
            e.right = std::max(e.right, x);
            e.top = std::min(e.top, y);
            e.bottom = std::max(e.bottom, y);
        }
    }
    return e;
}

TEST_F(WidgetDrawing, ButtonTextsSitAtTheirAnchorsByAlignment) {
    loadFont();
    ButtonList list(800);
    list.add("Left text", 400, 150, 30, TextAlign::Left, 0);
    list.add("Centred text", 400, 300, 30, TextAlign::Centre, 0);
    list.add("Right text", 400, 450, 40, TextAlign::Right, 0);
    list.draw();
    const PixelImage image = readScreen();
    save(image, "button_list.png");

    const Extent left = litExtent(image, 100, 200);
    const Extent centre = litExtent(image, 250, 350);
    const Extent right = litExtent(image, 400, 500);
    // Left text starts 115 units left of the anchor, right text ends 115 units right of it.
    EXPECT_NEAR(left.left, 285, 4);
    EXPECT_NEAR(right.right, 515, 4);
    EXPECT_NEAR((centre.left + centre.right) / 2.0, 400, 4);
    // Each text is its size high, centred on the button's y.
    EXPECT_GE(left.top, 135);
    EXPECT_LE(left.bottom, 165);
    EXPECT_GE(right.top, 430);
    EXPECT_LE(right.bottom, 470);
    EXPECT_GT(right.bottom - right.top, left.bottom - left.top);
}

TEST_F(WidgetDrawing, MenuLooksRightWithAllFourWidgets) {
    loadFont();
    ButtonList list(800);
    const char* labels[] = {"1 player game", "1 player survival", "2 player game", "Settings", "Quit game"};
    for (int i = 0; i < 5; ++i) list.add(labels[i], 400, 225 + 50.0f * i, 30, TextAlign::Centre, 0);
    list.draw();
    MenuCursor cursor;
    float x = 0, y = 0;
    list.buttonPosition(4, &x, &y);
    cursor.jumpTo(x, y);
    list.buttonPosition(1, &x, &y);
    for (int i = 0; i < 40; ++i) cursor.update(x, y);
    cursor.draw();
    useProgram(shaderPrograms[ShaderProgram::Color]);
    RowHighlight frame(35, 800, 400, 0);
    for (int i = 0; i < 15; ++i) frame.update(0);
    frame.draw();
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    glColor4f(1, 1, 1, 1);
    const PixelImage image = readScreen();
    save(image, "menu_widgets.png");
    // The cursor came to rest on "1 player survival".
    EXPECT_GT(at(image, 600, 275)[0], 150);
    EXPECT_EQ(at(image, 600, 425)[0], 0);
}

}  // namespace
