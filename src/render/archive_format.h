#pragma once
// Byte-level conventions of the .qpk archives, shared by the game's reader and the packer
// so the two sides can never disagree.

#include <array>
#include <cstddef>
#include <cstdint>

// The archive starts with four head bytes that the reader skips; records follow.
constexpr size_t archiveHeadSize = 4;
// Name length and data size of a record are each a big-endian u32.
constexpr size_t archiveLengthSize = 4;

// An odd multiplier is invertible mod 256 and a rotation is a permutation, so this mixes the
// byte values thoroughly while staying a bijection; the reader holds the inverse table.
constexpr uint8_t archiveStoreFormula(uint8_t value) {
    uint8_t rotated = static_cast<uint8_t>((value << 3) | (value >> 5));
    return static_cast<uint8_t>(rotated * 167u + 0x5Bu);
}

constexpr std::array<uint8_t, 256> makeArchiveStoreTable() {
    std::array<uint8_t, 256> table{};
    for (size_t i = 0; i < 256; ++i) table[i] = archiveStoreFormula(static_cast<uint8_t>(i));
    return table;
}

constexpr std::array<uint8_t, 256> makeArchiveRestoreTable() {
    std::array<uint8_t, 256> table{};
    for (size_t i = 0; i < 256; ++i) table[archiveStoreFormula(static_cast<uint8_t>(i))] = static_cast<uint8_t>(i);
    return table;
}

constexpr std::array<uint8_t, 256> archiveStoreTable = makeArchiveStoreTable();
constexpr std::array<uint8_t, 256> archiveRestoreTable = makeArchiveRestoreTable();

// The transform every byte after the head goes through when written...
constexpr uint8_t storeArchiveByte(uint8_t value) { return archiveStoreTable[value]; }
// ...and its inverse, applied by the reader as it reads.
constexpr uint8_t restoreArchiveByte(uint8_t value) { return archiveRestoreTable[value]; }

inline void restoreArchiveBytes(uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) bytes[i] = restoreArchiveByte(bytes[i]);
}

inline void storeArchiveBytes(uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) bytes[i] = storeArchiveByte(bytes[i]);
}

constexpr uint32_t readBigEndian32(const uint8_t* bytes) {
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

constexpr uint16_t readBigEndian16(const uint8_t* bytes) {
    return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

inline void writeBigEndian32(uint8_t* bytes, uint32_t value) {
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

inline void writeBigEndian16(uint8_t* bytes, uint16_t value) {
    bytes[0] = static_cast<uint8_t>(value >> 8);
    bytes[1] = static_cast<uint8_t>(value);
}

constexpr bool archiveTransformIsBijective() {
    for (size_t i = 0; i < 256; ++i) {
        if (archiveRestoreTable[archiveStoreTable[i]] != i) return false;
    }
    return true;
}
static_assert(archiveTransformIsBijective(), "the archive byte transform must be invertible");
