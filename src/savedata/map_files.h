#pragma once
#include <cstdint>

#include "savedata/input_file.h"

// content/maps/map<N>.txt: a title line and 27 value lines (see map_lines.h
// for what the board classes read). Every call opens and reads the file anew.

// Room for the numbered title ("NN.", a blank, 127 characters) and its end.
static const int mapTitleBufferSize = 132;

// Opens the map on the caller's stream; on failure writes
// "Couldn't load map '<path>'!" to the standard output.
bool openMapFile(InputFile& file, uint8_t mapNumber);
// Writes the title into `title` (mapTitleBufferSize bytes): plain, or numbered
// as "9.  Title" / "10. Title" so titles line up; the path when the file
// cannot be opened.
void readMapTitle(char* title, uint8_t mapNumber, bool numbered);
// Line 27, never 0: 0 and an unreadable file both give 1.
uint32_t readMapTargetScore(uint8_t mapNumber);
// Line 28; 0 when the file cannot be read.
uint32_t readMapUnlockPoints(uint8_t mapNumber);
