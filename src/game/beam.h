#pragma once
#include <array>
#include <cstdint>
#include <vector>

class StripBatch;

// A fading line over a board: a cannon's plain shot trace, or a glowing strike or zap band.
class Beam {
public:
    struct Point {
        float x;
        float y;
    };

    Beam(float r, float g, float b, float x1, float y1, float x2, float y2, int32_t life, bool glow);

    // Ages the beam by one step; false once its life has run out.
    bool update() {
        life -= 1;
        return life > 0;
    }
    // Glowing beams draw in both passes, plain ones only in the second.
    void draw(bool secondPass) const;
    // What draw sends, for the level to gather its beams into one call a run: a glowing
    // beam's two band halves with their colours (nothing for a plain beam), and inside an
    // open GL_LINES primitive a plain beam's trace with its colour.
    void addBand(StripBatch& batch) const;
    void addTrace() const;

    float x1, y1;
    float x2, y2;
    // P0..P7 of the glow band.
    std::array<Point, 8> outline;
    float r, g, b;
    int32_t totalLife;
    int32_t life;
    uint8_t glow;
};

// One pass of every beam, as each beam's own draw would send it and in the same order, but
// one call for each unbroken run of glowing bands or plain traces; like draw it leaves the
// Basic program and white when it drew anything.
void drawBeams(const std::vector<Beam>& beams, bool secondPass);
