#pragma once
#include <cstdint>

// What every board-drawing test starts from in its window: the game folder and shaders
// with the font, the blending the game draws with, a black clear, and the sand (made from
// sandSeed), its normal map and the control-button texture. False when the game folder
// cannot be entered.
bool setUpBoardDrawing(uint32_t sandSeed);
// Frees what setUpBoardDrawing made; the boards go first.
void tearDownBoardDrawing();
