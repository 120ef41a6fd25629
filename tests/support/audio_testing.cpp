/*
 * Lets tests steer the audio layer and look inside it by reading and writing its internal state
 * under the layer's own lock. The setters store a version or a flag, the queries check that a
 * handle is still live before reading through it, and render pulls mixed samples from a manual
 * output. Code that asks OpenAL about a voice or mixes samples first makes the owning system's
 * context current, under that same lock.
 */
#include "support/audio_testing.h"

#include "platform/audio_internal.h"

namespace audio {
namespace testing {

void setReportedVersion(u32 version) {
    std::lock_guard<std::mutex> guard(detail::lock);
    detail::reportedVersion = version;
}

void setInitFailure(bool fail) {
    std::lock_guard<std::mutex> guard(detail::lock);
    detail::forceInitFailure = fail;
}

void setManualOutput(bool manual) {
    std::lock_guard<std::mutex> guard(detail::lock);
    detail::manualOutput = manual;
}

// Takes no lock itself: each setter locks the same non-recursive mutex, so holding it here would
// deadlock.
void resetSeams() {
    setReportedVersion(0);
    setInitFailure(false);
    setManualOutput(false);
}

// Needs the lock held, the voice's context current and a non-null sound, which is dereferenced
// unchecked.
static VoiceInfo describe(const detail::Voice& v) {
    VoiceInfo info;
    info.path = v.sound->path;
    alGetSourcef(v.source, AL_GAIN, &info.gain);
    info.paused = v.userPaused;
    ALint looping = AL_FALSE;
    alGetSourcei(v.source, AL_LOOPING, &looping);
    // A stream's looping is read from its sound; the source's AL_LOOPING flag decides for whole
    // sounds only.
    info.looping = v.sound->stream ? v.sound->loop : looping == AL_TRUE;
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    info.playing = state == AL_PLAYING;
    info.stream = v.sound->stream;
    info.framesPlayed = detail::framesPlayed(v);
    return info;
}

std::vector<VoiceInfo> voices(System* system) {
    std::lock_guard<std::mutex> guard(detail::lock);
    std::vector<VoiceInfo> result;
    if (!detail::isLiveSystem(system) || !system->initialised) return result;
    detail::makeCurrent(system);
    for (const detail::Voice& v : system->voices) {
        if (v.sound) result.push_back(describe(v));
    }
    return result;
}

bool voiceOf(Channel* channel, VoiceInfo* info) {
    std::lock_guard<std::mutex> guard(detail::lock);
    System* owner = nullptr;
    detail::Voice* v = detail::findVoice(channel, &owner);
    if (!v) return false;
    detail::makeCurrent(owner);
    *info = describe(*v);
    return true;
}

u32 modeOf(Sound* sound) {
    std::lock_guard<std::mutex> guard(detail::lock);
    return detail::isLiveSound(sound) ? sound->mode : 0;
}

int outputRate(System* system) {
    std::lock_guard<std::mutex> guard(detail::lock);
    return detail::isLiveSystem(system) ? system->outputRate : 0;
}

bool workerRunning(System* system) {
    std::lock_guard<std::mutex> guard(detail::lock);
    return detail::isLiveSystem(system) && system->worker.joinable();
}

std::vector<float> render(System* system, size_t frames) {
    std::lock_guard<std::mutex> guard(detail::lock);
    std::vector<float> out;
    if (!detail::isLiveSystem(system) || !system->manualRender) return out;
    detail::makeCurrent(system);
    out.resize(frames * 2);
    // Small slices, with the streams refilled between them, as the worker does.
    const size_t slice = 512;
    // For 1200 frames the slices are 512, 512 and 176; offsets double because a frame is two
    // floats.
    for (size_t done = 0; done < frames;) {
        size_t n = frames - done < slice ? frames - done : slice;
        system->renderSamples(system->device, out.data() + done * 2, static_cast<ALCsizei>(n));
        detail::serviceStreams(system);
        done += n;
    }
    return out;
}

}  // namespace testing
}  // namespace audio
