/*
 * Feeds hand-built archives to loadArchiveEntry and checks three things: the returned bytes, the
 * size written through the pointer, and the exact text on stderr. lookUp makes one call and
 * gathers all three, and expectLookup compares them with either the expected bytes or a miss. A
 * null result means failure, while an array of size 0 is an entry that was found empty, so
 * std::optional keeps the two apart from the tables through to the comparison.
 */
#include "archive_fixtures.h"

#include "render/archive_format.h"
#include "render/content_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Preset in the size before a call, so finding it afterwards proves that nothing was written. Zero
// would not do, since an empty entry legitimately stores 0.
constexpr uint32_t untouchedSize = 0xDEADBEEF;

// An optional that holds an empty string expects an entry of no bytes, which is different from
// nullopt.
struct Lookup {
    const char* description;
    const char* name;
    std::optional<std::string> expected;  // nullopt: a miss
};

struct LookupResult {
    std::optional<Bytes> data;
    uint32_t size = untouchedSize;
    std::string errorOutput;
};

LookupResult lookUp(const std::string& archivePath, const char* name) {
    LookupResult result;
    testing::internal::CaptureStderr();
    // The caller owns the returned array and must free it with delete[], which the array form of
    // unique_ptr does. Null passes through it unharmed.
    std::unique_ptr<uint8_t[]> data(loadArchiveEntry(archivePath.c_str(), name, &result.size));
    result.errorOutput = testing::internal::GetCapturedStderr();
    // If an array came back but the size was never written, nothing is copied; using the marker as
    // a length would read far past the array. The size check in expectLookup then reports the
    // mistake.
    if (data) result.data = Bytes(data.get(), data.get() + (result.size == untouchedSize ? 0 : result.size));
    return result;
}

void expectLookup(const std::string& archivePath, const std::string& description, const char* name,
                  const std::optional<Bytes>& expected) {
    SCOPED_TRACE(description);
    LookupResult result = lookUp(archivePath, name);
    if (expected) {
        // Has to be an ASSERT, because the next line dereferences the optional. The captured
        // stderr text is printed to show why the lookup failed.
        ASSERT_TRUE(result.data.has_value()) << result.errorOutput;
        EXPECT_EQ(*result.data, *expected);
        EXPECT_EQ(result.size, expected->size());
        EXPECT_EQ(result.errorOutput, "");
    } else {
        EXPECT_FALSE(result.data.has_value());
        EXPECT_EQ(result.size, untouchedSize) << "a miss must leave the size alone";
        // This is the message for an archive that opened but lacks the name. An archive that
        // cannot be opened prints a different line, so this helper does not fit that case.
        EXPECT_EQ(result.errorOutput, std::string("Couldn't find ") + name + " from " + archivePath + "\n");
    }
}

// Names are compared whole and with case, and the first match in file order ends the search. To
// reach second.txt the reader must skip exactly the three data bytes of first.txt; the record
// called last shows that skipping zero bytes works too.
TEST(ContentArchive, FindsEntriesByExactNameInRecordOrder) {
    ScratchFolder scratch;
    std::string path = scratch.file("test.qpk");
    writeFile(path, joined({archiveHead(),
                            storedRecord("first.txt", bytesOf("abc")),
                            storedRecord("second.txt", bytesOf("hello")),
                            storedRecord("twin", bytesOf("older")),
                            storedRecord("twin", bytesOf("newer")),
                            storedRecord("Button.tvx", bytesOf("B")),
                            storedRecord("empty", {}),
                            storedRecord("last", bytesOf("end"))}));

    const Lookup lookups[] = {
        {"the first record", "first.txt", std::string("abc")},
        {"a later record is reached by skipping the data before it", "second.txt", std::string("hello")},
        {"the first of two records with one name wins", "twin", std::string("older")},
        {"an empty entry is found", "empty", std::string()},
        {"the record after an empty one", "last", std::string("end")},
        {"letter case counts", "button.tvx", std::nullopt},
        {"a prefix of a name is not that name", "Button", std::nullopt},
        {"a name extending a stored one is not it", "Button.tvx2", std::nullopt},
        {"an empty name matches nothing", "", std::nullopt},
        {"an absent name", "absent.tvx", std::nullopt},
    };
    for (const Lookup& lookup : lookups) {
        std::optional<Bytes> expected;
        // Converted only when present, so a miss stays nullopt and does not turn into an empty
        // entry.
        if (lookup.expected) expected = bytesOf(*lookup.expected);
        expectLookup(path, lookup.description, lookup.name, expected);
    }
}

// Calls the loader directly to pin down its contract: an empty entry gives a non-null pointer and
// writes a size of 0, so callers can use null alone as the sign of failure.
TEST(ContentArchive, EmptyEntryIsAValidArray) {
    ScratchFolder scratch;
    std::string path = scratch.file("test.qpk");
    writeFile(path, joined({archiveHead(), storedRecord("empty", {})}));
    uint32_t size = untouchedSize;
    std::unique_ptr<uint8_t[]> data(loadArchiveEntry(path.c_str(), "empty", &size));
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0u);
}

TEST(ContentArchive, DataAreStoredThroughTheTransformAndRestored) {
    ScratchFolder scratch;
    std::string path = scratch.file("test.qpk");
    // One byte of each possible value, so a value that the store and restore steps do not map back
    // to itself would show up.
    Bytes everyValue(256);
    for (size_t i = 0; i < 256; ++i) everyValue[i] = static_cast<uint8_t>(i);
    Bytes archive = joined({archiveHead(), storedRecord("all", everyValue)});
    writeFile(path, archive);

    // The file must not hold the plain bytes: name and data both go through the transform.
    Bytes plainName = bytesOf("all");
    // Looks for the three plain name bytes anywhere in the archive; a result of end() means they
    // do not occur.
    EXPECT_EQ(std::search(archive.begin(), archive.end(), plainName.begin(), plainName.end()), archive.end());
    expectLookup(path, "every byte value", "all", everyValue);
}

TEST(ContentArchive, ArchivesWithoutRecordsFindNothing) {
    ScratchFolder scratch;
    // A bare head, an empty file and a file shorter than the head. The last two still open, so
    // they too must give the not-found message and not the one for a missing archive.
    const Bytes files[] = {archiveHead(), {}, {'Q', 'P'}};
    for (const Bytes& contents : files) {
        std::string path = scratch.file("short.qpk");
        writeFile(path, contents);
        expectLookup(path, "an archive of " + std::to_string(contents.size()) + " bytes", "font.tvx", std::nullopt);
    }
}

TEST(ContentArchive, MissingArchiveIsReportedOnEveryCall) {
    ScratchFolder scratch;
    std::string path = scratch.file("absent.qpk");
    // The second round shows that the failure is neither remembered silently nor reported just
    // once, and that the size is left alone both times.
    for (int call = 0; call < 2; ++call) {
        LookupResult result = lookUp(path, "font.tvx");
        EXPECT_FALSE(result.data.has_value());
        EXPECT_EQ(result.size, untouchedSize);
        EXPECT_EQ(result.errorOutput, "Couldn't open " + path + "\n");
    }
}

TEST(ContentArchive, EachCallReturnsItsOwnCopy) {
    ScratchFolder scratch;
    std::string path = scratch.file("test.qpk");
    writeFile(path, joined({archiveHead(), storedRecord("a", bytesOf("xyz"))}));
    uint32_t firstSize = 0;
    uint32_t secondSize = 0;
    std::unique_ptr<uint8_t[]> first(loadArchiveEntry(path.c_str(), "a", &firstSize));
    std::unique_ptr<uint8_t[]> second(loadArchiveEntry(path.c_str(), "a", &secondSize));
    // Both pointers are checked before use, because the lines below write through one and read
    // through the other.
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    // Changing the first array must not show in the second, which rules out a shared buffer behind
    // two different pointers.
    first[0] = 'q';
    EXPECT_EQ(Bytes(second.get(), second.get() + secondSize), bytesOf("xyz"));
}

// Records whose lengths lie about what the file holds: the reader must stay inside the file
// and never allocate what the file cannot fill (ASan checks the reads, the tiny files the
// allocations: a 4 GB allocation would fail the run).
TEST(ContentArchive, LyingLengthsEndTheSearchSafely) {
    struct Hostile {
        const char* description;
        Bytes records;
        std::optional<Bytes> expected;
    };
    // Bytes 0 to 3 are the name length, 4 to 7 the name, 8 to 11 the data size and 12 to 15 the
    // data. The cuts after 2, 6 and 10 bytes therefore land inside the first three fields in turn.
    Bytes fullRecord = storedRecord("want", bytesOf("data"));
    const Hostile cases[] = {
        {"name length cut off", Bytes(fullRecord.begin(), fullRecord.begin() + 2), std::nullopt},
        {"name cut off", Bytes(fullRecord.begin(), fullRecord.begin() + 6), std::nullopt},
        {"data size cut off", Bytes(fullRecord.begin(), fullRecord.begin() + 10), std::nullopt},
        {"name length past the end", storedRecord(100, "want", 4, bytesOf("data")), std::nullopt},
        {"name length of 4 GB", storedRecord(0xFFFFFFFF, "want", 4, bytesOf("data")), std::nullopt},
        {"skipped data size past the end hides later records",
         joined({storedRecord(5, "other", 0xFFFFFFF0, bytesOf("xx")), fullRecord}), std::nullopt},
        {"a record with an empty name is walked over", joined({storedRecord("", bytesOf("zz")), fullRecord}),
         bytesOf("data")},
        {"matching data cut off yield the bytes that are there",
         storedRecord(4, "want", 10, bytesOf("abcd")), bytesOf("abcd")},
        {"matching data size of 4 GB", storedRecord(4, "want", 0xFFFFFFFF, bytesOf("ab")), bytesOf("ab")},
        {"matching data with nothing left", storedRecord(4, "want", 7, {}), Bytes()},
    };
    // An oversized data size has two outcomes. In a record that does not match, it ends the
    // search, so the good record behind it is not found. In the record that matches, it is cut to
    // what the file holds: a claim of 10 with 4 bytes left returns those 4 and writes 4 as the
    // size.
    ScratchFolder scratch;
    for (const Hostile& hostile : cases) {
        // The same path is rewritten with different contents for each case, so the loader has to
        // read the file anew on each call.
        std::string path = scratch.file("hostile.qpk");
        writeFile(path, joined({archiveHead(), hostile.records}));
        expectLookup(path, hostile.description, "want", hostile.expected);
    }
}

}  // namespace
