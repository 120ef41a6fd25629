#include "game/upgrade_panel.h"

#include "core/math_functions.h"
#include "render/drawing.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "render/texture.h"

UpgradePanel::UpgradePanel() {
    loadTexture(&boxTexture, "box.tvx");
    loadTexture(&boxATexture, "box_a.tvx");
    loadTexture(&vboxTexture, "vbox_a.tvx");
    loadTexture(&cellTexture, "button2.tvx");
    permanentMeter = 0;
    temporaryMeter = 0;
    for (uint16_t& count : produced) count = 0;
    // The first temporary pick counts TempRange as made once already.
    produced[static_cast<size_t>(UpgradeKind::TempRange)] = 1;
    for (int i = 0; i < 5; ++i) {
        const uint8_t k = pickKind(0, 2, 3);
        permanent.push_back(std::make_unique<Upgrade>(k, static_cast<float>(i)));
        produced[k] += 1;
    }
    bonusZapTimer = 0;
    pendingStrikes = 0;
    boostTimer = 0;
}

UpgradePanel::~UpgradePanel() {
    glDeleteTextures(1, &boxTexture);
    glDeleteTextures(1, &boxATexture);
    glDeleteTextures(1, &vboxTexture);
    glDeleteTextures(1, &cellTexture);
}

uint8_t UpgradePanel::pickKind(uint8_t lo, uint8_t hi, uint8_t spread) {
    int least = produced[lo];
    for (int k = lo; k <= hi; ++k) least = produced[k] < least ? produced[k] : least;

    std::vector<uint8_t> tickets;
    for (int k = lo; k <= hi; ++k) {
        const int weight = spread - (produced[k] - least);
        for (int i = 0; i < weight; ++i) tickets.push_back(static_cast<uint8_t>(k));
    }
    const int32_t r = randomInt(0, static_cast<int32_t>(tickets.size()) - 1);
    return tickets[static_cast<size_t>(r)];
}

static int16_t countDown(int16_t value) { return static_cast<int16_t>(clampInt(value - 1, 0, 10000)); }

UpgradeKind UpgradePanel::update(float rate, float mix) {
    // The boost counts for the step in which its timer reaches 0.
    const float f = boostTimer != 0 ? 3.0f : 1.0f;
    permanentMeter += f * rate * mix * 0.000003f;
    temporaryMeter += f * (100 - mix) * rate * 0.000004f;
    lastMix = mix;

    bonusZapTimer = countDown(bonusZapTimer);
    pendingStrikes = countDown(pendingStrikes);
    boostTimer = countDown(boostTimer);

    UpgradeKind result = UpgradeKind::None;
    if (permanentMeter > 1) {
        // The excess above 1 is dropped on purpose: a full meter restarts from empty.
        permanentMeter = 0;
        const uint8_t k = pickKind(0, 2, 3);
        permanent.push_back(std::make_unique<Upgrade>(k, 5.0f));
        produced[k] += 1;
        result = static_cast<UpgradeKind>(permanent.front()->kind);
        permanent.erase(permanent.begin());
    }
    if (temporaryMeter > 1) {
        temporaryMeter = 0;
        const uint8_t k = pickKind(6, 11, 2);
        temporary.push_back(std::make_unique<Upgrade>(k, static_cast<float>(temporary.size())));
        produced[k] += 1;
        if (result == UpgradeKind::None) result = UpgradeKind::Stocked;
    }
    return result;
}

UpgradeKind UpgradePanel::useTemporary() {
    if (temporary.empty()) return UpgradeKind::None;
    const UpgradeKind kind = static_cast<UpgradeKind>(temporary.front()->kind);
    temporary.erase(temporary.begin());
    // Not capped here: the next update brings each timer back under 10000.
    if (kind == UpgradeKind::BonusZaps) bonusZapTimer = static_cast<int16_t>(bonusZapTimer + 901);
    if (kind == UpgradeKind::Strike) pendingStrikes = static_cast<int16_t>(pendingStrikes + 2);
    if (kind == UpgradeKind::ProductionBoost) boostTimer = static_cast<int16_t>(boostTimer + 601);
    return kind;
}

uint8_t UpgradePanel::effectFlags() const {
    uint8_t flags = 0;
    if (bonusZapTimer != 0) flags |= UpgradeFlag::BonusZaps;
    if (pendingStrikes != 0) flags |= UpgradeFlag::Strike;
    return flags;
}

// One arrow over a meter whose top edge is at y: a fan from the thick tail at x = 450 to the
// faint tip, its shape given by the lengths of body and tip.
static void drawFlowArrow(float y, float body, float tip, float c) {
    glBegin(GL_TRIANGLE_FAN);
    glColor4f(0, 0, 0, 0.55f * c);
    glVertex2f(450 + body, y + 30);
    glColor4f(0, 0, 0, 0.1f * c);
    glVertex2f(450 + body + tip, y + 15);
    glColor4f(0, 0, 0, 0.55f * c);
    glVertex2f(450 + body, y);
    glColor4f(0, 0, 0, c);
    glVertex2f(450, y);
    glVertex2f(450, y + 30);
    glEnd();
}

void UpgradePanel::draw(float rate, float mix) {
    // Meters: the empty part in the caller's white, the filled part green. Not clamped: a
    // meter just past 1 shows a sliver beyond its frame for the step before it empties.
    useProgram(shaderPrograms[ShaderProgram::Color]);
    const float pw = 225 * permanentMeter;
    const float tw = 225 * temporaryMeter;
    drawQuad(450 + pw, 150, 225 - pw, 30);
    drawQuad(450 + tw, 270, 225 - tw, 30);
    glColor4f(0, 1, 0, 1);
    drawQuad(450, 150, pw, 30);
    drawQuad(450, 270, tw, 30);

    // Flow arrows: their lengths show the split, their darkness the rate.
    const float c = 0.2f + 0.15f * rate;
    const float pTip = clampFloat(1.2f * mix, 0, 60);
    const float pBody = clampFloat(1.2f * (mix - 50), 0, 60);
    const float tTip = clampFloat(1.2f * (100 - mix), 0, 60);
    const float tBody = clampFloat(1.2f * (50 - mix), 0, 60);
    drawFlowArrow(150, pBody, pTip, c);
    drawFlowArrow(270, tBody, tTip, c);

    // Mix column: yellow above the split, red below.
    const float h = 1.8f * lastMix;
    glColor4f(1, 1, 0.5f - 0.005f * lastMix, 1);
    drawQuad(710, 150, 30, h);
    glColor4f(1, 0.005f * lastMix, 0.005f * lastMix, 1);
    drawQuad(710, 150 + h, 30, 180 - h);

    // Frames.
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    glColor4f(1, 1, 1, 1);
    drawTexture(boxATexture, 450, 150, 225, 30);
    drawTexture(boxTexture, 450, 180, 225, 30);
    drawTexture(boxATexture, 450, 270, 225, 30);
    drawTexture(boxTexture, 450, 300, 225, 30);
    drawTexture(vboxTexture, 710, 150, 30, 180);

    // Labels.
    glColor4f(0, 0, 0, 1);
    drawText("Permanent", 455, 153, 22, TextAlign::Left);
    drawText("Temporary", 455, 273, 22, TextAlign::Left);

    // Special gauges, filling purple from the bottom: 150 units at 900 zap steps and at 600
    // boost steps. Strikes last a step and have none.
    useProgram(shaderPrograms[ShaderProgram::Color]);
    const float z = clampInt(bonusZapTimer / 6, 0, 150);
    glColor4f(1, 1, 1, 1);
    drawQuad(630, 380, 30, 150 - z);
    glColor4f(0.5f, 0, 1, 1);
    drawQuad(630, 530 - z, 30, z);
    const float b = clampInt(boostTimer / 4, 0, 150);
    glColor4f(1, 1, 1, 1);
    drawQuad(690, 380, 30, 150 - b);
    glColor4f(0.5f, 0, 1, 1);
    drawQuad(690, 530 - b, 30, b);

    useProgram(shaderPrograms[ShaderProgram::Basic]);
    glColor4f(1, 1, 1, 1);
    drawTexture(vboxTexture, 630, 380, 30, 150);
    drawTexture(vboxTexture, 690, 380, 30, 150);

    // Cells. Every stocked cell is stepped, also those beyond the row, so the whole stock keeps
    // sliding; an icon drawn by the cell before leaves its own texture bound.
    glBindTexture(GL_TEXTURE_2D, cellTexture);
    for (size_t i = 0; i < permanent.size(); ++i) permanent[i]->draw(static_cast<float>(i));
    for (size_t i = 0; i < temporary.size(); ++i) {
        glBindTexture(GL_TEXTURE_2D, cellTexture);
        temporary[i]->draw(static_cast<float>(i));
    }
}
