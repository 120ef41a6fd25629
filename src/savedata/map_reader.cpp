#include "savedata/map_reader.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <locale.h>

MapReader::MapReader(std::istream& in) : in_(in), failed_(!in.good()) {}

int MapReader::peek(size_t ahead) {
    if (start_ + ahead >= end_) {
        // Keep the unread characters, then top the window up from the stream.
        std::memmove(buffer_, buffer_ + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
        if (in_.good()) {
            in_.read(buffer_ + end_, static_cast<std::streamsize>(sizeof(buffer_) - end_));
            end_ += static_cast<size_t>(in_.gcount());
        }
        if (ahead >= end_) return -1;
    }
    return static_cast<unsigned char>(buffer_[start_ + ahead]);
}

void MapReader::advance(size_t count) { start_ += count; }

size_t MapReader::lineEndLength() {
    int c = peek(0);
    if (c == '\n') return 1;
    if (c == '\r' && peek(1) == '\n') return 2;
    return 0;
}

void MapReader::note(Problem problem) {
    if (problem_ != Problem::None) return;
    problem_ = problem;
    problemLine_ = line_;
}

bool MapReader::fail() {
    // A reader that started failed has no line that went wrong.
    if (!failed_) note(Problem::Unreadable);
    failed_ = true;
    return false;
}

void MapReader::reportProblem(const char* mapPath) const {
    if (problem_ == Problem::None) return;
    std::cout << "Map '" << mapPath << "' line " << problemLine_
              << (problem_ == Problem::LineTooLong
                      ? ": longer than 128 characters, the rest counts as the next line"
                      : ": cannot be read, using fallbacks from here on")
              << std::endl;
}

void MapReader::skip() {
    if (failed_) return;
    size_t taken = 0;
    while (taken < maxLineLength && peek(0) >= 0 && lineEndLength() == 0) {
        advance(1);
        ++taken;
    }
    const size_t lineEnd = lineEndLength();
    if (lineEnd == 0 && peek(0) >= 0) note(Problem::LineTooLong);
    advance(lineEnd);
    ++line_;
}

void MapReader::skip(int count) {
    for (int i = 0; i < count; ++i) skip();
}

std::string MapReader::readTitle() {
    std::string title;
    if (failed_) return title;
    while (title.size() < maxTitleLength && peek(0) >= 0 && lineEndLength() == 0) {
        title.push_back(static_cast<char>(peek(0)));
        advance(1);
    }
    advance(lineEndLength());
    ++line_;
    return title;
}

bool MapReader::skipWhiteSpace() {
    for (;;) {
        int c = peek(0);
        if (c < 0) return false;
        // The classic locale's white space.
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r') return true;
        if (c == '\n') ++line_;
        advance(1);
    }
}

bool MapReader::readInteger(int64_t minimum, int64_t maximum, int64_t& value) {
    if (failed_ || !skipWhiteSpace()) return fail();
    bool negative = false;
    if (peek(0) == '+' || peek(0) == '-') {
        negative = peek(0) == '-';
        advance(1);
    }
    // Digits are taken even past the range, as the stream would, but the
    // magnitude stops growing once it is out of every range we read.
    const int64_t cap = int64_t(1) << 40;
    int64_t magnitude = 0;
    bool anyDigit = false;
    while (peek(0) >= '0' && peek(0) <= '9') {
        if (magnitude < cap) magnitude = magnitude * 10 + (peek(0) - '0');
        anyDigit = true;
        advance(1);
    }
    int64_t result = negative ? -magnitude : magnitude;
    // A negative number fails an unsigned line instead of wrapping around.
    if (!anyDigit || result < minimum || result > maximum) return fail();
    value = result;
    return true;
}

bool MapReader::readU16(uint16_t& value) {
    int64_t v = 0;
    if (!readInteger(0, std::numeric_limits<uint16_t>::max(), v)) return false;
    value = static_cast<uint16_t>(v);
    return true;
}

bool MapReader::readU32(uint32_t& value) {
    int64_t v = 0;
    if (!readInteger(0, std::numeric_limits<uint32_t>::max(), v)) return false;
    value = static_cast<uint32_t>(v);
    return true;
}

bool MapReader::readI32(int32_t& value) {
    int64_t v = 0;
    if (!readInteger(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool MapReader::readBool(bool& value) {
    int64_t v = 0;
    if (!readInteger(std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), v) ||
        (v != 0 && v != 1)) {
        return fail();
    }
    value = v == 1;
    return true;
}

static locale_t classicLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

bool MapReader::readF32(float& value) {
    if (failed_ || !skipWhiteSpace()) return fail();
    // The text the stream would take: sign, digits with one full stop, and an
    // exponent once a digit has been seen. Longer texts than any sane number
    // are taken but refused, so the copy stays bounded.
    const size_t longest = 512;
    std::string text;
    bool tooLong = false;
    auto take = [&](int c) {
        if (text.size() < longest) text.push_back(static_cast<char>(c));
        else tooLong = true;
        advance(1);
    };
    if (peek(0) == '+' || peek(0) == '-') take(peek(0));
    bool anyDigit = false, fraction = false, exponent = false;
    for (;;) {
        int c = peek(0);
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            take(c);
        } else if (c == '.' && !fraction && !exponent) {
            fraction = true;
            take(c);
        } else if ((c == 'e' || c == 'E') && anyDigit && !exponent) {
            exponent = true;
            take(c);
            if (peek(0) == '+' || peek(0) == '-') take(peek(0));
        } else {
            break;
        }
    }
    if (tooLong || text.empty()) return fail();
    // The whole text must convert ("1e" does not); an overflow fails too.
    char* end = nullptr;
    float v = strtof_l(text.c_str(), &end, classicLocale());
    if (end != text.c_str() + text.size() || std::isinf(v) || std::isnan(v)) return fail();
    value = v;
    return true;
}
