#include <gtest/gtest.h>

#include <limits>
#include <tuple>
#include <vector>

#include "board_fixture.h"
#include "game/cannon_bank.h"
#include "game/control_button.h"
#include "game/level.h"
#include "game/upgrade.h"
#include "savedata/score_file.h"
#include "support/fake_input.h"

namespace {

TEST(BoardViewport, BoxesToTheTargetAspect) {
    struct Case {
        int16_t w, h;
        BoardViewport single, left, right;
    };
    const Case cases[] = {
        {1000, 600, {100, 0, 800, 600}, {0, 113, 500, 374}, {500, 113, 500, 374}},
        {1920, 1080, {240, 0, 1440, 1080}, {0, 180, 960, 720}, {960, 180, 960, 720}},
        {1024, 768, {0, 0, 1024, 768}, {0, 192, 512, 384}, {512, 192, 512, 384}},
        // An 8:3 window gives each board of a bout one half.
        {1600, 600, {400, 0, 800, 600}, {0, 0, 800, 600}, {800, 0, 800, 600}},
        // Wider than 8:3: the pair is pillarboxed too, and the right board starts past the bar.
        {3840, 1080, {1200, 0, 1440, 1080}, {480, 0, 1440, 1080}, {1920, 0, 1440, 1080}},
        // 0.0027 off 4:3 is more than the tolerance: one row is boxed off above and below.
        {1280, 962, {0, 1, 1280, 960}, {0, 241, 640, 480}, {640, 241, 640, 480}},
    };
    for (const Case& c : cases) {
        const std::pair<PlayerSlot, BoardViewport> expected[] = {
            {PlayerSlot::Single, c.single}, {PlayerSlot::Left, c.left}, {PlayerSlot::Right, c.right}};
        for (const auto& [slot, want] : expected) {
            const BoardViewport got = boardViewport(slot, c.w, c.h);
            SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " slot " << int(slot));
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
            EXPECT_EQ(got.w, want.w);
            EXPECT_EQ(got.h, want.h);
        }
    }
}

TEST(SpeedUpBanner, CoversWholeBlinkCycles) {
    const std::pair<int32_t, uint16_t> cases[] = {{0, 0},      {15, 0},     {16, 50},    {65, 50},
                                                  {66, 100},   {500, 500},  {515, 500},  {516, 550},
                                                  {65485, 65500}, {65535, 65535}};
    for (const auto& [line, steps] : cases) EXPECT_EQ(speedUpBannerSteps(line), steps) << "line value " << line;
}

TEST(ScoreBar, FillsAgainstTheBestOrTheTarget) {
    struct Case {
        uint32_t shown, score, target, best;
        uint32_t limit;
        float width, r, g;
    };
    const Case cases[] = {
        // No stored best: the target, while the score is above 0.
        {5000, 5000, 10000, 0, 10000, 105, 1, 1},
        // A best at least the target, or a score not past the best: the best.
        {0, 0, 10000, 20000, 20000, 0, 1, 0},
        {4000, 4000, 10000, 8000, 8000, 105, 1, 1},
        {8000, 8000, 10000, 8000, 8000, 210, 0, 1},
        {9000, 9000, 10000, 8000, 10000, 189, 0.2f, 1},
        // A target of 0 with no stored best: a limit of 1, so a shown score of 1 fills the bar green.
        {1, 1, 0, 0, 1, 210, 0, 1},
        {0, 0, 0, 0, 1, 0, 1, 0},
        {3, 3, 0, 0, 1, 210, 0, 1},
        // Survival with a best: against the best, pure green from the limit on.
        {700, 700, 0, 600, 600, 210, 0, 1},
        {150, 150, 0, 600, 600, 52.5f, 1, 0.5f},
        // A limit of 3 halves to 1.5, not 1.
        {1, 1, 0, 3, 3, 70, 1, 2.0f / 3},
    };
    for (const Case& c : cases) {
        const ScoreBar bar = scoreBar(c.shown, c.score, c.target, c.best);
        SCOPED_TRACE(testing::Message() << "shown " << c.shown << " target " << c.target << " best " << c.best);
        EXPECT_EQ(bar.limit, c.limit);
        EXPECT_FLOAT_EQ(bar.width, c.width);
        EXPECT_FLOAT_EQ(bar.r, c.r);
        EXPECT_FLOAT_EQ(bar.g, c.g);
    }
}

TEST_F(BoardTest, BuildsItsControlsAndReadsItsMap) {
    TestMap map;
    map.speedUp = 516;
    map.target = 1550;
    writeMap(2, map);

    Player& single = make(PlayerSlot::Single, false, 2);
    EXPECT_EQ(single.speedUpSteps, 550);
    EXPECT_EQ(single.targetScore, 1550u);
    EXPECT_FLOAT_EQ(single.lightDir[0], -1.0f);
    EXPECT_FLOAT_EQ(single.ambient[2], 0.7f);
    EXPECT_EQ(single.viewportX(), 100);
    EXPECT_EQ(single.side, 1);
    EXPECT_FALSE(single.controls[7]) << "a single board has no W";
    EXPECT_EQ(single.controls[6]->key, 'S');
    EXPECT_EQ(single.controls[6]->mouse, 1);
    EXPECT_EQ(single.controls[0]->hitX, 110);

    Player& left = make(PlayerSlot::Left, true, 2);
    EXPECT_EQ(left.targetScore, 0u) << "an endless board has no target";
    EXPECT_EQ(left.viewportY(), 113);
    ASSERT_TRUE(left.controls[7]);
    EXPECT_STREQ(left.controls[7]->label, "W");
    EXPECT_EQ(left.controls[7]->key, 'W');
    EXPECT_EQ(left.controls[7]->mouse, 0);
    // Survival boards of a bout are made stronger.
    EXPECT_FLOAT_EQ(left.cannons->damage, 3 * 1.2f);

    Player& right = make(PlayerSlot::Right, true, 2);
    EXPECT_EQ(right.side, 2);
    EXPECT_EQ(right.viewportX(), 500);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(right.controls[i]->key, 0) << i;
        EXPECT_EQ(right.controls[i]->mouse, 1) << i;
    }
    EXPECT_STREQ(right.controls[2]->label, "2");
    EXPECT_STREQ(right.controls[7]->label, "");
    EXPECT_EQ(right.controls[0]->hitX, 506);

    Player& survivor = make(PlayerSlot::Single, true, 2);
    EXPECT_FLOAT_EQ(survivor.cannons->damage, 3 * 1.1f);
}

TEST_F(BoardTest, HugeSpeedUpLineClampsTheBanner) {
    TestMap map;
    map.speedUp = 65535;
    writeMap(1, map);
    EXPECT_EQ(make(PlayerSlot::Single).speedUpSteps, 65535);
}

TEST_F(BoardTest, EachModeReadsItsOwnBest) {
    std::vector<uint8_t> table(160, 0);
    table[4 * 2 + 3] = 100;
    table[80 + 4 * 2 + 3] = 200;
    writeFileBytes("content/scores.dat", table);
    writeMap(3, TestMap());
    // Both boards of a bout read the survival table.
    const std::tuple<PlayerSlot, bool, uint32_t> cases[] = {
        {PlayerSlot::Single, false, 100}, {PlayerSlot::Single, true, 200},
        {PlayerSlot::Left, true, 200},    {PlayerSlot::Right, true, 200}};
    for (const auto& [slot, survival, best] : cases) {
        EXPECT_EQ(make(slot, survival, 3).bestScore, best) << "slot " << int(slot) << " survival " << survival;
    }
}

// The stored best of map 3 in both tables is 100; the board scored `score` and ended in `state`.
TEST_F(BoardTest, SavesOnlyWhatTheRulesAllow) {
    struct Case {
        const char* what;
        PlayerSlot slot;
        bool survival;
        BoardState state;
        uint32_t score;
        uint32_t storedGame, storedSurvival;
    };
    const Case cases[] = {
        {"game lost", PlayerSlot::Single, false, BoardState::Lost, 500, 100, 100},
        {"game left while playing", PlayerSlot::Single, false, BoardState::Playing, 500, 100, 100},
        {"game completed higher", PlayerSlot::Single, false, BoardState::Completed, 500, 500, 100},
        {"game completed lower", PlayerSlot::Single, false, BoardState::Completed, 50, 100, 100},
        {"survival left while playing", PlayerSlot::Single, true, BoardState::Playing, 500, 100, 500},
        {"survival lost", PlayerSlot::Single, true, BoardState::Lost, 700, 100, 700},
        {"survival lower", PlayerSlot::Single, true, BoardState::Lost, 70, 100, 100},
        {"bout, left board", PlayerSlot::Left, true, BoardState::Completed, 500, 100, 100},
        {"bout, right board", PlayerSlot::Right, true, BoardState::Lost, 500, 100, 100},
    };
    writeMap(3, TestMap());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> table(160, 0);
        table[4 * 2 + 3] = 100;
        table[80 + 4 * 2 + 3] = 100;
        writeFileBytes("content/scores.dat", table);

        Player& b = make(c.slot, c.survival, 3);
        EXPECT_EQ(b.bestScore, 100u);
        b.score = c.score;
        b.state = static_cast<uint8_t>(c.state);
        testing::internal::CaptureStdout();
        board.reset();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(readHighScore(3), c.storedGame);
        EXPECT_EQ(readSurvivalHighScore(3), c.storedSurvival);
    }
}

TEST_F(BoardTest, ResultTellsAHiScoreOfASingleBoard) {
    struct Case {
        PlayerSlot slot;
        bool survival;
        BoardState state;
        uint32_t score, best;
        MatchOutcome result;
    };
    const Case cases[] = {
        {PlayerSlot::Single, false, BoardState::Playing, 900, 100, MatchOutcome::None},
        {PlayerSlot::Single, false, BoardState::Completed, 900, 100, MatchOutcome::StageCompletedHiScore},
        {PlayerSlot::Single, false, BoardState::Completed, 100, 100, MatchOutcome::StageCompleted},
        {PlayerSlot::Single, false, BoardState::Lost, 900, 100, MatchOutcome::GameOver},
        {PlayerSlot::Single, true, BoardState::Lost, 900, 100, MatchOutcome::GameOverHiScore},
        {PlayerSlot::Single, true, BoardState::Lost, 100, 100, MatchOutcome::GameOver},
        {PlayerSlot::Left, true, BoardState::Completed, 900, 100, MatchOutcome::StageCompleted},
        {PlayerSlot::Right, true, BoardState::Lost, 900, 100, MatchOutcome::GameOver},
    };
    for (const Case& c : cases) {
        Player& b = make(c.slot, c.survival);
        b.state = static_cast<uint8_t>(c.state);
        b.score = c.score;
        b.bestScore = c.best;
        EXPECT_EQ(b.result(), c.result) << int(c.slot) << " survival " << c.survival << " state " << int(c.state)
                                        << " score " << c.score;
    }
    Player& b = make(PlayerSlot::Right, true);
    b.setWon();
    EXPECT_EQ(b.boardState(), BoardState::Completed);
}

TEST_F(BoardTest, FirstStepCountsOneAndResetsTheComboTimer) {
    Player& b = make(PlayerSlot::Single);
    b.combo = 4;
    step();
    EXPECT_EQ(b.frame, 1u);
    EXPECT_EQ(b.combo, 0);
    EXPECT_EQ(b.comboTimer, 0.0f);
    EXPECT_EQ(b.hurt, 0) << "an empty meter stays at 0";

    // A kill in the step in which the combo runs out starts a new combo.
    b.combo = 7;
    b.comboTimer = 0.01f;
    addDead(1);
    step();
    EXPECT_EQ(b.combo, 1);
    EXPECT_FLOAT_EQ(b.comboTimer, 1 / 0.65f);

    // The step takes 0.02 in double: a timer standing at 0.02f (a hair below 0.02) runs out.
    for (const auto& [timer, kept] : {std::pair<float, bool>{0.02f, false}, {0.0201f, true}}) {
        b.combo = 7;
        b.comboTimer = timer;
        step();
        EXPECT_EQ(b.combo, kept ? 7 : 0) << "timer " << timer;
    }
}

TEST_F(BoardTest, SecondLeakWithinTheWindowLosesTheBoard) {
    for (const auto& [gap, lost] : {std::pair<int, bool>{119, true}, {120, false}}) {
        SCOPED_TRACE(testing::Message() << "second leak " << gap << " steps after the first");
        Player& b = make(PlayerSlot::Single);
        addLeaker();
        step();
        EXPECT_EQ(b.hurt, 300);
        EXPECT_EQ(b.hurtAccum, 85);
        EXPECT_EQ(b.boardState(), BoardState::Playing);
        for (int i = 1; i < gap; ++i) step();
        addLeaker();
        step();
        EXPECT_EQ(b.hurt, lost ? 481 : 480);
        // The second value fell to 0 meanwhile and takes the raised hurt / 3.5.
        EXPECT_EQ(b.hurtAccum, 137);
        EXPECT_EQ(b.boardState(), lost ? BoardState::Lost : BoardState::Playing);
        EXPECT_EQ(b.tally.leaks, 2u);
    }
}

TEST_F(BoardTest, TheLeakThatLosesIsTheLastOneCounted) {
    Player& b = make(PlayerSlot::Single);
    b.state = static_cast<uint8_t>(BoardState::Lost);
    addLeaker();
    step();
    EXPECT_EQ(b.hurt, 0) << "a finished board ignores its level's leaks";
    EXPECT_EQ(b.tally.leaks, 0u);
}

TEST_F(BoardTest, ComboQueuesZapOrdersEveryTenCounts) {
    Player& b = make(PlayerSlot::Single);
    addDead(40);
    step();
    EXPECT_EQ(b.combo, 40);
    // Each count scores (combo + 1) / 2: 1 + 1 + 2 + 2 + ... + 20 + 20.
    EXPECT_EQ(b.score, 420u);
    std::vector<int> counts;
    for (const ZapOrder& o : b.zapOrders) counts.push_back(o.count);
    EXPECT_EQ(counts, (std::vector<int>{2, 3, 3, 4}));
    EXPECT_FLOAT_EQ(b.zapOrders[0].x, 100.0f);

    // With bonus zaps running every even count queues one more zap: the tenth queues two orders.
    Player& bonus = make(PlayerSlot::Single);
    bonus.cannons->panel->bonusZapTimer = 100;
    addDead(10);
    step();
    counts.clear();
    for (const ZapOrder& o : bonus.zapOrders) counts.push_back(o.count);
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 1, 2, 1}));
}

TEST_F(BoardTest, ZapOrdersLeaveOneEverySecondStepInTheirOrder) {
    Player& b = make(PlayerSlot::Single);
    Enemy& target = *b.level->enemies[b.level->addEnemy(4, false)];
    target.y = 100;
    target.hp = target.pendingHp = target.maxHp = 100;
    b.zapOrders = {{2, 10, 20}, {3, 30, 40}, {4, 50, 60}};
    std::vector<size_t> left;
    for (int i = 0; i < 6; ++i) {
        step();
        left.push_back(b.zapOrders.size());
    }
    EXPECT_EQ(left, (std::vector<size_t>{3, 2, 2, 1, 1, 0}));
    EXPECT_EQ(b.tally.zapOrdersReleased, 3u);
    // Each release lights a blue flash where its kill was.
    ASSERT_EQ(b.flashes.size(), 3u);
    EXPECT_FLOAT_EQ(b.flashes[2].x, 50.0f);
    EXPECT_FLOAT_EQ(b.flashes[2].b, 40.0f);
    EXPECT_FLOAT_EQ(b.flashes[2].radius, 100.0f);
    EXPECT_EQ(b.flashes[2].totalLife, 165);
    // Nine zaps of 2, each with its beam.
    EXPECT_FLOAT_EQ(target.hp, 82.0f);
    EXPECT_EQ(b.level->beams.size(), 9u);
}

TEST_F(BoardTest, StrikeHitsTheWholeFieldAndItsFlashFades) {
    Player& b = make(PlayerSlot::Single);
    float hpBefore[2];
    for (int i = 0; i < 2; ++i) {
        Enemy& e = *b.level->enemies[b.level->addEnemy(4, false)];
        e.y = 100 + 50 * i;
        e.hp = e.pendingHp = e.maxHp = 10.0f * (i + 1);
        hpBefore[i] = e.hp;
    }
    b.cannons->panel->temporary.push_back(std::make_unique<Upgrade>(static_cast<uint8_t>(UpgradeKind::Strike), 0.0f));
    step({6});
    step();
    // 0.3 of the full hit points and 0.7 from every live enemy, a red beam to each.
    EXPECT_FLOAT_EQ(b.level->enemies[0]->hp, hpBefore[0] - 3.7f);
    EXPECT_FLOAT_EQ(b.level->enemies[1]->hp, hpBefore[1] - 6.7f);
    EXPECT_EQ(b.level->beams.size(), 2u);
    ASSERT_EQ(b.flashes.size(), 1u);
    const LightFlash& flash = b.flashes[0];
    EXPECT_FLOAT_EQ(flash.r, 7.0f);
    EXPECT_FLOAT_EQ(flash.x, 192.0f);
    EXPECT_FLOAT_EQ(flash.y, 600.0f);
    EXPECT_FLOAT_EQ(flash.radius, 400.0f);
    EXPECT_EQ(flash.totalLife, 250);
    EXPECT_EQ(b.strikeFlash, 220);
    EXPECT_EQ(b.tally.strikeSteps, 1u) << "one use, one strike";

    // The board's red glare fades one a step and stays out.
    std::vector<int> glare;
    for (int i = 0; i < 3; ++i) {
        step();
        glare.push_back(b.strikeFlash);
    }
    EXPECT_EQ(glare, (std::vector<int>{219, 218, 217}));
    for (int i = 0; i < 250; ++i) step();
    EXPECT_EQ(b.strikeFlash, 0);
    EXPECT_TRUE(b.flashes.empty());
}

TEST_F(BoardTest, AKillLeavesADarkMarkAndThreeToFiveRedDrops) {
    for (int drops : {3, 5}) {
        SCOPED_TRACE(testing::Message() << drops << " drops");
        Player& b = make(PlayerSlot::Single);
        addDead(1, false, 150, 250);
        RandomScript script(std::vector<ScriptedDraw>{{drops, 3, 5}});
        step();
        ASSERT_EQ(b.splats.size(), 1u + drops);
        EXPECT_EQ(b.splats[0].red, 0.0f) << "the dark mark first";
        EXPECT_EQ(b.splats[0].size, 4.0f);
        for (size_t i = 1; i < b.splats.size(); ++i) EXPECT_GE(b.splats[i].red, 0.5f) << i;
        EXPECT_TRUE(b.debris.pieces.empty()) << "only an overkill throws debris";
        EXPECT_EQ(b.combo, 1);
    }
}

TEST_F(BoardTest, AnOverkillCountsTwice) {
    Player& b = make(PlayerSlot::Single);
    addDead(1, true, 150, 250);
    step();
    EXPECT_EQ(b.combo, 2);
    EXPECT_EQ(b.score, 2u);
    // Two dark marks, each with its red drops (3 with every draw 0).
    ASSERT_EQ(b.splats.size(), 8u);
    EXPECT_EQ(b.splats[0].life, 1) << "a dark mark first";
    EXPECT_EQ(b.splats[4].life, 1);
    EXPECT_EQ(b.debris.pieces.size(), 1u);
    EXPECT_EQ(b.tally.overkills, 1u);
    EXPECT_FLOAT_EQ(b.comboTimer, 1 / 0.65f + 1 / 0.8f);
    // Thrown up at 1 a step, the piece falls back and is gone in its 140th step.
    for (int i = 1; i < 139; ++i) step();
    EXPECT_EQ(b.debris.pieces.size(), 1u);
    step();
    EXPECT_TRUE(b.debris.pieces.empty());
}

TEST_F(BoardTest, KillsKeepScoringAndPendingStrikesRepeatAfterTheEnd) {
    Player& b = make(PlayerSlot::Single);
    b.state = static_cast<uint8_t>(BoardState::Lost);
    b.cannons->panel->pendingStrikes = 1;
    addDead(1);
    step();
    EXPECT_EQ(b.score, 1u);
    for (int i = 0; i < 3; ++i) step();
    // The bank that counts strikes down is no longer updated.
    EXPECT_EQ(b.tally.strikeSteps, 4u);
    EXPECT_EQ(b.strikeFlash, 220);
    EXPECT_EQ(b.cannons->panel->pendingStrikes, 1);
}

TEST_F(BoardTest, ScoreHoldsAtItsTop) {
    Player& b = make(PlayerSlot::Single);
    b.score = std::numeric_limits<uint32_t>::max() - 3;
    b.combo = 99;
    b.comboTimer = 5;
    addDead(1);
    step();
    EXPECT_EQ(b.score, std::numeric_limits<uint32_t>::max());
}

TEST_F(BoardTest, ShownScoreClimbsEveryThirdStepWithoutPassing) {
    Player& b = make(PlayerSlot::Single);
    b.score = 100;
    std::vector<uint32_t> shown;
    for (int i = 0; i < 9; ++i) {
        step();
        shown.push_back(b.shownScore);
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{0, 0, 7, 7, 7, 14, 14, 14, 20}));
    b.shownScore = 99;
    for (int i = 0; i < 6; ++i) step();
    EXPECT_EQ(b.shownScore, 100u);
}

TEST_F(BoardTest, SurvivalWithoutABestShowsANewRecordAtOnce) {
    Player& b = make(PlayerSlot::Single, true);
    step();
    EXPECT_EQ(b.signs.shown[2], 0);
    b.score = 1;
    step();
    EXPECT_EQ(b.signs.shown[0], 0) << "no goal without a target";
    EXPECT_EQ(b.signs.shown[2], 1);
}

TEST_F(BoardTest, RecordSignFromTwoPercentOfTheBest) {
    Player& b = make(PlayerSlot::Single);
    b.bestScore = 1000;
    b.score = 20;
    step();
    EXPECT_EQ(b.signs.shown[1], 0);
    b.score = 21;
    step();
    EXPECT_EQ(b.signs.shown[1], 1);
    // Past the best and still below the target: the goal sign and the new record.
    b.targetScore = 5000;
    b.score = 1001;
    step();
    EXPECT_EQ(b.signs.shown[0], 1);
    EXPECT_EQ(b.signs.shown[2], 1);
}

// After one step: which of the goal sign (past the best, target ahead), the record sign (best
// still ahead) and the new-record sign a one-player board asks for.
TEST_F(BoardTest, ScoreSignsFollowTheScoreAgainstTheBestAndTheTarget) {
    struct Case {
        uint32_t score, target, best;
        uint8_t goal, record, newRecord;
    };
    const Case cases[] = {
        {0, 1000, 0, 0, 0, 0},
        {20, 1000, 1000, 0, 0, 0},
        {21, 1000, 1000, 0, 1, 0},
        {1000, 1000, 1000, 0, 1, 0},
        // Past the best: the goal sign up to the target itself, the new record from the first point.
        {1000, 1000, 999, 1, 0, 1},
        {1001, 1000, 999, 0, 0, 1},
        {11, 5000, 10, 1, 0, 1},
        // Without a stored best both wait for 2 % of the target.
        {100, 5000, 0, 0, 0, 0},
        {101, 5000, 0, 1, 0, 1},
        // Survival: no target, so no goal sign.
        {1, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score << " target " << c.target << " best " << c.best);
        Player& b = make(PlayerSlot::Single);
        b.score = c.score;
        b.targetScore = c.target;
        b.bestScore = c.best;
        step();
        EXPECT_EQ(b.signs.shown[0], c.goal);
        EXPECT_EQ(b.signs.shown[1], c.record);
        EXPECT_EQ(b.signs.shown[2], c.newRecord);
    }

    // The signs fade in also after the end; a bout's boards never show theirs.
    Player& ended = make(PlayerSlot::Single);
    ended.state = static_cast<uint8_t>(BoardState::Lost);
    ended.bestScore = 100;
    ended.score = 50;
    for (int i = 0; i < 51; ++i) step();
    EXPECT_FLOAT_EQ(ended.signs.alpha[1], 1.0f);
    Player& bout = make(PlayerSlot::Left, true);
    bout.score = 500;
    step();
    EXPECT_EQ(bout.signs.shown[2], 0);
}

TEST_F(BoardTest, CountButtonsTheFirstPressedWins) {
    Player& b = make(PlayerSlot::Single);
    step({3, 2});
    EXPECT_EQ(b.cannons->requestedCount(), 2);
    EXPECT_EQ(b.controls[3]->held, 0) << "not polled after the winner";
    step({0});
    EXPECT_EQ(b.cannons->requestedCount(), 0);
}

TEST_F(BoardTest, MixMovesBothWaysWhenBothAreHeld) {
    Player& b = make(PlayerSlot::Single);
    step({4});
    EXPECT_FLOAT_EQ(b.cannons->mix, 50.7f);
    step({4, 5});
    EXPECT_FLOAT_EQ(b.cannons->mix, 50.7f);
    step({5});
    EXPECT_FLOAT_EQ(b.cannons->mix, 50.0f);
}

TEST_F(BoardTest, HoldingSUsesOneUpgrade) {
    Player& b = make(PlayerSlot::Single);
    auto& stock = b.cannons->panel->temporary;
    for (int i = 0; i < 3; ++i)
        stock.push_back(std::make_unique<Upgrade>(static_cast<uint8_t>(UpgradeKind::TempDamage), 0.0f));
    for (int i = 0; i < 5; ++i) step({6});
    EXPECT_EQ(stock.size(), 2u);
    step();
    step({6});
    EXPECT_EQ(stock.size(), 1u);
    EXPECT_EQ(b.tally.upgradesUsed, 2u);
}

TEST_F(BoardTest, WTogglesTheDisturbOnANewPressAndTheMeterLocksTheCannons) {
    Player& b = make(PlayerSlot::Left, true);
    // Rising: locked from 2 on, but for the one step at 100.
    for (int i = 1; i <= 200; ++i) {
        step(i <= 5 ? std::initializer_list<int>{7} : std::initializer_list<int>{});
        ASSERT_EQ(b.disturb, i);
        const bool locked = i >= 2 && i != 100;
        ASSERT_EQ(b.cannons->locked, locked) << "meter " << i;
    }
    step();
    EXPECT_EQ(b.disturb, 200);
    // Falling: free from 100 down, but for the one step at 2.
    for (int i = 199; i >= 0; --i) {
        step(i >= 197 ? std::initializer_list<int>{7} : std::initializer_list<int>{});
        ASSERT_EQ(b.disturb, i);
        const bool locked = i >= 101 || i == 2;
        ASSERT_EQ(b.cannons->locked, locked) << "meter " << i;
    }
    EXPECT_EQ(b.cannons->requestedCount(), 1) << "the request comes back";
    EXPECT_EQ(b.disturbOn, 0);

    Player& single = make(PlayerSlot::Single);
    for (int i = 0; i < 5; ++i) step({7});
    EXPECT_EQ(single.disturb, 0) << "a one-player board has no meter";
}

TEST_F(BoardTest, FullIncomingDisturbSendsEnemiesWithARedFlash) {
    TestMap map;
    map.interval = 10;
    map.waveLength = 100;
    writeMap(4, map);
    Player& b = make(PlayerSlot::Right, true, 4);
    b.setIncomingDisturb(200);
    // The extra spawn comes every 3 intervals of a wave: after 30 calls.
    for (int i = 0; i < 31; ++i) step();
    ASSERT_EQ(b.flashes.size(), 1u);
    // A pure red flash on the new enemy.
    const Enemy& sent = *b.level->enemies.back();
    EXPECT_FLOAT_EQ(b.flashes[0].x, sent.x);
    EXPECT_FLOAT_EQ(b.flashes[0].y, sent.y);
    EXPECT_FLOAT_EQ(b.flashes[0].r, 1.5f);
    EXPECT_FLOAT_EQ(b.flashes[0].g, 0.0f);
    EXPECT_FLOAT_EQ(b.flashes[0].b, 0.0f);
    EXPECT_FLOAT_EQ(b.flashes[0].radius, 65.0f);
    EXPECT_EQ(b.flashes[0].totalLife, 75);
    b.setIncomingDisturb(199);
    for (int i = 0; i < 80; ++i) step();
    EXPECT_EQ(b.flashes.size(), 0u) << "below 200 no more come, and the flash has died";
}

TEST_F(BoardTest, InputIsIgnoredOnceTheBoardEndedInThisStep) {
    // Cleared: one wave of 10 steps with nothing in it ends in the 11th step.
    TestMap map;
    map.waveLength = 10;
    writeMap(5, map);
    Player& cleared = make(PlayerSlot::Single, false, 5);
    for (int i = 0; i < 10; ++i) step();
    ASSERT_EQ(cleared.boardState(), BoardState::Playing);
    const uint8_t progress = cleared.cannons->progress;
    step({3, 4, 6});
    EXPECT_EQ(cleared.boardState(), BoardState::Completed);
    // The bank still steps in the step that ended the board, and never after.
    EXPECT_EQ(cleared.cannons->progress, progress + 1);
    step();
    EXPECT_EQ(cleared.cannons->progress, progress + 1);
    EXPECT_EQ(cleared.cannons->requestedCount(), 1);
    EXPECT_FLOAT_EQ(cleared.cannons->mix, 50.0f);
    EXPECT_EQ(cleared.useLatch, 0);
    EXPECT_EQ(cleared.controls[3]->held, 0);

    // Lost to a leak, with the disturb button of a bout held.
    Player& lost = make(PlayerSlot::Left, true);
    lost.hurt = 400;
    addLeaker();
    addDead(1);
    step({0, 7});
    EXPECT_EQ(lost.boardState(), BoardState::Lost);
    EXPECT_EQ(lost.score, 1u) << "the rest of the step still runs";
    EXPECT_EQ(lost.cannons->requestedCount(), 1);
    EXPECT_EQ(lost.disturbOn, 0);
    EXPECT_EQ(lost.disturb, 0);
    // Later steps do not poll either.
    step({0});
    EXPECT_EQ(lost.cannons->requestedCount(), 1);
}

// A click in the middle of each button where the HUD draws it, in window pixels from the top
// left: the mouse board's buttons sit where they are drawn and do what they show.
TEST_F(BoardTest, MouseBoardButtonsSitWhereTheyAreDrawn) {
    struct Place {
        int x, y;
    };
    const Place places[8] = {{10, 563}, {106, 563}, {202, 563}, {298, 563},
                             {724, 134}, {724, 314}, {470, 230}, {533, 19}};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(testing::Message() << "control " << i);
        Player& b = make(PlayerSlot::Right, true);
        b.cannons->panel->temporary.push_back(
            std::make_unique<Upgrade>(static_cast<uint8_t>(UpgradeKind::TempDamage), 0.0f));
        FakeInput mouse;
        mouse.buttons[MouseButton::Left] = true;
        mouse.moveMouse(b.viewportX() + (places[i].x + 16) * b.viewW / 800,
                        b.viewportY() + (places[i].y + 16) * b.viewH / 600);
        b.update();
        EXPECT_EQ(b.cannons->requestedCount(), i < 4 ? i : 1);
        EXPECT_FLOAT_EQ(b.cannons->mix, i == 4 ? 50.7f : i == 5 ? 49.3f : 50.0f);
        EXPECT_EQ(b.cannons->panel->temporary.size(), i == 6 ? 0u : 1u);
        EXPECT_EQ(b.disturbOn, i == 7 ? 1 : 0);
    }
    // Only the count buttons of the mouse board carry a label.
    Player& right = make(PlayerSlot::Right, true);
    const char* const labels[8] = {"0", "1", "2", "3", "", "", "", ""};
    for (int i = 0; i < 8; ++i) EXPECT_STREQ(right.controls[i]->label, labels[i]) << i;
}

// A single board in a 1000 x 600 window takes one window pixel for a HUD unit, 100 pixels
// right: each button answers the mouse over its whole 32 x 32 face where the HUD draws it, and
// not beside it.
TEST_F(BoardTest, SingleBoardButtonsAnswerOverTheirWholeFace) {
    struct Place {
        int x, y;
    };
    const Place places[7] = {{10, 563}, {106, 563}, {202, 563}, {298, 563}, {724, 134}, {724, 314}, {470, 230}};
    struct Point {
        int dx, dy;
        bool inside;
    };
    const Point points[] = {{1, 1, true},    {31, 1, true},   {1, 31, true},   {31, 31, true},
                            {-2, 16, false}, {34, 16, false}, {16, -2, false}, {16, 34, false}};
    Player& b = make(PlayerSlot::Single);
    FakeInput mouse;
    mouse.buttons[MouseButton::Left] = true;
    for (int i = 0; i < 7; ++i)
        for (const Point& p : points) {
            mouse.moveMouse(b.viewportX() + places[i].x + p.dx, b.viewportY() + places[i].y + p.dy);
            EXPECT_EQ(b.controls[i]->poll(), p.inside) << "control " << i << " at +" << p.dx << ", +" << p.dy;
        }
}

TEST_F(BoardTest, MouseBoardIsPlayedInsideItsHitBoxes) {
    Player& b = make(PlayerSlot::Right, true);
    step({3});
    EXPECT_EQ(b.cannons->requestedCount(), 3);
    step({7});
    EXPECT_EQ(b.disturbOn, 1);
}

}  // namespace
