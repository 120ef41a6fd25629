/*
 * Reads a process's resident size from /proc and, for a watch, repeats that on a background thread
 * until the destructor stops it. A mutex guards the samples, so they can be copied out meanwhile.
 */
#include "resident_memory.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

long residentKilobytes(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return -1;
    char line[256];
    long kilobytes = -1;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            // For "VmRSS:     5120 kB", strtol skips the padding and stops at the unit, giving
            // 5120.
            kilobytes = std::strtol(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kilobytes;
}

// thread_ is declared last, so the mutex, samples and stop flag are ready before run() uses them.
MemoryWatch::MemoryWatch(pid_t pid, double intervalSeconds)
    : thread_([this, pid, intervalSeconds] { run(pid, intervalSeconds); }) {}

MemoryWatch::~MemoryWatch() {
    // Without the flag set first, join() would wait on a loop that never ends.
    stop_ = true;
    thread_.join();
}

std::vector<MemoryWatch::Sample> MemoryWatch::samples() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_;
}

void MemoryWatch::run(pid_t pid, double intervalSeconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto interval = std::chrono::duration<double>(intervalSeconds);
    while (!stop_) {
        const long kilobytes = residentKilobytes(pid);
        // A zombie has no resident memory left to speak of.
        if (kilobytes > 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            samples_.push_back({std::chrono::duration<double>(Clock::now() - start).count(), kilobytes});
        }
        // Short naps, so the watch ends soon after it is told to.
        for (auto slept = Clock::duration::zero(); !stop_ && slept < interval; slept += std::chrono::milliseconds(50))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
