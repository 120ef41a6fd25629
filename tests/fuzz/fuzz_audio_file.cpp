// Sound files as the audio layer opens them: whole sounds are decoded at once,
// streams decode their first second when played. Neither may crash, hang or
// allocate beyond its bounds, whatever the bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/audio_layer.h"

namespace {

audio::System* startSystem() {
    // OpenAL's own settings: no real device, no log.
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("ALSOFT_LOGLEVEL", "0", 1);
    audio::System* system = nullptr;
    if (audio::sys_create(&system) != audio::OK) std::abort();
    if (audio::sys_init(system, 32, audio::INIT_NORMAL, nullptr) != audio::OK) std::abort();
    return system;
}

std::string inputPath() {
    return "/tmp/fuzz_audio_file_" + std::to_string(getpid()) + ".ogg";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static audio::System* system = startSystem();
    static const std::string path = inputPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    for (bool stream : {false, true}) {
        audio::Sound* sound = nullptr;
        audio::u32 mode = audio::HARDWARE | audio::MODE_2D | audio::LOOP_NORMAL | audio::UNIQUE;
        audio::Result r = stream ? audio::sys_createStream(system, path.c_str(), mode, nullptr, &sound)
                                 : audio::sys_createSound(system, path.c_str(), mode, nullptr, &sound);
        if (r != audio::OK) {
            if (sound) std::abort();  // a failure never hands out a handle
            continue;
        }
        audio::Channel* channel = nullptr;
        audio::sys_playSound(system, audio::CHANNEL_FREE, sound, false, &channel);
        audio::channel_setVolume(channel, 0.5f);
        audio::sys_update(system);
        if (audio::sound_release(sound) != audio::OK) std::abort();
    }
    unlink(path.c_str());
    return 0;
}
