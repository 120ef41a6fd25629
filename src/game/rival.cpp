/*
 * Simulates an opponent that answers received enemies with its own: countReceived feeds the
 * received totals, update weighs them against the sent totals and fills the queue, and popQueued
 * empties it. A timer decides when update picks a new interval, big-enemy percent and on or off
 * phase. An accumulator then turns steps into sends, one for each interval built up.
 */
#include "game/rival.h"

#include <cmath>

#include "core/math_functions.h"

Rival::Rival(float bigBase_, float intervalBase) : bigBase(bigBase_) {
    interval = randomFloat(0.5f, 1.3f) * intervalBase;
    if (bigBase == 0) {
        bigPercent = 0;
    } else if (bigBase == 100) {
        bigPercent = 100;
    } else {
        bigPercent = clampFloat(randomFloat(0.5f, 1.2f) * bigBase, 0, 100);
    }
}

// With 10 small and 4 big received against 6 small and 1 big sent, this gives 4 + 3 * 3 = 13,
// enough for update to shorten the interval at a re-plan.
int16_t Rival::balance() const {
    const int64_t b = (static_cast<int64_t>(rcvSmall) - sentSmall) + 3 * (static_cast<int64_t>(rcvBig) - sentBig);
    return static_cast<int16_t>(b);
}

float Rival::mix() const {
    const int64_t m = (static_cast<int64_t>(rcvSmall) - sentSmall) - (static_cast<int64_t>(rcvBig) - sentBig);
    return static_cast<float>(m) / 100.0f;
}

void Rival::adjustBigChance(float q) {
    // A map of only small or only big enemies keeps its mix.
    if (bigBase == 0 || bigBase == 100) return;
    // The + 1 lets a percent of 0 rise again, since a bare product would stay 0. At 49, with a
    // draw of 1 and q of 0.2, the result is 50 * 0.8 = 40.
    bigPercent = clampFloat((bigPercent + 1) * (randomFloat(0.5f, 1.5f) - q), 0, 100);
}

void Rival::update() {
    timer -= 1;
    const int16_t b = balance();
    bool replan = timer == 0;
    if (b > 20) {
        // Far behind: re-plan (and speed up) at every step until the debt is paid.
        timer = 0;
        replan = true;
    }

    if (replan) {
        const float q = mix();
        active = 1;
        if (b > 12 || b < -12) {
            // The factors compound over re-plans: an interval of 60 becomes 36 to 54 when behind,
            // 66 to 84 when ahead.
            interval *= b < -12 ? randomFloat(1.1f, 1.4f) : randomFloat(0.6f, 0.9f);
            adjustBigChance(q);
            timer = 200;
        } else if (randomInt(0, 2) != 0) {
            active = 0;
            timer = 45;
        } else {
            bool burst = false;
            if (bigPercent == 0 || bigPercent == 100) {
                // After a burst: draw a fresh mix from the map's percent.
                bigPercent = clampFloat(randomFloat(0.5f, 1.2f) * bigBase, 0, 100);
            } else if (randomInt(0, 2) == 0) {
                burst = true;
            }
            if (burst) {
                adjustBigChance(q);
                bigPercent = bigPercent > randomFloat(0, 100) ? 100.0f : 0.0f;
                interval *= randomFloat(0.8f, 1.1f);
                // An all-small burst lasts about 560 to 770 steps, an all-big one 160 to 220.
                timer = static_cast<int16_t>(std::trunc(randomFloat(0.8f, 1.1f) * ((100 - bigPercent) * 5 + 200)));
            } else {
                adjustBigChance(q);
                interval *= randomFloat(0.8f, 1.1f);
                timer = static_cast<int16_t>(std::trunc(randomFloat(0.8f, 1.2f) * 900));
            }
        }
    }

    // Send. More than 19 ahead, the Rival holds back.
    if (b >= -19 && active == 1) acc += 1;
    // With acc at 1 and an interval of 0.4, two sends leave 0.2 for later.
    for (int sends = 0; acc > interval && sends < maxSendsPerStep; ++sends) {
        const uint8_t size = bigPercent > randomFloat(0, 100) ? 8 : 4;
        queue.push_back(size);
        if (size == 8) {
            sentBig += 1;
        } else {
            sentSmall += 1;
        }
        acc -= interval;
    }
}

uint8_t Rival::popQueued() {
    if (queue.empty()) return 0;
    const uint8_t size = queue.back();
    queue.pop_back();
    return size;
}

void Rival::countReceived(bool big) {
    if (big) {
        rcvBig += 1;
    } else {
        rcvSmall += 1;
    }
}
