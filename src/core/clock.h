#pragma once

// The one clock of the game: seconds on a steady time base, and a sleep.
// Tests install their own pair to make timing exact and fast.
using ClockNowFn = double (*)();
using ClockSleepFn = void (*)(double seconds);

double clockNow();
void clockSleep(double seconds);

// nullptr restores the real clock or sleep.
void setClock(ClockNowFn now, ClockSleepFn sleep);
