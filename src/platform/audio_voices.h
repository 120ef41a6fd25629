#pragma once
// Inside of the audio layer: the voices that play sounds, the streams they
// refill, and the worker that refills them between updates.
#include <mutex>

#include "platform/audio_internal.h"

namespace audio {
namespace detail {

void stopVoice(Voice& v);
ALint sourceState(const Voice& v);
void retireFinishedVoices(System* system);
void stopVoicesOf(System* system, Sound* sound);
void freeSoundData(Sound* sound);
// Sets up a free (or freed) voice for a new play.
Result startVoice(System* system, size_t slot, Sound* sound, bool paused, Channel** out);

void workerLoop(System* system);
// Joins the worker without holding the lock (it needs the lock to see the stop).
void stopWorker(System* system, std::unique_lock<std::mutex>& guard);
// A process that ends without sys_close (a fatal error, exit()) must not
// destroy a joinable thread nor leave the worker inside OpenAL while the
// library unloads: the workers are stopped before the library's own teardown.
void stopWorkersAtExit();

}  // namespace detail
}  // namespace audio
