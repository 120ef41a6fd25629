/*
 * Builds a map's path from its number and reads single items from that file: the title, the target
 * score or the unlock points. The two numbers share readMapLine, which skips to a line and gives 0
 * when it gets no value.
 */
#include "savedata/map_files.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "savedata/map_reader.h"

static void formatMapPath(char (&path)[32], uint8_t mapNumber) {
    // The longest result, for map 255, is 23 characters and fits the buffer.
    std::snprintf(path, sizeof(path), "content/maps/map%i.txt", mapNumber);
}

bool openMapFile(InputFile& file, uint8_t mapNumber) {
    char path[32];
    formatMapPath(path, mapNumber);
    if (file.open(path)) return true;
    std::cout << "Couldn't load map '" << path << "'!" << std::endl;
    return false;
}

void readMapTitle(char* title, uint8_t mapNumber, bool numbered) {
    char path[32];
    formatMapPath(path, mapNumber);
    // Set first, so the early return below leaves the path as the title.
    std::snprintf(title, mapTitleBufferSize, "%s", path);
    InputFile file(path);
    if (!file.isOpen()) {
        std::cerr << "Couldn't open map file '" << path << "'!" << std::endl;
        return;
    }
    MapReader reader(file);
    std::string text = reader.readTitle();
    // A title with a NUL in it ends there, as a C string does.
    if (numbered) {
        std::snprintf(title, mapTitleBufferSize, "%i.%s%s", mapNumber, mapNumber < 10 ? "  " : " ",
                      text.c_str());
    } else {
        std::snprintf(title, mapTitleBufferSize, "%s", text.c_str());
    }
    file.close();
}

// Reads line `line` as an unsigned 32-bit value; 0 when it cannot be read.
static uint32_t readMapLine(uint8_t mapNumber, int line) {
    uint32_t value = 0;
    char path[32];
    formatMapPath(path, mapNumber);
    InputFile file;
    if (openMapFile(file, mapNumber)) {
        MapReader reader(file);
        reader.skip(line - 1);
        reader.readU32(value);
        reader.reportProblem(path);
        file.close();
    }
    return value;
}

uint32_t readMapTargetScore(uint8_t mapNumber) {
    uint32_t value = readMapLine(mapNumber, 27);
    // The map select divides by it.
    return value == 0 ? 1 : value;
}

// Unlike the target score, a 0 is passed on unchanged.
uint32_t readMapUnlockPoints(uint8_t mapNumber) { return readMapLine(mapNumber, 28); }
