// Fuzzes the image decoder over raw entry bytes (as loadArchiveEntry returns them).

#include "render/image.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t* pixels = nullptr;
    try {
        pixels = decodeImageEntry(data, size, &width, &height);
    } catch (const std::out_of_range&) {
        // A bad palette index is meant to surface as this error.
        return 0;
    }
    if (pixels) {
        size_t bytes = size_t(width) * height * 4;
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < bytes; ++i) sum = static_cast<uint8_t>(sum + pixels[i]);
        delete[] pixels;
    }
    return 0;
}
