#include "core/frame_timer.h"

#include <cstddef>

#include "core/clock.h"

FrameTimer::FrameTimer(int16_t rate)
    : frameTime(1.0 / rate),
      nextFrameTime(clockNow()),
      lag(0.0),
      measuredFps(0.0),
      skipPhase(0),
      lastSkipPhase(0),
      workTimes(static_cast<size_t>(rate), 0.66 * (1.0 / rate)) {}

void FrameTimer::sync() {
    // The deadline advances from its previous value, not from now, so a late
    // loop catches up by running its next ticks without sleeping.
    nextFrameTime += frameTime;
    double remaining = nextFrameTime - clockNow();
    lag += remaining;
    if (remaining > 0.0) clockSleep(remaining);

    // Lateness is paid back slowly while the loop has headroom.
    if (measuredFps > 1.33 / frameTime) lag += 0.04;

    if (lag > 0.0) {
        lag = 0.0;
    } else if (lag < static_cast<double>(-12.0f)) {
        // Hopelessly behind: give up catching up.
        nextFrameTime = clockNow();
        lag = -12.0f;
    }

    lastSkipPhase = skipPhase;
    if (lag < static_cast<double>(-6.0f)) {
        skipPhase = static_cast<uint8_t>(skipPhase >= 2 ? 0 : skipPhase + 1);
    } else if (lag < static_cast<double>(-3.0f)) {
        skipPhase = skipPhase == 0 ? 1 : 0;
    } else {
        skipPhase = 0;
    }

    // Keeps its length, so no allocation after construction.
    if (!workTimes.empty()) {
        workTimes.erase(workTimes.begin());
        workTimes.push_back(frameTime - remaining);
    }
    double sum = 0.0;
    for (double t : workTimes) sum += t;
    if (workTimes.empty() || sum == 0.0) {
        measuredFps = 10000.0;
    } else {
        measuredFps = static_cast<double>(workTimes.size()) / sum;
    }
}

void FrameTimer::reset() { nextFrameTime = clockNow(); }
