// Saved-data and map paths that hold something other than a regular file: a
// FIFO, a link to one, a folder, a link to a device. Reading one must never
// block, and saving must never open it for writing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "map_test_maps.h"
#include "savedata/fps_switch.h"
#include "savedata/map_files.h"
#include "savedata/map_lines.h"
#include "savedata/score_file.h"
#include "savedata/settings.h"
#include "support/savedata_files.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// The title, target and unlock readers are called with map number 3 below, so this must stay the
// path they build for map 3.
const char* const mapPath = "content/maps/map3.txt";

// What each reader answers when its file cannot be read.
struct Reader {
    const char* name;
    const char* path;
    std::string content;  // a file the reader would take other answers from
    // Runs under runUnprivileged, so the verdict goes out as a bool. True means that the getters
    // gave their fallback values and not those in content.
    std::function<bool()> answersAsUnreadable;
};

// Holds 800 x 600 (0x0320, 0x0258), fullscreen on, tutorial off and volumes 70 and 80, so no value
// here matches a fallback the settings reader checks for.
std::string settingsBytes() { return std::string("\x03\x20\x02\x58\x01\x01\x46\x50", 8); }

// Entries are four bytes, big-endian, so the low byte of map 4 is at (4 - 1) * 4 + 3 = 15, and its
// survival twin lies 80 further on. Both would read as 9 instead of the fallback 0.
std::string scoreBytes() {
    std::string bytes(160, '\0');
    bytes[15] = 9;  // map 4's entry
    bytes[95] = 9;  // and its survival entry
    return bytes;
}

const Reader readers[] = {
    {"settings", "content/settings.dat", settingsBytes(),
     [] {
         // Music at 100 also tells a failed read from a file newly created with defaults, which
         // would give 60.
         Resolution size = getResolution();
         return size.width == 0 && size.height == 0 && !isFullscreen() && isTutorialEnabled() &&
                getMusicVolume() == 100 && getSoundVolume() == 100;
     }},
    {"fps switch", "content/fps.dat", "1", [] { return !isFpsCounterEnabled(); }},
    {"scores", "content/scores.dat", scoreBytes(),
     [] { return readHighScore(4) == 0 && readSurvivalHighScore(4) == 0; }},
    {"map title", mapPath, joinMapLines(sampleMapLines()),
     [] {
         char title[mapTitleBufferSize];
         readMapTitle(title, 3, true);
         return std::strcmp(title, mapPath) == 0;
     }},
    {"map target and unlock points", mapPath, joinMapLines(sampleMapLines()),
     [] { return readMapTargetScore(3) == 1 && readMapUnlockPoints(3) == 0; }},
    {"board lines", mapPath, joinMapLines(sampleMapLines()),
     [] {
         return readLevelLines(mapPath).usedFallback && readCannonLines(mapPath).usedFallback &&
                readPlayerLines(mapPath).usedFallback;
     }},
};

enum class Kind { Unreadable, Fifo, LinkToFifo, Folder, LinkToDevice };

struct KindCase {
    Kind kind;
    const char* name;
};

const KindCase kinds[] = {{Kind::Unreadable, "unreadable file"},
                          {Kind::Fifo, "FIFO"},
                          {Kind::LinkToFifo, "link to a FIFO"},
                          {Kind::Folder, "folder"},
                          {Kind::LinkToDevice, "link to a device"}};

void place(Kind kind, const Reader& reader) {
    switch (kind) {
    case Kind::Unreadable:
        writeFileText(reader.path, reader.content);
        // Mode 0 does not stop root from reading, which is why the readers run through
        // runUnprivileged.
        chmod(reader.path, 0);
        break;
    case Kind::Fifo:
        ASSERT_EQ(mkfifo(reader.path, 0666), 0);
        break;
    case Kind::LinkToFifo:
        ASSERT_EQ(mkfifo("content/elsewhere.fifo", 0666), 0);
        // A link's target is resolved from the link's own folder, and reader.path may lie in
        // content or in content/maps, so an absolute target fits both.
        ASSERT_EQ(symlink(std::filesystem::absolute("content/elsewhere.fifo").c_str(), reader.path), 0);
        break;
    case Kind::Folder:
        ASSERT_EQ(mkdir(reader.path, 0755), 0);
        break;
    case Kind::LinkToDevice:
        ASSERT_EQ(symlink("/dev/zero", reader.path), 0);
        break;
    }
}

struct Outcome {
    bool answeredAsUnreadable = false;
    std::string out, err;
};

Outcome readThrough(Kind kind, const Reader& reader) {
    TempGameDir dir;
    place(kind, reader);
    // These caches outlive the temporary folder. 255 marks a volume as not loaded; with another
    // value left over, the volume getters would answer without touching the special file.
    musicVolumeCache = soundVolumeCache = 255;
    Outcome outcome;
    CaptureStdout();
    CaptureStderr();
    // A reader that blocks is killed after the limit and fails.
    outcome.answeredAsUnreadable = runUnprivileged(reader.answersAsUnreadable, 10);
    outcome.out = GetCapturedStdout();
    outcome.err = GetCapturedStderr();
    return outcome;
}

// The unreadable regular file sets the baseline for a reader, and the other kinds must match it in
// answer, stdout and stderr, so the messages need not be spelled out here.
TEST(SpecialFilesTest, WhatIsNotARegularFileReadsAsUnreadableWithoutBlocking) {
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        const Outcome unreadable = readThrough(Kind::Unreadable, reader);
        ASSERT_TRUE(unreadable.answeredAsUnreadable);
        for (const KindCase& k : kinds) {
            if (k.kind == Kind::Unreadable) continue;
            SCOPED_TRACE(k.name);
            const Outcome outcome = readThrough(k.kind, reader);
            EXPECT_TRUE(outcome.answeredAsUnreadable);
            EXPECT_EQ(outcome.out, unreadable.out);
            EXPECT_EQ(outcome.err, unreadable.err);
        }
    }
}

// Reports whether anything opened the FIFO for writing while `action` ran. A
// reader holds the FIFO open, so an open for writing would succeed.
bool openedForWriting(const char* fifo, const std::function<void()>& action) {
    // O_NONBLOCK lets the read end open at once; a plain open would wait here for a writer.
    int reader = open(fifo, O_RDONLY | O_NONBLOCK);
    int watch = inotify_init1(IN_NONBLOCK);
    EXPECT_GE(reader, 0);
    EXPECT_GE(watch, 0);
    // IN_CLOSE_WRITE comes when a descriptor opened for writing is closed, so the read-only one
    // above does not count, and the action must have closed its file by the time it returns.
    EXPECT_GE(inotify_add_watch(watch, fifo, IN_CLOSE_WRITE), 0);
    action();
    char events[4096];
    // With no event queued the non-blocking read returns -1 instead of waiting, which counts as
    // not opened.
    bool opened = read(watch, events, sizeof events) > 0;
    close(watch);
    close(reader);
    return opened;
}

TEST(SpecialFilesTest, SaveNeverOpensAFifoOrWhatALinkPointsAtForWriting) {
    struct Case {
        const char* name;
        bool link;
    };
    const Case cases[] = {{"FIFO", false}, {"link to a FIFO", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempGameDir dir;
        const char* fifo = c.link ? "content/device.fifo" : "content/settings.dat";
        ASSERT_EQ(mkfifo(fifo, 0666), 0);
        if (c.link) {
            ASSERT_EQ(symlink("device.fifo", "content/settings.dat"), 0);
        }
        CaptureStderr();
        EXPECT_FALSE(openedForWriting(fifo, [] { saveSettings(800, 600, true, false, 10, 20); }));
        EXPECT_EQ(GetCapturedStderr(), "Cannot save settings!\n");
        struct stat info;
        // lstat looks at the path itself; stat would follow the link and could not show that it is
        // still a link.
        ASSERT_EQ(lstat("content/settings.dat", &info), 0);
        EXPECT_EQ(c.link ? S_ISLNK(info.st_mode) : S_ISFIFO(info.st_mode), true)
            << "the path keeps what it was";
    }
}

}  // namespace
