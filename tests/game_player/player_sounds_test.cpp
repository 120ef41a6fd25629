#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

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
    EXPECT_EQ(b.clickSound->lastPlayTime, 0.0);
    timedStep();
    b.cannons->panel->temporary.push_back(
        std::make_unique<Upgrade>(static_cast<uint8_t>(UpgradeKind::TempRange), 0.0f));
    timedStep({6});
    EXPECT_EQ(b.useSound->lastPlayTime, fakeTime);

    // A new press of a count button clicks once; holding it does not click again.
    timedStep({2});
    const double pressed = fakeTime;
    timedStep({2});
    EXPECT_EQ(b.clickSound->lastPlayTime, pressed);

    // Every leak is heard, also the one that loses the board.
    addLeaker();
    timedStep();
    EXPECT_EQ(b.hurtSound->lastPlayTime, fakeTime);
    addLeaker();
    timedStep();
    EXPECT_EQ(b.boardState(), BoardState::Lost);
    EXPECT_EQ(b.hurtSound->lastPlayTime, fakeTime);
}

}  // namespace
