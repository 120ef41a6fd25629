#pragma once
#include <cstdint>

// The white frame that grows around the selected row of the map-select table
// and fades out once the selection leaves it. Kept by value in the menu's vector.
struct RowHighlight {
    // The frame spans baseY - 2 to baseY + 22 at full size.
    RowHighlight(float baseY, float width, float columnX, uint8_t row);

    // One step of the fade; true once faded out, when the owner erases it.
    bool update(uint8_t selected);
    // With the Color program bound by the caller; leaves the colour as it set it.
    void draw() const;

    float y;        // top edge at full size
    float width;    // the menu's virtualWidth when made
    float columnX;  // the menu's columnX when made
    uint8_t fade;   // 0 to 15
    uint8_t row;    // 0xFF once the selection has left it
};
