#pragma once
#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "game/debris_list.h"
#include "game/light_flash.h"
#include "game/match_outcome.h"
#include "game/score_signs.h"
#include "game/splat.h"

class CannonBank;
class ControlButton;
class Level;
class Sound;

// Which board of a match: the only one (mouse and keyboard), or the left (keyboard) or right
// (mouse) board of a bout.
enum class PlayerSlot : uint8_t { Single = 0, Left = 1, Right = 2 };

// Value 2 is not used. Completed and Lost are final.
enum class BoardState : uint8_t { Playing = 0, Completed = 1, Lost = 3 };

// A burst of zaps queued by a kill, released from the kill's position.
struct ZapOrder {
    uint8_t count;
    float x;
    float y;
};

// Whether a board makes its own OpenGL resources (its seven textures and the baked banner).
// The game's boards do; a board stepped without a window (tests, the board driver) makes none
// and must not be drawn.
enum class BoardGraphics : uint8_t { Window = 0, None = 1 };

// What happened on a board, counted for the tools that weigh maps; the game shows none of it.
struct BoardTally {
    uint32_t leaks = 0;
    uint32_t kills = 0;
    uint32_t overkills = 0;
    uint32_t upgradesUsed = 0;
    uint32_t strikeSteps = 0;
    uint32_t zapOrdersReleased = 0;
};

// A board's rectangle in window pixels, lower-left origin as for glViewport.
struct BoardViewport {
    int16_t x;
    int16_t y;
    int16_t w;
    int16_t h;
};
// The rectangle of a board in a window of the given size: boxed to 4:3 for a single board and
// to 8:3 for the pair of a bout, which share it side by side.
BoardViewport boardViewport(PlayerSlot slot, int16_t width, int16_t height);

// The steps the HUD blinks "Speed up!" for a level whose speed-up lasts lineValue steps: whole
// 50-step blink cycles, none up to 15.
uint16_t speedUpBannerSteps(int32_t lineValue);

// The HUD's upper bar of a one-player board: the limit it fills against, and the filled part's
// width (0 to 210 units) and colour (red at 0, yellow at half the limit, green from the limit on).
struct ScoreBar {
    uint32_t limit;
    float width;
    float r;
    float g;
};
ScoreBar scoreBar(uint32_t shownScore, uint32_t score, uint32_t targetScore, uint32_t bestScore);

// One side's board of a match: the level, the cannons, the controls, the score, combo and hurt
// bookkeeping, the map's light and the textures the board is rendered into.
class Player {
public:
    // mapPath is "content/maps/map%i.txt" of mapNumber.
    Player(PlayerSlot slot, uint8_t survival, const char* mapPath, uint8_t mapNumber,
           BoardGraphics graphics = BoardGraphics::Window);
    // A single-player board offers its score to the score file: in survival always, otherwise
    // only when the level was completed.
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // One step of the match loop, in every state.
    void update();
    // Renders the board into boardImage in the lower-left 384 x 512 pixels of the back buffer.
    void renderBoard();
    // The board image and the side panel in the board's viewport.
    void drawHud();

    int16_t viewportX() const { return viewX; }
    int16_t viewportY() const { return viewY; }
    MatchOutcome result() const;
    void setWon() { state = static_cast<uint8_t>(BoardState::Completed); }
    int16_t disturbLevel() const { return disturb; }
    void setIncomingDisturb(uint8_t value) { incomingDisturb = value; }
    BoardState boardState() const { return static_cast<BoardState>(state); }

    std::unique_ptr<Level> level;
    std::unique_ptr<CannonBank> cannons;
    std::vector<ZapOrder> zapOrders;
    std::vector<Splat> splats;
    std::vector<LightFlash> flashes;
    // Cannon count 0-3, Q, A, S, W; a single board has no W.
    std::unique_ptr<ControlButton> controls[8];
    ScoreSigns signs;
    DebrisList debris;
    std::unique_ptr<Sound> comboSound;
    std::unique_ptr<Sound> strikeSound;
    std::unique_ptr<Sound> clickSound;
    std::unique_ptr<Sound> useFailSound;
    std::unique_ptr<Sound> useSound;
    std::unique_ptr<Sound> hurtSound;
    uint8_t useLatch = 0;
    uint32_t frame = 0;
    uint8_t singlePlayer;
    // 1 the single or left board, 2 the right board.
    uint8_t side;
    uint8_t survival;
    uint8_t mapNumber;
    int16_t viewX = 0;
    int16_t viewY = 0;
    int16_t viewW = 0;
    int16_t viewH = 0;
    GLuint groundCanvas = 0;
    GLuint boardImage = 0;
    GLuint boxesTexture = 0;
    GLuint buttonBackTexture = 0;
    GLuint boxTexture = 0;
    GLuint backgroundTexture = 0;
    GLuint speedUpBanner = 0;
    uint16_t speedUpSteps = 0;
    // The light's direction; with x negated, the direction of the enemies' shadows.
    float lightDir[3] = {0, 0, 0};
    float lightColor[3] = {0, 0, 0};
    // The colour of the unlit ground.
    float ambient[3] = {0, 0, 0};
    uint32_t score = 0;
    uint32_t shownScore = 0;
    uint32_t targetScore = 0;
    uint32_t bestScore = 0;
    uint8_t state = static_cast<uint8_t>(BoardState::Playing);
    int16_t hurt = 0;
    int16_t hurtAccum = 0;
    uint8_t disturbOn = 0;
    uint8_t disturbLatch = 0;
    int16_t disturb = 0;
    uint8_t incomingDisturb = 0;
    uint8_t strikeFlash = 0;
    uint16_t combo = 0;
    float comboTimer = 0;
    BoardGraphics graphics;
    BoardTally tally;

private:
    void readMapValues(const char* mapPath);
    void makeControls(PlayerSlot slot);
    void countKill(float x, float y, float size, bool secondCount);
    void updateScoreSigns();
    void pollControls();
    // The OpenGL half of construction and destruction.
    void createTextures();
    void bakeSpeedUpBanner();
    void deleteTextures();
};
