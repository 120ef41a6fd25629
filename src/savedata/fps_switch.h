#pragma once
#include "savedata/input_file.h"

// content/fps.dat, edited by hand: a first byte other than '0' shows the
// frame-rate overlay. Read once at start-up.

// Creates the default file first when none exists.
bool openFpsFile(InputFile& file);
bool isFpsCounterEnabled();
