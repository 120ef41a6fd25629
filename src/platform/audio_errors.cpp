/*
 * Turns a numeric result code into a fixed English sentence. The position in the table is the code
 * itself, so code 4, ERR_NO_FREE_CHANNEL, selects the fifth string; inserting or removing a line
 * in the middle would shift the text of each later code. The array length is tied to
 * LastErrorCode: one string too many does not compile, but one too few compiles and leaves a null
 * pointer at the end. Raise LastErrorCode and add the text together. The table is constant and
 * shares no state with the audio system, so looking up a text needs neither the lock nor an
 * initialised system.
 */
#include "platform/audio_layer.h"

namespace audio {

namespace {

// Our own texts for every code the library can hand out, 0..95. The codes
// past the named ones are reserved groups of the same families.
const char* const errorTexts[LastErrorCode + 1] = {
    "No errors.",                                                           // 0
    "A parameter passed to the audio library was invalid.",                 // 1
    "The handle is not valid (never created, released, or taken over).",    // 2
    "The channel was taken over by another sound.",                         // 3
    "Every channel is busy and none could be taken over.",                  // 4
    "The sound file was not found.",                                        // 5
    "The sound file could not be read or is damaged.",                      // 6
    "The file is not an OGG Vorbis sound the library can play.",            // 7
    "The sound is too long to be decoded into memory.",                     // 8
    "The audio library ran out of memory.",                                 // 9
    "The sound output could not be started.",                               // 10
    "The sound system is already initialized.",                             // 11
    "The sound system is not initialized.",                                 // 12
    "No voice could be created on the sound output.",                       // 13
    "The sound output stopped working.",                                    // 14
    "The operation is not supported by this audio library.",                // 15
    "The file ended before the sound data did.",                            // 16
    "The file could not be seeked.",                                        // 17
    "The file could not be opened because too many files are open.",        // 18
    "The path is too long.",                                                // 19
    "The sound has no data.",                                               // 20
    "The sample rate of the sound is not supported.",                       // 21
    "The channel count of the sound is not supported.",                     // 22
    "The sample format of the sound is not supported.",                     // 23
    "The parts of a chained file do not agree in format.",                  // 24
    "The stream could not be refilled in time.",                            // 25
    "The stream's decoder failed.",                                         // 26
    "The sound is still in use and cannot be changed.",                     // 27
    "The mode flags contradict each other.",                                // 28
    "The channel index is out of range.",                                   // 29
    "The channel has already ended.",                                       // 30
    "The volume is out of range.",                                          // 31
    "The sound output device was lost.",                                    // 32
    "The sound output device is in use by another program.",                // 33
    "No sound output device is present.",                                   // 34
    "The sound output refused the requested format.",                       // 35
    "The sound output context could not be created.",                       // 36
    "The sound output context could not be made current.",                  // 37
    "The mixer reported an error.",                                         // 38
    "The mixer thread could not be started.",                               // 39
    "The mixer thread did not stop.",                                       // 40
    "A lock inside the audio library failed.",                              // 41
    "The call was made from the wrong thread.",                             // 42
    "The sound system has been closed.",                                    // 43
    "The sound system has been released.",                                  // 44
    "The sound has been released.",                                         // 45
    "The sound is not a stream.",                                           // 46
    "The sound is a stream and cannot be used this way.",                   // 47
    "A stream can play only once at a time.",                               // 48
    "The position is past the end of the sound.",                           // 49
    "The loop points are invalid.",                                         // 50
    "The sound is not ready yet.",                                          // 51
    "The operation was cancelled.",                                         // 52
    "The operation timed out.",                                             // 53
    "The buffer is too small.",                                             // 54
    "The buffer could not be created.",                                     // 55
    "The buffer could not be filled.",                                      // 56
    "The buffer could not be queued.",                                      // 57
    "The voice could not be started.",                                      // 58
    "The voice could not be paused.",                                       // 59
    "The voice could not be stopped.",                                      // 60
    "The voice setting could not be changed.",                              // 61
    "The listener setting could not be changed.",                           // 62
    "The 3D setting is not available for a 2D sound.",                      // 63
    "The distance setting is invalid.",                                     // 64
    "The pitch is out of range.",                                           // 65
    "The priority is out of range.",                                        // 66
    "The group could not be created.",                                      // 67
    "The group handle is not valid.",                                       // 68
    "The effect could not be created.",                                     // 69
    "The effect handle is not valid.",                                      // 70
    "The effect is not supported by the sound output.",                     // 71
    "The plugin could not be loaded.",                                      // 72
    "The plugin is missing.",                                               // 73
    "The plugin version does not match.",                                   // 74
    "The recording device could not be opened.",                            // 75
    "Recording is not supported.",                                          // 76
    "The network stream could not be opened.",                              // 77
    "The network connection failed.",                                       // 78
    "The network stream ended unexpectedly.",                               // 79
    "The tag could not be read.",                                           // 80
    "The tag is not present.",                                              // 81
    "The callback returned an error.",                                      // 82
    "The user data is invalid.",                                            // 83
    "The memory pool is exhausted.",                                        // 84
    "The memory block is invalid.",                                         // 85
    "The sync point is invalid.",                                           // 86
    "The subsound index is out of range.",                                  // 87
    "The subsound could not be opened.",                                    // 88
    "The speaker layout is not supported.",                                 // 89
    "The speaker mix is invalid.",                                          // 90
    "The output type is not supported on this machine.",                    // 91
    "The driver index is out of range.",                                    // 92
    "The driver could not be queried.",                                     // 93
    "The library was built without this feature.",                          // 94
    "An internal error occurred in the audio library.",                     // 95
};

}  // namespace

// Takes a plain int, not a Result, so a value outside the enum can arrive, and the range check
// must come before the table is indexed. 0 gives the first text and 95 the last, while -1 and 96
// both give "Unknown error.". The result is a string literal in either case: it stays valid for
// the whole run, and the caller must not free or change it.
const char* errorString(int code) {
    if (code < 0 || code > LastErrorCode) return "Unknown error.";
    return errorTexts[code];
}

}  // namespace audio
