#pragma once
#include <string>

// Takes the keyboard focus away from every window of the display, as a click
// on another program's window would.
bool takeFocusAway(const std::string& displayName);
// Gives the focus back to the game's window.
bool focusGameWindow(const std::string& displayName);
