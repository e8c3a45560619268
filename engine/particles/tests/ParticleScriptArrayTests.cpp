#include <gtest/gtest.h>
#include "engine/particles/ParticleScriptArrays.h"
#include "engine/particles/tests/ParticleRendererFixture.h"

TEST(ParticleScriptArrayTest, GetParticlesStopsAtTheLiveParticlesAndTheArray)
{
    struct Case
    {
        int64_t size, length, offset, live, expected;
    };
    const Case cases[] = {
        {-1, 10, 0, 4, 4}, {3, 10, 2, 4, 2}, {-1, 10, 6, 4, 0}, {20, 10, 0, 50, 10}, {-1, 10, -3, 4, 0}, {5, 10, INT64_MAX - 2, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveGetParticlesCount(c.size, c.length, c.offset, c.live), c.expected) << c.size << " " << c.offset;
}

TEST(ParticleScriptArrayTest, SetParticlesTakesTheWholeArrayForANegativeSize)
{
    EXPECT_EQ(ResolveSetParticlesCount(-1, 5), 5);
    EXPECT_EQ(ResolveSetParticlesCount(7, 5), 5);
    EXPECT_EQ(ResolveSetParticlesCount(2, 5), 2);
    EXPECT_EQ(ResolveSetParticlesCount(-1, 0), 0);
}

TEST_F(ParticleRendererTest, ScriptCurvesAreClampedToTheirRanges)
{
    ParticleSystem& system = Make<ParticleSystem>();
    MinMaxCurve curve(kMemTempAlloc);
    curve.Reset(kMinMaxCurveScalar, 0.0f);
    SetStartLifetimeFromScript(system, curve);
    EXPECT_FLOAT_EQ(system.GetModules().initial.startLifetime.GetScalar(), 0.0001f);
    curve.Reset(kMinMaxCurveScalar, 2e5f);
    SetStartSpeedFromScript(system, curve);
    EXPECT_EQ(system.GetModules().initial.startSpeed.GetScalar(), 100000.0f);
}
