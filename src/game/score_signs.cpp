/*
 * Fades and slides three HUD signs. The show and hide calls set flags and starting positions,
 * update moves alpha and x one step as the flags ask, and draw skips signs whose alpha is not
 * above 0. Sign 3 also takes its place from the flag of sign 1.
 */
#include "game/score_signs.h"

#include "core/math_functions.h"
#include "render/drawing.h"
#include "render/texture.h"

ScoreSigns::ScoreSigns() {
    loadTexture(&textures[0], "score_sign1.tvx");
    loadTexture(&textures[1], "score_sign2.tvx");
    loadTexture(&textures[2], "score_sign3.tvx");
}

ScoreSigns::~ScoreSigns() { glDeleteTextures(3, textures); }

void ScoreSigns::showGoalSign() {
    // Repeated calls must not reset x, or the slide would start over each time.
    if (shown[0]) return;
    shown[1] = 0;
    shown[0] = 1;
    x[0] = 430;
}

void ScoreSigns::showRecordSign() {
    if (shown[1]) return;
    shown[1] = 1;
    x[1] = 430;
}

void ScoreSigns::hideGoalAndRecordSigns() {
    shown[0] = 0;
    shown[1] = 0;
}

void ScoreSigns::showNewRecordSign() {
    if (shown[2]) return;
    shown[2] = 1;
    // Both starts lie 75 steps right of the matching resting place, about the time alpha takes
    // from -2 to 1.
    x[2] = shown[0] ? 449 : 539;
}

namespace {

float faded(float alpha, bool shown, float lowest) {
    const double step = shown ? 0.04 : -0.04;
    return clampFloat(static_cast<float>(alpha + step), lowest, 1);
}

}  // namespace

void ScoreSigns::update() {
    // From -1, alpha needs about 25 steps to reach 0 and 25 more to reach 1, while x covers the 50
    // from 430 to 480.
    alpha[0] = faded(alpha[0], shown[0], -1);
    alpha[1] = faded(alpha[1], shown[1], -1);
    alpha[2] = faded(alpha[2], shown[2], -2);

    // Signs 1 and 2 rest at 480 while shown and slide on to the right otherwise.
    if (!(shown[1] && x[1] == 480)) x[1] += 1;
    if (!(shown[0] && x[0] == 480)) x[0] += 1;

    // Sign 3 rests at 464 alone, or at 374 left of sign 1; hidden, it slides off to the left.
    if (!shown[2]) {
        x[2] -= 1;
    } else if (!shown[0]) {
        if (x[2] <= 463)
            x[2] += 1;
        else if (x[2] > 464)
            x[2] -= 1;
    } else if (x[2] != 374) {
        x[2] -= 1;
    }
}

void ScoreSigns::draw() const {
    for (int i = 0; i < 3; ++i) {
        if (alpha[i] > 0) {
            glColor4f(1, 1, 1, alpha[i]);
            drawTexture(textures[i], x[i], 18, 96, 24);
        }
    }
    glColor4f(1, 1, 1, 1);
}
