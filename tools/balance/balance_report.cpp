/*
 * Turns finished balancing runs into statistics, checks them against the progression goals and
 * writes them as text, Markdown or a tab-separated file. summarizeRuns groups the runs by map,
 * mode and player label and has summarize reduce each group; checkProgression, printReport and
 * writeMarkdown then work from that summary alone. saveRuns and loadRuns keep the raw runs, so the
 * statistics can be computed again without playing. Win rates, scores and the other board figures
 * come from the left board, boards[0], also in a bout.
 */
#include "balance_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>

#include "game/player.h"
#include "savedata/input_file.h"
#include "savedata/map_lines.h"
#include "savedata/map_reader.h"

namespace {

// All arguments travel as doubles, so patterns need %f-style conversions even for counts.
// Arguments a pattern does not use are ignored, and text past 255 characters is cut off.
std::string format(const char* pattern, double a, double b = 0, double c = 0, double d = 0) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, a, b, c, d);
    return text;
}

std::string percentText(double share) { return format("%.0f %%", 100 * share); }

bool levelWon(const JobResult& r) { return r.boards[0].state == static_cast<uint8_t>(BoardState::Completed); }

// The runs count equally, and an empty group gives 0 instead of a division by zero. The value is
// taken through a plain function pointer, so the lambdas passed here cannot capture anything.
double mean(const std::vector<const RunRecord*>& runs, double (*value)(const RunRecord&)) {
    if (runs.empty()) return 0;
    double sum = 0;
    for (const RunRecord* r : runs) sum += value(*r);
    return sum / runs.size();
}

// The order of the report's rows: a first-time player's choices, their pool, the stock users,
// the good player.
int strategyRank(const std::string& name) {
    // The position in this list is the sort rank. The 8 in the loop and in the fallback is its
    // length, so a new name means changing both; names not listed share rank 8 and come last.
    static const char* const order[] = {"first1", "first2", "first3", pooledFirstTime, "stock1", "stock2", "stock3",
                                        "good"};
    for (int i = 0; i < 8; ++i)
        if (name == order[i]) return i;
    return 8;
}

// The returned pointers refer into summary.groups, so the summary has to outlive the rows.
std::vector<std::pair<GroupKey, const GroupStats*>> rowsOf(const BalanceSummary& summary, uint8_t map,
                                                           PlayMode mode) {
    std::vector<std::pair<GroupKey, const GroupStats*>> rows;
    for (const auto& [key, stats] : summary.groups)
        if (key.map == map && key.mode == mode) rows.emplace_back(key, &stats);
    // Bout labels such as "good vs good" all have rank 8; the stable sort leaves them in the order
    // of the map's keys.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return strategyRank(a.first.strategy) < strategyRank(b.first.strategy);
    });
    return rows;
}

std::string spreadText(const Spread& s, bool withMax = false) {
    std::string text = format("%.0f / %.0f / %.0f", s.p10, s.p50, s.p90);
    if (withMax) text += format(" (max %.0f)", s.max);
    return text;
}

std::string timesText(const Spread& s) {
    return minutesText(s.p10) + " / " + minutesText(s.p50) + " / " + minutesText(s.p90);
}

// groupLabel builds the bout labels with this, and writeMarkdown looks up "good vs good" as a
// literal, so the two must change together.
const char* const boutLabelGlue = " vs ";

}  // namespace

MapInfo readMapInfo(const std::string& mapDir, uint8_t number) {
    MapInfo info;
    info.number = number;
    const std::string path = mapPathOf(mapDir, number);
    {
        InputFile file(path.c_str());
        MapReader reader(file);
        // A map that cannot be opened shows its path as the title, which makes it recognisable in
        // the report.
        info.title = file.isOpen() ? reader.readTitle() : path;
        reader.skip(26);
        reader.readU32(info.unlockPoints);
    }
    const LevelLines level = readLevelLines(path.c_str());
    info.rival = level.rivalMode;
    // The pause is counted after every wave, the last one too: 10 waves of 600 steps with pauses
    // of 300 give 9000 steps. The wave count is widened first so the product is formed in 64 bits.
    info.levelLength = uint64_t(level.waveCount) * uint64_t(level.waveLength + level.pauseLength);
    // At least 1, because the report and the checks divide scores by the target.
    info.target = std::max<uint32_t>(1, readPlayerLines(path.c_str()).targetScore);
    return info;
}

// Nearest-rank percentile: the result is always one of the values, never an average of two. Four
// values at p = 0.5 give rank 2, the second smallest; ten at 0.9 give rank 9, index 8. The vector
// is taken by value because it is sorted here.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // The small subtraction keeps a product that rounding left a hair above a whole number from
    // moving up to the next rank.
    const double rank = std::ceil(p * values.size() - 1e-9);
    // A rank below 1, as for p = 0, takes the smallest value; the upper bound keeps the index
    // inside the vector.
    const size_t index = rank < 1 ? 0 : std::min(values.size() - 1, static_cast<size_t>(rank) - 1);
    return values[index];
}

Spread spreadOf(const std::vector<double>& values) {
    Spread s;
    s.p10 = percentile(values, 0.1);
    s.p50 = percentile(values, 0.5);
    s.p90 = percentile(values, 0.9);
    s.max = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    return s;
}

// Makes three score lists that differ in how they treat a lost run. With 900 won, 700 lost and 800
// won, the 10th percentile is 700 over all scores, 0 over kept scores and 800 over won scores. An
// empty group returns with its defaults before any rate is divided.
GroupStats summarize(const std::vector<const RunRecord*>& runs) {
    GroupStats g;
    g.runs = runs.size();
    if (runs.empty()) return g;
    std::vector<double> hurt, score, kept, won, steps, enemies;
    size_t wins = 0, ended = 0;
    for (const RunRecord* r : runs) {
        const BoardResult& b = r->result.boards[0];
        const bool bout = r->job.mode == PlayMode::Bout;
        // A bout is won by the match outcome, a one-player board by its own completed state. A
        // survival board goes through the second test too.
        const bool win = bout ? r->result.outcome == static_cast<uint8_t>(MatchOutcome::Player1Wins)
                              : levelWon(r->result);
        wins += win;
        ended += r->result.ended;
        hurt.push_back(b.hurtPeak);
        score.push_back(b.score);
        kept.push_back(win ? b.score : 0);
        // With no win at all this list stays empty, and wonScore becomes 0 throughout.
        if (win) won.push_back(b.score);
        steps.push_back(static_cast<double>(r->result.steps));
        enemies.push_back(b.peakEnemies);
    }
    g.winRate = double(wins) / runs.size();
    g.endedRate = double(ended) / runs.size();
    g.leaks = mean(runs, [](const RunRecord& r) { return double(r.result.boards[0].leaks); });
    g.upgradesUsed = mean(runs, [](const RunRecord& r) { return double(r.result.boards[0].upgradesUsed); });
    g.permanentUpgrades = mean(runs, [](const RunRecord& r) { return double(r.result.boards[0].permanentUpgrades); });
    g.hurtPeak = spreadOf(hurt);
    g.score = spreadOf(score);
    g.keptScore = spreadOf(kept);
    g.wonScore = spreadOf(won);
    g.steps = spreadOf(steps);
    g.stepValues = steps;
    // checkProgression searches these values with upper_bound, which needs them in ascending
    // order.
    std::sort(g.stepValues.begin(), g.stepValues.end());
    g.peakEnemies = spreadOf(enemies);
    return g;
}

// The label is part of the group key. A bout names both players, left first, so "a vs b" and "b vs
// a" are separate groups.
std::string groupLabel(const BalanceJob& job) {
    if (job.mode == PlayMode::Bout)
        return strategyName(job.strategies[0]) + boutLabelGlue + strategyName(job.strategies[1]);
    return strategyName(job.strategies[0]);
}

// Null means that no run of that kind was played; the callers then skip the check or leave the
// table cell empty.
const GroupStats* BalanceSummary::find(uint8_t map, PlayMode mode, const std::string& strategy) const {
    const auto it = groups.find(GroupKey{map, mode, strategy});
    return it == groups.end() ? nullptr : &it->second;
}

const MapInfo* BalanceSummary::mapInfo(uint8_t number) const {
    for (const MapInfo& m : maps)
        if (m.number == number) return &m;
    return nullptr;
}

BalanceSummary summarizeRuns(const std::vector<RunRecord>& runs, const std::vector<MapInfo>& maps) {
    BalanceSummary summary;
    summary.maps = maps;
    // Holds pointers into runs, which stays unchanged until the groups are summarized, so no run
    // is copied.
    std::map<GroupKey, std::vector<const RunRecord*>> grouped;
    for (const RunRecord& r : runs) {
        grouped[GroupKey{r.job.map, r.job.mode, groupLabel(r.job)}].push_back(&r);
        // A first-time player's run is counted twice, under its own name and in the pool. Adding
        // up the runs of all groups therefore gives more than were played.
        if (r.job.mode != PlayMode::Bout && r.job.strategies[0].kind == StrategyKind::FirstTime)
            grouped[GroupKey{r.job.map, r.job.mode, pooledFirstTime}].push_back(&r);
    }
    for (const auto& [key, members] : grouped) summary.groups[key] = summarize(members);
    return summary;
}

// Returns one sentence per missed goal, and an empty list when none was missed. A group without
// runs is skipped rather than reported, so a partial batch can be checked, but an empty list then
// says nothing about what was not played.
std::vector<std::string> checkProgression(const BalanceSummary& summary, const ProgressionGoals& goals) {
    std::vector<std::string> missed;
    auto level = [&](uint8_t map, const char* strategy) { return summary.find(map, PlayMode::Level, strategy); };

    if (const GroupStats* g = level(1, pooledFirstTime); g && g->winRate < goals.firstMap1Wins)
        missed.push_back("map 1: first-time players win " + percentText(g->winRate) + ", below " +
                         percentText(goals.firstMap1Wins));
    // Compares each map with the next, so k stops one short of mapCount. With a winRiseNoise of
    // 0.05, a rise from 60 % to 64 % passes and one to 66 % is reported.
    for (uint8_t k = 1; k < mapCount; ++k) {
        const GroupStats* a = level(k, pooledFirstTime);
        const GroupStats* b = level(k + 1, pooledFirstTime);
        if (a && b && b->winRate > a->winRate + goals.winRiseNoise)
            missed.push_back(format("map %.0f: first-time players win ", k + 1) + percentText(b->winRate) +
                             format(", more than on map %.0f (", k) + percentText(a->winRate) + ")");
    }
    if (const GroupStats* g = level(mapCount, "good"); g && g->winRate < goals.goodLastMapWins)
        missed.push_back(format("map %.0f: the good player wins ", mapCount) + percentText(g->winRate) + ", below " +
                         percentText(goals.goodLastMapWins));

    const double share = goals.completionShare;
    uint32_t previousUnlock = 0;
    for (uint8_t k = 1; k <= mapCount; ++k) {
        const MapInfo* info = summary.mapInfo(k);
        // A map without information is left out, and previousUnlock keeps the value of the last
        // map that had some.
        if (!info) continue;
        const double target = info->target;
        const std::string name = format("map %.0f: ", k);
        if (k >= goals.targetFromMap) {
            // With a target of 1000 and a slack of 0.05, a first-time median of 1040 still passes
            // and 1060 is reported. The slack works in the designer's favour here and in the two
            // checks of the good player below.
            if (const GroupStats* f = level(k, pooledFirstTime); f && f->score.p50 >= target * (1 + goals.targetSlack))
                missed.push_back(name + format("the first-time median score %.0f reaches the target %.0f", f->score.p50,
                                               target));
            // Lost levels count as 0 in keptScore, so this also fails when wins are rare: with one
            // win in ten runs, rank 9 is still a 0.
            if (const GroupStats* g = level(k, "good"); g && g->keptScore.p90 <= target * (1 - goals.targetSlack))
                missed.push_back(name + format("the good player's 90th percentile %.0f does not pass the target %.0f",
                                               g->keptScore.p90, target));
        }
        // Unlock points within reach before map k, at 100 times the share for each earlier map: a
        // share of 0.8 gives 80 a map, so 240 for map 4. The small addition is needed because a
        // product such as 100 * 0.29 comes out just under 29 and would be floored to 28.
        const double reachable = std::floor(100 * share + 1e-9) * (k - 1);
        if (k == 1 && info->unlockPoints != 0)
            missed.push_back(name + format("needs %.0f unlock points; the first map must be open", info->unlockPoints));
        // Equal unlock points on neighbouring maps are accepted; only a drop is reported.
        if (k > 1 && info->unlockPoints < previousUnlock)
            missed.push_back(name + format("needs %.0f unlock points, fewer than map %.0f", info->unlockPoints, k - 1));
        if (k > 1 && info->unlockPoints > reachable)
            missed.push_back(name + format("needs %.0f unlock points; maps 1 to %.0f completed at ", info->unlockPoints,
                                           k - 1) +
                             percentText(share) + format(" give %.0f", reachable));
        // Updated after the comparison above, which needs the earlier map's value.
        previousUnlock = info->unlockPoints;
        // A good player who never completed the level has a wonScore of 0 and is reported here as
        // well, at 0 % of the target.
        if (const GroupStats* g = level(k, "good"); g && g->wonScore.p50 < share * target * (1 - goals.targetSlack))
            missed.push_back(name + "the good player's completed levels score a median of " +
                             percentText(g->wonScore.p50 / target) + " of the target, below " + percentText(share));

        // The share of ended boards is tested besides the median: when fewer than half were lost,
        // the median falls on a board stopped by the step limit and tells nothing about how long
        // it would have lasted.
        if (const GroupStats* s = summary.find(k, PlayMode::Survival, "good")) {
            const double minutes = s->steps.p50 / stepsPerMinute;
            if (minutes < goals.survivalMinMinutes || minutes > goals.survivalMaxMinutes || s->endedRate < 0.5)
                missed.push_back(name + "the good player's survival board lasts a median of " +
                                 minutesText(s->steps.p50) + format(", not %.0f to %.0f minutes", goals.survivalMinMinutes,
                                                                   goals.survivalMaxMinutes));
        }
    }

    for (const auto& [key, stats] : summary.groups) {
        if (key.mode != PlayMode::Bout) continue;
        const double limit = goals.boutMaxMinutes * stepsPerMinute;
        // upper_bound finds the first length above the limit, so its distance from the start is
        // the number of bouts within it, the limit included. Lengths of 3000, 7200 and 9000 with a
        // limit of 7200 give 2 of 3.
        const size_t within = std::upper_bound(stats.stepValues.begin(), stats.stepValues.end(), limit) -
                              stats.stepValues.begin();
        const double endedShare = stats.runs ? double(within) / stats.runs : 0;
        if (endedShare < goals.boutEndedShare)
            missed.push_back(format("map %.0f: ", key.map) + percentText(endedShare) + " of the bouts " + key.strategy +
                             format(" end within %.0f minutes, not ", goals.boutMaxMinutes) +
                             percentText(goals.boutEndedShare));
    }
    return missed;
}

// Rounds to whole seconds before splitting, so the seconds part never shows 60: 3599 steps are
// 59.98 seconds and print as 1:00. Half seconds round up, so 5430 steps, 90.5 seconds, print as
// 1:31.
std::string minutesText(double steps) {
    const long seconds = std::lround(steps / 60);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
    return text;
}

// Goes map by map in the order of summary.maps, with the level, survival and bout rows below each.
// Groups of a map that is not in that list are not printed.
void printReport(std::ostream& out, const BalanceSummary& summary) {
    for (const MapInfo& m : summary.maps) {
        out << "map " << int(m.number) << " \"" << m.title << "\"" << (m.rival ? " (rival)" : "") << ": target "
            << m.target << ", unlock points " << m.unlockPoints << ", level " << m.levelLength << " steps ("
            << minutesText(double(m.levelLength)) << ")\n";
        for (const auto& [key, g] : rowsOf(summary, m.number, PlayMode::Level))
            out << "  level    " << key.strategy << ": runs " << g->runs << ", wins " << percentText(g->winRate)
                << ", leaks " << format("%.2f", g->leaks) << ", hurt peak p50 " << g->hurtPeak.p50 << " max "
                << g->hurtPeak.max << ", score p10/p50/p90 " << spreadText(g->score) << ", played p50 "
                << minutesText(g->steps.p50) << ", peak enemies p50 " << g->peakEnemies.p50 << " max "
                << g->peakEnemies.max << ", S uses " << format("%.1f", g->upgradesUsed) << ", permanent upgrades "
                << format("%.1f", g->permanentUpgrades) << "\n";
        for (const auto& [key, g] : rowsOf(summary, m.number, PlayMode::Survival))
            out << "  survival " << key.strategy << ": runs " << g->runs << ", lost " << percentText(g->endedRate)
                << ", lasted p10/p50/p90 " << timesText(g->steps) << ", score p10/p50/p90 " << spreadText(g->score)
                << ", peak enemies p50 " << g->peakEnemies.p50 << " max " << g->peakEnemies.max << ", S uses "
                << format("%.1f", g->upgradesUsed) << ", permanent upgrades " << format("%.1f", g->permanentUpgrades)
                << "\n";
        for (const auto& [key, g] : rowsOf(summary, m.number, PlayMode::Bout))
            out << "  bout     " << key.strategy << ": runs " << g->runs << ", left wins " << percentText(g->winRate)
                << ", ended " << percentText(g->endedRate) << ", length p10/p50/p90 " << timesText(g->steps)
                << ", left peak enemies p50 " << g->peakEnemies.p50 << "\n";
    }
}

// Writes one overview table and then one table per mode. In each, the header, the dashed line and
// the cells streamed in the loop must keep the same number of columns, or the Markdown no longer
// lines up.
void writeMarkdown(std::ostream& out, const BalanceSummary& summary, const std::string& runDescription) {
    out << "# Map balance\n\n"
           "Generated by `make balance`: `tools/balance` plays the real boards of every map with scripted\n"
           "players, `tune_maps.py` sets the target scores from the results and writes this file. "
        << runDescription << "\n\n"
           "Players: `first1`-`first3` keep 1, 2 or 3 cannons, leave the mix alone and never use the stock\n"
           "(`first` pools the three, a first-time player); `stock1`-`stock3` keep their count and use\n"
           "every stocked upgrade at once; `good` meets a long rush with three cannons, moves between two\n"
           "and three by how many squares wait in reach, puts all production into permanent upgrades until\n"
           "the level's last tenth and uses the stock in trouble; in a bout it disturbs from a quiet board.\n"
           "Scores and times are p10 / p50 / p90 over the seeds; times are m:ss at 60 steps a second.\n\n";

    out << "## Progression\n\n"
           "| map | title | target | unlock points | first-time wins | first-time median | good wins | good p90 "
           "| good completed median | survival, good, median | bout, good vs good, median |\n"
           "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const MapInfo& m : summary.maps) {
        // Each of these four may be null when that combination was not played; its cells are then
        // left empty, so the row keeps its 11 columns.
        const GroupStats* f = summary.find(m.number, PlayMode::Level, pooledFirstTime);
        const GroupStats* g = summary.find(m.number, PlayMode::Level, "good");
        const GroupStats* s = summary.find(m.number, PlayMode::Survival, "good");
        const GroupStats* b = summary.find(m.number, PlayMode::Bout, "good vs good");
        // A double, so that the shares below are real fractions and not whole-number divisions.
        const double t = m.target;
        out << "| " << int(m.number) << " | " << m.title << (m.rival ? " (rival)" : "") << " | " << m.target << " | "
            << m.unlockPoints << " | " << (f ? percentText(f->winRate) : "") << " | "
            << (f ? percentText(f->score.p50 / t) : "") << " | " << (g ? percentText(g->winRate) : "") << " | "
            << (g ? percentText(g->keptScore.p90 / t) : "") << " | " << (g ? percentText(g->wonScore.p50 / t) : "")
            << " | " << (s ? minutesText(s->steps.p50) : "") << " | " << (b ? minutesText(b->steps.p50) : "")
            << " |\n";
    }
    out << "\nScores are shares of the target. The first-time median counts every run as played; the good\n"
           "player's 90th percentile counts a lost level as 0, since only a completed level keeps its score,\n"
           "and its completed median takes the completed levels alone.\n\n";

    out << "## One level\n\n"
           "| map | player | runs | wins | leaks | hurt peak p50 (max) | score | length p50 | peak enemies p50 (max) "
           "| S uses | permanent upgrades |\n"
           "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const MapInfo& m : summary.maps)
        for (const auto& [key, g] : rowsOf(summary, m.number, PlayMode::Level))
            out << "| " << int(m.number) << " | " << key.strategy << " | " << g->runs << " | " << percentText(g->winRate)
                << " | " << format("%.2f", g->leaks) << " | " << format("%.0f (%.0f)", g->hurtPeak.p50, g->hurtPeak.max)
                << " | " << spreadText(g->score) << " | " << minutesText(g->steps.p50) << " | "
                << format("%.0f (%.0f)", g->peakEnemies.p50, g->peakEnemies.max) << " | "
                << format("%.1f", g->upgradesUsed) << " | " << format("%.1f", g->permanentUpgrades) << " |\n";

    // The leading newline matters: a blank line has to end the table before, or the heading would
    // follow its last row directly.
    out << "\n## Survival\n\n"
           "| map | player | runs | lost | lasted | score | peak enemies p50 (max) | S uses | permanent upgrades |\n"
           "|---:|---|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const MapInfo& m : summary.maps)
        for (const auto& [key, g] : rowsOf(summary, m.number, PlayMode::Survival))
            out << "| " << int(m.number) << " | " << key.strategy << " | " << g->runs << " | "
                << percentText(g->endedRate) << " | " << timesText(g->steps) << " | " << spreadText(g->score) << " | "
                << format("%.0f (%.0f)", g->peakEnemies.p50, g->peakEnemies.max) << " | "
                << format("%.1f", g->upgradesUsed) << " | " << format("%.1f", g->permanentUpgrades) << " |\n";

    out << "\n## Two-player bouts\n\n"
           "| map | left vs right | runs | left wins | ended | length | left score |\n"
           "|---:|---|---:|---:|---:|---:|---:|\n";
    // Win rate and score describe the left player. The right one's wins cannot be taken as the
    // rest, since a bout may also stop at the step limit without a winner.
    for (const MapInfo& m : summary.maps)
        for (const auto& [key, g] : rowsOf(summary, m.number, PlayMode::Bout))
            out << "| " << int(m.number) << " | " << key.strategy << " | " << g->runs << " | "
                << percentText(g->winRate) << " | " << percentText(g->endedRate) << " | " << timesText(g->steps)
                << " | " << spreadText(g->score) << " |\n";
}

namespace {

// The exact first line of a runs file, 9 columns for the job and its result and 8 for each of the
// two boards. loadRuns refuses a file whose header differs, so changing a column here makes older
// files unreadable instead of misread.
const char* const runColumns =
    "map\tmode\tleft\tright\tseed\tsteps\tlevel_length\toutcome\tended"
    "\tscore\tleaks\thurt_peak\tstate\tcannons_at_end\tupgrades_used\tpermanent_upgrades\tpeak_enemies"
    "\tscore2\tleaks2\thurt_peak2\tstate2\tcannons_at_end2\tupgrades_used2\tpermanent_upgrades2\tpeak_enemies2";

}  // namespace

// Writes one line per run in the order of runColumns, which loadRuns reads back field by field;
// the three must change together. Both boards are always written, so a one-player run has the
// default zeros for the right one.
void saveRuns(std::ostream& out, const std::vector<RunRecord>& runs) {
    out << runColumns << "\n";
    for (const RunRecord& r : runs) {
        // The one-byte numbers go through int, since a stream would write a uint8_t as a
        // character.
        out << int(r.job.map) << '\t' << playModeName(r.job.mode) << '\t' << strategyName(r.job.strategies[0]) << '\t'
            << strategyName(r.job.strategies[1]) << '\t' << r.job.seed << '\t' << r.result.steps << '\t'
            << r.result.levelLength << '\t' << int(r.result.outcome) << '\t' << int(r.result.ended);
        for (const BoardResult& b : r.result.boards)
            out << '\t' << b.score << '\t' << b.leaks << '\t' << b.hurtPeak << '\t' << int(b.state) << '\t'
                << int(b.cannonsAtEnd) << '\t' << b.upgradesUsed << '\t' << b.permanentUpgrades << '\t'
                << b.peakEnemies;
        out << '\n';
    }
}

// Appends to runs and stops at the first bad line. The runs read before that line stay in the
// vector, so a caller has to go by the return value.
bool loadRuns(std::istream& in, std::vector<RunRecord>* runs, std::string* error) {
    std::string line;
    if (!std::getline(in, line) || line != runColumns) {
        *error = "not a file of balancing runs (its first line is not the column header)";
        return false;
    }
    size_t number = 1;
    while (std::getline(in, line)) {
        number += 1;
        if (line.empty()) continue;
        std::istringstream fields(line);
        RunRecord r;
        // Read as int because extraction into a uint8_t would take a single character; the values
        // are narrowed further down.
        int map = 0, outcome = 0, ended = 0;
        std::string mode, left, right;
        // Extraction splits at any whitespace, so mode and strategy names must not contain spaces.
        fields >> map >> mode >> left >> right >> r.job.seed >> r.result.steps >> r.result.levelLength >> outcome >>
            ended;
        for (BoardResult& b : r.result.boards) {
            int state = 0, cannons = 0;
            fields >> b.score >> b.leaks >> b.hurtPeak >> state >> cannons >> b.upgradesUsed >> b.permanentUpgrades >>
                b.peakEnemies;
            b.state = static_cast<uint8_t>(state);
            b.cannonsAtEnd = static_cast<uint8_t>(cannons);
        }
        std::string rest;
        // A missing or unreadable field sets the fail state, and a successful read into rest means
        // there is a field too many. The map must lie in 1 to 255 so that the cast below keeps its
        // value. The parse calls also store the mode and both strategies in r.
        if (fields.fail() || (fields >> rest) || map < 1 || map > 255 || !parsePlayMode(mode, &r.job.mode) ||
            !parseStrategy(left, &r.job.strategies[0]) || !parseStrategy(right, &r.job.strategies[1])) {
            *error = "line " + std::to_string(number) + " is not a balancing run";
            return false;
        }
        r.job.map = static_cast<uint8_t>(map);
        r.result.outcome = static_cast<uint8_t>(outcome);
        r.result.ended = ended != 0;
        runs->push_back(r);
    }
    return true;
}
