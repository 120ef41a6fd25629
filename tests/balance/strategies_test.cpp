/*
 * Checks that strategy names survive parsing and printing, then that strategies hold the right
 * keys for a given board. Most tests build a board with make(), place cannons, squares and
 * counters by hand, and call the strategy through look() without stepping the game, so the keys
 * depend on what was set up and on what the strategy remembers. The test of the first-time and
 * stock players instead plays a whole run and reads its summary.
 */
#include <gtest/gtest.h>

#include <memory>

#include "balance_fixture.h"
#include "game/cannon_bank.h"
#include "game/level.h"
#include "game/upgrade.h"
#include "strategies.h"

namespace {

TEST(StrategyNames, ReadBackAsTheyAreWritten) {
    for (const char* name : {"first1", "first2", "first3", "stock1", "stock2", "stock3", "good"}) {
        StrategyChoice choice;
        ASSERT_TRUE(parseStrategy(name, &choice)) << name;
        EXPECT_EQ(strategyName(choice), name);
    }
    // Near misses: no digit, a digit outside 1 to 3, a second digit, a digit after good, a capital
    // and a space. The empty string has to fail too.
    for (const char* name : {"", "first", "first0", "first4", "stock12", "good1", "Good", "first 2"}) {
        StrategyChoice choice;
        EXPECT_FALSE(parseStrategy(name, &choice)) << name;
    }
}

class StrategyTest : public BalanceTest {
protected:
    StrategyTest() {
        // Nothing falls for a long time: the tests place the squares themselves.
        TestMapLines quiet;
        quiet.interval = 100000;
        quiet.minInterval = 100000;
        quiet.intervalInc = 0;
        quiet.waveLength = 50000;
        quiet.waveCount = 1;
        writeMap(1, quiet);
        // speedUp is the one difference between the two maps, so a different answer on map 2 comes
        // from it alone.
        quiet.speedUp = 600;
        writeMap(2, quiet);
    }
    // The new Player is built before the old one is destroyed, and a reference returned by an
    // earlier call dangles from then on.
    Player& make(PlayerSlot slot, uint8_t map = 1) {
        QuietOutput quiet;
        const std::string path = "content/maps/map" + std::to_string(map) + ".txt";
        board = std::make_unique<Player>(slot, slot != PlayerSlot::Single, path.c_str(), 0, BoardGraphics::None);
        return *board;
    }
    Enemy& addEnemy(float y, uint8_t size = 4) {
        Enemy& e = *board->level->enemies[board->level->addEnemy(size, false)];
        e.y = y;
        return e;
    }
    void stock(UpgradeKind kind) {
        QuietOutput quiet;
        auto& row = board->cannons->panel->temporary;
        // The size is read before the push, so the first upgrade gets 0 and the next 1.
        row.push_back(std::make_unique<Upgrade>(static_cast<uint8_t>(kind), float(row.size())));
    }
    // A board whose count is built and standing, as after its first hundred steps.
    void standCannons(uint8_t count) {
        // setCannonCount alone leaves the bank not ready; rebuilding at the same count and setting
        // progress to 100 makes lookAt report cannonsReady.
        CannonBank& bank = *board->cannons;
        bank.setCannonCount(count);
        bank.rebuildCannons(count);
        bank.progress = 100;
    }
    // Asks again about the same unchanged board and returns the last answer, so a key held just in
    // an earlier look goes unseen. The strategy is taken by reference so that what it remembers
    // carries over.
    static HeldControls look(BoardStrategy& strategy, const Player& board, int times = 1) {
        HeldControls held;
        for (int i = 0; i < times; ++i) held = strategy(board);
        return held;
    }

    std::unique_ptr<Player> board;
};

TEST_F(StrategyTest, LookCountsTheLiveSquaresWhereTheyStand) {
    Player& b = make(PlayerSlot::Single);
    standCannons(1);
    addEnemy(100, 8);
    addEnemy(300);
    Enemy& dead = addEnemy(480);
    // Had this square counted, enemies would be 3 and lowestY 480; y grows downwards, so the live
    // square at 300 is the lowest.
    dead.hp = dead.pendingHp = 0;
    b.hurt = 120;
    stock(UpgradeKind::Strike);

    const BoardLook seen = lookAt(b);
    EXPECT_EQ(seen.enemies, 2u);
    EXPECT_EQ(seen.bigEnemies, 1u);
    EXPECT_EQ(seen.lowestY, 300);
    // Of the live squares at 100 and 300, just the second counts as low and as within reach.
    EXPECT_EQ(seen.lowEnemies, 1u);
    // The range of 280 reaches up to y 232.
    EXPECT_EQ(seen.inReach, 1u);
    EXPECT_EQ(seen.hurt, 120);
    EXPECT_EQ(seen.stock, 1u);
    EXPECT_TRUE(seen.cannonsReady);
    EXPECT_FLOAT_EQ(seen.levelProgress, 0);

    b.level->tick = static_cast<uint32_t>(b.level->totalTicks() / 4);
    b.cannons->setCannonCount(2);
    const BoardLook later = lookAt(b);
    EXPECT_FLOAT_EQ(later.levelProgress, 0.25f);
    EXPECT_FALSE(later.cannonsReady) << "a count change sinks the cannons first";
}

TEST_F(StrategyTest, FirstTimeAndStockPlayersKeepTheirCountAndMixAndDifferOnlyInTheStock) {
    // Long enough for the stock to fill twice at two cannons.
    TestMapLines busy;
    busy.waveLength = 3000;
    writeMap(3, busy);
    for (StrategyKind kind : {StrategyKind::FirstTime, StrategyKind::UseStock}) {
        SCOPED_TRACE(int(kind));
        RunSetup setup;
        setup.mapPath = "content/maps/map3.txt";
        setup.seed = 5;
        // The 2 is the cannon count, which has to be both requested and standing at the end
        // whichever kind plays.
        setup.strategies[0] = makeStrategy(StrategyChoice{kind, 2});
        QuietOutput quiet;
        BoardRun run(setup);
        run.run();
        const RunSummary s = run.summary();
        const CannonBank& bank = *run.board(0).cannons;
        EXPECT_EQ(bank.requestedCount(), 2);
        EXPECT_EQ(s.boards[0].cannonsAtEnd, 2);
        EXPECT_FLOAT_EQ(bank.mix, 50);
        if (kind == StrategyKind::FirstTime) {
            EXPECT_EQ(s.boards[0].tally.upgradesUsed, 0u);
        } else {
            EXPECT_GT(s.boards[0].tally.upgradesUsed, 0u);
            EXPECT_TRUE(bank.panel->temporary.empty());
        }
    }
}

TEST_F(StrategyTest, GoodPlayerMeetsALongRushWithThreeCannons) {
    // Map 2's banner lasts 600 steps, map 1 has none.
    for (const auto& [map, count] : {std::pair<uint8_t, int>{1, 2}, {2, 3}}) {
        SCOPED_TRACE(int(map));
        const Player& b = make(PlayerSlot::Single, map);
        BoardStrategy good = makeStrategy(StrategyChoice{StrategyKind::Good, 1});
        const HeldControls held = look(good, b);
        // The index is the number of cannons asked for: map 1 has to give held[2] alone and map 2
        // held[3] alone, with index 0 released.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(held.held[i], i == count) << i;
    }
}

TEST_F(StrategyTest, GoodPlayerAddsACannonWhenSquaresPileUpAndTakesOneAwayWhenTheyNeverCome) {
    // Two cannons with ten squares waiting in reach: once the pile has lasted, a third.
    make(PlayerSlot::Single, 1);
    standCannons(2);
    for (int i = 0; i < 10; ++i) addEnemy(400);
    BoardStrategy good = makeStrategy(StrategyChoice{StrategyKind::Good, 1});
    EXPECT_FALSE(look(good, *board, 100).held[3]) << "not on a short burst";
    // The same strategy goes on from the 100 looks above, so this answer comes after 700 on a
    // board that never changed.
    EXPECT_TRUE(look(good, *board, 600).held[3]);

    // Three cannons (the rush) on a board that stays empty: back to two once settled.
    make(PlayerSlot::Single, 2);
    standCannons(3);
    BoardStrategy calm = makeStrategy(StrategyChoice{StrategyKind::Good, 1});
    EXPECT_FALSE(look(calm, *board, 100).held[2]);
    EXPECT_TRUE(look(calm, *board, 300).held[2]);
}

TEST_F(StrategyTest, GoodPlayerBuildsPermanentUpgradesAndSpendsTheStockInTroubleAndAtTheEnd) {
    struct Case {
        const char* what;
        float enemyY;  // below 0: no square
        int16_t hurt;
        float progress;
        uint8_t useLatch;
        bool presses;
        int mixKey;  // 4 Q towards permanent, 5 A towards the stock
    };
    const Case cases[] = {
        {"quiet board", -1, 0, 0.2f, 0, false, 4},
        {"a square high up", 100, 0, 0.2f, 0, false, 4},
        {"a square close to the bottom", 400, 0, 0.2f, 0, true, 4},
        {"hurt", -1, 200, 0.2f, 0, true, 4},
        {"S still held", 400, 200, 0.2f, 1, false, 4},
        {"the level's last tenth", -1, 0, 0.95f, 0, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player& b = make(PlayerSlot::Single);
        standCannons(2);
        stock(UpgradeKind::TempDamage);
        if (c.enemyY >= 0) addEnemy(c.enemyY);
        b.hurt = c.hurt;
        // A latch of 1 stands for S still down: that case has a low square and 200 hurt, yet the
        // key must be let go.
        b.useLatch = c.useLatch;
        b.level->tick = static_cast<uint32_t>(c.progress * b.level->totalTicks());
        // A fresh strategy for each case keeps what it remembered of one board from reaching the
        // next.
        BoardStrategy good = makeStrategy(StrategyChoice{StrategyKind::Good, 1});
        const HeldControls held = look(good, b);
        EXPECT_EQ(held.held[6], c.presses);
        EXPECT_TRUE(held.held[c.mixKey]);
        EXPECT_FALSE(held.held[c.mixKey == 4 ? 5 : 4]);
    }
}

TEST_F(StrategyTest, GoodPlayerDisturbsFromAQuietBoardAndStopsWhenSquaresCome) {
    struct Case {
        const char* what;
        PlayerSlot slot;
        uint8_t disturbOn;
        uint8_t disturbLatch;
        float enemyY;
        bool toggles;
    };
    const Case cases[] = {
        {"quiet, off", PlayerSlot::Left, 0, 0, -1, true},
        {"quiet, on", PlayerSlot::Left, 1, 0, -1, false},
        {"squares low, on", PlayerSlot::Right, 1, 0, 300, true},
        {"squares low, off", PlayerSlot::Right, 0, 0, 300, false},
        {"W still held", PlayerSlot::Left, 0, 1, -1, false},
        {"one board, no opponent", PlayerSlot::Single, 0, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player& b = make(c.slot);
        standCannons(2);
        if (c.enemyY >= 0) addEnemy(c.enemyY);
        b.disturbOn = c.disturbOn;
        b.disturbLatch = c.disturbLatch;
        BoardStrategy good = makeStrategy(StrategyChoice{StrategyKind::Good, 1});
        // Key 7 flips disturbOn, so it is wanted just when the current setting is the wrong one:
        // off on a quiet board, or on with a square at 300.
        EXPECT_EQ(look(good, b).held[7], c.toggles);
    }
}

}  // namespace
