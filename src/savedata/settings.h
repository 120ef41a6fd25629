#pragma once
#include <cstdint>

#include "core/resolution.h"
#include "savedata/input_file.h"

// The five user settings live in content/settings.dat (8 bytes, big-endian
// size). Every getter reads the file anew, except the two volume getters,
// which keep the first value read; every setter rewrites the whole file.

// 255 means "not read yet".
extern uint8_t musicVolumeCache;
extern uint8_t soundVolumeCache;

void saveSettings(uint16_t width, uint16_t height, bool fullscreen, bool tutorialEnabled,
                  uint8_t musicVolume, uint8_t soundVolume);
// Creates the default file first when none exists.
bool openSettingsFile(InputFile& file);

// (0, 0) is Auto, and also the answer when the file cannot be read.
void getResolution(int16_t& width, int16_t& height);
Resolution getResolution();
bool isFullscreen();
bool isTutorialEnabled();
uint8_t getMusicVolume();
uint8_t getSoundVolume();

void setResolution(int16_t width, int16_t height);
void setFullscreen(bool fullscreen);
void setTutorialEnabled(bool enabled);
void setMusicVolume(uint8_t volume);
void setSoundVolume(uint8_t volume);
