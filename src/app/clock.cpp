/*
 * Reads the time and sleeps through two function pointers that start on GLFW's timer and
 * nanosleep; setClock replaces them.
 */
#include "app/clock.h"

#include <GLFW/glfw3.h>

#include <cerrno>
#include <cmath>
#include <ctime>

namespace {

double realNow() { return glfwGetTime(); }

void realSleep(double seconds) {
    // Written as a negation so that NaN returns here too, along with zero and negative waits.
    if (!(seconds > 0.0)) return;
    timespec req;
    req.tv_sec = static_cast<time_t>(std::floor(seconds));
    // The fraction goes to nanoseconds: 2.25 s becomes 2 s and 250000000 ns.
    req.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    timespec rem;
    // A signal must not cut a tick short.
    while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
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
