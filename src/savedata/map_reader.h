#pragma once
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

// The one way every map reader takes its lines, over a stream the caller
// opened. Line ends are LF or CR LF; the CR of a CR LF is never counted and
// never part of a title, so both kinds of file read the same.
//
// The error is sticky: once a value cannot be taken (a letter, the end of the
// file, a number out of range for its type, a truth value other than 0 or 1),
// every later skip and read takes nothing and leaves its output untouched. A
// stream that is not good at construction (the file did not open) starts out
// failed. Beyond a small look-ahead window nothing is read or kept.
//
// The reader also notes the first line that went wrong in a file it did open:
// a line longer than 128 characters (its rest is read as the next line) or a
// value that could not be taken. reportProblem() names it on the standard
// output, so a broken map is never played on fallbacks in silence.
//
// Usage, for a reader that wants lines 2 and 3:
//     InputFile file(path);
//     MapReader reader(file);
//     reader.skip();                 // line 1
//     reader.readU16(speedUpTicks);  // line 2
//     reader.skip();                 // rest of line 2
//     reader.readF32(baseHp);        // line 3
class MapReader {
public:
    // Longest line a skip passes over whole, and longest title.
    static const size_t maxLineLength = 128;
    static const size_t maxTitleLength = 127;

    explicit MapReader(std::istream& in);

    bool failed() const { return failed_; }

    enum class Problem : uint8_t { None, LineTooLong, Unreadable };
    Problem problem() const { return problem_; }
    // The line of the first problem, counted as the reader's sequence counts
    // lines (a skip ends one, so does a line end passed over before a value);
    // 0 without a problem.
    uint32_t problemLine() const { return problemLine_; }
    // "Map '<path>' line <n>: ..." for the first problem; nothing without one.
    void reportProblem(const char* mapPath) const;

    // Takes characters up to and including the next line end, but at most 128
    // before it; of a longer line the rest is left for the next read.
    void skip();
    void skip(int count);

    // Formatted extraction in the classic locale: leading white space (line
    // ends included) is passed over, then the longest text forming a number of
    // the type is taken; the rest of the line stays for the next skip.
    bool readU16(uint16_t& value);
    bool readU32(uint32_t& value);
    bool readI32(int32_t& value);
    bool readF32(float& value);
    // The digit 0 or 1, read as an integer.
    bool readBool(bool& value);

    // Line 1: up to 127 characters before the line end, which is taken too.
    std::string readTitle();

private:
    int peek(size_t ahead);
    void advance(size_t count);
    size_t lineEndLength();
    bool skipWhiteSpace();
    bool readInteger(int64_t minimum, int64_t maximum, int64_t& value);
    void note(Problem problem);
    // Fails the reader; false, for the read to return.
    bool fail();

    std::istream& in_;
    bool failed_;
    uint32_t line_ = 1;
    Problem problem_ = Problem::None;
    uint32_t problemLine_ = 0;
    // A small window on the stream: two characters of look-ahead are enough
    // to tell CR LF from a lone CR.
    char buffer_[256];
    size_t start_ = 0;
    size_t end_ = 0;
};
