/*
 * Loads audio files as interchangeable variants and plays a random one, passing library results to
 * reportAudioResult. The constructor sets loaded only when its file was created, and playing,
 * pausing, changing the mode and adding variants do nothing without it. The channel pointer is
 * handed to each play, and later volume and pause calls use it.
 */
#include "audio/sound.h"

#include "core/clock.h"
#include "core/math_functions.h"
#include "audio/sound_system.h"
#include "savedata/settings.h"

// Plays closer together than this are dropped, not delayed.
static const double retriggerGuardSeconds = 0.1;

Sound::Sound(const char* path, bool loop, bool stream)
    : channel(nullptr),
      loaded(false),
      lastPlayTime(0.0),
      loop(loop),
      stream(stream),
      unique(loop || stream) {
    // Without a working sound system variants stays empty, so the destructor has nothing to
    // release.
    if (!soundReady) return;
    variants.push_back(nullptr);
    // A failed entry stays: the destructor releases it like the others.
    loaded = createLastVariant(path);
}

Sound::~Sound() {
    for (audio::Sound* variant : variants) reportAudioResult(audio::sound_release(variant));
}

audio::u32 Sound::mode() const {
    return audio::HARDWARE | audio::MODE_2D | (loop ? audio::LOOP_NORMAL : audio::LOOP_OFF) |
           (unique ? audio::UNIQUE : 0);
}

bool Sound::createLastVariant(const char* path) {
    // Points into the vector, so it is good only until the next push_back, which may move the
    // entries.
    audio::Sound** entry = &variants.back();
    audio::Result result = stream ? audio::sys_createStream(soundSystem, path, mode(), nullptr, entry)
                                  : audio::sys_createSound(soundSystem, path, mode(), nullptr, entry);
    return reportAudioResult(result);
}

void Sound::play() {
    if (!loaded) return;
    double now = clockNow();
    // Dropped plays leave lastPlayTime alone and so do not extend the guard: of calls at 1.00,
    // 1.06 and 1.12 s, the first and third play.
    if (!(now - lastPlayTime > retriggerGuardSeconds)) return;
    int i = randomInt(0, static_cast<int32_t>(variants.size()) - 1);
    reportAudioResult(audio::sys_playSound(soundSystem, audio::CHANNEL_FREE,
                                           variants[static_cast<size_t>(i)], false, &channel));
    applyVolume();
    lastPlayTime = now;
}

// No test of loaded: on a sound that never played the library answers for
// the empty channel.
void Sound::applyVolume() {
    // The setting is a percentage: 40 becomes 0.4.
    float volume = static_cast<float>((stream ? getMusicVolume() : getSoundVolume()) / 100.0);
    reportAudioResult(audio::channel_setVolume(channel, volume));
}

void Sound::setPaused(bool paused) {
    if (!loaded) return;
    reportAudioResult(audio::channel_setPaused(channel, paused));
}

void Sound::setUnique() {
    if (!loaded) return;
    // Remembered as well as applied, so that variants added later get the flag through mode().
    unique = true;
    for (audio::Sound* variant : variants) reportAudioResult(audio::sound_setMode(variant, audio::UNIQUE));
}

void Sound::addVariant(const char* path) {
    if (!loaded) return;
    variants.push_back(nullptr);
    if (createLastVariant(path)) return;
    // Only created variants may be picked.
    reportAudioResult(audio::sound_release(variants.back()));
    variants.pop_back();
}
