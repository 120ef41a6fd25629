/*
 * Checks MapReader, which walks a stream line by line with skip and takes a title or number from
 * wherever it stands. It fixes the line length limits, which number texts are accepted, and what
 * an output holds after a failure. The first failed read makes later ones fail as well, while the
 * first problem and its line number are kept for reporting. The streams are strings in memory, so
 * no files are involved.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <type_traits>
#include <typeinfo>

#include "savedata/map_reader.h"

namespace {

// The limit counts characters before the line end, so 128 and a CR LF still go in one skip. From
// 129 on, the surplus stays behind and acts as the next line.
TEST(MapReaderTest, SkipPassesOverAtMost128CharactersAndTheLineEnd) {
    struct Case {
        size_t length;
        const char* lineEnd;
        std::string rest;
    };
    // What a single skip leaves of "<line><end>next".
    const Case cases[] = {
        {0, "\n", "next"},
        {127, "\n", "next"},
        {128, "\n", "next"},
        {128, "\r\n", "next"},
        {129, "\n", "x\nnext"},
        {129, "\r\n", "x\r\nnext"},
        {130, "\n", "xx\nnext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << (c.lineEnd[0] == '\r' ? " CR LF" : " LF"));
        std::istringstream in(std::string(c.length, 'x') + c.lineEnd + "next");
        MapReader reader(in);
        reader.skip();
        // readTitle serves as a probe for the position after the skip. It stops at a line end, so
        // the expected rest is cut there as well.
        EXPECT_EQ(reader.readTitle(), c.rest.substr(0, c.rest.find_first_of("\r\n")));
    }
}

// Only a carriage return directly before a line feed belongs to the line end. The number read
// afterwards shows that the whole CR LF was consumed.
TEST(MapReaderTest, LoneCarriageReturnIsAnOrdinaryCharacter) {
    std::istringstream in("a\rb\r\n7\n");
    MapReader reader(in);
    EXPECT_EQ(reader.readTitle(), "a\rb");
    int32_t value = 0;
    EXPECT_TRUE(reader.readI32(value));
    EXPECT_EQ(value, 7);
}

// A title holds one character fewer than a skip passes over: 127 against 128. The last case ends
// without any line end and still gives its full text.
TEST(MapReaderTest, TitleTakesAt127CharactersAndDropsTheLineEnd) {
    struct Case {
        size_t length;
        const char* lineEnd;
        size_t titleLength;
    };
    const Case cases[] = {{0, "\n", 0},     {5, "\r\n", 5},    {127, "\n", 127},  {127, "\r\n", 127},
                          {128, "\n", 127}, {129, "\r\n", 127}, {3, "", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::istringstream in(std::string(c.length, 'T') + c.lineEnd);
        MapReader reader(in);
        EXPECT_EQ(reader.readTitle(), std::string(c.titleLength, 'T'));
    }
}

// Where ok is false, value is not used; the output must then be untouched.
struct NumberCase {
    const char* text;
    bool ok;
    double value;
};

// Leading blanks and line ends are passed over and trailing text is ignored, so "7abc" gives 7 and
// "1,5" gives 1. An unfinished exponent such as "1e" fails instead of giving 1, and so do
// overflow, "inf" and "nan".
TEST(MapReaderTest, FloatsReadAsTheClassicLocaleExtractionDoes) {
    const NumberCase cases[] = {
        {"1.5", true, 1.5},         {"  -0.002 comment", true, -0.002}, {"\n\n 3", true, 3},
        {"+2.", true, 2},           {".25", true, 0.25},                {"1e3", true, 1000},
        {"2.5E-1 x", true, 0.25},   {"7abc", true, 7},                  {"1,5", true, 1},
        {"1e", false, 0},           {"1e+", false, 0},                  {".", false, 0},
        {"-", false, 0},            {"abc", false, 0},                  {"", false, 0},
        {"   ", false, 0},          {"1e999", false, 0},                {"-1e999", false, 0},
        {"inf", false, 0},          {"nan", false, 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        std::istringstream in(c.text);
        MapReader reader(in);
        // The marker differs from every expected value, so a failed read that wrote zero would be
        // noticed.
        float value = -123.0f;
        EXPECT_EQ(reader.readF32(value), c.ok);
        EXPECT_EQ(reader.failed(), !c.ok);
        EXPECT_FLOAT_EQ(value, c.ok ? static_cast<float>(c.value) : -123.0f);
    }
}

// Reads the first value of `text` into an output holding a marker value: on
// success it holds `value`, on failure the marker is left alone.
template <typename T>
void expectIntegerRead(const char* text, bool (MapReader::*read)(T&), bool ok, int64_t value) {
    std::istringstream in(text);
    MapReader reader(in);
    // A bool has no spare value, so the marker is the opposite of the expected one: false when 1
    // is expected, true when 0 is. Without that, a read that stored nothing could pass.
    const T marker = std::is_same<T, bool>::value ? T(value != 1) : T(42);
    T v = marker;
    EXPECT_EQ((reader.*read)(v), ok) << typeid(T).name();
    // Widening to 64 bits lets one expected value serve all four types, including 4294967295,
    // which an int32_t cannot hold.
    if (ok) EXPECT_EQ(int64_t(v), value) << typeid(T).name();
    else EXPECT_EQ(v, marker) << typeid(T).name();
}

// One text is tried on all four types, with a flag each for success. "65536" fails only as
// uint16_t and bool, and "-1" succeeds only as int32_t, where a plain stream extraction would wrap
// it into a large unsigned number. A bool accepts 0 and 1 alone, so "12.5", read as 12, is
// refused.
TEST(MapReaderTest, IntegersFailOutsideTheirTypeIncludingNegativeUnsigned) {
    struct Case {
        const char* text;
        bool u16, u32, i32, boolean;
        int64_t value;
    };
    const Case cases[] = {
        {"0", true, true, true, true, 0},
        {"1 rival", true, true, true, true, 1},
        {"+7", true, true, true, false, 7},
        {"-0", true, true, true, true, 0},
        {"-1", false, false, true, false, -1},
        {"65535", true, true, true, false, 65535},
        {"65536", false, true, true, false, 65536},
        {"4294967295", false, true, false, false, 4294967295LL},
        {"4294967296", false, false, false, false, 0},
        {"2147483647", false, true, true, false, 2147483647},
        {"-2147483648", false, false, true, false, -2147483648LL},
        {"-2147483649", false, false, false, false, 0},
        {"99999999999999999999999", false, false, false, false, 0},
        {"12.5", true, true, true, false, 12},
        {"x1", false, false, false, false, 0},
        {"+", false, false, false, false, 0},
        {"2", true, true, true, false, 2},
    };
    // Each call builds its own stream and reader, so a failure for one type cannot carry over to
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        expectIntegerRead<uint16_t>(c.text, &MapReader::readU16, c.u16, c.value);
        expectIntegerRead<uint32_t>(c.text, &MapReader::readU32, c.u32, c.value);
        expectIntegerRead<int32_t>(c.text, &MapReader::readI32, c.i32, c.value);
        expectIntegerRead<bool>(c.text, &MapReader::readBool, c.boolean, c.value);
    }
}

// After "bad" fails, the readable 6 and the title behind it are refused too. Callers may therefore
// run through all their reads and ask once at the end whether something failed.
TEST(MapReaderTest, FailureIsStickyForEveryLaterRead) {
    std::istringstream in("5\nbad\n6\n7\nTitle\n");
    MapReader reader(in);
    int32_t a = 0, b = 0, c = 0;
    EXPECT_TRUE(reader.readI32(a));
    reader.skip();
    EXPECT_FALSE(reader.readI32(b));
    reader.skip();
    EXPECT_FALSE(reader.readI32(c));
    reader.skip(2);
    EXPECT_EQ(reader.readTitle(), "");
    EXPECT_EQ(a, 5);
    // A failed read leaves its output alone, so these zeros are the initial values.
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
}

// The failed stream still holds a readable 12, but the reader checks the stream's state when it is
// built and does not touch the text.
TEST(MapReaderTest, StreamThatIsNotGoodStartsFailed) {
    std::istringstream in("12\n");
    in.setstate(std::ios::failbit);
    MapReader reader(in);
    uint32_t value = 3;
    EXPECT_TRUE(reader.failed());
    EXPECT_FALSE(reader.readU32(value));
    EXPECT_EQ(value, 3u);
    EXPECT_EQ(reader.problem(), MapReader::Problem::None) << "a file that did not open has no bad line";
}

TEST(MapReaderTest, NotesTheFirstLineThatWentWrong) {
    using Problem = MapReader::Problem;
    // The line is counted from one, and 0 goes with no problem.
    struct Case {
        const char* name;
        std::string text;
        Problem problem;
        uint32_t line;
    };
    // One character over the limit of a skip.
    const std::string longLine(129, 't');
    const Case cases[] = {
        {"whole", "t\n1\n2\n3\n", Problem::None, 0},
        {"blank line passed over", "t\n1\n\n2\n3\n", Problem::None, 0},
        {"128 characters", std::string(128, 't') + "\n1\n2\n3\n", Problem::None, 0},
        {"letter", "t\n1\nx\n3\n", Problem::Unreadable, 3},
        {"letter after blank lines", "t\n1\n\n\nx\n", Problem::Unreadable, 5},
        {"CR LF", "t\r\n1\r\n2\r\nx\r\n", Problem::Unreadable, 4},
        {"out of range", "t\n1\n2\n9999999999\n", Problem::Unreadable, 4},
        {"file ends", "t\n1\n2\n", Problem::Unreadable, 4},
        {"empty file", "", Problem::Unreadable, 2},
        {"long title", longLine + "\n1\n2\n3\n", Problem::LineTooLong, 1},
        {"long comment", "t\n1 " + longLine + "\n2\n3\n", Problem::LineTooLong, 2},
        {"long line, then a letter", "t\n1\n2 " + longLine + "\nx\n", Problem::LineTooLong, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        MapReader reader(in);
        int32_t value = 0;
        for (int line = 2; line <= 4; ++line) {
            reader.skip();
            reader.readI32(value);
        }
        EXPECT_EQ(reader.problem(), c.problem);
        EXPECT_EQ(reader.problemLine(), c.line);
    }
}

TEST(MapReaderTest, ReadsAcrossTheLookAheadWindow) {
    // Many lines so the reader refills its window several times.
    std::string text;
    // About 1800 bytes in all. Mixing one-byte and two-byte line ends with lines of different
    // length moves the line ends to varying places within the window.
    for (int i = 0; i < 200; ++i) text += std::to_string(i) + (i % 2 ? "\r\n" : " # comment\n");
    std::istringstream in(text);
    MapReader reader(in);
    for (int i = 0; i < 200; ++i) {
        int32_t value = -1;
        ASSERT_TRUE(reader.readI32(value)) << i;
        // Comparing with the line's index reveals characters lost or read twice at a refill.
        EXPECT_EQ(value, i);
        reader.skip();
    }
}

}  // namespace
