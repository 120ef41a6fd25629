#pragma once

// Enters the staged game folder, where content/ lives, and builds the game's
// shader programs (and the font when asked) without their log lines reaching
// the test's output. False when the folder cannot be entered.
bool enterGameAndBuildShaders(bool withFont);
