#include "app/outer_cycle.h"

#include <gtest/gtest.h>

#include <set>

#include "core/random.h"

namespace {

TEST(OuterCycle, ChangeLevelReopensTheMapSelectOfTheModePlayed) {
    const struct {
        MatchResult result;
        int players;
        bool survival;
        GameMode mode;
    } cases[] = {
        {MatchResult::ChangeLevel, 1, false, GameMode::SinglePlayer},
        {MatchResult::ChangeLevel, 1, true, GameMode::Survival},
        {MatchResult::ChangeLevel, 2, false, GameMode::TwoPlayer},
        {MatchResult::ChangeLevel, 2, true, GameMode::TwoPlayer},
        {MatchResult::ExitToMenu, 1, false, GameMode::None},
        {MatchResult::ExitToMenu, 2, false, GameMode::None},
        {MatchResult::Resume, 1, true, GameMode::None},
        {MatchResult::Quit, 1, false, GameMode::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nextEntryMode(c.result, c.players, c.survival), c.mode)
            << static_cast<int>(c.result) << " " << c.players << " " << c.survival;
    }
}

TEST(OuterCycle, TrackNeverRepeatsAndEveryTrackIsReached) {
    seedRandom(12345);
    std::set<int> firsts;
    for (int i = 0; i < 300; ++i) firsts.insert(chooseLevelTrack(noTrack));
    EXPECT_EQ(firsts, (std::set<int>{0, 1, 2}));

    uint8_t last = noTrack;
    int counts[3] = {0, 0, 0};
    for (int game = 0; game < 3000; ++game) {
        uint8_t track = chooseLevelTrack(last);
        ASSERT_LT(track, 3);
        ASSERT_NE(track, last);
        ++counts[track];
        last = track;
    }
    for (int c : counts) EXPECT_GT(c, 800);
}

}  // namespace
