/*
 * Runs the sound layer without real playback and checks it in two ways: by comparing the exact
 * text it prints, and by asking the audio library which voices exist, at what gain and from which
 * file. Two independent times are at work. fakeTime feeds the clock that the retrigger guard
 * reads, while a voice advances through its file when at::render mixes frames. Each test starts
 * the system through startCaptured, loads its sounds after that, and moves fakeTime itself
 * wherever the same sound has to play again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/clock.h"
#include "core/math_functions.h"
#include "core/random.h"
#include "audio/sound.h"
#include "audio/sound_system.h"
#include "audio_fixtures.h"
#include "savedata/settings.h"
#include "support/audio_testing.h"

namespace at = audio::testing;

namespace {

// A global and not a fixture member, because setClock is given a plain function, which cannot
// reach the fixture object.
double fakeTime = 0.0;
double fakeNow() { return fakeTime; }

// A sound system on a manual output (or refused, by a seam), a clock the
// test sets, and the two volumes as if read from the settings.
class SoundTest : public ::testing::Test {
protected:
    // The clock starts at 10 and not at 0, since a play in the first tenth of a second would be
    // dropped. The fixed random seed makes the variant draws repeat from run to run. The manual
    // output has to be chosen before startCaptured calls initSound, so it is set here.
    void SetUp() override {
        fakeTime = 10.0;
        setClock(fakeNow, nullptr);
        seedRandom(7);
        musicVolumeCache = 60;
        soundVolumeCache = 100;
        at::setManualOutput(true);
    }
    // The seams, the clock and the volume caches outlive the fixture object, so they are put back
    // here, also after a test that failed halfway.
    void TearDown() override {
        at::resetSeams();
        setClock(nullptr, nullptr);
        musicVolumeCache = 255;
        soundVolumeCache = 255;
    }
    static std::string startCaptured() {
        ::testing::internal::CaptureStdout();
        initSound();
        return ::testing::internal::GetCapturedStdout();
    }
    // gtest allows one capture of stdout at a time and aborts on a second, so calls to this must
    // not be nested, nor made between a bare CaptureStdout and its GetCapturedStdout.
    static std::string capture(const std::function<void()>& action) {
        ::testing::internal::CaptureStdout();
        action();
        return ::testing::internal::GetCapturedStdout();
    }
    // Builds the whole line, newline included, because the tests compare complete output. Two
    // failures in a row are therefore expected as two of these strings joined, in the order they
    // are printed.
    static std::string errorLine(audio::Result code) {
        return "FMOD error! (" + std::to_string(int(code)) + ") " + audio::errorString(code) + "\n";
    }
    // Counts the voices of the whole system, not of one sound, so a test that expects an exact
    // number must account for everything else it has started.
    static size_t voiceCount() { return at::voices(soundSystem).size(); }
};

}  // namespace

TEST_F(SoundTest, StartReportsSuccessAndShutdownIsQuiet) {
    EXPECT_EQ(startCaptured(), "FMOD initialized correctly\n");
    EXPECT_TRUE(soundReady);
    EXPECT_EQ(capture(updateSound), "");
    EXPECT_EQ(capture(shutdownSound), "");
    // A second shutdown finds the system gone and says so.
    EXPECT_EQ(capture(shutdownSound), errorLine(audio::ERR_INVALID_HANDLE) + errorLine(audio::ERR_INVALID_HANDLE));
}

// Without a sound system nothing loads and every operation does nothing,
// except applyVolume, which asks the library about the empty channel.
TEST_F(SoundTest, WithoutASoundSystemEverythingIsSilent) {
    const struct {
        const char* name;
        std::function<void()> refuse;
        std::string startOutput;
    } cases[] = {
        {"old version", [] { at::setReportedVersion(0x43000); },
         "Error!  You are using an old version of FMOD 00043000.  This program requires 00044004\n"},
        {"init failure", [] { at::setInitFailure(true); }, errorLine(audio::ERR_OUTPUT_INIT)},
    };
    for (const auto& c : cases) {
        // The seam has to be set before the start, because the refusal happens inside initSound.
        c.refuse();
        EXPECT_EQ(startCaptured(), c.startOutput) << c.name;
        EXPECT_FALSE(soundReady);
        EXPECT_EQ(capture(updateSound), "") << c.name;
        {
            Sound music(fixtures::loopTone().c_str(), true, true);
            Sound effect(fixtures::tone().c_str(), false, false);
            EXPECT_FALSE(music.loaded);
            EXPECT_TRUE(music.variants.empty());
            std::string out = capture([&] {
                effect.play();
                effect.setPaused(true);
                effect.setUnique();
                effect.addVariant(fixtures::otherTone().c_str());
                music.play();
                music.setPaused(true);
            });
            EXPECT_EQ(out, "") << c.name;
            EXPECT_TRUE(effect.variants.empty());
            // Checked while music still exists and before the bare capture below begins, so the
            // two captures do not overlap. The channel is empty because the play above did
            // nothing.
            EXPECT_EQ(capture([&] { music.applyVolume(); }), errorLine(audio::ERR_INVALID_HANDLE));
            // Destroying them releases nothing, so it prints nothing.
            ::testing::internal::CaptureStdout();
        }
        // The capture was opened inside the block and is read after it, so it covers the
        // destructors of both sounds, which run at the closing brace.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << c.name;
        EXPECT_EQ(capture(shutdownSound), "") << c.name;
        // resetSeams lifts this case's refusal so that it cannot leak into the next one. The
        // manual output from SetUp is then chosen again for the next start.
        at::resetSeams();
        at::setManualOutput(true);
    }
}

TEST_F(SoundTest, RetriggerGuardDropsPlaysWithinATenthOfASecond) {
    // The guard needs more than 0.1 s between plays. At 1.05 only 0.05 s have passed, so one voice
    // remains, while at 1.15 the second play goes through. In the third row the play at 0.05 is
    // dropped and the one at 0.5 is heard. The last row shows that exactly 0.1 is still too soon.
    const struct {
        double first, second;
        size_t plays;
    } cases[] = {
        {1.0, 1.05, 1},
        {1.0, 1.15, 2},
        {0.05, 0.5, 1},   // the first 0.1 s of the clock counts as "just played"
        {0.0, 0.1, 0},
    };
    for (const auto& c : cases) {
        // Every case gets its own system and its own Sound, so the voice count starts at zero and
        // no play time is carried over. That matters because the clock jumps backwards between
        // cases.
        startCaptured();
        {
            Sound effect(fixtures::tone().c_str(), false, false);
            fakeTime = c.first;
            effect.play();
            fakeTime = c.second;
            effect.play();
            EXPECT_EQ(voiceCount(), c.plays) << c.first << " then " << c.second;
        }
        // The inner block has already destroyed the effect, so the sound is released while its
        // system still exists.
        shutdownSound();
    }
}

TEST_F(SoundTest, PlayTakesTheVolumeFromTheSettings) {
    // The stream flag picks the setting: streams follow the music volume and other sounds the
    // effects volume. The setting not in use differs in most rows, so reading the wrong one shows.
    // A setting of 60 gives a gain of 0.6, and 200 is held at 1.0.
    const struct {
        bool stream;
        uint8_t music, effects;
        float gain;
    } cases[] = {
        {false, 0, 60, 0.6f},
        {false, 100, 100, 1.0f},
        {true, 0, 100, 0.0f},
        {true, 60, 0, 0.6f},
        {true, 200, 0, 1.0f},  // a corrupt byte asks for 2.0
    };
    startCaptured();
    for (const auto& c : cases) {
        musicVolumeCache = c.music;
        soundVolumeCache = c.effects;
        Sound sound(fixtures::loopTone().c_str(), c.stream, c.stream);
        std::string out = capture([&] { sound.play(); });
        EXPECT_EQ(out, "");
        at::VoiceInfo info;
        ASSERT_TRUE(at::voiceOf(sound.channel, &info));
        EXPECT_FLOAT_EQ(info.gain, c.gain) << c.stream << " " << int(c.music) << " " << int(c.effects);
        EXPECT_EQ(info.stream, c.stream);
        EXPECT_TRUE(info.playing);
    }
    shutdownSound();
}

TEST_F(SoundTest, MenuMusicHearsANewVolumeAtOnce) {
    startCaptured();
    Sound music(fixtures::loopTone().c_str(), true, true);
    music.play();
    // The setting changes while the track is already playing, so the gain can only follow through
    // applyVolume. 20 becomes 0.2 on the same voice, without a new play.
    musicVolumeCache = 20;
    EXPECT_EQ(capture([&] { music.applyVolume(); }), "");
    at::VoiceInfo info;
    ASSERT_TRUE(at::voiceOf(music.channel, &info));
    EXPECT_FLOAT_EQ(info.gain, 0.2f);
    EXPECT_TRUE(info.looping);
    shutdownSound();
}

TEST_F(SoundTest, SetPausedHoldsTheTrackAndResumesIt) {
    startCaptured();
    Sound music(fixtures::steps().c_str(), true, true);
    music.play();
    // Mixing is what moves the track on. A quarter of a second is rendered before the pause, so
    // the position to be held is not simply the start.
    at::render(soundSystem, framesOf(0.25));
    music.setPaused(true);
    at::VoiceInfo paused, resumed;
    ASSERT_TRUE(at::voiceOf(music.channel, &paused));
    // Mixing goes on for twice as long as the track had played. A track that was not really held
    // would show about 0.75 s of frames afterwards instead of 0.25 s.
    at::render(soundSystem, framesOf(0.5));
    updateSound();
    music.setPaused(false);
    ASSERT_TRUE(at::voiceOf(music.channel, &resumed));
    EXPECT_TRUE(paused.paused);
    EXPECT_FALSE(resumed.paused);
    EXPECT_TRUE(resumed.playing);
    // Equal frame counts show that the track resumes where it stopped and neither restarts nor
    // skips. The next check allows one frame of rounding around 0.25 s.
    EXPECT_EQ(resumed.framesPlayed, paused.framesPlayed);
    EXPECT_NEAR(double(paused.framesPlayed), double(framesOf(0.25)), 1.0);
    shutdownSound();
}

TEST_F(SoundTest, TwoVariantsEachPlayAboutHalfTheTime) {
    startCaptured();
    Sound combo(fixtures::tone().c_str(), false, false);
    combo.addVariant(fixtures::otherTone().c_str());
    ASSERT_EQ(combo.variants.size(), 2u);
    std::map<std::string, int> counts;
    const int plays = 400;
    for (int i = 0; i < plays; ++i) {
        // 0.2 s is twice the guard interval, so none of the 400 plays is dropped and each one
        // makes a draw.
        fakeTime += 0.2;
        combo.play();
        at::VoiceInfo info;
        // Asks for the voice of the latest play through combo.channel. Older voices may still
        // exist, so counting all voices would not tell which file was drawn this time.
        ASSERT_TRUE(at::voiceOf(combo.channel, &info));
        ++counts[info.path];
    }
    ASSERT_EQ(counts.size(), 2u);
    // 400 fair draws: 200 +- 50 is five standard deviations.
    EXPECT_NEAR(counts[fixtures::tone()], plays / 2, 50);
    EXPECT_NEAR(counts[fixtures::otherTone()], plays / 2, 50);
    shutdownSound();
}

TEST_F(SoundTest, MissingFilesPrintTheirErrorsAndStaySilent) {
    startCaptured();
    std::string missing = fixtures::folder() + "/combo9.ogg";
    std::string notFound = errorLine(audio::ERR_FILE_NOTFOUND);
    std::string badHandle = errorLine(audio::ERR_INVALID_HANDLE);

    // A missing variant: its error, the release of the empty entry, not added.
    Sound combo(fixtures::tone().c_str(), false, false);
    EXPECT_EQ(capture([&] { combo.addVariant(missing.c_str()); }), notFound + badHandle);
    EXPECT_EQ(combo.variants.size(), 1u);
    for (int i = 0; i < 20; ++i) {
        // Twenty plays give the draw many chances to hit an entry that should not be there. Had
        // the missing variant been kept, some of them would very likely have had no voice.
        fakeTime += 0.2;
        combo.play();
        at::VoiceInfo info;
        ASSERT_TRUE(at::voiceOf(combo.channel, &info));
        EXPECT_EQ(info.path, fixtures::tone());
    }

    // A missing first file: one line now, one when destroyed, silence between.
    Sound* lost = nullptr;
    EXPECT_EQ(capture([&] { lost = new Sound(missing.c_str(), false, false); }), notFound);
    EXPECT_FALSE(lost->loaded);
    // Unlike a failed addVariant, a failed first file leaves its empty entry in the list.
    // Releasing that entry is what prints the invalid handle line on delete, so the list size
    // alone does not say whether a sound can play; loaded does.
    EXPECT_EQ(lost->variants.size(), 1u);
    size_t before = voiceCount();
    EXPECT_EQ(capture([&] {
                  fakeTime += 0.2;
                  lost->play();
                  lost->setPaused(true);
              }),
              "");
    // Compared with the count taken before, since voices of combo may still be there.
    EXPECT_EQ(voiceCount(), before);
    EXPECT_EQ(capture([&] { delete lost; }), badHandle);
    shutdownSound();
}

TEST_F(SoundTest, SetUniqueKeepsOneInstanceOfTheSound) {
    startCaptured();
    Sound build(fixtures::tone().c_str(), false, false);
    // The first play comes before setUnique, so the test also covers a sound that is made unique
    // while one of its voices is already playing.
    fakeTime = 1.0;
    build.play();
    build.setUnique();
    EXPECT_TRUE(build.unique);
    for (int i = 0; i < 5; ++i) {
        fakeTime += 0.2;
        build.play();
    }
    // Nothing has been rendered, so no voice could end by itself. Six plays leaving one voice
    // means that each new play replaced the one before.
    EXPECT_EQ(voiceCount(), 1u);
    // The sound is released with its owner, and stops.
    shutdownSound();
}

TEST_F(SoundTest, DestroyingASoundStopsIt) {
    startCaptured();
    Sound* hurt = new Sound(fixtures::tone().c_str(), false, false);
    hurt->play();
    EXPECT_EQ(voiceCount(), 1u);
    EXPECT_EQ(capture([&] { delete hurt; }), "");
    EXPECT_EQ(voiceCount(), 0u);
    shutdownSound();
}

TEST_F(SoundTest, EveryShippedSoundLoadsAndIsHeard) {
    const struct {
        const char* file;
        bool music;
    } cases[] = {
        {"sound/static3.ogg", false}, {"sound/static1.ogg", false}, {"sound/static2.ogg", false},
        {"sound/static.ogg", false},  {"sound/button1.ogg", false}, {"sound/button2.ogg", false},
        {"sound/button3.ogg", false}, {"sound/button4.ogg", false}, {"sound/shot.ogg", false},
        {"sound/build.ogg", false},   {"sound/combo1.ogg", false},  {"sound/combo2.ogg", false},
        {"sound/combo_big.ogg", false},
        {"music/Dunmarle.ogg", true},
        {"music/Pelbrook12, Hollowmar - Open Lantern remix.ogg", true},
        {"music/quernmadlows - Cold Orbit.ogg", true},
        {"music/Ravenet - Nivlem Droc.ogg", true},
    };
    startCaptured();
    for (const auto& c : cases) {
        std::string path = std::string(VORNIK_SOURCE_DIR) + "/assets/" + c.file;
        // Moves the clock well past the guard interval before each file is loaded and played.
        fakeTime += 1.0;
        Sound sound(path.c_str(), c.music, c.music);
        std::string out = capture([&] { sound.play(); });
        EXPECT_TRUE(sound.loaded) << c.file;
        EXPECT_EQ(out, "") << c.file;
        // The previous Sound was destroyed at the end of its iteration and its voice stopped with
        // it, so whatever is heard in this tenth of a second comes from the current file.
        std::vector<float> mix = at::render(soundSystem, framesOf(0.1));
        double peak = 0;
        for (float v : mix) peak = std::max(peak, double(std::fabs(v)));
        // Loading and playing without an error would also pass for a silent file, so the mix
        // itself must rise above 0.01 somewhere.
        EXPECT_GT(peak, 0.01) << c.file;
    }
    shutdownSound();
}

// The library's version is an unsigned number: one with the top bit set is
// newer, not older.
TEST_F(SoundTest, VersionIsComparedAsAnUnsignedNumber) {
    // 0x80000000 and 0xFFFFFFFF would be negative as signed 32-bit numbers and so look older than
    // 0x44004. The rows on either side of 0x44004 pin the limit: the exact version is accepted and
    // one less is refused.
    const struct {
        audio::u32 version;
        const char* output;
    } cases[] = {
        {0x44004, "FMOD initialized correctly\n"},
        {0x44005, "FMOD initialized correctly\n"},
        {0x80000000, "FMOD initialized correctly\n"},
        {0xFFFFFFFF, "FMOD initialized correctly\n"},
        {0x44003, "Error!  You are using an old version of FMOD 00044003.  This program requires 00044004\n"},
        {0x1, "Error!  You are using an old version of FMOD 00000001.  This program requires 00044004\n"},
    };
    for (const auto& c : cases) {
        at::setReportedVersion(c.version);
        EXPECT_EQ(startCaptured(), c.output) << std::hex << c.version;
        // The first letter tells the two outputs apart: F begins the success line and E the
        // refusal, so soundReady has to agree with what was printed.
        EXPECT_EQ(soundReady, c.output[0] == 'F') << std::hex << c.version;
        shutdownSound();
    }
}

// Every file of a sound is made with HARDWARE | 2D | its loop bit, plus UNIQUE
// for loops, streams and sounds made unique; a unique sound plays once at a time.
TEST_F(SoundTest, EveryVariantGetsTheModeOfItsSound) {
    // The flags can be read off the rows. Looping changes the last digit from 9 to A, and UNIQUE
    // adds 0x20000. A looping sound that is not a stream gets 0x2002A, so the loop alone is enough
    // to make it unique.
    const struct {
        bool loop, stream, makeUnique;
        audio::u32 mode;
    } cases[] = {
        {false, false, false, 0x29},
        {true, false, false, 0x2002A},
        {false, true, false, 0x20029},
        {true, true, false, 0x2002A},
        {false, false, true, 0x20029},
    };
    startCaptured();
    for (const auto& c : cases) {
        const std::string label = std::to_string(c.loop) + std::to_string(c.stream) + std::to_string(c.makeUnique);
        Sound sound(fixtures::tone().c_str(), c.loop, c.stream);
        sound.addVariant(fixtures::otherTone().c_str());
        // Called with two files already in the list, so it has to change the mode of both and not
        // just of the first.
        if (c.makeUnique) sound.setUnique();
        // A variant added after setUnique is made unique as well.
        sound.addVariant(fixtures::stereoTone().c_str());
        ASSERT_EQ(sound.variants.size(), 3u) << label;
        for (audio::Sound* variant : sound.variants) EXPECT_EQ(at::modeOf(variant), c.mode) << label;

        // Nothing is mixed, so no play ends by itself.
        std::map<std::string, int> voicesPerFile;
        // Twelve plays over three files must hit some file at least four times, whatever the draws
        // are. A sound that is not unique is therefore certain to show two voices of one file.
        for (int i = 0; i < 12; ++i) {
            fakeTime += 0.2;
            sound.play();
        }
        for (const at::VoiceInfo& v : at::voices(soundSystem)) ++voicesPerFile[v.path];
        const bool unique = (c.mode & audio::UNIQUE) != 0;
        int most = 0;
        for (const auto& entry : voicesPerFile) most = std::max(most, entry.second);
        EXPECT_EQ(most > 1, !unique) << label;
        // UNIQUE works per file and not per Sound: a unique sound keeps one voice for each file
        // that was drawn, so up to three here. Otherwise all twelve plays keep their voices.
        EXPECT_EQ(voiceCount(), unique ? voicesPerFile.size() : 12u) << label;
    }
    shutdownSound();
}

// The play time is kept also when the play failed, so a failing sound
// prints its lines at most once per guard interval.
TEST_F(SoundTest, AFailedPlayStillArmsTheRetriggerGuard) {
    startCaptured();
    std::vector<std::unique_ptr<Sound>> tracks;
    // Every track is a Sound with its own play time, so all 32 can start at the same clock
    // reading. Together they occupy every channel.
    for (int i = 0; i < 32; ++i) {
        tracks.emplace_back(new Sound(fixtures::loopTone().c_str(), true, true));
        tracks.back()->play();
    }
    ASSERT_EQ(voiceCount(), 32u);
    // Streams are never taken over, so the effect finds no channel.
    Sound effect(fixtures::tone().c_str(), false, false);
    const std::string failed = errorLine(audio::ERR_NO_FREE_CHANNEL) + errorLine(audio::ERR_INVALID_HANDLE);
    // The play at 20.05 is dropped because the failure at 20.0 was recorded. 20.15 is 0.15 s after
    // that failure and tries again, so the dropped play did not extend the guard. 20.2 is only
    // 0.05 s after the second failure and stays quiet.
    const struct {
        double at;
        std::string output;
    } plays[] = {{20.0, failed}, {20.05, ""}, {20.15, failed}, {20.2, ""}};
    for (const auto& p : plays) {
        fakeTime = p.at;
        EXPECT_EQ(capture([&] { effect.play(); }), p.output) << p.at;
        EXPECT_EQ(effect.channel, nullptr);
    }
    // Releases the streams while the system still exists; shutting down first would leave their
    // handles invalid.
    tracks.clear();
    shutdownSound();
}

// A play takes exactly one variant draw from the game's random sequence,
// even with a single variant; a dropped or unloaded play takes none.
TEST_F(SoundTest, OnlyAPlayThatGoesAheadDrawsFromTheRandomSequence) {
    const std::string missing = fixtures::folder() + "/missing.ogg";
    const struct {
        const char* name;
        std::string file;
        bool withVariant;
        double since;  // seconds after the previous play
        int draws;     // from 0 to this - 1; 0: no draw
    } cases[] = {
        {"one variant", fixtures::tone(), false, 0.2, 1},
        {"two variants", fixtures::tone(), true, 0.2, 2},
        {"within the guard", fixtures::tone(), true, 0.05, 0},
        {"not loaded", missing, false, 0.2, 0},
    };
    startCaptured();
    for (const auto& c : cases) {
        capture([&] {
            Sound sound(c.file.c_str(), false, false);
            if (c.withVariant) sound.addVariant(fixtures::otherTone().c_str());
            // Sets the previous play by hand, so that since is the exact gap the guard sees,
            // whatever the clock was before this case.
            sound.lastPlayTime = fakeTime;
            fakeTime += c.since;
            // The check replays the sequence. After seeding, play runs and the next number is
            // noted; then the same seed is set again, the expected draw is made by hand, and the
            // next number must match. A draw too many or too few would shift the sequence. With
            // one variant the expected draw is randomInt(0, 0), which still has to use up a
            // number.
            seedRandom(99);
            sound.play();
            const int next = nextRandom();
            seedRandom(99);
            if (c.draws > 0) randomInt(0, c.draws - 1);
            EXPECT_EQ(next, nextRandom()) << c.name;
        });
    }
    shutdownSound();
}

// Pause and update answer for the channel and system as they are: a sound
// that never played, or whose play has ended, has no channel to pause.
TEST_F(SoundTest, PauseAndUpdateErrorsArePrinted) {
    const std::string badHandle = errorLine(audio::ERR_INVALID_HANDLE);
    startCaptured();
    Sound neverPlayed(fixtures::tone().c_str(), false, false);
    // The sound is loaded, so the call reaches the library with an empty channel and prints. A
    // sound that failed to load stays quiet in the same call.
    EXPECT_EQ(capture([&] { neverPlayed.setPaused(true); }), badHandle);

    Sound ended(fixtures::tone().c_str(), false, false);
    ended.play();
    EXPECT_EQ(capture([&] { ended.setPaused(true); }), "");
    EXPECT_EQ(capture([&] { ended.setPaused(false); }), "");
    // Renders past the end of the tone. The channel kept in the Sound then no longer names a
    // playing voice, which is why the next pause fails although the earlier two worked.
    at::render(soundSystem, framesOf(0.6));
    updateSound();
    EXPECT_EQ(capture([&] { ended.setPaused(true); }), badHandle);

    shutdownSound();
    // After a start that was refused updateSound is silent, but after a shutdown it still calls
    // the library and prints the error.
    EXPECT_EQ(capture(updateSound), badHandle);
}
