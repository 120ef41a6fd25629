// Steps the Level of a map headlessly with a fixed seed and prints what happened, for balancing.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/random.h"
#include "level_script.h"

namespace {

// The defaults named here repeat the starting values in main and in ScriptedGuns, so they have to
// be changed together.
void usage() {
    std::printf(
        "usage: vornik_level_driver MAP_FILE [options]\n"
        "  --steps N      steps to run (default 10000)\n"
        "  --seed S       random seed (default 1)\n"
        "  --endless      survival: the level never finishes\n"
        "  --guns N       1, 2 or 3 scripted guns at the cannon places (default 1)\n"
        "  --damage D     damage of one shot (default 3)\n"
        "  --range R      range of a gun (default 280)\n"
        "  --reload K     steps between shots of a gun (default 30)\n"
        "  --summary      print only the totals\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        usage();
        return argc < 2 ? 2 : 0;
    }
    const char* mapPath = argv[1];
    uint64_t steps = 10000;
    uint32_t seed = 1;
    bool endless = false;
    bool summary = false;
    int guns = 1;
    ScriptedGuns script;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--endless") {
            endless = true;
        } else if (arg == "--summary") {
            summary = true;
        } else if (arg == "--steps" && hasValue) {
            steps = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--seed" && hasValue) {
            seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--guns" && hasValue) {
            // atoi gives 0 for text that is no number, which the check of the gun count after the
            // loop turns away like any other count outside 1 to 3.
            guns = std::atoi(argv[++i]);
        } else if (arg == "--damage" && hasValue) {
            script.damage = std::strtof(argv[++i], nullptr);
        } else if (arg == "--range" && hasValue) {
            script.range = std::strtof(argv[++i], nullptr);
        } else if (arg == "--reload" && hasValue) {
            script.reload = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            usage();
            return 2;
        }
    }
    // The cannon places of a board with one, two or three cannons.
    if (guns == 1) {
        script.xs = {192};
    } else if (guns == 2) {
        // The guns stand in the middle of equal shares of a span of 384: one at 384 / 2 = 192, two
        // at 96 and 288 (shares of 192), three at 64, 192 and 320 (shares of 128).
        script.xs = {96, 288};
    } else if (guns == 3) {
        script.xs = {64, 192, 320};
    } else {
        usage();
        return 2;
    }

    // The seed has to be set before the Level is built, so that any random draw made during its
    // construction follows the seed too.
    seedRandom(seed);
    Level level(endless, mapPath);
    // The script keeps a reference to level but its own copy of the guns, so level must be
    // declared first and live longer, while later changes to script would have no effect on the
    // run.
    LevelScript run(level, script);
    std::printf("map %s seed %u %s, %zu gun(s), damage %g, range %g, reload %u\n", mapPath, seed,
                endless ? "endless" : "finite", script.xs.size(), static_cast<double>(script.damage),
                static_cast<double>(script.range), script.reload);
    std::printf("total length %llu steps\n", static_cast<unsigned long long>(level.totalTicks()));

    // Indexed by ScriptEvent::Kind in the order of the enum: 0 spawn, 1 leak, 2 killed, 3
    // overkill, 4 cleared. A further kind needs a longer array, and a new order needs other
    // indexes in the totals below.
    uint64_t counts[5] = {};
    size_t peak = 0;
    uint32_t clearedAt = 0;
    std::vector<ScriptEvent> events;
    for (uint64_t s = 0; s < steps; ++s) {
        events.clear();
        const bool going = run.step(events);
        // The events are handled before going is looked at, so the Cleared event of the last step
        // is still counted and printed.
        for (const ScriptEvent& e : events) {
            counts[static_cast<size_t>(e.kind)] += 1;
            if (e.kind == ScriptEvent::Kind::Cleared) clearedAt = e.tick;
            // Skips the printing only; the counts above are already taken, so the totals are the
            // same with and without --summary.
            if (summary) continue;
            if (e.kind == ScriptEvent::Kind::Spawn) {
                std::printf("%u spawn slot %d x %.2f y %.2f size %g\n", e.tick, e.slot, static_cast<double>(e.x),
                            static_cast<double>(e.y), static_cast<double>(e.size));
            } else if (e.kind == ScriptEvent::Kind::Leak) {
                std::printf("%u leak slot %d\n", e.tick, e.slot);
            } else if (e.kind == ScriptEvent::Kind::Cleared) {
                std::printf("%u cleared\n", e.tick);
            } else {
                std::printf("%u %s x %.2f y %.2f size %g\n", e.tick, scriptEventName(e.kind), static_cast<double>(e.x),
                            static_cast<double>(e.y), static_cast<double>(e.size));
            }
        }
        // Sampled once a step, after the spawns and the shots, so a higher number in the middle of
        // a step doesn't show.
        peak = std::max(peak, level.enemyCount());
        if (!going) break;
    }
    std::printf("steps %u spawns %llu leaks %llu killed %llu overkill %llu peak %zu alive-at-end %zu", level.ticks(),
                static_cast<unsigned long long>(counts[0]), static_cast<unsigned long long>(counts[1]),
                static_cast<unsigned long long>(counts[2]), static_cast<unsigned long long>(counts[3]), peak,
                level.enemyCount());
    // 0 doubles as the mark for a level that wasn't cleared within the steps run.
    if (clearedAt != 0) {
        std::printf(" cleared-at %u\n", clearedAt);
    } else {
        std::printf(" not-cleared\n");
    }
    return 0;
}
