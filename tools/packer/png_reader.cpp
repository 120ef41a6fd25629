/*
 * Decodes a PNG file into a PngImage through stb_image, which is compiled in here with static
 * linkage and PNG support only.
 */
#include "png_reader.h"

#include "pack_error.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

PngImage readPng(const std::string& path) {
    PngImage image;
    int components = 0;
    // Asking for 4 channels makes stb_image expand grey or RGB input, so four bytes per pixel
    // holds below.
    stbi_uc* data = stbi_load(path.c_str(), &image.width, &image.height, &components, 4);
    if (!data) throw PackError(path + ": not a readable PNG (" + stbi_failure_reason() + ")");
    image.pixels.assign(data, data + size_t(image.width) * size_t(image.height) * 4);
    stbi_image_free(data);
    return image;
}
