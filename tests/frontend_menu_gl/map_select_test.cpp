#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/button_list.h"
#include "frontend/main_menu.h"
#include "frontend/map_select.h"
#include "menu_fixture.h"
#include "support/savedata_files.h"

namespace {

using MapSelectTest = MenuTest;

TEST(UnlockPoints, AreTheTruncatedPercentageUpToAHundred) {
    struct Case { uint32_t best, target; uint8_t points; };
    const Case cases[] = {
        {0, 1000, 0},
        {2000, 1000, 100},               // twice the target: clamped
        {999, 1000, 99},                 // 99.9 %
        {53, 100, 53},                   // exact percentages that a float quotient brought one low
        {59, 100, 59},
        {5300, 10000, 53},
        {4294967295u, 4294967295u, 100}, // the product needs 64 bits
        {42949672, 42949673, 99},
        {4294967295u, 1, 100},
        {7, 0, 100},                     // a target of 0 counts as 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(unlockPoints(c.best, c.target), c.points) << c.best << " of " << c.target;
}

TEST_F(MapSelectTest, MapsOpenInOrderAsThePointsAddUp) {
    struct Case {
        const char* name;
        std::vector<MapFixture> maps;  // the rest need 0 points
        std::vector<uint32_t> levelBests;
        std::vector<uint32_t> survivalBests;
        bool removeMap2;
        uint8_t unlocked;
    };
    auto needs = [](std::vector<uint32_t> points) {
        std::vector<MapFixture> maps;
        for (size_t m = 0; m < 20; ++m) maps.push_back({"Map", 1000, m < points.size() ? points[m] : 5000});
        return maps;
    };
    const Case cases[] = {
        {"no scores: the leading maps that need nothing", needs({0, 0, 1}), {}, {}, false, 2},
        {"twice the target gives 100", needs({0, 100, 101}), {2000}, {}, false, 2},
        {"99.9 % gives 99", needs({0, 99, 100}), {999}, {}, false, 2},
        {"53 % gives 53", {{"A", 100, 0}, {"B", 100, 53}, {"C", 100, 54}}, {53}, {}, false, 2},
        {"59 % gives 59", {{"A", 100, 0}, {"B", 100, 59}, {"C", 100, 60}}, {59}, {}, false, 2},
        {"points of several maps add up", needs({0, 0, 150, 151}), {1000, 500}, {}, false, 3},
        {"map 3 out of reach keeps map 4 shut", needs({0, 0, 50, 10}), {200}, {}, false, 2},
        {"survival bests never unlock", needs({0, 1}), {}, {900000, 900000}, false, 1},
        {"an unreadable map needs nothing", needs({0, 5000, 1}), {}, {}, true, 2},
        {"every map open", needs({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), {}, {}, false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeMaps(c.maps);
        if (c.removeMap2) std::remove("content/maps/map2.txt");
        writeScores(c.levelBests, c.survivalBests);
        for (uint8_t survival : {0, 1}) {
            menu->players = 1;
            menu->survival = survival;
            testing::internal::CaptureStdout();
            menu->showMapSelect();
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(menu->unlockedMaps, c.unlocked);
            std::vector<std::string> shown = labels();
            ASSERT_EQ(shown.size(), static_cast<size_t>(c.unlocked) + 1);
            EXPECT_EQ(shown.back(), "Back");
        }
        if (c.removeMap2) {
            EXPECT_EQ(labels()[1], "content/maps/map2.txt");
        }
    }
}

TEST_F(MapSelectTest, ButtonsAreNumberedTitlesAndOnePlayerFramesTheFirstRow) {
    std::vector<MapFixture> maps;
    for (int m = 1; m <= 20; ++m) maps.push_back({"Title " + std::to_string(m), 100, m <= 10 ? 0u : 999u});
    writeMaps(maps);
    struct Case { uint8_t players, survival; size_t highlights; };
    for (const Case& c : {Case{1, 0, 1}, Case{1, 1, 1}, Case{2, 1, 0}}) {
        menu->players = c.players;
        menu->survival = c.survival;
        menu->showMapSelect();
        ASSERT_EQ(menu->unlockedMaps, 10);
        EXPECT_EQ(labels()[0], "1.  Title 1");
        EXPECT_EQ(labels()[9], "10. Title 10");
        EXPECT_EQ(menu->highlights.size(), c.highlights);
    }
}

}  // namespace
