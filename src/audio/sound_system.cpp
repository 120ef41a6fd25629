#include "audio/sound_system.h"

#include <cstdio>

audio::System* soundSystem = nullptr;
bool soundReady = false;

// Formatted printing without a flush, so the lines keep their place among
// the game's other standard-output lines.
bool reportAudioResult(audio::Result result) {
    if (result == audio::OK) return true;
    std::printf("FMOD error! (%d) %s\n", static_cast<int>(result), audio::errorString(result));
    return false;
}

void initSound() {
    soundReady = false;
    if (!reportAudioResult(audio::sys_create(&soundSystem))) return;

    audio::u32 version = 0;
    if (!reportAudioResult(audio::sys_getVersion(soundSystem, &version))) return;
    if (version < requiredAudioVersion) {
        // The created system stays idle until shutdownSound.
        std::printf("Error!  You are using an old version of FMOD %08x.  This program requires %08x\n",
                    version, requiredAudioVersion);
        return;
    }

    if (!reportAudioResult(audio::sys_init(soundSystem, 32, audio::INIT_NORMAL, nullptr))) return;

    soundReady = true;
    std::printf("FMOD initialized correctly\n");
}

// Neither looks at soundReady: the library answers for the system as
// initSound left it.
void updateSound() { reportAudioResult(audio::sys_update(soundSystem)); }

void shutdownSound() {
    reportAudioResult(audio::sys_close(soundSystem));
    reportAudioResult(audio::sys_release(soundSystem));
    soundReady = false;
}
