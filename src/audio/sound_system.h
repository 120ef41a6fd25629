#pragma once
#include "platform/audio_layer.h"

// The one sound system of the program.
extern audio::System* soundSystem;
// Set only when initSound completed; until then no Sound loads anything.
extern bool soundReady;

// The oldest audio library this game accepts.
constexpr audio::u32 requiredAudioVersion = 0x44004;

void initSound();
// Once per step of every loop that takes input.
void updateSound();
void shutdownSound();

// Prints a failed library result as "FMOD error! (code) text"; returns
// whether the call succeeded.
bool reportAudioResult(audio::Result result);
