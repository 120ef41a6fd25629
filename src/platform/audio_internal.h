#pragma once
// Inside of the audio layer, shared with its test seams (tests/support/audio_testing.*).
// The game includes only platform/audio_layer.h.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <condition_variable>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_layer.h"

namespace audio {

struct Sound {
    System* system = nullptr;  // null once its system has closed
    std::string path;
    bool stream = false;
    bool loop = false;
    bool unique = false;
    u32 mode = 0;  // as created, with later sound_setMode changes
    int channels = 0;
    long rate = 0;
    ALenum format = 0;
    ALuint buffer = 0;                  // whole sounds
    OggVorbis_File* decoder = nullptr;  // streams
};

namespace detail {

constexpr int StreamBufferCount = 4;
// Asked of the silent output; assumed of a device that does not tell its own.
constexpr int OutputRate = 44100;

struct QueuedBuffer {
    ALuint buffer;
    uint64_t frames;
};

struct Voice {
    ALuint source = 0;
    Sound* sound = nullptr;   // null: free
    uint64_t generation = 0;  // of the handle given out for this play
    uint64_t startOrder = 0;  // oldest non-stream voice is stolen first
    bool userPaused = false;
    // Streams only.
    std::deque<QueuedBuffer> queued;
    std::vector<ALuint> spareBuffers;
    bool decoderEnded = false;
    uint64_t framesDone = 0;  // frames of buffers already played out
};

}  // namespace detail

struct System {
    bool initialised = false;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // A loopback device: mixed by the worker into nothing at the real-time
    // rate, or (test builds) only when a test renders it.
    bool loopback = false;
    bool manualRender = false;
    int outputRate = 0;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    // Scratch space owned by the system, never by a static: the worker may
    // still run while the process's statics are destroyed.
    std::vector<char> decodeScratch;
    std::vector<float> mixScratch;
    std::vector<detail::Voice> voices;
    std::vector<Sound*> sounds;
    std::thread worker;
    std::condition_variable wake;
    bool stopWorker = false;
    std::chrono::steady_clock::time_point lastRender;
};

namespace detail {

// Guards every AL call, every decoder, every voice table and the registries.
extern std::mutex lock;

// Test seams; the game never sets them. 0: the real version.
extern u32 reportedVersion;
extern bool forceInitFailure;
// The next sys_init opens a loopback output that only a test renders.
extern bool manualOutput;

// Under the lock.
// Every system and sound not yet released.
std::vector<System*>& liveSystems();
std::vector<Sound*>& liveSounds();
bool isLiveSystem(System* system);
bool isLiveSound(Sound* sound);
void makeCurrent(System* system);
// Decodes and queues stream data, restarts starved streams.
void serviceStreams(System* system);
detail::Voice* findVoice(Channel* channel, System** owner);
uint64_t framesPlayed(const Voice& voice);

}  // namespace detail
}  // namespace audio
