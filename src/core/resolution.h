#pragma once
#include <cstdint>

// A window or screen size in pixels; a saved width of 0 means Auto.
struct Resolution {
    int16_t width;
    int16_t height;
};
