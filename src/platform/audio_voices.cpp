/*
 * Runs the playing voices, each on one OpenAL source: a plain sound attaches its whole buffer, a
 * stream is decoded in pieces into buffers that are queued, played and refilled. startVoice sets a
 * voice up and gives out a handle, findVoice turns the handle back into the voice, and stopVoice
 * frees the voice and so ends the handle. Meanwhile workerLoop keeps the streams filled through
 * serviceStreams. The worker holds detail::lock except while it waits; the voice functions touch
 * the same voices and decoders but take no lock themselves.
 */
#include "platform/audio_voices.h"

#include "platform/audio_decoding.h"
#include "platform/audio_silent_output.h"

namespace audio {
namespace detail {
namespace {

// A full stream buffer lasts a quarter second at normal pitch, so the worker gets about 25 passes
// per buffer.
constexpr auto WorkerPeriod = std::chrono::milliseconds(10);

// Starts at 1 because generation 0 marks a voice without a play.
uint64_t nextGeneration = 1;
uint64_t nextStartOrder = 1;

// Channel handles carry the voice slot and the generation of the play that
// made them; generations are unique in the process, so a handle from an
// earlier play never matches a voice that has been reused.
Channel* makeHandle(size_t slot, uint64_t generation) {
    // The slot takes the low 8 bits, so it must stay below 256: slot 3 of generation 5 gives 5 *
    // 256 + 3 = 1283.
    return reinterpret_cast<Channel*>(static_cast<uintptr_t>(generation << 8 | slot));
}

// The source must have let go of its queue first, since OpenAL refuses to delete a buffer that is
// still attached.
void releaseStreamBuffers(Voice& v) {
    for (const detail::QueuedBuffer& q : v.queued) v.spareBuffers.push_back(q.buffer);
    v.queued.clear();
    if (!v.spareBuffers.empty()) {
        alDeleteBuffers(static_cast<ALsizei>(v.spareBuffers.size()), v.spareBuffers.data());
    }
    v.spareBuffers.clear();
}

// Decodes one stream buffer's worth (a quarter second); wraps a looping
// stream at its end. Returns the frames decoded.
uint64_t decodeStreamChunk(Voice& v, std::vector<char>& pcm) {
    Sound* s = v.sound;
    long frameBytes = 2L * s->channels;
    // Samples are 16 bits: at 44100 Hz in stereo this is 11025 frames of 4 bytes, 44100 bytes.
    long want = (s->rate / 4) * frameBytes;
    pcm.resize(static_cast<size_t>(want));
    long have = 0;
    bool wrappedEmpty = false;
    while (have < want && !v.decoderEnded) {
        long n = readPcm(s->decoder, pcm.data() + have, want - have, s->channels);
        if (n > 0) {
            have += n;
            wrappedEmpty = false;
            continue;
        }
        // A file that yields nothing right after a wrap would spin for ever.
        if (n < 0 || !s->loop || wrappedEmpty || ov_pcm_seek(s->decoder, 0) != 0) {
            v.decoderEnded = true;
        } else {
            wrappedEmpty = true;
        }
    }
    have -= have % frameBytes;
    // Returns before a spare buffer is taken, so none is lost; the 0 also ends the callers' fill
    // loops. They check that a spare exists before calling.
    if (have == 0) return 0;
    ALuint buffer = v.spareBuffers.back();
    v.spareBuffers.pop_back();
    alBufferData(buffer, s->format, pcm.data(), static_cast<ALsizei>(have),
                 static_cast<ALsizei>(s->rate));
    alSourceQueueBuffers(v.source, 1, &buffer);
    uint64_t frames = static_cast<uint64_t>(have / frameBytes);
    v.queued.push_back({buffer, frames});
    return frames;
}

void refillStream(Voice& v, std::vector<char>& pcm) {
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed && !v.queued.empty(); ++i) {
        ALuint buffer = v.queued.front().buffer;
        alSourceUnqueueBuffers(v.source, 1, &buffer);
        // OpenAL counts its sample offset from the head of the queue, so frames that leave the
        // queue are added here to keep framesPlayed from jumping back.
        v.framesDone += v.queued.front().frames;
        v.queued.pop_front();
        v.spareBuffers.push_back(buffer);
    }
    while (!v.spareBuffers.empty() && !v.decoderEnded) {
        if (decodeStreamChunk(v, pcm) == 0) break;
    }
    // A stream that ran dry while nobody paused it plays on from its new data.
    if (!v.userPaused && !v.queued.empty() && sourceState(v) != AL_PLAYING) {
        alSourcePlay(v.source);
    }
}

bool voiceFinished(const Voice& v) {
    if (!v.sound || v.userPaused) return false;
    if (sourceState(v) != AL_STOPPED) return false;
    // A starved stream is not finished while its decoder has more.
    return !v.sound->stream || v.decoderEnded;
}

}  // namespace

// The order matters: a playing source refuses a change of AL_BUFFER, buffers can be deleted only
// once detached, and the stream flag must be read before the sound is forgotten.
void stopVoice(Voice& v) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    if (v.sound && v.sound->stream) releaseStreamBuffers(v);
    v.sound = nullptr;
    v.generation = 0;
    v.userPaused = false;
    v.decoderEnded = false;
    v.framesDone = 0;
}

ALint sourceState(const Voice& v) {
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    return state;
}

void retireFinishedVoices(System* system) {
    for (Voice& v : system->voices) {
        if (voiceFinished(v)) stopVoice(v);
    }
}

void stopVoicesOf(System* system, Sound* sound) {
    for (Voice& v : system->voices) {
        if (v.sound == sound) stopVoice(v);
    }
}

// Voices using the sound must be stopped first, as they hold its buffer or read its decoder.
// ov_clear frees only what the decoder owns, hence the separate delete. The Sound itself stays.
void freeSoundData(Sound* sound) {
    if (sound->buffer) alDeleteBuffers(1, &sound->buffer);
    sound->buffer = 0;
    if (sound->decoder) {
        ov_clear(sound->decoder);
        delete sound->decoder;
        sound->decoder = nullptr;
    }
}

Result startVoice(System* system, size_t slot, Sound* sound, bool paused, Channel** out) {
    Voice& v = system->voices[slot];
    v.sound = sound;
    v.userPaused = paused;
    v.decoderEnded = false;
    v.framesDone = 0;
    // The source keeps the gain and pitch of its previous play, so both are reset.
    alSourcef(v.source, AL_GAIN, 1.0f);
    alSourcef(v.source, AL_PITCH, 1.0f);
    if (sound->stream) {
        // Streams loop by rewinding the decoder. A looping source would never report its buffers
        // as processed, and the refill would stall.
        alSourcei(v.source, AL_LOOPING, AL_FALSE);
        // Clears any older error, so the check below sees only that of alGenBuffers.
        alGetError();
        v.spareBuffers.assign(detail::StreamBufferCount, 0);
        alGenBuffers(detail::StreamBufferCount, v.spareBuffers.data());
        if (alGetError() != AL_NO_ERROR) {
            v.spareBuffers.clear();
            v.sound = nullptr;
            return ERR_MEMORY;
        }
        // The decoder belongs to the sound and may still stand where an earlier play left it.
        if (ov_pcm_seek(sound->decoder, 0) != 0) {
            stopVoice(v);
            return ERR_FILE_BAD;
        }
        while (!v.spareBuffers.empty() && !v.decoderEnded) {
            if (decodeStreamChunk(v, system->decodeScratch) == 0) break;
        }
        if (v.queued.empty()) {
            stopVoice(v);
            return ERR_FILE_BAD;
        }
    } else {
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(sound->buffer));
        alSourcei(v.source, AL_LOOPING, sound->loop ? AL_TRUE : AL_FALSE);
    }
    // Numbered only once nothing can fail any more; the error returns above leave the voice free
    // and *out untouched.
    v.generation = nextGeneration++;
    v.startOrder = nextStartOrder++;
    if (!paused) alSourcePlay(v.source);
    if (out) *out = makeHandle(slot, v.generation);
    return OK;
}

void serviceStreams(System* system) {
    for (Voice& v : system->voices) {
        if (v.sound && v.sound->stream) refillStream(v, system->decodeScratch);
    }
}

Voice* findVoice(Channel* channel, System** owner) {
    uintptr_t value = reinterpret_cast<uintptr_t>(channel);
    size_t slot = value & 0xFF;
    uint64_t generation = static_cast<uint64_t>(value) >> 8;
    // Stopped voices carry generation 0, so a null handle must not get as far as the comparison.
    if (generation == 0) return nullptr;
    for (System* system : liveSystems()) {
        if (!system->initialised || slot >= system->voices.size()) continue;
        Voice& v = system->voices[slot];
        if (v.sound && v.generation == generation) {
            *owner = system;
            return &v;
        }
    }
    return nullptr;
}

// With two buffers of 11025 frames done and an offset of 500 this gives 22550. A looping stream
// counts on past its end.
uint64_t framesPlayed(const Voice& v) {
    ALint offset = 0;
    alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
    return v.framesDone + static_cast<uint64_t>(offset > 0 ? offset : 0);
}

void workerLoop(System* system) {
    std::unique_lock<std::mutex> guard(detail::lock);
    while (!system->stopWorker) {
        system->wake.wait_for(guard, WorkerPeriod);
        // The wait gives up the lock, so a stop may have been requested meanwhile.
        if (system->stopWorker) break;
        detail::makeCurrent(system);
        if (system->loopback && !system->manualRender) renderSilentOutput(system);
        detail::serviceStreams(system);
    }
}

// The caller's guard must hold the lock. It is released during the join, so shared state may have
// changed on return. Without a running worker this does nothing.
void stopWorker(System* system, std::unique_lock<std::mutex>& guard) {
    if (!system->worker.joinable()) return;
    system->stopWorker = true;
    system->wake.notify_all();
    guard.unlock();
    system->worker.join();
    guard.lock();
    system->stopWorker = false;
}

void stopWorkersAtExit() {
    std::unique_lock<std::mutex> guard(detail::lock);
    // A copy, because stopWorker drops the lock inside the loop and the live list could change
    // under the iteration.
    std::vector<System*> systems = liveSystems();
    for (System* system : systems) stopWorker(system, guard);
}

}  // namespace detail
}  // namespace audio
