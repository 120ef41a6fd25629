#pragma once
// Inside of the audio layer: opening, checking and decoding OGG Vorbis files.
#include "platform/audio_internal.h"

namespace audio {
namespace detail {

// Opens and checks an OGG Vorbis file; on success the decoder owns the file.
Result openDecoder(const char* path, OggVorbis_File* vf, int* channels, long* rate);
// Reads up to maxBytes of 16-bit PCM. Returns the bytes read, 0 at the end,
// -1 on a decoding error. Holes in the data are skipped.
long readPcm(OggVorbis_File* vf, char* out, long maxBytes, int channels);
ALenum formatFor(int channels);

}  // namespace detail
}  // namespace audio
