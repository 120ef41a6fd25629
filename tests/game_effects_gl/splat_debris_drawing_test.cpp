#include <vector>

#include "effects_gl.h"
#include "game/debris_list.h"
#include "game/splat.h"
#include "render/drawing.h"
#include "render/shader_programs.h"
#include "support/random_script.h"

namespace {

class SplatDrawing : public EffectsGl {};

TEST_F(SplatDrawing, DarkMarkPaintsOnceAtItsCentreAndEnds) {
    clear(1);
    Splat mark(100, 200, 20);
    EXPECT_FALSE(mark.update());
    save("splat_dark_mark.png");
    // 0.4 of black over white, inside its 20 x 20 square only.
    const struct {
        int x, y;
        int level;
    } probes[] = {{100, 200, 153}, {91, 191, 153}, {108, 208, 153}, {88, 200, 255}, {112, 200, 255},
                  {100, 188, 255}, {100, 212, 255}};
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        const uint32_t c = pixel(p.x, p.y);
        EXPECT_NEAR(red(c), p.level, 1);
        EXPECT_NEAR(green(c), p.level, 1);
    }
    EXPECT_EQ(boundProgram(), shaderPrograms[ShaderProgram::Basic]);
    expectWhite();
}

TEST_F(SplatDrawing, RedDropPaintsAtEveryMultipleOf15BelowItsLife) {
    const struct {
        int lifeDraw;
        std::vector<int> lives;
    } drops[] = {
        {0, {30, 15, 0}},
        {32766, {150, 135, 120, 105, 90, 75, 60, 45, 30, 15, 0}},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.lives.size());
        clear(1, 80, 60);  // 10 pixels a unit: the 1.5-unit dot is 15 pixels wide
        // No drift, full red.
        RandomScript script({16383, 16383, d.lifeDraw, 32767});
        Splat drop(40, 30);
        // Cleared before every update, so each paint shows on its own.
        std::vector<int> lives;
        bool alive = true;
        while (alive) {
            glClear(GL_COLOR_BUFFER_BIT);
            alive = drop.update();
            if (green(pixel(400, 300)) < 200) lives.push_back(drop.life);
        }
        EXPECT_EQ(lives, d.lives);
    }
}

TEST_F(SplatDrawing, RedDropDriftsAndPaintsInItsRed) {
    clear(1, 80, 60);
    // Drift +0.1, -0.1 per update; life 31; red 0.5.
    RandomScript script({32767, 0, 0, 0});
    Splat drop(20, 30);
    while (drop.update()) glClear(GL_COLOR_BUFFER_BIT);
    save("splat_red_drop_last_dot.png");
    // The last dot is 31 updates on: centre (23.1, 26.9) units, 15 pixels across.
    const uint32_t dot = pixel(231, 269);
    EXPECT_NEAR(red(dot), 0.4 * 0.5 * 255 + 0.6 * 255, 2);
    EXPECT_NEAR(green(dot), 153, 1);
    EXPECT_EQ(green(pixel(200, 300)), 255) << "nothing left at the starting place";
    EXPECT_EQ(green(pixel(231, 280)), 255);
    EXPECT_NEAR(green(pixel(231, 262)), 153, 1);
}

class DebrisDrawing : public EffectsGl {};

TEST_F(DebrisDrawing, ListOfMoreThan255PiecesUpdatesEveryPieceAndKeepsOrder) {
    DebrisList list;
    {
        // Alternate throws: straight up at 1 unit a step (lives 140) and 0.6 (lives 118).
        std::vector<int> script;
        for (int i = 0; i < 300; ++i) script.insert(script.end(), {0, 0, i % 2 ? 32767 : 0, 0});
        RandomScript random(script);
        for (int i = 0; i < 300; ++i) list.add(static_cast<float>(i), 500);
    }
    ASSERT_EQ(list.pieces.size(), 300u);
    for (int step = 1; step < 118; ++step) list.update();
    ASSERT_EQ(list.pieces.size(), 300u);
    EXPECT_GT(list.pieces[299].x, 299 + 10) << "the last piece moves too";
    list.update();
    ASSERT_EQ(list.pieces.size(), 150u);
    for (size_t i = 0; i < list.pieces.size(); ++i) {
        EXPECT_NEAR(list.pieces[i].x - list.pieces[0].x, static_cast<float>(2 * i), 0.01) << i;
    }
    for (int step = 118; step < 140; ++step) list.update();
    EXPECT_TRUE(list.pieces.empty());
}

TEST_F(DebrisDrawing, PiecesShowTheSpriteAndFadeAsTheyFall) {
    clear(0.78f);
    DebrisList list;
    {
        RandomScript random({0, 0, 0, 16383, 0, 0, 0, 16383});
        list.add(0, 0);
        list.add(0, 0);
    }
    // Rising (drawn opaque) and falling at a quarter unit a step (half faded).
    list.pieces[0].vy = -0.5f;
    list.pieces[0].angle = 0;
    list.pieces[1].vy = 0.25f;
    list.pieces[1].angle = 0;
    // 10 pixels a unit: the 16-unit sprite covers 160 pixels.
    setOrtho(80, 60);
    list.pieces[0].x = 20;
    list.pieces[0].y = 30;
    list.pieces[1].x = 60;
    list.pieces[1].y = 30;
    list.draw();
    save("debris_pieces.png");

    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), list.texture);
    expectWhite();
    // The sprite's dark body over the light ground, full strength when rising, half when fading.
    const int ground = green(pixel(5, 5));
    const int opaque = green(pixel(200, 300));
    const int faded = green(pixel(600, 300));
    EXPECT_LT(opaque, ground - 100);
    EXPECT_NEAR(faded, (opaque + ground) / 2.0, 6);
    EXPECT_EQ(green(pixel(200, 480)), ground) << "outside the 16-unit square";
}

}  // namespace
