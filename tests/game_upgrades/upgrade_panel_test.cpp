/*
 * Steps the upgrade panel without drawing it and checks its rules by writing its meters, timers
 * and counts directly. update fills two meters: a full permanent one hands out the front cell and
 * appends a new one, a full temporary one adds a cell to the stock. useTemporary then takes the
 * oldest stocked cell and starts its effect, which later updates count down. pickKind chooses new
 * kinds from the produced counts, so tests that need a certain pick replace the random source,
 * whose values and draw count are shared by the whole file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <vector>

#include "core/random.h"
#include "game/upgrade_panel.h"

namespace {

// The generator's next values, set by the test (the last one repeats); draws are counted so a
// test can tell how many draws an operation takes and which draw fed which pick.
std::vector<int> fixedValues;
size_t drawsTaken = 0;
// Needs at least one value in fixedValues, since the fallback index is size - 1. With {0, 9} the
// draws are 0, 9, 9 and so on.
int nextFixed() {
    const size_t i = drawsTaken++;
    return fixedValues[i < fixedValues.size() ? i : fixedValues.size() - 1];
}

// Holds the random source for its scope and gives it up in the destructor, so later tests do not
// draw from nextFixed. Its values are shared globals, so only one may live at a time. Made before
// a panel, it also feeds and counts the draws of the panel's constructor.
class FixedRandom {
public:
    explicit FixedRandom(int value) { set({value}); setRandomSource(nextFixed); }
    ~FixedRandom() { setRandomSource(nullptr); }
    // Restarts the count too, so the next draw reads the first of the new values.
    void set(std::vector<int> values) {
        fixedValues = std::move(values);
        drawsTaken = 0;
    }
    void set(int value) { set(std::vector<int>{value}); }
};

// Stepping needs no window: the panel's textures stay empty names without a context.
class UpgradePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(chdir(VORNIK_GAME_DIR), 0);  // the icons come from content/images.qpk
        // Tests that build a panel without seeding again get the same cells whatever ran before
        // them.
        seedRandom(1234);
    }

    // Call it before the update that delivers: that update removes the front cell, and afterwards
    // this would name the next one.
    static UpgradeKind deliveredKind(const UpgradePanel& panel) {
        return static_cast<UpgradeKind>(panel.permanent.front()->kind);
    }
    // Replaces the stock by cells of the given kinds.
    static void stock(UpgradePanel& panel, const std::vector<uint8_t>& kinds) {
        // Each slot is the stock's size before the push, so three kinds land in slots 0, 1 and 2.
        // The produced counts are left alone.
        panel.temporary.clear();
        for (uint8_t k : kinds)
            panel.temporary.push_back(std::make_unique<Upgrade>(k, static_cast<float>(panel.temporary.size())));
    }
};

TEST_F(UpgradePanelTest, NewPanelHasFiveBalancedPermanentCellsAndAnEmptyStock) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        seedRandom(seed);
        UpgradePanel panel;
        ASSERT_EQ(panel.permanent.size(), 5u);
        std::array<int, 3> counts{};
        for (size_t i = 0; i < panel.permanent.size(); ++i) {
            EXPECT_FLOAT_EQ(panel.permanent[i]->slot, static_cast<float>(i));
            ASSERT_LE(panel.permanent[i]->kind, 2);
            counts[panel.permanent[i]->kind] += 1;
        }
        for (int k = 0; k < 3; ++k) EXPECT_EQ(panel.produced[k], counts[static_cast<size_t>(k)]);
        const auto [lo, hi] = std::minmax_element(counts.begin(), counts.end());
        // A kind three ahead of the least made gets no ticket, so counts such as 3, 0, 2 can occur
        // but 4, 1, 0 cannot.
        EXPECT_LE(*hi - *lo, 3) << "seed " << seed;
        for (int k = 3; k < 12; ++k) EXPECT_EQ(panel.produced[k], k == 7 ? 1 : 0);
        EXPECT_TRUE(panel.temporary.empty());
        EXPECT_EQ(panel.permanentMeter, 0.0f);
        EXPECT_EQ(panel.temporaryMeter, 0.0f);
        EXPECT_EQ(panel.bonusZapTimer, 0);
        EXPECT_EQ(panel.pendingStrikes, 0);
        EXPECT_EQ(panel.boostTimer, 0);
        EXPECT_EQ(panel.effectFlags(), 0);
    }
}

TEST_F(UpgradePanelTest, NewPanelTakesOneDrawPerCell) {
    FixedRandom random(0);
    UpgradePanel panel;
    EXPECT_EQ(drawsTaken, 5u);
    // Value 0 always takes the first ticket, the lowest kind that may still come: kind 0 until
    // it is three ahead of the others.
    const std::vector<uint8_t> expected = {0, 0, 0, 1, 1};
    // After three of kind 0 the tickets are 0, 3, 3, so the first one is kind 1. They then become
    // 0, 2, 3, and the first is kind 1 again.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(panel.permanent[i]->kind, expected[i]) << i;
}

// Every raw value of the generator once: the share of each kind is its ticket weight, and the
// tickets lie in ascending order of kind.
struct PickCase {
    const char* name;
    // spread is the lead at which a kind stops coming. Its tickets are spread minus its lead over
    // the least made in lo..hi: counts 4, 5, 7 with spread 3 give 3, 2, 0.
    uint8_t lo, hi, spread;
    std::vector<uint16_t> counts;  // produced[lo..hi]
    std::vector<int> weights;      // expected tickets per kind lo..hi
};

TEST_F(UpgradePanelTest, PickKindWeighsKindsByHowFarTheyAreAheadOfTheLeastMade) {
    const std::vector<PickCase> cases = {
        {"permanent, all equal", 0, 2, 3, {2, 2, 2}, {3, 3, 3}},
        {"permanent, 4 5 7", 0, 2, 3, {4, 5, 7}, {3, 2, 0}},
        {"permanent, one ahead by 2", 0, 2, 3, {6, 4, 4}, {1, 3, 3}},
        {"temporary, new panel", 6, 11, 2, {0, 1, 0, 0, 0, 0}, {2, 1, 2, 2, 2, 2}},
        {"temporary, mixed", 6, 11, 2, {3, 3, 5, 4, 3, 3}, {2, 2, 0, 1, 2, 2}},
    };
    UpgradePanel panel;
    FixedRandom random(0);
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set once per case, so the tally comes out right only if pickKind leaves the produced
        // counts as they are.
        for (size_t i = 0; i < c.counts.size(); ++i) panel.produced[c.lo + i] = c.counts[i];
        int total = 0;
        for (int w : c.weights) total += w;

        std::vector<int> tally(c.weights.size(), 0);
        int previous = c.lo;
        // 32767 would map beyond the last ticket and is drawn again; the others are all values.
        for (int g = 0; g < randomMax; ++g) {
            random.set(g);
            const uint8_t k = panel.pickKind(c.lo, c.hi, c.spread);
            ASSERT_EQ(drawsTaken, 1u);
            ASSERT_GE(k, c.lo);
            ASSERT_LE(k, c.hi);
            ASSERT_GE(k, previous) << "tickets out of order at " << g;
            previous = k;
            tally[k - c.lo] += 1;
        }
        for (size_t i = 0; i < tally.size(); ++i) {
            // For tickets 3, 2, 0 the shares are about 19660, 13107 and 0 of the 32767 values. The
            // tolerance, 4 for three kinds, takes up the rounding where one ticket's values end
            // and the next begin.
            const double expected = static_cast<double>(randomMax) * c.weights[i] / total;
            EXPECT_NEAR(tally[i], expected, c.weights.size() + 1.0) << "kind " << c.lo + i;
        }
    }
}

TEST_F(UpgradePanelTest, ProducedCountsOfARowNeverDriftApartByMoreThanTheSpread) {
    UpgradePanel panel;
    // At rate 4 and mix 50 the permanent meter gains 0.0006 a step and fills about every 1667
    // steps, which makes some 119 deliveries on top of the five starting cells.
    for (int step = 0; step < 200000; ++step) panel.update(4, 50);
    const auto spreadOf = [&](int lo, int hi) {
        int least = panel.produced[lo], most = panel.produced[lo];
        for (int k = lo; k <= hi; ++k) {
            least = std::min<int>(least, panel.produced[k]);
            most = std::max<int>(most, panel.produced[k]);
        }
        return most - least;
    };
    EXPECT_GT(panel.produced[0] + panel.produced[1] + panel.produced[2], 100);
    EXPECT_LE(spreadOf(0, 2), 3);
    EXPECT_LE(spreadOf(6, 11), 2);
    EXPECT_EQ(panel.permanent.size(), 5u);
}

// Steps until update first reports the given outcome, or 0 within the limit.
int stepsUntil(UpgradePanel& panel, float rate, float mix, bool permanent, int limit) {
    for (int step = 1; step <= limit; ++step) {
        const UpgradeKind r = panel.update(rate, mix);
        const bool delivered = r != UpgradeKind::None && r != UpgradeKind::Stocked;
        // When both meters fill in one step, update returns the delivered kind and not Stocked, so
        // the stock itself is looked at as well. This needs a panel whose stock starts empty.
        if (permanent ? delivered : (r == UpgradeKind::Stocked || !panel.temporary.empty())) return step;
    }
    return 0;
}

struct FillCase {
    float rate, mix;
    int16_t boost;
    int permanentSteps;  // 0: never within 10000 steps
    int temporarySteps;
};

TEST_F(UpgradePanelTest, MetersFillAtTheRateAndMixGiven) {
    // The step counts fit gains of rate * mix * 0.000003 for the permanent meter and rate * (100 -
    // mix) * 0.000004 for the temporary one. Rate 3 and mix 50 give 0.00045 and 0.0006, which pass
    // 1 at steps 2223 and 1667. The boost triples both gains, and its 5000 steps outlast both
    // fills.
    const std::vector<FillCase> cases = {
        {3, 50, 0, 2223, 1667},
        {3, 100, 0, 1112, 0},
        {3, 0, 0, 0, 834},
        {3, 50, 5000, 741, 556},
        {0, 50, 0, 0, 0},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " mix " << c.mix << " boost " << c.boost);
        // Each meter gets a new panel, because counting the steps of one leaves the other partly
        // filled.
        for (bool permanent : {true, false}) {
            UpgradePanel panel;
            panel.boostTimer = c.boost;
            const int steps = stepsUntil(panel, c.rate, c.mix, permanent, 10000);
            const int expected = permanent ? c.permanentSteps : c.temporarySteps;
            // The meters sum in single precision, so a step either way is allowed.
            if (expected == 0)
                EXPECT_EQ(steps, 0) << (permanent ? "permanent" : "temporary");
            else
                EXPECT_NEAR(steps, expected, 1) << (permanent ? "permanent" : "temporary");
        }
    }
}

TEST_F(UpgradePanelTest, MeterFillsOnlyWhenItPassesOneAndRestartsFromZero) {
    UpgradePanel panel;
    panel.permanentMeter = 1.0f;
    panel.temporaryMeter = 1.0f;
    // Rate 0 adds nothing, so the comparison with 1 alone decides, and a meter at exactly 1 is not
    // yet full.
    EXPECT_EQ(panel.update(0, 50), UpgradeKind::None);
    EXPECT_EQ(panel.permanentMeter, 1.0f);
    EXPECT_EQ(panel.temporaryMeter, 1.0f);

    // Far past 1: the excess is dropped.
    panel.permanentMeter = 1.5f;
    const UpgradeKind front = deliveredKind(panel);
    EXPECT_EQ(panel.update(0, 50), front);
    EXPECT_EQ(panel.permanentMeter, 0.0f);
}

TEST_F(UpgradePanelTest, DeliveryHandsOutTheFrontCellAndAppendsANewOneBeyondTheRow) {
    UpgradePanel panel;
    std::vector<const Upgrade*> before;
    // The addresses show that the remaining cells are moved along and not made anew. The first one
    // is gone after the delivery, so these pointers are only compared and never followed.
    for (const auto& cell : panel.permanent) before.push_back(cell.get());
    const UpgradeKind front = deliveredKind(panel);
    uint16_t producedBefore[3] = {panel.produced[0], panel.produced[1], panel.produced[2]};

    // The step adds 0.0003, which takes the meter past 1. At mix 100 the temporary meter gains
    // nothing.
    panel.permanentMeter = 0.9999f;
    EXPECT_EQ(panel.update(1, 100), front);

    ASSERT_EQ(panel.permanent.size(), 5u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(panel.permanent[i].get(), before[i + 1]);
    // The moved cells keep their slots and slide when drawn; the new one waits beyond the row.
    EXPECT_FLOAT_EQ(panel.permanent[0]->slot, 1.0f);
    EXPECT_FLOAT_EQ(panel.permanent[4]->slot, 5.0f);
    const uint8_t added = panel.permanent[4]->kind;
    ASSERT_LE(added, 2);
    for (uint8_t k = 0; k < 3; ++k) EXPECT_EQ(panel.produced[k], producedBefore[k] + (k == added ? 1 : 0));
}

TEST_F(UpgradePanelTest, StockGrowsWithEachFilledTemporaryMeter) {
    UpgradePanel panel;
    for (size_t n = 0; n < 3; ++n) {
        // Mix 0 sends the whole step, 0.0004, to this meter, and the permanent one stands still.
        panel.temporaryMeter = 0.9999f;
        EXPECT_EQ(panel.update(1, 0), UpgradeKind::Stocked);
        ASSERT_EQ(panel.temporary.size(), n + 1);
        const Upgrade& cell = *panel.temporary.back();
        EXPECT_FLOAT_EQ(cell.slot, static_cast<float>(n));  // shown at once at its place
        EXPECT_GE(cell.kind, 6);
        EXPECT_LE(cell.kind, 11);
        EXPECT_EQ(panel.temporaryMeter, 0.0f);
    }
    int made = 0;
    for (int k = 6; k <= 11; ++k) made += panel.produced[k];
    EXPECT_EQ(made, 1 + 3);  // TempRange starts counted once
}

TEST_F(UpgradePanelTest, BothMetersInOneStepDeliverAndStock) {
    UpgradePanel panel;
    FixedRandom random(0);
    EXPECT_EQ(panel.update(2, 50), UpgradeKind::None);
    EXPECT_EQ(drawsTaken, 0u);  // no pick without a full meter

    panel.permanentMeter = 0.9999f;
    panel.temporaryMeter = 0.9999f;
    const UpgradeKind front = deliveredKind(panel);
    // The permanent pick draws first (the first ticket), the temporary one second (the last).
    for (int k = 0; k < 12; ++k) panel.produced[k] = 5;
    // Equal counts give the kinds of a range equal tickets, so 0 picks kind 0 out of 0 to 2, and
    // randomMax - 1, the highest value that is not drawn again, picks kind 11 out of 6 to 11.
    random.set({0, randomMax - 1});
    EXPECT_EQ(panel.update(2, 50), front);
    EXPECT_EQ(drawsTaken, 2u);
    EXPECT_EQ(panel.permanent.back()->kind, 0);
    ASSERT_EQ(panel.temporary.size(), 1u);
    EXPECT_EQ(panel.temporary[0]->kind, static_cast<uint8_t>(UpgradeKind::ProductionBoost));
    EXPECT_EQ(panel.permanent.size(), 5u);
}

struct UseCase {
    uint8_t kind;
    // The counters right after one use. Kinds 6 to 8 leave them at 0, and the kind that
    // useTemporary returns is what tells them apart.
    int16_t zaps, strikes, boost;
};

TEST_F(UpgradePanelTest, UsingTheStockTakesTheOldestAndStartsItsEffect) {
    const std::vector<UseCase> cases = {
        {6, 0, 0, 0}, {7, 0, 0, 0}, {8, 0, 0, 0}, {9, 901, 0, 0}, {10, 0, 2, 0}, {11, 0, 0, 601},
    };
    for (const UseCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        UpgradePanel panel;
        stock(panel, {c.kind, 6});
        // In the case of kind 6 both cells have the same kind, so only the address shows that the
        // older one was taken.
        const Upgrade* second = panel.temporary[1].get();
        EXPECT_EQ(panel.useTemporary(), static_cast<UpgradeKind>(c.kind));
        ASSERT_EQ(panel.temporary.size(), 1u);
        EXPECT_EQ(panel.temporary[0].get(), second);
        EXPECT_EQ(panel.bonusZapTimer, c.zaps);
        EXPECT_EQ(panel.pendingStrikes, c.strikes);
        EXPECT_EQ(panel.boostTimer, c.boost);
    }
}

TEST_F(UpgradePanelTest, UsingAnEmptyStockChangesNothing) {
    UpgradePanel panel;
    EXPECT_EQ(panel.useTemporary(), UpgradeKind::None);
    EXPECT_TRUE(panel.temporary.empty());
    EXPECT_EQ(panel.bonusZapTimer + panel.pendingStrikes + panel.boostTimer, 0);
}

TEST_F(UpgradePanelTest, SpecialEffectsLastTheirStepsAfterAUse) {
    UpgradePanel panel;
    // One strike use shows the flag after exactly one update.
    stock(panel, {10});
    panel.useTemporary();
    // The strike count starts at 2: the flag is up after the first update and down after the
    // second. Rate 0 keeps the meters out of it.
    panel.update(0, 50);
    EXPECT_EQ(panel.effectFlags(), UpgradeFlag::Strike);
    panel.update(0, 50);
    EXPECT_EQ(panel.effectFlags(), 0);

    // One bonus-zap use shows its flag in the next 900 steps.
    stock(panel, {9});
    panel.useTemporary();
    for (int step = 1; step <= 900; ++step) {
        panel.update(0, 50);
        ASSERT_EQ(panel.effectFlags(), UpgradeFlag::BonusZaps) << step;
    }
    // The timer started at 901, so this 901st update is the one that ends the flag.
    panel.update(0, 50);
    EXPECT_EQ(panel.effectFlags(), 0);

    // Both at once.
    stock(panel, {9, 10});
    // No update runs between the two uses, so both effects start in the same step and their flags
    // are joined as bits.
    panel.useTemporary();
    panel.useTemporary();
    panel.update(0, 50);
    EXPECT_EQ(panel.effectFlags(), UpgradeFlag::BonusZaps | UpgradeFlag::Strike);
}

TEST_F(UpgradePanelTest, ProductionBoostTriplesTheNext601Updates) {
    UpgradePanel panel;
    stock(panel, {11, 11});
    panel.useTemporary();
    panel.useTemporary();  // uses stack by adding
    EXPECT_EQ(panel.boostTimer, 1202);
    // Slow enough that the meter does not fill within the test.
    const float normal = 0.5f * 50 * 0.000003f;
    // The gain is 0.000075 a step and three times that under the boost, so the meter ends near
    // 0.27. All 1202 counted updates are boosted, and the 1203rd is the first plain one.
    for (int step = 1; step <= 1203; ++step) {
        const float before = panel.permanentMeter;
        panel.update(0.5f, 50);
        const float gained = panel.permanentMeter - before;
        ASSERT_NEAR(gained, step <= 1202 ? 3 * normal : normal, 1e-6) << step;
    }
}

TEST_F(UpgradePanelTest, TimersAreCappedAtTenThousandByTheNextUpdate) {
    UpgradePanel panel;
    panel.bonusZapTimer = 10000;
    stock(panel, {9});
    panel.useTemporary();
    // useTemporary adds its 901 without a cap, so the timer may stand above 10000 until the next
    // update. That update leaves exactly 10000, not 9999, so no countdown follows the cap in the
    // same step.
    EXPECT_EQ(panel.bonusZapTimer, 10901);
    panel.update(0, 50);
    EXPECT_EQ(panel.bonusZapTimer, 10000);
    panel.boostTimer = 20000;
    // The lower end is held too: a count below zero comes back to 0.
    panel.pendingStrikes = -5;
    panel.update(0, 50);
    EXPECT_EQ(panel.boostTimer, 10000);
    EXPECT_EQ(panel.pendingStrikes, 0);
}

struct CellCase {
    uint8_t kind;
    float r, g, b;
    bool icon;
};

TEST_F(UpgradePanelTest, CellColourAndIconFollowTheKind) {
    // Kinds 6 to 8 repeat the colours of 0 to 2, and 9 to 11 share yellow with kind 3, from which
    // only the icon sets them apart.
    const std::vector<CellCase> cases = {
        {0, 1, 0, 0, false}, {1, 0, 1, 0, false}, {2, 0, 0, 1, false}, {3, 1, 1, 0, false},
        {6, 1, 0, 0, false}, {7, 0, 1, 0, false}, {8, 0, 0, 1, false}, {9, 1, 1, 0, true},
        {10, 1, 1, 0, true}, {11, 1, 1, 0, true},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Upgrade cell(c.kind, 2.5f);
        EXPECT_EQ(cell.kind, c.kind);
        EXPECT_FLOAT_EQ(cell.slot, 2.5f);
        EXPECT_EQ(cell.r, c.r);
        EXPECT_EQ(cell.g, c.g);
        EXPECT_EQ(cell.b, c.b);
        EXPECT_EQ(cell.hasIcon, c.icon ? 1 : 0);
    }
}

}  // namespace
