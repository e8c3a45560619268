#include <gtest/gtest.h>
#include <climits>
#include "engine/core/text/StringToNumber.h"

namespace
{
TEST(StringToNumber, Integers)
{
    EXPECT_EQ(StringToInt("  -42x"), -42);
    EXPECT_EQ(StringToInt("\t\n\v\f\r 17"), 17);
    EXPECT_EQ(StringToInt("+8"), 8);
    EXPECT_EQ(StringToUnsignedInt("-42"), 0u);
    EXPECT_EQ(StringToUnsignedInt("+7"), 7u);
    EXPECT_EQ(StringToUInt64("-1"), 0u);
    EXPECT_EQ(StringToInt64("-9000000000"), -9000000000LL);
    for (const char* zero : {"", "   ", "-", "+", " - 5", "x1"})
        EXPECT_EQ(StringToInt(zero), 0) << '"' << zero << '"';
    // The span ends the number even without a terminator.
    EXPECT_EQ(StringToInt(TextSpan("12345", 3)), 123);
}

TEST(StringToNumber, OverflowWrapsWithoutUndefinedBehaviour)
{
    EXPECT_EQ(StringToInt("2147483647"), INT_MAX);
    EXPECT_EQ(StringToInt("-2147483648"), INT_MIN);
    EXPECT_EQ(StringToInt("2147483648"), INT_MIN);
    EXPECT_EQ(StringToInt("4294967297"), 1);
    EXPECT_EQ(StringToInt64("9223372036854775808"), INT64_MIN);
    EXPECT_EQ(StringToInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(StringToUnsignedInt("4294967296"), 0u);
    EXPECT_EQ(StringToUInt64("18446744073709551616"), 0u);
}

TEST(StringToNumber, Float)
{
    int32_t consumed = -1;
    EXPECT_EQ(StringToFloat("-3.25abc", &consumed), -3.25f);
    EXPECT_EQ(consumed, 5);
    EXPECT_EQ(StringToFloat("1e5", &consumed), 1.0f);
    EXPECT_EQ(consumed, 1);
    EXPECT_EQ(StringToFloat("-.5", &consumed), -0.5f);
    EXPECT_EQ(consumed, 3);
    EXPECT_EQ(StringToFloat(" 1", &consumed), 0.0f); // no whitespace skipping
    EXPECT_EQ(consumed, 0);
    EXPECT_EQ(double(StringToFloat("0.1")), 0.100000001490116119384765625);
}
}
