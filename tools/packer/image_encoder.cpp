/*
 * Turns RGBA pixels into one image entry: header fields, palette size, palette, then runs as pairs
 * of palette index and length. The pixels are scanned for alpha first and for runs second. The
 * runs are collected apart because the palette, which precedes them in the entry, is complete only
 * after the last pixel.
 */
#include "image_encoder.h"

#include "pack_error.h"
#include "render/archive_format.h"
#include "render/image_format.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace {

const uint8_t imageHead[imageHeadSize] = {'T', 'V', 'X', '1'};

// Red lands in the top byte and alpha in the lowest, the order in which the palette loop shifts
// them out again.
uint32_t pixelKey(const uint8_t* pixel) {
    return (uint32_t(pixel[0]) << 24) | (uint32_t(pixel[1]) << 16) | (uint32_t(pixel[2]) << 8) | pixel[3];
}

}  // namespace

std::vector<uint8_t> encodeImageEntry(int width, int height, const uint8_t* pixels) {
    if (width < 0 || height < 0 || width > imageMaxSide || height > imageMaxSide) {
        throw PackError("image of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels is too large (at most " + std::to_string(imageMaxSide) + " a side)");
    }
    size_t w = size_t(width);
    size_t h = size_t(height);

    bool hasAlpha = false;
    for (size_t i = 0; i < w * h && !hasAlpha; ++i) hasAlpha = pixels[i * 4 + 3] != 255;

    // Storage order runs from the bottom row up, each row left to right.
    auto storedPixel = [&](size_t n) { return pixels + ((h - 1 - n / w) * w + n % w) * 4; };

    std::vector<uint32_t> palette;
    std::unordered_map<uint32_t, size_t> paletteIndex;
    std::vector<uint8_t> runs;
    size_t count = w * h;
    // Runs may cross row ends, since n counts through the whole image. Pixels A A B A give the
    // palette A, B and the pairs 0 2, 1 1, 0 1. An image with no pixels gives no runs and an empty
    // palette.
    for (size_t n = 0; n < count;) {
        uint32_t key = pixelKey(storedPixel(n));
        size_t length = 1;
        while (n + length < count && pixelKey(storedPixel(n + length)) == key) ++length;
        auto found = paletteIndex.find(key);
        size_t index = palette.size();
        if (found == paletteIndex.end()) {
            paletteIndex.emplace(key, index);
            palette.push_back(key);
        } else {
            index = found->second;
        }
        appendRunNumber(runs, index);
        appendRunNumber(runs, length);
        n += length;
    }

    std::vector<uint8_t> entry(imageHead, imageHead + imageHeadSize);
    // Zero-fills the entry up to the palette size, so the fields written by offset below have
    // bytes to land in.
    entry.resize(imagePaletteSizeOffset);
    writeBigEndian16(&entry[imageWidthOffset], static_cast<uint16_t>(w));
    writeBigEndian16(&entry[imageHeightOffset], static_cast<uint16_t>(h));
    entry[imageAlphaFlagOffset] = hasAlpha ? 1 : 0;
    appendRunNumber(entry, palette.size());
    for (uint32_t colour : palette) {
        entry.push_back(static_cast<uint8_t>(colour >> 24));
        entry.push_back(static_cast<uint8_t>(colour >> 16));
        entry.push_back(static_cast<uint8_t>(colour >> 8));
        if (hasAlpha) entry.push_back(static_cast<uint8_t>(colour));
    }
    entry.insert(entry.end(), runs.begin(), runs.end());
    return entry;
}
