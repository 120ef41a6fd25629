/*
 * Plays a fixed list of matches from timed key and mouse presses and turns each into a line of
 * text that can be compared between runs. The report writes its maps into the current folder, then
 * plays the scenarios one after another, each with the same seed. In every step the timeline sets
 * the held controls, the match steps, and the state of its boards is mixed into a running hash.
 * Last come digests of the saved files, so a difference in play or in saving shows up as different
 * text.
 */
#include "replay_script.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/random.h"
#include "game/control_button.h"
#include "game/match.h"
#include "game/player.h"
#include "platform/input.h"

namespace {

constexpr uint64_t fnvOffset = 14695981039346656037ull;
constexpr uint64_t fnvPrime = 1099511628211ull;

// One round of 64-bit FNV-1a for each byte: xor first, then multiply, wrapping around as unsigned
// arithmetic does. It continues from the hash it is given, so the order of calls counts. Bytes are
// taken as they lie in memory, so pass only data without padding.
void mix(uint64_t& hash, const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * fnvPrime;
}

// Three waves of squares that harden and speed up; some 2200 steps long.
const char* const finiteMap =
    "Replay one\n60\n1.5\n0.0003\n1.2\n0.0002\n40\n-0.003\n18\n10\n600\n120\n3\n0\n5\n20\n300\n"
    "-1.0\n0.4\n0.45\n1.35\n0.8\n0.8\n0.75\n0.6\n0.7\n400\n0\n";
// Endless (in survival and bouts) waves that the simulated rival sends.
const char* const rivalMap =
    "Replay two\n60\n2.0\n0.0005\n1.2\n0.0002\n45\n-0.002\n20\n15\n500\n100\n4\n1\n6\n18\n320\n"
    "0.5\n-0.6\n1.2\n0.9\n0.7\n0.6\n0.5\n0.5\n0.6\n600\n0\n";

// The match as the game steps it, built without a window.
class HeadlessMatch : public Match {
public:
    HeadlessMatch(const ReplayScenario& scenario, const char* mapPath)
        : Match(scenario.playerCount, scenario.survival, mapPath, scenario.mapNumber, NoWindow{}) {}
};

// The game's keyboard and mouse, following the timeline step by step.
class TimelineInput : public InputSource {
public:
    // Registers this object itself as the game's input, which is why it can't be copied: the end
    // of a copy would unhook the original.
    TimelineInput() { setInputSource(this); }
    ~TimelineInput() override { setInputSource(nullptr); }
    TimelineInput(const TimelineInput&) = delete;
    TimelineInput& operator=(const TimelineInput&) = delete;

    // What is held in the step about to run. One cursor: the first mouse press that is due wins.
    void hold(uint32_t step, const std::vector<TimedPress>& timeline, const Match& match) {
        keys.clear();
        leftDown = false;
        // With no mouse press due, the cursor rests at -1, -1, outside the window.
        cursorX = cursorY = -1;
        for (const TimedPress& press : timeline) {
            // The end is exclusive: a press from step 200 lasting 8 steps is held in steps 200 to
            // 207.
            if (step < press.from || step >= press.from + press.steps) continue;
            // A key of 0 marks a mouse press, which goes by board and control instead.
            if (press.key != 0) {
                keys.push_back(press.key);
                continue;
            }
            const Player* board = press.board == 0 ? match.player1.get() : match.player2.get();
            const ControlButton* button = board && press.control < 8 ? board->controls[press.control].get() : nullptr;
            // A press on a board that isn't there, or on a button not worked by mouse, is passed
            // over without taking the cursor, so a later entry can still have it.
            if (leftDown || !button || !button->mouse) continue;
            leftDown = true;
            cursorX = button->hitX + button->hitW / 2;
            cursorY = button->hitY + button->hitH / 2;
        }
    }

    bool keyDown(int32_t key) override {
        for (int32_t held : keys)
            if (held == key) return true;
        return false;
    }
    bool mouseButtonDown(int32_t button) override { return button == MouseButton::Left && leftDown; }
    void mousePosition(int* x, int* y) override {
        *x = cursorX;
        *y = cursorY;
    }

private:
    std::vector<int32_t> keys;
    bool leftDown = false;
    int cursorX = -1;
    int cursorY = -1;
};

// The order and width of these fields are part of the trace: adding, moving or retyping one
// changes the printed values even when play is the same. The float goes in by its bits, so the
// smallest rounding difference counts. A missing second board adds nothing.
void traceBoard(uint64_t& hash, const Player* board) {
    if (!board) return;
    uint32_t comboTimerBits = 0;
    static_assert(sizeof comboTimerBits == sizeof board->comboTimer, "a float of 32 bits");
    std::memcpy(&comboTimerBits, &board->comboTimer, sizeof comboTimerBits);
    mix(hash, &board->score, sizeof board->score);
    mix(hash, &board->hurt, sizeof board->hurt);
    mix(hash, &board->disturb, sizeof board->disturb);
    mix(hash, &board->combo, sizeof board->combo);
    mix(hash, &comboTimerBits, sizeof comboTimerBits);
}

// The folder content/maps must already exist below the current one, as ofstream creates no
// folders. The numbers in the file names are the mapNumber values of the scenarios.
void writeReplayMaps() {
    std::ofstream("content/maps/map1.txt", std::ios::binary) << finiteMap;
    std::ofstream("content/maps/map2.txt", std::ios::binary) << rivalMap;
}

// Indexed by the enum value, so the strings must keep the order of MatchOutcome.
const char* outcomeName(MatchOutcome outcome) {
    static const char* const names[] = {"none",      "stage completed", "stage completed, hi-score",
                                        "game over", "game over, hi-score", "player 1 wins",
                                        "player 2 wins"};
    const size_t i = static_cast<size_t>(outcome);
    return i < sizeof names / sizeof names[0] ? names[i] : "?";
}

uint64_t fnv1a(const std::string& bytes) {
    uint64_t hash = fnvOffset;
    mix(hash, bytes.data(), bytes.size());
    return hash;
}

// A file that can't be opened gives an empty string, which the report shows as 0 bytes.
std::string readBytes(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace

// A timeline entry gives the first step, the number of steps and the key; with key 0 the board and
// the control follow, both counted from 0. So {150, 8, 0, 1, 2} holds control 2 of the second
// board in steps 150 to 157.
const std::vector<ReplayScenario>& replayScenarios() {
    // Keys are held for several steps, as a player's presses are.
    static const std::vector<ReplayScenario> scenarios = {
        {"1 player game, map 1",
         1,
         0,
         1,
         {{200, 8, '2'},
          {400, 40, 'Q'},
          {700, 5, 'S'},
          {900, 10, 0, 0, 3},
          {1300, 60, 'A'},
          {1500, 5, 'S'},
          {1700, 6, 0, 0, 6},
          {1900, 8, '1'}},
         20000},
        // Past step 2800, where map 2's lessons switch the tutorial off and save the settings.
        {"1 player survival, map 2",
         1,
         1,
         2,
         {{100, 8, '3'},
          {300, 60, 'A'},
          {800, 5, 'S'},
          {1400, 5, 'S'},
          {2000, 30, 0, 0, 4},
          {2600, 5, 'S'},
          {3000, 8, '0'}},
         40000},
        // Each board disturbs the other for a while; the mouse board gives up its cannons in
        // the end.
        {"2 player game, map 1",
         2,
         1,
         1,
         {{100, 8, '3'},
          {150, 8, 0, 1, 2},
          {400, 6, 'W'},
          {500, 6, 0, 1, 7},
          {560, 6, 'W'},
          {650, 6, 0, 1, 7},
          {700, 30, 0, 1, 4},
          {800, 5, 'S'},
          {900, 5, 0, 1, 6},
          {1500, 8, 0, 1, 0}},
         40000},
    };
    return scenarios;
}

ReplayResult playScenario(const ReplayScenario& scenario, uint32_t seed) {
    ReplayResult result;
    char mapPath[32];
    std::snprintf(mapPath, sizeof mapPath, "content/maps/map%u.txt", scenario.mapNumber);
    seedRandom(seed);
    // Declared before the match so that it is still the input source while the match is taken
    // down.
    TimelineInput input;
    auto match = std::make_unique<HeadlessMatch>(scenario, mapPath);
    uint64_t trace = fnvOffset;
    bool ended = false;
    while (!ended && match->stepCount < scenario.maxSteps) {
        // stepCount is the number of steps already played, so the step about to run is one higher.
        input.hold(match->stepCount + 1, scenario.timeline, *match);
        ended = match->step();
        // Keeps the first step with an outcome; the match may go on after it until step returns
        // true, so endStep can be later.
        if (result.decidedStep == 0 && match->outcome != MatchOutcome::None) result.decidedStep = match->stepCount;
        mix(trace, &match->stepCount, sizeof match->stepCount);
        traceBoard(trace, match->player1.get());
        traceBoard(trace, match->player2.get());
    }
    result.outcome = match->outcome;
    // 0 tells that maxSteps ran out before the match ended.
    result.endStep = ended ? match->stepCount : 0;
    // The scores have to be read before match.reset destroys the boards.
    result.scores[0] = match->player1->score;
    if (match->player2) result.scores[1] = match->player2->score;
    result.trace = trace;
    // A single board offers its score to the score file as it goes.
    match.reset();
    return result;
}

std::string replayReport(uint32_t seed) {
    writeReplayMaps();
    std::ostringstream report;
    char line[256];
    std::snprintf(line, sizeof line, "seed %u\n", seed);
    report << line;
    // The matches share one game folder, so files saved by one are there for the next, and a new
    // order may change the results.
    for (const ReplayScenario& scenario : replayScenarios()) {
        const ReplayResult r = playScenario(scenario, seed);
        std::snprintf(line, sizeof line, "%s: %s in step %u, ended in step %u; score %u", scenario.name,
                      outcomeName(r.outcome), r.decidedStep, r.endStep, r.scores[0]);
        report << line;
        if (scenario.playerCount == 2) report << " / " << r.scores[1];
        std::snprintf(line, sizeof line, "; trace %016" PRIx64 "\n", r.trace);
        report << line;
    }
    // Read only after the last match is destroyed, so that whatever it saves on its way out is
    // included.
    for (const char* path : {"content/settings.dat", "content/scores.dat"}) {
        const std::string bytes = readBytes(path);
        std::snprintf(line, sizeof line, "%s: %zu bytes, fnv1a %016" PRIx64 "\n", path, bytes.size(), fnv1a(bytes));
        report << line;
    }
    return report.str();
}
