#pragma once
// Layout of an image entry (.tvx) in content/images.qpk, shared by the decoder and the packer.
//
//   0  4  head (the writer's, never read)
//   4  2  width, u16 big-endian
//   6  2  height, u16 big-endian
//   8  1  alpha flag: 0 = palette colours are R,G,B (opaque), else R,G,B,A
//   9  .. palette size N as a 255-run number, then N colours
//   .. .. runs: (palette index, run length) pairs of 255-run numbers up to the end
// Pixels are painted row after row, the first stored row being the bottom of the picture.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t imageHeadSize = 4;
constexpr size_t imageWidthOffset = 4;
constexpr size_t imageHeightOffset = 6;
constexpr size_t imageAlphaFlagOffset = 8;
constexpr size_t imagePaletteSizeOffset = 9;

// Larger sides than this are refused by the decoder and never written by the packer.
constexpr uint16_t imageMaxSide = 16384;
// Each byte of a run length adds at most 255 pixels, which bounds what an entry can cover.
constexpr size_t imageMaxPixelsPerByte = 255;

// A 255-run number: every 0xFF byte adds 255 and continues, the first other byte adds its
// value and ends it (255 = FF 00, 300 = FF 2D).
inline void appendRunNumber(std::vector<uint8_t>& out, uint64_t value) {
    while (value >= 255) {
        out.push_back(0xFF);
        value -= 255;
    }
    out.push_back(static_cast<uint8_t>(value));
}
