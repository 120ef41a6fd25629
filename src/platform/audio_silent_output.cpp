#include "platform/audio_silent_output.h"

namespace audio {
namespace detail {
namespace {

// A silent output catches up at most this much after a stall, so a long
// stall does not turn into a long burst of mixing under the lock.
constexpr double MaxCatchUpSeconds = 0.1;

}  // namespace

bool openLoopback(System* system) {
    auto openDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!openDevice) return false;
    ALCdevice* device = openDevice(nullptr);
    if (!device) return false;
    system->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(device, "alcRenderSamplesSOFT"));
    if (!system->renderSamples) {
        alcCloseDevice(device);
        return false;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, OutputRate,
                                 ALC_HRTF_SOFT, ALC_FALSE,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return false;
    }
    system->device = device;
    system->context = context;
    system->loopback = true;
    system->outputRate = OutputRate;
    return true;
}

void renderSilentOutput(System* system) {
    auto now = std::chrono::steady_clock::now();
    double elapsed = std::chrono::duration<double>(now - system->lastRender).count();
    system->lastRender = now;
    if (elapsed > MaxCatchUpSeconds) elapsed = MaxCatchUpSeconds;
    size_t frames = static_cast<size_t>(elapsed * system->outputRate);
    // Mixed in small slices so the streams are refilled between them.
    const size_t slice = 1024;
    std::vector<float>& discard = system->mixScratch;
    discard.resize(slice * 2);
    while (frames > 0) {
        size_t n = frames < slice ? frames : slice;
        system->renderSamples(system->device, discard.data(), static_cast<ALCsizei>(n));
        detail::serviceStreams(system);
        frames -= n;
    }
}

}  // namespace detail
}  // namespace audio
