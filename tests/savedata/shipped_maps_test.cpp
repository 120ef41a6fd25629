/*
 * Checks the twenty maps in assets/maps against the rules that the readers and the game's balance
 * rely on. The fixture copies them into a temporary game folder under the names the readers build
 * from a map number, so most tests see a map as the readers deliver it, while one splits the raw
 * bytes into lines itself. Editing a map's waves, light, title or unlock points can therefore fail
 * a test here without a change in code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "savedata/map_files.h"
#include "savedata/map_lines.h"
#include "support/savedata_files.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

const int mapCount = 20;

class ShippedMapsTest : public testing::Test {
protected:
    // copy_file throws when its source is missing, so a map that is not there fails the test
    // during setup.
    void SetUp() override {
        for (int m = 1; m <= mapCount; ++m) {
            std::string name = "map" + std::to_string(m) + ".txt";
            std::filesystem::copy_file(std::string(VORNIK_SOURCE_DIR) + "/assets/maps/" + name,
                                       "content/maps/" + name);
        }
    }
    static std::string path(int m) { return "content/maps/map" + std::to_string(m) + ".txt"; }
    TempGameDir dir;
};

TEST_F(ShippedMapsTest, EveryMapReadsWholeWithoutAnyFallback) {
    for (int m = 1; m <= mapCount; ++m) {
        SCOPED_TRACE(path(m));
        CaptureStdout();
        CaptureStderr();
        LevelLines level = readLevelLines(path(m).c_str());
        CannonLines cannons = readCannonLines(path(m).c_str());
        PlayerLines player = readPlayerLines(path(m).c_str());
        char title[mapTitleBufferSize];
        readMapTitle(title, static_cast<uint8_t>(m), true);
        readMapTargetScore(static_cast<uint8_t>(m));
        readMapUnlockPoints(static_cast<uint8_t>(m));
        // The title, target and unlock readers are not asked for a fallback flag, so silence on
        // both streams is the sign that they found their lines.
        EXPECT_EQ(GetCapturedStdout() + GetCapturedStderr(), "");
        EXPECT_FALSE(level.usedFallback);
        EXPECT_FALSE(cannons.usedFallback);
        EXPECT_FALSE(player.usedFallback);
        // Survival must end some time: the ramps only ever get harder.
        EXPECT_GT(level.hpInc, 0.0f);
        EXPECT_LT(level.intervalInc, 0.0f);
        EXPECT_GT(cannons.damage, 0.0f);
        EXPECT_GT(cannons.reloadTime, 0.0f);
        EXPECT_GT(cannons.range, 0.0f);
        EXPECT_GT(player.targetScore, 0u) << "a target of 0 never shows the goal";
    }
}

TEST_F(ShippedMapsTest, FilesHave28ShortLinesWithACommentBehindEveryValue) {
    for (int m = 1; m <= mapCount; ++m) {
        SCOPED_TRACE(path(m));
        std::vector<uint8_t> bytes = readFileBytes(path(m));
        std::string text(bytes.begin(), bytes.end());
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        EXPECT_EQ(text.find('\r'), std::string::npos);
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            lines.push_back(text.substr(start, end - start));
        }
        // One title and 27 value lines. The loop above takes a line only at its line break, so a
        // last line without one would be missing from the count.
        ASSERT_EQ(lines.size(), 28u);
        for (size_t i = 1; i < lines.size(); ++i) {
            EXPECT_LE(lines[i].size(), 128u);
            // The first blank ends the value: in "516 speed-up" it is at 3 and the comment starts
            // at 4. A gap of 0 would mean that the line starts with a blank.
            size_t gap = lines[i].find_first_of(" \t");
            ASSERT_NE(gap, std::string::npos) << "line " << i + 1 << " has no comment";
            EXPECT_GT(gap, 0u);
            EXPECT_NE(lines[i].find_first_not_of(" \t", gap), std::string::npos);
        }
    }
}

TEST_F(ShippedMapsTest, TitlesAreShortPrintableAndDistinct) {
    std::set<std::string> seen;
    for (int m = 1; m <= mapCount; ++m) {
        char title[mapTitleBufferSize];
        readMapTitle(title, static_cast<uint8_t>(m), false);
        std::string text = title;
        SCOPED_TRACE(text);
        EXPECT_GE(text.size(), 1u);
        EXPECT_LE(text.size(), 20u);
        for (char c : text) EXPECT_TRUE(c >= 32 && c <= 126);
        EXPECT_FALSE(text.front() >= '0' && text.front() <= '9') << "the map select numbers titles";
        EXPECT_TRUE(seen.insert(text).second) << "used twice";
    }
}

TEST_F(ShippedMapsTest, LitGroundStaysBrightEnoughForTheBlackSquares) {
    // Enemies are drawn black over the lit ground. Flat sand averages red 0.5, green 0.25 and
    // blue 0.06 and takes about ambient + light x z / |dir| of each (the light shader washes
    // out part of the sand's orange, which only lifts its darker channels). A night map may be
    // dark, but its lit ground stays well clear of black.
    const float sand[3] = {0.5f, 0.25f, 0.06f};
    // The usual Rec. 601 luma weights, which sum to 1.
    const float weight[3] = {0.299f, 0.587f, 0.114f};
    for (int m = 1; m <= mapCount; ++m) {
        SCOPED_TRACE(path(m));
        PlayerLines player = readPlayerLines(path(m).c_str());
        const float* dir = player.lightDir;
        float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
        // Share of the light that falls on flat ground; light from below counts as 0. For the
        // values in sampleMapLines it is 0.8 / 1.205, about 0.66, and the luminance comes to about
        // 0.36, well above the 0.15 asked for.
        float diffuse = std::max(0.0f, dir[2] / length);
        float luminance = 0.0f;
        for (int c = 0; c < 3; ++c)
            luminance += weight[c] * std::min(1.0f, sand[c] * (player.ambient[c] + player.lightColor[c] * diffuse));
        EXPECT_GE(luminance, 0.15f);
        // Shadows of 10 to about 65 units: long enough to see, short enough to read.
        EXPECT_GE(std::fabs(dir[2]), 0.3f);
        EXPECT_LE(std::fabs(dir[2]), 2.0f);
    }
}

// Thresholds may repeat but not fall, so maps open in number order. Map m may ask for at most 70 *
// (m - 1) points: 70 for map 2, 1330 for map 20.
TEST_F(ShippedMapsTest, MapsUnlockInOrderAndEveryOneCanBeReached) {
    EXPECT_EQ(readMapUnlockPoints(1), 0u) << "otherwise nothing can be chosen";
    uint32_t previous = 0;
    for (int m = 2; m <= mapCount; ++m) {
        SCOPED_TRACE(m);
        uint32_t points = readMapUnlockPoints(static_cast<uint8_t>(m));
        EXPECT_GE(points, previous);
        // Each earlier map gives at most 100 points; leave room to spare.
        EXPECT_LE(points, 70u * uint32_t(m - 1));
        previous = points;
    }
}

TEST_F(ShippedMapsTest, TutorialMapsOutlastTheirHintsAndRivalsComeLater) {
    // The last hint of map 1 ends at step 3120, that of map 2 at 3370.
    const int64_t tutorialLength[] = {3120, 3370};
    int rivalMaps = 0;
    for (int m = 1; m <= mapCount; ++m) {
        SCOPED_TRACE(m);
        LevelLines level = readLevelLines(path(m).c_str());
        // Steps up to the end of the last pause: waves of 2000 with pauses of 600, four times,
        // give 10400. The sum is widened before the multiplication, so the product is computed in
        // 64 bits.
        int64_t length = int64_t(level.waveLength + level.pauseLength) * level.waveCount;
        if (m <= 2) {
            EXPECT_GE(length, tutorialLength[m - 1]);
            EXPECT_FALSE(level.rivalMode);
        }
        // A bool adds 0 or 1, so this counts the rival maps.
        rivalMaps += level.rivalMode;
    }
    EXPECT_GE(rivalMaps, 3);
    EXPECT_TRUE(readLevelLines(path(mapCount).c_str()).rivalMode);
}

}  // namespace
