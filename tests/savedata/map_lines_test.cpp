#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "map_test_maps.h"
#include "savedata/map_files.h"
#include "savedata/map_lines.h"
#include "support/savedata_files.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// The path has to name map 8, since one test also reads this file by number through
// readMapTargetScore and readMapUnlockPoints.
const char* const mapPath = "content/maps/map8.txt";

void expectSampleLevel(const LevelLines& level) {
    EXPECT_EQ(level.speedUpTicks, 516);
    EXPECT_FLOAT_EQ(level.baseHp, 2.5f);
    EXPECT_FLOAT_EQ(level.hpInc, 0.0003f);
    EXPECT_FLOAT_EQ(level.baseSpeed, 0.6f);
    EXPECT_FLOAT_EQ(level.speedInc, 0.00001f);
    EXPECT_FLOAT_EQ(level.interval, 24.0f);
    EXPECT_FLOAT_EQ(level.intervalInc, -0.0008f);
    EXPECT_FLOAT_EQ(level.minInterval, 12.0f);
    EXPECT_FLOAT_EQ(level.bigPercent, 8.0f);
    EXPECT_EQ(level.waveLength, 2000);
    EXPECT_EQ(level.pauseLength, 600);
    EXPECT_EQ(level.waveCount, 4);
    EXPECT_TRUE(level.rivalMode);
    EXPECT_FALSE(level.usedFallback);
}

TEST(MapLinesTest, EachReaderTakesItsLinesWithCRLFOrLF) {
    for (const char* lineEnd : {"\n", "\r\n"}) {
        SCOPED_TRACE(lineEnd[0] == '\r' ? "CR LF" : "LF");
        TempGameDir dir;
        writeFileText(mapPath, joinMapLines(sampleMapLines(), lineEnd));
        CaptureStdout();
        expectSampleLevel(readLevelLines(mapPath));
        CannonLines cannons = readCannonLines(mapPath);
        EXPECT_FLOAT_EQ(cannons.damage, 4.5f);
        EXPECT_FLOAT_EQ(cannons.reloadTime, 32.0f);
        EXPECT_FLOAT_EQ(cannons.range, 240.0f);
        EXPECT_FALSE(cannons.usedFallback);
        PlayerLines player = readPlayerLines(mapPath);
        EXPECT_EQ(player.speedUpSteps, 516);
        const float expected[9] = {-0.5f, 0.75f, 0.8f, 1.1f, 0.9f, 0.7f, 0.55f, 0.5f, 0.6f};
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(player.lightDir[i], expected[i]);
            EXPECT_FLOAT_EQ(player.lightColor[i], expected[3 + i]);
            EXPECT_FLOAT_EQ(player.ambient[i], expected[6 + i]);
        }
        EXPECT_EQ(player.targetScore, 6000u);
        EXPECT_FALSE(player.usedFallback);
        EXPECT_EQ(GetCapturedStdout(), "");
    }
}

TEST(MapLinesTest, BlankLineBeforeLineFiveShiftsOnlyTheWholeLineReaders) {
    TempGameDir dir;
    std::vector<std::string> lines = sampleMapLines();
    lines.insert(lines.begin() + 4, "");
    writeFileText(mapPath, joinMapLines(lines));
    expectSampleLevel(readLevelLines(mapPath));
    // Each whole-line reader takes the line above the one meant.
    CannonLines cannons = readCannonLines(mapPath);
    EXPECT_FLOAT_EQ(cannons.damage, 1.0f);  // the rival digit
    EXPECT_FLOAT_EQ(cannons.reloadTime, 4.5f);
    EXPECT_FLOAT_EQ(cannons.range, 32.0f);
    PlayerLines player = readPlayerLines(mapPath);
    EXPECT_EQ(player.speedUpSteps, 516);
    EXPECT_FLOAT_EQ(player.lightDir[0], 240.0f);
    EXPECT_FLOAT_EQ(player.ambient[2], 0.5f);
    // An integer read stops at the point, so "0.6" gives 0 and is no failure.
    EXPECT_EQ(player.targetScore, 0u);  // "0.6" of the ambient blue line
    EXPECT_EQ(readMapTargetScore(8), 1u);
    EXPECT_EQ(readMapUnlockPoints(8), 6000u);
}

// The player reader keeps a zero target, unlike readMapTargetScore, which turns it into one. Code
// that divides by this field has to allow for that.
TEST(MapLinesTest, PlayerStoresATargetOfZeroAsRead) {
    TempGameDir dir;
    std::vector<std::string> lines = sampleMapLines();
    lines[26] = "0";
    lines[13] = "0 no rival";
    writeFileText(mapPath, joinMapLines(lines));
    EXPECT_EQ(readPlayerLines(mapPath).targetScore, 0u);
    EXPECT_FALSE(readLevelLines(mapPath).rivalMode);
}

// Three readers meet the missing file but the message appears once, so a failed load does not
// repeat itself on the console.
TEST(MapLinesTest, MissingMapKeepsEveryFallbackAndOnlyTheLevelReports) {
    TempGameDir dir;
    CaptureStdout();
    LevelLines level = readLevelLines(mapPath);
    CannonLines cannons = readCannonLines(mapPath);
    PlayerLines player = readPlayerLines(mapPath);
    EXPECT_EQ(GetCapturedStdout(), "Couldn't load map 'content/maps/map8.txt'!\n");
    EXPECT_TRUE(level.usedFallback);
    EXPECT_TRUE(cannons.usedFallback);
    EXPECT_TRUE(player.usedFallback);
    const LevelLines levelFallback;
    EXPECT_EQ(level.waveLength, levelFallback.waveLength);
    EXPECT_FLOAT_EQ(level.interval, levelFallback.interval);
    EXPECT_FLOAT_EQ(cannons.damage, CannonLines().damage);
    EXPECT_FLOAT_EQ(player.lightDir[2], PlayerLines().lightDir[2]);
    EXPECT_EQ(player.targetScore, PlayerLines().targetScore);
}

TEST(MapLinesTest, UnreadableValueKeepsFallbacksFromThereOnAndNamesTheLine) {
    TempGameDir dir;
    std::vector<std::string> lines = sampleMapLines();
    // Each reader gets one bad line of its own: 9 for the level, 17 for the cannons, 23 for the
    // player. The bad line on 20 is harmless because a number ends at the second point.
    lines[8] = "twelve";    // line 9
    lines[16] = "-";        // line 17
    lines[19] = "0.8.";     // line 20: reads 0.8, the rest is skipped
    lines[22] = "0.7e";     // line 23
    writeFileText(mapPath, joinMapLines(lines));
    CaptureStdout();
    LevelLines level = readLevelLines(mapPath);
    CannonLines cannons = readCannonLines(mapPath);
    PlayerLines player = readPlayerLines(mapPath);
    const std::string rest = ": cannot be read, using fallbacks from here on\n";
    EXPECT_EQ(GetCapturedStdout(), "Map 'content/maps/map8.txt' line 9" + rest +
                                       "Map 'content/maps/map8.txt' line 17" + rest +
                                       "Map 'content/maps/map8.txt' line 23" + rest);
    const LevelLines levelFallback;
    EXPECT_FLOAT_EQ(level.intervalInc, -0.0008f);
    EXPECT_FLOAT_EQ(level.minInterval, levelFallback.minInterval);
    EXPECT_FLOAT_EQ(level.bigPercent, levelFallback.bigPercent);
    EXPECT_EQ(level.waveCount, levelFallback.waveCount);
    EXPECT_EQ(level.rivalMode, levelFallback.rivalMode);
    EXPECT_TRUE(level.usedFallback);
    EXPECT_FLOAT_EQ(cannons.reloadTime, 32.0f);
    EXPECT_FLOAT_EQ(cannons.range, CannonLines().range);
    EXPECT_FLOAT_EQ(player.lightDir[2], 0.8f);
    EXPECT_FLOAT_EQ(player.lightColor[1], 0.9f);
    EXPECT_FLOAT_EQ(player.lightColor[2], PlayerLines().lightColor[2]);
    EXPECT_EQ(player.targetScore, PlayerLines().targetScore);
    EXPECT_TRUE(player.usedFallback);
}

// Only the long title is reported, although the level and the player also fail on the letter that
// follows it: the first problem found is the one named.
TEST(MapLinesTest, LongTitleIsNamedOnceByEachReaderAndItsShiftedLinesAreRead) {
    TempGameDir dir;
    std::vector<std::string> lines = sampleMapLines();
    lines[0] = std::string(129, 'a');
    writeFileText(mapPath, joinMapLines(lines));
    CaptureStdout();
    LevelLines level = readLevelLines(mapPath);
    CannonLines cannons = readCannonLines(mapPath);
    PlayerLines player = readPlayerLines(mapPath);
    const std::string report =
        "Map 'content/maps/map8.txt' line 1: longer than 128 characters, the rest counts as the next line\n";
    EXPECT_EQ(GetCapturedStdout(), report + report + report);
    // The documented reading: the title's last character is taken as line 2.
    EXPECT_TRUE(level.usedFallback);
    EXPECT_EQ(level.speedUpTicks, LevelLines().speedUpTicks);
    EXPECT_FLOAT_EQ(cannons.damage, 1.0f);  // the rival digit of line 14
    EXPECT_FLOAT_EQ(cannons.range, 32.0f);
    EXPECT_TRUE(player.usedFallback);
}

// These values parse but cannot be used. Each case lists edits by map line and the exact messages
// in the order they are printed, so changing the order of the checks changes the expected text.
TEST(MapLinesTest, ValuesThatWouldBreakABoardGetTheirFallbackWithAMessage) {
    struct Case {
        std::vector<std::pair<int, std::string>> edits;  // map line, new text
        std::string message;
    };
    auto msg = [](int line, const std::string& value) {
        return "Map 'content/maps/map8.txt' line " + std::to_string(line) + ": bad value, using " +
               value + "\n";
    };
    // The cycle is wave plus pause length, and cycle times wave count must fit in 32 signed bits.
    // With 1073741824 and 0 the cycle times 4 is 4294967296; the count falls to 3, but 3221225472
    // is still too large, so both lengths are replaced as well, giving 1950 times 3. A count of
    // 2000000 fails with the sample's cycle of 2600, and 3 then brings it to 7800.
    const Case cases[] = {
        {{{7, "0 interval"}}, msg(7, "40")},
        {{{7, "-3"}}, msg(7, "40")},
        {{{7, "0.000001"}}, msg(7, "40")},
        {{{9, "0"}}, msg(9, "25")},
        {{{11, "0 waves off"}}, msg(11, "1500")},
        {{{11, "-20"}, {12, "10"}}, msg(11, "1500")},
        {{{11, "10"}, {12, "-10"}}, msg(12, "450")},
        {{{11, "2147483647"}, {12, "1"}}, msg(12, "450") + msg(11, "1500")},
        {{{11, "1073741824"}, {12, "0"}}, msg(13, "3") + msg(11, "1500") + msg(12, "450")},
        {{{13, "0"}}, msg(13, "3")},
        {{{13, "-1"}}, msg(13, "3")},
        {{{13, "2000000"}}, msg(13, "3")},
        {{{18, "0"}, {19, "0.0"}}, msg(18, "1") + msg(19, "1")},
        {{{20, "0"}}, msg(20, "1")},
        {{{20, "-0"}}, msg(20, "1")},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = sampleMapLines();
        std::string description;
        for (const auto& edit : c.edits) {
            // Edits use map line numbers, which start at one, hence the minus one.
            lines[edit.first - 1] = edit.second;
            description += "line " + std::to_string(edit.first) + " = " + edit.second + "; ";
        }
        SCOPED_TRACE(description);
        TempGameDir dir;
        writeFileText(mapPath, joinMapLines(lines));
        CaptureStdout();
        // The readers run in file order, which fixes the order of the captured messages.
        LevelLines readLevel = readLevelLines(mapPath);
        CannonLines readCannons = readCannonLines(mapPath);
        PlayerLines readPlayer = readPlayerLines(mapPath);
        EXPECT_EQ(GetCapturedStdout(), c.message);
        // Whatever was replaced, the board can run: every limit holds.
        EXPECT_GE(readLevel.interval, minimumInterval);
        EXPECT_GE(readLevel.minInterval, minimumInterval);
        EXPECT_GE(readLevel.waveLength, 1);
        // Widening before the addition keeps the check itself from overflowing if a huge wave
        // length gets through.
        int64_t cycle = int64_t(readLevel.waveLength) + readLevel.pauseLength;
        EXPECT_GE(cycle, 1);
        EXPECT_GE(readLevel.waveCount, 1);
        EXPECT_LE(cycle * readLevel.waveCount, int64_t(INT32_MAX));
        // A zero in one of the first two direction values is allowed, but not in both; the third
        // must not be zero by itself. "-0" compares equal to zero and is replaced too.
        EXPECT_FALSE(readPlayer.lightDir[0] == 0.0f && readPlayer.lightDir[1] == 0.0f);
        EXPECT_NE(readPlayer.lightDir[2], 0.0f);
        EXPECT_TRUE(readLevel.usedFallback || readPlayer.usedFallback);
        EXPECT_FALSE(readCannons.usedFallback);
    }
}

}  // namespace
