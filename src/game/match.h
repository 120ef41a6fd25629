#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/match_outcome.h"
#include "game/match_result.h"

class FrameTimer;
class Hint;
class Player;
class Sound;

// Which tutorial hints a match shows: none, the single-player lessons of map 1
// or map 2, or the control hints of a two-player bout.
enum class TutorialStage : uint8_t { None = 0, Map1 = 1, Map2 = 2, TwoPlayer = 3 };

// A hint the tutorial asks for at one step.
struct HintRequest {
    const char* text;
    uint16_t x;
    uint16_t y;
    float size;
    float arrowAngle;  // -1: no arrow
};

// The tutorial's entry for a step: up to two hints. Map 2's lessons switch
// the tutorial setting off (and save it) at their step 2800. origin is player
// 1's viewport in the 600-unit space; viewY1 and viewY2 are the boards'
// viewport offsets in pixels. Returns the number of hints written to out.
size_t tutorialStep(TutorialStage stage, uint32_t step, int16_t originX, int16_t originY,
                    int16_t virtualWidth, int16_t viewY1, int16_t viewY2, HintRequest out[2]);

// Left edge of the map title's box, centred across the virtual width; a title
// wider than the window starts at the left edge.
uint16_t titleHintX(int16_t virtualWidth, size_t titleLength);

// The bout's rule: the first lost board loses; player 1 is asked first, so
// two boards lost in one step make player 2 the winner. None while both play.
MatchOutcome boutOutcome(MatchOutcome player1, MatchOutcome player2);

// How dark the end veil and how opaque the end text are at outro counter t
// (500 when the outcome was just set, 0 at the end).
float outroVeilAlpha(uint16_t t);
float outroTextAlpha(uint16_t t);

// The pause keys open the pause menu only on a new press: held at the start of
// the match or still held after a pause, they first have to be released. A
// window without the focus pauses at once.
class PauseLatch {
public:
    // Once a step; true when the pause menu is to open.
    bool opens(bool windowActive, bool pauseKeyDown);
    // After the pause menu has closed.
    void rearm() { latch = 1; }
    uint8_t latch = 1;
};

// One level of "1 player game" or "1 player survival", or one bout of
// "2 player game". The constructor plays it to its end.
class Match {
public:
    Match(Sound* music, uint8_t playerCount, uint8_t survival, const char* mapPath, uint8_t mapNumber);
    ~Match();
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    uint8_t result() const { return resultCode; }

    // The loop of 60 steps a second, with drawing, pause and window.
    void run();
    // The logic of one step: the step counter, the tutorial, the boards, the
    // disturb exchange, the outcome and the outro, the hints. True when the
    // outro has run out and the match ends after this step.
    bool step();
    void draw();
    // The end sound and the closing transition, after the loop.
    void close();
    // Runs the pause menu over the frozen frame; true when the match ends.
    bool pause(FrameTimer& timer);

    uint8_t singlePlayer;
    std::unique_ptr<Player> player1;
    std::unique_ptr<Player> player2;
    std::vector<std::unique_ptr<Hint>> hints;
    Sound* music;
    std::unique_ptr<Sound> staticStartSound;
    std::unique_ptr<Sound> staticEndSound;
    uint8_t resultCode;
    TutorialStage tutorialStage;
    int16_t hintOriginX;
    int16_t hintOriginY;
    int16_t virtualWidth;

    // Loop state, kept between steps.
    uint32_t stepCount = 0;
    uint16_t outroCounter = 500;
    MatchOutcome outcome = MatchOutcome::None;
    PauseLatch pauseLatch;

protected:
    // Builds the match without a window, running or sounds' start: the boards
    // and hints make no OpenGL resources, so steps can be driven by hand.
    struct NoWindow {};
    Match(uint8_t playerCount, uint8_t survival, const char* mapPath, uint8_t mapNumber, NoWindow);
    // Builds the match in its window without running it, for tests that run
    // the loop and its end themselves.
    struct Manual {};
    Match(Sound* music, uint8_t playerCount, uint8_t survival, const char* mapPath, uint8_t mapNumber, Manual);

private:
    void build(uint8_t playerCount, uint8_t survival, const char* mapPath, uint8_t mapNumber);
    void addHint(const HintRequest& request);
    void drawEnd() const;
    bool graphics;
};
