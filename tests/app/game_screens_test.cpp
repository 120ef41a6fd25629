#include "app/game_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "audio/sound_system.h"
#include "core/clock.h"
#include "support/audio_testing.h"

namespace {

// Long after the start, past every sound's retrigger guard.
double lateNow() { return 100; }
void noSleep(double) {}

bool levelVoice(const std::string& path, audio::testing::VoiceInfo* info) {
    for (const auto& v : audio::testing::voices(soundSystem)) {
        if (v.path.find(path) == std::string::npos) continue;
        *info = v;
        return true;
    }
    return false;
}

// Every level track plays as a looping stream, so a long survival game never
// falls silent, and it ends with its game.
TEST(GameScreens, LevelMusicLoopsAsAStreamUntilItsGameEnds) {
    setClock(lateNow, noSleep);
    audio::testing::setManualOutput(true);
    testing::internal::CaptureStdout();
    initSound();
    testing::internal::GetCapturedStdout();
    {
        GameScreens screens;
        for (const char* track : levelTracks) {
            screens.startLevelMusic((std::string(VORNIK_GAME_DIR) + "/" + track).c_str());
            audio::testing::VoiceInfo v;
            ASSERT_TRUE(levelVoice(track, &v)) << track << " does not play";
            EXPECT_TRUE(v.looping) << track;
            EXPECT_TRUE(v.stream) << track;
            EXPECT_FALSE(v.paused) << track;
            screens.destroyLevelMusic();
            EXPECT_EQ(screens.levelMusic(), nullptr);
            EXPECT_FALSE(levelVoice(track, &v)) << track << " plays on after its game";
        }
    }
    testing::internal::CaptureStdout();
    shutdownSound();
    testing::internal::GetCapturedStdout();
    audio::testing::resetSeams();
    setClock(nullptr, nullptr);
}

}  // namespace
