#pragma once
// Encodes RGBA pixels into the game's palette and run-length image entry.

#include <cstdint>
#include <vector>

// pixels: width * height RGBA pixels, top row first (the order PNG decoders deliver).
// The palette is RGB when every pixel is opaque, RGBA otherwise. Throws PackError for
// sizes the format or the game's decoder cannot hold.
std::vector<uint8_t> encodeImageEntry(int width, int height, const uint8_t* pixels);
