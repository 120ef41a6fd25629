#pragma once
#include <cstdint>
#include <vector>

// Fixed-rate pacing of one loop: one logic step per tick, the rest of the tick
// slept away, and the drawing of some ticks skipped when the loop falls behind.
class FrameTimer {
public:
    explicit FrameTimer(int16_t rate);

    // Ends the tick: waits for the next deadline, then updates lag, phases and
    // the measured rate.
    void sync();
    bool shouldDraw() const { return skipPhase == 0; }
    // Makes the next tick due now, so blocking work does not count as lateness.
    void reset();

    double frameTime;
    double nextFrameTime;
    double lag;
    double measuredFps;
    uint8_t skipPhase;
    uint8_t lastSkipPhase;
    std::vector<double> workTimes;
};
