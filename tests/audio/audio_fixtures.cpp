/*
 * Writes the sound files the audio tests read and wraps a sound system whose output is rendered on
 * request. The first call for a fixture path creates a temporary folder and fills it; later calls
 * reuse that folder, and it is deleted when the process exits normally. ManualSystem opens a
 * system for one test, remembers the sounds loaded through it and releases them before closing.
 * rms and framesOf turn rendered samples and seconds into numbers a test can compare.
 */
#include "audio_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "support/audio_testing.h"
#include "ogg_writer.h"

namespace {

// Keeps the test runs quiet and off any real speakers; these are OpenAL's
// own settings, and the caller's own choice wins.
const bool openAlQuiet = [] {
    // Runs during static initialisation, before main, so the variables are in place before a test
    // opens a system.
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    return true;
}();

struct FixtureFolder {
    std::string path;
    FixtureFolder() {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/vornik-audio-XXXXXX";
        path = mkdtemp(pattern);
        const long r = fixtures::Rate;
        bool ok = writeOgg(path + "/tone.ogg", 1, r, sineWave(440, 0.25f, 0.5, r)) &&
                  writeOgg(path + "/other.ogg", 1, r, sineWave(660, 0.25f, 0.5, r)) &&
                  writeOgg(path + "/loop.ogg", 1, r, sineWave(500, 0.3f, 0.2, r)) &&
                  writeOgg(path + "/steps.ogg", 1, r, amplitudeSteps(1000, 0.04f, 8, 0.1, r)) &&
                  writeOgg(path + "/Pelbrook12, Hollowmar - Open Lantern remix.ogg", 1, r,
                           sineWave(440, 0.25f, 0.5, r));
        std::vector<float> left = sineWave(440, 0.2f, 0.3, r), right = sineWave(550, 0.2f, 0.3, r);
        std::vector<float> stereo;
        // Interleaves as writeOgg expects: sample 2i is left, 2i + 1 is right.
        for (size_t i = 0; i < left.size(); ++i) {
            stereo.push_back(left[i]);
            stereo.push_back(right[i]);
        }
        ok = ok && writeOgg(path + "/stereo.ogg", 2, r, stereo);
        if (!ok) std::abort();
    }
    ~FixtureFolder() {
        // This overload reports a failed deletion instead of throwing, which would end the process
        // from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::string& folderPath() {
    static FixtureFolder folder;
    return folder.path;
}

}  // namespace

namespace fixtures {
std::string folder() { return folderPath(); }
std::string tone() { return folderPath() + "/tone.ogg"; }
std::string otherTone() { return folderPath() + "/other.ogg"; }
std::string stereoTone() { return folderPath() + "/stereo.ogg"; }
std::string loopTone() { return folderPath() + "/loop.ogg"; }
std::string steps() { return folderPath() + "/steps.ogg"; }
std::string awkwardName() { return folderPath() + "/Pelbrook12, Hollowmar - Open Lantern remix.ogg"; }
}  // namespace fixtures

double rms(const std::vector<float>& stereo, size_t from, size_t to) {
    double sum = 0;
    // Even indices hold the left channel, so to may be at most stereo.size() / 2.
    for (size_t i = from; i < to; ++i) sum += double(stereo[i * 2]) * stereo[i * 2];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

size_t framesOf(double seconds) { return static_cast<size_t>(std::lround(seconds * fixtures::Rate)); }

ManualSystem::ManualSystem() {
    // Has to be set before sys_init, which opens the output.
    audio::testing::setManualOutput(true);
    EXPECT_EQ(audio::sys_create(&system), audio::OK);
    EXPECT_EQ(audio::sys_init(system, 32, audio::INIT_NORMAL, nullptr), audio::OK);
    audio::testing::resetSeams();
    // framesOf counts at the fixture rate, so frame positions only match if the output runs at it
    // too.
    EXPECT_EQ(audio::testing::outputRate(system), fixtures::Rate);
}

ManualSystem::~ManualSystem() {
    // Sounds a test released itself just answer with an invalid handle here.
    for (audio::Sound* sound : loaded) audio::sound_release(sound);
    EXPECT_EQ(audio::sys_close(system), audio::OK);
    EXPECT_EQ(audio::sys_release(system), audio::OK);
}

audio::Sound* ManualSystem::load(const std::string& path, audio::u32 mode, bool stream) {
    audio::Sound* sound = nullptr;
    audio::Result r = stream ? audio::sys_createStream(system, path.c_str(), mode, nullptr, &sound)
                             : audio::sys_createSound(system, path.c_str(), mode, nullptr, &sound);
    EXPECT_EQ(r, audio::OK) << path;
    // Only real handles are kept, as the destructor releases each entry.
    if (sound) loaded.push_back(sound);
    return sound;
}

audio::Channel* ManualSystem::play(audio::Sound* sound) {
    audio::Channel* channel = nullptr;
    EXPECT_EQ(audio::sys_playSound(system, audio::CHANNEL_FREE, sound, false, &channel), audio::OK);
    return channel;
}

std::vector<float> ManualSystem::render(double seconds) {
    return audio::testing::render(system, framesOf(seconds));
}
