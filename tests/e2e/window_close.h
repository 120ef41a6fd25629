#pragma once
#include <string>

// Asks every top-level window on the display to close (WM_DELETE_WINDOW), as
// a window manager's close button does; false when none was found.
bool askWindowsToClose(const std::string& displayName);
