#include "game/player.h"

#include <cmath>
#include <limits>

#include "core/math_functions.h"
#include "core/random.h"
#include "platform/window.h"
#include "audio/sound.h"
#include "game/cannon_bank.h"
#include "game/control_button.h"
#include "game/level.h"
#include "game/upgrade.h"
#include "savedata/map_lines.h"
#include "savedata/score_file.h"

namespace {

// Single-precision targets: the 8:3 one is what makes a 1000 x 600 bout 374 pixels high.
const float singleAspect = 4.0f / 3.0f;
const float pairAspect = 8.0f / 3.0f;

int16_t narrow(int32_t v) { return static_cast<int16_t>(v); }

// The meters are 16-bit: stepping them in int keeps "0 - 1" from wrapping before the clamp.
int16_t stepDown(int16_t v) { return narrow(static_cast<int32_t>(clampInt(int32_t(v) - 1, 0, 10000))); }

}  // namespace

BoardViewport boardViewport(PlayerSlot slot, int16_t width, int16_t height) {
    // The single-precision target, worked with in double: 1000 / (8 / 3) must stay below 375.
    const double target = slot == PlayerSlot::Single ? singleAspect : pairAspect;
    const double ratio = static_cast<double>(width) / height;
    int32_t offX = 0, offY = 0;
    if (std::fabs(ratio - target) > 0.001) {
        if (ratio > target) {
            const int32_t used = static_cast<int32_t>(target * height);
            offX = (width - used) / 2;
        } else {
            const int32_t used = static_cast<int32_t>(width / target);
            offY = (height - used) / 2;
        }
    }
    const int32_t boards = slot == PlayerSlot::Single ? 1 : 2;
    BoardViewport view;
    view.w = narrow((width - 2 * offX) / boards);
    view.h = narrow(height - 2 * offY);
    view.x = narrow(slot == PlayerSlot::Right ? view.w + offX : offX);
    view.y = narrow(offY);
    return view;
}

uint16_t speedUpBannerSteps(int32_t lineValue) {
    if (lineValue <= 15) return 0;
    // Whole blink cycles; a map's largest value rounds up past what 16 bits hold.
    const int64_t steps = (int64_t(lineValue) - 15 + 49) / 50 * 50;
    return static_cast<uint16_t>(std::min<int64_t>(steps, std::numeric_limits<uint16_t>::max()));
}

ScoreBar scoreBar(uint32_t shownScore, uint32_t score, uint32_t targetScore, uint32_t bestScore) {
    ScoreBar bar;
    bar.limit = (bestScore >= targetScore || bestScore >= score) ? bestScore : targetScore;
    if (bar.limit == 0) bar.limit = 1;
    const float m = static_cast<float>(bar.limit);
    const float v = static_cast<float>(shownScore);
    bar.width = clampFloat(mapLinear(0, m, 0, 210, v), 0, 210);
    // Half of the limit in floating point: halving a limit of 1 in integers gives 0 and a
    // division by zero.
    const float half = m / 2;
    bar.r = clampFloat(mapLinear(half, m, 1, 0, v), 0, 1);
    bar.g = clampFloat(mapLinear(0, half, 0, 1, v), 0, 1);
    return bar;
}

Player::Player(PlayerSlot slot, uint8_t survival, const char* mapPath, uint8_t mapNumber, BoardGraphics graphics)
    : singlePlayer(slot == PlayerSlot::Single),
      side(slot == PlayerSlot::Single ? 1 : static_cast<uint8_t>(slot)),
      survival(survival),
      mapNumber(mapNumber),
      graphics(graphics) {
    frame = 0;
    readMapValues(mapPath);

    if (survival) {
        targetScore = 0;
        bestScore = readSurvivalHighScore(mapNumber);
    } else {
        bestScore = readHighScore(mapNumber);
    }

    const BoardViewport view = boardViewport(slot, screenWidth, screenHeight);
    viewX = view.x;
    viewY = view.y;
    viewW = view.w;
    viewH = view.h;

    makeControls(slot);
    useLatch = 0;

    if (graphics == BoardGraphics::Window) {
        createTextures();
        bakeSpeedUpBanner();
    }

    level = std::make_unique<Level>(survival != 0, mapPath);
    const float statScale = !survival ? 1.0f : singlePlayer ? 1.1f : 1.2f;
    cannons = std::make_unique<CannonBank>(level.get(), survival, mapPath, statScale);

    score = shownScore = 0;
    state = static_cast<uint8_t>(BoardState::Playing);
    hurt = hurtAccum = 0;
    disturbOn = disturbLatch = 0;
    disturb = 0;
    incomingDisturb = 0;
    strikeFlash = 0;
    combo = 0;
    comboTimer = 0;

    comboSound = std::make_unique<Sound>("content/sound/combo1.ogg", false, false);
    strikeSound = std::make_unique<Sound>("content/sound/combo_big.ogg", false, false);
    clickSound = std::make_unique<Sound>("content/sound/button1.ogg", false, false);
    useFailSound = std::make_unique<Sound>("content/sound/button2.ogg", false, false);
    useSound = std::make_unique<Sound>("content/sound/button3.ogg", false, false);
    hurtSound = std::make_unique<Sound>("content/sound/static.ogg", false, false);
    comboSound->addVariant("content/sound/combo2.ogg");
    hurtSound->setUnique();
}

void Player::readMapValues(const char* mapPath) {
    // A missing map or an unreadable line plays with the map readers' fallbacks.
    const PlayerLines lines = readPlayerLines(mapPath);
    speedUpSteps = speedUpBannerSteps(lines.speedUpSteps);
    for (int i = 0; i < 3; ++i) {
        lightDir[i] = lines.lightDir[i];
        lightColor[i] = lines.lightColor[i];
        ambient[i] = lines.ambient[i];
    }
    targetScore = lines.targetScore;
}

void Player::makeControls(PlayerSlot slot) {
    struct Place {
        int16_t x, y;
        char key;
    };
    static const Place places[8] = {{10, 563, '0'},  {106, 563, '1'}, {202, 563, '2'}, {298, 563, '3'},
                                    {724, 134, 'Q'}, {724, 314, 'A'}, {470, 230, 'S'}, {533, 19, 'W'}};
    for (int i = 0; i < 8; ++i) {
        const Place& p = places[i];
        if (slot == PlayerSlot::Single) {
            if (i == 7) break;
            controls[i] = std::make_unique<ControlButton>(p.x, p.y, p.key, p.key, viewX, viewY, viewW, viewH);
        } else if (slot == PlayerSlot::Left) {
            controls[i] = std::make_unique<ControlButton>(p.x, p.y, p.key, p.key);
        } else {
            // The mouse board labels only its count buttons.
            const char label = i < 4 ? p.key : 0;
            controls[i] = std::make_unique<ControlButton>(p.x, p.y, label, 0, viewX, viewY, viewW, viewH);
        }
    }
}

Player::~Player() {
    if (graphics == BoardGraphics::Window) deleteTextures();
    comboSound.reset();
    strikeSound.reset();
    clickSound.reset();
    useFailSound.reset();
    useSound.reset();
    hurtSound.reset();
    level.reset();
    cannons.reset();
    for (auto& control : controls) control.reset();

    if (singlePlayer) {
        if (survival) {
            saveSurvivalHighScore(mapNumber, score);
        } else if (state == static_cast<uint8_t>(BoardState::Completed)) {
            saveHighScore(mapNumber, score);
        }
    }
}

MatchOutcome Player::result() const {
    if (singlePlayer) {
        if (state == static_cast<uint8_t>(BoardState::Completed) && score > bestScore)
            return MatchOutcome::StageCompletedHiScore;
        if (survival && state == static_cast<uint8_t>(BoardState::Lost) && score > bestScore)
            return MatchOutcome::GameOverHiScore;
    }
    return static_cast<MatchOutcome>(state);
}

void Player::update() {
    // Meters and timers.
    frame += 1;
    hurt = stepDown(hurt);
    hurtAccum = stepDown(hurtAccum);
    if (strikeFlash != 0) strikeFlash -= 1;
    if (shownScore < score && frame % 3 == 0) shownScore += (score - shownScore) / 15 + 1;
    // Taken in double and stored as float: a timer standing at 0.02f runs out now.
    comboTimer = static_cast<float>(comboTimer - 0.02);
    if (comboTimer < 0) {
        combo = 0;
        comboTimer = 0;
    }

    // The level, and what its events do to a board still playing.
    const LevelEvent event = level->update();
    if (state == static_cast<uint8_t>(BoardState::Playing)) {
        if (event == LevelEvent::Leak) {
            hurt = narrow(int32_t(hurt) + 300);
            hurtAccum = narrow(static_cast<int32_t>(hurtAccum + hurt / 3.5));
            if (hurt > 480) state = static_cast<uint8_t>(BoardState::Lost);
            hurtSound->play();
            tally.leaks += 1;
        } else {
            state = static_cast<uint8_t>(event);
        }
        // Also in the step that ended the board, never after.
        cannons->update();
    }
    level->spawnTick();

    // The opponent's full meter sends extra enemies.
    if (incomingDisturb == 200) {
        float x = 0, y = 0;
        cannons->spawnExtraEnemy(&x, &y);
        if (y < 600) flashes.emplace_back(level.get(), 1.5f, 0.0f, 0.0f, x, y, 65.0f, 75);
    }

    // Kills: an overkilled enemy counts twice.
    float x = 0, y = 0, size = 0;
    for (KillKind kind = level->popDeadEnemy(&x, &y, &size); kind != KillKind::None;
         kind = level->popDeadEnemy(&x, &y, &size)) {
        if (kind == KillKind::Overkill) {
            tally.overkills += 1;
            countKill(x, y, size, false);
            countKill(x, y, size, true);
        } else {
            tally.kills += 1;
            countKill(x, y, size, false);
        }
    }

    // Strikes: the bank counts them down; a board that ended no longer updates it, so a
    // pending strike then repeats every step.
    if (cannons->hasUpgradeFlag(UpgradeFlag::Strike)) {
        level->strikeAll();
        flashes.emplace_back(level.get(), 7.0f, 0.0f, 0.0f, 192.0f, 600.0f, 400.0f, 250);
        strikeFlash = 220;
        strikeSound->play();
        tally.strikeSteps += 1;
    }

    // One zap order every second step, oldest first.
    if (frame % 2 == 0 && !zapOrders.empty()) {
        const ZapOrder order = zapOrders.front();
        level->zapRandom(order.count, order.x, order.y);
        flashes.emplace_back(level.get(), 0.0f, 0.0f, 40.0f, order.x, order.y, 100.0f, 165);
        zapOrders.erase(zapOrders.begin());
        comboSound->play();
        tally.zapOrdersReleased += 1;
    }

    for (size_t i = 0; i < flashes.size();) {
        if (flashes[i].update()) {
            ++i;
        } else {
            flashes.erase(flashes.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    if (singlePlayer) updateScoreSigns();
    debris.update();

    // A board that ended earlier in this step takes no more input.
    if (state == static_cast<uint8_t>(BoardState::Playing)) pollControls();

    // Clicks, from the held counts of the last polled step; S has sounds of its own.
    for (int i = 0; i < 6; ++i) {
        if (controls[i]->justPressed()) {
            clickSound->play();
            break;
        }
    }
    if (controls[7] && controls[7]->justPressed()) clickSound->play();
}

void Player::countKill(float x, float y, float size, bool secondCount) {
    combo += 1;
    comboTimer += 1.0f / mapLinear(0, 10, 0.5f, 2, combo);
    // Held at the top: a wrapped score would start again from nothing.
    const uint64_t raised = uint64_t(score) + (uint32_t(combo) + 1) / 2;
    score = static_cast<uint32_t>(std::min<uint64_t>(raised, std::numeric_limits<uint32_t>::max()));
    if (combo % 10 == 0) zapOrders.push_back({static_cast<uint8_t>(combo / 20 + 2), x, y});
    if (cannons->hasUpgradeFlag(UpgradeFlag::BonusZaps) && combo % 2 == 0) zapOrders.push_back({1, x, y});
    splats.emplace_back(x, y, size);
    const int32_t drops = randomInt(3, 5);
    for (int32_t i = 0; i < drops; ++i) splats.emplace_back(x, y);
    if (secondCount) debris.add(x, y);
}

void Player::updateScoreSigns() {
    signs.update();
    const uint32_t s = score, t = targetScore, b = bestScore;
    const double bestShare = 0.02 * b, targetShare = 0.02 * t;
    if (s <= b) {
        if (s > bestShare) {
            signs.showRecordSign();
        } else {
            signs.hideGoalAndRecordSigns();
        }
    } else if (s <= t && (b != 0 || s > targetShare)) {
        signs.showGoalSign();
    } else {
        signs.hideGoalAndRecordSigns();
    }
    if (s > b && (b != 0 || s > targetShare)) signs.showNewRecordSign();
}

void Player::pollControls() {
    // Cannon count: the first pressed button wins; the ones after it are not polled.
    for (uint8_t i = 0; i < 4; ++i) {
        if (controls[i]->poll()) {
            cannons->setCannonCount(i);
            break;
        }
    }
    if (controls[4]->poll()) cannons->adjustUpgradeMix(0.7f);
    if (controls[5]->poll()) cannons->adjustUpgradeMix(-0.7f);

    // Holding S uses one upgrade.
    if (controls[6]->poll()) {
        if (useLatch == 0) {
            if (cannons->useTemporaryUpgrade()) {
                useSound->play();
                tally.upgradesUsed += 1;
            } else {
                useFailSound->play();
            }
            useLatch = 1;
        }
    } else {
        useLatch = 0;
    }

    if (singlePlayer) return;

    if (controls[7]->poll()) {
        if (disturbLatch == 0) {
            disturbOn = disturbOn ? 0 : 1;
            disturbLatch = 1;
        }
    } else {
        disturbLatch = 0;
    }
    disturb = narrow(static_cast<int32_t>(clampInt(int32_t(disturb) + (disturbOn ? 1 : -1), 0, 200)));
    // The bank stands still from 2 up, but for one step at 100; a falling meter frees it at
    // 100 but for one step at 2.
    if (disturb == 1 || disturb == 100) cannons->unlock();
    if (disturb == 2 || disturb == 101) cannons->lock();
}
