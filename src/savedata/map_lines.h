#pragma once
#include <cstdint>
#include <istream>

// The lines of a map file that the three board classes read, each by its own
// sequence over a MapReader (see map_reader.h). Level::Level, CannonBank::CannonBank
// and Player::Player call these with the map path and copy the fields.
//
// Every field starts at its fallback below; a line that is read replaces it.
// A line that cannot be read (missing or empty file, a value that cannot be
// taken, and so every later line of that reader) keeps its fallback. In a file
// that opened, the first line that went wrong is named on the standard output
// (see MapReader::reportProblem), before any bad value below.
// A value that would hang or break a board is replaced by its fallback with one
// line on the standard output: "Map '<path>' line <n>: bad value, using <fallback>".
//
// Fallbacks, a gentle board in daylight:
//   line  2 speed-up 300            line 15 damage 3
//   line  3 baseHp 1.5              line 16 reload time 30
//   line  4 hpInc 0.0001            line 17 range 280
//   line  5 baseSpeed 0.5           lines 18-20 light direction 1, 1, 1
//   line  6 speedInc 0.000005       lines 21-23 light colour 1, 0.95, 0.85
//   line  7 interval 40             lines 24-26 ambient 0.6, 0.6, 0.6
//   line  8 intervalInc -0.002      line 27 target score 1
//   line  9 minInterval 25
//   line 10 bigPercent 5
//   line 11 waveLength 1500
//   line 12 pauseLength 450
//   line 13 waveCount 3
//   line 14 rival mode 0
//
// Limits (a value outside them gets its fallback):
//   every float is finite;
//   interval and minInterval >= minimumInterval: the spawn loop subtracts the
//     interval until the accumulator is below it, which never ends at 0 or
//     below, and with a tiny interval float rounding can stop it shrinking;
//   waveLength >= 1 (the extra spawn divides by it), waveLength + pauseLength
//     >= 1 and small enough that the cycle, and waveCount cycles, fit the
//     32-bit tick (a pause that breaks this is replaced, then the wave count);
//   waveCount >= 1 (0 would clear at once and the Progress gauge divides by
//     the level's length);
//   light x and y not both 0 (no shadow direction; both are replaced) and
//     z not 0 (shadows of length 20 / |z|).

static const float minimumInterval = 0.01f;

struct LevelLines {
    uint16_t speedUpTicks = 300;
    float baseHp = 1.5f;
    float hpInc = 0.0001f;
    float baseSpeed = 0.5f;
    float speedInc = 0.000005f;
    float interval = 40.0f;
    float intervalInc = -0.002f;
    float minInterval = 25.0f;
    float bigPercent = 5.0f;
    int32_t waveLength = 1500;
    int32_t pauseLength = 450;
    int32_t waveCount = 3;
    bool rivalMode = false;
    // True when any field holds its fallback (unread or replaced).
    bool usedFallback = false;
};

struct CannonLines {
    float damage = 3.0f;
    float reloadTime = 30.0f;
    float range = 280.0f;
    bool usedFallback = false;
};

struct PlayerLines {
    // Line 2 as read; the Player turns it into its banner steps.
    uint16_t speedUpSteps = 300;
    float lightDir[3] = {1.0f, 1.0f, 1.0f};
    float lightColor[3] = {1.0f, 0.95f, 0.85f};
    float ambient[3] = {0.6f, 0.6f, 0.6f};
    uint32_t targetScore = 1;
    bool usedFallback = false;
};

// Skip line 1; value line 2; then rest and value for lines 3 to 14. Writes
// "Couldn't load map '<path>'!" when the file does not open.
LevelLines readLevelLines(const char* mapPath);
// 14 skips; value line 15; rest, value line 16; rest, value line 17.
CannonLines readCannonLines(const char* mapPath);
// Skip line 1; value line 2; rest; 15 skips; value line 18; then rest and
// value for lines 19 to 27.
PlayerLines readPlayerLines(const char* mapPath);

// The same sequences over a stream that is already open; `mapPath` only names
// the map in the messages.
LevelLines readLevelLines(std::istream& in, const char* mapPath);
CannonLines readCannonLines(std::istream& in, const char* mapPath);
PlayerLines readPlayerLines(std::istream& in, const char* mapPath);
