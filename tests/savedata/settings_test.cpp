/*
 * Checks the eight-byte settings file and the getters and setters over it: width and height as
 * signed big-endian 16-bit numbers, a window byte, a tutorial byte that is 1 when the tutorial is
 * off, then music and sound volume. Size, window type and tutorial follow the file on each call,
 * while the volumes stay in global caches once loaded. A setter changes its own value but writes
 * the whole file, keeping the others as the getters would report them. That is why the fixture
 * starts a test with a fresh folder and unloaded caches.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <sys/stat.h>

#include "savedata/settings.h"
#include "support/savedata_files.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

const char* const settingsFile = "content/settings.dat";
// No size, windowed, tutorial on, music 60 (0x3C) and sound 100 (0x64). The music byte differs
// from the 100 that a failed read answers, so tests can tell the two apart.
const std::vector<uint8_t> defaultBytes = {0, 0, 0, 0, 0, 0, 0x3C, 0x64};

class SettingsTest : public testing::Test {
protected:
    // The caches are globals, so a volume loaded by one test would be answered in the next without
    // a look at its file. 255 stands for not loaded.
    void SetUp() override {
        musicVolumeCache = 255;
        soundVolumeCache = 255;
    }
    TempGameDir dir;
};

TEST_F(SettingsTest, MissingFileIsCreatedWithDefaultsOnce) {
    CaptureStdout();
    EXPECT_EQ(getMusicVolume(), 60);
    EXPECT_EQ(getSoundVolume(), 100);
    EXPECT_EQ(GetCapturedStdout(), "Created new settings file\n");
    EXPECT_EQ(readFileBytes(settingsFile), defaultBytes);
    Resolution size = getResolution();
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
    EXPECT_FALSE(isFullscreen());
    EXPECT_TRUE(isTutorialEnabled());
}

// The setter needs the other values to fill all eight bytes, and asking for the first of them
// creates the file. A second message would mean that a later read did not find it.
TEST_F(SettingsTest, SetterOnMissingFileCreatesItOnceThroughItsFirstGetter) {
    CaptureStdout();
    setFullscreen(true);
    EXPECT_EQ(GetCapturedStdout(), "Created new settings file\n");
    EXPECT_EQ(readFileBytes(settingsFile), (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 0x3C, 0x64}));
}

TEST_F(SettingsTest, BothFormsOfTheSizeGetterAgree) {
    struct Case {
        std::vector<uint8_t> bytes;
        int16_t width, height;
    };
    // Sizes are signed: 0x0500 is 1280, 0xFFFE is -2 and 0x8001 is -32767. The second case also
    // shows that four bytes are enough for a size.
    const Case cases[] = {
        {{0x05, 0x00, 0x04, 0x00, 0, 0, 60, 100}, 1280, 1024},
        {{0xFF, 0xFE, 0x80, 0x01}, -2, -32767},
        // Fewer than four bytes: Auto, whatever the outputs held before.
        {{0x05, 0x00, 0x04}, 0, 0},
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes.size() << " bytes");
        writeFileBytes(settingsFile, c.bytes);
        // 77 is no expected answer, so an output left unset would show.
        int16_t width = 77, height = 77;
        getResolution(width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        Resolution size = getResolution();
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

TEST_F(SettingsTest, SettersWriteTheWholeFile) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"resolution", [] { setResolution(1000, 600); }, {0x03, 0xE8, 0x02, 0x58, 0, 0, 0x3C, 0x64}},
        {"tutorial off", [] { setTutorialEnabled(false); }, {0, 0, 0, 0, 0, 1, 0x3C, 0x64}},
        {"fullscreen", [] { setFullscreen(true); }, {0, 0, 0, 0, 1, 0, 0x3C, 0x64}},
        {"music", [] { setMusicVolume(40); }, {0, 0, 0, 0, 0, 0, 40, 0x64}},
        {"sound", [] { setSoundVolume(7); }, {0, 0, 0, 0, 0, 0, 0x3C, 7}},
        {"large size", [] { setResolution(-1, -32768); }, {0xFF, 0xFF, 0x80, 0x00, 0, 0, 0x3C, 0x64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the 40 cached by the music case would turn up in the music byte of
        // the sound case, which expects 0x3C.
        musicVolumeCache = soundVolumeCache = 255;
        writeFileBytes(settingsFile, defaultBytes);
        c.change();
        EXPECT_EQ(readFileBytes(settingsFile), c.bytes);
    }
    // The last case stored sizes above 32767: they come back negative.
    Resolution size = getResolution();
    EXPECT_EQ(size.width, -1);
    EXPECT_EQ(size.height, -32768);
}

TEST_F(SettingsTest, TutorialOffReadsBackAndOtherBytesAreReadAnew) {
    writeFileBytes(settingsFile, defaultBytes);
    setTutorialEnabled(false);
    EXPECT_FALSE(isTutorialEnabled());
    // Edited while the game runs: size, window type and tutorial follow the
    // file, the volumes keep the values the setter cached.
    writeFileBytes(settingsFile, {0x02, 0x80, 0x01, 0xE0, 1, 0, 10, 20});
    Resolution size = getResolution();
    EXPECT_EQ(size.width, 640);
    EXPECT_EQ(size.height, 480);
    EXPECT_TRUE(isFullscreen());
    EXPECT_TRUE(isTutorialEnabled());
    EXPECT_EQ(getMusicVolume(), 60);
    EXPECT_EQ(getSoundVolume(), 100);
}

// Nonzero counts as set in both bytes, so 7 means fullscreen and 9 means tutorial off. Saving the
// sound volume writes both flags back as 1 and leaves music at 50.
TEST_F(SettingsTest, AnyWindowTypeByteIsFullscreenAndSavedAsOne) {
    writeFileBytes(settingsFile, {0, 0, 0, 0, 7, 9, 50, 50});
    EXPECT_TRUE(isFullscreen());
    EXPECT_FALSE(isTutorialEnabled());
    setSoundVolume(51);
    EXPECT_EQ(readFileBytes(settingsFile), (std::vector<uint8_t>{0, 0, 0, 0, 1, 1, 50, 51}));
}

TEST_F(SettingsTest, ShortFileAnswersDefaultsForMissingBytesAndNextSaveIsWhole) {
    writeFileBytes(settingsFile, {0x04, 0x00, 0x03, 0x00, 1});
    Resolution size = getResolution();
    EXPECT_EQ(size.width, 1024);
    EXPECT_EQ(size.height, 768);
    EXPECT_TRUE(isFullscreen());
    EXPECT_TRUE(isTutorialEnabled());
    // Bytes missing from a short file give 100 for both volumes, not the 60 that a new file gets
    // for music, and the next save makes that 100 permanent.
    EXPECT_EQ(getMusicVolume(), 100);
    EXPECT_EQ(getSoundVolume(), 100);
    setTutorialEnabled(false);
    EXPECT_EQ(readFileBytes(settingsFile), (std::vector<uint8_t>{0x04, 0, 0x03, 0, 1, 1, 100, 100}));

    // With fewer than four bytes the size is Auto.
    writeFileBytes(settingsFile, {0x04, 0x00, 0x03});
    size = getResolution();
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
}

TEST_F(SettingsTest, BytesAfterTheEighthAreDroppedBySave) {
    writeFileBytes(settingsFile, {0, 0, 0, 0, 0, 0, 60, 100, 0xAA, 0xBB});
    setFullscreen(true);
    EXPECT_EQ(readFileBytes(settingsFile), (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 60, 100}));
}

// 255 is also the marker for a volume not loaded yet, so keeping it leaves the cache looking
// empty, and the next call goes back to the file and finds 30.
TEST_F(SettingsTest, StoredVolume255IsReturnedButReadAgainNextTime) {
    writeFileBytes(settingsFile, {0, 0, 0, 0, 0, 0, 255, 100});
    EXPECT_EQ(getMusicVolume(), 255);
    writeFileBytes(settingsFile, {0, 0, 0, 0, 0, 0, 30, 100});
    EXPECT_EQ(getMusicVolume(), 30);
}

// The new volume holds for the running game although the file keeps 70. The captured text is
// compared whole, so one failed save must print its message exactly once.
TEST_F(SettingsTest, ReadOnlyFileKeepsItsBytesAndVolumeStillChanges) {
    const std::vector<uint8_t> stored = {0x03, 0x20, 0x02, 0x58, 0, 0, 70, 80};
    writeFileBytes(settingsFile, stored);
    chmod(settingsFile, 0444);
    CaptureStderr();
    bool ok = runUnprivileged([] {
        if (getMusicVolume() != 70) return false;
        setMusicVolume(40);
        // Cached although the save failed.
        return getMusicVolume() == 40 && getResolution().width == 800;
    });
    EXPECT_EQ(GetCapturedStderr(), "Cannot save settings!\n");
    EXPECT_TRUE(ok);
    EXPECT_EQ(readFileBytes(settingsFile), stored);
    EXPECT_EQ(listFolder("content").size(), 2u) << "a temporary file was left behind";
}

// An existing file that cannot be opened must not be treated as missing: creating defaults would
// wipe out 800 x 600 and the volumes 70 and 80. Music answers 100 here, not the stored 70.
TEST_F(SettingsTest, UnreadableExistingFileIsNeverReplacedWithDefaults) {
    const std::vector<uint8_t> stored = {0x03, 0x20, 0x02, 0x58, 1, 1, 70, 80};
    writeFileBytes(settingsFile, stored);
    chmod(settingsFile, 0);
    CaptureStdout();
    CaptureStderr();
    bool ok = runUnprivileged([] {
        Resolution size = getResolution();
        return size.width == 0 && size.height == 0 && !isFullscreen() && isTutorialEnabled() &&
               getMusicVolume() == 100;
    });
    std::string out = GetCapturedStdout();
    std::string err = GetCapturedStderr();
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, "");
    // Searched for rather than compared whole, so the test does not fix how often the message is
    // printed.
    EXPECT_NE(err.find("Couldn't open settings file!\n"), std::string::npos);
    EXPECT_EQ(err.find("Couldn't create"), std::string::npos);
    chmod(settingsFile, 0644);
    EXPECT_EQ(readFileBytes(settingsFile), stored);
}

TEST_F(SettingsTest, FolderThatCannotBeWrittenGivesDefaultsAndAllMessages) {
    chmod("content", 0555);
    CaptureStderr();
    bool ok = runUnprivileged([] {
        if (getSoundVolume() != 100) return false;
        setSoundVolume(30);
        return getSoundVolume() == 30 && !isFullscreen();
    });
    std::string err = GetCapturedStderr();
    EXPECT_TRUE(ok);
    EXPECT_NE(err.find("Couldn't create new settings file!\nCouldn't open settings file!\n"),
              std::string::npos);
    EXPECT_NE(err.find("Cannot save settings!\n"), std::string::npos);
    EXPECT_FALSE(fileExists(settingsFile));
}

// A failed read caches 100 for that volume. Two getters called twice therefore print two pairs;
// without the caching there would be four.
TEST_F(SettingsTest, VolumeGetterThatCannotReadStopsTrying) {
    chmod("content", 0555);
    CaptureStderr();
    bool ok = runUnprivileged([] {
        // Only the first call of each getter goes to the file.
        return getMusicVolume() == 100 && getMusicVolume() == 100 && getSoundVolume() == 100 &&
               getSoundVolume() == 100;
    });
    const std::string pair = "Couldn't create new settings file!\nCouldn't open settings file!\n";
    EXPECT_EQ(GetCapturedStderr(), pair + pair);
    EXPECT_TRUE(ok);
}

// The file takes eight bytes and the limit is four, so the write stops halfway and the old bytes
// must survive. The volume 10 still reaches the cache.
TEST_F(SettingsTest, SaveThatCannotBeWrittenWholeKeepsTheOldFile) {
    const std::vector<uint8_t> stored = {0x03, 0x20, 0x02, 0x58, 1, 0, 70, 80};
    writeFileBytes(settingsFile, stored);
    std::string errors;
    // Room for half of the new file only, as on a full disk.
    bool ok = runWithFileSizeLimit(4, [] {
        setSoundVolume(10);
        return getSoundVolume() == 10;
    }, errors);
    EXPECT_EQ(errors, "Cannot save settings!\n");
    EXPECT_TRUE(ok);
    EXPECT_EQ(readFileBytes(settingsFile), stored);
    EXPECT_EQ(listFolder("content").size(), 2u) << "a temporary file was left behind";
}

TEST_F(SettingsTest, SaveReplacesTheFileAndLeavesNoTemporaryFile) {
    writeFileBytes(settingsFile, defaultBytes);
    // A replacement file starts with a mode of its own, so the save has to carry the old one over.
    chmod(settingsFile, 0640);
    setMusicVolume(10);
    std::vector<std::string> names = listFolder("content");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"maps", "settings.dat"}));
    EXPECT_EQ(readFileBytes(settingsFile), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 10, 100}));
    struct stat info;
    ASSERT_EQ(stat(settingsFile, &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the file's permissions are kept";
}

}  // namespace
