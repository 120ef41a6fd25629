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

// A 4:3 window: a single board's viewport is the whole window, one pixel a HUD unit.
constexpr int width = 800;
constexpr int height = 600;

class BoardDrawing : public ::testing::Test {
protected:
    BoardDrawing() : gl(width, height) {}

    void SetUp() override {
        if (!gl.ok()) GTEST_SKIP() << "no display";
        ASSERT_TRUE(enterGameAndBuildShaders(true));
        glEnable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(0, 0, 0, 1);
        seedRandom(4242);
        testing::internal::CaptureStdout();
        generateSand(nullptr);
        generateSandNormalMap(nullptr);
        ControlButton::loadTexture();
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        boards[0].reset();
        boards[1].reset();
        if (!gl.ok()) return;
        ControlButton::deleteTexture();
        deleteSandNormalMap();
        freeSandTextures();
        unloadFont();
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
    PixelImage keep(const std::string& name) {
        PixelImage image = readScreen();
        writePng(testImagePath(VORNIK_BINARY_DIR, name + ".png"), image);
        return image;
    }

    GlContext gl;
    ControlHands hands;
    std::unique_ptr<Player> boards[2];
};

double luminance(const uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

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

}  // namespace
