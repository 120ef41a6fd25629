#include <gtest/gtest.h>

#include <cstring>

#include "map_test_maps.h"
#include "savedata/map_files.h"
#include "support/savedata_files.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// Filling the buffer with Z first makes a missing terminator or stale bytes show up in the
// returned string.
std::string title(uint8_t map, bool numbered) {
    char buffer[mapTitleBufferSize];
    std::memset(buffer, 'Z', sizeof(buffer));
    readMapTitle(buffer, map, numbered);
    return buffer;
}

void writeMap(uint8_t map, const std::string& text) {
    writeFileText("content/maps/map" + std::to_string(map) + ".txt", text);
}

// The number, its dot and the padding take four characters together, so "9." gets two spaces and
// "10." gets one.
TEST(MapFilesTest, NumberedTitlesLineUpForOneAndTwoDigitMaps) {
    TempGameDir dir;
    writeMap(9, joinMapLines(sampleMapLines()));
    writeMap(10, joinMapLines(sampleMapLines()));
    EXPECT_EQ(title(9, true), "9.  Sample Dunes");
    EXPECT_EQ(title(10, true), "10. Sample Dunes");
    EXPECT_EQ(title(9, false), "Sample Dunes");
}

TEST(MapFilesTest, LongTitlesAreCutAt127AndShiftTheLinesAfter129) {
    struct Case {
        size_t length;
        size_t titleLength;
        uint32_t unlock;  // what the 27 skips of the unlock reader find
    };
    // A 129-character title leaves its last character as a line of its own,
    // so the skipping readers land one line early: on the target score. That
    // can lock the map, so the reader says why.
    const Case cases[] = {{127, 127, 310}, {128, 127, 310}, {129, 127, 6000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        TempGameDir dir;
        std::vector<std::string> lines = sampleMapLines();
        lines[0] = std::string(c.length, 'a');
        writeMap(4, joinMapLines(lines));
        // At 128 characters the title loses its last one, yet that character is still skipped with
        // its line, so only 129 shifts the values.
        EXPECT_EQ(title(4, false), lines[0].substr(0, c.titleLength));
        EXPECT_EQ(title(4, true), "4.  " + lines[0].substr(0, c.titleLength));
        CaptureStdout();
        EXPECT_EQ(readMapUnlockPoints(4), c.unlock);
        EXPECT_EQ(GetCapturedStdout(),
                  c.length > 128 ? "Map 'content/maps/map4.txt' line 1: longer than 128 characters, "
                                   "the rest counts as the next line\n"
                                 : "");
    }
}

TEST(MapFilesTest, TargetAndUnlockPointsReadWithCommentsBehindValues) {
    TempGameDir dir;
    writeMap(2, joinMapLines(sampleMapLines()));
    EXPECT_EQ(readMapTargetScore(2), 6000u);
    EXPECT_EQ(readMapUnlockPoints(2), 310u);
}

TEST(MapFilesTest, TargetZeroBecomesOneButUnlockZeroStaysZero) {
    TempGameDir dir;
    std::vector<std::string> lines = sampleMapLines();
    lines[26] = "0 target";
    lines[27] = "0 unlock";
    writeMap(1, joinMapLines(lines));
    // Zero is raised to one for the target only; an unlock value of zero is passed on unchanged.
    EXPECT_EQ(readMapTargetScore(1), 1u);
    EXPECT_EQ(readMapUnlockPoints(1), 0u);
}

// The same map is written twice with different line ends, so a carriage return kept in a title or
// counted as a line would make the two differ.
TEST(MapFilesTest, CrLfFileReadsLikeLfFile) {
    TempGameDir dir;
    writeMap(5, joinMapLines(sampleMapLines(), "\r\n"));
    writeMap(6, joinMapLines(sampleMapLines(), "\n"));
    EXPECT_EQ(title(5, false), "Sample Dunes");
    EXPECT_EQ(title(5, true), "5.  Sample Dunes");
    EXPECT_EQ(title(5, false), title(6, false));
    EXPECT_EQ(readMapTargetScore(5), readMapTargetScore(6));
    EXPECT_EQ(readMapUnlockPoints(5), readMapUnlockPoints(6));
    EXPECT_EQ(readMapUnlockPoints(5), 310u);
}

TEST(MapFilesTest, CrLfFileWith128CharacterLinesStillFindsItsValues) {
    TempGameDir dir;
    std::vector<std::string> lines = sampleMapLines();
    // Lines after the title are brought to exactly 128 characters, the longest a single skip
    // passes. The carriage return must not count towards that limit, or each line would split in
    // two and the values would move.
    for (size_t i = 1; i < lines.size(); ++i) lines[i].resize(128, '.');
    writeMap(3, joinMapLines(lines, "\r\n"));
    EXPECT_EQ(readMapTargetScore(3), 6000u);
    EXPECT_EQ(readMapUnlockPoints(3), 310u);
}

// A missing map still yields something to show or compute with: the path stands in for the title,
// without a number even when one is asked for. The four calls print two messages on each stream,
// so both are captured.
TEST(MapFilesTest, MissingMapGivesItsPathOneAndZero) {
    TempGameDir dir;
    CaptureStdout();
    CaptureStderr();
    EXPECT_EQ(title(7, false), "content/maps/map7.txt");
    EXPECT_EQ(title(7, true), "content/maps/map7.txt");
    EXPECT_EQ(readMapTargetScore(7), 1u);
    EXPECT_EQ(readMapUnlockPoints(7), 0u);
    EXPECT_EQ(GetCapturedStderr(), "Couldn't open map file 'content/maps/map7.txt'!\n"
                                   "Couldn't open map file 'content/maps/map7.txt'!\n");
    EXPECT_EQ(GetCapturedStdout(), "Couldn't load map 'content/maps/map7.txt'!\n"
                                   "Couldn't load map 'content/maps/map7.txt'!\n");
}

// An empty file does open, so the title is empty rather than the path, and a numbered one is just
// "12. ". The number readers fall back to 1 and 0, each naming the line it wanted.
TEST(MapFilesTest, EmptyFileOpensWithoutMessageButItsMissingLinesAreNamed) {
    TempGameDir dir;
    writeMap(12, "");
    CaptureStdout();
    CaptureStderr();
    EXPECT_EQ(title(12, false), "");
    EXPECT_EQ(title(12, true), "12. ");
    EXPECT_EQ(readMapTargetScore(12), 1u);
    EXPECT_EQ(readMapUnlockPoints(12), 0u);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(GetCapturedStdout(),
              "Map 'content/maps/map12.txt' line 27: cannot be read, using fallbacks from here on\n"
              "Map 'content/maps/map12.txt' line 28: cannot be read, using fallbacks from here on\n");
}

TEST(MapFilesTest, OpenMapFileLeavesTheStreamAtLineOne) {
    TempGameDir dir;
    writeMap(20, joinMapLines(sampleMapLines()));
    InputFile file;
    ASSERT_TRUE(openMapFile(file, 20));
    std::string first;
    // Reading straight from the stream shows that opening consumed nothing; callers count their
    // skips from line one.
    std::getline(file, first);
    EXPECT_EQ(first, "Sample Dunes");
    InputFile missing;
    CaptureStdout();
    EXPECT_FALSE(openMapFile(missing, 19));
    EXPECT_EQ(GetCapturedStdout(), "Couldn't load map 'content/maps/map19.txt'!\n");
}

}  // namespace
