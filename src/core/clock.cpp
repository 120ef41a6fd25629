#include "core/clock.h"

#include <chrono>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Seconds count from the first reading, so doubles keep their precision.
const SteadyClock::time_point clockStart = SteadyClock::now();

double realNow() { return std::chrono::duration<double>(SteadyClock::now() - clockStart).count(); }

// sleep_for resumes after a signal, so a tick is never cut short.
void realSleep(double seconds) {
    if (!(seconds > 0.0)) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

ClockNowFn nowFn = realNow;
ClockSleepFn sleepFn = realSleep;

}  // namespace

double clockNow() { return nowFn(); }
void clockSleep(double seconds) { sleepFn(seconds); }

void setClock(ClockNowFn now, ClockSleepFn sleep) {
    nowFn = now ? now : realNow;
    sleepFn = sleep ? sleep : realSleep;
}
