// Starts the sound system, plays a looping stream and an effect, and ends in
// the way its first argument names:
//   shutdown  closes the sound system, then returns from main
//   return    returns from main without closing it (the fatal-error path)
//   exit      calls exit(0) with the sounds still alive (the no-OpenGL path)
//   progress  sleeps 1.5 s without updates, prints how far the stream got, returns
// Whatever the way, it ends with code 4 if the stream worker outlives the
// sound system's exit handler.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

#include "core/clock.h"
#include "audio/sound.h"
#include "audio/sound_system.h"
#include "support/audio_testing.h"

namespace {

// The window library is not started here, so the clock starts at one second.
double helperNow() {
    static const auto start = std::chrono::steady_clock::now();
    return 1.0 + std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void sleepSeconds(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// Like a sound whose owner is never destroyed on a path that skips the teardown.
Sound* effect = nullptr;

// Registered before the sound system starts, so it runs after the sound
// system's own exit handler: by then no worker may still be inside OpenAL.
void checkWorkerStopped() {
    if (audio::testing::workerRunning(soundSystem)) _exit(4);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const char* mode = argv[1];
    setClock(helperNow, nullptr);
    std::atexit(checkWorkerStopped);
    initSound();
    Sound music(argv[2], true, true);
    effect = new Sound(argv[3], false, false);
    music.play();
    effect->play();
    updateSound();
    if (std::strcmp(mode, "progress") == 0) {
        sleepSeconds(1.5);
        audio::testing::VoiceInfo info;
        if (!audio::testing::voiceOf(music.channel, &info)) return 3;
        std::printf("frames %llu playing %d\n", static_cast<unsigned long long>(info.framesPlayed),
                    info.playing ? 1 : 0);
        return 0;
    }
    sleepSeconds(0.3);
    updateSound();
    if (std::strcmp(mode, "exit") == 0) std::exit(0);
    if (std::strcmp(mode, "shutdown") == 0) {
        delete effect;
        shutdownSound();
    }
    return 0;
}
