#pragma once
#include <cstdint>

#include "savedata/input_file.h"

// content/scores.dat: 160 bytes, the best "1 player game" score of maps 1-20
// (offset 4 (m - 1)) then the best "1 player survival" scores (offset
// 80 + 4 (m - 1)), each a big-endian unsigned 32-bit value. Every call opens
// the file anew. Map numbers outside 1-20 read 0 and save nothing.

void createScoreFile();
// Creates the file first when none exists.
bool openScoreFile(InputFile& file);
uint32_t readHighScore(uint8_t mapNumber);
uint32_t readSurvivalHighScore(uint8_t mapNumber);
// Store the score only when it is strictly higher than the stored one.
void saveHighScore(uint8_t mapNumber, uint32_t score);
void saveSurvivalHighScore(uint8_t mapNumber, uint32_t score);
