#pragma once
// What a batch of balancing runs says about the maps: figures per map, mode and strategy, the
// progression the twenty maps must keep, and the text, markdown and saved forms of the runs.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "balance_jobs.h"

constexpr uint8_t mapCount = 20;
constexpr uint64_t stepsPerMinute = 60 * 60;

// The lines of a map that the report needs besides the runs.
struct MapInfo {
    uint8_t number = 0;
    std::string title;
    uint32_t target = 1;
    uint32_t unlockPoints = 0;
    bool rival = false;
    uint64_t levelLength = 0;
};
MapInfo readMapInfo(const std::string& mapDir, uint8_t number);

struct RunRecord {
    BalanceJob job;
    JobResult result;
};

// Nearest rank: the smallest value with at least p of the values at or below it; 0 for none.
double percentile(std::vector<double> values, double p);

struct Spread {
    double p10 = 0;
    double p50 = 0;
    double p90 = 0;
    double max = 0;
};
Spread spreadOf(const std::vector<double>& values);

struct GroupStats {
    size_t runs = 0;
    // Level: the board completed. Bout: the left board won.
    double winRate = 0;
    // Survival and bout: the board (the bout) ended within the step limit.
    double endedRate = 0;
    double leaks = 0;
    Spread hurtPeak;
    Spread score;
    // A lost level counts 0: only a completed level keeps its score.
    Spread keptScore;
    // Scores of the completed levels alone.
    Spread wonScore;
    // Share of the runs that completed the level with at least 70 % of the target.
    double reachedShare = 0;
    Spread steps;
    // Every run's steps, sorted.
    std::vector<double> stepValues;
    Spread peakEnemies;
    double upgradesUsed = 0;
    double permanentUpgrades = 0;
};

// The left board's figures (the only board outside bouts).
GroupStats summarize(const std::vector<const RunRecord*>& runs);

// How the runs are grouped: "first" pools first1 to first3, a first-time player's three choices.
struct GroupKey {
    uint8_t map;
    PlayMode mode;
    std::string strategy;
    bool operator<(const GroupKey& o) const {
        return std::tie(map, mode, strategy) < std::tie(o.map, o.mode, o.strategy);
    }
};
const char* const pooledFirstTime = "first";
std::string groupLabel(const BalanceJob& job);

struct BalanceSummary {
    std::vector<MapInfo> maps;  // index = map number - 1
    std::map<GroupKey, GroupStats> groups;
    const GroupStats* find(uint8_t map, PlayMode mode, const std::string& strategy) const;
    const MapInfo* mapInfo(uint8_t number) const;
};
BalanceSummary summarizeRuns(const std::vector<RunRecord>& runs, const std::vector<MapInfo>& maps);

// The goals the maps are tuned to. A check whose runs are missing is skipped.
struct ProgressionGoals {
    double firstMap1Wins = 0.90;
    // How far the first-time win rate may rise from one map to the next: seed noise.
    double winRiseNoise = 0.08;
    double goodLastMapWins = 0.50;
    // From this map on the first-time median stays below the target and the good 90th
    // percentile above it.
    uint8_t targetFromMap = 3;
    // Unlock points must open map k to a player who completed maps 1 to k - 1 at this share
    // of their targets, and the good player's completed levels must reach it.
    double completionShare = 0.70;
    double survivalMinMinutes = 5;
    double survivalMaxMinutes = 15;
    double boutMaxMinutes = 10;
    // The share of bouts that must have ended within boutMaxMinutes.
    double boutEndedShare = 0.90;
    // How far a score may miss its side of the target: the checks against the target take
    // (1 + slack) x target for the first-time median and (1 - slack) x target for the good player.
    double targetSlack = 0;
};
// One line per goal missed; empty when all are met.
std::vector<std::string> checkProgression(const BalanceSummary& summary, const ProgressionGoals& goals);

void printReport(std::ostream& out, const BalanceSummary& summary);
void writeMarkdown(std::ostream& out, const BalanceSummary& summary, const std::string& runDescription);

// Tab-separated, one run a line, with a header line.
void saveRuns(std::ostream& out, const std::vector<RunRecord>& runs);
bool loadRuns(std::istream& in, std::vector<RunRecord>* runs, std::string* error);

// "m:ss" of a step count at 60 steps a second.
std::string minutesText(double steps);
