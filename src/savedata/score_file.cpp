/*
 * Keeps the high scores in one fixed table of 160 bytes. The public functions check the map
 * number, turn it into a byte offset and share readEntry and saveEntry. A save loads the whole
 * table, changes four bytes and writes all 160 back, so the other scores survive.
 */
#include "savedata/score_file.h"

#include <iostream>

#include "savedata/file_access.h"

static const char* const scorePath = "content/scores.dat";
static const size_t scoreFileSize = 160;
static const size_t survivalOffset = 80;
static const uint8_t mapCount = 20;

static const uint8_t zeros[scoreFileSize] = {};
static const DefaultFile scoreFile = {scorePath, zeros, scoreFileSize, "Created new score file",
                                      "Couldn't create new score file!",
                                      "Couldn't open score file!"};

// Exclusive: a file that appeared meanwhile keeps its scores.
void createScoreFile() { createDefaultFile(scoreFile); }

bool openScoreFile(InputFile& file) { return openOrCreateFile(file, scoreFile); }

// Reads the first 160 bytes into a zeroed table: a short file reads as if
// filled up with zeros.
static bool readScoreTable(uint8_t (&table)[scoreFileSize]) {
    InputFile file;
    if (!openScoreFile(file)) return false;
    file.read(reinterpret_cast<char*>(table), scoreFileSize);
    file.close();
    return true;
}

static uint32_t readEntry(size_t offset) {
    uint8_t table[scoreFileSize] = {};
    if (!readScoreTable(table)) return 0;
    // Widened before the shift, since a byte of 128 or more shifted by 24 would overflow a signed
    // int. Bytes 0, 0, 1, 44 give 300.
    return uint32_t(table[offset]) << 24 | uint32_t(table[offset + 1]) << 16 |
           uint32_t(table[offset + 2]) << 8 | uint32_t(table[offset + 3]);
}

static void saveEntry(size_t offset, uint32_t score) {
    // An equal score writes nothing, and neither does a score of 0.
    if (readEntry(offset) >= score) return;
    uint8_t table[scoreFileSize] = {};
    // Writing the zeroed table after a failed open would wipe the other scores.
    if (!readScoreTable(table)) return;
    table[offset] = static_cast<uint8_t>(score >> 24);
    table[offset + 1] = static_cast<uint8_t>(score >> 16);
    table[offset + 2] = static_cast<uint8_t>(score >> 8);
    table[offset + 3] = static_cast<uint8_t>(score);
    if (!replaceFileContents(scorePath, table, scoreFileSize)) {
        std::cerr << "Cannot save score!" << std::endl;
    }
}

static bool validMap(uint8_t mapNumber) { return mapNumber >= 1 && mapNumber <= mapCount; }

uint32_t readHighScore(uint8_t mapNumber) {
    if (!validMap(mapNumber)) return 0;
    return readEntry(4 * size_t(mapNumber - 1));
}

uint32_t readSurvivalHighScore(uint8_t mapNumber) {
    if (!validMap(mapNumber)) return 0;
    // Map 20 gives 80 + 76 = 156, the last four bytes of the table. Map 0 would give an offset far
    // outside it, hence the check first.
    return readEntry(survivalOffset + 4 * size_t(mapNumber - 1));
}

void saveHighScore(uint8_t mapNumber, uint32_t score) {
    if (!validMap(mapNumber)) return;
    saveEntry(4 * size_t(mapNumber - 1), score);
}

void saveSurvivalHighScore(uint8_t mapNumber, uint32_t score) {
    if (!validMap(mapNumber)) return;
    saveEntry(survivalOffset + 4 * size_t(mapNumber - 1), score);
}
