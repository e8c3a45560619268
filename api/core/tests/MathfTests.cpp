// Mathf's rounding, clamping, interpolation, near equality and damping, with the exact values
// that game logic compares against.
#include <gtest/gtest.h>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include "api/core/math/FloatLimits.h"
#include "api/core/math/Mathf.h"
#include "api/core/tests/MathTestSupport.h"

using RederEngine::Mathf;
using MathTests::kNaN;

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
const int32_t kIntMin = std::numeric_limits<int32_t>::min();
const int32_t kIntMax = std::numeric_limits<int32_t>::max();
} // namespace

TEST(Mathf, RoundingHalvesGoToTheEvenNeighbour)
{
    struct Case { float value; int32_t rounded; };
    const Case cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2},
                          {0.49999997f, 0}, {2.6f, 3}, {-2.6f, -3}, {1e10f, kIntMax}, {-1e10f, kIntMin}, {kNaN, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.rounded, Mathf::RoundHalfEvenToInteger(c.value)) << c.value;
        if (std::abs(c.value) < 1e9f)
        {
            EXPECT_EQ(static_cast<float>(c.rounded), Mathf::RoundHalfEven(c.value)) << c.value;
        }
    }
    EXPECT_TRUE(std::isnan(Mathf::RoundHalfEven(kNaN)));

    EXPECT_EQ(3, Mathf::CeilToInteger(2.1f));
    EXPECT_EQ(-3, Mathf::FloorToInteger(-2.1f));
    EXPECT_EQ(kIntMax, Mathf::CeilToInteger(kInfinity));
    EXPECT_EQ(kIntMin, Mathf::FloorToInteger(-kInfinity));
    EXPECT_EQ(0, Mathf::FloorToInteger(kNaN));
}

TEST(Mathf, SignsAbsoluteValuesAndClamps)
{
    EXPECT_EQ(1.0f, Mathf::SignOf(0.0f));
    EXPECT_EQ(1.0f, Mathf::SignOf(-0.0f));
    EXPECT_EQ(-1.0f, Mathf::SignOf(kNaN));
    EXPECT_EQ(-1.0f, Mathf::SignOf(-3.0f));

    EXPECT_EQ(kIntMin, Mathf::AbsInt(kIntMin));
    EXPECT_EQ(5, Mathf::AbsInt(-5));
    EXPECT_EQ(0u, std::bit_cast<uint32_t>(Mathf::AbsFloat(-0.0f)));

    // min is tested first, so crossed bounds answer min for a value below it.
    EXPECT_EQ(5.0f, Mathf::ClampFloat(1.0f, 5.0f, 2.0f));
    EXPECT_EQ(2.0f, Mathf::ClampFloat(7.0f, 5.0f, 2.0f));
    EXPECT_EQ(5, Mathf::ClampInt(1, 5, 2));
    EXPECT_EQ(0.0f, Mathf::ClampUnit(-1.0f));
    EXPECT_EQ(1.0f, Mathf::ClampUnit(2.0f));
    EXPECT_TRUE(std::isnan(Mathf::ClampUnit(kNaN)));
    EXPECT_TRUE(std::isnan(Mathf::LerpClamped(0.0f, 10.0f, kNaN)));
    EXPECT_EQ(2.0f, Mathf::MinFloat(kNaN, 2.0f)); // a < b is false for NaN
}

TEST(Mathf, Interpolation)
{
    EXPECT_EQ(10.0f, Mathf::LerpClamped(0.0f, 10.0f, 1.5f));
    EXPECT_EQ(20.0f, Mathf::LerpFree(0.0f, 10.0f, 2.0f));
    EXPECT_EQ(360.0f, Mathf::LerpAngleDegrees(350.0f, 10.0f, 0.5f));
    EXPECT_EQ(0.0f, Mathf::LerpAngleDegrees(10.0f, 350.0f, 0.5f));
    EXPECT_EQ(0.0f, Mathf::InverseLerpClamped(3.0f, 3.0f, 7.0f));
    EXPECT_EQ(0.25f, Mathf::InverseLerpClamped(0.0f, 4.0f, 1.0f));
    EXPECT_EQ(1.0f, Mathf::InverseLerpClamped(0.0f, 4.0f, 9.0f));
    EXPECT_EQ(0.5f, Mathf::HermiteStep(0.0f, 1.0f, 0.5f));
    EXPECT_EQ(1.0f, Mathf::HermiteStep(0.0f, 1.0f, 3.0f));
    EXPECT_EQ(30.0f, Mathf::WrapIntoRange(390.0f, 360.0f));
    EXPECT_EQ(350.0f, Mathf::WrapIntoRange(-10.0f, 360.0f));

    EXPECT_EQ(3.0f, Mathf::StepTowards(0.0f, 10.0f, 3.0f));
    EXPECT_EQ(-3.0f, Mathf::StepTowards(0.0f, -10.0f, 3.0f));
    EXPECT_EQ(10.0f, Mathf::StepTowards(9.0f, 10.0f, 3.0f));
    EXPECT_EQ(-3.0f, Mathf::StepTowards(0.0f, 10.0f, -3.0f)); // a negative step moves away
}

TEST(Mathf, NearEqualityHasARelativeToleranceAndAnAbsoluteFloor)
{
    EXPECT_EQ(1.17549435e-38f, StaticsOf<Mathf>().SmallestStep);
    EXPECT_TRUE(StaticsOf<RederEngineInternal::FloatLimits>().flushesDenormals);
    EXPECT_EQ(1u, std::bit_cast<uint32_t>(StaticsOf<RederEngineInternal::FloatLimits>().smallestDenormal));

    EXPECT_TRUE(Mathf::NearlyEqual(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::NearlyEqual(1.0f, 1.00001f));
    EXPECT_FALSE(Mathf::NearlyEqual(0.0f, 1e-37f));
    EXPECT_TRUE(Mathf::NearlyEqual(0.0f, 1e-38f));
    EXPECT_FALSE(Mathf::NearlyEqual(kNaN, kNaN));
    EXPECT_FALSE(Mathf::NearlyEqual(kInfinity, kInfinity));
}

TEST(Mathf, LogarithmsToABase)
{
    EXPECT_EQ(3.0f, Mathf::LogBase(8.0f, 2.0f));
    EXPECT_TRUE(std::isnan(Mathf::LogBase(8.0f, 1.0f)));
    EXPECT_TRUE(std::isnan(Mathf::LogBase(8.0f, 0.0f)));
    EXPECT_TRUE(std::isnan(Mathf::LogBase(8.0f, kInfinity)));
    EXPECT_EQ(0.0f, Mathf::LogBase(1.0f, 0.0f));
    EXPECT_TRUE(std::isnan(Mathf::LogBase(kNaN, 2.0f)));
}

TEST(Mathf, DampingThatLandsOnTheTargetStopsThere)
{
    float velocity = 100.0f;
    EXPECT_EQ(1.0f, Mathf::DampTowards(0.0f, 1.0f, velocity, 1.0f, Mathf::Infinity, 1.0f));
    EXPECT_EQ(0.0f, velocity);

    // Short of the target: moving, with the velocity carried on.
    velocity = 0.0f;
    const float moved = Mathf::DampTowards(0.0f, 10.0f, velocity, 1.0f, Mathf::Infinity, 0.1f);
    EXPECT_GT(moved, 0.0f);
    EXPECT_LT(moved, 10.0f);
    EXPECT_GT(velocity, 0.0f);

    // The maximum speed limits how far the target counts: at most 2 * 1 away.
    velocity = 0.0f;
    const float limited = Mathf::DampTowards(0.0f, 100.0f, velocity, 1.0f, 2.0f, 0.1f);
    velocity = 0.0f;
    EXPECT_EQ(limited, Mathf::DampTowards(0.0f, 2.0f, velocity, 1.0f, Mathf::Infinity, 0.1f));
}

TEST(Mathf, DampingAtTheTargetWhilePausedKeepsAFiniteVelocity)
{
    // A zero time step (a paused game) at the target used to give the velocity 0 / 0.
    float velocity = 0.0f;
    EXPECT_EQ(5.0f, Mathf::DampTowards(5.0f, 5.0f, velocity, 0.3f, Mathf::Infinity, 0.0f));
    EXPECT_EQ(0.0f, velocity);
    EXPECT_EQ(5.0f, Mathf::DampTowards(5.0f, 5.0f, velocity, 0.3f, Mathf::Infinity, 0.02f));
}

TEST(Mathf, TrigonometryInDoubleRoundedToFloat)
{
    EXPECT_EQ(static_cast<float>(std::sin(0.5)), Mathf::Sine(0.5f));
    EXPECT_EQ(static_cast<float>(std::atan2(1.0, -1.0)), Mathf::ArcTangent2(1.0f, -1.0f));
    EXPECT_EQ(8.0f, Mathf::Power(2.0f, 3.0f));
    EXPECT_EQ(3.0f, Mathf::SquareRoot(9.0f));
}
