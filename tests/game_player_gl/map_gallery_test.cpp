// Every map's board late in a wave of its level, drawn through the real Player code: a picture
// of each to look at (test_images/board_map_NN.png, and HUD close-ups hud_*.png of one), and
// what a player needs of every map's light: the black squares stand out from the ground around
// them, and the ground keeps its colour instead of burning out.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board_gl_setup.h"
#include "board_run.h"
#include "core/random.h"
#include "game/control_button.h"
#include "game/level.h"
#include "game/player.h"
#include "render/sand.h"
#include "render/text.h"
#include "support/game_content.h"
#include "support/gl_context.h"

namespace {

constexpr int width = 800;
constexpr int height = 600;
constexpr int mapCount = 20;
// Rows above the bottom of the board where a cannon's lamp is brightest.
constexpr int lampHotSpot = 110;

double luminance(const uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }

// What one map's board shows.
struct BoardLook {
    // Ground around the live squares minus the squares themselves (median over the squares).
    double enemyContrast = 0;
    // Share of the field's pixels with a channel at its ceiling, above the lamps' hot spots.
    double burntShare = 0;
    double meanLuminance = 0;
    size_t squares = 0;
};

// The board picture (window pixels (0, 0)-(384, 512), row 0 the bottom) and its squares.
BoardLook measure(const PixelImage& board, const Level& level) {
    auto at = [&](double x, double y) { return board.at(static_cast<int>(x), 511 - static_cast<int>(y)); };
    BoardLook look;
    size_t burnt = 0;
    // Rows counted from the bottom: the lamps stand on row 7 and burn hottest within 100.
    const int field = 512 - lampHotSpot;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 384; ++x) {
            const uint8_t* p = board.at(x, y);
            look.meanLuminance += luminance(p);
            if (y >= lampHotSpot) burnt += std::max({p[0], p[1], p[2]}) >= 254;
        }
    look.meanLuminance /= 384.0 * 512.0;
    look.burntShare = static_cast<double>(burnt) / (384.0 * field);

    // The squares clear of the edges and of the cannons; the ground is taken on a ring just
    // outside each, where its own shadow covers only part.
    std::vector<double> contrasts;
    for (const auto& e : level.enemies) {
        if (!e || !e->isAlive() || e->x < 16 || e->x > 368 || e->y < 16 || e->y > 440) continue;
        const double r = e->size / 2 + 4;
        double ring = 0;
        const int n = 16;
        for (int i = 0; i < n; ++i) {
            const double a = 6.2831853 * i / n;
            ring += luminance(at(e->x + r * std::cos(a), e->y + r * std::sin(a))) / n;
        }
        contrasts.push_back(ring - luminance(at(e->x, e->y)));
    }
    look.squares = contrasts.size();
    if (!contrasts.empty()) {
        std::nth_element(contrasts.begin(), contrasts.begin() + contrasts.size() / 2, contrasts.end());
        look.enemyContrast = contrasts[contrasts.size() / 2];
    }
    return look;
}

// The HUD's panels at twice their size: the score and combo boxes, the upgrade panel, the
// cannon stats and the bottom bar with the count buttons (window pixels, y from the bottom).
void writeHudCloseUps(const PixelImage& shown) {
    struct Crop {
        const char* name;
        int x, y, w, h;
    } crops[] = {{"hud_score", 360, 500, 440, 100},
                 {"hud_upgrades", 420, 260, 380, 220},
                 {"hud_cannons", 420, 60, 380, 200},
                 {"hud_bottom_bar", 0, 0, 420, 70}};
    for (const Crop& c : crops) {
        PixelImage out;
        out.width = c.w * 2;
        out.height = c.h * 2;
        out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                std::copy_n(shown.at(c.x + x / 2, c.y + y / 2), 4,
                            &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4]);
        writePng(testImagePath(VORNIK_BINARY_DIR, std::string(c.name) + ".png"), out);
    }
}

class MapGallery : public ::testing::Test {
protected:
    MapGallery() : gl(width, height) {}

    void SetUp() override {
        if (!gl.ok()) GTEST_SKIP() << "no display";
        // One sand for every map, so that the pictures differ by their light alone.
        ASSERT_TRUE(setUpBoardDrawing(20261219));
    }
    void TearDown() override {
        board.reset();
        if (gl.ok()) tearDownBoardDrawing();
    }

    GlContext gl;
    ControlHands hands;
    std::unique_ptr<Player> board;
};

TEST_F(MapGallery, EveryMapShowsItsSquaresOnGroundThatKeepsItsColour) {
    FixedPlan plan;
    plan.cannons = 3;
    // Every upgrade into the cannons, so that the hardest maps still stand at their middle.
    plan.mix = 100;
    const BoardStrategy strategy = fixedStrategy(plan);
    for (int map = 1; map <= mapCount; ++map) {
        SCOPED_TRACE(testing::Message() << "map " << map);
        seedRandom(static_cast<uint32_t>(100 + map));
        const std::string path = "content/maps/map" + std::to_string(map) + ".txt";
        board = std::make_unique<Player>(PlayerSlot::Single, 0, path.c_str(), 0);
        // Late in the middle wave, when the squares are thickest. Only the last steps are
        // drawn (a software renderer is slow); the splats wait for a drawn frame.
        const Level& level = *board->level;
        const int32_t cycle = level.waveLength + level.pauseLength;
        const int32_t steps = cycle * (level.waveCount / 2) + level.waveLength * 9 / 10;
        const int32_t drawn = 12;
        for (int32_t s = 0; s < steps; ++s) {
            hands.hold(*board, strategy(*board));
            board->update();
            if (s < steps - drawn) continue;
            board->renderBoard();
            // The HUD's cells slide while it draws; a few frames bring them home.
            if (s < steps - 4) continue;
            glClear(GL_COLOR_BUFFER_BIT);
            board->drawHud();
        }
        ASSERT_EQ(board->boardState(), BoardState::Playing);

        board->renderBoard();
        const BoardLook look = measure(readPixels(0, 0, 384, 512), level);
        glClear(GL_COLOR_BUFFER_BIT);
        board->drawHud();
        char name[32];
        std::snprintf(name, sizeof name, "board_map_%02d.png", map);
        const PixelImage shown = readScreen();
        writePng(testImagePath(VORNIK_BINARY_DIR, name), shown);
        if (map == 8) writeHudCloseUps(shown);
        std::printf("map %2d: %3zu squares, contrast %5.1f, mean %5.1f, burnt %4.1f %%\n", map, look.squares,
                    look.enemyContrast, look.meanLuminance, 100 * look.burntShare);

        // A rival's board fills more slowly.
        EXPECT_GE(look.squares, 5u) << "a wave is on the board";
        EXPECT_GT(look.enemyContrast, 30) << "the black squares stand out from the ground";
        EXPECT_LT(look.burntShare, 0.01) << "the light burns the ground out to flat colour";
        board.reset();
    }
}

}  // namespace
