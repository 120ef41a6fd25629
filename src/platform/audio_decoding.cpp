#include "platform/audio_decoding.h"

#include <ogg/ogg.h>

#include <cerrno>
#include <cstdio>

namespace audio {
namespace detail {
namespace {

// Bounds against hostile files.
constexpr long MaxRate = 384000;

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

}  // namespace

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

}  // namespace detail
}  // namespace audio
