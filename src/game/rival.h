#pragma once
#include <cstdint>
#include <deque>

// The simulated opponent of a board in rival mode: it receives what the board's schedule would
// have spawned and sends enemies back in bursts and lulls, loosely following the balance.
class Rival {
public:
    Rival(float bigBase, float intervalBase);

    // One step: re-plan when due, then send.
    void update();
    // Newest queued size first; 0 when the queue is empty.
    uint8_t popQueued();
    void countReceived(bool big);
    // Random drift of the big-enemy chance against the mix q.
    void adjustBigChance(float q);

    // What the Rival owes the board, a big enemy weighing three small ones.
    int16_t balance() const;
    // Positive when the Rival owes more small enemies than big ones.
    float mix() const;

    float bigBase;
    int32_t rcvSmall = 0;
    int32_t rcvBig = 0;
    int32_t sentSmall = 0;
    int32_t sentBig = 0;
    float interval;
    float bigPercent;
    int16_t timer = 100;
    float acc = 0;
    uint8_t active = 1;
    std::deque<uint8_t> queue;

    // No interval, however bad, may make one step send without end.
    // What is not sent stays in the accumulator for the next step.
    static constexpr int maxSendsPerStep = 256;
};
