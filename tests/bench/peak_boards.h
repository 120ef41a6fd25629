#pragma once
// Boards at the peak load of a late survival game, for the benchmarks: map 20 after warmupSteps
// (lateGameSteps: ten minutes in),
// three cannons built and firing, the stock used as soon as it is there, the field topped up
// to 300 enemies every step, and a strike a second before the end of the warm-up, so beams,
// flashes (the strike's over the whole board), splats and debris are all there. Leaks still hurt, but the meter is emptied each step: a real board this full
// would soon be lost.
#include <cstdint>
#include <memory>
#include <string>

#include "board_run.h"
#include "game/player.h"

class PeakBoards {
public:
    // One board (a "1 player survival" board) or the two of a bout, laid out in the window
    // size set at the moment. With graphics the boards make their textures; the last
    // drawnSteps of the warm-up render their boards, so that splats live as long as they do
    // in a game.
    // Without the strike the boards stand as in the ordinary run of a late game.
    PeakBoards(const std::string& mapPath, int players, BoardGraphics graphics, uint32_t warmupSteps,
               uint32_t drawnSteps = 0, bool withStrike = true);

    // One step of the match's logic: every board, then the disturb meters exchanged.
    void step();
    Player& board(int index) { return *boards[index]; }
    int count() const { return players; }

    static constexpr size_t peakEnemies = 300;
    // Ten minutes of play: the level's ramps have run, its waves cycle deep and the
    // cannons carry the upgrades of the whole game.
    static constexpr uint32_t lateGameSteps = 36000;

private:
    void topUp(Player& board);
    void strike(Player& board);
    static constexpr uint32_t strikeLead = 60;

    int players;
    BoardGraphics graphics;
    ControlHands hands;
    BoardStrategy strategies[2];
    std::unique_ptr<Player> boards[2];
};
