/*
 * Implements the public calls that create systems, load sounds, play them on a fixed set of voices
 * and tear everything down again. Calls that take a handle lock one global mutex, look the handle
 * up in a registry of live objects, and make the system's context current before they touch
 * OpenAL. Whole sounds are decoded into an AL buffer at creation, while streams keep their decoder
 * open and are fed during play by sys_update and the worker thread. A system must be created and
 * then initialised before it can load or play sounds. Closing a system detaches its sounds but
 * leaves their handles to be released by the caller.
 */
#include "platform/audio_layer.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <system_error>

#include "platform/audio_decoding.h"
#include "platform/audio_device_output.h"
#include "platform/audio_internal.h"
#include "platform/audio_silent_output.h"
#include "platform/audio_voices.h"

namespace audio {
namespace detail {

// Not recursive: a public call that holds it must not call another public call, and the helpers in
// detail expect it to be held already.
std::mutex lock;
u32 reportedVersion = 0;
bool forceInitFailure = false;
bool manualOutput = false;

// Heap-allocated and never freed: the registries must outlive every static
// destructor, since a process may end with the system still running.
std::vector<System*>& liveSystems() {
    // Created on first use, so no other static object has to be constructed before it.
    static std::vector<System*>* systems = new std::vector<System*>();
    return *systems;
}
std::vector<Sound*>& liveSounds() {
    static std::vector<Sound*>* sounds = new std::vector<Sound*>();
    return *sounds;
}

}  // namespace detail

namespace {

using detail::Voice;
using detail::liveSystems;
using detail::liveSounds;

// Bounds against hostile files: a whole sound holds at most 64 MiB of PCM.
constexpr uint64_t MaxDecodedBytes = 64ull << 20;
// Upper limit on the voices of one system; sys_init lowers larger requests to it without an error.
constexpr int MaxVoices = 255;

// Shared by all systems in the process and changed only under the lock, in sys_init.
bool exitHookInstalled = false;

// Compares addresses and never reads through item, so it can be asked about a handle whose object
// has already been deleted.
template <typename T>
bool contains(const std::vector<T*>& list, T* item) {
    for (T* p : list) {
        if (p == item) return true;
    }
    return false;
}

// Removes the first match only, which is enough because an object is registered once per list. The
// object itself is not deleted, and an absent item changes nothing.
template <typename T>
void removeFrom(std::vector<T*>& list, T* item) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == item) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// Shared by sounds and streams. Once out is known to be non-null it is cleared, so each later
// error return leaves the caller with a null handle.
Result createSoundCommon(System* system, const char* path, u32 mode, bool stream, Sound** out) {
    if (!out) return ERR_INVALID_PARAM;
    *out = nullptr;
    std::lock_guard<std::mutex> guard(detail::lock);
    // Liveness has to be checked first, because the next line reads through the pointer.
    if (!detail::isLiveSystem(system)) return ERR_INVALID_HANDLE;
    if (!system->initialised) return ERR_UNINITIALIZED;
    if (!path) return ERR_INVALID_PARAM;

    Sound* sound = new (std::nothrow) Sound();
    // On success a stream's Sound takes over this decoder. For a whole sound it is cleared and
    // deleted here once decoding is over, whether or not that worked.
    OggVorbis_File* vf = new (std::nothrow) OggVorbis_File();
    if (!sound || !vf) {
        delete sound;
        delete vf;
        return ERR_MEMORY;
    }
    int channels = 0;
    long rate = 0;
    Result r = detail::openDecoder(path, vf, &channels, &rate);
    if (r != OK) {
        // A decoder that failed to open holds no file to clear, so only the two allocations are
        // freed.
        delete sound;
        delete vf;
        return r;
    }
    sound->system = system;
    sound->path = path;
    sound->stream = stream;
    sound->loop = (mode & LOOP_NORMAL) != 0;
    sound->unique = (mode & UNIQUE) != 0;
    sound->mode = mode;
    sound->channels = channels;
    sound->rate = rate;
    sound->format = detail::formatFor(channels);

    detail::makeCurrent(system);
    if (stream) {
        sound->decoder = vf;
    } else {
        // One frame is a 16-bit sample for each channel: 2 bytes for mono, 4 for stereo.
        uint64_t frameBytes = 2ull * static_cast<uint64_t>(channels);
        ogg_int64_t total = ov_pcm_total(vf, -1);
        // Rejects a sound by its stated length before any memory is reserved. Dividing the limit
        // avoids an overflow from multiplying a huge frame count: for stereo, 67108864 / 4 allows
        // 16777216 frames. A total of zero or less is not trusted as a length, and the loop below
        // finds the end by itself.
        if (total > 0 && static_cast<uint64_t>(total) > MaxDecodedBytes / frameBytes) {
            r = ERR_TOO_LONG;
        }
        std::vector<char> pcm;
        if (r == OK) {
            try {
                if (total > 0) pcm.reserve(static_cast<size_t>(static_cast<uint64_t>(total) * frameBytes));
                const long chunk = 64 * 1024;
                for (;;) {
                    size_t at = pcm.size();
                    // The size is checked again while decoding, since the stated length may be
                    // missing or wrong.
                    if (at + chunk > MaxDecodedBytes) {
                        r = ERR_TOO_LONG;
                        break;
                    }
                    // Grows the vector by a full chunk so the decoder can write straight into it,
                    // then the resize after the read cuts it back to the bytes really delivered.
                    // If 4096 bytes arrive, the size becomes at + 4096 and the next pass continues
                    // from there. A short read is not the end; only 0 or an error stops the loop.
                    pcm.resize(at + chunk);
                    long n = detail::readPcm(vf, pcm.data() + at, chunk, channels);
                    pcm.resize(at + static_cast<size_t>(n > 0 ? n : 0));
                    if (n < 0) r = ERR_FILE_BAD;
                    if (n <= 0) break;
                }
            } catch (const std::bad_alloc&) {
                r = ERR_MEMORY;
            }
        }
        ov_clear(vf);
        delete vf;
        // Drops a partial frame at the end, because alBufferData wants a whole number of frames.
        // With 4-byte stereo frames, 4098 bytes become 4096.
        pcm.resize(pcm.size() - pcm.size() % frameBytes);
        // A file that opens but yields no complete frame counts as damaged.
        if (r == OK && pcm.empty()) r = ERR_FILE_BAD;
        if (r == OK) {
            // OpenAL keeps an error until it is read, so one left by earlier work is cleared
            // before this load begins.
            alGetError();
            alGenBuffers(1, &sound->buffer);
            if (alGetError() == AL_NO_ERROR) {
                alBufferData(sound->buffer, sound->format, pcm.data(),
                             static_cast<ALsizei>(pcm.size()), static_cast<ALsizei>(rate));
            }
            if (alGetError() != AL_NO_ERROR) r = ERR_MEMORY;
        }
        if (r != OK) {
            // The sound is not in any list yet, so freeing its data and the object is the whole
            // cleanup.
            detail::freeSoundData(sound);
            delete sound;
            return r;
        }
    }
    // Registered last, when nothing can turn the result into an error any more. The system's list
    // lets sys_close find the sound, and the global list is what validates the handle in later
    // calls.
    system->sounds.push_back(sound);
    liveSounds().push_back(sound);
    *out = sound;
    return OK;
}

}  // namespace

namespace detail {

// Null counts as not live, so callers need no separate null check for the handle.
bool isLiveSystem(System* system) { return system && contains(liveSystems(), system); }

bool isLiveSound(Sound* sound) { return sound && contains(liveSounds(), sound); }

}  // namespace detail

// Only allocates and registers. No device is opened until sys_init, and loading or playing before
// that returns ERR_UNINITIALIZED.
Result sys_create(System** out) {
    if (!out) return ERR_INVALID_PARAM;
    *out = nullptr;
    System* system = new (std::nothrow) System();
    if (!system) return ERR_MEMORY;
    std::lock_guard<std::mutex> guard(detail::lock);
    liveSystems().push_back(system);
    *out = system;
    return OK;
}

// Works before sys_init too, since it needs only a live handle.
Result sys_getVersion(System* system, u32* version) {
    std::lock_guard<std::mutex> guard(detail::lock);
    if (!detail::isLiveSystem(system)) return ERR_INVALID_HANDLE;
    if (!version) return ERR_INVALID_PARAM;
    *version = detail::reportedVersion ? detail::reportedVersion : Version;
    return OK;
}

// Failures before the end close whatever output was opened and leave initialised false, so the
// call can be tried again on the same system.
Result sys_init(System* system, int maxChannels, u32 /*flags*/, void* /*extra*/) {
    std::unique_lock<std::mutex> guard(detail::lock);
    if (!detail::isLiveSystem(system)) return ERR_INVALID_HANDLE;
    if (system->initialised) return ERR_INITIALIZED;
    if (maxChannels <= 0) return ERR_INVALID_PARAM;
    if (detail::forceInitFailure) return ERR_OUTPUT_INIT;

    bool opened = false;
    if (detail::manualOutput) {
        opened = detail::openLoopback(system);
        system->manualRender = opened;
    } else {
        // No device (a machine without speakers): a silent output instead,
        // so sounds load and play the same way.
        opened = detail::openDefault(system) || detail::openLoopback(system);
    }
    if (!opened) return ERR_OUTPUT_INIT;
    // The sources created below belong to the current context, so this has to succeed first.
    if (!alcMakeContextCurrent(system->context)) {
        detail::closeOutput(system);
        return ERR_OUTPUT_INIT;
    }

    // A request for 300 becomes 255, and a request for 32 stays 32.
    int wanted = maxChannels < MaxVoices ? maxChannels : MaxVoices;
    system->voices.clear();
    system->voices.reserve(static_cast<size_t>(wanted));
    for (int i = 0; i < wanted; ++i) {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        // Running out of sources is not a failure by itself. If the 33rd cannot be created, the
        // system runs with 32 voices; only having none at all is an error.
        if (alGetError() != AL_NO_ERROR) break;
        // Every voice is 2D: at the listener, never attenuated.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        Voice v;
        v.source = source;
        system->voices.push_back(v);
    }
    if (system->voices.empty()) {
        detail::closeOutput(system);
        return ERR_CHANNELS;
    }

    system->initialised = true;
    system->lastRender = std::chrono::steady_clock::now();
    if (!exitHookInstalled) {
        // atexit returns 0 on success. If registration fails the flag stays false, and the next
        // sys_init tries again.
        exitHookInstalled = std::atexit(detail::stopWorkersAtExit) == 0;
    }
    try {
        // Started last, after the voices, the initialised flag and the render time are set,
        // because the worker uses the same system.
        system->worker = std::thread(detail::workerLoop, system);
    } catch (const std::system_error&) {
        // Without the worker, sys_update alone keeps the streams fed.
    }
    return OK;
}

Result sys_update(System* system) {
    std::lock_guard<std::mutex> guard(detail::lock);
    if (!detail::isLiveSystem(system)) return ERR_INVALID_HANDLE;
    if (!system->initialised) return OK;
    detail::makeCurrent(system);
    // Streams are serviced before finished voices are retired, so a starved stream gets its chance
    // to restart first.
    detail::serviceStreams(system);
    detail::retireFinishedVoices(system);
    return OK;
}

// Closing a system that is not initialised succeeds and does nothing, which lets sys_release call
// this in any state.
Result sys_close(System* system) {
    std::unique_lock<std::mutex> guard(detail::lock);
    if (!detail::isLiveSystem(system)) return ERR_INVALID_HANDLE;
    if (!system->initialised) return OK;
    // The worker has to be gone before the voices and sounds it uses are torn down. It takes the
    // same lock, so stopWorker is given the guard along with the system.
    detail::stopWorker(system, guard);
    detail::makeCurrent(system);
    for (Voice& v : system->voices) {
        // Voices are stopped and their sources deleted before any sound data is freed, because
        // OpenAL refuses to delete a buffer that is still attached to a source.
        detail::stopVoice(v);
        alDeleteSources(1, &v.source);
    }
    system->voices.clear();
    // The caller still holds its sounds; they keep only their handle.
    for (Sound* sound : system->sounds) {
        detail::freeSoundData(sound);
        // The null pointer tells sound_release that the data is already gone, and makes
        // sys_playSound reject the sound.
        sound->system = nullptr;
    }
    system->sounds.clear();
    detail::closeOutput(system);
    system->initialised = false;
    return OK;
}

Result sys_release(System* system) {
    {
        // This guard must end with its block, since sys_close locks the same mutex itself.
        std::lock_guard<std::mutex> guard(detail::lock);
        if (!detail::isLiveSystem(system)) return ERR_INVALID_HANDLE;
    }
    Result r = sys_close(system);
    if (r != OK) return r;
    std::lock_guard<std::mutex> guard(detail::lock);
    // Taken off the registry before deletion, so a later call with this handle is refused.
    removeFrom(liveSystems(), system);
    delete system;
    return OK;
}

Result sys_createSound(System* system, const char* path, u32 mode, void* /*extra*/, Sound** out) {
    return createSoundCommon(system, path, mode, false, out);
}

Result sys_createStream(System* system, const char* path, u32 mode, void* /*extra*/, Sound** out) {
    return createSoundCommon(system, path, mode, true, out);
}

// Picks a voice in three steps: one already playing this sound if it is unique or a stream, then a
// free one, then the oldest one that is not a stream. The out pointer may be null if the caller
// does not need the channel.
Result sys_playSound(System* system, int channelIndex, Sound* sound, bool paused, Channel** out) {
    if (out) *out = nullptr;
    std::lock_guard<std::mutex> guard(detail::lock);
    if (!detail::isLiveSystem(system)) return ERR_INVALID_HANDLE;
    if (!system->initialised) return ERR_UNINITIALIZED;
    if (!detail::isLiveSound(sound) || sound->system != system) return ERR_INVALID_HANDLE;
    if (channelIndex != CHANNEL_FREE) return ERR_INVALID_PARAM;
    detail::makeCurrent(system);
    // Voices that have finished are given back first, so they count as free and no audible sound
    // is cut off needlessly.
    detail::retireFinishedVoices(system);

    std::vector<Voice>& voices = system->voices;
    // An index equal to the number of voices means that none has been chosen yet.
    size_t slot = voices.size();
    // A stream has one decoder, so it plays once at a time, like a unique
    // sound. Unique mode may have come after several plays: all of them end.
    if (sound->unique || sound->stream) {
        for (size_t i = 0; i < voices.size(); ++i) {
            if (voices[i].sound == sound) {
                detail::stopVoice(voices[i]);
                // The first stopped voice is reused; the loop still goes on to stop the others.
                if (slot == voices.size()) slot = i;
            }
        }
    }
    for (size_t i = 0; slot == voices.size() && i < voices.size(); ++i) {
        if (!voices[i].sound) slot = i;
    }
    if (slot == voices.size()) {
        uint64_t oldest = UINT64_MAX;
        for (size_t i = 0; i < voices.size(); ++i) {
            // No voice is free at this point, so each has a sound to read. If a stream has start
            // order 7 and two effects have 9 and 12, the effect with 9 is taken. Paused effects
            // can be taken as well.
            if (!voices[i].sound->stream && voices[i].startOrder < oldest) {
                oldest = voices[i].startOrder;
                slot = i;
            }
        }
        // Reached when streams occupy all the voices; none of them is interrupted for a new sound.
        if (slot == voices.size()) return ERR_NO_FREE_CHANNEL;
        detail::stopVoice(voices[slot]);
    }
    return detail::startVoice(system, slot, sound, paused, out);
}

Result channel_setVolume(Channel* channel, float volume) {
    std::lock_guard<std::mutex> guard(detail::lock);
    System* system = nullptr;
    Voice* v = detail::findVoice(channel, &system);
    if (!v) return ERR_INVALID_HANDLE;
    // A corrupt setting can ask for more than full volume.
    if (std::isnan(volume) || volume < 0.0f) volume = 0.0f;
    if (volume > 1.0f) volume = 1.0f;
    detail::makeCurrent(system);
    alSourcef(v->source, AL_GAIN, volume);
    return OK;
}

// Works from the source's real state as well as the request. A stopped source is ambiguous: a
// whole sound, or a stream whose decoder has ended, is finished, while any other stream has merely
// run out of queued data.
Result channel_setPaused(Channel* channel, bool paused) {
    std::lock_guard<std::mutex> guard(detail::lock);
    System* system = nullptr;
    Voice* v = detail::findVoice(channel, &system);
    if (!v) return ERR_INVALID_HANDLE;
    detail::makeCurrent(system);
    ALint state = detail::sourceState(*v);
    // A finished sound stays finished; it is retired at the next update.
    if (state == AL_STOPPED && (!v->sound->stream || v->decoderEnded)) return OK;
    // For a starved stream this flag is the only record of a pause, since its source is not
    // playing and is not touched.
    v->userPaused = paused;
    if (paused) {
        if (state == AL_PLAYING) alSourcePause(v->source);
    } else if (state == AL_PAUSED || state == AL_INITIAL) {
        alSourcePlay(v->source);
    } else if (state == AL_STOPPED && v->sound->stream && !v->queued.empty()) {
        alSourcePlay(v->source);
    }
    return OK;
}

// Changes only the sound's own fields; no voice is stopped and no source is touched here. It also
// works on a sound whose system has closed.
Result sound_setMode(Sound* sound, u32 mode) {
    std::lock_guard<std::mutex> guard(detail::lock);
    if (!detail::isLiveSound(sound)) return ERR_INVALID_HANDLE;
    // The unique bit is always taken; the loop bits only when given.
    const u32 loopBits = LOOP_OFF | LOOP_NORMAL;
    // Starting from UNIQUE with LOOP_NORMAL, 0x20002, a mode of 0 gives 0x2: unique is cleared and
    // looping stays. A mode of LOOP_OFF gives 0x1 and clears both. Other bits in the argument are
    // ignored.
    const u32 changed = UNIQUE | ((mode & loopBits) ? loopBits : 0);
    sound->mode = (sound->mode & ~changed) | (mode & changed);
    sound->unique = (sound->mode & UNIQUE) != 0;
    if (mode & loopBits) sound->loop = (mode & LOOP_NORMAL) != 0;
    return OK;
}

Result sound_release(Sound* sound) {
    std::lock_guard<std::mutex> guard(detail::lock);
    if (!detail::isLiveSound(sound)) return ERR_INVALID_HANDLE;
    System* system = sound->system;
    // Null after sys_close, which has already freed the data and emptied the system's list.
    if (system) {
        detail::makeCurrent(system);
        // Voices playing the sound must stop before its buffer or decoder is freed under them.
        detail::stopVoicesOf(system, sound);
        detail::freeSoundData(sound);
        removeFrom(system->sounds, sound);
    }
    removeFrom(liveSounds(), sound);
    delete sound;
    return OK;
}

}  // namespace audio
