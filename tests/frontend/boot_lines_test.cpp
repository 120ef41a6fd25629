/*
 * Checks the generator of invented boot lines in two ways. Scripted draws pin the exact text and
 * the order of random requests for chosen cases, while seeded runs sort free output by pattern and
 * check which kind may follow which. Both hand the generator a log length, a joke index and a flag
 * that it updates through a reference, so one line's result limits the next line's choice.
 */
#include "frontend/boot_lines.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/random.h"
#include "support/random_script.h"

namespace {

// Each draw reads as value, lowest, highest: {2, 1, 3} answers 2 to a request for 1 to 3.
// lastWasPlain goes in and lastWasPlainAfter is what the call must leave behind.
struct LineCase {
    const char* name;
    uint8_t lastWasPlain;
    size_t lineCount;
    std::vector<ScriptedDraw> draws;
    std::string line;
    uint8_t lastWasPlainAfter;
};

// The first draw picks the kind, from 0..9 when lastWasPlain is 1 but only 0..6 when it is 0. A
// lineCount equal to joke draws a joke from 0..11 instead. Then a 0 from 0..5 corrupts one
// character and asks again: in the last case position 0 becomes 200 (\xC8), position 5 becomes 33
// ('!'), and the 3 ends it.
TEST(BootLines, EachKindDrawsInOrder) {
    const uint8_t joke = 20;
    const LineCase cases[] = {
        {"words", 1, 12, {{0, 0, 9}, {2, 1, 3}, {1, 0, 2}, {2, 0, 2}}, "Loading access memory", 1},
        {"file without folder", 0, 12, {{1, 0, 6}, {0, 0, 1}, {1, 0, 2}, {2, 0, 3}},
         "Loading data from temp.bin", 1},
        {"file with folder and letters", 0, 12,
         {{1, 0, 6}, {1, 0, 1}, {2, 0, 3}, {2, 0, 2}, {3, 0, 3}, {3, 1, 3}, {120, 97, 122}, {121, 97, 122},
          {122, 97, 122}},
         "Loading data from content/content.xyz", 1},
        {"loading", 0, 12, {{2, 0, 6}, {4, 0, 4}}, "Loading game content", 1},
        {"initializing", 1, 12, {{3, 0, 9}, {3, 0, 4}}, "Initializing Random Number God", 1},
        {"single digit", 0, 12, {{4, 0, 6}, {1, 0, 4}, {2, 0, 3}, {0, 0, 2}, {55, 48, 57}}, "int temp = 7", 1},
        {"zero", 0, 12, {{4, 0, 6}, {0, 0, 4}, {0, 0, 3}, {0, 0, 2}, {48, 48, 57}}, "char i = 0", 1},
        {"several digits", 0, 12,
         {{4, 0, 6}, {4, 0, 4}, {3, 0, 3}, {2, 0, 2}, {52, 49, 57}, {2, 1, 4}, {48, 48, 57}, {50, 48, 57}},
         "double id = 402", 1},
        {"pointer", 0, 12,
         {{5, 0, 6}, {1, 0, 1}, {5, 5, 8}, {10, 0, 15}, {65, 65, 70}, {3, 0, 15}, {51, 48, 57}, {15, 0, 15},
          {70, 65, 70}, {0, 0, 15}, {48, 48, 57}, {9, 0, 15}, {57, 48, 57}},
         "Important data pointer 0xA3F09", 1},
        {"noise", 0, 12,
         {{6, 0, 6}, {5, 5, 25}, {0, 0, 2}, {1, 0, 2}, {65, 33, 126}, {2, 0, 2}, {126, 33, 126}, {0, 0, 2},
          {1, 0, 2}, {33, 33, 126}},
         " A~ !", 1},
        {"ten dots", 1, 12, {{7, 0, 9}}, "..........", 1},
        {"some dots", 1, 12, {{8, 0, 9}, {3, 1, 9}}, "...", 0},
        {"failure", 1, 12, {{9, 0, 9}, {4, 0, 4}}, " error         .", 0},
        {"joke intact", 1, joke, {{11, 0, 11}, {1, 0, 5}}, "Getting 20% cooler", 0},
        {"joke corrupted twice", 1, joke,
         {{4, 0, 11}, {0, 0, 5}, {0, 0, 5}, {200, 32, 255}, {0, 0, 5}, {5, 0, 5}, {33, 32, 255}, {3, 0, 5}},
         "\xC8OOTI!", 0},
    };
    for (const LineCase& c : cases) {
        RandomScript script(c.draws);
        // A mutable copy, because the call writes the new flag into it and the cases are const.
        uint8_t lastWasPlain = c.lastWasPlain;
        std::string line = inventBootLine(c.lineCount, joke, lastWasPlain);
        EXPECT_EQ(line, c.line) << c.name;
        // Matching text is not enough: a leftover draw means the generator asked for fewer numbers
        // than scripted.
        EXPECT_EQ(script.used(), script.size()) << c.name;
        EXPECT_EQ(lastWasPlain, c.lastWasPlainAfter) << c.name;
    }
}

// The pattern each kind's line must match; index = kind, 10 = a joke line.
int kindOf(const std::string& line) {
    // Static, so the expressions are compiled once and not for each of the thousands of lines
    // tested.
    static const std::vector<std::regex> patterns = {
        std::regex("Loading( random| access| memory){1,3}"),
        std::regex("Loading data from (data/|temp/|content/|files/)?(data|temp|content)\\.(dat|tmp|bin|[a-z]{1,3})"),
        std::regex("Loading (shaders|images|textures|game data|game content)"),
        std::regex("Initializing (rasterizer|fragment prosessor|vertex prosessor|Random Number God|"
                   "screen output system)"),
        std::regex("(char|int|short|float|double) (i|a|temp|id) = ([0-9]|[1-9][0-9]{1,4})"),
        std::regex("Important (memory|data) pointer 0x[0-9A-F]{5,8}"),
        std::regex("[!-~ ]{5,25}"),
        std::regex("\\.{10}"),
        std::regex("\\.{1,9}"),
        std::regex("A fatal error occurred!!! Ignoring\\.|Couldn't complete command!|"
                   "Continue\\? \\(y/n\\) Ignoring user input|Cannot read user input, continue anyway|"
                   " error         \\."),
    };
    // The more specific kinds first: noise may look like anything printable.
    for (int kind : {0, 1, 2, 3, 4, 5, 7, 8, 9, 6})
        if (std::regex_match(line, patterns[static_cast<size_t>(kind)])) return kind;
    // No kind fits; the caller must stop on this before using the result as an array index.
    return -1;
}

TEST(BootLines, PaddingRunsFollowTheKindRules) {
    int jokeRuns = 0;
    int kindsSeen[10] = {};
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        seedRandom(seed);
        // Runs through 10..29, each value for 20 of the 400 seeds.
        const uint8_t jokeIndex = static_cast<uint8_t>(10 + seed % 20);
        // Starts at 0 to agree with previous = -1, so the first padding line is held to kinds
        // 0..6.
        uint8_t lastWasPlain = 0;
        int previous = -1;  // -1: the real lines before the padding
        for (size_t count = 11; count < 30; ++count) {
            std::string line = inventBootLine(count, jokeIndex, lastWasPlain);
            if (count == jokeIndex) {
                ++jokeRuns;
                bool known = false;
                for (const char* j : jokeLines) known = known || std::string(j).size() == line.size();
                EXPECT_TRUE(known) << line;  // corruption keeps the length
                // Counts as 8 or more below, so the line after a joke is also limited to kinds
                // 0..6.
                previous = 10;
                continue;
            }
            int kind = kindOf(line);
            ASSERT_GE(kind, 0) << "seed " << seed << ": " << line;
            // Dots of varying length (8), failures (9) and jokes (10) clear the flag; ten dots (7)
            // leave it set, so any kind may follow them.
            if (previous == -1 || previous >= 8) {
                ASSERT_LE(kind, 6) << "seed " << seed << ": " << line;
            }
            ++kindsSeen[kind];
            previous = kind;
        }
    }
    // Index 10 is a real loading line, so runs with it have no joke.
    EXPECT_EQ(jokeRuns, 400 - 20);
    // Without this, a kind that never came up would leave its pattern and order rules untested.
    for (int k = 0; k < 10; ++k) EXPECT_GT(kindsSeen[k], 0) << k;
}

}  // namespace
