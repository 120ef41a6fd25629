#include "platform/audio_layer.h"

#include <AL/alext.h>
#include <ogg/ogg.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

#include "platform/audio_internal.h"

namespace audio {
namespace detail {

std::mutex lock;
u32 reportedVersion = 0;
bool forceInitFailure = false;
bool manualOutput = false;

}  // namespace detail

namespace {

using detail::Voice;

// Bounds against hostile files: a whole sound holds at most 64 MiB of PCM.
constexpr uint64_t MaxDecodedBytes = 64ull << 20;
constexpr long MaxRate = 384000;
constexpr int MaxVoices = 255;
constexpr int OutputRate = 44100;
// A silent output catches up at most this much after a stall, so a long
// stall does not turn into a long burst of mixing under the lock.
constexpr double MaxCatchUpSeconds = 0.1;
constexpr auto WorkerPeriod = std::chrono::milliseconds(10);

// Heap-allocated and never freed: the registries must outlive every static
// destructor, since a process may end with the system still running.
std::vector<System*>& liveSystems() {
    static std::vector<System*>* systems = new std::vector<System*>();
    return *systems;
}
std::vector<Sound*>& liveSounds() {
    static std::vector<Sound*>* sounds = new std::vector<Sound*>();
    return *sounds;
}

uint64_t nextGeneration = 1;
uint64_t nextStartOrder = 1;
bool exitHookInstalled = false;

template <typename T>
bool contains(const std::vector<T*>& list, T* item) {
    for (T* p : list) {
        if (p == item) return true;
    }
    return false;
}

template <typename T>
void removeFrom(std::vector<T*>& list, T* item) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == item) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// Channel handles carry the voice slot and the generation of the play that
// made them; generations are unique in the process, so a handle from an
// earlier play never matches a voice that has been reused.
Channel* makeHandle(size_t slot, uint64_t generation) {
    return reinterpret_cast<Channel*>(static_cast<uintptr_t>(generation << 8 | slot));
}

// --- Decoding --------------------------------------------------------------

size_t readFile(void* ptr, size_t size, size_t count, void* file) {
    return std::fread(ptr, size, count, static_cast<FILE*>(file));
}
int seekFile(void* file, ogg_int64_t offset, int whence) {
    return fseeko(static_cast<FILE*>(file), static_cast<off_t>(offset), whence);
}
int closeFile(void* file) { return std::fclose(static_cast<FILE*>(file)); }
long tellFile(void* file) { return static_cast<long>(ftello(static_cast<FILE*>(file))); }

const ov_callbacks fileCallbacks = {readFile, seekFile, closeFile, tellFile};

// Whether the file's last whole page ends the stream. A file cut short
// would otherwise open and play only a part of itself.
bool endsWithFinalPage(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    // A page is at most 65307 bytes, so two of them hold the last whole one,
    // and a false page start ahead of the first real one never claims more
    // bytes than follow it.
    const off_t tailSize = 2 * 65536;
    off_t size = (fseeko(file, 0, SEEK_END) == 0) ? ftello(file) : -1;
    off_t start = size > tailSize ? size - tailSize : 0;
    const size_t length = size > 0 ? static_cast<size_t>(size - start) : 0;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* tail = length > 0 ? ogg_sync_buffer(&sync, static_cast<long>(length)) : nullptr;
    bool read = tail && fseeko(file, start, SEEK_SET) == 0 &&
                std::fread(tail, 1, length, file) == length;
    std::fclose(file);

    bool found = false, lastEnds = false;
    if (read) {
        ogg_sync_wrote(&sync, static_cast<long>(length));
        // The pages are walked as the decoder walks them: a page start whose
        // page runs past the end hides whatever follows from both.
        ogg_page page;
        long r;
        while ((r = ogg_sync_pageseek(&sync, &page)) != 0) {
            // The decoder takes no page of another version.
            if (r < 0 || ogg_page_version(&page) != 0) continue;
            found = true;
            lastEnds = ogg_page_eos(&page) != 0;
        }
    }
    ogg_sync_clear(&sync);
    return found && lastEnds;
}

// Opens and checks an OGG Vorbis file; on success the decoder owns the file.
Result openDecoder(const char* path, OggVorbis_File* vf, int* channels, long* rate) {
    errno = 0;
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        return (errno == ENOENT || errno == ENOTDIR) ? ERR_FILE_NOTFOUND : ERR_FILE_BAD;
    }
    int r = ov_open_callbacks(file, vf, nullptr, 0, fileCallbacks);
    if (r < 0) {
        std::fclose(file);
        if (r == OV_ENOTVORBIS || r == OV_EBADHEADER || r == OV_EVERSION) return ERR_FORMAT;
        return ERR_FILE_BAD;
    }
    // Every link of a chained file must agree, or the PCM could not go into
    // one buffer format.
    vorbis_info* first = ov_info(vf, 0);
    long links = ov_streams(vf);
    for (long i = 0; first && i < links; ++i) {
        vorbis_info* info = ov_info(vf, static_cast<int>(i));
        if (!info || info->channels != first->channels || info->rate != first->rate) {
            first = nullptr;
        }
    }
    if (!first || first->channels < 1 || first->channels > 2 || first->rate <= 0 ||
        first->rate > MaxRate) {
        ov_clear(vf);
        return ERR_FORMAT;
    }
    if ((ov_seekable(vf) && ov_pcm_total(vf, -1) < 0) || !endsWithFinalPage(path)) {
        ov_clear(vf);
        return ERR_FILE_BAD;
    }
    *channels = first->channels;
    *rate = first->rate;
    return OK;
}

// Reads up to maxBytes of 16-bit PCM. Returns the bytes read, 0 at the end,
// -1 on a decoding error. Holes in the data are skipped.
long readPcm(OggVorbis_File* vf, char* out, long maxBytes, int channels) {
    long total = 0;
    while (total < maxBytes) {
        int link = 0;
        long n = ov_read(vf, out + total, static_cast<int>(maxBytes - total), 0, 2, 1, &link);
        if (n == OV_HOLE) continue;
        if (n < 0) return total > 0 ? total : -1;
        if (n == 0) break;
        vorbis_info* info = ov_info(vf, link);
        if (!info || info->channels != channels) return -1;
        total += n;
    }
    return total;
}

ALenum formatFor(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// --- Voices ----------------------------------------------------------------

void releaseStreamBuffers(Voice& v) {
    for (const detail::QueuedBuffer& q : v.queued) v.spareBuffers.push_back(q.buffer);
    v.queued.clear();
    if (!v.spareBuffers.empty()) {
        alDeleteBuffers(static_cast<ALsizei>(v.spareBuffers.size()), v.spareBuffers.data());
    }
    v.spareBuffers.clear();
}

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

// Decodes one stream buffer's worth (a quarter second); wraps a looping
// stream at its end. Returns the frames decoded.
uint64_t decodeStreamChunk(Voice& v, std::vector<char>& pcm) {
    Sound* s = v.sound;
    long frameBytes = 2L * s->channels;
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

void freeSoundData(Sound* sound) {
    if (sound->buffer) alDeleteBuffers(1, &sound->buffer);
    sound->buffer = 0;
    if (sound->decoder) {
        ov_clear(sound->decoder);
        delete sound->decoder;
        sound->decoder = nullptr;
    }
}

// --- Output ----------------------------------------------------------------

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

void workerLoop(System* system) {
    std::unique_lock<std::mutex> guard(detail::lock);
    while (!system->stopWorker) {
        system->wake.wait_for(guard, WorkerPeriod);
        if (system->stopWorker) break;
        detail::makeCurrent(system);
        if (system->loopback && !system->manualRender) renderSilentOutput(system);
        detail::serviceStreams(system);
    }
}

// Joins the worker without holding the lock (it needs the lock to see the stop).
void stopWorker(System* system, std::unique_lock<std::mutex>& guard) {
    if (!system->worker.joinable()) return;
    system->stopWorker = true;
    system->wake.notify_all();
    guard.unlock();
    system->worker.join();
    guard.lock();
    system->stopWorker = false;
}

// A process that ends without sys_close (a fatal error, exit()) must not
// destroy a joinable thread nor leave the worker inside OpenAL while the
// library unloads: the workers are stopped before the library's own teardown.
void stopWorkersAtExit() {
    std::unique_lock<std::mutex> guard(detail::lock);
    std::vector<System*> systems = liveSystems();
    for (System* system : systems) stopWorker(system, guard);
}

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

bool openDefault(System* system) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return false;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        alcCloseDevice(device);
        return false;
    }
    system->device = device;
    system->context = context;
    system->loopback = false;
    ALCint rate = OutputRate;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    system->outputRate = rate;
    return true;
}

void closeOutput(System* system) {
    alcMakeContextCurrent(nullptr);
    if (system->context) alcDestroyContext(system->context);
    if (system->device) alcCloseDevice(system->device);
    system->context = nullptr;
    system->device = nullptr;
    system->loopback = false;
    system->manualRender = false;
}

Result createSoundCommon(System* system, const char* path, u32 mode, bool stream, Sound** out) {
    if (!out) return ERR_INVALID_PARAM;
    *out = nullptr;
    std::lock_guard<std::mutex> guard(detail::lock);
    if (!detail::isLiveSystem(system)) return ERR_INVALID_HANDLE;
    if (!system->initialised) return ERR_UNINITIALIZED;
    if (!path) return ERR_INVALID_PARAM;

    Sound* sound = new (std::nothrow) Sound();
    OggVorbis_File* vf = new (std::nothrow) OggVorbis_File();
    if (!sound || !vf) {
        delete sound;
        delete vf;
        return ERR_MEMORY;
    }
    int channels = 0;
    long rate = 0;
    Result r = openDecoder(path, vf, &channels, &rate);
    if (r != OK) {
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
    sound->format = formatFor(channels);

    detail::makeCurrent(system);
    if (stream) {
        sound->decoder = vf;
    } else {
        uint64_t frameBytes = 2ull * static_cast<uint64_t>(channels);
        ogg_int64_t total = ov_pcm_total(vf, -1);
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
                    if (at + chunk > MaxDecodedBytes) {
                        r = ERR_TOO_LONG;
                        break;
                    }
                    pcm.resize(at + chunk);
                    long n = readPcm(vf, pcm.data() + at, chunk, channels);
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
        pcm.resize(pcm.size() - pcm.size() % frameBytes);
        if (r == OK && pcm.empty()) r = ERR_FILE_BAD;
        if (r == OK) {
            alGetError();
            alGenBuffers(1, &sound->buffer);
            if (alGetError() == AL_NO_ERROR) {
                alBufferData(sound->buffer, sound->format, pcm.data(),
                             static_cast<ALsizei>(pcm.size()), static_cast<ALsizei>(rate));
            }
            if (alGetError() != AL_NO_ERROR) r = ERR_MEMORY;
        }
        if (r != OK) {
            freeSoundData(sound);
            delete sound;
            return r;
        }
    }
    system->sounds.push_back(sound);
    liveSounds().push_back(sound);
    *out = sound;
    return OK;
}

// Sets up a free (or freed) voice for a new play.
Result startVoice(System* system, size_t slot, Sound* sound, bool paused, Channel** out) {
    Voice& v = system->voices[slot];
    v.sound = sound;
    v.userPaused = paused;
    v.decoderEnded = false;
    v.framesDone = 0;
    alSourcef(v.source, AL_GAIN, 1.0f);
    alSourcef(v.source, AL_PITCH, 1.0f);
    if (sound->stream) {
        alSourcei(v.source, AL_LOOPING, AL_FALSE);
        alGetError();
        v.spareBuffers.assign(detail::StreamBufferCount, 0);
        alGenBuffers(detail::StreamBufferCount, v.spareBuffers.data());
        if (alGetError() != AL_NO_ERROR) {
            v.spareBuffers.clear();
            v.sound = nullptr;
            return ERR_MEMORY;
        }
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
    v.generation = nextGeneration++;
    v.startOrder = nextStartOrder++;
    if (!paused) alSourcePlay(v.source);
    if (out) *out = makeHandle(slot, v.generation);
    return OK;
}

}  // namespace

namespace detail {

bool isLiveSystem(System* system) { return system && contains(liveSystems(), system); }

bool isLiveSound(Sound* sound) { return sound && contains(liveSounds(), sound); }

void makeCurrent(System* system) {
    if (system->context && alcGetCurrentContext() != system->context) {
        alcMakeContextCurrent(system->context);
    }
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

uint64_t framesPlayed(const Voice& v) {
    ALint offset = 0;
    alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
    return v.framesDone + static_cast<uint64_t>(offset > 0 ? offset : 0);
}

}  // namespace detail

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

Result sys_getVersion(System* system, u32* version) {
    std::lock_guard<std::mutex> guard(detail::lock);
    if (!detail::isLiveSystem(system)) return ERR_INVALID_HANDLE;
    if (!version) return ERR_INVALID_PARAM;
    *version = detail::reportedVersion ? detail::reportedVersion : Version;
    return OK;
}

Result sys_init(System* system, int maxChannels, u32 /*flags*/, void* /*extra*/) {
    std::unique_lock<std::mutex> guard(detail::lock);
    if (!detail::isLiveSystem(system)) return ERR_INVALID_HANDLE;
    if (system->initialised) return ERR_INITIALIZED;
    if (maxChannels <= 0) return ERR_INVALID_PARAM;
    if (detail::forceInitFailure) return ERR_OUTPUT_INIT;

    bool opened = false;
    if (detail::manualOutput) {
        opened = openLoopback(system);
        system->manualRender = opened;
    } else {
        // No device (a machine without speakers): a silent output instead,
        // so sounds load and play the same way.
        opened = openDefault(system) || openLoopback(system);
    }
    if (!opened) return ERR_OUTPUT_INIT;
    if (!alcMakeContextCurrent(system->context)) {
        closeOutput(system);
        return ERR_OUTPUT_INIT;
    }

    int wanted = maxChannels < MaxVoices ? maxChannels : MaxVoices;
    system->voices.clear();
    system->voices.reserve(static_cast<size_t>(wanted));
    for (int i = 0; i < wanted; ++i) {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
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
        closeOutput(system);
        return ERR_CHANNELS;
    }

    system->initialised = true;
    system->lastRender = std::chrono::steady_clock::now();
    if (!exitHookInstalled) {
        exitHookInstalled = std::atexit(stopWorkersAtExit) == 0;
    }
    try {
        system->worker = std::thread(workerLoop, system);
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
    detail::serviceStreams(system);
    retireFinishedVoices(system);
    return OK;
}

Result sys_close(System* system) {
    std::unique_lock<std::mutex> guard(detail::lock);
    if (!detail::isLiveSystem(system)) return ERR_INVALID_HANDLE;
    if (!system->initialised) return OK;
    stopWorker(system, guard);
    detail::makeCurrent(system);
    for (Voice& v : system->voices) {
        stopVoice(v);
        alDeleteSources(1, &v.source);
    }
    system->voices.clear();
    // The caller still holds its sounds; they keep only their handle.
    for (Sound* sound : system->sounds) {
        freeSoundData(sound);
        sound->system = nullptr;
    }
    system->sounds.clear();
    closeOutput(system);
    system->initialised = false;
    return OK;
}

Result sys_release(System* system) {
    {
        std::lock_guard<std::mutex> guard(detail::lock);
        if (!detail::isLiveSystem(system)) return ERR_INVALID_HANDLE;
    }
    Result r = sys_close(system);
    if (r != OK) return r;
    std::lock_guard<std::mutex> guard(detail::lock);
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

Result sys_playSound(System* system, int channelIndex, Sound* sound, bool paused, Channel** out) {
    if (out) *out = nullptr;
    std::lock_guard<std::mutex> guard(detail::lock);
    if (!detail::isLiveSystem(system)) return ERR_INVALID_HANDLE;
    if (!system->initialised) return ERR_UNINITIALIZED;
    if (!detail::isLiveSound(sound) || sound->system != system) return ERR_INVALID_HANDLE;
    if (channelIndex != CHANNEL_FREE) return ERR_INVALID_PARAM;
    detail::makeCurrent(system);
    retireFinishedVoices(system);

    std::vector<Voice>& voices = system->voices;
    size_t slot = voices.size();
    // A stream has one decoder, so it plays once at a time, like a unique
    // sound. Unique mode may have come after several plays: all of them end.
    if (sound->unique || sound->stream) {
        for (size_t i = 0; i < voices.size(); ++i) {
            if (voices[i].sound == sound) {
                stopVoice(voices[i]);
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
            if (!voices[i].sound->stream && voices[i].startOrder < oldest) {
                oldest = voices[i].startOrder;
                slot = i;
            }
        }
        if (slot == voices.size()) return ERR_NO_FREE_CHANNEL;
        stopVoice(voices[slot]);
    }
    return startVoice(system, slot, sound, paused, out);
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

Result channel_setPaused(Channel* channel, bool paused) {
    std::lock_guard<std::mutex> guard(detail::lock);
    System* system = nullptr;
    Voice* v = detail::findVoice(channel, &system);
    if (!v) return ERR_INVALID_HANDLE;
    detail::makeCurrent(system);
    ALint state = sourceState(*v);
    // A finished sound stays finished; it is retired at the next update.
    if (state == AL_STOPPED && (!v->sound->stream || v->decoderEnded)) return OK;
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

Result sound_setMode(Sound* sound, u32 mode) {
    std::lock_guard<std::mutex> guard(detail::lock);
    if (!detail::isLiveSound(sound)) return ERR_INVALID_HANDLE;
    // The unique bit is always taken; the loop bits only when given.
    const u32 loopBits = LOOP_OFF | LOOP_NORMAL;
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
    if (system) {
        detail::makeCurrent(system);
        stopVoicesOf(system, sound);
        freeSoundData(sound);
        removeFrom(system->sounds, sound);
    }
    removeFrom(liveSounds(), sound);
    delete sound;
    return OK;
}

}  // namespace audio
