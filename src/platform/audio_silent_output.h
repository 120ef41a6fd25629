#pragma once
// Inside of the audio layer: the output of a machine without a sound device,
// a loopback device that the worker mixes into nothing at the real-time rate.
#include "platform/audio_internal.h"

namespace audio {
namespace detail {

bool openLoopback(System* system);
void renderSilentOutput(System* system);

}  // namespace detail
}  // namespace audio
