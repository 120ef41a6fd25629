#pragma once
#include <cstdint>

// Our small audio library over OpenAL Soft and libvorbisfile: flat calls over
// opaque handles, each returning a result code. Effects are decoded whole
// into memory; music is streamed from its file while it plays, refilled by a
// worker thread as well as by sys_update, so long stretches without updates
// do not starve it.
//
// With no sound device the system still initialises, onto a silent output
// that is mixed into nothing at the real-time rate, so the game behaves the
// same with or without speakers.
//
// All calls are meant for one thread; the worker takes the same lock.
namespace audio {

struct System;
struct Sound;
struct Channel;

using u32 = uint32_t;

// The version this library reports.
constexpr u32 Version = 0x00044004;

constexpr u32 LOOP_OFF = 0x1;
constexpr u32 LOOP_NORMAL = 0x2;
constexpr u32 MODE_2D = 0x8;
constexpr u32 HARDWARE = 0x20;
// Only one instance of the sound plays; a replay restarts it.
constexpr u32 UNIQUE = 0x20000;

constexpr int CHANNEL_FREE = -1;
constexpr u32 INIT_NORMAL = 0;

// Result codes. Every code of 0..95 has a text (errorString); only the ones
// this library returns are named here.
enum Result : int {
    OK = 0,
    ERR_INVALID_PARAM = 1,
    ERR_INVALID_HANDLE = 2,
    ERR_NO_FREE_CHANNEL = 4,
    ERR_FILE_NOTFOUND = 5,
    ERR_FILE_BAD = 6,
    ERR_FORMAT = 7,
    ERR_TOO_LONG = 8,
    ERR_MEMORY = 9,
    ERR_OUTPUT_INIT = 10,
    ERR_INITIALIZED = 11,
    ERR_UNINITIALIZED = 12,
    ERR_CHANNELS = 13,
};

constexpr int LastErrorCode = 95;

// The text of a result code; "Unknown error." outside 0..95.
const char* errorString(int code);

Result sys_create(System** out);
Result sys_getVersion(System* system, u32* version);
// Opens the default device (or the silent output when there is none) with
// up to maxChannels voices and starts the stream worker.
Result sys_init(System* system, int maxChannels, u32 flags, void* extra);
// Refills streams, restarts starved ones, retires finished voices. On a
// system that was never initialised it does nothing and succeeds.
Result sys_update(System* system);
// Stops everything, joins the worker, closes the device. Sounds still held
// by the caller lose their data; releasing them afterwards is still fine.
Result sys_close(System* system);
Result sys_release(System* system);

// The path is opened as it is (spaces, commas); nothing goes through a shell.
// On failure *out is null.
Result sys_createSound(System* system, const char* path, u32 mode, void* extra, Sound** out);
Result sys_createStream(System* system, const char* path, u32 mode, void* extra, Sound** out);
// channelIndex must be CHANNEL_FREE. On failure *out is null.
Result sys_playSound(System* system, int channelIndex, Sound* sound, bool paused,
                     Channel** out);

// A handle of a voice that has ended or been taken over is invalid.
Result channel_setVolume(Channel* channel, float volume);
Result channel_setPaused(Channel* channel, bool paused);

Result sound_setMode(Sound* sound, u32 mode);
Result sound_release(Sound* sound);

}  // namespace audio
