// Plays the real boards of the maps with scripted players over many seeds, in parallel
// processes, and reports per map and player what happened; or reads saved runs and reports
// them again against the map files as they are now.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "balance_jobs.h"
#include "balance_report.h"
#include "platform/window.h"

namespace {

void usage() {
    std::printf(
        "usage: vornik_balance [options]\n"
        "  --maps A-B          maps to play (default 1-20)\n"
        "  --map-dir DIR       folder of map1.txt ... map20.txt (default: the source maps)\n"
        "  --seeds N           seeds per map and player of the one-board level (default 100)\n"
        "  --survival-seeds N  seeds per map and player of survival boards (default: --seeds)\n"
        "  --bout-seeds N      seeds per map and pair of a bout (default: --seeds / 2)\n"
        "  --level LIST        players of the level (default first1,first2,first3,stock1,stock2,stock3,good)\n"
        "  --survival LIST     players of survival boards (default good)\n"
        "  --bouts LIST        left:right pairs of bouts (default good:good,good:first2)\n"
        "  --jobs N            worker processes (default: the cores, at most 8)\n"
        "  --save FILE         write every run, tab-separated\n"
        "  --load FILE         report saved runs instead of playing\n"
        "  --markdown FILE     write the results as a markdown table\n"
        "  --check             exit with 1 when the maps miss a goal of the progression\n"
        "  --quiet             no report per map, and no goals unless --check\n"
        "players: first1-first3, stock1-stock3, good\n");
}

// Empty parts are dropped, so "a,,b" gives two parts and an empty text gives none. A caller that
// needs a fixed number of parts must check the size, as parsePairs does: "good:" yields one part
// and is refused.
std::vector<std::string> splitList(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// The list is cleared first, so an option replaces the default players instead of adding to them.
// An unknown name returns false with the names before it already stored, which is harmless only
// because main then stops. An empty list is accepted and leaves that kind of run out.
bool parsePlayers(const std::string& text, std::vector<StrategyChoice>* out) {
    out->clear();
    for (const std::string& name : splitList(text, ',')) {
        StrategyChoice choice;
        if (!parseStrategy(name, &choice)) return false;
        out->push_back(choice);
    }
    return true;
}

// Same contract as parsePlayers, with each entry naming the left player and then the right:
// "good:first2" puts good on the left board.
bool parsePairs(const std::string& text, std::vector<std::pair<StrategyChoice, StrategyChoice>>* out) {
    out->clear();
    for (const std::string& pair : splitList(text, ',')) {
        const std::vector<std::string> sides = splitList(pair, ':');
        std::pair<StrategyChoice, StrategyChoice> p;
        if (sides.size() != 2 || !parseStrategy(sides[0], &p.first) || !parseStrategy(sides[1], &p.second))
            return false;
        out->push_back(p);
    }
    return true;
}

// Accepts a decimal number only when it fills the whole text and lies within lo to hi; "12x" stops
// at the x and fails. The test for an empty text is needed because strtoul returns 0 for it, which
// would pass where lo is 0. A number too large comes back as ULONG_MAX and is above each limit
// used here. On failure *out keeps its old value.
bool parseCount(const char* text, unsigned long lo, unsigned long hi, unsigned long* out) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 10);
    if (*text == 0 || *end != 0 || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Output files are named from the caller's folder; the runs themselves play in the game folder.
std::string fromHere(const std::string& path) {
    // An empty path stays empty, since main takes that to mean the option wasn't given.
    if (path.empty() || path[0] == '/') return path;
    char here[PATH_MAX];
    return getcwd(here, sizeof here) ? std::string(here) + "/" + path : path;
}

// A single number stands for both ends: "5" plays map 5 alone. The second number is parsed with
// the first as its lower limit, so "3-7" passes and "7-3" fails. Both outputs are written only
// after both numbers parsed, and the casts fit because mapCount is the upper limit.
bool parseMapRange(const std::string& text, uint8_t* first, uint8_t* last) {
    const size_t dash = text.find('-');
    unsigned long a = 0, b = 0;
    const std::string lo = text.substr(0, dash), hi = dash == std::string::npos ? lo : text.substr(dash + 1);
    if (!parseCount(lo.c_str(), 1, mapCount, &a) || !parseCount(hi.c_str(), a, mapCount, &b)) return false;
    *first = static_cast<uint8_t>(a);
    *last = static_cast<uint8_t>(b);
    return true;
}

// How many seeds each kind of run had, for the table's header.
std::string seedsText(const std::vector<RunRecord>& runs) {
    // Seeds are numbered from 1, so the highest seed seen is also the number of seeds. Reading it
    // from the runs instead of the options makes the text right for loaded runs too. Slot 0 must
    // be the level; the other two modes share one figure, the larger: 100 survival and 50 bout
    // seeds print as 100.
    uint32_t most[3] = {0, 0, 0};
    for (const RunRecord& r : runs) {
        uint32_t& m = most[static_cast<int>(r.job.mode)];
        m = std::max(m, r.job.seed);
    }
    char text[200];
    std::snprintf(text, sizeof text,
                  "Seeds: %u per map and player of a level, %u per map of a survival board and of a bout pairing.",
                  most[0], std::max(most[1], most[2]));
    return text;
}

}  // namespace

// Reads the options, gets the runs by playing or loading them, then saves, reports and checks them
// in that order. Exit codes: 0 for success, 1 for a missed goal under --check, 2 for bad options
// or a missing map folder, 3 when runs can't be loaded or played or a file can't be written.
int main(int argc, char** argv) {
    uint8_t firstMap = 1, lastMap = mapCount;
    std::string mapDir = VORNIK_SOURCE_DIR "/assets/maps";
    unsigned long seeds = 100, survivalSeeds = 0, boutSeeds = 0;
    bool survivalSeedsSet = false, boutSeedsSet = false;
    std::vector<StrategyChoice> levelPlayers, survivalPlayers;
    std::vector<std::pair<StrategyChoice, StrategyChoice>> bouts;
    parsePlayers("first1,first2,first3,stock1,stock2,stock3,good", &levelPlayers);
    parsePlayers("good", &survivalPlayers);
    parsePairs("good:good,good:first2", &bouts);
    // sysconf returns -1 when the number is unknown; the clamp below turns that into one process.
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    // Others build on the same machine: eight processes are plenty.
    unsigned long jobs = static_cast<unsigned long>(std::clamp(cores, 1L, 8L));
    std::string saveFile, loadFile, markdownFile;
    bool check = false, quiet = false;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Looks ahead without consuming. The options without a value are tested first, so --check
        // may stand last, while an option that needs a value fails there.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (arg == "--check") {
            check = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--help") {
            usage();
            return 0;
        } else if (!value) {
            ok = false;
        } else {
            ++i;
            if (arg == "--maps") {
                ok = parseMapRange(value, &firstMap, &lastMap);
            } else if (arg == "--map-dir") {
                mapDir = value;
            } else if (arg == "--seeds") {
                ok = parseCount(value, 1, 1000000, &seeds);
            } else if (arg == "--survival-seeds") {
                // Unlike --seeds, 0 is allowed here and for --bout-seeds: it leaves those runs
                // out. The flag beside it tells a chosen 0 from an option that wasn't given.
                ok = parseCount(value, 0, 1000000, &survivalSeeds);
                survivalSeedsSet = true;
            } else if (arg == "--bout-seeds") {
                ok = parseCount(value, 0, 1000000, &boutSeeds);
                boutSeedsSet = true;
            } else if (arg == "--level") {
                ok = parsePlayers(value, &levelPlayers);
            } else if (arg == "--survival") {
                ok = parsePlayers(value, &survivalPlayers);
            } else if (arg == "--bouts") {
                ok = parsePairs(value, &bouts);
            } else if (arg == "--jobs") {
                ok = parseCount(value, 1, 256, &jobs);
            } else if (arg == "--save") {
                // Made absolute now, because the working folder changes before the file is opened.
                saveFile = fromHere(value);
            } else if (arg == "--load") {
                loadFile = fromHere(value);
            } else if (arg == "--markdown") {
                markdownFile = fromHere(value);
            } else {
                ok = false;
            }
        }
        if (!ok) {
            usage();
            return 2;
        }
    }
    // Derived only after all options are read, so their order doesn't matter. With --seeds 40
    // there are 40 survival and 20 bout seeds; with --seeds 1 the half rounds down to 0 and is
    // raised to 1.
    if (!survivalSeedsSet) survivalSeeds = seeds;
    if (!boutSeedsSet) boutSeeds = std::max(1UL, seeds / 2);

    char resolved[PATH_MAX];
    // Resolves the folder to an absolute path while the caller's folder is still current; a
    // relative one would point elsewhere after the chdir below. It also catches a folder that
    // doesn't exist before anything is played.
    if (!realpath(mapDir.c_str(), resolved)) {
        std::fprintf(stderr, "No map folder at %s\n", mapDir.c_str());
        return 2;
    }
    mapDir = resolved;
    std::vector<MapInfo> maps;
    for (uint8_t m = firstMap; m <= lastMap; ++m) maps.push_back(readMapInfo(mapDir, m));

    std::vector<RunRecord> runs;
    if (!loadFile.empty()) {
        std::ifstream in(loadFile);
        std::string error;
        if (!in || !loadRuns(in, &runs, &error)) {
            std::fprintf(stderr, "%s: %s\n", loadFile.c_str(), in ? error.c_str() : "cannot be read");
            return 3;
        }
        // A saved file may cover more maps than --maps asks for, and map figures were read only
        // for that range, so runs outside it are dropped.
        runs.erase(std::remove_if(runs.begin(), runs.end(),
                                  [&](const RunRecord& r) { return r.job.map < firstMap || r.job.map > lastMap; }),
                   runs.end());
    } else {
        // The long runs first, so that no worker is left alone with one at the end.
        std::vector<BalanceJob> batch;
        for (uint8_t m = firstMap; m <= lastMap; ++m) {
            for (const auto& [left, right] : bouts)
                for (uint32_t s = 1; s <= boutSeeds; ++s) batch.push_back({m, PlayMode::Bout, {left, right}, s});
            // A survival board has a single player, so the same choice fills both places of the
            // pair; the level below does likewise.
            for (const StrategyChoice& p : survivalPlayers)
                for (uint32_t s = 1; s <= survivalSeeds; ++s) batch.push_back({m, PlayMode::Survival, {p, p}, s});
        }
        // The levels get their own pass over the maps so that they follow the long runs of all
        // maps. With the defaults the batch holds 20 x (2 x 50 + 100) = 4000 long runs, then 20 x
        // 7 x 100 = 14000 levels.
        for (uint8_t m = firstMap; m <= lastMap; ++m)
            for (const StrategyChoice& p : levelPlayers)
                for (uint32_t s = 1; s <= seeds; ++s) batch.push_back({m, PlayMode::Level, {p, p}, s});

        // Boards load their images from the staged game folder when it is there; mouse boards
        // need hit boxes: the layout of a 1000 x 600 window.
        if (chdir(VORNIK_GAME_DIR) != 0)
            std::fprintf(stderr, "No game folder at %s: boards without images\n", VORNIK_GAME_DIR);
        setScreenSize(1000, 600);

        BatchOptions options;
        options.mapDir = mapDir;
        options.processes = static_cast<unsigned>(jobs);
        const auto start = std::chrono::steady_clock::now();
        std::vector<JobResult> results;
        std::string error;
        if (!runJobs(batch, options, &results, &error)) {
            std::fprintf(stderr, "balancing run failed: %s\n", error.c_str());
            return 3;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        uint64_t boardSteps = 0;
        // Results are matched to their jobs by index, so runJobs must return them in batch order,
        // one for each job.
        for (size_t i = 0; i < batch.size(); ++i) {
            runs.push_back({batch[i], results[i]});
            // A bout moves two boards in each step, so 3600 steps of a bout count as 7200 board
            // steps.
            boardSteps += results[i].steps * (batch[i].mode == PlayMode::Bout ? 2 : 1);
        }
        // A batch smaller than the process count can't keep them all busy: 3 runs with 8 jobs are
        // rated as 3 processes. An empty batch gives 0, which the max in the division below guards
        // against.
        const unsigned used = static_cast<unsigned>(std::min<size_t>(jobs, batch.size()));
        std::printf("played %zu runs, %llu board steps, in %.1f s with %u processes: %.0f board steps a second "
                    "per process\n",
                    batch.size(), static_cast<unsigned long long>(boardSteps), seconds, used,
                    seconds > 0 ? boardSteps / seconds / std::max(1u, used) : 0.0);
    }
    const std::string description = seedsText(runs);

    if (!saveFile.empty()) {
        // Loaded runs are saved as well, so --load with --maps and --save extracts some maps from
        // a file. A stream that failed to open stays in its failed state, so the one test after
        // writing covers that case too.
        std::ofstream out(saveFile);
        saveRuns(out, runs);
        if (!out) {
            std::fprintf(stderr, "Couldn't write %s\n", saveFile.c_str());
            return 3;
        }
    }

    const BalanceSummary summary = summarizeRuns(runs, maps);
    if (!quiet) printReport(std::cout, summary);
    if (!markdownFile.empty()) {
        std::ofstream out(markdownFile);
        writeMarkdown(out, summary, description);
        if (!out) {
            std::fprintf(stderr, "Couldn't write %s\n", markdownFile.c_str());
            return 3;
        }
    }
    const std::vector<std::string> missed = checkProgression(summary, ProgressionGoals());
    // The goals are computed in either case; --quiet hides them unless --check asks for them.
    if (!quiet || check) {
        for (const std::string& line : missed) std::cout << "goal missed: " << line << "\n";
        if (missed.empty()) std::cout << "every goal of the progression is met\n";
    }
    std::cout.flush();
    // Without --check a missed goal is only printed and the exit code stays 0.
    return check && !missed.empty() ? 1 : 0;
}
