/*
 * Stores the settings as eight bytes that are written as a whole. A setter therefore collects the
 * values it does not change through the getters, then hands the full set to saveSettings. The
 * getters share readSettingsBytes and compare its count with the position of their own byte, so a
 * file cut short still yields the settings it holds. The two volumes also live in caches, which
 * their setters must keep in step with the file.
 */
#include "savedata/settings.h"

#include <iostream>

#include "savedata/file_access.h"

// A stored volume of 255 looks unread, so the getter would go back to the file on each call.
uint8_t musicVolumeCache = 255;
uint8_t soundVolumeCache = 255;

static const char* const settingsPath = "content/settings.dat";
static const size_t settingsSize = 8;

void saveSettings(uint16_t width, uint16_t height, bool fullscreen, bool tutorialEnabled,
                  uint8_t musicVolume, uint8_t soundVolume) {
    // The high byte goes first: 1920 x 1080 is stored as 7, 128, 4, 56.
    const uint8_t bytes[settingsSize] = {
        static_cast<uint8_t>(width >> 8),  static_cast<uint8_t>(width & 0xFF),
        static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height & 0xFF),
        static_cast<uint8_t>(fullscreen ? 1 : 0),
        static_cast<uint8_t>(tutorialEnabled ? 0 : 1),  // the file stores "tutorial off"
        musicVolume, soundVolume};
    if (!replaceFileContents(settingsPath, bytes, settingsSize)) {
        std::cerr << "Cannot save settings!" << std::endl;
    }
}

bool openSettingsFile(InputFile& file) {
    // Size 0 x 0, not fullscreen, tutorial on (its byte says "off", so 0 enables it), music 60,
    // sound 100.
    static const uint8_t defaults[settingsSize] = {0, 0, 0, 0, 0, 0, 60, 100};
    static const DefaultFile settingsFile = {settingsPath, defaults, settingsSize,
                                             "Created new settings file",
                                             "Couldn't create new settings file!",
                                             "Couldn't open settings file!"};
    return openOrCreateFile(file, settingsFile);
}

// Reads the first bytes of the file; returns how many are present.
static size_t readSettingsBytes(uint8_t (&bytes)[settingsSize]) {
    InputFile file;
    if (!openSettingsFile(file)) return 0;
    file.read(reinterpret_cast<char*>(bytes), settingsSize);
    // A short read is no error here; gcount tells how many of the eight bytes were filled, the
    // rest keep the caller's zeros.
    size_t count = static_cast<size_t>(file.gcount());
    file.close();
    return count;
}

void getResolution(int16_t& width, int16_t& height) {
    width = 0;
    height = 0;
    uint8_t bytes[settingsSize] = {};
    // Width and height are taken together or not at all: a file of three bytes leaves both at 0.
    if (readSettingsBytes(bytes) >= 4) {
        // Sizes above 32767 come out negative, as stored.
        width = static_cast<int16_t>(static_cast<uint16_t>(bytes[0] << 8 | bytes[1]));
        height = static_cast<int16_t>(static_cast<uint16_t>(bytes[2] << 8 | bytes[3]));
    }
}

Resolution getResolution() {
    Resolution size = {0, 0};
    getResolution(size.width, size.height);
    return size;
}

bool isFullscreen() {
    uint8_t bytes[settingsSize] = {};
    return readSettingsBytes(bytes) >= 5 && bytes[4] != 0;
}

bool isTutorialEnabled() {
    uint8_t bytes[settingsSize] = {};
    // The byte is inverted, and a file without it counts as tutorial on.
    if (readSettingsBytes(bytes) >= 6) return bytes[5] == 0;
    return true;
}

static uint8_t getCachedVolume(uint8_t& cache, size_t offset) {
    if (cache != 255) return cache;
    // A file that cannot be read leaves 100 here, so it is not tried again.
    cache = 100;
    uint8_t bytes[settingsSize] = {};
    // The music volume at offset 6 needs at least seven bytes. A shorter file leaves 100, not the
    // 60 of a newly created file.
    if (readSettingsBytes(bytes) > offset) cache = bytes[offset];
    return cache;
}

uint8_t getMusicVolume() { return getCachedVolume(musicVolumeCache, 6); }
uint8_t getSoundVolume() { return getCachedVolume(soundVolumeCache, 7); }

void setResolution(int16_t width, int16_t height) {
    bool fullscreen = isFullscreen();
    bool tutorial = isTutorialEnabled();
    uint8_t music = getMusicVolume();
    uint8_t sound = getSoundVolume();
    saveSettings(static_cast<uint16_t>(width), static_cast<uint16_t>(height), fullscreen, tutorial,
                 music, sound);
}

void setFullscreen(bool fullscreen) {
    Resolution size = getResolution();
    bool tutorial = isTutorialEnabled();
    uint8_t music = getMusicVolume();
    uint8_t sound = getSoundVolume();
    // The casts undo the signed reading: 40000 is stored as 156, 64, read as -25536 and written as
    // 156, 64 again.
    saveSettings(static_cast<uint16_t>(size.width), static_cast<uint16_t>(size.height), fullscreen,
                 tutorial, music, sound);
}

void setTutorialEnabled(bool enabled) {
    Resolution size = getResolution();
    bool fullscreen = isFullscreen();
    uint8_t music = getMusicVolume();
    uint8_t sound = getSoundVolume();
    saveSettings(static_cast<uint16_t>(size.width), static_cast<uint16_t>(size.height), fullscreen,
                 enabled, music, sound);
}

void setMusicVolume(uint8_t volume) {
    Resolution size = getResolution();
    bool fullscreen = isFullscreen();
    bool tutorial = isTutorialEnabled();
    uint8_t sound = getSoundVolume();
    saveSettings(static_cast<uint16_t>(size.width), static_cast<uint16_t>(size.height), fullscreen,
                 tutorial, volume, sound);
    // Play goes on with the new volume even when the file could not be saved.
    musicVolumeCache = volume;
}

void setSoundVolume(uint8_t volume) {
    Resolution size = getResolution();
    bool fullscreen = isFullscreen();
    bool tutorial = isTutorialEnabled();
    uint8_t music = getMusicVolume();
    saveSettings(static_cast<uint16_t>(size.width), static_cast<uint16_t>(size.height), fullscreen,
                 tutorial, music, volume);
    // With the old value left in the cache, the next setter of another setting would write that
    // old volume back to the file.
    soundVolumeCache = volume;
}
