/*
 * Packs pictures and plain files with the encoder, the archive writer and the packer program, then
 * reads them back through the game's decoder and loaders, so both sides must agree on the format.
 * The encoder tests compare exact bytes or decoded pixels in process, while the packer tests run
 * the tool or read archives staged by the build. Pictures start at the top row and entries at the
 * bottom row, so bottomRowFirst turns the expected pixels before a comparison. Paths such as
 * content/images.qpk are relative, so the tests using them first set up a scratch folder or enter
 * the game folder.
 */
#include "archive_fixtures.h"

#include "archive_writer.h"
#include "image_encoder.h"
#include "pack_error.h"
#include "render/content_archive.h"
#include "render/image.h"
#include "render/image_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

// RGBA pixels in the order a PNG holds them: top row first.
struct Picture {
    int width;
    int height;
    // Must hold width * height * 4 bytes without padding between rows: bottomRowFirst and writePng
    // work from the sides alone and would read past the end of a shorter buffer.
    Bytes pixels;
};

// The picture as the game's decoder must return it: the bottom row first.
Bytes bottomRowFirst(const Picture& picture) {
    Bytes out;
    size_t rowBytes = size_t(picture.width) * 4;
    // The counter is signed so that it can drop below zero and end the loop. For a 33 x 17 picture
    // the first row copied is row 16, which starts at byte 16 * 132 = 2112.
    for (int row = picture.height - 1; row >= 0; --row) {
        auto start = picture.pixels.begin() + static_cast<std::ptrdiff_t>(row * rowBytes);
        out.insert(out.end(), start, start + static_cast<std::ptrdiff_t>(rowBytes));
    }
    return out;
}

// A picture with many colours (more than a one-byte palette size holds), long runs and,
// when asked, translucent pixels.
Picture testPicture(int width, int height, bool translucent) {
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Row 0 and each third row after it have one colour, which gives runs as long as the
            // row in an opaque picture. With translucent set, the alpha below cuts such a row into
            // runs of one and three pixels.
            bool band = y % 3 == 0;
            // The cast wraps at 256, and as 13 is odd a row goes through 256 different reds before
            // one repeats. So the translucent 700 x 2 picture has 256 colours in row 1 and two in
            // row 0, 258 together.
            uint8_t r = band ? 200 : static_cast<uint8_t>(x * 13 + y);
            uint8_t g = band ? 10 : static_cast<uint8_t>(y * 7);
            uint8_t b = static_cast<uint8_t>(band ? 0 : x ^ y);
            // Column 0 and each fourth one after it are fully clear; the others lose one step of
            // alpha per row, so row 1 mixes 0 and 254.
            uint8_t a = translucent ? static_cast<uint8_t>(x % 4 == 0 ? 0 : 255 - y) : 255;
            picture.pixels.insert(picture.pixels.end(), {r, g, b, a});
        }
    }
    return picture;
}

Bytes decodedEntry(const Bytes& entry, uint16_t* width, uint16_t* height) {
    std::unique_ptr<uint8_t[]> pixels(decodeImageEntry(entry.data(), entry.size(), width, height));
    // A null result is recorded as a failure and becomes an empty vector, so the caller's
    // comparisons still run. ASSERT_NE can't be used here, as it needs a function that returns
    // void.
    if (!pixels) {
        ADD_FAILURE() << "the decoder refused the encoder's entry";
        return {};
    }
    return Bytes(pixels.get(), pixels.get() + size_t(*width) * *height * 4);
}

// Everything after the four head bytes, which are the writer's own.
Bytes afterHead(const Bytes& entry) {
    return Bytes(entry.begin() + imageHeadSize, entry.end());
}

// Shows the layout at its smallest: each side takes two bytes, high byte first, an opaque palette
// colour takes three, and a run is a palette index followed by its length, here colour 0 for 2
// pixels.
TEST(ImageEncoder, WritesTheSmallestEntryByteForByte) {
    Bytes pixels = {10, 20, 30, 255, 10, 20, 30, 255};
    Bytes entry = encodeImageEntry(2, 1, pixels.data());
    // width 2, height 1, no alpha, one colour, one run of two pixels.
    EXPECT_EQ(afterHead(entry), (Bytes{0, 2, 0, 1, 0, 1, 10, 20, 30, 0, 2}));
}

// Red is above blue in the input, yet blue comes out as colour 0 and red as colour 1: the palette
// here follows the stored order, so it would change too if the rows were not turned.
TEST(ImageEncoder, StoresTheBottomRowFirst) {
    Bytes topRedBottomBlue = {255, 0, 0, 255, 0, 0, 255, 255};
    Bytes entry = encodeImageEntry(1, 2, topRedBottomBlue.data());
    EXPECT_EQ(afterHead(entry), (Bytes{0, 1, 0, 2, 0, 2, 0, 0, 255, 255, 0, 0, 0, 1, 1, 1}));
}

// Alpha 254 is the closest value to opaque and must already set the flag. One such pixel widens
// both colours to four bytes, the opaque one included, so the entry grows from 20 to 22 bytes.
TEST(ImageEncoder, PaletteCarriesAlphaOnlyWhenSomePixelIsTranslucent) {
    const struct {
        uint8_t secondAlpha;
        uint8_t expectedFlag;
        size_t expectedSize;  // head 4 + 5 + palette size 1 + colours + runs 4
    } cases[] = {
        {255, 0, 4 + 5 + 1 + 2 * 3 + 4},
        {254, 1, 4 + 5 + 1 + 2 * 4 + 4},
        {0, 1, 4 + 5 + 1 + 2 * 4 + 4},
    };
    for (const auto& c : cases) {
        Bytes pixels = {1, 2, 3, 255, 7, 8, 9, c.secondAlpha};
        Bytes entry = encodeImageEntry(2, 1, pixels.data());
        EXPECT_EQ(entry[imageAlphaFlagOffset], c.expectedFlag) << int(c.secondAlpha);
        EXPECT_EQ(entry.size(), c.expectedSize) << int(c.secondAlpha);
    }
}

// A run length is a sum of bytes in which 0xFF means that another byte follows. So 300 is FF 2D
// (255 + 45), and exact multiples need a closing zero: 255 is FF 00 and 510 is FF FF 00. The 3 x 2
// case must give one run of 6, not one for each row.
TEST(ImageEncoder, RunsCrossRowsAndCountPast255) {
    const struct {
        int width;
        int height;
        Bytes runs;
    } cases[] = {
        {3, 2, {0, 6}},
        {255, 1, {0, 0xFF, 0x00}},
        {300, 1, {0, 0xFF, 0x2D}},
        {10, 51, {0, 0xFF, 0xFF, 0x00}},
    };
    for (const auto& c : cases) {
        Bytes pixels;
        for (int i = 0; i < c.width * c.height; ++i) pixels.insert(pixels.end(), {4, 5, 6, 255});
        Bytes entry = encodeImageEntry(c.width, c.height, pixels.data());
        Bytes expected = joined({{0x01, 4, 5, 6}, c.runs});
        EXPECT_EQ(Bytes(entry.begin() + imagePaletteSizeOffset, entry.end()), expected) << c.width << "x" << c.height;
    }
}

// The 700 pixel side needs both of its bytes. The 0 x 3 picture has no pixels but must still
// decode to a non-null array, because decodedEntry counts null as a refusal.
TEST(ImageEncoder, EncodedPicturesDecodeToTheSamePixelsBottomRowFirst) {
    const Picture pictures[] = {
        testPicture(40, 30, false),
        testPicture(40, 30, true),
        testPicture(1, 1, false),
        testPicture(700, 2, true),
        testPicture(0, 3, false),
    };
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(std::to_string(picture.width) + "x" + std::to_string(picture.height));
        uint16_t width = 0;
        uint16_t height = 0;
        Bytes decoded = decodedEntry(encodeImageEntry(picture.width, picture.height, picture.pixels.data()), &width, &height);
        EXPECT_EQ(width, picture.width);
        EXPECT_EQ(height, picture.height);
        EXPECT_EQ(decoded, bottomRowFirst(picture));
    }
}

TEST(ImageEncoder, RefusesSidesTheGameCannotLoad) {
    // One buffer serves both shapes, since 16385 x 1 and 1 x 16385 need the same number of bytes.
    // The last call pins the limit itself as allowed.
    Bytes row(size_t(imageMaxSide + 1) * 4, 255);
    EXPECT_THROW(encodeImageEntry(imageMaxSide + 1, 1, row.data()), PackError);
    EXPECT_THROW(encodeImageEntry(1, imageMaxSide + 1, row.data()), PackError);
    EXPECT_NO_THROW(encodeImageEntry(imageMaxSide, 1, row.data()));
}

TEST(ArchiveWriter, EveryEntryReadsBackByName) {
    const std::pair<std::string, Bytes> entries[] = {
        {"basic.vrt", bytesOf("void main() {}\n")},
        {"empty.frag", {}},
        {"binary.tvx", {0, 1, 2, 0xFF, 0xFE, 0x80}},
    };
    ArchiveWriter writer;
    for (const auto& entry : entries) writer.add(entry.first, entry.second);
    ScratchFolder scratch;
    std::string path = scratch.file("out.qpk");
    writeFile(path, writer.bytes());
    for (const auto& entry : entries) {
        uint32_t size = 0;
        std::unique_ptr<uint8_t[]> data(loadArchiveEntry(path.c_str(), entry.first.c_str(), &size));
        // An entry without bytes, such as empty.frag, must still come back as a non-null array
        // with size 0, so that callers can tell it from a name that was not found.
        ASSERT_NE(data, nullptr) << entry.first;
        EXPECT_EQ(Bytes(data.get(), data.get() + size), entry.second) << entry.first;
    }
}

TEST(ArchiveWriter, RefusesNamesTheReaderCouldNeverFind) {
    ArchiveWriter writer;
    writer.add("font.tvx", {1});
    // The bytes differ from the first entry's, so the refusal rests on the name alone: a second
    // add must throw, not replace the entry.
    EXPECT_THROW(writer.add("font.tvx", {2}), PackError);
    EXPECT_THROW(writer.add("", {3}), PackError);
}

// A failed ASSERT_TRUE returns from this helper only; the calling test goes on. The last argument
// is the distance between rows in bytes.
void writePng(const std::string& path, const Picture& picture) {
    ASSERT_TRUE(stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.pixels.data(), picture.width * 4));
}

TEST(Packer, PngsAndSourcesRoundTripThroughTheGamesReaders) {
    ScratchFolder scratch(true);
    const Picture opaque = testPicture(33, 17, false);
    const Picture translucent = testPicture(20, 9, true);
    writePng("opaque.png", opaque);
    writePng("translucent.png", translucent);
    Bytes source = bytesOf("uniform float t;\nvoid main() { gl_FragColor = vec4(t); }\n");
    writeFile("sources/glow.frag", source);

    // The archive must have this path because loadImage is given just an entry name and looks
    // there. A PNG is stored under its stem plus .tvx, other files under their own name without
    // the folder, so sources/glow.frag becomes glow.frag.
    ProcessResult run = runPacker({"content/images.qpk", "opaque.png", "translucent.png", "sources/glow.frag"});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_EQ(run.errorOutput, "");

    const struct {
        const char* name;
        const Picture* picture;
        uint8_t alphaFlag;
    } images[] = {{"opaque.tvx", &opaque, 0}, {"translucent.tvx", &translucent, 1}};
    for (const auto& image : images) {
        SCOPED_TRACE(image.name);
        uint16_t width = 0;
        uint16_t height = 0;
        std::unique_ptr<uint8_t[]> pixels(loadImage(image.name, &width, &height));
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(width, image.picture->width);
        EXPECT_EQ(height, image.picture->height);
        EXPECT_EQ(Bytes(pixels.get(), pixels.get() + size_t(width) * height * 4), bottomRowFirst(*image.picture));

        // loadImage returns four bytes per pixel for both kinds of picture, so the alpha flag
        // shows only in the raw entry. The size check keeps the index inside it.
        uint32_t size = 0;
        std::unique_ptr<uint8_t[]> entry(loadArchiveEntry("content/images.qpk", image.name, &size));
        ASSERT_GT(size, imageAlphaFlagOffset);
        EXPECT_EQ(entry[imageAlphaFlagOffset] != 0, image.alphaFlag != 0);
    }

    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> stored(loadArchiveEntry("content/images.qpk", "glow.frag", &size));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Bytes(stored.get(), stored.get() + size), source);
}

TEST(Packer, NoInputFilesGiveAnArchiveWithoutRecords) {
    ScratchFolder scratch(true);
    ProcessResult run = runPacker({"content/images.qpk"});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    // Four bytes are the archive's head with no record after it. The reader must accept such an
    // archive and report the name as missing, not the file as bad.
    EXPECT_EQ(readFile("content/images.qpk").size(), 4u);
    uint32_t size = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadArchiveEntry("content/images.qpk", "font.tvx", &size), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Couldn't find font.tvx from content/images.qpk\n");
}

TEST(Packer, RefusesBadInputWithAMessageAndWritesNothing) {
    struct Refusal {
        const char* description;
        std::vector<std::string> inputs;
        // Compared as a prefix, so the program may add detail after it.
        std::string expectedMessage;
    };
    const Refusal refusals[] = {
        {"a file that is no PNG", {"garbage.png"}, "vornik_packer: garbage.png: not a readable PNG"},
        {"a missing PNG", {"absent.png"}, "vornik_packer: absent.png: not a readable PNG"},
        {"a missing source", {"absent.frag"}, "vornik_packer: absent.frag: not a readable file"},
        {"a folder", {"folder"}, "vornik_packer: folder: not a readable file"},
        {"two PNGs giving one entry name", {"good.png", "folder/good.png"},
         "vornik_packer: folder/good.png: duplicate entry name good.tvx"},
        {"a PNG and a file of the entry's name", {"good.png", "good.tvx"},
         "vornik_packer: good.tvx: duplicate entry name good.tvx"},
        {"a PNG wider than the game loads", {"wide.png"}, "vornik_packer: wide.png: image of 16385 x 1 pixels is too large"},
    };
    // One set of input files serves all the cases; absent.png and absent.frag are deliberately not
    // created.
    ScratchFolder scratch(true);
    writeFile("garbage.png", bytesOf("not a picture"));
    writePng("good.png", testPicture(2, 2, false));
    std::filesystem::create_directory("folder");
    writePng("folder/good.png", testPicture(3, 3, false));
    writeFile("good.tvx", {1, 2, 3});
    writePng("wide.png", testPicture(imageMaxSide + 1, 1, false));

    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.description);
        std::vector<std::string> arguments = {"out/images.qpk"};
        arguments.insert(arguments.end(), refusal.inputs.begin(), refusal.inputs.end());
        ProcessResult run = runPacker(arguments);
        EXPECT_NE(run.exitCode, 0);
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix.
        EXPECT_EQ(run.errorOutput.rfind(refusal.expectedMessage, 0), 0u) << run.errorOutput;
        EXPECT_EQ(run.errorOutput.back(), '\n');
        EXPECT_FALSE(std::filesystem::exists("out/images.qpk"));
        EXPECT_FALSE(std::filesystem::exists("out/images.qpk.part"));
    }

    ProcessResult noArchive = runPacker({});
    EXPECT_NE(noArchive.exitCode, 0);
    EXPECT_EQ(noArchive.errorOutput, "usage: vornik_packer OUT.qpk FILE...\n");
}

// The build stages content/images.qpk from assets/images: every PNG there must come back
// from the staged archive pixel for pixel, so a stale or badly packed archive shows here.
TEST(Packer, StagedImageArchiveHoldsEveryAssetPng) {
    std::vector<std::filesystem::path> sources;
    for (const auto& file : std::filesystem::directory_iterator(VORNIK_SOURCE_DIR "/assets/images")) {
        if (file.path().extension() == ".png") sources.push_back(file.path());
    }
    // Without a PNG the loop below would check nothing and the test would pass.
    ASSERT_FALSE(sources.empty());
    struct GameFolder {
        // Initialised before the constructor's body runs, so it holds the old folder. The
        // destructor goes back there even when an ASSERT leaves the test early, which keeps later
        // tests in their own folder.
        std::filesystem::path previous = std::filesystem::current_path();
        GameFolder() { std::filesystem::current_path(VORNIK_GAME_DIR); }
        ~GameFolder() { std::filesystem::current_path(previous); }
    } inGameFolder;
    for (const auto& source : sources) {
        SCOPED_TRACE(source.string());
        int width = 0;
        int height = 0;
        int components = 0;
        // The final 4 asks for RGBA whatever the PNG holds; components receives the file's own
        // channel count.
        stbi_uc* png = stbi_load(source.c_str(), &width, &height, &components, 4);
        ASSERT_NE(png, nullptr);
        Picture picture{width, height, Bytes(png, png + size_t(width) * height * 4)};
        stbi_image_free(png);

        std::string name = source.stem().string() + ".tvx";
        uint16_t loadedWidth = 0;
        uint16_t loadedHeight = 0;
        std::unique_ptr<uint8_t[]> pixels(loadImage(name.c_str(), &loadedWidth, &loadedHeight));
        ASSERT_NE(pixels, nullptr);
        // The sides must stop the test on a mismatch: the comparison below sizes its read by the
        // PNG, and would run past a smaller loaded picture.
        ASSERT_EQ(loadedWidth, width);
        ASSERT_EQ(loadedHeight, height);
        EXPECT_TRUE(Bytes(pixels.get(), pixels.get() + size_t(width) * height * 4) == bottomRowFirst(picture));
    }
}

// The shader programs read their sources from the staged content/shaders.qpk: each source
// in assets/shaders must come back byte for byte under its file name.
TEST(Packer, StagedShaderArchiveHoldsEverySource) {
    // loadArchiveEntry takes the archive's path, so unlike the image test this one needs no change
    // of folder.
    const std::string archive = VORNIK_GAME_DIR "/content/shaders.qpk";
    size_t checked = 0;
    for (const auto& file : std::filesystem::directory_iterator(VORNIK_SOURCE_DIR "/assets/shaders")) {
        std::string extension = file.path().extension().string();
        if (extension != ".vrt" && extension != ".frag") continue;
        std::string name = file.path().filename().string();
        SCOPED_TRACE(name);
        uint32_t size = 0;
        std::unique_ptr<uint8_t[]> stored(loadArchiveEntry(archive.c_str(), name.c_str(), &size));
        ASSERT_NE(stored, nullptr);
        EXPECT_TRUE(Bytes(stored.get(), stored.get() + size) == readFile(file.path().string()));
        ++checked;
    }
    // Guards against a pass in which no file had a shader extension.
    EXPECT_GT(checked, 0u);
}

}  // namespace
