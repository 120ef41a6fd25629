#pragma once
#include <vector>

#include "game_run.h"

// What the real game's window shows, told from its screenshots (the window's
// own pixels) by the shapes and colours each screen is made of.

// The end veil darkens the frame to a fifth; the end text stays white on it.
bool showsEndText(const Picture& p);
// The pause band is black across the middle of the window, its buttons and
// the cursor on it.
bool showsPauseMenu(const Picture& p);
// The static the match fades in from and ends in: neighbouring pixels differ wildly.
bool showsStatic(const Picture& p);
// A board in play: the middle rows of the window lit by boards and HUDs,
// neither paused nor veiled nor static.
bool showsBoard(const Picture& p);
// A single board's score bar has begun to fill: its score is above 0.
bool showsScore(const Picture& p);
// The main screen: dark, with the orange title at the top.
bool showsMainScreen(const Picture& p);
// A map select: dark, with its list of maps down the left.
bool showsMapSelect(const Picture& p);

// Two shots of one still screen: of the same size, with hardly a pixel
// changed between them. Static and transitions change most of theirs.
bool showsSameScreen(const Picture& a, const Picture& b);

// Which of the menu rows (virtual y of each button, in the 600-unit space)
// the red cursor stands on; -1 while it is between rows or not to be seen.
int cursorRow(const Picture& p, const std::vector<float>& rowsY);
