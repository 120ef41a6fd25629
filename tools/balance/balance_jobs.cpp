/*
 * Plays balancing jobs and collects their results, either in the calling process or spread over
 * forked workers. runJob turns one job into a run, steps it to its end and copies the summary into
 * plain values. runJobs puts a job counter, the results and a written-mark per job into one shared
 * mapping; workers draw job indices from the counter until none are left. The parent waits for all
 * of them, checks the marks and then copies the results out in job order.
 */
#include "balance_jobs.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "game/cannon_bank.h"
#include "game/level.h"
#include "game/upgrade_panel.h"

namespace {

// A finite level ends by itself (cleared or lost); the limit only guards against a map that
// would not.
constexpr uint64_t levelStepLimit = 10 * 60 * 60 * 60;

// Sums the three production counters less the five initial cells: 4, 3 and 2 made give 9 - 5 = 4
// delivered. The comparison keeps a sum below 5 from wrapping round.
uint32_t permanentDelivered(const Player& board) {
    const uint16_t* made = board.cannons->panel->produced;
    // The panel makes the first five cells of its conveyor before anything is delivered.
    const uint32_t all = uint32_t(made[0]) + made[1] + made[2];
    return all > 5 ? all - 5 : 0;
}

// What the workers share with the parent: the next job to take and, per job, its result and a
// mark that it was written.
struct SharedBatch {
    // fetch_add on this counter gives each index to a single worker, so no lock is needed.
    std::atomic<uint32_t> next;
};

}  // namespace

const char* playModeName(PlayMode mode) {
    switch (mode) {
        case PlayMode::Level:
            return "level";
        case PlayMode::Survival:
            return "survival";
        case PlayMode::Bout:
            return "bout";
    }
    return "?";
}

bool parsePlayMode(const std::string& name, PlayMode* out) {
    // Tries the names playModeName gives, so both directions agree; an unknown name leaves *out
    // untouched.
    for (PlayMode mode : {PlayMode::Level, PlayMode::Survival, PlayMode::Bout}) {
        if (name == playModeName(mode)) {
            *out = mode;
            return true;
        }
    }
    return false;
}

std::string mapPathOf(const std::string& mapDir, uint8_t map) {
    return mapDir + "/map" + std::to_string(map) + ".txt";
}

JobResult runJob(const BalanceJob& job, const BatchOptions& options) {
    RunSetup setup;
    setup.mapPath = mapPathOf(options.mapDir, job.map);
    setup.survival = job.mode == PlayMode::Survival;
    setup.players = job.mode == PlayMode::Bout ? 2 : 1;
    setup.seed = job.seed;
    setup.maxSteps = job.mode == PlayMode::Level ? levelStepLimit : options.endlessStepLimit;
    for (int i = 0; i < 2; ++i) setup.strategies[i] = makeStrategy(job.strategies[i]);

    BoardRun run(setup);
    JobResult result;
    bool more = true;
    // The peak is sampled after each step, the last one included, because the summary read
    // afterwards does not supply it.
    while (more) {
        more = run.step();
        for (int i = 0; i < setup.players; ++i) {
            uint32_t& peak = result.boards[i].peakEnemies;
            peak = std::max<uint32_t>(peak, static_cast<uint32_t>(run.board(i).level->enemyCount()));
        }
    }

    const RunSummary s = run.summary();
    result.steps = s.steps;
    result.levelLength = job.mode == PlayMode::Level ? s.levelLength : 0;
    result.outcome = static_cast<uint8_t>(s.outcome);
    result.ended = s.outcome != MatchOutcome::None;
    for (int i = 0; i < setup.players; ++i) {
        const BoardSummary& b = s.boards[i];
        BoardResult& out = result.boards[i];
        out.score = b.score;
        out.leaks = b.tally.leaks;
        out.hurtPeak = b.hurtPeak;
        out.state = static_cast<uint8_t>(b.state);
        out.cannonsAtEnd = b.cannonsAtEnd;
        out.upgradesUsed = b.tally.upgradesUsed;
        out.permanentUpgrades = permanentDelivered(run.board(i));
    }
    return result;
}

bool runJobs(const std::vector<BalanceJob>& jobs, const BatchOptions& options, std::vector<JobResult>* results,
             std::string* error) {
    results->assign(jobs.size(), JobResult());
    // 8 processes for 3 jobs make 3 workers, and 0 processes count as 1. An empty batch gives 0
    // workers and returns true at once.
    const size_t workers = std::min<size_t>(std::max(1u, options.processes), jobs.size());
    if (workers <= 1) {
        for (size_t i = 0; i < jobs.size(); ++i) (*results)[i] = runJob(jobs[i], options);
        return true;
    }

    // One anonymous shared mapping: the counter, then the results, then one written-mark per job.
    const size_t resultsAt = (sizeof(SharedBatch) + alignof(JobResult) - 1) / alignof(JobResult) * alignof(JobResult);
    // The results start at the counter's size rounded up to their alignment: 4 bytes with an
    // alignment of 8 give (4 + 7) / 8 * 8 = 8. The marks are single bytes and can follow directly.
    const size_t marksAt = resultsAt + jobs.size() * sizeof(JobResult);
    const size_t bytes = marksAt + jobs.size();
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        *error = std::string("no shared memory for the workers: ") + std::strerror(errno);
        return false;
    }
    auto* base = static_cast<unsigned char*>(memory);
    auto* shared = new (memory) SharedBatch{};
    shared->next.store(0);
    auto* sharedResults = reinterpret_cast<JobResult*>(base + resultsAt);
    std::uninitialized_fill_n(sharedResults, jobs.size(), JobResult());
    unsigned char* written = base + marksAt;
    std::memset(written, 0, jobs.size());

    // A child inherits unwritten output; flushed now, it is not printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    std::vector<pid_t> children;
    for (size_t w = 0; w < workers; ++w) {
        const pid_t pid = fork();
        // With some workers already running, a failed fork is no error: they share the counter and
        // take the remaining jobs as well.
        if (pid < 0) break;
        if (pid == 0) {
            for (uint32_t i = shared->next.fetch_add(1); i < jobs.size(); i = shared->next.fetch_add(1)) {
                sharedResults[i] = runJob(jobs[i], options);
                // Set after the result is stored, so a job cut off halfway stays unmarked.
                written[i] = 1;
            }
            std::fflush(stdout);
            // No exit handlers: they belong to the parent (a test runner, say).
            _exit(0);
        }
        children.push_back(pid);
    }

    bool ok = true;
    if (children.empty()) {
        *error = std::string("could not start a worker: ") + std::strerror(errno);
        ok = false;
    }
    for (pid_t pid : children) {
        int status = 0;
        // The loop goes on after a failure so that every child is collected before the mapping
        // goes; the first failure's message is kept.
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            if (ok) {
                *error = WIFSIGNALED(status) ? "a worker died of signal " + std::to_string(WTERMSIG(status))
                                             : "a worker failed";
            }
            ok = false;
        }
    }
    for (size_t i = 0; ok && i < jobs.size(); ++i) {
        if (!written[i]) {
            *error = "job " + std::to_string(i) + " got no result";
            ok = false;
        }
    }
    // On failure the caller's vector keeps the default results assigned at the start.
    if (ok) std::copy(sharedResults, sharedResults + jobs.size(), results->begin());
    shared->~SharedBatch();
    munmap(memory, bytes);
    return ok;
}
