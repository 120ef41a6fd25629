// Boards drawn through the real Player code in a real window.
//
// The golden picture tests/game_player_gl/golden/board.png is remade with
//   VORNIK_REGENERATE_GOLDEN=1 build/tests/game_player_gl/test_game_player_gl --gtest_filter='*Golden*'
// (under xvfb-run); check the new picture by eye before committing it.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board_gl_setup.h"
#include "board_run.h"
#include "core/random.h"
#include "game/cannon_bank.h"
#include "game/control_button.h"
#include "game/level.h"
#include "game/player.h"
#include "game/upgrade.h"
#include "render/sand.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "support/game_content.h"
#include "support/gl_context.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

double luminance(const uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

// A 4:3 window: a single board's viewport is the whole window, one pixel a HUD unit.
constexpr int width = 800;
constexpr int height = 600;

class BoardDrawing : public ::testing::Test {
protected:
    BoardDrawing(int windowWidth = width, int windowHeight = height) : gl(windowWidth, windowHeight) {}

    void SetUp() override {
        if (!gl.ok()) GTEST_SKIP() << "no display";
        ASSERT_TRUE(setUpBoardDrawing(4242));
    }
    void TearDown() override {
        boards[0].reset();
        boards[1].reset();
        if (gl.ok()) tearDownBoardDrawing();
    }

    // Map number 0: no score file is read or written.
    Player& make(int index, PlayerSlot slot, const char* map, bool survival = false) {
        boards[index].reset();
        boards[index] = std::make_unique<Player>(slot, survival, map, 0);
        return *boards[index];
    }
    // What the match does on a drawn frame.
    void drawFrame() {
        for (auto& b : boards)
            if (b) b->renderBoard();
        glClear(GL_COLOR_BUFFER_BIT);
        for (auto& b : boards)
            if (b) b->drawHud();
    }
    // Steps every board with a fixed plan through its controls and draws the last `drawn` steps
    // (a software renderer takes too long for every frame; the splats wait for a drawn frame).
    // A bout exchanges the meters as the match does; the right board may keep a plan of its own.
    void play(int steps, const FixedPlan& plan, int drawn = 30, const FixedPlan* rightPlan = nullptr) {
        const BoardStrategy strategies[2] = {fixedStrategy(plan), fixedStrategy(rightPlan ? *rightPlan : plan)};
        for (int s = 0; s < steps; ++s) {
            for (int i = 0; i < 2; ++i) {
                if (!boards[i]) continue;
                hands.hold(*boards[i], strategies[i](*boards[i]));
                boards[i]->update();
            }
            if (boards[1]) {
                boards[0]->setIncomingDisturb(static_cast<uint8_t>(boards[1]->disturbLevel()));
                boards[1]->setIncomingDisturb(static_cast<uint8_t>(boards[0]->disturbLevel()));
            }
            if (s >= steps - drawn) drawFrame();
        }
    }
    // Whether the HUD shows this text just here: drawn black on white in the board's HUD space,
    // the text's own dark pixels (and a margin around them) must be what the HUD has dark.
    // Returns the share of those pixels that disagree.
    static double textMismatch(const PixelImage& hud, const Player& b, const char* text, float x, float y,
                               float size, uint8_t align) {
        glViewport(b.viewportX(), b.viewportY(), b.viewW, b.viewH);
        setOrtho(800, 600);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0, 0, 0, 1);
        glColor4f(0, 0, 0, 1);
        drawText(text, x, y, size, align);
        glColor4f(1, 1, 1, 1);
        const PixelImage ref = readScreen();
        int x0 = ref.width, y0 = ref.height, x1 = -1, y1 = -1;
        for (int py = 0; py < ref.height; ++py)
            for (int px = 0; px < ref.width; ++px)
                if (luminance(ref.at(px, py)) < 60) {
                    x0 = std::min(x0, px), x1 = std::max(x1, px);
                    y0 = std::min(y0, py), y1 = std::max(y1, py);
                }
        if (x1 < 0) return 1;
        x0 = std::max(x0 - 6, 0), y0 = std::max(y0 - 3, 0);
        x1 = std::min(x1 + 6, ref.width - 1), y1 = std::min(y1 + 3, ref.height - 1);
        int disagree = 0, counted = 0;
        for (int py = y0; py <= y1; ++py)
            for (int px = x0; px <= x1; ++px) {
                const double r = luminance(ref.at(px, py)), h = luminance(hud.at(px, py));
                if (r < 60) {
                    ++counted;
                    disagree += h > 100;
                } else if (r > 200) {
                    ++counted;
                    disagree += h < 40;
                }
            }
        return static_cast<double>(disagree) / counted;
    }
    PixelImage keep(const std::string& name) {
        PixelImage image = readScreen();
        writePng(testImagePath(VORNIK_BINARY_DIR, name + ".png"), image);
        return image;
    }

    GlContext gl;
    ControlHands hands;
    std::unique_ptr<Player> boards[2];
};


// Mean red, green and blue over a rectangle of an image (rows from the bottom).
struct Means {
    double r = 0, g = 0, b = 0;
};
Means means(const PixelImage& image, int x0, int y0, int w, int h) {
    Means m;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* p = image.at(x, y);
            m.r += p[0];
            m.g += p[1];
            m.b += p[2];
        }
    const double n = static_cast<double>(w) * h;
    m.r /= n;
    m.g /= n;
    m.b /= n;
    return m;
}

// The board picture as the renderer leaves it: window pixels (0, 0)-(384, 512), row 0 the bottom.
struct BoardPicture {
    PixelImage image;
    // Board units, y down.
    double at(double x, double y) const {
        const int px = static_cast<int>(x), row = 511 - static_cast<int>(y);
        return luminance(image.at(px, row));
    }
};

// Mean brightness on a ring around (cx, cy) in the direction of angle, minus the ring's mean.
struct RingDirection {
    double x = 0, y = 0;
};
RingDirection brightSide(const BoardPicture& p, double cx, double cy, double r) {
    RingDirection d;
    double mean = 0;
    const int n = 32;
    std::vector<double> v(n);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        v[i] = p.at(cx + r * std::cos(a), cy + r * std::sin(a));
        mean += v[i] / n;
    }
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        d.x += (v[i] - mean) * std::cos(a);
        d.y += (v[i] - mean) * std::sin(a);
    }
    return d;
}

// A dome of ground raised at (cx, cy) in board units, made into the sand's normal map by the
// sand's own functions, over flat grey sand.
struct DomeGround {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(sandBytes, 150);
    GLuint normals = 0;
    uint8_t* savedPixels = nullptr;
    GLuint savedNormals = 0;

    DomeGround(double cx, double cy, double radius) {
        std::vector<uint8_t> heights(static_cast<size_t>(sandSide) * sandSide, 0);
        for (int row = 0; row < sandSide; ++row)
            for (int x = 0; x < sandSide; ++x) {
                // Texture row 0 is drawn at the bottom of the board.
                const double dx = x - cx, dy = (511 - row) - cy;
                const double d2 = (dx * dx + dy * dy) / (radius * radius);
                heights[static_cast<size_t>(row) * sandSide + x] =
                    static_cast<uint8_t>(d2 < 1 ? 250 * std::sqrt(1 - d2) : 0);
            }
        std::vector<uint8_t> map(sandBytes, 0);
        sandNormalBorders(heights.data(), map.data());
        sandNormalInterior(heights.data(), map.data());
        glGenTextures(1, &normals);
        glBindTexture(GL_TEXTURE_2D, normals);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, sandSide, sandSide, 0, GL_RGB, GL_UNSIGNED_BYTE, map.data());
        savedPixels = sandPixels;
        savedNormals = sandNormalMap;
        sandPixels = pixels.data();
        sandNormalMap = normals;
    }
    ~DomeGround() {
        sandPixels = savedPixels;
        sandNormalMap = savedNormals;
        glDeleteTextures(1, &normals);
    }
};

TEST_F(BoardDrawing, LitSideFacesTheLightAndShadowsFallAwayFromIt) {
    // Lights from four quarters, and one from the side only.
    const float lights[][3] = {{-1.0f, 0.4f, 0.45f}, {0.8f, -0.5f, 0.6f}, {0.7f, 0.7f, 0.4f},
                               {-0.6f, -0.7f, 0.55f}, {1.0f, 0.0f, 0.5f}};
    for (const auto& light : lights) {
        SCOPED_TRACE(testing::Message() << "light " << light[0] << ", " << light[1] << ", " << light[2]);
        DomeGround ground(192, 150, 40);
        Player& b = make(0, PlayerSlot::Single, "content/maps/map1.txt");
        for (int i = 0; i < 3; ++i) {
            b.lightDir[i] = light[i];
            b.lightColor[i] = 1;
            b.ambient[i] = 0.4f;
        }
        // One big enemy in open ground, no cannons to light it up.
        b.cannons->setCannonCount(0);
        for (int i = 0; i < 3; ++i) b.cannons->update();
        Enemy& e = *b.level->enemies[b.level->addEnemy(8, false)];
        e.x = 192;
        e.y = 360;
        b.renderBoard();
        const BoardPicture picture{readPixels(0, 0, 384, 512)};

        const RingDirection lit = brightSide(picture, 192, 150, 28);
        // The shadow: where the ground near the enemy is darker than the open ground.
        const RingDirection open = brightSide(picture, 192, 360, 24);
        const double litLength = std::hypot(lit.x, lit.y), shadowLength = std::hypot(open.x, open.y);
        ASSERT_GT(litLength, 100) << "the dome shows a lit side";
        ASSERT_GT(shadowLength, 30) << "the enemy casts a shadow";
        // The dark side of the enemy's ring points along the shadow, away from the lit side.
        const double cosine = -(lit.x * open.x + lit.y * open.y) / (litLength * shadowLength);
        EXPECT_LT(cosine, -0.8) << "lit side (" << lit.x << ", " << lit.y << ") and shadow ("
                               << -open.x << ", " << -open.y << ") must point opposite ways";
        boards[0].reset();
    }
}

TEST_F(BoardDrawing, EmptyBoardIsLitAllOverAndTwoBoardsKeepTheirOwnPictures) {
    Player& day = make(0, PlayerSlot::Left, "content/maps/map17.txt", true);
    Player& night = make(1, PlayerSlot::Right, "content/maps/map20.txt", true);
    day.level->enemies.clear();
    night.level->enemies.clear();
    drawFrame();
    const PixelImage pair = keep("board_pair_empty");
    // The same ground under two lights: each half shows its own.
    auto mean = [&](int x0) {
        double sum = 0;
        int n = 0;
        const int top = day.viewportY() + day.viewH;
        for (int y = day.viewportY() + 40; y < top - 40; y += 4)
            for (int x = x0 + 40; x < x0 + 220; x += 4, ++n) sum += luminance(pair.at(x, y));
        return sum / n;
    };
    EXPECT_GT(mean(0), mean(width / 2) + 10) << "White Noon is brighter than Last Eclipse";
    EXPECT_GT(mean(width / 2), 30) << "a night board is not black";
}

TEST_F(BoardDrawing, HudFramesAndTextStayInTheirBoxes) {
    Player& b = make(0, PlayerSlot::Single, "content/maps/map1.txt");
    b.level->enemies.clear();
    b.score = b.shownScore = 4000000000u;
    b.combo = 12;
    b.comboTimer = 20;
    drawFrame();
    const PixelImage hud = keep("board_hud_big_score");
    auto px = [&](double x, double y) { return hud.at(static_cast<int>(x), static_cast<int>(599 - y)); };
    // The combo bar is full and green right of its label; the score bar full and green.
    EXPECT_GT(px(640, 75)[1], 200);
    EXPECT_LT(px(640, 75)[0], 60);
    EXPECT_GT(px(700, 50)[1], 200);
    // The score printed unsigned: its digits reach left from 780; a minus sign or a wrapped
    // value would be narrower or wider. Dark text pixels only between 575 and 785.
    int darkLeft = 800;
    for (int x = 576; x < 785; ++x)
        for (int y = 22; y < 48; ++y)
            if (luminance(px(x, y)) < 40) darkLeft = std::min(darkLeft, x);
    EXPECT_GT(darkLeft, 576);
    EXPECT_LT(darkLeft, 700);

    // The firepower bar splits at 18 + 96 (4 - rate): x 114 at rate 3, 306 at rate 1, and is
    // all green without cannons.
    for (const auto& [rate, split] : {std::pair<float, int>{3, 114}, {1, 306}, {4, 18}}) {
        b.cannons->rate = rate;
        drawFrame();
        const PixelImage bar = readScreen();
        auto at = [&](int x) { return bar.at(x, 599 - 544); };
        if (split > 20) {
            EXPECT_GT(at(split - 6)[0], 200) << "rate " << rate;
            EXPECT_LT(at(split - 6)[1], 60) << "rate " << rate;
        }
        EXPECT_GT(at(split + 6)[1], 200) << "rate " << rate;
        EXPECT_LT(at(split + 6)[0], 60) << "rate " << rate;
    }
}

TEST_F(BoardDrawing, HudTextsAndNumbersStandWhereTheyBelong) {
    Player& b = make(0, PlayerSlot::Single, "content/maps/map1.txt");
    b.level->enemies.clear();
    b.shownScore = 1234567;
    b.combo = 12;
    drawFrame();
    const PixelImage hud = keep("board_hud_texts");
    struct Text {
        const char* text;
        float x, y, size;
        uint8_t align;
    };
    const Text texts[] = {
        {"Score", 582, 20, 25, TextAlign::Left},          {"1234567", 780, 20, 30, TextAlign::Right},
        {"Combo", 457, 60, 25, TextAlign::Left},          {"12", 655, 60, 30, TextAlign::Right},
        {"Firepower", 109, 543, 22, TextAlign::Right},    {"Resources", 397, 543, 22, TextAlign::Right},
        {"Use temporary", 512, 234, 23, TextAlign::Left},
    };
    for (const Text& t : texts) EXPECT_LT(textMismatch(hud, b, t.text, t.x, t.y, t.size, t.align), 0.01) << t.text;
}

// The combo bar (450 to 660) fills green from its right end, 25 units a unit of combo time, and
// is full from 8.4 on. Read between its label and its number.
TEST_F(BoardDrawing, ComboBarFillsFromTheRightWithItsTimer) {
    Player& b = make(0, PlayerSlot::Single, "content/maps/map1.txt");
    b.level->enemies.clear();
    const std::pair<float, int> cases[] = {{0, 660}, {2, 610}, {3, 585}, {4.2f, 555}, {8.4f, 450}, {20, 450}};
    for (const auto& [timer, greenFrom] : cases) {
        SCOPED_TRACE(testing::Message() << "combo timer " << timer);
        b.comboTimer = timer;
        drawFrame();
        const PixelImage hud = readScreen();
        for (int x = 540; x <= 620; ++x) {
            if (std::abs(x - greenFrom) <= 2) continue;
            const uint8_t* p = hud.at(x, 599 - 75);
            const bool green = p[1] > 200 && p[0] < 60 && p[2] < 60;
            const bool white = p[0] > 200 && p[1] > 200 && p[2] > 200;
            EXPECT_TRUE(x > greenFrom ? green : white) << "x " << x;
        }
    }
}

TEST_F(BoardDrawing, SplatsStayInTheGroundAfterTheyAreGone) {
    Player& b = make(0, PlayerSlot::Single, "content/maps/map1.txt");
    b.level->enemies.clear();
    b.renderBoard();
    const BoardPicture before{readPixels(0, 0, 384, 512)};
    b.splats.emplace_back(100.0f, 100.0f, 8.0f);
    b.renderBoard();
    EXPECT_TRUE(b.splats.empty()) << "a dark mark paints once";
    b.renderBoard();
    const BoardPicture after{readPixels(0, 0, 384, 512)};
    EXPECT_LT(after.at(100, 100), before.at(100, 100) - 10) << "the mark is burnt into the ground";
    EXPECT_NEAR(after.at(200, 300), before.at(200, 300), 1) << "and only there";
}

// Each effect shows on the board picture where it is, and leaves the far side of the board as it was.
TEST_F(BoardDrawing, FlashesBeamsAndDebrisShowWhereTheyAre) {
    struct Case {
        const char* what;
        void (*add)(Player&);
        double nearX, nearY;
    };
    const Case cases[] = {
        {"a zap's flash", [](Player& b) { b.flashes.emplace_back(b.level.get(), 0, 0, 40, 96, 120, 100, 165); }, 96, 120},
        {"a strike's beam",
         [](Player& b) { b.level->beams.emplace_back(1, 0, 0, 192, 600, 96, 120, 200, true); }, 144, 360},
        {"a debris piece", [](Player& b) { b.debris.add(96, 120); }, 96, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player& b = make(0, PlayerSlot::Single, "content/maps/map1.txt");
        b.level->enemies.clear();
        b.renderBoard();
        const BoardPicture plain{readPixels(0, 0, 384, 512)};
        c.add(b);
        b.renderBoard();
        const BoardPicture shown{readPixels(0, 0, 384, 512)};
        auto change = [&](double x, double y) {
            double sum = 0;
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx) sum += std::abs(shown.at(x + dx, y + dy) - plain.at(x + dx, y + dy));
            return sum / 81;
        };
        EXPECT_GT(change(c.nearX, c.nearY), 10);
        EXPECT_LT(change(320, 440), 1);
    }
}

TEST_F(BoardDrawing, StrikeFlaresAndAFullDisturbTurnsTheBoardViolet) {
    Player& b = make(0, PlayerSlot::Single, "content/maps/map1.txt");
    b.level->enemies.clear();
    b.renderBoard();
    const Means plain = means(readPixels(0, 0, 384, 512), 0, 0, 384, 512);
    b.strikeFlash = 220;
    b.renderBoard();
    const Means strike = means(readPixels(0, 0, 384, 512), 0, 0, 384, 512);
    b.strikeFlash = 0;
    b.incomingDisturb = 200;
    b.renderBoard();
    const Means disturbed = means(readPixels(0, 0, 384, 512), 0, 0, 384, 512);

    // The strike overexposes the picture with a red-white glare.
    EXPECT_GT(strike.r, plain.r + 30);
    EXPECT_GT(strike.g, plain.g + 15);
    // The disturb takes green and adds blue.
    EXPECT_LT(disturbed.g, plain.g * 0.8);
    EXPECT_GT(disturbed.b / disturbed.g, plain.b / plain.g * 1.5);
}

TEST_F(BoardDrawing, HurtBoardIsShownDisrupted) {
    Player& b = make(0, PlayerSlot::Single, "content/maps/map1.txt");
    b.level->enemies.clear();
    drawFrame();
    const PixelImage plain = readScreen();
    b.hurt = 300;
    b.hurtAccum = 85;
    drawFrame();
    const PixelImage hurt = keep("board_hurt_fresh");
    // Torn rows and static all over the picture, and only there.
    auto meanChange = [&](int x0, int y0, int w, int h) {
        double sum = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                for (int c = 0; c < 3; ++c) sum += std::abs(hurt.at(x, y)[c] - plain.at(x, y)[c]);
        return sum / (3.0 * w * h);
    };
    EXPECT_GT(meanChange(18, 600 - 530, 384, 512), 20);
    EXPECT_LT(meanChange(450, 600 - 530, 300, 100), 1) << "the side panel is not disrupted";
}

// Map 1 speeds up for 200 steps: the banner blinks on steps 1 to 199, each 50-step cycle
// starting at 50/60 of full strength.
TEST_F(BoardDrawing, SpeedUpBannerBlinksUntilItsLastStep) {
    Player& b = make(0, PlayerSlot::Single, "content/maps/map1.txt");
    ASSERT_EQ(b.speedUpSteps, 200);
    b.level->enemies.clear();
    b.frame = 100000;
    drawFrame();
    const PixelImage none = readScreen();

    b.frame = 150;
    drawFrame();
    const PixelImage shown = keep("board_banner_cycle_start");
    // The banner's brightest pixel, against the picture without it: pure green text at 50/60.
    double alpha = 0;
    int bestX = 0, bestY = 0;
    for (int y = 600 - 130; y < 600 - 60; ++y)
        for (int x = 60; x < 360; ++x) {
            const double bg = none.at(x, y)[1];
            const double a = (shown.at(x, y)[1] - bg) / (255 - bg);
            if (a > alpha) alpha = a, bestX = x, bestY = y;
        }
    EXPECT_NEAR(alpha, 50.0 / 60, 0.04);
    EXPECT_LT(shown.at(bestX, bestY)[0], none.at(bestX, bestY)[0] * (1 - alpha) + 12) << "green, not yellow";
    // It stays inside its rectangle (60, 60)-(360, 130).
    int outside = 0;
    for (int y = 20; y < 200; ++y)
        for (int x = 20; x < 400; ++x) {
            if (x >= 60 && x < 360 && y >= 60 && y < 130) continue;
            for (int c = 0; c < 3; ++c)
                outside = std::max(outside, std::abs(shown.at(x, 599 - y)[c] - none.at(x, 599 - y)[c]));
        }
    EXPECT_LE(outside, 2) << "the banner strays out of its place";

    b.frame = 200;
    drawFrame();
    const PixelImage after = readScreen();
    int worst = 0;
    for (int y = 600 - 130; y < 600 - 60; ++y)
        for (int x = 60; x < 360; ++x)
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(after.at(x, y)[c] - none.at(x, y)[c]));
    EXPECT_LE(worst, 2) << "no banner on step 200";
}

// The baked banner: green letters over a red glow that spreads from them sideways and up and
// down, on black.
TEST_F(BoardDrawing, SpeedUpBannerGlowsRedAroundItsGreenLetters) {
    Player& b = make(0, PlayerSlot::Single, "content/maps/map1.txt");
    std::vector<uint8_t> texels(256 * 64 * 3);
    glBindTexture(GL_TEXTURE_2D, b.speedUpBanner);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    auto at = [&](int x, int row) { return &texels[(static_cast<size_t>(row) * 256 + x) * 3]; };
    int left = 256, right = -1, bottom = 64, top = -1;
    for (int row = 0; row < 64; ++row)
        for (int x = 0; x < 256; ++x) {
            const uint8_t* p = at(x, row);
            if (p[1] > 200 && p[0] < 100) {
                left = std::min(left, x), right = std::max(right, x);
                bottom = std::min(bottom, row), top = std::max(top, row);
            }
        }
    ASSERT_LT(left, right) << "no green letters";
    ASSERT_GE(left, 12);
    ASSERT_GE(bottom, 4);
    ASSERT_LE(top, 59);
    // The strongest of one channel over columns x0-x1 and rows r0-r1.
    auto strongest = [&](int channel, int x0, int x1, int r0, int r1) {
        int m = 0;
        for (int row = r0; row <= r1; ++row)
            for (int x = x0; x <= x1; ++x) m = std::max<int>(m, at(x, row)[channel]);
        return m;
    };
    EXPECT_GT(strongest(0, left - 3, left - 2, bottom, top), 40) << "glow left of the letters";
    EXPECT_GT(strongest(0, right + 2, right + 3, bottom, top), 40) << "glow right of the letters";
    EXPECT_GT(strongest(0, left, right, top + 2, top + 3), 40) << "glow above the letters";
    EXPECT_GT(strongest(0, left, right, bottom - 3, bottom - 2), 40) << "glow below the letters";
    EXPECT_LT(strongest(1, left - 3, left - 2, bottom, top), 40) << "the glow is red";
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_LT(strongest(channel, 0, left - 10, 0, 63), 8) << "black away from the letters";
}

TEST_F(BoardDrawing, GoldenBoardAtAFixedStep) {
    seedRandom(20261219);
    generateSand(nullptr);
    seedRandom(7);
    make(0, PlayerSlot::Single, "content/maps/map1.txt");
    FixedPlan plan;
    plan.cannons = 3;
    plan.useStock = true;
    play(900, plan);
    ASSERT_EQ(boards[0]->boardState(), BoardState::Playing);
    const PixelImage got = keep("board_golden");

    const std::string golden = std::string(VORNIK_SOURCE_DIR) + "/tests/game_player_gl/golden/board.png";
    if (std::getenv("VORNIK_REGENERATE_GOLDEN")) {
        ASSERT_TRUE(writePng(golden, got));
        GTEST_SKIP() << "wrote " << golden;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* want = stbi_load(golden.c_str(), &w, &h, &channels, 4);
    ASSERT_TRUE(want) << "no golden picture at " << golden;
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    // One Mesa renders the same every run; another may round a few edges differently.
    size_t off = 0;
    int worst = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* a = got.at(x, height - 1 - y);
            const uint8_t* b = want + (static_cast<size_t>(y) * width + x) * 4;
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a[c] - b[c]));
            worst = std::max(worst, d);
            off += d > 24;
        }
    stbi_image_free(want);
    EXPECT_LT(off, static_cast<size_t>(width) * height / 500)
        << off << " pixels differ by more than 24 (worst " << worst << "); see " << VORNIK_BINARY_DIR
        << "/test_images/board_golden.png";
}

// Pictures to look at: a bright and a night board early and late, a bout, a hurt board, a
// strike, a disturb attack and the banner. Each is checked for being drawn at all.
TEST_F(BoardDrawing, Gallery) {
    auto notBlack = [](const PixelImage& image) {
        double sum = 0;
        for (size_t i = 0; i < image.rgba.size(); i += 16) sum += image.rgba[i] + image.rgba[i + 1];
        return sum / (image.rgba.size() / 16) > 40;
    };
    FixedPlan plan;
    plan.cannons = 3;
    plan.useStock = true;

    seedRandom(11);
    make(0, PlayerSlot::Single, "content/maps/map17.txt");
    play(100, plan);
    EXPECT_TRUE(notBlack(keep("board_bright_early_banner")));
    // Late in the level, while three cannons still hold this map.
    play(9000, plan);
    EXPECT_EQ(boards[0]->boardState(), BoardState::Playing);
    EXPECT_TRUE(notBlack(keep("board_bright_late")));

    seedRandom(12);
    make(0, PlayerSlot::Single, "content/maps/map15.txt");
    play(400, plan);
    EXPECT_TRUE(notBlack(keep("board_night_early")));
    play(12000, plan);
    EXPECT_EQ(boards[0]->boardState(), BoardState::Playing);
    EXPECT_TRUE(notBlack(keep("board_night_late")));
    // Hurt: a leak just now.
    Player& hurt = *boards[0];
    hurt.hurt = 280;
    hurt.hurtAccum = 80;
    drawFrame();
    EXPECT_TRUE(notBlack(keep("board_hurt")));
    // A strike, used from the stock.
    hurt.hurt = hurt.hurtAccum = 0;
    hurt.cannons->panel->temporary.push_back(
        std::make_unique<Upgrade>(static_cast<uint8_t>(UpgradeKind::Strike), 0.0f));
    play(20, plan);
    EXPECT_GT(hurt.strikeFlash, 190);
    EXPECT_TRUE(notBlack(keep("board_strike")));
    boards[0].reset();

    // A bout: the left board disturbs the right one.
    seedRandom(13);
    make(0, PlayerSlot::Left, "content/maps/map3.txt", true);
    make(1, PlayerSlot::Right, "content/maps/map3.txt", true);
    play(600, plan);
    EXPECT_TRUE(notBlack(keep("board_pair")));
    FixedPlan attack = plan;
    attack.disturb = true;
    play(260, attack, 30, &plan);
    EXPECT_EQ(boards[0]->disturbLevel(), 200);
    EXPECT_EQ(boards[1]->incomingDisturb, 200);
    EXPECT_TRUE(notBlack(keep("board_pair_disturb")));
}

// An 8:3-ish window that still holds the 512-pixel scratch area: each board of a bout is
// 640 x 480 pixels, 0.8 of a HUD unit, 16 pixels from the top.
class BoutDrawing : public BoardDrawing {
protected:
    BoutDrawing() : BoardDrawing(1280, 512) {}
    // A HUD point of a board as (x, row from the bottom) of the window.
    static std::pair<int, int> pixel(const Player& b, double x, double y) {
        return {b.viewportX() + static_cast<int>(x * b.viewW / 800),
                511 - (512 - b.viewportY() - b.viewH + static_cast<int>(y * b.viewH / 600))};
    }
};

TEST_F(BoutDrawing, DisturbBarLabelAndButtonOfEachBoard) {
    Player& left = make(0, PlayerSlot::Left, "content/maps/map3.txt", true);
    Player& right = make(1, PlayerSlot::Right, "content/maps/map3.txt", true);
    ASSERT_EQ(left.viewW, 640);
    left.level->enemies.clear();
    right.level->enemies.clear();
    left.disturb = 100;
    right.disturb = 200;
    drawFrame();
    const PixelImage screen = keep("bout_hud");
    auto at = [&](const Player& b, double x, double y) {
        const auto [px, row] = pixel(b, x, y);
        return screen.at(px, row);
    };
    // Red against 200 from the right end; below the label's glyphs.
    EXPECT_GT(at(left, 740, 50)[0], 200);
    EXPECT_LT(at(left, 740, 50)[1], 60);
    EXPECT_GT(at(left, 620, 50)[1], 200) << "half the bar is still white";
    EXPECT_GT(at(right, 600, 50)[0], 200);
    EXPECT_LT(at(right, 600, 50)[1], 60) << "a full meter fills the bar";

    for (const Player* b : {&left, &right}) {
        SCOPED_TRACE(b == &left ? "left" : "right");
        EXPECT_LT(textMismatch(screen, *b, "Disturb enemy", 582, 20, 25, TextAlign::Left), 0.01);
        // "Disturb enemy" reads from 582 to about 707, and no number stands at the right end.
        int darkRight = 0;
        for (int x = 576; x < 785; ++x)
            for (int y = 22; y < 44; ++y)
                if (luminance(at(*b, x, y)) < 40) darkRight = std::max(darkRight, x);
        EXPECT_GT(darkRight, 690);
        EXPECT_LT(darkRight, 725);
        // The W button stands out of the dark panel left of the bar.
        double button = 0, panel = 0;
        for (int x = 537; x < 561; ++x)
            for (int y = 23; y < 47; ++y) {
                button += luminance(at(*b, x, y)) / (24 * 24);
                panel += luminance(at(*b, x - 40, y)) / (24 * 24);
            }
        EXPECT_GT(button, panel + 40);
    }
}

}  // namespace
