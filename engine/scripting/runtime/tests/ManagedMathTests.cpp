#include <gtest/gtest.h>
#include <cmath>
#include "engine/scripting/runtime/ManagedMath.h"
#include "engine/scripting/runtime/tests/TestAssembly.h"

using System::Math;
using System::MidpointRounding;

class ManagedMath : public testing::Test
{
protected:
    void SetUp() override { RuntimeTests::EnsureTestAssembly(); }

    template<class F>
    static std::string ThrownClass(F function)
    {
        try
        {
            function();
        }
        catch (const ThrownException& thrown)
        {
            return ManagedClassName(thrown.GetException()->GetManagedClass());
        }
        return "nothing";
    }
};

TEST_F(ManagedMath, RoundingFollowsMidpointRulesAndScalesByPowersOfTen)
{
    struct Case
    {
        double value;
        int32_t digits;
        MidpointRounding mode;
        double expected;
    };
    const Case cases[] = {
        {2.5, 0, MidpointRounding::ToEven, 2.0},
        {3.5, 0, MidpointRounding::ToEven, 4.0},
        {-2.5, 0, MidpointRounding::ToEven, -2.0},
        {2.5, 0, MidpointRounding::AwayFromZero, 3.0},
        {-2.5, 0, MidpointRounding::AwayFromZero, -3.0},
        {2.4999, 0, MidpointRounding::AwayFromZero, 2.0},
        {0.125, 2, MidpointRounding::ToEven, 0.12},
        {0.125, 2, MidpointRounding::AwayFromZero, 0.13},
        {2.135, 2, MidpointRounding::AwayFromZero, 2.13}, // 2.135 is stored just below itself
        {2.675, 2, MidpointRounding::ToEven, 2.68},       // and 2.675 times 100 rounds up to 267.5
        {1e16 + 2.0, 3, MidpointRounding::ToEven, 1e16 + 2.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Math::Round(c.value, c.digits, c.mode)) << c.value << " to " << c.digits;
    EXPECT_EQ(2.0, Math::Round(2.5));
    EXPECT_EQ(1.23, Math::Round(1.234, 2));
    EXPECT_EQ("ArgumentOutOfRangeException", ThrownClass([] { Math::Round(1.5, 16); }));
    EXPECT_EQ("ArgumentOutOfRangeException", ThrownClass([] { Math::Round(1.5, -1); }));
    EXPECT_EQ("ArgumentException", ThrownClass([] { Math::Round(1.5, static_cast<MidpointRounding>(7)); }));
}

TEST_F(ManagedMath, EdgeValuesFollowTheRuntime)
{
    const double nan = std::nan("");
    EXPECT_EQ(5, Math::Abs(-5));
    EXPECT_EQ("OverflowException", ThrownClass([] { Math::Abs(INT32_MIN); }));
    EXPECT_EQ("OverflowException", ThrownClass([] { Math::Abs(INT64_MIN); }));
    EXPECT_TRUE(std::isnan(Math::Max(nan, 1.0)));
    EXPECT_TRUE(std::isnan(Math::Max(1.0, nan)));
    EXPECT_TRUE(std::isnan(Math::Min(1.0f, std::nanf(""))));
    EXPECT_TRUE(std::signbit(Math::Max(0.0, -0.0))) << "a tie answers the second argument";
    EXPECT_EQ(-1, Math::Sign(-3.5));
    EXPECT_EQ(0, Math::Sign(int64_t(0)));
    EXPECT_EQ("ArithmeticException", ThrownClass([&] { Math::Sign(nan); }));
    EXPECT_TRUE(std::isnan(Math::Pow(nan, 0.0)));
    EXPECT_TRUE(std::isnan(Math::Pow(-1.0, INFINITY)));
    EXPECT_EQ(1024.0, Math::Pow(2.0, 10.0));
    EXPECT_EQ(3.0, Math::Log(8.0, 2.0));
    EXPECT_TRUE(std::isnan(Math::Log(2.0, 1.0)));
    EXPECT_TRUE(std::isnan(Math::Log(2.0, 0.0)));
    EXPECT_EQ(0.0, Math::Log(1.0, 0.0));
    EXPECT_EQ(-3.0, Math::Truncate(-3.7));
    EXPECT_EQ(-4.0, Math::Floor(-3.7));
}
