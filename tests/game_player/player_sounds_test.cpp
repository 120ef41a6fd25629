#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/clock.h"
#include "audio/sound.h"
#include "audio/sound_system.h"
#include "board_fixture.h"
#include "game/cannon_bank.h"
#include "game/upgrade.h"
#include "support/audio_testing.h"

namespace {

double fakeTime = 10.0;
double fakeNow() { return fakeTime; }

// The file that a sound's last play is heard from.
std::string heardFile(const Sound& sound) {
    audio::testing::VoiceInfo voice;
    return audio::testing::voiceOf(sound.channel, &voice) ? voice.path : "";
}

size_t playingVoicesOf(const std::string& path) {
    size_t n = 0;
    for (const audio::testing::VoiceInfo& voice : audio::testing::voices(soundSystem))
        n += voice.path == path && voice.playing;
    return n;
}

// The game's own sounds into a silent output; every step takes a second of a fake clock, so a
// sound's lastPlayTime tells the step it last played in.
class BoardSoundTest : public BoardTest {
protected:
    void SetUp() override {
        std::filesystem::create_directory_symlink(std::string(VORNIK_GAME_DIR) + "/content/sound", "content/sound");
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        setClock(fakeNow, nullptr);
        audio::testing::setManualOutput(true);
        testing::internal::CaptureStdout();
        initSound();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(soundReady);
    }
    void TearDown() override {
        board.reset();
        testing::internal::CaptureStdout();
        shutdownSound();
        testing::internal::GetCapturedStdout();
        audio::testing::resetSeams();
        setClock(nullptr, nullptr);
    }
    void timedStep(std::initializer_list<int> held = {}) {
        fakeTime += 1;
        step(held);
    }
};

TEST_F(BoardSoundTest, ControlsAndLeaksAreHeard) {
    Player& b = make(PlayerSlot::Single);
    ASSERT_TRUE(b.useFailSound->loaded);

    // S with an empty stock fails; with a stocked upgrade it is used; S never clicks.
    timedStep({6});
    EXPECT_EQ(b.useFailSound->lastPlayTime, fakeTime);
    EXPECT_EQ(heardFile(*b.useFailSound), "content/sound/button2.ogg");
    EXPECT_EQ(b.clickSound->lastPlayTime, 0.0);
    timedStep();
    b.cannons->panel->temporary.push_back(
        std::make_unique<Upgrade>(static_cast<uint8_t>(UpgradeKind::TempRange), 0.0f));
    timedStep({6});
    EXPECT_EQ(b.useSound->lastPlayTime, fakeTime);
    EXPECT_EQ(heardFile(*b.useSound), "content/sound/button3.ogg");

    // A new press of a count button clicks once; holding it does not click again.
    timedStep({2});
    const double pressed = fakeTime;
    timedStep({2});
    EXPECT_EQ(b.clickSound->lastPlayTime, pressed);
    EXPECT_EQ(heardFile(*b.clickSound), "content/sound/button1.ogg");

    // Every leak is heard, also the one that loses the board.
    addLeaker();
    timedStep();
    EXPECT_EQ(b.hurtSound->lastPlayTime, fakeTime);
    addLeaker();
    timedStep();
    EXPECT_EQ(b.boardState(), BoardState::Lost);
    EXPECT_EQ(b.hurtSound->lastPlayTime, fakeTime);
    // The static of a new leak cuts the last one off rather than piling up.
    EXPECT_EQ(heardFile(*b.hurtSound), "content/sound/static.ogg");
    EXPECT_EQ(playingVoicesOf("content/sound/static.ogg"), 1u);
}

TEST_F(BoardSoundTest, StrikesZapsAndTheDisturbButtonAreHeard) {
    Player& b = make(PlayerSlot::Left, true);

    // W clicks on a new press, like the count buttons.
    timedStep({7});
    const double pressed = fakeTime;
    EXPECT_EQ(b.clickSound->lastPlayTime, pressed);
    timedStep({7});
    EXPECT_EQ(b.clickSound->lastPlayTime, pressed);

    // A strike used from the stock comes down in the next step.
    b.cannons->panel->temporary.push_back(std::make_unique<Upgrade>(static_cast<uint8_t>(UpgradeKind::Strike), 0.0f));
    timedStep({6});
    EXPECT_EQ(b.strikeSound->lastPlayTime, 0.0);
    timedStep();
    EXPECT_EQ(b.strikeSound->lastPlayTime, fakeTime);
    EXPECT_EQ(heardFile(*b.strikeSound), "content/sound/combo_big.ogg");

    // Every released zap order is heard, in one of two sounds.
    b.zapOrders.push_back({2, 100, 100});
    if (b.frame % 2 == 0) timedStep();
    EXPECT_EQ(b.comboSound->lastPlayTime, 0.0);
    timedStep();
    EXPECT_TRUE(b.zapOrders.empty());
    EXPECT_EQ(b.comboSound->lastPlayTime, fakeTime);
    EXPECT_EQ(heardFile(*b.comboSound), "content/sound/combo1.ogg");
    b.zapOrders.push_back({2, 100, 100});
    timedStep();
    ASSERT_EQ(b.zapOrders.size(), 1u) << "an odd step releases nothing";
    {
        // The sound's pick of its second variant, the step's only draw on an empty field.
        RandomScript pick(std::vector<ScriptedDraw>{{1, 0, 1}});
        timedStep();
    }
    EXPECT_EQ(b.comboSound->lastPlayTime, fakeTime);
    EXPECT_EQ(heardFile(*b.comboSound), "content/sound/combo2.ogg");
}

}  // namespace
