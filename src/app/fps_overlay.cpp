/*
 * Holds the overlay's on/off flag and fills it from the saved switch.
 */
#include "app/fps_overlay.h"

#include "savedata/fps_switch.h"

bool showFps = false;

void loadShowFps() { showFps = isFpsCounterEnabled(); }
