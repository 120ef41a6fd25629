#pragma once
// Inside of the audio layer: the default sound device, and closing whichever
// output is open.
#include "platform/audio_internal.h"

namespace audio {
namespace detail {

bool openDefault(System* system);
void closeOutput(System* system);

}  // namespace detail
}  // namespace audio
