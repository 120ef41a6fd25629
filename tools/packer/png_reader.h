#pragma once
// PNG decoding for the packer (stb_image).

#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGBA, top row first
};

// Throws PackError naming the file when it cannot be decoded.
PngImage readPng(const std::string& path);
