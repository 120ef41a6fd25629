/*
 * Steps a CannonBank by hand and checks its build cycle, its stats and upgrades, its target marker
 * and its sounds. progress falls from 100 to 0 while the old cannons sink, the rebuild happens at
 * 0, and it climbs to 100 again before the new cannons work. The fixture gives each test a level,
 * a temporary map file and a fake clock; make creates a fresh bank and built also steps it until
 * it works. The level outlives the banks made in a test, so enemies stay until they are cleared.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/math_functions.h"
#include "core/random.h"
#include "audio/sound.h"
#include "audio/sound_system.h"
#include "game/cannon_bank.h"
#include "game/level.h"
#include "support/audio_testing.h"

namespace at = audio::testing;

namespace {

// Shared by all tests in the file, because the clock is a plain function; SetUp puts it back to
// 10.
double fakeTime = 10.0;
double fakeNow() { return fakeTime; }

// A map whose cannon lines are damage 10, reload time 20, range 300.
std::string writeMap() {
    // mkstemp writes the unique name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vornik-bank-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    // Only the unique name is needed; the file is opened again by name for writing.
    close(fd);
    FILE* f = std::fopen(pattern, "w");
    std::fputs("Test Map\n", f);
    for (int line = 2; line <= 14; ++line) std::fputs(line == 13 ? "3 waves\n" : "1 filler\n", f);
    std::fputs("10 damage\n20 reload\n300 range\n", f);
    std::fclose(f);
    return pattern;
}

LevelLines quietBoard() {
    LevelLines s;
    s.waveLength = 1000;
    s.pauseLength = 0;
    s.waveCount = 2;
    return s;
}

// Stepping needs no window; the sounds load from the staged game folder into a silent output,
// and every step takes a second of a fake clock so each play can be seen in lastPlayTime.
class CannonBankTest : public ::testing::Test {
protected:
    CannonBankTest() : level(false, quietBoard()) {}

    void SetUp() override {
        // Sounds and images are found relative to the game folder, so this comes before anything
        // is loaded.
        ASSERT_EQ(chdir(VORNIK_GAME_DIR), 0);
        // The last argument 0 keeps a value already set in the environment. Both variables must be
        // in place before initSound opens the audio device.
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        fakeTime = 10.0;
        setClock(fakeNow, nullptr);
        at::setManualOutput(true);
        ::testing::internal::CaptureStdout();
        initSound();
        ::testing::internal::GetCapturedStdout();
        seedRandom(99);
        map = writeMap();
    }
    void TearDown() override {
        // The bank goes first, while the sound system behind its sounds is still running.
        bank.reset();
        ::testing::internal::CaptureStdout();
        shutdownSound();
        ::testing::internal::GetCapturedStdout();
        at::resetSeams();
        setClock(nullptr, nullptr);
        std::remove(map.c_str());
    }

    CannonBank& make(float statScale = 1.0f, uint8_t survival = 0) {
        // Destroys the old bank before the new one is built, so two never share the level. A
        // reference from an earlier call dangles from here on.
        bank.reset();
        ::testing::internal::CaptureStdout();  // an image still missing from the archive says so
        bank = std::make_unique<CannonBank>(&level, survival, map.c_str(), statScale);
        ::testing::internal::GetCapturedStdout();
        return *bank;
    }
    void step() {
        // The clock moves before the update, so a sound started in this step carries a time that
        // no earlier step had.
        fakeTime += 1.0;
        bank->update();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // Brings a new bank to its working state: 102 updates.
    CannonBank& built(uint8_t n = 1) {
        make();
        // The count is set before the first step, so the first build already uses it and no
        // teardown is needed.
        bank->setCannonCount(n);
        while (!(bank->progress == 100 && bank->cannons.size() == n)) step();
        return *bank;
    }
    // Exact equality of doubles works here because both sides are copies of the same fakeTime.
    bool playedNow(const Sound& s) const { return s.lastPlayTime == fakeTime; }
    std::vector<int16_t> positions() const {
        std::vector<int16_t> xs;
        for (const auto& c : bank->cannons) xs.push_back(c->x);
        return xs;
    }
    Enemy& place(float x, float y) {
        const uint32_t slot = level.addEnemy(4, false);
        Enemy& e = *level.enemies[slot];
        e.x = x;
        e.y = y;
        // Equal hp and pendingHp mean that no cannon has claimed damage on this enemy yet.
        e.maxHp = e.hp = e.pendingHp = 1000;
        return e;
    }

    // Declared before bank, which holds its address: members are destroyed in reverse order, so
    // the level outlives the bank.
    Level level;
    std::string map;
    std::unique_ptr<CannonBank> bank;
};

TEST_F(CannonBankTest, ConstructionScalesTheMapStatsAndStartsTheCycle) {
    struct Case {
        float scale;
        float damage, reload, range;
    };
    // The scale multiplies damage and range but divides the reload time, so a larger scale is
    // better in all three: 1.1 gives 11, about 18.18 and 330.
    for (const Case& c : {Case{1.0f, 10, 20, 300}, Case{1.1f, 11, 20 / 1.1f, 330}, Case{1.2f, 12, 20 / 1.2f, 360}}) {
        CannonBank& b = make(c.scale);
        EXPECT_FLOAT_EQ(b.damage, c.damage) << c.scale;
        EXPECT_FLOAT_EQ(b.reloadTime, c.reload) << c.scale;
        EXPECT_FLOAT_EQ(b.range, c.range) << c.scale;
        EXPECT_TRUE(b.cannons.empty());
        EXPECT_EQ(b.count, 1);
        EXPECT_EQ(b.requestedCount(), 1);
        // A new bank starts one step before the end of a teardown, so its first cannon comes soon.
        EXPECT_EQ(b.progress, 1);
        EXPECT_FLOAT_EQ(b.upgradeRate(), 3);
        EXPECT_FLOAT_EQ(b.mix, 50);
        EXPECT_EQ(b.panel->permanent.size(), 5u);
        EXPECT_TRUE(b.buildSound->unique);
        EXPECT_TRUE(b.shotSound->loaded && b.buildSound->loaded && b.upgradeSound->loaded);
    }
    // A map that cannot be opened plays with the readers' fallbacks.
    ::testing::internal::CaptureStdout();
    CannonBank missing(&level, 0, "/nonexistent/map.txt", 1.2f);
    ::testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(missing.damage, 3 * 1.2f);
    EXPECT_FLOAT_EQ(missing.reloadTime, 30 / 1.2f);
    EXPECT_FLOAT_EQ(missing.range, 280 * 1.2f);
}

TEST_F(CannonBankTest, FirstCannonIsBuiltOnTheSecondUpdateAndWorksFromThe102nd) {
    make();
    step();
    EXPECT_EQ(bank->progress, 0);
    EXPECT_TRUE(bank->cannons.empty());
    EXPECT_FALSE(playedNow(*bank->buildSound));
    // At progress 0 this step builds instead of climbing, so progress stays 0 for a second update.
    step();
    EXPECT_EQ(bank->progress, 0);
    EXPECT_EQ(positions(), std::vector<int16_t>{192});
    EXPECT_TRUE(playedNow(*bank->buildSound));
    const float gearBefore = bank->cannons[0]->gearRotation;
    // Two updates are done; 99 more only raise the cannon, and the one after them reaches 100 and
    // already works it.
    steps(99);
    EXPECT_EQ(bank->progress, 99);
    EXPECT_FLOAT_EQ(bank->cannons[0]->gearRotation, gearBefore) << "a rising cannon does not work";
    step();
    EXPECT_EQ(bank->progress, 100);
    EXPECT_NE(bank->cannons[0]->gearRotation, gearBefore);
    step();
    EXPECT_EQ(bank->progress, 100);
}

TEST_F(CannonBankTest, EachCountStandsAtItsPositionsAndSettlesAtItsRate) {
    struct Case {
        uint8_t n;
        std::vector<int16_t> xs;
        float rate;
    };
    // The cannons stand in the middle of equal shares of a width of 384: three shares of 128 give
    // 64, 192 and 320. The settled rate is 4 minus the count.
    for (const Case& c : {Case{0, {}, 4}, Case{1, {192}, 3}, Case{2, {96, 288}, 2}, Case{3, {64, 192, 320}, 1}}) {
        built(c.n);
        EXPECT_EQ(positions(), c.xs) << int(c.n);
        EXPECT_FLOAT_EQ(bank->upgradeRate(), c.rate) << int(c.n);
    }
}

TEST_F(CannonBankTest, GoingToThreeSinksTheCannonRebuildsAndGlidesTheRate) {
    built(1);
    bank->setCannonCount(3);
    step();
    EXPECT_TRUE(playedNow(*bank->buildSound));
    EXPECT_EQ(bank->progress, 99);
    EXPECT_FLOAT_EQ(bank->upgradeRate(), 3);
    // With the step above this makes 100 updates, from 100 down to 0. The old cannon and the old
    // rate stay until the rebuild.
    steps(99);
    EXPECT_EQ(bank->progress, 0);
    EXPECT_EQ(positions(), std::vector<int16_t>{192});
    EXPECT_FLOAT_EQ(bank->upgradeRate(), 3);
    step();
    EXPECT_EQ(positions(), (std::vector<int16_t>{64, 192, 320}));
    EXPECT_TRUE(playedNow(*bank->buildSound));
    for (int p = 1; p <= 100; ++p) {
        step();
        ASSERT_EQ(bank->progress, p);
        // The rate moves from 3 to 1 in proportion to progress, 0.02 a step, so it is 2 at
        // progress 50.
        ASSERT_NEAR(bank->upgradeRate(), 3 - 0.02f * p, 1e-5) << p;
    }
}

TEST_F(CannonBankTest, ZeroCannonsRebuildSilentlyAndRaiseTheRateToFour) {
    built(1);
    bank->setCannonCount(0);
    steps(100);
    EXPECT_EQ(bank->progress, 0);
    // The sound played when the sinking began, so the rebuild is checked against this saved time.
    const double lastBuild = bank->buildSound->lastPlayTime;
    step();
    EXPECT_TRUE(bank->cannons.empty());
    EXPECT_EQ(bank->buildSound->lastPlayTime, lastBuild);
    steps(100);
    EXPECT_FLOAT_EQ(bank->upgradeRate(), 4);
}

TEST_F(CannonBankTest, TheCountInEffectOrABackTurnChangesOnlyWhatItMust) {
    built(2);
    // Asking for the count already standing must not start a teardown.
    bank->setCannonCount(2);
    EXPECT_EQ(bank->progress, 100);
    EXPECT_EQ(bank->requested, 2);
    step();
    EXPECT_EQ(bank->progress, 100);
    EXPECT_EQ(bank->cannons.size(), 2u);

    // Turning back mid-teardown climbs again from where it stood, keeping the same cannons.
    const Cannon* first = bank->cannons[0].get();
    bank->setCannonCount(3);
    steps(30);
    EXPECT_EQ(bank->progress, 70);
    bank->setCannonCount(2);
    step();
    EXPECT_EQ(bank->progress, 71);
    // The same address shows that the cannon was kept and not built anew.
    EXPECT_EQ(bank->cannons[0].get(), first);
}

TEST_F(CannonBankTest, LockHoldsTheCountAtZeroAndUnlockRestoresTheLastRequest) {
    built(2);
    bank->lock();
    EXPECT_EQ(bank->count, 0);
    EXPECT_EQ(bank->requestedCount(), 2);
    // A second lock must not overwrite the remembered request of 2 with the locked count of 0.
    bank->lock();  // already locked: nothing
    EXPECT_EQ(bank->requestedCount(), 2);
    // While locked, a new request is only remembered, and it replaces the 2 for the unlock.
    bank->setCannonCount(3);
    EXPECT_EQ(bank->count, 0);
    EXPECT_EQ(bank->requestedCount(), 3);
    // 100 updates sink the two cannons and one more clears them. Unlike an ordinary count of 0, a
    // locked bank then stays at progress 0.
    steps(101);
    EXPECT_TRUE(bank->cannons.empty());
    EXPECT_EQ(bank->progress, 0);
    steps(5);
    bank->unlock();
    EXPECT_EQ(bank->count, 3);
    // Unlocking an empty bank puts progress back to 1, as in a new bank, so the cannons come on
    // the second update.
    EXPECT_EQ(bank->progress, 1);
    EXPECT_EQ(bank->requestedCount(), 3);
    step();
    EXPECT_EQ(bank->progress, 0);
    EXPECT_TRUE(bank->cannons.empty());
    step();
    EXPECT_EQ(bank->cannons.size(), 3u);
    bank->unlock();  // not locked: nothing
    EXPECT_EQ(bank->count, 3);
    EXPECT_EQ(bank->requestedCount(), 3);
}

TEST_F(CannonBankTest, MixStaysWithinItsRange) {
    make();
    struct Case {
        float start, delta, expected;
    };
    // 99.8 + 0.7 would be 100.5 and is held at 100; 0.3 - 0.7 would be -0.4 and is held at 0.
    for (const Case& c : {Case{99.8f, 0.7f, 100}, Case{0.3f, -0.7f, 0}, Case{50, 0.7f, 50.7f}, Case{50, -0.7f, 49.3f}}) {
        bank->mix = c.start;
        bank->adjustUpgradeMix(c.delta);
        EXPECT_FLOAT_EQ(bank->mix, c.expected) << c.start << " " << c.delta;
    }
}

TEST_F(CannonBankTest, DeliveredUpgradesRaiseTheStatsWithTheUpgradeSound) {
    struct Case {
        UpgradeKind kind;
        float damage, reload, range;
    };
    for (const Case& c : {Case{UpgradeKind::Damage, 11.5f, 20, 300}, Case{UpgradeKind::Range, 10, 20, 375},
                          Case{UpgradeKind::Speed, 10, 12.5f, 300}}) {
        // A new bank for each row keeps one upgrade from adding to the next.
        make();
        // A full meter delivers the front entry on the next update; setting that entry's kind
        // makes the result known.
        bank->panel->permanentMeter = 1;
        bank->panel->permanent.front()->kind = static_cast<uint8_t>(c.kind);
        step();
        EXPECT_FLOAT_EQ(bank->damage, c.damage) << int(c.kind);
        EXPECT_FLOAT_EQ(bank->reloadTime, c.reload) << int(c.kind);
        EXPECT_FLOAT_EQ(bank->range, c.range) << int(c.kind);
        EXPECT_TRUE(playedNow(*bank->upgradeSound)) << int(c.kind);
    }
    // A stocked temporary upgrade only sounds; an ordinary step is silent.
    make();
    bank->panel->temporaryMeter = 1;
    step();
    EXPECT_EQ(bank->panel->temporary.size(), 1u);
    EXPECT_TRUE(playedNow(*bank->upgradeSound));
    step();
    EXPECT_FALSE(playedNow(*bank->upgradeSound));
    // A stocked temporary upgrade leaves the stats alone until it is used.
    EXPECT_FLOAT_EQ(bank->damage, 10);
}

TEST_F(CannonBankTest, StockedUpgradesGiveDecayingBonuses) {
    make();
    EXPECT_FALSE(bank->useTemporaryUpgrade());
    struct Case {
        UpgradeKind kind;
        float damage, reload, range;
    };
    // From the map's 10, 20 and 300, the bonuses are a quarter of the damage, three quarters off
    // the reload time and three quarters more range. The last three kinds touch none of these.
    for (const Case& c : {Case{UpgradeKind::TempDamage, 2.5f, 0, 0}, Case{UpgradeKind::TempRange, 0, 0, 225},
                          Case{UpgradeKind::TempSpeed, 0, -15, 0}, Case{UpgradeKind::Strike, 0, 0, 0},
                          Case{UpgradeKind::BonusZaps, 0, 0, 0}, Case{UpgradeKind::ProductionBoost, 0, 0, 0}}) {
        make();
        bank->panel->temporary.push_back(std::make_unique<Upgrade>(static_cast<uint8_t>(c.kind), 0.0f));
        EXPECT_TRUE(bank->useTemporaryUpgrade()) << int(c.kind);
        EXPECT_FLOAT_EQ(bank->tempDamage, c.damage) << int(c.kind);
        EXPECT_FLOAT_EQ(bank->tempReload, c.reload) << int(c.kind);
        EXPECT_FLOAT_EQ(bank->tempRange, c.range) << int(c.kind);
        // The only stocked upgrade was used up by the call above.
        EXPECT_FALSE(bank->useTemporaryUpgrade());
    }
    // The flags follow the panel's running effects.
    make();
    EXPECT_FALSE(bank->hasUpgradeFlag(UpgradeFlag::BonusZaps | UpgradeFlag::Strike));
    bank->panel->pendingStrikes = 2;
    EXPECT_TRUE(bank->hasUpgradeFlag(UpgradeFlag::Strike));
    EXPECT_FALSE(bank->hasUpgradeFlag(UpgradeFlag::BonusZaps));
    // A combined mask asks whether at least one of its flags is set, not all of them.
    EXPECT_TRUE(bank->hasUpgradeFlag(UpgradeFlag::BonusZaps | UpgradeFlag::Strike));

    make();
    bank->tempDamage = 2.5f;
    bank->tempReload = -15;
    bank->tempRange = 225;
    // Each bonus runs out between 1490 and 1510 updates and must stop at exactly 0, without
    // crossing to the other sign.
    steps(1490);
    EXPECT_GT(bank->tempDamage, 0);
    EXPECT_LT(bank->tempReload, 0);
    EXPECT_GT(bank->tempRange, 0);
    steps(20);
    EXPECT_EQ(bank->tempDamage, 0);
    EXPECT_EQ(bank->tempReload, 0);
    EXPECT_EQ(bank->tempRange, 0);
}

TEST_F(CannonBankTest, ReloadTimeReachesTheCannonsClampedAtTwoAndAHalf) {
    // The gear speed shows the reload time a cannon was handed: 0.055 a step at 2.5, 0.0075 at 100,
    // and the time is held between 2.5 and 1000.
    struct Case {
        float reload, tempReload, gearStep;
    };
    // The gear step falls in a straight line as the reload time grows: 51.25 lies midway between
    // 2.5 and 100, and 0.03125 midway between 0.055 and 0.0075. 10 - 15 = -5 is raised to 2.5, and
    // 2000 is cut to 1000, where the line has gone negative.
    for (const Case& c : {Case{10, -15, 0.055f}, Case{1, 0, 0.055f}, Case{100, 0, 0.0075f}, Case{2000, 0, -0.4309615f},
                          Case{51.25f, 0, 0.03125f}}) {
        built(1);
        bank->reloadTime = c.reload;
        bank->tempReload = c.tempReload;
        Cannon& cannon = *bank->cannons[0];
        cannon.gearRotation = 1;
        step();
        EXPECT_NEAR(cannon.gearRotation - 1, c.gearStep, 1e-5) << c.reload << " " << c.tempReload;
    }
}

TEST_F(CannonBankTest, TheMarkerMovesFasterAsTheLowestEnemyComesLower) {
    struct Case {
        float y;
        int updates;
    };
    // The marker gets one update a step, plus one more for each of the heights 326, 388 and 450
    // that the enemy has passed; standing exactly on one does not count.
    for (const Case& c : {Case{460, 4}, Case{451, 4}, Case{450, 3}, Case{389, 3}, Case{388, 2}, Case{327, 2},
                          Case{326, 1}, Case{100, 1}}) {
        // make replaces only the bank, so the enemy of the previous row has to be removed here.
        level.enemies.clear();
        make();
        place(150, c.y);
        float tx, ty;
        level.lowestEnemyPos(&tx, &ty);
        // A copy of the marker, moved by hand the expected number of times, gives the values to
        // compare with.
        TargetMarker expected = bank->marker;
        for (int i = 0; i < c.updates; ++i) expected.update(tx, ty, false);
        step();
        EXPECT_FLOAT_EQ(bank->marker.x, expected.x) << c.y;
        EXPECT_FLOAT_EQ(bank->marker.y, expected.y) << c.y;
        EXPECT_FLOAT_EQ(bank->marker.radius, expected.radius) << c.y;
        EXPECT_FLOAT_EQ(bank->marker.angle, expected.angle) << c.y;
    }
    level.enemies.clear();
    make();
    const TargetMarker before = bank->marker;
    steps(3);
    EXPECT_EQ(bank->marker.x, before.x);
    EXPECT_EQ(bank->marker.y, before.y);
    EXPECT_EQ(bank->marker.radius, before.radius);
    EXPECT_EQ(bank->marker.angle, before.angle);
}

TEST_F(CannonBankTest, TwoCannonsFiringTogetherSoundAndPulseTheMarkerOnce) {
    built(2);
    place(192, 460);
    float tx, ty;
    level.lowestEnemyPos(&tx, &ty);
    // Sets up both cannons to fire in the next update: each has a target with its damage claimed,
    // points at it and has no reload time left.
    for (auto& c : bank->cannons) {
        c->target = 0;
        c->nextDamage = 5;
        level.reserveDamage(0, 5);
        c->angle = angleBetween(c->x, 512, tx, ty);
        c->reload = 0;
    }
    TargetMarker expected = bank->marker;
    // Both shots together count as one firing update. Three plain ones follow, because an enemy at
    // 460 gives four updates a step.
    expected.update(tx, ty, true);
    for (int i = 0; i < 3; ++i) expected.update(tx, ty, false);
    const double before = bank->shotSound->lastPlayTime;
    step();
    EXPECT_EQ(bank->cannons[0]->shots.size(), 1u);
    EXPECT_EQ(bank->cannons[1]->shots.size(), 1u);
    EXPECT_NE(bank->shotSound->lastPlayTime, before);
    EXPECT_TRUE(playedNow(*bank->shotSound));
    EXPECT_FLOAT_EQ(bank->marker.radius, expected.radius);
    EXPECT_FLOAT_EQ(bank->marker.angle, expected.angle);
    EXPECT_FLOAT_EQ(bank->marker.x, expected.x);
    EXPECT_FLOAT_EQ(bank->marker.y, expected.y);

    // Shot lines fade even while the cannons sink.
    bank->setCannonCount(1);
    const int32_t life = bank->cannons[0]->shots.front().life;
    step();
    EXPECT_LT(bank->progress, 100);
    ASSERT_FALSE(bank->cannons[0]->shots.empty());
    EXPECT_EQ(bank->cannons[0]->shots.front().life, life - 1);
    // Progress is 39 after these steps, so the rebuild has not come yet and the shot lines are
    // gone because they faded.
    steps(60);
    EXPECT_TRUE(bank->cannons[0]->shots.empty());
}

TEST_F(CannonBankTest, ARebuildDropsTheClaimsOfTheOldCannons) {
    built(1);
    Enemy& e = place(192, 300);
    level.reserveDamage(static_cast<int32_t>(level.enemies.size() - 1), 50);
    EXPECT_LT(e.pendingHp, e.hp);
    // Called directly, without the sinking that normally comes first. The claim of 50 must go with
    // the old cannons, or the enemy would keep counting damage that no cannon will deal.
    bank->rebuildCannons(2);
    EXPECT_FLOAT_EQ(e.pendingHp, e.hp);
    EXPECT_EQ(positions(), (std::vector<int16_t>{96, 288}));
    // There are positions for up to three cannons; a count of 4 builds none.
    bank->rebuildCannons(4);
    EXPECT_TRUE(bank->cannons.empty());
}

TEST_F(CannonBankTest, ExtraEnemiesComeFromTheBoardsLevel) {
    make();
    const size_t before = level.enemyCount();
    float x = 0, y = 0;
    // The loop stops at the first call that adds an enemy, so before + 1 also shows that this call
    // added just one.
    for (int i = 0; i < 200 && level.enemyCount() == before; ++i) bank->spawnExtraEnemy(&x, &y);
    EXPECT_EQ(level.enemyCount(), before + 1);
    EXPECT_LT(y, 600);
}

}  // namespace
