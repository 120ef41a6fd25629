#pragma once
#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// The resident memory of a process in kilobytes (VmRSS), or -1 when it is gone.
long residentKilobytes(pid_t pid);

// Samples a process's resident memory on a thread of its own for as long as
// it lives.
class MemoryWatch {
public:
    struct Sample {
        double seconds;  // since the watch began
        long kilobytes;
    };
    MemoryWatch(pid_t pid, double intervalSeconds);
    ~MemoryWatch();
    MemoryWatch(const MemoryWatch&) = delete;
    MemoryWatch& operator=(const MemoryWatch&) = delete;

    std::vector<Sample> samples() const;

private:
    void run(pid_t pid, double intervalSeconds);

    mutable std::mutex mutex_;
    std::vector<Sample> samples_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
