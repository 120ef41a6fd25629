// Feeds arbitrary bytes to the map readers: every sequence must stay inside
// the bytes, finish, and hand out values that respect the board limits. The
// number reads are also checked against the standard stream extraction.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>

#include "savedata/map_lines.h"
#include "savedata/map_reader.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void checkLevel(const LevelLines& level) {
    check(level.interval >= minimumInterval && level.minInterval >= minimumInterval);
    check(level.waveLength >= 1 && level.waveCount >= 1);
    int64_t cycle = int64_t(level.waveLength) + level.pauseLength;
    check(cycle >= 1 && cycle * level.waveCount <= INT32_MAX);
    for (float v : {level.baseHp, level.hpInc, level.baseSpeed, level.speedInc, level.intervalInc,
                    level.bigPercent})
        check(std::isfinite(v));
}

void checkPlayer(const PlayerLines& player) {
    check(!(player.lightDir[0] == 0.0f && player.lightDir[1] == 0.0f));
    check(player.lightDir[2] != 0.0f);
    for (int i = 0; i < 3; ++i) {
        check(std::isfinite(player.lightDir[i]) && std::isfinite(player.lightColor[i]) &&
              std::isfinite(player.ambient[i]));
    }
}

// The first value of the text, read by the reader and by the standard stream.
template <typename T, typename Read>
void compareWithStream(const std::string& text, Read read) {
    std::istringstream ours(text);
    MapReader reader(ours);
    T mine{};
    bool mineOk = read(reader, mine);
    std::istringstream theirs(text);
    theirs.imbue(std::locale::classic());
    T standard{};
    theirs >> standard;
    check(mineOk == !theirs.fail());
    if (mineOk) check(mine == standard);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // The messages of replaced values are not what is under test here.
    std::streambuf* out = std::cout.rdbuf(nullptr);
    {
        std::istringstream in(text);
        checkLevel(readLevelLines(in, "fuzz"));
    }
    {
        std::istringstream in(text);
        CannonLines cannons = readCannonLines(in, "fuzz");
        check(std::isfinite(cannons.damage) && std::isfinite(cannons.reloadTime) &&
              std::isfinite(cannons.range));
    }
    {
        std::istringstream in(text);
        checkPlayer(readPlayerLines(in, "fuzz"));
    }
    std::cout.rdbuf(out);
    {
        std::istringstream in(text);
        MapReader reader(in);
        check(reader.readTitle().size() <= MapReader::maxTitleLength);
    }
    // Long digit runs are refused by design where the stream would keep going.
    if (size <= 256) {
        compareWithStream<float>(text, [](MapReader& r, float& v) { return r.readF32(v); });
        compareWithStream<int32_t>(text, [](MapReader& r, int32_t& v) { return r.readI32(v); });
        compareWithStream<bool>(text, [](MapReader& r, bool& v) { return r.readBool(v); });
        // The stream wraps a negative number into an unsigned one; the reader refuses it.
        size_t first = text.find_first_not_of(" \t\n\v\f\r");
        if (first == std::string::npos || text[first] != '-') {
            compareWithStream<uint16_t>(text, [](MapReader& r, uint16_t& v) { return r.readU16(v); });
            compareWithStream<uint32_t>(text, [](MapReader& r, uint32_t& v) { return r.readU32(v); });
        }
    }
    return 0;
}
