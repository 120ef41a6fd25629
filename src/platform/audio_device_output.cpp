/*
 * Opens the default sound device with a context on it, closes whichever output a system holds, and
 * switches the current OpenAL context between systems. Opening fills the System's device and
 * context fields, and closing resets them to null. The current context belongs to the whole
 * process, so makeCurrent has to run before AL calls meant for a given system.
 */
#include "platform/audio_device_output.h"

namespace audio {
namespace detail {

// Writes to the system only once both device and context exist. A failure therefore leaves its
// fields as they were, and sys_init can go on to try the silent output.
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
    // Preset so that a rate query that writes nothing still leaves a usable value, 44100.
    ALCint rate = OutputRate;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    system->outputRate = rate;
    return true;
}

// The order matters: a context should not be current while it is destroyed, and a device cannot be
// closed while it still has a context. Nulling the pointers makes a second call harmless.
void closeOutput(System* system) {
    alcMakeContextCurrent(nullptr);
    if (system->context) alcDestroyContext(system->context);
    if (system->device) alcCloseDevice(system->device);
    system->context = nullptr;
    system->device = nullptr;
    system->loopback = false;
    system->manualRender = false;
}

// Skips the switch when the context is already current, and does nothing for a system with no open
// output. If closeOutput on one system left no context current, the next call here for another
// system puts that one's back.
void makeCurrent(System* system) {
    if (system->context && alcGetCurrentContext() != system->context) {
        alcMakeContextCurrent(system->context);
    }
}

}  // namespace detail
}  // namespace audio
