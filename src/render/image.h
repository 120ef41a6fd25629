#pragma once
// Decoder of the game's palette and run-length images.

#include <cstddef>
#include <cstdint>

// Loads the named image entry of content/images.qpk as a new[] array of width * height RGBA
// pixels, bottom row first. Returns null after writing "Error while loading image <name>"
// when the entry is missing or damaged. A palette index past the palette in a run of
// positive length throws std::out_of_range.
uint8_t* loadImage(const char* name, uint16_t* width, uint16_t* height);

// The decoding step of loadImage over entry bytes already in memory: null (and no message)
// for a damaged entry, the same std::out_of_range for a bad palette index.
uint8_t* decodeImageEntry(const uint8_t* entry, size_t entrySize, uint16_t* width, uint16_t* height);
