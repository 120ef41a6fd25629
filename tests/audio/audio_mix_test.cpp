// What the mixer makes of our voices, rendered frame-exact from a loopback
// output: levels, pauses, loops and unique sounds as a listener hears them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio_fixtures.h"
#include "support/audio_testing.h"

using namespace audio;
namespace at = audio::testing;

namespace {

// Level of each 5 ms window of the rendered left channel.
std::vector<double> windowLevels(const std::vector<float>& out) {
    std::vector<double> levels;
    const size_t window = framesOf(0.005);
    for (size_t at = 0; at + window <= out.size() / 2; at += window) {
        levels.push_back(rms(out, at, at + window));
    }
    return levels;
}

}  // namespace

TEST(AudioMix, LevelFollowsTheChannelVolume) {
    // The level of the steady middle of a play, for each volume.
    auto levelAt = [](float volume) {
        ManualSystem s;
        Sound* tone = s.load(fixtures::tone(), LOOP_OFF, false);
        EXPECT_EQ(channel_setVolume(s.play(tone), volume), OK);
        std::vector<float> out = s.render(0.3);
        return rms(out, framesOf(0.1), framesOf(0.3));
    };
    double full = levelAt(1.0f);
    ASSERT_GT(full, 0.05);
    for (float volume : {0.6f, 0.25f}) {
        EXPECT_NEAR(levelAt(volume) / full, volume, 0.01) << volume;
    }
    EXPECT_LT(levelAt(0.0f), 1e-5);
}

TEST(AudioMix, MusicAtVolumeZeroIsSilentButKeepsPlaying) {
    ManualSystem s;
    Sound* music = s.load(fixtures::loopTone(), LOOP_NORMAL | UNIQUE, true);
    Channel* channel = s.play(music);
    ASSERT_EQ(channel_setVolume(channel, 0.0f), OK);
    std::vector<float> out = s.render(0.5);
    EXPECT_LT(rms(out, framesOf(0.05), framesOf(0.5)), 1e-5);
    at::VoiceInfo info;
    ASSERT_TRUE(at::voiceOf(channel, &info));
    EXPECT_TRUE(info.playing);
    EXPECT_GE(info.framesPlayed, framesOf(0.45));

    // Turned up again, it is heard at once.
    ASSERT_EQ(channel_setVolume(channel, 1.0f), OK);
    out = s.render(0.1);
    EXPECT_GT(rms(out, framesOf(0.05), framesOf(0.1)), 0.1);
}

TEST(AudioMix, PauseThenResumeContinuesWhereItStopped) {
    // steps.ogg gets louder every 0.1 s, so the level tells the position.
    for (bool stream : {true, false}) {
        ManualSystem s;
        Sound* track = s.load(fixtures::steps(), stream ? LOOP_NORMAL | UNIQUE : LOOP_OFF, stream);
        Channel* channel = s.play(track);
        std::vector<float> before = s.render(0.25);
        double levelBefore = rms(before, framesOf(0.21), framesOf(0.25));  // step 2

        ASSERT_EQ(channel_setPaused(channel, true), OK);
        at::VoiceInfo paused;
        ASSERT_TRUE(at::voiceOf(channel, &paused));
        std::vector<float> during = s.render(0.4);
        EXPECT_EQ(sys_update(s.system), OK);  // a paused voice is not retired
        EXPECT_LT(rms(during, framesOf(0.02), framesOf(0.4)), 1e-5) << stream;
        at::VoiceInfo still;
        ASSERT_TRUE(at::voiceOf(channel, &still));
        EXPECT_TRUE(still.paused);
        EXPECT_EQ(still.framesPlayed, paused.framesPlayed) << stream;

        ASSERT_EQ(channel_setPaused(channel, false), OK);
        std::vector<float> after = s.render(0.04);
        double levelAfter = rms(after, framesOf(0.01), framesOf(0.04));
        // Still step 2: a restart would be a third of it, running on twice it.
        EXPECT_NEAR(levelAfter / levelBefore, 1.0, 0.15) << stream;
    }
}

TEST(AudioMix, LoopingSoundsWrapWithoutAGapAndOneShotsEnd) {
    // loop.ogg is 0.2 s; two seconds cover ten wraps.
    const struct {
        bool stream;
        bool loop;
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        ManualSystem s;
        Sound* sound = s.load(fixtures::loopTone(), c.loop ? LOOP_NORMAL : LOOP_OFF, c.stream);
        Channel* channel = s.play(sound);
        std::vector<double> levels = windowLevels(s.render(2.0));
        const double steady = levels[10];
        ASSERT_GT(steady, 0.1);
        size_t quiet = 0, firstQuiet = levels.size();
        for (size_t i = 1; i < levels.size(); ++i) {
            if (levels[i] < 0.8 * steady) {
                ++quiet;
                firstQuiet = std::min(firstQuiet, i);
            }
        }
        if (c.loop) {
            EXPECT_EQ(quiet, 0u) << "stream " << c.stream;
            at::VoiceInfo info;
            ASSERT_TRUE(at::voiceOf(channel, &info));
            EXPECT_TRUE(info.playing);
            if (c.stream) {
                EXPECT_GE(info.framesPlayed, framesOf(1.95));
            }
        } else {
            // Silent from its end on (window 40 is 0.2 s).
            EXPECT_GE(firstQuiet, 39u) << "stream " << c.stream;
            EXPECT_LE(firstQuiet, 41u) << "stream " << c.stream;
            // Pausing what has ended does not keep it alive.
            EXPECT_EQ(channel_setPaused(channel, true), OK);
            EXPECT_EQ(sys_update(s.system), OK);
            EXPECT_EQ(channel_setVolume(channel, 1.0f), ERR_INVALID_HANDLE);
        }
    }
}

TEST(AudioMix, UniqueSoundNeverOverlapsItself) {
    // 440 Hz repeats every 0.1 s, so a second copy 0.1 s later adds in phase.
    const struct {
        u32 mode;
        size_t voices;
        double level;  // relative to one copy
    } cases[] = {{LOOP_OFF | UNIQUE, 1, 1.0}, {LOOP_OFF, 2, 2.0}};
    for (const auto& c : cases) {
        ManualSystem s;
        Sound* tone = s.load(fixtures::tone(), c.mode, false);
        s.play(tone);
        std::vector<float> one = s.render(0.1);
        s.play(tone);
        std::vector<float> after = s.render(0.2);
        EXPECT_EQ(at::voices(s.system).size(), c.voices);
        double ratio = rms(after, framesOf(0.05), framesOf(0.2)) / rms(one, framesOf(0.05), framesOf(0.1));
        EXPECT_NEAR(ratio, c.level, 0.1) << c.mode;
    }
}
