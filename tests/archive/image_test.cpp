/*
 * Tests the image decoder on hand-built entries first, then loadImage on entries stored in a
 * scratch content/images.qpk. An entry holds a palette and then pairs of colour index and run
 * length, which the decoder expands to four bytes per pixel. Three outcomes are kept apart:
 * pixels, null for a damaged entry, and std::out_of_range for a colour index past the palette.
 * That exception passes through loadImage and ends in the report made by runReportingFatalErrors.
 */
#include "archive_fixtures.h"

#include "app/fatal_errors.h"
#include "platform/error_box.h"
#include "render/image.h"
#include "render/image_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The sides start at a value that no test here expects, so a decoder that forgets to set them is
// noticed. pixels stays empty when the entry is refused.
struct Decoded {
    std::optional<Bytes> pixels;
    uint16_t width = 0xBEEF;
    uint16_t height = 0xBEEF;
};

Decoded decode(const Bytes& entry) {
    Decoded result;
    std::unique_ptr<uint8_t[]> pixels(decodeImageEntry(entry.data(), entry.size(), &result.width, &result.height));
    // Converting to size_t first matters because two 16-bit sides times four can overflow int. The
    // copy trusts the sides that the decoder wrote, so it is made only after a non-null result.
    if (pixels) result.pixels = Bytes(pixels.get(), pixels.get() + size_t(result.width) * result.height * 4);
    return result;
}

Bytes runNumber(uint64_t value) {
    Bytes out;
    appendRunNumber(out, value);
    return out;
}

// Each FF byte adds 255 and the first smaller byte is added and ends the number. So 300 is FF 2D
// (255 + 45), and an exact multiple still needs a closing zero: 510 is FF FF 00.
TEST(ImageFormat, RunNumbersUseOneByteUntil254AndAddFFsAbove) {
    const struct {
        uint64_t value;
        Bytes stored;
    } cases[] = {
        {0, {0x00}}, {254, {0xFE}}, {255, {0xFF, 0x00}}, {300, {0xFF, 0x2D}}, {510, {0xFF, 0xFF, 0x00}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runNumber(c.value), c.stored) << c.value;
        // A run of that length decodes back to that many pixels.
        if (c.value == 0) continue;
        // Colour index 0 followed by the stored length. Zero is skipped above because an image
        // without pixels has no last pixel to look at.
        Bytes runs = joined({{0x00}, c.stored});
        Decoded image = decode(imageEntry(static_cast<uint16_t>(c.value), 1, 0, {1}, joined({{7, 8, 9}, runs})));
        ASSERT_TRUE(image.pixels) << c.value;
        EXPECT_EQ(image.width, c.value);
        // Looks at the first byte of the last pixel, which for 300 is byte 299 * 4 = 1196, to show
        // that the run reached the end.
        EXPECT_EQ((*image.pixels)[size_t(c.value - 1) * 4], 7);
    }
}

TEST(ImageDecoder, TwoOpaquePixelsOfOneColour) {
    // With alpha flag 0 a palette colour takes three bytes, and the decoder supplies 255 as the
    // alpha of each pixel.
    Decoded image = decode(imageEntry(2, 1, 0, {1}, {10, 20, 30, /* runs */ 0, 2}));
    ASSERT_TRUE(image.pixels);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(*image.pixels, (Bytes{10, 20, 30, 255, 10, 20, 30, 255}));
}

TEST(ImageDecoder, AlphaPaletteKeepsEachColoursAlpha) {
    // With alpha flag 1 a palette colour takes four bytes. The runs are index 1 once and then
    // index 0 twice, so the second colour comes out first.
    Decoded image = decode(imageEntry(3, 1, 1, {2}, {1, 2, 3, 0, 4, 5, 6, 128, /* runs */ 1, 1, 0, 2}));
    ASSERT_TRUE(image.pixels);
    EXPECT_EQ(*image.pixels, (Bytes{4, 5, 6, 128, 1, 2, 3, 0, 1, 2, 3, 0}));
}

TEST(ImageDecoder, RunsCrossRowEndsAndFillFromTheFirstStoredRow) {
    // 3 x 2: a run of 4 covers the whole first stored row and the start of the next.
    Decoded image = decode(imageEntry(3, 2, 0, {2}, {255, 0, 0, 0, 0, 255, /* runs */ 0, 4, 1, 2}));
    ASSERT_TRUE(image.pixels);
    const Bytes red = {255, 0, 0, 255};
    const Bytes blue = {0, 0, 255, 255};
    // The first row takes three red pixels and the second takes the fourth, followed by two blue
    // ones. Rows come out in stored order, without a vertical flip.
    EXPECT_EQ(*image.pixels, joined({red, red, red, red, blue, blue}));
}

TEST(ImageDecoder, PaletteOf300ColoursIsCountedPast255) {
    Bytes palette;
    // Each colour encodes its own index, low byte and then high byte, so a wrong lookup shows in
    // the pixels. Index 299 is 43 + 256, hence 43 and 1.
    for (int i = 0; i < 300; ++i) palette.insert(palette.end(), {uint8_t(i), uint8_t(i >> 8), 0});
    // The palette size FF 2D is 300, and index 299 likewise takes two bytes, FF 2C. Both use the
    // same number form as the run lengths.
    Decoded image = decode(imageEntry(2, 1, 0, {0xFF, 0x2D}, joined({palette, runNumber(299), {1}, {1, 1}})));
    ASSERT_TRUE(image.pixels);
    EXPECT_EQ(*image.pixels, (Bytes{299 & 0xFF, 1, 0, 255, 1, 0, 0, 255}));
}

TEST(ImageDecoder, ZeroLengthRunsWriteNothingWhateverTheirIndex) {
    // Index 200, and index 260 stored as FF 05, both lie past the one-colour palette, but their
    // runs have length 0 and so do not throw. The last one also comes after the picture is already
    // full.
    Decoded image = decode(imageEntry(1, 1, 0, {1}, {9, 9, 9, /* runs */ 200, 0, 0, 1, 0xFF, 0x05, 0}));
    ASSERT_TRUE(image.pixels);
    EXPECT_EQ(*image.pixels, (Bytes{9, 9, 9, 255}));
}

TEST(ImageDecoder, SidesUpToTheCapDecode) {
    const struct {
        uint16_t width;
        uint16_t height;
    } cases[] = {{imageMaxSide, 1}, {1, imageMaxSide}};
    for (const auto& c : cases) {
        // One run covers the whole row or column. The cap itself is accepted here, while a side of
        // 16385 is refused among the damaged entries below.
        Decoded image = decode(imageEntry(c.width, c.height, 0, {1}, joined({{4, 5, 6}, {0}, runNumber(imageMaxSide)})));
        ASSERT_TRUE(image.pixels) << c.width << "x" << c.height;
        EXPECT_EQ(image.pixels->size(), size_t(imageMaxSide) * 4);
        EXPECT_EQ(Bytes(image.pixels->end() - 4, image.pixels->end()), (Bytes{4, 5, 6, 255}));
    }
}

TEST(ImageDecoder, EmptyImageIsAllowed) {
    // No colours and no runs are needed for zero pixels. The result is still a non-null array, so
    // an empty image is not mistaken for a refused one, and the height is reported as stored.
    Decoded image = decode(imageEntry(0, 5, 0, {0}, {}));
    ASSERT_TRUE(image.pixels);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 5);
}

// An index has to be smaller than the palette size, so with one colour even 1 is too large; the
// huge index is 3 * 255 + 16 = 781. The last row fixes the order of the checks: index 3 with a
// length of 50 breaks both rules and must throw, not return null.
TEST(ImageDecoder, PaletteIndexPastThePaletteThrowsOutOfRange) {
    const struct {
        const char* description;
        Bytes entry;
    } cases[] = {
        {"index equal to the palette size", imageEntry(1, 1, 0, {1}, {1, 2, 3, /* runs */ 1, 1})},
        {"huge index", imageEntry(1, 1, 0, {1}, {1, 2, 3, /* runs */ 0xFF, 0xFF, 0xFF, 0x10, 1})},
        {"empty palette", imageEntry(1, 1, 0, {0}, {/* runs */ 0, 1})},
        {"bad index after good runs", imageEntry(2, 1, 1, {1}, {1, 2, 3, 4, /* runs */ 0, 1, 5, 1})},
        {"bad index in a run too long for the picture", imageEntry(1, 1, 0, {1}, {1, 2, 3, /* runs */ 3, 50})},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(decode(c.entry), std::out_of_range) << c.description;
    }
}

// Damaged entries: the decoder must neither read past the entry nor write past its output,
// and reports the entry as unusable.
TEST(ImageDecoder, DamagedEntriesAreRefused) {
    // Nine bytes come before the palette size, so a cut at 9 removes it and everything after. The
    // entry is 15 bytes long and its single run of 4 fills the 2 x 2 picture exactly.
    Bytes valid = imageEntry(2, 2, 0, {1}, {1, 2, 3, /* runs */ 0, 4});
    const struct {
        const char* description;
        Bytes entry;
    } cases[] = {
        {"nothing at all", {}},
        {"head only", Bytes(valid.begin(), valid.begin() + 4)},
        {"cut before the palette size", Bytes(valid.begin(), valid.begin() + 9)},
        {"palette size cut off", imageEntry(1, 1, 0, {0xFF}, {})},
        {"palette past the end", imageEntry(1, 1, 0, {50}, {1, 2, 3, 0, 1})},
        {"alpha palette past the end", imageEntry(1, 1, 1, {1}, {1, 2, 3})},
        {"huge palette size", imageEntry(1, 1, 0, Bytes(64, 0xFF), {1})},
        {"run length missing", imageEntry(1, 1, 0, {1}, {1, 2, 3, /* runs */ 0})},
        {"run length cut off", imageEntry(1, 1, 0, {1}, {1, 2, 3, /* runs */ 0, 0xFF})},
        {"runs cover more than the picture", imageEntry(2, 2, 0, {1}, {1, 2, 3, /* runs */ 0, 5})},
        {"a later run overflows", imageEntry(2, 2, 0, {1}, {1, 2, 3, /* runs */ 0, 3, 0, 0xFF, 0xFF, 0})},
        {"runs cover less than the picture", imageEntry(2, 2, 0, {1}, {1, 2, 3, /* runs */ 0, 3})},
        {"no runs", imageEntry(2, 2, 0, {1}, {1, 2, 3})},
        // Runs that cover the picture exactly, so only the side cap can refuse these.
        {"width over the cap", imageEntry(16385, 1, 0, {1}, joined({{1, 2, 3}, {0}, runNumber(16385)}))},
        {"height over the cap", imageEntry(1, 16385, 0, {1}, joined({{1, 2, 3}, {0}, runNumber(16385)}))},
        {"area far beyond what the entry can cover", imageEntry(16384, 16384, 0, {1}, {1, 2, 3, 0, 0xFF, 0})},
        {"largest sides", imageEntry(0xFFFF, 0xFFFF, 0, {1}, {1, 2, 3, 0, 1})},
    };
    // The run lengths must add up to the picture's area exactly: for 2 x 2, both 3 and 5 are
    // refused, and so is 3 followed by 510. The palette size of 64 FF bytes and a 1 means 64 * 255
    // + 1 = 16321 colours, far more than the entry holds. These cases must give null; an exception
    // would fail the test.
    for (const auto& c : cases) {
        Decoded image = decode(c.entry);
        EXPECT_FALSE(image.pixels) << c.description;
    }
}

class ImageLoading : public testing::Test {
protected:
    // Built anew for each test and entered at once, so archives do not carry over from one test to
    // the next.
    ScratchFolder scratch{true};

    // Returns the stderr text and sets pixels only on success, so the caller's optional must start
    // empty. It does not suit entries that throw, because the exception would skip the line that
    // ends the capture.
    std::string loadAndCaptureErrors(const char* name, std::optional<Bytes>* pixels) {
        uint16_t width = 0;
        uint16_t height = 0;
        testing::internal::CaptureStderr();
        std::unique_ptr<uint8_t[]> data(loadImage(name, &width, &height));
        std::string errors = testing::internal::GetCapturedStderr();
        if (data) *pixels = Bytes(data.get(), data.get() + size_t(width) * height * 4);
        return errors;
    }
};

TEST_F(ImageLoading, LoadsANamedEntryOfTheImageArchive) {
    // The wanted entry is the second record, so taking the first one regardless of its name would
    // give the wrong pixel.
    installImageArchive({storedRecord("other.tvx", imageEntry(1, 1, 0, {1}, {0, 0, 0, 0, 1})),
                         storedRecord("dot.tvx", imageEntry(1, 1, 1, {1}, {5, 6, 7, 8, 0, 1}))});
    std::optional<Bytes> pixels;
    EXPECT_EQ(loadAndCaptureErrors("dot.tvx", &pixels), "");
    ASSERT_TRUE(pixels);
    EXPECT_EQ(*pixels, (Bytes{5, 6, 7, 8}));
}

// A failure inside the archive prints its own line before the image line. A damaged entry was read
// successfully, so the image line stands alone.
TEST_F(ImageLoading, FailuresWriteTheArchiveLineThenTheImageLine) {
    const struct {
        const char* description;
        bool archivePresent;
        const char* name;
        const char* expectedErrors;
    } cases[] = {
        {"missing archive", false, "font.tvx",
         "Couldn't open content/images.qpk\nError while loading image font.tvx\n"},
        {"missing entry", true, "font.tvx",
         "Couldn't find font.tvx from content/images.qpk\nError while loading image font.tvx\n"},
        {"damaged entry", true, "broken.tvx", "Error while loading image broken.tvx\n"},
    };
    for (const auto& c : cases) {
        // Clears what the previous row installed, so the rows do not depend on their order.
        std::filesystem::remove_all("content");
        // The archive holds just broken.tvx, so font.tvx is missing from it. The 4 x 4 picture is
        // damaged because its only run covers one of 16 pixels.
        if (c.archivePresent) installImageArchive({storedRecord("broken.tvx", imageEntry(4, 4, 0, {1}, {1, 2, 3, 0, 1}))});
        std::optional<Bytes> pixels;
        EXPECT_EQ(loadAndCaptureErrors(c.name, &pixels), c.expectedErrors) << c.description;
        EXPECT_FALSE(pixels) << c.description;
    }
}

TEST_F(ImageLoading, BadPaletteIndexEscapesAsOutOfRange) {
    installImageArchive({storedRecord("bad.tvx", imageEntry(1, 1, 0, {1}, {1, 2, 3, 1, 1}))});
    uint16_t width = 0;
    uint16_t height = 0;
    // The exception must leave loadImage as it is; turning it into a null result would make it
    // look like an ordinary damaged entry.
    EXPECT_THROW(loadImage("bad.tvx", &width, &height), std::out_of_range);
}

// The hook's lambda captures nothing, so it reports through this global. A test that counts boxes
// has to clear it first.
std::vector<std::string> shownBoxes;

// The thrown exception skips the delete[]; the array is freed here only if loading succeeds after
// all.
void loadBadImage() {
    uint16_t width = 0;
    uint16_t height = 0;
    delete[] loadImage("bad.tvx", &width, &height);
}

// The bad index ends the game the way every fatal error does: one stderr line and one box.
TEST_F(ImageLoading, BadPaletteIndexEndsInTheFatalErrorReport) {
    installImageArchive({storedRecord("bad.tvx", imageEntry(1, 1, 0, {1}, {1, 2, 3, 1, 1}))});
    shownBoxes.clear();
    // Collects the text of each box in place of the real display, which would need someone to
    // close it.
    platform::setErrorBoxHook([](const char* text) { shownBoxes.emplace_back(text); });
    testing::internal::CaptureStderr();
    runReportingFatalErrors(loadBadImage);
    std::string errors = testing::internal::GetCapturedStderr();
    // The hook is removed before the assertions, since a failed ASSERT leaves the test at once and
    // the hook would stay in place for later tests.
    platform::setErrorBoxHook(nullptr);
    ASSERT_EQ(shownBoxes.size(), 1u);
    // Only the prefix is fixed, because the words after it come from the exception and may differ
    // between standard libraries.
    EXPECT_EQ(shownBoxes[0].rfind("Standard exception: ", 0), 0u) << shownBoxes[0];
    EXPECT_EQ(errors, shownBoxes[0] + "\n");
}

}  // namespace
