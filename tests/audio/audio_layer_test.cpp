/*
 * Checks the audio layer's calls for their result codes, handles and voice state: error texts,
 * system lifecycle, damaged files, volume, stale handles, voice stealing and retirement. Most
 * tests open a ManualSystem, load a fixture, play it and then read the voices back through the
 * audio::testing hooks. The helpers in the middle build broken OGGs in the fixture folder, mostly
 * by altering the bytes of the plain tone. Time moves for a voice only when a test renders, so
 * positions and endings are repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <sys/stat.h>

#include "audio_fixtures.h"
#include "support/audio_testing.h"
#include "ogg_writer.h"

using namespace audio;
namespace at = audio::testing;

TEST(AudioErrors, EveryCodeInRangeHasItsOwnTextAndOthersAreUnknown) {
    EXPECT_STREQ(errorString(OK), "No errors.");
    std::set<std::string> texts;
    // Every code up to LastErrorCode needs a text of its own: the set drops duplicates, so two
    // codes sharing one would leave it smaller than LastErrorCode + 1.
    for (int code = 0; code <= LastErrorCode; ++code) {
        std::string text = errorString(code);
        EXPECT_NE(text, "Unknown error.") << code;
        EXPECT_FALSE(text.empty()) << code;
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), size_t(LastErrorCode + 1));
    // 96 has to stay above LastErrorCode; once the range grows that far, the loop above and this
    // one contradict each other.
    for (int code : {96, 1000, INT_MAX, -1, INT_MIN}) {
        EXPECT_STREQ(errorString(code), "Unknown error.") << code;
    }
}

// Walks one system through created, initialised, closed and released. The order matters, because
// the same call is expected to answer differently in each state.
TEST(AudioSystem, LifecycleAnswersEachCallInEachState) {
    EXPECT_EQ(sys_create(nullptr), ERR_INVALID_PARAM);
    u32 version = 0;
    EXPECT_EQ(sys_getVersion(nullptr, &version), ERR_INVALID_HANDLE);
    EXPECT_EQ(sys_update(nullptr), ERR_INVALID_HANDLE);

    System* system = nullptr;
    ASSERT_EQ(sys_create(&system), OK);
    ASSERT_EQ(sys_getVersion(system, &version), OK);
    EXPECT_EQ(version, 0x00044004u);

    // Created but not initialised: updates are harmless, sounds are refused.
    EXPECT_EQ(sys_update(system), OK);
    // A non-null start value shows that the failing call itself writes null to the out parameter,
    // instead of leaving it untouched.
    Sound* sound = reinterpret_cast<Sound*>(1);
    EXPECT_EQ(sys_createSound(system, fixtures::tone().c_str(), LOOP_OFF, nullptr, &sound),
              ERR_UNINITIALIZED);
    EXPECT_EQ(sound, nullptr);
    // Zero channels are refused, and the refusal must leave the system uninitialised, as the
    // proper sys_init below has to succeed.
    EXPECT_EQ(sys_init(system, 0, INIT_NORMAL, nullptr), ERR_INVALID_PARAM);

    at::setManualOutput(true);
    ASSERT_EQ(sys_init(system, 32, INIT_NORMAL, nullptr), OK);
    at::resetSeams();
    // A second init is refused without harming the running system, which still updates and loads a
    // sound afterwards.
    EXPECT_EQ(sys_init(system, 32, INIT_NORMAL, nullptr), ERR_INITIALIZED);
    EXPECT_EQ(sys_update(system), OK);
    ASSERT_EQ(sys_createSound(system, fixtures::tone().c_str(), LOOP_OFF, nullptr, &sound), OK);

    // Closing frees the sound's data; the caller's release afterwards still works.
    EXPECT_EQ(sys_close(system), OK);
    Channel* channel = nullptr;
    // The system handle is still good after closing, so the answer is ERR_UNINITIALIZED and not
    // ERR_INVALID_HANDLE.
    EXPECT_EQ(sys_playSound(system, CHANNEL_FREE, sound, false, &channel), ERR_UNINITIALIZED);
    EXPECT_EQ(sound_release(sound), OK);
    EXPECT_EQ(sys_release(system), OK);
    // The pointer is stale from here on, and the calls must answer with an error for it.
    EXPECT_EQ(sys_update(system), ERR_INVALID_HANDLE);
    EXPECT_EQ(sys_close(system), ERR_INVALID_HANDLE);
}

TEST(AudioSystem, ForcedInitFailureReportsOutputInitAndLeavesSystemIdle) {
    System* system = nullptr;
    ASSERT_EQ(sys_create(&system), OK);
    // The failure is switched on just for this one sys_init. Afterwards the system has to behave
    // like one that was created but never initialised: update, close and release all answer OK.
    at::setInitFailure(true);
    EXPECT_EQ(sys_init(system, 32, INIT_NORMAL, nullptr), ERR_OUTPUT_INIT);
    at::resetSeams();
    EXPECT_EQ(sys_update(system), OK);
    EXPECT_EQ(sys_close(system), OK);
    EXPECT_EQ(sys_release(system), OK);
}

namespace {

// One broken input with the result expected from each way of opening it. make is a function
// pointer, so the file is written when its case runs and not when the table is built.
struct HostileCase {
    const char* name;
    std::string (*make)();
    Result sound;
    Result stream;
};

// Places the files in the fixture folder, so they are removed along with it.
std::string hostilePath(const char* name) { return fixtures::folder() + "/" + name; }

std::string missing() { return hostilePath("no such file.ogg"); }
std::string missingFolder() { return hostilePath("no such folder/tone.ogg"); }
std::string folderPath() {
    std::string path = hostilePath("a folder.ogg");
    // The result is not checked, so a folder left by an earlier call serves as well. The path
    // exists, which is why the table expects ERR_FILE_BAD here and not ERR_FILE_NOTFOUND.
    mkdir(path.c_str(), 0755);
    return path;
}
std::string empty() {
    std::string path = hostilePath("empty.ogg");
    writeBytes(path, {});
    return path;
}
std::string textFile() {
    std::string path = hostilePath("text.ogg");
    std::string text = "This is not a sound, only some text that pretends to be one.\n";
    writeBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
    return path;
}
std::string headersCut() {
    std::vector<unsigned char> bytes = readBytes(fixtures::tone());
    // 200 bytes keep the first page but end well before the Vorbis setup header does, so the
    // decoder can never start.
    bytes.resize(200);
    std::string path = hostilePath("headers cut.ogg");
    writeBytes(path, bytes);
    return path;
}
// Keeps the leading part of the tone, rounded down to whole bytes. The fraction goes into the file
// name, so 0.3 gives "cut 0.300000.ogg" and different cuts do not overwrite each other.
std::string cutAt(double keep) {
    std::vector<unsigned char> bytes = readBytes(fixtures::tone());
    bytes.resize(size_t(bytes.size() * keep));
    std::string path = hostilePath(("cut " + std::to_string(keep) + ".ogg").c_str());
    writeBytes(path, bytes);
    return path;
}
std::string cut30() { return cutAt(0.3); }
std::string cut90() { return cutAt(0.9); }
std::string cut99() { return cutAt(0.99); }
// Cut exactly after a whole page: nothing is broken but the end is missing.
std::string cutAtPage() {
    std::vector<unsigned char> bytes = readBytes(fixtures::tone());
    size_t lastPage = 0;
    // Every Ogg page begins with "OggS", so the last match is taken as the start of the last page.
    // Writing the bound as i + 4 <= size avoids unsigned wraparound: a file of three bytes gives
    // no pass at all.
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
        if (std::memcmp(&bytes[i], "OggS", 4) == 0) lastPage = i;
    }
    // Drops the last page, and with it the end-of-stream mark; the pages before it stay complete.
    bytes.resize(lastPage);
    std::string path = hostilePath("cut at page.ogg");
    writeBytes(path, bytes);
    return path;
}
// A stray page start before the last page claims more bytes than follow it,
// so the decoder never reaches the last page: as good as cut there.
std::string strayPageStart() {
    std::vector<unsigned char> bytes = readBytes(fixtures::tone());
    size_t lastPage = 0;
    for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
        if (std::memcmp(&bytes[i], "OggS", 4) == 0) lastPage = i;
    }
    // 255 segments of 255 bytes each.
    std::vector<unsigned char> stray(27 + 255, 255);
    std::memcpy(stray.data(), "OggS", 4);
    // Clears bytes 4 to 25 and stops short of byte 26, the segment count, which has to stay 255.
    std::fill(stray.begin() + 4, stray.begin() + 26, 0);
    bytes.insert(bytes.begin() + long(lastPage), stray.begin(), stray.end());
    std::string path = hostilePath("stray page start.ogg");
    writeBytes(path, bytes);
    return path;
}
std::string threeChannels() {
    std::string path = hostilePath("three.ogg");
    std::vector<float> tone = sineWave(440, 0.2f, 0.1, fixtures::Rate), samples;
    // Repeats each mono sample three times to make one frame. The file is properly encoded, so the
    // channel count is the only thing to refuse.
    for (float v : tone) samples.insert(samples.end(), {v, v, v});
    writeOgg(path, 3, fixtures::Rate, samples);
    return path;
}
std::string absurdLength() {
    std::string path = hostilePath("absurd.ogg");
    // Works on a copy, because the other tests still need the tone as it was.
    writeBytes(path, readBytes(fixtures::tone()));
    // Claims 2^40 frames, over 280 days at 44100 Hz, for a file that holds half a second.
    setLastGranule(path, 1LL << 40);
    return path;
}

}  // namespace

TEST(AudioFiles, HostileFilesGiveAnErrorAndNoHandle) {
    const HostileCase cases[] = {
        {"missing", missing, ERR_FILE_NOTFOUND, ERR_FILE_NOTFOUND},
        {"missing folder", missingFolder, ERR_FILE_NOTFOUND, ERR_FILE_NOTFOUND},
        {"folder", folderPath, ERR_FILE_BAD, ERR_FILE_BAD},
        {"empty", empty, ERR_FORMAT, ERR_FORMAT},
        {"text", textFile, ERR_FORMAT, ERR_FORMAT},
        {"headers cut", headersCut, ERR_FORMAT, ERR_FORMAT},
        {"three channels", threeChannels, ERR_FORMAT, ERR_FORMAT},
        {"cut inside the headers", cut30, ERR_FORMAT, ERR_FORMAT},
        {"cut at 90%", cut90, ERR_FILE_BAD, ERR_FILE_BAD},
        {"cut at 99%", cut99, ERR_FILE_BAD, ERR_FILE_BAD},
        {"cut after a whole page", cutAtPage, ERR_FILE_BAD, ERR_FILE_BAD},
        {"stray page start before the last page", strayPageStart, ERR_FILE_BAD, ERR_FILE_BAD},
    };
    // All cases share one system, so a refused file must not spoil the loads that follow.
    ManualSystem s;
    for (const HostileCase& c : cases) {
        std::string path = c.make();
        for (bool stream : {false, true}) {
            Sound* sound = reinterpret_cast<Sound*>(1);
            Result r = stream ? sys_createStream(s.system, path.c_str(), LOOP_OFF, nullptr, &sound)
                              : sys_createSound(s.system, path.c_str(), LOOP_OFF, nullptr, &sound);
            EXPECT_EQ(r, stream ? c.stream : c.sound) << c.name << (stream ? " (stream)" : "");
            if (r != OK) {
                EXPECT_EQ(sound, nullptr) << c.name;
            } else {
                // Reached only when a file opens after all; the check above decides whether that
                // was expected.
                EXPECT_EQ(sound_release(sound), OK);
            }
        }
    }
    Sound* sound = nullptr;
    EXPECT_EQ(sys_createSound(s.system, nullptr, LOOP_OFF, nullptr, &sound), ERR_INVALID_PARAM);
}

// Damaged data plays what is there or fails, never more than the file holds;
// under the sanitizers an allocation sized from a claimed length would abort.
TEST(AudioFiles, TruncatedOrLyingFilesPlayNoMoreThanTheyHold) {
    std::vector<unsigned char> whole = readBytes(fixtures::tone());
    std::vector<std::string> paths;
    // Unlike the table test, this one does not fix the result code. A file may be refused, or it
    // may open, as long as it plays no more than the limit below.
    for (double keep : {0.3, 0.6, 0.9, 0.99}) {
        std::vector<unsigned char> bytes(whole.begin(), whole.begin() + long(whole.size() * keep));
        paths.push_back(hostilePath(("cut " + std::to_string(keep) + ".ogg").c_str()));
        writeBytes(paths.back(), bytes);
    }
    paths.push_back(absurdLength());
    ManualSystem s;
    for (const std::string& path : paths) {
        for (bool stream : {false, true}) {
            Sound* sound = nullptr;
            Result r = stream ? sys_createStream(s.system, path.c_str(), LOOP_OFF, nullptr, &sound)
                              : sys_createSound(s.system, path.c_str(), LOOP_OFF, nullptr, &sound);
            if (r != OK) {
                EXPECT_EQ(sound, nullptr);
                continue;
            }
            Channel* channel = nullptr;
            r = sys_playSound(s.system, CHANNEL_FREE, sound, false, &channel);
            if (r != OK) {
                EXPECT_EQ(channel, nullptr) << path;
            }
            // Longer than the 0.5 s tone, so that an overrun has room to show.
            s.render(0.6);
            at::VoiceInfo info;
            if (at::voiceOf(channel, &info)) {
                // A last page that lies about its end may keep its final block whole.
                EXPECT_LE(info.framesPlayed, framesOf(0.5) + 2048) << path;
            }
            EXPECT_EQ(sound_release(sound), OK);
        }
    }
}

TEST(AudioFiles, PathWithSpacesAndCommaOpensDirectly) {
    ManualSystem s;
    for (bool stream : {false, true}) {
        Sound* sound = s.load(fixtures::awkwardName(), LOOP_OFF, stream);
        ASSERT_NE(sound, nullptr);
        Channel* channel = s.play(sound);
        std::vector<float> out = s.render(0.1);
        // out holds two samples per frame, so half its size is the frame count. The tone has an
        // amplitude of 0.25, and the low threshold asks only that it is clearly heard.
        EXPECT_GT(rms(out, 0, out.size() / 2), 0.05);
        at::VoiceInfo info;
        ASSERT_TRUE(at::voiceOf(channel, &info));
        // The voice must report the whole name, not a part split at a space or the comma.
        EXPECT_EQ(info.path, fixtures::awkwardName());
    }
}

TEST(AudioChannels, VolumeIsClampedToZeroToOne) {
    const struct {
        float asked;
        float gain;
    } cases[] = {
        {0.6f, 0.6f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {2.55f, 1.0f}, {-0.5f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
    };
    ManualSystem s;
    Sound* sound = s.load(fixtures::tone(), LOOP_OFF, false);
    Channel* channel = s.play(sound);
    for (const auto& c : cases) {
        // From a known other gain, so a value the mixer refuses cannot pass.
        ASSERT_EQ(channel_setVolume(channel, 0.5f), OK);
        ASSERT_EQ(channel_setVolume(channel, c.asked), OK);
        at::VoiceInfo info;
        ASSERT_TRUE(at::voiceOf(channel, &info));
        EXPECT_FLOAT_EQ(info.gain, c.gain) << c.asked;
    }
    EXPECT_EQ(channel_setVolume(nullptr, 0.5f), ERR_INVALID_HANDLE);
    EXPECT_EQ(channel_setPaused(nullptr, true), ERR_INVALID_HANDLE);
}

TEST(AudioChannels, HandleOfAnEarlierPlayNeverControlsTheNewOne) {
    ManualSystem s;
    Sound* unique = s.load(fixtures::tone(), LOOP_OFF | UNIQUE, false);
    Channel* first = s.play(unique);
    // Playing a unique sound again replaces its running voice, and the caller must get a different
    // handle for it.
    Channel* second = s.play(unique);
    EXPECT_NE(first, second);
    EXPECT_EQ(channel_setVolume(first, 0.2f), ERR_INVALID_HANDLE);
    EXPECT_EQ(channel_setPaused(first, true), ERR_INVALID_HANDLE);
    ASSERT_EQ(channel_setVolume(second, 0.3f), OK);
    std::vector<at::VoiceInfo> voices = at::voices(s.system);
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_FLOAT_EQ(voices[0].gain, 0.3f);
    // Shows that the pause sent through the old handle did not reach the new voice.
    EXPECT_FALSE(voices[0].paused);

    // Releasing the sound ends its voice and its handle.
    EXPECT_EQ(sound_release(unique), OK);
    EXPECT_EQ(channel_setVolume(second, 0.3f), ERR_INVALID_HANDLE);
    EXPECT_TRUE(at::voices(s.system).empty());
    EXPECT_EQ(sound_release(nullptr), ERR_INVALID_HANDLE);
    Channel* channel = reinterpret_cast<Channel*>(1);
    EXPECT_EQ(sys_playSound(s.system, CHANNEL_FREE, nullptr, false, &channel), ERR_INVALID_HANDLE);
    EXPECT_EQ(channel, nullptr);
}

TEST(AudioChannels, AllVoicesBusyStealsTheOldestEffectNotTheMusic) {
    ManualSystem s;
    Sound* music = s.load(fixtures::loopTone(), LOOP_NORMAL | UNIQUE, true);
    Sound* effect = s.load(fixtures::tone(), LOOP_OFF, false);
    Channel* musicChannel = s.play(music);
    std::vector<Channel*> effects;
    // The music and 31 effects fill the 32 channels that ManualSystem asks for. Nothing is
    // rendered in this test, so no effect can end and free a voice by itself.
    for (int i = 0; i < 31; ++i) effects.push_back(s.play(effect));
    EXPECT_EQ(at::voices(s.system).size(), 32u);

    for (int i = 0; i < 3; ++i) {
        // Each extra play must take a voice. The music was started first, so choosing by age alone
        // would take it; instead effects[0], [1] and [2] go in turn, and the next in line still
        // answers.
        Channel* newest = s.play(effect);
        ASSERT_NE(newest, nullptr);
        EXPECT_EQ(channel_setVolume(newest, 0.5f), OK);
        // The oldest effects go first, in order; the music plays on.
        EXPECT_EQ(channel_setVolume(effects[size_t(i)], 0.5f), ERR_INVALID_HANDLE) << i;
        EXPECT_EQ(channel_setVolume(effects[size_t(i) + 1], 0.5f), OK) << i;
        EXPECT_EQ(channel_setVolume(musicChannel, 0.5f), OK);
    }
    EXPECT_EQ(at::voices(s.system).size(), 32u);
}

TEST(AudioChannels, UniqueModeSetLaterTakesEffectFromTheNextPlay) {
    ManualSystem s;
    Sound* effect = s.load(fixtures::tone(), LOOP_OFF, false);
    s.play(effect);
    s.play(effect);
    EXPECT_EQ(at::voices(s.system).size(), 2u);
    EXPECT_EQ(sound_setMode(effect, UNIQUE), OK);
    s.play(effect);
    std::vector<at::VoiceInfo> voices = at::voices(s.system);
    // The next play ends both copies started before the mode changed and leaves just the new
    // voice.
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_FALSE(voices[0].looping);  // the loop bits were not in the mode
    EXPECT_EQ(sound_setMode(nullptr, UNIQUE), ERR_INVALID_HANDLE);
}

TEST(AudioChannels, FinishedVoiceIsRetiredAtTheNextUpdate) {
    ManualSystem s;
    Sound* effect = s.load(fixtures::stereoTone(), LOOP_OFF, false);
    Channel* channel = s.play(effect);
    // The sound lasts 0.3 s. After 0.2 s an update must leave the voice alone; after 0.4 s in
    // total it has ended, and the update retires it and its handle.
    s.render(0.2);
    EXPECT_EQ(sys_update(s.system), OK);
    EXPECT_EQ(channel_setVolume(channel, 1.0f), OK);
    s.render(0.2);
    EXPECT_EQ(sys_update(s.system), OK);
    EXPECT_EQ(channel_setVolume(channel, 1.0f), ERR_INVALID_HANDLE);
    EXPECT_TRUE(at::voices(s.system).empty());
}
