#pragma once
#include <vector>

#include "platform/audio_layer.h"

// A sound effect or a music track made from OGG files: one or more
// interchangeable variants picked at random on each play. A stream is read
// from its file while it plays and takes the music volume; every other sound
// takes the effect volume.
class Sound {
public:
    Sound(const char* path, bool loop, bool stream);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Plays one variant, unless the last play was at most 0.1 s ago.
    void play();
    // Sets the volume of the last channel from the settings.
    void applyVolume();
    void setPaused(bool paused);
    void setUnique();
    void addVariant(const char* path);

    std::vector<audio::Sound*> variants;
    audio::Channel* channel;
    bool loaded;
    double lastPlayTime;
    bool loop;
    bool stream;
    bool unique;

private:
    audio::u32 mode() const;
    // Creates into the last entry of variants; returns whether it worked.
    bool createLastVariant(const char* path);
};
