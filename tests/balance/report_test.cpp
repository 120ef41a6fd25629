/*
 * Checks the balancing report on made-up run records, without playing a game. Maps builds a full
 * set of runs that meets every goal; a test then changes a few records and looks at what
 * summarizeRuns and checkProgression make of them, or sends the records through saveRuns and
 * loadRuns. The expected messages depend on the exact numbers in Maps, so changing its formulas
 * means working out the cases again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "balance_report.h"
#include "game/player.h"

namespace {

TEST(Percentile, TakesTheNearestRank) {
    struct Case {
        std::vector<double> values;
        double p;
        double want;
    };
    const std::vector<double> ten = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    // The value returned is always one of the inputs, never an average: the one at rank p * n
    // rounded up, counted from 1 in sorted order. For {1, 2, 3} at 0.5 the rank is 1.5, rounded up
    // to 2, which gives 2. Rank 0 is raised to the first value, an empty list gives 0, and the
    // input need not be sorted.
    const Case cases[] = {
        {{}, 0.5, 0},        {{7}, 0.1, 7},     {{7}, 0.9, 7},   {ten, 0.0, 1},
        {ten, 0.1, 1},       {ten, 0.5, 5},     {ten, 0.9, 9},   {ten, 1.0, 10},
        {{4, 1, 3, 2}, 0.5, 2}, {{4, 1, 3, 2}, 0.75, 3}, {{1, 2, 3}, 0.5, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(percentile(c.values, c.p), c.want) << c.values.size() << " at " << c.p;
}

const StrategyChoice first1{StrategyKind::FirstTime, 1}, first2{StrategyKind::FirstTime, 2},
    first3{StrategyKind::FirstTime, 3}, good{StrategyKind::Good, 1};

// Fills board 0 only; board 1 keeps its defaults. State and outcome are set together so that they
// agree, as a won level must not carry a lost board.
RunRecord levelRun(uint8_t map, StrategyChoice who, uint32_t seed, bool won, uint32_t score) {
    RunRecord r;
    r.job = {map, PlayMode::Level, {who, who}, seed};
    r.result.steps = 6000;
    r.result.levelLength = 5850;
    r.result.ended = true;
    r.result.outcome = static_cast<uint8_t>(won ? MatchOutcome::StageCompleted : MatchOutcome::GameOver);
    r.result.boards[0].state = static_cast<uint8_t>(won ? BoardState::Completed : BoardState::Lost);
    r.result.boards[0].score = score;
    return r;
}

// A run that did not end stands for one stopped by the step limit: its board is still Playing and
// there is no outcome, but its steps count as time played.
RunRecord endlessRun(uint8_t map, PlayMode mode, uint32_t seed, double minutes, bool ended = true) {
    RunRecord r;
    r.job = {map, mode, {good, good}, seed};
    r.result.steps = static_cast<uint64_t>(minutes * stepsPerMinute);
    r.result.ended = ended;
    r.result.outcome = static_cast<uint8_t>(!ended                  ? MatchOutcome::None
                                            : mode == PlayMode::Bout ? MatchOutcome::Player1Wins
                                                                     : MatchOutcome::GameOver);
    r.result.boards[0].state = static_cast<uint8_t>(ended ? BoardState::Lost : BoardState::Playing);
    return r;
}

// Twenty maps with a target of 1000 that keep every goal: first-time players win all of map 1
// and fewer from map to map with 600 points, the good player wins 8 in 10 with 860 to 1280,
// survival boards and bouts end after 9 minutes.
struct Maps {
    std::vector<MapInfo> maps;
    std::vector<RunRecord> runs;

    Maps() {
        for (uint8_t k = 1; k <= mapCount; ++k) {
            MapInfo m;
            m.number = k;
            m.title = "Map " + std::to_string(k);
            m.target = 1000;
            // Map 2 needs 50 points, map 3 needs 110 and map 4 needs 170. Each map adds 60, while
            // a level completed at 70 % of its target of 1000 gives 70, so the points stay within
            // reach on every map. Map 1 is a case of its own because the formula would go below
            // zero.
            m.unlockPoints = k == 1 ? 0 : 60 * (k - 1) - 10;
            maps.push_back(m);
            for (uint32_t seed = 1; seed <= 10; ++seed) {
                // Integer division takes one win away every second map: 10 of 10 on maps 1 and 2,
                // 9 on maps 3 and 4, 7 on map 8 and 1 on map 20. The difference stays above zero,
                // so the unsigned subtraction does not wrap.
                const bool firstWins = seed <= 10u - (k - 1) / 2u;
                for (StrategyChoice who : {first1, first2, first3})
                    runs.push_back(levelRun(k, who, seed, firstWins, firstWins ? 600 : 300));
                // Seeds 1 to 8 win with 860, 920 and so on up to 1280; seeds 9 and 10 lose with
                // 400. With lost levels counted as 0, the 90th percentile is the ninth of ten
                // values, 1220, which passes the target of 1000.
                runs.push_back(levelRun(k, good, seed, seed <= 8, seed <= 8 ? 800 + 60 * seed : 400));
            }
            for (uint32_t seed = 1; seed <= 4; ++seed) {
                runs.push_back(endlessRun(k, PlayMode::Survival, seed, 9));
                runs.push_back(endlessRun(k, PlayMode::Bout, seed, 9));
            }
        }
    }
    // Hands out the stored records by reference, so a case edits the set in place before it is
    // summarized.
    void forRuns(uint8_t map, PlayMode mode, const std::function<void(RunRecord&)>& change) {
        for (RunRecord& r : runs)
            if (r.job.map == map && r.job.mode == mode) change(r);
    }
    // Leaves the score as it was. A level turned into a loss this way still shows its old score,
    // but its kept score becomes 0.
    void lose(RunRecord& r) {
        r.result.boards[0].state = static_cast<uint8_t>(BoardState::Lost);
        r.result.outcome = static_cast<uint8_t>(MatchOutcome::GameOver);
    }
    void win(RunRecord& r) {
        r.result.boards[0].state = static_cast<uint8_t>(BoardState::Completed);
        r.result.outcome = static_cast<uint8_t>(MatchOutcome::StageCompleted);
    }
    static bool isFirst(const RunRecord& r) { return r.job.strategies[0].kind == StrategyKind::FirstTime; }
    static bool isGood(const RunRecord& r) { return r.job.strategies[0].kind == StrategyKind::Good; }
};

TEST(CheckProgression, NamesEveryGoalTheMapsMiss) {
    struct Case {
        const char* what;
        std::function<void(Maps&)> change;
        std::vector<std::string> missed;
    };
    const Case cases[] = {
        {"every goal kept", [](Maps&) {}, {}},
        {"first-time players lose map 1 too often",
         [](Maps& m) {
             // Two of ten seeds are lost for each of the three first-time choices, so 24 of 30
             // runs are won, or 80 %. Map 2 is then reported too because it is still at 100 %. Map
             // 3 is not, since each map is compared with the one just before it.
             m.forRuns(1, PlayMode::Level, [&](RunRecord& r) {
                 if (Maps::isFirst(r) && r.job.seed <= 2) m.lose(r);
             });
         },
         {"map 1: first-time players win 80 %, below 90 %",
          "map 2: first-time players win 100 %, more than on map 1 (80 %)"}},
        {"a later map easier for first-time players",
         [](Maps& m) {
             m.forRuns(9, PlayMode::Level, [&](RunRecord& r) {
                 if (Maps::isFirst(r)) m.win(r);
             });
         },
         {"map 9: first-time players win 100 %, more than on map 8 (70 %)"}},
        {"the last map beats the good player",
         [](Maps& m) {
             // Seeds 5 to 8 become losses, leaving 860, 920, 980 and 1040 after six zeros. The
             // ninth of the ten values is 980, just short of the target.
             m.forRuns(20, PlayMode::Level, [&](RunRecord& r) {
                 if (Maps::isGood(r) && r.job.seed > 4) m.lose(r);
             });
         },
         // Its kept 90th percentile falls too.
         {"map 20: the good player wins 40 %, below 50 %",
          "map 20: the good player's 90th percentile 980 does not pass the target 1000"}},
        {"a first-time median at the target from map 3 on",
         [](Maps& m) {
             // A median equal to the target already counts as reaching it.
             m.forRuns(3, PlayMode::Level, [](RunRecord& r) {
                 if (Maps::isFirst(r)) r.result.boards[0].score = 1000;
             });
             // On map 2 a first-time player may reach it.
             m.forRuns(2, PlayMode::Level, [](RunRecord& r) {
                 if (Maps::isFirst(r)) r.result.boards[0].score = 1500;
             });
         },
         {"map 3: the first-time median score 1000 reaches the target 1000"}},
        {"a target beyond the good player's best",
         [](Maps& m) { m.maps[6].target = 1300; },
         {"map 7: the good player's 90th percentile 1220 does not pass the target 1300"}},
        {"a target far beyond the good player's levels",
         [](Maps& m) { m.maps[6].target = 1600; },
         {"map 7: the good player's 90th percentile 1220 does not pass the target 1600",
          "map 7: the good player's completed levels score a median of 65 % of the target, below 70 %"}},
        {"the first map locked", [](Maps& m) { m.maps[0].unlockPoints = 10; },
         {"map 1: needs 10 unlock points; the first map must be open"}},
        {"unlock points falling", [](Maps& m) { m.maps[5].unlockPoints = 200; },
         {"map 6: needs 200 unlock points, fewer than map 5"}},
        {"unlock points out of reach at 70 %", [](Maps& m) { m.maps[3].unlockPoints = 211; },
         {"map 4: needs 211 unlock points; maps 1 to 3 completed at 70 % give 210"}},
        {"unlock points just in reach", [](Maps& m) { m.maps[3].unlockPoints = 210; }, {}},
        {"survival over too soon",
         [](Maps& m) { m.forRuns(5, PlayMode::Survival, [](RunRecord& r) { r.result.steps = 4 * stepsPerMinute; }); },
         {"map 5: the good player's survival board lasts a median of 4:00, not 5 to 15 minutes"}},
        {"survival never lost",
         [](Maps& m) {
             m.forRuns(12, PlayMode::Survival, [](RunRecord& r) { r = endlessRun(12, PlayMode::Survival, 1, 20, false); });
         },
         {"map 12: the good player's survival board lasts a median of 20:00, not 5 to 15 minutes"}},
        {"bouts that drag on",
         [](Maps& m) {
             // Three of the four bouts are stretched to 11 minutes, so only one in four ends in
             // time.
             m.forRuns(15, PlayMode::Bout, [](RunRecord& r) {
                 if (r.job.seed > 1) r.result.steps = 11 * stepsPerMinute;
             });
         },
         {"map 15: 25 % of the bouts good vs good end within 10 minutes, not 90 %"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh set for each case, so no change carries over to the next one.
        Maps m;
        c.change(m);
        const std::vector<std::string> got = checkProgression(summarizeRuns(m.runs, m.maps), ProgressionGoals());
        // Compares the whole list, so an extra message or a different order fails as well as a
        // missing one.
        EXPECT_EQ(got, c.missed);
    }
}

TEST(SummarizeRuns, PoolsTheFirstTimeChoicesAndKeepsOnlyCompletedScores) {
    Maps m;
    const BalanceSummary s = summarizeRuns(m.runs, m.maps);
    const GroupStats* pooled = s.find(20, PlayMode::Level, pooledFirstTime);
    const GroupStats* one = s.find(20, PlayMode::Level, "first1");
    const GroupStats* g = s.find(20, PlayMode::Level, "good");
    ASSERT_TRUE(pooled && one && g);
    EXPECT_EQ(pooled->runs, 30u);
    EXPECT_EQ(one->runs, 10u);
    // One win in ten for each of the three choices on map 20, so pooling leaves the rate at 3 of
    // 30.
    EXPECT_DOUBLE_EQ(pooled->winRate, 0.1);
    // Scores as played, lost ones included; kept scores count a lost level as 0.
    EXPECT_EQ(g->score.p10, 400);
    EXPECT_EQ(g->keptScore.p10, 0);
    EXPECT_EQ(g->wonScore.p10, 860);
    EXPECT_EQ(g->wonScore.max, 1280);
    const GroupStats* bout = s.find(20, PlayMode::Bout, "good vs good");
    ASSERT_TRUE(bout);
    // Board 0 is marked Lost in these records, so the rate of a bout cannot come from that state;
    // the records name player 1 as the winner in the outcome.
    EXPECT_DOUBLE_EQ(bout->winRate, 1.0);
    EXPECT_EQ(bout->steps.p50, 9 * stepsPerMinute);
    // A group without runs is not in the summary at all. Survival was played only by the good
    // strategy, so callers have to expect a null pointer.
    EXPECT_EQ(s.find(20, PlayMode::Survival, pooledFirstTime), nullptr);
}

TEST(SavedRuns, LoadBackAsTheyWereAndRefuseADamagedLine) {
    Maps m;
    // The builders leave these two fields at their defaults, so they get values of their own here.
    // Otherwise a field lost in saving could pass unnoticed.
    m.runs[3].result.boards[1].score = 77;
    m.runs[5].result.boards[0].peakEnemies = 41;
    std::stringstream file;
    saveRuns(file, m.runs);
    std::vector<RunRecord> back;
    std::string error;
    ASSERT_TRUE(loadRuns(file, &back, &error)) << error;
    ASSERT_EQ(back.size(), m.runs.size());
    for (size_t i = 0; i < back.size(); ++i) {
        const RunRecord &a = m.runs[i], &b = back[i];
        ASSERT_EQ(a.job.map, b.job.map);
        ASSERT_EQ(a.job.mode, b.job.mode);
        ASSERT_EQ(strategyName(a.job.strategies[0]), strategyName(b.job.strategies[0]));
        ASSERT_EQ(a.job.seed, b.job.seed);
        ASSERT_EQ(a.result.steps, b.result.steps);
        ASSERT_EQ(a.result.outcome, b.result.outcome);
        ASSERT_EQ(a.result.ended, b.result.ended);
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(a.result.boards[k].score, b.result.boards[k].score);
            ASSERT_EQ(a.result.boards[k].state, b.result.boards[k].state);
            ASSERT_EQ(a.result.boards[k].peakEnemies, b.result.boards[k].peakEnemies);
        }
    }

    std::stringstream saved;
    saveRuns(saved, m.runs);
    std::string text = saved.str();
    // Line 4 holds the first run of first3.
    text.replace(text.find("first3"), 6, "first9");
    std::stringstream damaged(text);
    back.clear();
    EXPECT_FALSE(loadRuns(damaged, &back, &error));
    EXPECT_EQ(error, "line 4 is not a balancing run");

    // A table with other columns has to be refused too, even though its rows are well formed.
    std::stringstream foreign("map\tscore\n1\t2\n");
    EXPECT_FALSE(loadRuns(foreign, &back, &error));
}

}  // namespace
