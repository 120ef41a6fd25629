#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The invented lines that pad the boot log. Every choice is a randomInt draw,
// in a fixed order.

constexpr int jokeLineCount = 12;
extern const char* const jokeLines[jokeLineCount];

// The line made when the log already holds lineCount lines: the joke line at
// jokeLineIndex, otherwise a technical line whose kind lastWasPlain limits.
// Updates lastWasPlain for the next line.
std::string inventBootLine(size_t lineCount, uint8_t jokeLineIndex, uint8_t& lastWasPlain);
