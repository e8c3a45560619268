#include <gtest/gtest.h>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include "engine/core/text/StringFormat.h"

namespace
{
std::string ToStd(const core::string& s) { return std::string(s.data(), s.size()); }

TEST(StringFormat, FormatStringKeepsAtMost10239Characters)
{
    std::string longText(20000, 'x');
    core::string result = FormatString("%s", longText.c_str());
    EXPECT_EQ(result.size(), 10239u);
    EXPECT_EQ(ToStd(result), longText.substr(0, 10239));
    EXPECT_EQ(ToStd(FormatString("%d-%s", 7, "ab")), "7-ab");
}

TEST(StringFormat, FormatToBufferReportsCutAndAlwaysTerminates)
{
    char buffer[8];
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(FormatToBuffer(buffer, 8, "%s", "abc"), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(FormatToBuffer(buffer, 8, "%s", "abcdefghij"), 8);
    EXPECT_STREQ(buffer, "abcdefg");
    EXPECT_EQ(FormatToBuffer(buffer, 8, "%s", "abcdefg"), 7); // exactly fits
}

TEST(StringFormat, NumberTexts)
{
    EXPECT_EQ(ToStd(IntToString(INT_MIN)), "-2147483648");
    EXPECT_EQ(ToStd(UnsignedIntToString(UINT_MAX)), "4294967295");
    EXPECT_EQ(ToStd(Int64ToString(INT64_MIN)), "-9223372036854775808");
    EXPECT_EQ(ToStd(UInt64ToString(UINT64_MAX)), "18446744073709551615");
    EXPECT_EQ(ToStd(DoubleToString(-1.5)), "-1.500000");
}

TEST(StringFormat, DoubleToStringOfHugeValuesIsComplete)
{
    // "%f" of the largest doubles needs 317 characters; the text is neither cut nor overflowing.
    for (double value : {DBL_MAX, -DBL_MAX, 1e300})
    {
        char expected[400];
        std::snprintf(expected, sizeof(expected), "%f", value);
        EXPECT_EQ(ToStd(DoubleToString(value)), expected);
    }
    EXPECT_EQ(DoubleToString(-DBL_MAX).size(), 317u);
}

TEST(StringFormat, FormatByteCount)
{
    const struct { int64_t bytes; const char* text; } cases[] = {
        {-1, "Unknown"}, {0, "0 B"}, {511, "511 B"}, {512, "0.5 KB"}, {524287, "512.0 KB"},
        {524288, "0.5 MB"}, {1048575, "1.0 MB"}, {268435456, "256.0 MB"}, {536870911, "512.0 MB"},
        {536870912, "0.50 GB"}, {INT64_MAX, "8589934592.00 GB"},
    };
    for (const auto& c : cases)
    {
        core::string text = FormatByteCount(c.bytes);
        EXPECT_EQ(ToStd(text), c.text) << c.bytes;
        EXPECT_EQ(text.get_memory_label(), kMemTempAlloc);
    }
}

TEST(StringFormat, PositionalArguments)
{
    EXPECT_EQ(ToStd(FormatWithPositionalArguments("{{0}} {0} {5} {x}", "A", nullptr)), "{0} A {5} ");
    EXPECT_EQ(ToStd(FormatWithPositionalArguments("Sprite {0} matches more than one atlases ({1})", "a", "b", nullptr)),
              "Sprite a matches more than one atlases (b)");
    // Without arguments nothing is processed.
    EXPECT_EQ(ToStd(FormatWithPositionalArguments("{{0}} {0}", nullptr)), "{{0}} {0}");
    // Repeats, a single closing brace, and braces left open at the end.
    EXPECT_EQ(ToStd(FormatWithPositionalArguments("{1}{0}{1} } {0", "x", "yz", nullptr)), "yzxyz } x");
    EXPECT_EQ(ToStd(FormatWithPositionalArguments("a {7", "x", nullptr)), "a {7");
    EXPECT_EQ(ToStd(FormatWithPositionalArguments("a {", "x", nullptr)), "a ");
    // Arguments are plain text: braces inside them are not expanded again.
    EXPECT_EQ(ToStd(FormatWithPositionalArguments("[{0}]", "{0}%s", nullptr)), "[{0}%s]");
}
}
