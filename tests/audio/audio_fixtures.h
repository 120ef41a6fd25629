#pragma once
#include <string>
#include <vector>

#include "platform/audio_layer.h"

// The fixture OGGs, made once per test process in a temporary folder.
namespace fixtures {

constexpr long Rate = 44100;

// 0.5 s mono sine, 440 Hz, amplitude 0.25.
std::string tone();
// 0.5 s mono sine, 660 Hz: a second variant.
std::string otherTone();
// 0.3 s stereo.
std::string stereoTone();
// 0.2 s mono sine of exactly 100 cycles: loops without a seam.
std::string loopTone();
// 8 steps of 0.1 s, 1000 Hz, amplitude 0.04 * (step + 1).
std::string steps();
// The tone under a name with spaces and a comma.
std::string awkwardName();
std::string folder();

}  // namespace fixtures

// RMS of the left channel of interleaved stereo frames [from, to).
double rms(const std::vector<float>& stereo, size_t from, size_t to);
size_t framesOf(double seconds);

// A system on a manual output, opened for one test and closed after it.
struct ManualSystem {
    ManualSystem();
    ~ManualSystem();
    audio::System* system = nullptr;
    audio::Sound* load(const std::string& path, audio::u32 mode, bool stream);
    audio::Channel* play(audio::Sound* sound);
    std::vector<float> render(double seconds);
    std::vector<audio::Sound*> loaded;
};
