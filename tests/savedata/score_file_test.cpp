/*
 * Pins down how high scores are kept on disk and what happens when the file is missing, short,
 * long, unreadable or not writable. The tests work in a fresh TempGameDir, usually plant raw
 * bytes, call the save and read functions and compare the file with an expected 160-byte table:
 * twenty four-byte entries for normal play, then twenty for survival. Permission errors are
 * provoked through runUnprivileged and writes that stop midway through runWithFileSizeLimit. Both
 * hand back the lambda's verdict, so messages and file contents are checked after they return.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <sys/stat.h>

#include "savedata/score_file.h"
#include "support/savedata_files.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

const char* const scoreFile = "content/scores.dat";

// Writes value big-endian at offset: 900 (0x0384) at 8 puts 0x03 in byte 10 and 0x84 in byte 11.
// The table is taken by value, so the caller's copy stays as it was; offset + 3 must lie inside
// it.
std::vector<uint8_t> withEntry(std::vector<uint8_t> bytes, size_t offset, uint32_t value) {
    bytes[offset] = static_cast<uint8_t>(value >> 24);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 16);
    bytes[offset + 2] = static_cast<uint8_t>(value >> 8);
    bytes[offset + 3] = static_cast<uint8_t>(value);
    return bytes;
}

TEST(ScoreFileTest, FirstSaveCreatesTheFileOnceAndStoresBigEndian) {
    TempGameDir dir;
    CaptureStdout();
    saveHighScore(3, 900);
    EXPECT_EQ(GetCapturedStdout(), "Created new score file\n");
    std::vector<uint8_t> expected(160, 0);
    expected[10] = 0x03;
    expected[11] = 0x84;
    EXPECT_EQ(readFileBytes(scoreFile), expected);
    EXPECT_EQ(readHighScore(3), 900u);
    EXPECT_EQ(readSurvivalHighScore(3), 0u);
}

// A normal entry starts at (map - 1) * 4 and a survival entry 80 bytes later, so survival map 7 is
// at 80 + 24 = 104. The cases include the first and last map of both halves.
TEST(ScoreFileTest, EntriesLieAtTheirOffsets) {
    struct Case {
        bool survival;
        uint8_t map;
        size_t offset;
    };
    const Case cases[] = {{false, 1, 0}, {false, 20, 76}, {true, 1, 80}, {true, 20, 156}, {true, 7, 104}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.survival ? "survival" : "normal") << " map " << int(c.map));
        TempGameDir dir;
        writeFileBytes(scoreFile, std::vector<uint8_t>(160, 0));
        // Four different bytes, so a wrong byte order shows up.
        const uint32_t score = 0x01020304;
        if (c.survival) saveSurvivalHighScore(c.map, score);
        else saveHighScore(c.map, score);
        EXPECT_EQ(readFileBytes(scoreFile), withEntry(std::vector<uint8_t>(160, 0), c.offset, score));
        EXPECT_EQ(c.survival ? readSurvivalHighScore(c.map) : readHighScore(c.map), score);
        EXPECT_EQ(c.survival ? readHighScore(c.map) : readSurvivalHighScore(c.map), 0u);
    }
}

TEST(ScoreFileTest, OnlyAStrictlyHigherScoreIsWritten) {
    struct Case {
        uint32_t stored;
        uint32_t offered;
        uint32_t kept;
    };
    const Case cases[] = {
        {500, 500, 500}, {500, 499, 500}, {0, 0, 0}, {500, 501, 501}, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " offered " << c.offered);
        TempGameDir dir;
        std::vector<uint8_t> bytes = withEntry(std::vector<uint8_t>(160, 0x11), 40, c.stored);
        writeFileBytes(scoreFile, bytes);
        // A save that goes through replaces the file and gives it a new inode. Equal bytes alone
        // could not tell a skipped save from one that wrote the same score again.
        struct stat before;
        stat(scoreFile, &before);
        saveHighScore(11, c.offered);
        EXPECT_EQ(readHighScore(11), c.kept);
        if (c.kept == c.stored) {
            EXPECT_EQ(readFileBytes(scoreFile), bytes);
            struct stat after;
            stat(scoreFile, &after);
            EXPECT_EQ(after.st_ino, before.st_ino) << "an unchanged score must not rewrite the file";
        }
    }
}

// Offset 84 is survival map 2. The value is the largest uint32_t, so no score can be strictly
// higher; it must not be taken for -1 or for an empty entry.
TEST(ScoreFileTest, AllOnesEntryReadsAsMaximumAndIsNeverReplaced) {
    TempGameDir dir;
    writeFileBytes(scoreFile, withEntry(std::vector<uint8_t>(160, 0), 84, 0xFFFFFFFF));
    EXPECT_EQ(readSurvivalHighScore(2), 4294967295u);
    saveSurvivalHighScore(2, 4294967295u);
    EXPECT_EQ(readSurvivalHighScore(2), 4294967295u);
}

TEST(ScoreFileTest, ShortFileReadsAsZeroFilledAndSaveWritesWholeTable) {
    TempGameDir dir;
    std::vector<uint8_t> ten = {1, 2, 3, 4, 5, 6, 7, 8, 0xAB, 0xCD};
    writeFileBytes(scoreFile, ten);
    // Map 3 spans bytes 8 to 11 but the file ends after byte 9, so the two missing low bytes count
    // as 0.
    EXPECT_EQ(readHighScore(3), 0xABCD0000u);
    EXPECT_EQ(readHighScore(4), 0u);
    saveSurvivalHighScore(5, 77);
    std::vector<uint8_t> expected(160, 0);
    std::copy(ten.begin(), ten.end(), expected.begin());
    EXPECT_EQ(readFileBytes(scoreFile), withEntry(expected, 96, 77));
}

TEST(ScoreFileTest, LongFileIsCutToTheTable) {
    TempGameDir dir;
    writeFileBytes(scoreFile, std::vector<uint8_t>(200, 0));
    saveHighScore(1, 5);
    EXPECT_EQ(readFileBytes(scoreFile), withEntry(std::vector<uint8_t>(160, 0), 0, 5));
}

// Filling the table with 0xFF exposes an unchecked offset: normal map 21 would land on byte 80,
// the first survival entry, and survival map 0 on byte 76, and both would read as the maximum
// instead of 0.
TEST(ScoreFileTest, MapNumbersOutsideTheTableReadZeroAndSaveNothing) {
    TempGameDir dir;
    std::vector<uint8_t> bytes(160, 0xFF);
    writeFileBytes(scoreFile, bytes);
    for (uint8_t map : {uint8_t(0), uint8_t(21), uint8_t(255)}) {
        SCOPED_TRACE(int(map));
        EXPECT_EQ(readHighScore(map), 0u);
        EXPECT_EQ(readSurvivalHighScore(map), 0u);
        saveHighScore(map, 1);
        saveSurvivalHighScore(map, 1);
        EXPECT_EQ(readFileBytes(scoreFile), bytes);
    }
}

// A rename needs rights on the folder, not on the file it replaces, so a save that works by
// renaming could get past mode 0444. The test wants it refused and reported.
TEST(ScoreFileTest, ReadOnlyFileKeepsItsScores) {
    TempGameDir dir;
    std::vector<uint8_t> bytes = withEntry(std::vector<uint8_t>(160, 0), 20, 1234);
    writeFileBytes(scoreFile, bytes);
    chmod(scoreFile, 0444);
    CaptureStderr();
    bool ok = runUnprivileged([] {
        if (readHighScore(6) != 1234) return false;
        saveHighScore(6, 5000);
        return readHighScore(6) == 1234;
    });
    EXPECT_EQ(GetCapturedStderr(), "Cannot save score!\n");
    EXPECT_TRUE(ok);
    EXPECT_EQ(readFileBytes(scoreFile), bytes);
    EXPECT_EQ(listFolder("content").size(), 2u) << "a temporary file was left behind";
}

TEST(ScoreFileTest, SaveThatCannotBeWrittenWholeKeepsTheOldScores) {
    TempGameDir dir;
    std::vector<uint8_t> bytes = withEntry(std::vector<uint8_t>(160, 0), 36, 700);
    writeFileBytes(scoreFile, bytes);
    std::string errors;
    // Room for part of the new table only, as on a full disk.
    bool ok = runWithFileSizeLimit(100, [] {
        saveHighScore(10, 800);
        return readHighScore(10) == 700;
    }, errors);
    EXPECT_EQ(errors, "Cannot save score!\n");
    EXPECT_TRUE(ok);
    EXPECT_EQ(readFileBytes(scoreFile), bytes);
    EXPECT_EQ(listFolder("content").size(), 2u) << "a temporary file was left behind";
}

TEST(ScoreFileTest, CreationThatFailsMidwayIsReportedAndLeavesNoHalfFile) {
    TempGameDir dir;
    std::string errors;
    CaptureStdout();
    // The table needs 160 bytes and the limit is 100, so creation breaks off. A remnant left
    // behind would pass for a short file on the next call and hide the failure.
    bool ok = runWithFileSizeLimit(100, [] { return readHighScore(1) == 0; }, errors);
    EXPECT_EQ(GetCapturedStdout(), "") << "a failed creation is no new score file";
    EXPECT_EQ(errors, "Couldn't create new score file!\nCouldn't open score file!\n");
    EXPECT_TRUE(ok);
    EXPECT_FALSE(fileExists(scoreFile));
}

TEST(ScoreFileTest, UnreadableFileIsNotTakenForMissing) {
    TempGameDir dir;
    std::vector<uint8_t> bytes = withEntry(std::vector<uint8_t>(160, 0), 0, 99);
    writeFileBytes(scoreFile, bytes);
    chmod(scoreFile, 0);
    CaptureStdout();
    CaptureStderr();
    bool ok = runUnprivileged([] {
        if (readHighScore(1) != 0) return false;
        saveHighScore(1, 50);
        return true;
    });
    EXPECT_EQ(GetCapturedStdout(), "");
    // One message comes from the read and two from the save, and none speaks of creating a file.
    EXPECT_EQ(GetCapturedStderr(), "Couldn't open score file!\nCouldn't open score file!\n"
                                   "Couldn't open score file!\n");
    EXPECT_TRUE(ok);
    // Lets the test itself read the bytes back when it does not run as root.
    chmod(scoreFile, 0644);
    EXPECT_EQ(readFileBytes(scoreFile), bytes);
}

TEST(ScoreFileTest, FileThatCannotBeCreatedGivesZeroAndBothMessagesTwicePerSave) {
    TempGameDir dir;
    chmod("content", 0555);
    CaptureStderr();
    bool ok = runUnprivileged([] {
        saveHighScore(2, 10);
        return readHighScore(2) == 0;
    });
    const std::string pair = "Couldn't create new score file!\nCouldn't open score file!\n";
    // The save meets the failure twice and the read after it once, which makes three pairs.
    EXPECT_EQ(GetCapturedStderr(), pair + pair + pair);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(fileExists(scoreFile));
}

TEST(ScoreFileTest, SaveGoesThroughARenameAndLeavesNoTemporaryFile) {
    TempGameDir dir;
    writeFileBytes(scoreFile, std::vector<uint8_t>(160, 0));
    struct stat before;
    stat(scoreFile, &before);
    saveHighScore(9, 42);
    struct stat after;
    stat(scoreFile, &after);
    // A new inode shows the old file was replaced whole, not rewritten in place.
    EXPECT_NE(after.st_ino, before.st_ino);
    std::vector<std::string> names = listFolder("content");
    // Sorted so that the comparison does not depend on the order listFolder returns.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"maps", "scores.dat"}));
    EXPECT_EQ(readHighScore(9), 42u);
}

}  // namespace
