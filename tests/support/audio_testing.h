#pragma once
// Test seams of the audio layer. They exist only in the test build: the game
// binary never links this file.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio_layer.h"

namespace audio {
namespace testing {

// The version sys_getVersion reports; 0 reports the real one.
void setReportedVersion(u32 version);
// Makes every following sys_init fail as if no output could be opened.
void setInitFailure(bool fail);
// The following sys_init opens a loopback output that is mixed only by render().
void setManualOutput(bool manual);
// Back to the real behaviour for all three.
void resetSeams();

struct VoiceInfo {
    std::string path;
    float gain;
    bool paused;   // by the caller
    bool looping;
    bool playing;  // the mixer is playing it now
    bool stream;
    // Streams: frames since the play, every loop counted. Whole sounds: the
    // position in the sound.
    uint64_t framesPlayed;
};

// The voices in use.
std::vector<VoiceInfo> voices(System* system);
// The voice a handle controls; false for a stale or empty handle.
bool voiceOf(Channel* channel, VoiceInfo* info);
// The mode bits of a sound as created and changed since; 0 for no sound.
u32 modeOf(Sound* sound);
int outputRate(System* system);
// Whether the system's stream worker is still running (not yet joined).
bool workerRunning(System* system);
// Mixes the next frames of a manual output: interleaved stereo floats.
std::vector<float> render(System* system, size_t frames);

}  // namespace testing
}  // namespace audio
