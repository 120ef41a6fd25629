#include "render/image.h"

#include "render/archive_format.h"
#include "render/content_archive.h"
#include "render/image_format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

namespace {

const char* const imageArchivePath = "content/images.qpk";

// Bounded cursor over the entry with a sticky error: once a read runs out of bytes every
// later read fails too, so a damaged entry can never be read past its end.
class EntryReader {
public:
    EntryReader(const uint8_t* data, size_t size, size_t position) : data(data), size(size), position(position) {
        if (position > size) failed = true;
    }

    bool ok() const { return !failed; }
    bool atEnd() const { return failed || position == size; }
    size_t bytesLeft() const { return failed ? 0 : size - position; }

    uint8_t readByte() {
        if (failed || position >= size) {
            failed = true;
            return 0;
        }
        return data[position++];
    }

    // A number cut off by the end of the entry fails the reader.
    uint64_t readRunNumber() {
        uint64_t value = 0;
        for (;;) {
            uint8_t byte = readByte();
            if (failed) return 0;
            value += byte;
            if (byte != 0xFF) return value;
        }
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position;
    bool failed = false;
};

}  // namespace

uint8_t* decodeImageEntry(const uint8_t* entry, size_t entrySize, uint16_t* width, uint16_t* height) {
    if (entrySize <= imagePaletteSizeOffset) return nullptr;
    uint16_t w = readBigEndian16(entry + imageWidthOffset);
    uint16_t h = readBigEndian16(entry + imageHeightOffset);
    size_t pixelCount = size_t(w) * size_t(h);
    // A hostile size could ask for gigabytes; a real entry cannot cover more than its bytes allow.
    if (w > imageMaxSide || h > imageMaxSide || pixelCount > imageMaxPixelsPerByte * entrySize) return nullptr;
    bool hasAlpha = entry[imageAlphaFlagOffset] != 0;
    size_t colourSize = hasAlpha ? 4 : 3;

    EntryReader reader(entry, entrySize, imagePaletteSizeOffset);
    uint64_t paletteSize = reader.readRunNumber();
    if (!reader.ok() || paletteSize > reader.bytesLeft() / colourSize) return nullptr;
    std::vector<std::array<uint8_t, 4>> palette(static_cast<size_t>(paletteSize));
    for (auto& colour : palette) {
        colour[0] = reader.readByte();
        colour[1] = reader.readByte();
        colour[2] = reader.readByte();
        colour[3] = hasAlpha ? reader.readByte() : 255;
    }

    std::unique_ptr<uint8_t[]> pixels(new uint8_t[pixelCount * 4]());
    size_t painted = 0;
    while (!reader.atEnd()) {
        uint64_t index = reader.readRunNumber();
        uint64_t length = reader.readRunNumber();
        if (!reader.ok()) return nullptr;
        if (length == 0) continue;
        // A bad index is a broken build of the content, not something to paper over: let it throw.
        const auto& colour = palette.at(static_cast<size_t>(index));
        if (length > pixelCount - painted) return nullptr;
        for (size_t i = 0; i < length; ++i) std::memcpy(&pixels[(painted + i) * 4], colour.data(), 4);
        painted += static_cast<size_t>(length);
    }
    if (!reader.ok() || painted != pixelCount) return nullptr;

    *width = w;
    *height = h;
    return pixels.release();
}

uint8_t* loadImage(const char* name, uint16_t* width, uint16_t* height) {
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> entry(loadArchiveEntry(imageArchivePath, name, &size));
    uint8_t* pixels = entry ? decodeImageEntry(entry.get(), size, width, height) : nullptr;
    if (!pixels) std::cerr << "Error while loading image " << name << std::endl;
    return pixels;
}
