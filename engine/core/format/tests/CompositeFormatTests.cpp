#include <gtest/gtest.h>
#include "engine/core/format/AppendInteger.h"
#include "engine/core/format/CompositeFormat.h"
#include "engine/core/text/ChunkedTextBuffer.h"

namespace
{
std::string FormatInt(int32_t value, const char* code)
{
    core::string output;
    FormatIntArgument(output, code, &value);
    return std::string(output.c_str(), output.size());
}

TEST(CompositeFormat, IntegerFormatCodes)
{
    struct IntCase { int32_t value; const char* code; const char* expected; };
    const IntCase cases[] = {
        {255, "X", "FF"}, {255, "x4", "00ff"}, {5, "X", "05"}, {256, "X", "0100"}, {0, "x", "00"},
        {-255, "X", "-FF"}, {INT32_MIN, "X", "-80000000"},
        {255, "D5", "00255"}, {-42, "D4", "-0042"}, {7, "D", "7"},
        {255, "F2", "255.00"}, {255, "F", "255"},
        {12345, "E2", "1.23E+004"}, {12345, "e", "1.234500e+004"}, {0, "E0", "0E+000"},
        {99999, "E2", "1.00E+005"}, {15, "E0", "2E+001"},
        {12345, "G3", "1.235E+04"}, {12345, "g3", "1.235e+04"}, {1000, "G3", "1000"}, {1001, "G3", "1.001E+03"},
        {2000000000, "", "2000000000"}, {INT32_MIN, "G", "-2147483648"}, {42, "Q", "42"},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(FormatInt(c.value, c.code), c.expected) << c.value << " " << c.code;
}

TEST(CompositeFormat, PlaceholdersBracesAndAlignment)
{
    const int32_t three = 3;
    EXPECT_EQ(FormatComposite("{0}.{1} {2}", "Job", "Worker", three), "Job.Worker 3");
    EXPECT_EQ(FormatComposite("{{0}}", three), "{0}");
    EXPECT_EQ(FormatComposite("a}b", three), "a}b");
    EXPECT_EQ(FormatComposite("{5} and {0}", "x", "y", "z"), "{5} and x");
    EXPECT_EQ(FormatComposite("x{0,5}y", 42), "x   42y");
    EXPECT_EQ(FormatComposite("x{0,-5}y", 42), "x42   y");
    EXPECT_EQ(FormatComposite("{0,2}", 12345), "12345");
    EXPECT_EQ(FormatComposite("{0,6:X4}|", 255), "  00FF|");
    EXPECT_EQ(FormatComposite("open {0", 1), "open {0");
    EXPECT_EQ(FormatComposite("plain"), "plain");
}

TEST(CompositeFormat, NamedArgumentsMatchExactlyFirstWins)
{
    const int32_t count = 7;
    const int32_t other = 9;
    const FormatArgument arguments[] = {
        {FormatStringArgument, "first"},
        {FormatIntArgument, &count, "count"},
        {FormatIntArgument, &other, "count"},
    };
    EXPECT_EQ(FormatComposite("{count:D3} {0} {coun} {counts}", arguments, 3), "007 first {coun} {counts}");
    EXPECT_EQ(FormatComposite("{2}", arguments, 3), "9");
}

TEST(AppendInteger, WritesAcrossTheWritersBlocks)
{
    ChunkedTextBuffer writer(4, kMemTempAlloc);   // small blocks: numbers span several
    AppendInt(writer, INT32_MIN);
    writer.Write(" ", 1);
    AppendInt(writer, 0);
    writer.Write(" ", 1);
    AppendUInt(writer, UINT32_MAX);
    EXPECT_EQ(writer.ToString(), "-2147483648 0 4294967295");
}
}
