/*
 * Plays one match for one or two boards, from setup to the closing transition. The constructor for
 * normal play builds the boards, then stays in run until the match is over and calls close; the
 * other two stop after build. Each pass of run makes one step, which updates boards, hints and
 * outcome, then draws if the timer allows, and last looks at the pause input and the window. Once
 * step has set outcome, outroCounter counts down and decides what is drawn and when the loop ends.
 * resultCode holds how the match was left.
 */
#include "game/match.h"

#include <GL/glew.h>

#include <cmath>
#include <cstring>

#include "audio/sound.h"
#include "audio/sound_system.h"
#include "core/frame_timer.h"
#include "core/math_functions.h"
#include "frontend/pause_menu.h"
#include "game/hint.h"
#include "game/player.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/drawing.h"
#include "render/loop_tail.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/shown_frame.h"
#include "render/text.h"
#include "savedata/map_files.h"
#include "savedata/settings.h"

namespace {

// Width of one character of the bitmap font per unit of text size.
constexpr float glyphWidth = 0.3848684211f;
constexpr uint16_t outroSteps = 500;
// The last steps of the outro only pass the picture through the static program.
constexpr uint16_t staticOutroSteps = 150;

struct ScheduledHint {
    uint32_t step;
    const char* text;
    int16_t dx;
    int16_t dy;
    float arrowAngle;
};

const ScheduledHint map1Hints[] = {
    {550, "Set the amount of cannons", 10, 480, 1.7f},
    {920, "Using less cannons generate more upgrades", 10, 93, 1.5f},
    {1550, "Choose which upgrades to generate...", 270, 350, 4.7f},
    {1870, "...and use temporary upgrades", 50, 220, 6.5f},
    {2570, "You can use mouse or keyboard to play the game", 5, 150, -1},
};

const ScheduledHint map2Hints[] = {
    {600, "Upgrades increase cannons' stats", 0, 450, 6.3f},
    {1020, "Temporary upgrades are stronger but don't last forever", 0, 450, -1},
    {1650, "Higher combo gives more score", 320, 105, 4.5f},
    {2400, "Tutorial disabled", 92, 150, -1},
    {2820, "Re-enable tutorial in settings", 17, 150, -1},
};
constexpr uint32_t tutorialOffStep = 2800;

// Fires on the exact step, so a hint appears once as long as every step number is asked for in
// turn. The first entry that matches wins, so two entries of one table must not share a step.
// Offsets count from the board's origin: with origin (100, 0), step 550 of the first map puts its
// hint at (110, 480).
size_t scheduledHint(const ScheduledHint* table, size_t count, uint32_t step, int16_t originX, int16_t originY,
                     HintRequest out[2]) {
    for (size_t i = 0; i < count; ++i) {
        if (table[i].step != step) continue;
        out[0] = {table[i].text, static_cast<uint16_t>(originX + table[i].dx),
                  static_cast<uint16_t>(originY + table[i].dy), 30, table[i].arrowAngle};
        return 1;
    }
    return 0;
}

}  // namespace

// Returns how many entries of out were filled, 0 to 2; the rest stay untouched and must not be
// read.
size_t tutorialStep(TutorialStage stage, uint32_t step, int16_t originX, int16_t originY, int16_t virtualWidth,
                    int16_t viewY1, int16_t viewY2, HintRequest out[2]) {
    switch (stage) {
    case TutorialStage::Map1:
        return scheduledHint(map1Hints, sizeof map1Hints / sizeof map1Hints[0], step, originX, originY, out);
    case TutorialStage::Map2:
        // Leaving the match before this step does not switch the tutorial off from here. The stage
        // was fixed in build, so the hint at step 2820 still appears after the setting has
        // changed.
        if (step == tutorialOffStep) setTutorialEnabled(false);
        return scheduledHint(map2Hints, sizeof map2Hints / sizeof map2Hints[0], step, originX, originY, out);
    case TutorialStage::TwoPlayer:
        if (step != 60) return 0;
        // Each box centred on its board's quarter of the width; the offset is
        // the viewport's own pixel value.
        out[0] = {"Use keyboard", static_cast<uint16_t>(virtualWidth / 4 - 66), static_cast<uint16_t>(210 + viewY1),
                  20, -1};
        out[1] = {"Use mouse", static_cast<uint16_t>(virtualWidth * 3 / 4 - 55), static_cast<uint16_t>(210 + viewY2),
                  20, -1};
        return 2;
    default:
        return 0;
    }
}

// Centres the title's box, whose width is the text at size 50 plus 40 for the margins. With a
// width of 800, ten characters leave 567.6 units free, so x is 283. The test for x <= 0 also keeps
// a negative value out of the unsigned cast.
uint16_t titleHintX(int16_t virtualWidth, size_t titleLength) {
    const float x = (virtualWidth - 50.0f * static_cast<float>(titleLength) * glyphWidth - 40) * 0.5f;
    // A title may be 127 characters long, far wider than any window.
    if (x <= 0) return 0;
    return static_cast<uint16_t>(static_cast<int32_t>(x));
}

// Only a game over ends a two-player match; any other result of a board gives None. Player 1 is
// tested first, so if both lose in the same step, player 2 wins.
MatchOutcome boutOutcome(MatchOutcome player1, MatchOutcome player2) {
    if (player1 == MatchOutcome::GameOver) return MatchOutcome::Player2Wins;
    if (player2 == MatchOutcome::GameOver) return MatchOutcome::Player1Wins;
    return MatchOutcome::None;
}

// t counts down, so the veil deepens as it falls: 0 at 500, 0.4 at 400, and 0.8 from 300 on.
float outroVeilAlpha(uint16_t t) { return clampFloat(mapLinear(500, 300, 0, 0.8f, t), 0, 0.8f); }

float outroTextAlpha(uint16_t t) { return clampFloat(mapLinear(500, 300, 0, 1, t), 0, 1); }

// An inactive window opens the menu whatever the latch holds. While latch is 1 a held key is
// ignored; the call that sees it released clears the latch but still returns false, so the menu
// needs a new press after that.
bool PauseLatch::opens(bool windowActive, bool pauseKeyDown) {
    if (!windowActive) return true;
    if (latch == 0 && pauseKeyDown) return true;
    if (latch == 1 && !pauseKeyDown) latch = 0;
    return false;
}

Match::Match(Sound* levelMusic, uint8_t playerCount, uint8_t survival, const char* mapPath, uint8_t mapNumber)
    : music(levelMusic), graphics(true) {
    build(playerCount, survival, mapPath, mapNumber);
    staticStartSound->play();
    run();
    close();
}

Match::Match(Sound* levelMusic, uint8_t playerCount, uint8_t survival, const char* mapPath, uint8_t mapNumber,
             Manual)
    : music(levelMusic), graphics(true) {
    build(playerCount, survival, mapPath, mapNumber);
}

// With graphics false the boards get BoardGraphics::None and the hints no textures, so draw must
// not be called on such a match.
Match::Match(uint8_t playerCount, uint8_t survival, const char* mapPath, uint8_t mapNumber, NoWindow)
    : music(nullptr), graphics(false) {
    build(playerCount, survival, mapPath, mapNumber);
}

void Match::build(uint8_t playerCount, uint8_t survival, const char* mapPath, uint8_t mapNumber) {
    singlePlayer = playerCount == 1 ? 1 : 0;
    hints.clear();
    if (singlePlayer) {
        // The cast needs the TutorialStage values of the first two maps to equal their map
        // numbers.
        tutorialStage = isTutorialEnabled() && mapNumber <= 2 ? static_cast<TutorialStage>(mapNumber)
                                                              : TutorialStage::None;
    } else {
        tutorialStage = TutorialStage::TwoPlayer;
    }
    // Width of the window in units of which 600 make its height: 1920 x 1080 gives 1066. The title
    // position and the hint origin below depend on it.
    virtualWidth = static_cast<int16_t>(screenWidth * 600 / screenHeight);

    const BoardGraphics boardGraphics = graphics ? BoardGraphics::Window : BoardGraphics::None;
    if (singlePlayer) {
        player1 = std::make_unique<Player>(PlayerSlot::Single, survival, mapPath, mapNumber, boardGraphics);
    } else {
        player1 = std::make_unique<Player>(PlayerSlot::Left, survival, mapPath, mapNumber, boardGraphics);
        player2 = std::make_unique<Player>(PlayerSlot::Right, survival, mapPath, mapNumber, boardGraphics);
    }

    char title[128];
    std::memset(title, 0, sizeof title);
    readMapTitle(title, mapNumber, false);
    // The Hint copies the text into its own string, so the local buffer may go away when build
    // returns.
    addHint({title, titleHintX(virtualWidth, std::strlen(title)), 245, 50, -1});

    // Held as float so that the divisions below keep their fractions: pixel 420 of 1920 becomes
    // unit 233 of 1066.
    const float viewX = player1->viewportX();
    const float viewY = player1->viewportY();
    hintOriginX = static_cast<int16_t>(viewX / screenWidth * virtualWidth);
    hintOriginY = static_cast<int16_t>(viewY / screenHeight * 600);

    // Stands until the outro runs out, the pause menu returns its own result or the window is
    // closed.
    resultCode = static_cast<uint8_t>(MatchResult::Quit);
    staticStartSound = std::make_unique<Sound>("content/sound/static1.ogg", false, false);
    staticEndSound = std::make_unique<Sound>("content/sound/static2.ogg", false, false);
}

Match::~Match() {
    player1.reset();
    player2.reset();
    staticStartSound.reset();
    staticEndSound.reset();
    while (!hints.empty()) hints.erase(hints.begin());
}

void Match::close() {
    staticEndSound->play();
    // A closed window gets no closing transition.
    if (windowOpened()) playScreenTransition();
}

void Match::addHint(const HintRequest& request) {
    hints.push_back(std::make_unique<Hint>(request.text, request.x, request.y, request.size, request.arrowAngle,
                                           graphics));
}

bool Match::step() {
    ++stepCount;

    HintRequest requests[2];
    const int16_t viewY2 = player2 ? player2->viewportY() : 0;
    const size_t count = tutorialStep(tutorialStage, stepCount, hintOriginX, hintOriginY, virtualWidth,
                                      player1->viewportY(), viewY2, requests);
    for (size_t i = 0; i < count; ++i) addHint(requests[i]);

    // The boards keep being updated during the outro as well.
    player1->update();
    if (player2) {
        player2->update();
        // Each board's next step sees the other's meter as it stood after its step.
        player1->setIncomingDisturb(static_cast<uint8_t>(player2->disturbLevel() & 0xFF));
        player2->setIncomingDisturb(static_cast<uint8_t>(player1->disturbLevel() & 0xFF));
    }

    bool ends = false;
    // Once an outcome is set the boards' results are no longer asked, so the first one stands. The
    // countdown begins on the step after it was set.
    if (outcome != MatchOutcome::None) {
        --outroCounter;
        if (outroCounter == 0) {
            resultCode = static_cast<uint8_t>(MatchResult::ChangeLevel);
            ends = true;
        }
    } else if (player2) {
        outcome = boutOutcome(player1->result(), player2->result());
        if (outcome == MatchOutcome::Player2Wins) player2->setWon();
        if (outcome == MatchOutcome::Player1Wins) player1->setWon();
    } else {
        outcome = player1->result();
    }

    // Hints added earlier in this step are aged here too, so they are first drawn at age 1. After
    // an erase the next hint moves into slot i, so i must not advance.
    for (uint8_t i = 0; i < hints.size();) {
        if (hints[i]->update()) {
            ++i;
        } else {
            hints.erase(hints.begin() + i);
        }
    }
    return ends;
}

void Match::draw() {
    player1->renderBoard();
    if (player2) player2->renderBoard();
    // The clear must stay ahead of the drawHud calls, or it would wipe what they draw.
    glClear(GL_COLOR_BUFFER_BIT);
    player1->drawHud();
    if (player2) player2->drawHud();
    setOrtho(virtualWidth, 600);
    glViewport(0, 0, screenWidth, screenHeight);
    for (uint8_t i = 0; i < hints.size(); ++i) hints[i]->draw();
    if (outroCounter != outroSteps) drawEnd();
    applyFadeInEffect(static_cast<float>(stepCount));
}

void Match::drawEnd() const {
    glViewport(0, 0, screenWidth, screenHeight);
    // From here the window is one unit wide and high, so a text size of 0.1 is a tenth of its
    // height.
    setOrtho(1, 1);
    useProgram(shaderPrograms[ShaderProgram::Color]);
    glColor4f(0, 0, 0, outroVeilAlpha(outroCounter));
    drawQuad(0, 0, 1, 1);
    useProgram(shaderPrograms[ShaderProgram::Basic]);
    glColor4f(1, 1, 1, outroTextAlpha(outroCounter));
    switch (outcome) {
    case MatchOutcome::StageCompleted:
        drawText("Stage Completed", 0.5f, 0.4f, 0.1f, TextAlign::Centre);
        break;
    case MatchOutcome::StageCompletedHiScore:
        // The two lines lie 0.075 above and below the 0.4 used for a single line.
        drawText("Stage Completed", 0.5f, 0.325f, 0.1f, TextAlign::Centre);
        drawText("New hi-score!", 0.5f, 0.475f, 0.1f, TextAlign::Centre);
        break;
    case MatchOutcome::GameOver:
        drawText("Game over", 0.5f, 0.4f, 0.1f, TextAlign::Centre);
        break;
    case MatchOutcome::GameOverHiScore:
        drawText("New hi-score!", 0.5f, 0.4f, 0.1f, TextAlign::Centre);
        break;
    case MatchOutcome::Player1Wins:
        drawText("Player 1 wins", 0.5f, 0.4f, 0.1f, TextAlign::Centre);
        break;
    case MatchOutcome::Player2Wins:
        drawText("Player 2 wins", 0.5f, 0.4f, 0.1f, TextAlign::Centre);
        break;
    default:
        break;
    }
}

bool Match::pause(FrameTimer& timer) {
    if (music) music->setPaused(true);
    bool ends;
    {
        PauseMenu menu;
        // On Resume this value stays in resultCode while play goes on, until a later exit
        // overwrites it.
        resultCode = menu.result();
        ends = resultCode != static_cast<uint8_t>(MatchResult::Resume);
        // The time spent in the menu is no lateness of the match.
        timer.reset();
        if (music) music->setPaused(false);
    }
    // A key still held as the menu closes must not open it again at once.
    pauseLatch.rearm();
    return ends;
}

void Match::run() {
    FrameTimer timer(60);
    // A window without the focus opens the pause menu, which freezes the frame shown.
    const LoopTail tail = LoopTail::interactive(updateSound).readingOnFocusLoss();
    // The end of the outro passes the last picture through static every step, bare.
    const LoopTail staticTail = tail.withoutFpsOverlay();
    // A step is made on every pass, even when its picture is skipped, so a slow machine drops
    // frames and not game steps.
    for (;;) {
        // Update
        bool ends = step();
        // The static outro reads the frame shown before each of its steps, and the closing
        // transition the last; two skipped steps at most lie between a shown frame and the next.
        if (ends || outroCounter <= staticOutroSteps + 3) keepNextShownFrame();
        // Draw
        bool drawn;
        // Keeping starts at counter 153 and the first restore is at 150. With at most two skips,
        // one of 153, 152 and 151 was shown, so there is a picture to restore. Each pass then runs
        // the static program over the previous result.
        if (outroCounter <= staticOutroSteps) {
            restoreShownFrame();
            useProgram(shaderPrograms[ShaderProgram::StaticTransition1]);
            postProcessScreen();
            drawn = true;
        } else {
            drawn = timer.shouldDraw();
            if (drawn) draw();
        }
        // Show, screenshot
        (outroCounter <= staticOutroSteps ? staticTail : tail).present(timer, drawn);
        // Pause
        InputSource& input = inputSource();
        const bool pauseKey =
            input.keyDown(Key::Escape) || input.keyDown('P') || input.mouseButtonDown(MouseButton::Right);
        if (pauseLatch.opens(windowActive(), pauseKey)) {
            if (pause(timer)) ends = true;
        }
        // Window, sound, wait
        if (tail.finish(timer)) {
            // Comes after the pause check, so a closed window overrides the menu's choice and also
            // the ChangeLevel of a finished outro.
            resultCode = static_cast<uint8_t>(MatchResult::Quit);
            ends = true;
        }
        if (ends) break;
    }
}
