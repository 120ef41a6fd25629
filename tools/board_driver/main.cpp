// Plays one board of a map (or a bout of two) to its end without a window, with fixed
// strategies and a fixed seed, and prints what happened.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/window.h"
#include "board_run.h"

namespace {

// The defaults named here repeat those of RunSetup and FixedPlan, and the option names repeat the
// parsing in main, so a change there needs one here too.
void usage() {
    std::printf(
        "usage: vornik_board_driver MAP_FILE [options]\n"
        "  --seed S        random seed (default 1)\n"
        "  --survival      endless level (\"1 player survival\")\n"
        "  --two           a bout: two endless boards, disturb meters exchanged\n"
        "  --max-steps N   stop after N steps (default 200000)\n"
        "  --cannons N     0-3 cannons for board 1 (default 1)\n"
        "  --mix M         upgrade mix 0-100 board 1 steers to (default 50)\n"
        "  --use-stock     board 1 uses every stocked upgrade at once\n"
        "  --disturb       board 1 switches its disturb on (bouts)\n"
        "  --cannons2 N, --mix2 M, --use-stock2, --disturb2   the same for board 2\n");
}

// With no default case, a compiler that checks switches over enums can point out a BoardState
// added later; until it gets a case, such a value prints as "?".
const char* stateName(BoardState state) {
    switch (state) {
        case BoardState::Playing:
            return "playing";
        case BoardState::Completed:
            return "completed";
        case BoardState::Lost:
            return "lost";
    }
    return "?";
}

// The enum value is the index into names, so the strings must stay in the order of MatchOutcome:
// value 3 gives "game-over". A value past the last name, 7 or more, gives "?" instead of reading
// beyond the table.
const char* outcomeName(MatchOutcome outcome) {
    static const char* const names[] = {"none",           "stage-completed", "stage-completed-hi-score",
                                        "game-over",      "game-over-hi-score", "player-1-wins",
                                        "player-2-wins"};
    const size_t i = static_cast<size_t>(outcome);
    return i < sizeof names / sizeof names[0] ? names[i] : "?";
}

// Takes a cannon count from 0 to 3, the counts HeldControls has controls for. strtol leaves end at
// the first character it couldn't use, so "2x" is refused as well as "4" and "-1". On refusal out
// keeps its old value.
bool readCount(const char* text, uint8_t* out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*end != 0 || v < 0 || v > 3) return false;
    *out = static_cast<uint8_t>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        usage();
        return argc < 2 ? 2 : 0;
    }
    RunSetup setup;
    FixedPlan plans[2];
    setup.mapPath = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // False for the last argument, so an option that needs a value but ends the command line
        // falls through to the usage text and exit code 2.
        const bool hasValue = i + 1 < argc;
        // A trailing 2 picks the second board and is cut off, so both boards share the branches
        // below: "--mix2" becomes the name "--mix" with index 1 into plans. The value of an option
        // isn't tested this way, since ++i has already passed it.
        const int board = arg.size() > 1 && arg.back() == '2' ? 1 : 0;
        const std::string name = board == 1 ? arg.substr(0, arg.size() - 1) : arg;
        if (name == "--survival") {
            setup.survival = true;
        } else if (name == "--two") {
            setup.players = 2;
        } else if (name == "--seed" && hasValue) {
            setup.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (name == "--max-steps" && hasValue) {
            setup.maxSteps = std::strtoull(argv[++i], nullptr, 10);
        } else if (name == "--cannons" && hasValue) {
            if (!readCount(argv[++i], &plans[board].cannons)) {
                usage();
                return 2;
            }
        } else if (name == "--mix" && hasValue) {
            plans[board].mix = std::strtof(argv[++i], nullptr);
        } else if (name == "--use-stock") {
            plans[board].useStock = true;
        } else if (name == "--disturb") {
            plans[board].disturb = true;
        } else {
            usage();
            return 2;
        }
    }

    // The boards read their images from the staged game folder; the map path is taken before
    // leaving the caller's folder.
    char mapPath[PATH_MAX];
    if (!realpath(setup.mapPath.c_str(), mapPath)) {
        std::fprintf(stderr, "Couldn't open map file '%s'\n", setup.mapPath.c_str());
        return 1;
    }
    setup.mapPath = mapPath;
    // A missing folder only brings a warning: setup.mapPath is absolute by now, so the map is
    // found from whichever folder the run stays in.
    if (chdir(VORNIK_GAME_DIR) != 0) std::fprintf(stderr, "No game folder at %s: boards without images\n", VORNIK_GAME_DIR);
    // Mouse boards need hit boxes: the layout of a 1000 x 600 window.
    setScreenSize(1000, 600);

    for (int i = 0; i < 2; ++i) setup.strategies[i] = fixedStrategy(plans[i]);
    BoardRun run(setup);
    run.run();
    const RunSummary s = run.summary();

    // argv[1] shows the path as the caller gave it, not the resolved one. A bout prints "two
    // players" even with --survival, as players is tested first.
    std::printf("map %s seed %u %s\n", argv[1], setup.seed,
                s.players == 2 ? "two players" : setup.survival ? "survival" : "one player");
    std::printf("level length %llu steps; played %llu steps; outcome %s\n",
                static_cast<unsigned long long>(s.levelLength), static_cast<unsigned long long>(s.steps),
                outcomeName(s.outcome));
    for (int i = 0; i < s.players; ++i) {
        const BoardSummary& b = s.boards[i];
        const FixedPlan& p = plans[i];
        std::printf(
            "board %d: plan cannons %u mix %g%s%s\n"
            "  score %u end %s leaks %u hurt-peak %d combo-peak %u kills %u overkills %u upgrades-used %u "
            "strike-steps %u zap-orders %u disturb-peak %d cannons-at-end %u\n",
            i + 1, p.cannons, static_cast<double>(p.mix), p.useStock ? " use-stock" : "",
            p.disturb ? " disturb" : "", b.score, stateName(b.state), b.tally.leaks, b.hurtPeak, b.comboPeak,
            b.tally.kills, b.tally.overkills, b.tally.upgradesUsed, b.tally.strikeSteps, b.tally.zapOrdersReleased,
            b.disturbPeak, b.cannonsAtEnd);
    }
    return 0;
}
