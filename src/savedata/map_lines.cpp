/*
 * Reads the settings of a map file into three structs, one for each board class. The path
 * overloads open the file and hand it to the stream overloads, which start from the fallbacks,
 * walk the lines in file order, report the first reading problem and only then check the values. A
 * bad value is swapped for its fallback and reported, so the caller gets a usable struct even when
 * the file does not open.
 */
#include "savedata/map_lines.h"

#include <cmath>
#include <iostream>
#include <limits>

#include "savedata/input_file.h"
#include "savedata/map_reader.h"

namespace {

// Reports a value replaced by its fallback.
template <typename T>
void replaceValue(const char* mapPath, int line, T& field, T fallback, bool& usedFallback) {
    std::cout << "Map '" << mapPath << "' line " << line << ": bad value, using " << fallback
              << std::endl;
    field = fallback;
    usedFallback = true;
}

void checkFinite(const char* mapPath, int line, float& field, float fallback, bool& usedFallback) {
    if (!std::isfinite(field)) replaceValue(mapPath, line, field, fallback, usedFallback);
}

}  // namespace

LevelLines readLevelLines(const char* mapPath) {
    InputFile file(mapPath);
    if (!file.isOpen()) std::cout << "Couldn't load map '" << mapPath << "'!" << std::endl;
    // Runs even when the open failed: the stream is then in a failed state, so the fields keep
    // their fallbacks.
    return readLevelLines(file, mapPath);
}

CannonLines readCannonLines(const char* mapPath) {
    InputFile file(mapPath);
    return readCannonLines(file, mapPath);
}

PlayerLines readPlayerLines(const char* mapPath) {
    InputFile file(mapPath);
    return readPlayerLines(file, mapPath);
}

LevelLines readLevelLines(std::istream& file, const char* mapPath) {
    // A second default-built struct keeps the fallbacks at hand after the reads have overwritten
    // the first.
    const LevelLines fallback;
    LevelLines lines;
    MapReader reader(file);
    reader.skip();
    reader.readU16(lines.speedUpTicks);
    float* floats[] = {&lines.baseHp,   &lines.hpInc,       &lines.baseSpeed,   &lines.speedInc,
                       &lines.interval, &lines.intervalInc, &lines.minInterval, &lines.bigPercent};
    for (float* field : floats) {
        reader.skip();
        reader.readF32(*field);
    }
    reader.skip();
    reader.readI32(lines.waveLength);
    reader.skip();
    reader.readI32(lines.pauseLength);
    reader.skip();
    reader.readI32(lines.waveCount);
    reader.skip();
    // The last result stands for the whole sequence, because once a line fails every later one
    // fails too.
    bool allRead = reader.readBool(lines.rivalMode);
    // A plain assignment, so it has to come before the checks, which only ever set the flag.
    lines.usedFallback = !allRead;
    reader.reportProblem(mapPath);

    const float* fallbackFloats[] = {&fallback.baseHp,      &fallback.hpInc,
                                     &fallback.baseSpeed,   &fallback.speedInc,
                                     &fallback.interval,    &fallback.intervalInc,
                                     &fallback.minInterval, &fallback.bigPercent};
    for (int i = 0; i < 8; ++i) {
        checkFinite(mapPath, 3 + i, *floats[i], *fallbackFloats[i], lines.usedFallback);
    }
    // Written as a negated >= so that a NaN would fail it as well.
    if (!(lines.interval >= minimumInterval))
        replaceValue(mapPath, 7, lines.interval, fallback.interval, lines.usedFallback);
    if (!(lines.minInterval >= minimumInterval))
        replaceValue(mapPath, 9, lines.minInterval, fallback.minInterval, lines.usedFallback);

    const int64_t tickLimit = std::numeric_limits<int32_t>::max();
    if (lines.waveLength < 1)
        replaceValue(mapPath, 11, lines.waveLength, fallback.waveLength, lines.usedFallback);
    // Summed in 64 bits, as two 32-bit values can overflow. A negative pause passes while the
    // cycle stays at 1 or more: 1500 and -100 give 1400, but 1500 and -1500 give 0 and the pause
    // becomes 450.
    int64_t cycle = int64_t(lines.waveLength) + lines.pauseLength;
    if (cycle < 1 || cycle > tickLimit) {
        replaceValue(mapPath, 12, lines.pauseLength, fallback.pauseLength, lines.usedFallback);
        cycle = int64_t(lines.waveLength) + lines.pauseLength;
        // The pause alone may not cure it: a wave of 2147483647 plus the fallback 450 is still
        // over the limit, so the wave drops to 1500 and the cycle to 1950.
        if (cycle > tickLimit) {
            replaceValue(mapPath, 11, lines.waveLength, fallback.waveLength, lines.usedFallback);
            cycle = int64_t(lines.waveLength) + lines.pauseLength;
        }
    }
    // The cycle is between 1 and the limit by now, so the 64-bit product cannot overflow. With a
    // cycle of 1000000000, a count of 5 falls back to 3, still too long, and the wave and pause
    // then fall back too, for 3 * 1950 = 5850 ticks.
    if (lines.waveCount < 1 || lines.waveCount * cycle > tickLimit) {
        replaceValue(mapPath, 13, lines.waveCount, fallback.waveCount, lines.usedFallback);
        // A cycle near the limit can still be too long with the fallback count.
        if (lines.waveCount * cycle > tickLimit) {
            replaceValue(mapPath, 11, lines.waveLength, fallback.waveLength, lines.usedFallback);
            replaceValue(mapPath, 12, lines.pauseLength, fallback.pauseLength, lines.usedFallback);
        }
    }
    return lines;
}

CannonLines readCannonLines(std::istream& file, const char* mapPath) {
    const CannonLines fallback;
    CannonLines lines;
    MapReader reader(file);
    reader.skip(14);
    reader.readF32(lines.damage);
    reader.skip();
    reader.readF32(lines.reloadTime);
    reader.skip();
    bool allRead = reader.readF32(lines.range);
    lines.usedFallback = !allRead;
    reader.reportProblem(mapPath);

    checkFinite(mapPath, 15, lines.damage, fallback.damage, lines.usedFallback);
    checkFinite(mapPath, 16, lines.reloadTime, fallback.reloadTime, lines.usedFallback);
    checkFinite(mapPath, 17, lines.range, fallback.range, lines.usedFallback);
    return lines;
}

PlayerLines readPlayerLines(std::istream& file, const char* mapPath) {
    const PlayerLines fallback;
    PlayerLines lines;
    MapReader reader(file);
    reader.skip();
    reader.readU16(lines.speedUpSteps);
    reader.skip();
    reader.skip(15);
    float* floats[] = {&lines.lightDir[0],   &lines.lightDir[1],   &lines.lightDir[2],
                       &lines.lightColor[0], &lines.lightColor[1], &lines.lightColor[2],
                       &lines.ambient[0],    &lines.ambient[1],    &lines.ambient[2]};
    const float* fallbackFloats[] = {
        &fallback.lightDir[0],   &fallback.lightDir[1],   &fallback.lightDir[2],
        &fallback.lightColor[0], &fallback.lightColor[1], &fallback.lightColor[2],
        &fallback.ambient[0],    &fallback.ambient[1],    &fallback.ambient[2]};
    for (int i = 0; i < 9; ++i) {
        if (i > 0) reader.skip();
        reader.readF32(*floats[i]);
    }
    reader.skip();
    bool allRead = reader.readU32(lines.targetScore);
    lines.usedFallback = !allRead;
    reader.reportProblem(mapPath);

    for (int i = 0; i < 9; ++i) {
        checkFinite(mapPath, 18 + i, *floats[i], *fallbackFloats[i], lines.usedFallback);
    }
    // Tested after the finite checks, on the values that will be used. One zero is fine: 0, 1
    // stays, while 0, 0 becomes 1, 1.
    if (lines.lightDir[0] == 0.0f && lines.lightDir[1] == 0.0f) {
        replaceValue(mapPath, 18, lines.lightDir[0], fallback.lightDir[0], lines.usedFallback);
        replaceValue(mapPath, 19, lines.lightDir[1], fallback.lightDir[1], lines.usedFallback);
    }
    if (lines.lightDir[2] == 0.0f)
        replaceValue(mapPath, 20, lines.lightDir[2], fallback.lightDir[2], lines.usedFallback);
    return lines;
}
