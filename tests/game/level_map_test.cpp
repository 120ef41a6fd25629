/*
 * Runs Levels built from map files and checks the values read, the fallback for a missing file,
 * and whole playthroughs recorded as ScriptEvent lists. The playthroughs go through run(), which
 * seeds the shared random generator, builds the Level and lets a LevelScript step it. Equal map
 * and seed must therefore give equal lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/random.h"
#include "game/level.h"
#include "level_script.h"

namespace {

std::string fixture(const char* name) { return std::string(VORNIK_SOURCE_DIR) + "/tests/game/maps/" + name; }

// The seed is set before the Level is built, so every random draw of the run follows from it. The
// steps limit ends a run whose script would go on.
std::vector<ScriptEvent> run(const std::string& map, uint32_t seed, bool endless, uint32_t steps) {
    seedRandom(seed);
    Level level(endless, map.c_str());
    ScriptedGuns guns;
    guns.xs = {96, 288};
    LevelScript script(level, guns);
    std::vector<ScriptEvent> events;
    // The body is empty because step() does the work: it adds to events and returns false to stop.
    for (uint32_t i = 0; i < steps && script.step(events); ++i) {
    }
    return events;
}

TEST(LevelMap, ReadsItsValuesFromTheMapFile) {
    Level level(false, fixture("short_waves.txt").c_str());
    EXPECT_EQ(level.speedUpTicks, 20);
    EXPECT_FLOAT_EQ(level.baseHp, 2.5f);
    EXPECT_FLOAT_EQ(level.hpInc, 0.001f);
    EXPECT_FLOAT_EQ(level.baseSpeed, 0.6f);
    EXPECT_FLOAT_EQ(level.speedInc, 0.0001f);
    EXPECT_FLOAT_EQ(level.interval, 12);
    EXPECT_FLOAT_EQ(level.intervalInc, -0.01f);
    EXPECT_FLOAT_EQ(level.minInterval, 6);
    EXPECT_FLOAT_EQ(level.bigPercent, 25);
    EXPECT_EQ(level.waveLength, 300);
    EXPECT_EQ(level.pauseLength, 60);
    EXPECT_EQ(level.waveCount, 2);
    EXPECT_FALSE(level.rivalMode);
    // Two waves of 300 + 60 ticks make 720.
    EXPECT_EQ(level.totalTicks(), 720u);
    EXPECT_TRUE(Level(false, fixture("rival_waves.txt").c_str()).rivalMode);
}

TEST(LevelMap, MissingMapIsReportedAndStillPlayable) {
    testing::internal::CaptureStdout();
    Level level(false, "no/such/map.txt");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Couldn't load map 'no/such/map.txt'!\n"), std::string::npos);
    // An interval of 0 would keep the spawn loop from making progress, so the fallback must be
    // positive.
    EXPECT_GT(level.interval, 0);
    EXPECT_GT(level.totalTicks(), 0u);
    for (int i = 0; i < 500; ++i) {
        level.update();
        level.spawnTick();
    }
    EXPECT_GT(level.enemyCount(), 0u);
}

TEST(LevelMap, SameMapAndSeedGiveTheSameEvents) {
    for (const char* map : {"short_waves.txt", "rival_waves.txt"}) {
        const std::vector<ScriptEvent> first = run(fixture(map), 42, false, 4000);
        const std::vector<ScriptEvent> second = run(fixture(map), 42, false, 4000);
        // Two empty lists would also be equal, so the run must first prove long enough to mean
        // something.
        ASSERT_GT(first.size(), 100u) << map;
        EXPECT_TRUE(first == second) << map;
        // Every kind of event occurs, so the comparison covers them all.
        for (auto kind : {ScriptEvent::Kind::Spawn, ScriptEvent::Kind::Killed, ScriptEvent::Kind::Leak}) {
            EXPECT_TRUE(std::any_of(first.begin(), first.end(), [&](const ScriptEvent& e) { return e.kind == kind; }))
                << map << " " << scriptEventName(kind);
        }
        EXPECT_EQ(first.back().kind, ScriptEvent::Kind::Cleared) << map;
        // Another seed must change the events; otherwise the equality above would hold even if the
        // seed were ignored.
        const std::vector<ScriptEvent> other = run(fixture(map), 43, false, 4000);
        EXPECT_FALSE(first == other) << map;
    }
}

TEST(LevelMap, FiniteMapClearsOnlyAfterItsLength) {
    const std::vector<ScriptEvent> events = run(fixture("short_waves.txt"), 7, false, 20000);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, ScriptEvent::Kind::Cleared);
    // 720 is the map's total ticks. Clearing also waits for an empty field, so it comes later,
    // while spawns must stop before that tick.
    EXPECT_GT(events.back().tick, 720u);
    for (const ScriptEvent& e : events) {
        if (e.kind == ScriptEvent::Kind::Spawn) {
            EXPECT_LT(e.tick, 720u);
        }
    }
}

}  // namespace
