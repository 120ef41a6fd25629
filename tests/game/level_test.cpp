#include <gtest/gtest.h>

#include <vector>

#include "core/random.h"
#include "game/level.h"
#include "support/random_script.h"

namespace {

// A level whose enemies do not fall, so only the schedule decides what is on the field.
LevelLines stillSettings() {
    LevelLines s;
    s.speedUpTicks = 0;
    s.baseHp = 1;
    s.hpInc = 0;
    s.baseSpeed = 0;
    s.speedInc = 0;
    s.intervalInc = 0;
    s.interval = 2;
    s.minInterval = 0.5f;
    s.bigPercent = 20;
    s.waveLength = 10;
    s.pauseLength = 5;
    s.waveCount = 2;
    return s;
}

// Empties the field the way the Player does: kill, then take the dead out.
void killAll(Level& level) {
    std::vector<Enemy*> live;
    level.liveEnemies(live);
    for (Enemy* e : live) e->takeDamage(1e6f);
    float x, y, size;
    while (level.popDeadEnemy(&x, &y, &size) != KillKind::None) {
    }
}

TEST(Level, FiniteScheduleSpawnsAtTheListedTicksAndClears) {
    seedRandom(3);
    Level level(false, stillSettings());
    EXPECT_EQ(level.totalTicks(), 30u);
    std::vector<uint32_t> spawnTicks;
    for (int step = 0; step < 40; ++step) {
        const size_t before = level.enemyCount();
        EXPECT_EQ(level.update(), LevelEvent::None) << "tick " << level.ticks();
        level.spawnTick();
        if (level.enemyCount() > before) spawnTicks.push_back(level.ticks());
        // Pause steps hold the accumulator at 0.
        if (level.ticks() >= 11 && level.ticks() <= 14) {
            EXPECT_EQ(level.spawnAcc, 0) << level.ticks();
        }
        if (level.ticks() == 15) {
            EXPECT_EQ(level.wavesDone, 1);
        }
    }
    EXPECT_EQ(spawnTicks, (std::vector<uint32_t>{3, 5, 7, 9, 17, 19, 21, 23, 25}));
    EXPECT_EQ(level.wavesDone, 2);
    EXPECT_EQ(level.enemyCount(), 9u);

    killAll(level);
    EXPECT_EQ(level.update(), LevelEvent::Cleared);
    EXPECT_EQ(level.update(), LevelEvent::Cleared);
}

TEST(Level, WaveCountZeroIsClearedAtOnceAndNeverSpawns) {
    LevelLines s = stillSettings();
    s.waveCount = 0;
    Level level(false, s);
    EXPECT_EQ(level.update(), LevelEvent::Cleared);
    for (int i = 0; i < 50; ++i) level.spawnTick();
    EXPECT_EQ(level.enemyCount(), 0u);
    EXPECT_EQ(level.interval, 2);  // a finished level does not even ramp
}

TEST(Level, EndlessLevelNeverClears) {
    LevelLines s = stillSettings();
    s.waveCount = 0;
    Level level(true, s);
    for (int i = 0; i < 200; ++i) {
        EXPECT_NE(level.update(), LevelEvent::Cleared);
        level.spawnTick();
        killAll(level);
    }
    EXPECT_GT(level.wavesDone, 10);
}

TEST(Level, EnemiesLeakPastTheLineOnePerStepLowerSlotFirst) {
    LevelLines s = stillSettings();
    s.waveCount = 0;
    Level level(false, s);
    for (int i = 0; i < 4; ++i) level.addEnemy(4, false);
    const float ys[] = {100, 520, 515, 515.5f};
    for (size_t i = 0; i < 4; ++i) {
        level.enemies[i]->y = ys[i];
        level.enemies[i]->speed = 0;
    }
    EXPECT_EQ(level.update(), LevelEvent::Leak);
    EXPECT_EQ(level.enemies[1], nullptr);
    EXPECT_NE(level.enemies[3], nullptr);
    EXPECT_EQ(level.update(), LevelEvent::Leak);
    EXPECT_EQ(level.enemies[3], nullptr);
    EXPECT_NE(level.enemies[2], nullptr);  // exactly on the line does not leak
    EXPECT_EQ(level.update(), LevelEvent::None);
}

TEST(Level, MovementIsDoubledDuringTheSpeedUp) {
    LevelLines s = stillSettings();
    s.waveCount = 0;
    s.speedUpTicks = 3;
    Level level(false, s);
    level.addEnemy(4, false);
    Enemy& e = *level.enemies[0];
    e.y = 0;
    e.speed = 1.5f;
    const float expected[] = {3, 6, 7.5f, 9};  // ticks 1 and 2 move twice
    for (float y : expected) {
        level.update();
        EXPECT_FLOAT_EQ(e.y, y) << "tick " << level.ticks();
    }
}

TEST(Level, EnemyReachesTheLeakLineByItsOwnMovement) {
    LevelLines s = stillSettings();
    s.waveCount = 0;
    Level level(false, s);
    level.addEnemy(4, false);
    level.enemies[0]->y = 513;
    level.enemies[0]->speed = 1;
    EXPECT_EQ(level.update(), LevelEvent::None);  // 514
    EXPECT_EQ(level.update(), LevelEvent::None);  // 515: still on the board
    EXPECT_EQ(level.update(), LevelEvent::Leak);  // 516
    EXPECT_EQ(level.update(), LevelEvent::Cleared);
}

TEST(Level, FreedSlotIsReusedAndOtherSlotsKeepTheirEnemies) {
    LevelLines s = stillSettings();
    s.waveCount = 0;
    Level level(false, s);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(level.addEnemy(0, false), static_cast<uint32_t>(i));
    std::vector<Enemy*> before;
    for (auto& e : level.enemies) before.push_back(e.get());
    level.enemies[2]->y = 600;
    EXPECT_EQ(level.update(), LevelEvent::Leak);
    EXPECT_EQ(level.addEnemy(0, false), 2u);
    EXPECT_EQ(level.addEnemy(8, true), 5u);
    for (size_t i : {0u, 1u, 3u, 4u}) EXPECT_EQ(level.enemies[i].get(), before[i]);
    EXPECT_FLOAT_EQ(level.enemies[5]->size, 8);
}

TEST(Level, IntervalRampStopsAtTheMinimum) {
    LevelLines s = stillSettings();
    s.interval = 10;
    s.intervalInc = -1;
    s.minInterval = 4;
    s.hpInc = 0.5f;
    s.speedInc = 0.25f;
    Level level(true, s);
    const float expected[] = {9, 8, 7, 6, 5, 4, 4, 4};
    for (float interval : expected) {
        level.update();
        level.spawnTick();
        EXPECT_FLOAT_EQ(level.interval, interval) << "tick " << level.ticks();
    }
    EXPECT_FLOAT_EQ(level.baseHp, 1 + 8 * 0.5f);
    EXPECT_FLOAT_EQ(level.baseSpeed, 8 * 0.25f);
}

TEST(Level, SpeedUpDoublesTheSpawnAccumulator) {
    LevelLines s = stillSettings();
    s.waveLength = 1000;
    s.speedUpTicks = 5;
    Level level(true, s);
    const float expected[] = {2, 2, 2, 2, 1, 2, 1};  // interval 2: spawns take 2 off whenever above
    for (float acc : expected) {
        level.update();
        level.spawnTick();
        EXPECT_FLOAT_EQ(level.spawnAcc, acc) << "tick " << level.ticks();
    }
}

TEST(Level, ExtraSpawnComesWhenTheAccumulatorPassesTheThreshold) {
    struct Case {
        float interval;
        int32_t waveLength, pauseLength;
        int silentCalls;  // the threshold: calls up to it make nothing
    } cases[] = {
        {4, 8, 4, 18},
        // 16.8 / 8 * 10 * 3 is exactly 63 in float arithmetic but just below 63 in double.
        {16.8f, 8, 2, 63},
    };
    for (const Case& c : cases) {
        LevelLines s = stillSettings();
        s.interval = c.interval;
        s.waveLength = c.waveLength;
        s.pauseLength = c.pauseLength;
        s.waveCount = 0;  // works after the schedule has ended too
        Level level(false, s);
        float x, y;
        for (int call = 1; call <= c.silentCalls; ++call) {
            level.spawnExtraEnemy(&x, &y);
            EXPECT_EQ(x, 1000) << "interval " << c.interval << " call " << call;
            EXPECT_EQ(y, 1000);
        }
        EXPECT_EQ(level.enemyCount(), 0u) << "interval " << c.interval;
        level.spawnExtraEnemy(&x, &y);
        ASSERT_EQ(level.enemyCount(), 1u) << "interval " << c.interval;
        EXPECT_EQ(x, level.enemies[0]->x);
        EXPECT_EQ(y, level.enemies[0]->y);
        EXPECT_GE(y, 0);
        EXPECT_LE(y, 50);
        EXPECT_FLOAT_EQ(level.extraAcc, 1);
    }
}

TEST(Level, ExtraSpawnNeverComesWithWaveLengthZero) {
    LevelLines s = stillSettings();
    s.waveLength = 0;
    Level level(true, s);
    float x, y;
    for (int i = 0; i < 1000; ++i) level.spawnExtraEnemy(&x, &y);
    EXPECT_EQ(level.enemyCount(), 0u);
    EXPECT_EQ(x, 1000);
}

TEST(Level, RivalModeSendsTheRivalsEnemiesInsteadOfTheSchedules) {
    seedRandom(11);
    LevelLines s = stillSettings();
    s.rivalMode = true;
    s.waveLength = 100;
    s.pauseLength = 0;
    Level level(true, s);
    for (int i = 0; i < 600; ++i) {
        const int32_t sentBefore = level.rival->sentSmall + level.rival->sentBig;
        const size_t before = level.enemyCount();
        level.update();
        level.spawnTick();
        const int32_t sentNow = level.rival->sentSmall + level.rival->sentBig - sentBefore;
        // What the Rival sends appears in the same step, nothing else does.
        EXPECT_EQ(level.enemyCount() - before, static_cast<size_t>(sentNow));
    }
    // The schedule's 600 steps at interval 2 were counted as received.
    EXPECT_NEAR(level.rival->rcvSmall + level.rival->rcvBig, 299, 1);
    EXPECT_GT(level.enemyCount(), 0u);
}

TEST(Level, NoMapValueHangsAStep) {
    struct Case {
        float interval, minInterval;
        int32_t waveLength, pauseLength;
    } cases[] = {
        {0, 0, 10, 5},       // interval 0: the spawn loop would never end
        {-3, -5, 10, 5},     // a negative interval only grows the accumulator
        {2, 1, 0, 0},        // a wave cycle of length 0
        {2, 1, -4, 2},       // a negative cycle
    };
    for (const Case& c : cases) {
        LevelLines s = stillSettings();
        s.interval = c.interval;
        s.minInterval = c.minInterval;
        s.waveLength = c.waveLength;
        s.pauseLength = c.pauseLength;
        s.waveCount = 1000;
        s.rivalMode = false;
        Level level(false, s);
        for (int i = 0; i < 20; ++i) {
            const size_t before = level.enemies.size();
            level.update();
            level.spawnTick();
            EXPECT_LE(level.enemies.size() - before, static_cast<size_t>(Level::maxSpawnsPerStep));
        }
        s.rivalMode = true;
        Level rival(false, s);
        for (int i = 0; i < 20; ++i) {
            rival.update();
            rival.spawnTick();
        }
    }
}

TEST(Level, TotalTicksDoesNotOverflow) {
    LevelLines s = stillSettings();
    s.waveLength = 2000000000;
    s.pauseLength = 2000000000;
    s.waveCount = 3;
    Level level(false, s);
    EXPECT_EQ(level.totalTicks(), 12000000000ull);
}

TEST(Level, BeamsAgeAndAreErasedInOrder) {
    LevelLines s = stillSettings();
    s.waveCount = 0;
    Level level(false, s);
    level.beams.emplace_back(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 2, true);
    level.beams.emplace_back(0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 1, true);
    level.beams.emplace_back(0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 10.0f, 0.0f, 3, true);
    level.update();
    ASSERT_EQ(level.beams.size(), 2u);
    EXPECT_EQ(level.beams[0].r, 1);
    EXPECT_EQ(level.beams[1].b, 1);
    level.update();
    ASSERT_EQ(level.beams.size(), 1u);
    EXPECT_EQ(level.beams[0].b, 1);
    level.update();
    EXPECT_TRUE(level.beams.empty());
}

}  // namespace

namespace {

// Replays depend on the order of the random draws: speed, size, hp, then x and y.
TEST(Level, NewEnemyDrawsItsRandomValuesInOrder) {
    LevelLines s = stillSettings();
    s.baseSpeed = 2;
    s.baseHp = 10;
    s.bigPercent = 50;
    Level level(true, s);
    for (uint32_t seed : {1u, 2u, 3u, 99u}) {
        seedRandom(seed);
        const float speed = randomFloat(1.6f, 2.4f);
        const bool big = 50 > randomFloat(0, 100);
        const float hp = randomFloat(8, 12);
        const float x = randomFloat(4, 380);
        const float y = randomFloat(0, 50);
        seedRandom(seed);
        const std::unique_ptr<Enemy> e = level.makeEnemy(0, true);
        EXPECT_FLOAT_EQ(e->size, big ? 8 : 4);
        EXPECT_FLOAT_EQ(e->speed, big ? speed * 0.5f : speed);
        EXPECT_FLOAT_EQ(e->maxHp, big ? hp * 10 : hp);
        EXPECT_EQ(e->x, x);
        EXPECT_EQ(e->y, y);

        // A given size draws no size, and an entering enemy no y.
        seedRandom(seed);
        const float speed2 = randomFloat(1.6f, 2.4f);
        const float hp2 = randomFloat(8, 12);
        const float x2 = randomFloat(4, 380);
        seedRandom(seed);
        const std::unique_ptr<Enemy> small = level.makeEnemy(4, false);
        EXPECT_EQ(small->speed, speed2);
        EXPECT_EQ(small->hp, hp2);
        EXPECT_EQ(small->x, x2);
        EXPECT_EQ(small->y, -25);
    }
}

}  // namespace

namespace {

TEST(Level, SmallestValidIntervalSpawnsItsWholeAccumulator) {
    LevelLines s = stillSettings();
    s.interval = 0.01f;
    s.minInterval = 0.01f;
    s.speedUpTicks = 10;  // doubled accumulation: about 200 spawns in one step
    s.waveLength = 100;
    Level level(true, s);
    level.update();
    level.spawnTick();
    EXPECT_LE(level.spawnAcc, level.interval);  // the loop ran to its end
    EXPECT_GE(level.enemyCount(), 199u);
}

}  // namespace

namespace {

// Spawns of each tick from 1 on, for schedules whose boundaries the Part's example does not reach.
TEST(Level, ScheduleTable) {
    struct Case {
        const char* name;
        bool endless;
        int32_t waveLength, pauseLength, waveCount;
        float interval;
        uint16_t speedUpTicks;
        std::vector<size_t> spawns;
    } cases[] = {
        // The last wave step still spawns; the step after it is the first pause step.
        {"last wave step", false, 3, 2, 1, 1, 0, {0, 1, 1, 0, 0, 0, 0}},
        // Without a pause the cycle boundary spawns, except the one that ends the level.
        {"no pause", false, 4, 0, 2, 0.5f, 0, {1, 2, 2, 2, 2, 2, 2, 0, 0, 0}},
        {"endless", true, 2, 2, 0, 1, 0, {0, 1, 0, 0, 1, 1, 0, 0, 1, 1}},
        {"speed-up", true, 2, 2, 0, 1, 3, {1, 2, 0, 0, 1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        LevelLines s = stillSettings();
        s.waveLength = c.waveLength;
        s.pauseLength = c.pauseLength;
        s.waveCount = c.waveCount;
        s.interval = c.interval;
        s.minInterval = 0.1f;
        s.speedUpTicks = c.speedUpTicks;
        Level level(c.endless, s);
        std::vector<size_t> spawns;
        for (size_t i = 0; i < c.spawns.size(); ++i) {
            const size_t before = level.enemyCount();
            level.update();
            level.spawnTick();
            spawns.push_back(level.enemyCount() - before);
        }
        EXPECT_EQ(spawns, c.spawns) << c.name;
    }
}

TEST(Level, DeadEnemyNotYetTakenOutStillFallsAndLeaks) {
    LevelLines s = stillSettings();
    s.waveCount = 0;
    Level level(false, s);
    level.addEnemy(4, false);
    Enemy& e = *level.enemies[0];
    e.y = 514;
    e.speed = 2;
    e.takeDamage(1e6f);  // a zap after the Player took out the dead
    ASSERT_FALSE(e.isAlive());
    EXPECT_EQ(level.update(), LevelEvent::Leak);
    EXPECT_EQ(level.enemies[0], nullptr);
}

// In rival mode a step draws for the Rival's sends first, then for the enemies made of them,
// and last for the schedule's spawns counted as received.
TEST(Level, RivalStepDrawsBeforeTheScheduleCounts) {
    LevelLines s = stillSettings();
    s.rivalMode = true;
    s.waveLength = 1000;
    s.baseSpeed = 1;
    s.bigPercent = 20;
    Level level(true, s);
    level.rival->interval = 1;  // one send a step from tick 2
    level.rival->bigPercent = 50;
    for (int i = 0; i < 2; ++i) {
        level.update();
        level.spawnTick();
    }
    const int32_t rcvSmall = level.rival->rcvSmall;
    const int32_t rcvBig = level.rival->rcvBig;
    level.update();  // tick 3: the schedule's accumulator passes the interval of 2
    RandomScript generator({0, 32767, 0, 32767, 32767});
    level.spawnTick();
    EXPECT_EQ(generator.used(), 5u);
    const size_t newest = level.enemies.size() - 1;
    const Enemy& sent = *level.enemies[newest];
    EXPECT_FLOAT_EQ(sent.size, 8);        // the send: 50 > 0
    EXPECT_FLOAT_EQ(sent.speed, 0.6f);    // speed 1.2, halved for a big one
    EXPECT_FLOAT_EQ(sent.maxHp, 8);       // hp 0.8 times 10
    EXPECT_FLOAT_EQ(sent.x, 380);
    EXPECT_EQ(level.rival->rcvSmall, rcvSmall + 1);  // 20 > 100 fails: a small one
    EXPECT_EQ(level.rival->rcvBig, rcvBig);
}

}  // namespace
