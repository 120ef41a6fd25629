/*
 * Makes up lines for the boot log: a joke at one given position and random mock technical messages
 * elsewhere. inventBootLine picks the kind, and jokeLine or technicalLine builds the text from
 * tables and random draws. The caller keeps lastWasPlain between calls, because it decides which
 * kinds the next line may be.
 */
#include "frontend/boot_lines.h"

#include "core/math_functions.h"

const char* const jokeLines[jokeLineCount] = {
    "Wake up and smell the ashes",
    "Prepare for unforeseen consequences",
    "Greetings Mortal, are you ready to die?",
    "Make us whole again",
    "POOTIS",
    "Need a dispenser here!",
    "Horrors! Demons in the deep!",
    "Good thing I'm indestructible",
    "Get out of here, stalker",
    "If it's hostile, you kill it",
    "Dosh, grab it while you can, lads",
    "Getting 20% cooler",
};

namespace {

char randomChar(int lo, int hi) { return static_cast<char>(randomInt(lo, hi)); }

std::string jokeLine() {
    // A copy, so the damage below does not reach the table.
    std::string line = jokeLines[randomInt(0, jokeLineCount - 1)];
    // Intact five times in six; each further hit as likely as the first.
    while (randomInt(0, 5) == 0) {
        // Table entries must not be empty: randomInt(0, -1) would keep redrawing and not return.
        // The same position can be hit more than once.
        int32_t p = randomInt(0, static_cast<int32_t>(line.size()) - 1);
        line[static_cast<size_t>(p)] = randomChar(32, 255);
    }
    return line;
}

// The upper bound of each table draw is that table's last index, written by hand, so a table and
// its bound must change together.
std::string technicalLine(int kind) {
    static const char* const words[] = {" random", " access", " memory"};
    static const char* const folders[] = {"data/", "temp/", "content/", "files/"};
    static const char* const names[] = {"data.", "temp.", "content."};
    static const char* const loads[] = {"shaders", "images", "textures", "game data", "game content"};
    static const char* const parts[] = {"rasterizer", "fragment prosessor", "vertex prosessor",
                                        "Random Number God", "screen output system"};
    static const char* const types[] = {"char ", "int ", "short ", "float ", "double "};
    static const char* const variables[] = {"i = ", "a = ", "temp = ", "id = "};
    static const char* const failures[] = {"A fatal error occurred!!! Ignoring.",
                                           "Couldn't complete command!",
                                           "Continue? (y/n) Ignoring user input",
                                           "Cannot read user input, continue anyway",
                                           " error         ."};
    std::string line;
    switch (kind) {
        case 0: {
            line = "Loading";
            // The count is drawn once, before the loop. Each word brings its own leading space and
            // may repeat, as in "Loading memory memory".
            for (int32_t n = randomInt(1, 3); n > 0; --n) line += words[randomInt(0, 2)];
            break;
        }
        case 1: {
            line = "Loading data from ";
            if (randomInt(0, 1) != 0) line += folders[randomInt(0, 3)];
            line += names[randomInt(0, 2)];
            switch (randomInt(0, 3)) {
                case 0: line += "dat"; break;
                case 1: line += "tmp"; break;
                case 2: line += "bin"; break;
                default:
                    // The fourth outcome invents an extension of one to three lowercase letters.
                    for (int32_t n = randomInt(1, 3); n > 0; --n) line += randomChar('a', 'z');
                    break;
            }
            break;
        }
        case 2: line = std::string("Loading ") + loads[randomInt(0, 4)]; break;
        case 3: line = std::string("Initializing ") + parts[randomInt(0, 4)]; break;
        case 4: {
            line = types[randomInt(0, 4)];
            line += variables[randomInt(0, 3)];
            // Never a leading zero, unless the number is 0 itself.
            if (randomInt(0, 2) == 0) {
                line += randomChar('0', '9');
            } else {
                // A first digit and one to four more, so 10 to 99999; the branch above covers 0 to
                // 9.
                line += randomChar('1', '9');
                for (int32_t n = randomInt(1, 4); n > 0; --n) line += randomChar('0', '9');
            }
            break;
        }
        case 5: {
            line = "Important ";
            line += randomInt(0, 1) == 0 ? "memory pointer 0x" : "data pointer 0x";
            // Letters come up for 10 to 15, about 6 times in 16, and are shared among six, so each
            // has about 1 chance in 16.
            for (int32_t n = randomInt(5, 8); n > 0; --n) {
                // Drawing the digit's value first gives all sixteen the same chance.
                line += randomInt(0, 15) > 9 ? randomChar('A', 'F') : randomChar('0', '9');
            }
            break;
        }
        case 6: {
            for (int32_t n = randomInt(5, 25); n > 0; --n)
                line += randomInt(0, 2) != 0 ? randomChar(33, 126) : ' ';
            break;
        }
        case 7: line = ".........."; break;
        // At most nine dots, so this kind stays shorter than the ten of kind 7.
        case 8: line = std::string(static_cast<size_t>(randomInt(1, 9)), '.'); break;
        default: line = failures[randomInt(0, 4)]; break;
    }
    return line;
}

}  // namespace

std::string inventBootLine(size_t lineCount, uint8_t jokeLineIndex, uint8_t& lastWasPlain) {
    // Compared for equality, so the joke appears only if a call is made at exactly this count.
    if (lineCount == jokeLineIndex) {
        // A joke counts as not plain, which keeps dots and failure lines from coming straight
        // after it.
        lastWasPlain = 0;
        return jokeLine();
    }
    // Dots and failure lines only ever follow a plain line.
    int kind = lastWasPlain ? randomInt(0, 9) : randomInt(0, 6);
    std::string line = technicalLine(kind);
    // Kind 7 still counts as plain, so any kind may follow its ten dots. After kind 8 or 9 the
    // next draw is held to 0 to 6, so those two do not come twice running.
    lastWasPlain = kind <= 7 ? 1 : 0;
    return line;
}
