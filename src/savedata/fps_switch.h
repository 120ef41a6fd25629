#pragma once
#include <fstream>

// content/fps.dat, edited by hand: a first byte other than '0' shows the
// frame-rate overlay. Read once at start-up.

// Creates the default file first when none exists.
bool openFpsFile(std::ifstream& file);
bool isFpsCounterEnabled();
