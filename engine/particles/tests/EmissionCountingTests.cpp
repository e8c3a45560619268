#include <gtest/gtest.h>
#include <set>
#include <vector>
#include "engine/particles/EmissionModule.h"

class EmissionCountingTest : public testing::Test
{
protected:
    ParticleSystemEmissionData data{kMemTempAlloc};
    EmissionState state;

    void SetUp() override
    {
        data.ResetToDefaults();
        state.Reset(1234);
    }

    ParticleSystemEmissionBurst& AddBurst(float time)
    {
        ParticleSystemEmissionBurst& burst = data.bursts[data.m_BurstCount++];
        burst.ResetToDefaults();
        burst.time = time;
        burst.countCurve.Reset(kMinMaxCurveScalar, 1.0f);
        return burst;
    }

    // Particles of consecutive steps of dt from loop time 0 (no wrap within lengthInSec).
    std::vector<int64_t> Steps(int count, float dt, float lengthInSec = 100.0f)
    {
        std::vector<int64_t> out;
        for (int i = 0; i < count; ++i)
        {
            uint64_t rate = 0;
            out.push_back(EmissionModule::ComputeRateAndBurstCount(state, rate, data, float(i) * dt, float(i + 1) * dt, lengthInSec));
        }
        return out;
    }
};

TEST_F(EmissionCountingTest, FractionalRatesCarryBetweenSteps)
{
    data.rateOverTime.Reset(kMinMaxCurveScalar, 10.0f);
    EXPECT_EQ(Steps(4, 0.25f), (std::vector<int64_t>{2, 3, 2, 3}));
    EXPECT_EQ(state.accumulator, 0.0f);
    EXPECT_FLOAT_EQ(state.interval, 1.0f / 2.5f);

    data.rateOverTime.Reset(kMinMaxCurveScalar, 0.5f);
    state.Reset(1);
    EXPECT_EQ(Steps(4, 1.0f), (std::vector<int64_t>{0, 1, 0, 1}));
}

TEST_F(EmissionCountingTest, ABurstFiresInTheWindowsThatHoldItsTime)
{
    data.rateOverTime.Reset(kMinMaxCurveScalar, 0.0f);
    AddBurst(1.0f);
    struct Window
    {
        float from, to;
        int32_t fired;
    };
    for (const Window& w : {Window{0.9f, 1.1f, 1}, Window{1.0f, 1.2f, 1}, Window{0.8f, 1.0f, 0}})
        EXPECT_EQ(EmissionModule::CountBursts(state, data, true, 5.0f, w.from, w.to), w.fired) << w.from;
}

TEST_F(EmissionCountingTest, RepeatsStopAfterTheirCycles)
{
    data.rateOverTime.Reset(kMinMaxCurveScalar, 0.0f);
    ParticleSystemEmissionBurst& burst = AddBurst(0.0f);
    burst.cycleCount = 3;
    burst.repeatInterval = 1.0f;
    EXPECT_EQ(Steps(8, 0.5f), (std::vector<int64_t>{1, 1, 0, 1, 0, 0, 0, 0}));

    // Forever: once per interval; a short interval still fires once per step.
    burst.cycleCount = 0;
    state.Reset(1);
    EXPECT_EQ(Steps(6, 0.5f), (std::vector<int64_t>{1, 1, 0, 1, 0, 1}));
    burst.repeatInterval = 0.1f;
    EXPECT_EQ(Steps(3, 0.5f), (std::vector<int64_t>{1, 1, 1}));
}

TEST_F(EmissionCountingTest, ProbabilityZeroNeverFiresAndDrawsNothing)
{
    ParticleSystemEmissionBurst& burst = AddBurst(0.0f);
    burst.probability = 0.0f;
    const RandomState before = state.random;
    EXPECT_EQ(EmissionModule::ComputeBurstCount(state, burst, 0.0f), 0);
    EXPECT_EQ(state.random.w, before.w);

    // Probability 1 draws nothing either, for a constant count.
    burst.probability = 1.0f;
    EXPECT_EQ(EmissionModule::ComputeBurstCount(state, burst, 0.0f), 1);
    EXPECT_EQ(state.random.w, before.w);
}

TEST_F(EmissionCountingTest, CountRangesCoverBothEnds)
{
    ParticleSystemEmissionBurst& burst = AddBurst(0.0f);
    burst.countCurve.Reset(kMinMaxCurveTwoScalars, 4.0f);
    burst.countCurve.SetMinScalar(2.0f);
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(EmissionModule::ComputeBurstCount(state, burst, 0.0f));
    EXPECT_EQ(seen, (std::set<int32_t>{2, 3, 4}));

    burst.countCurve.Reset(kMinMaxCurveScalar, 2.9f);
    EXPECT_EQ(EmissionModule::ComputeBurstCount(state, burst, 0.0f), 2);
    burst.countCurve.Reset(kMinMaxCurveScalar, -5.0f);
    EXPECT_EQ(EmissionModule::ComputeBurstCount(state, burst, 0.0f), 0);
}

TEST_F(EmissionCountingTest, DistanceRateFollowsTheEmitterSpeed)
{
    data.rateOverDistance.Reset(kMinMaxCurveScalar, 1.0f);
    std::vector<uint64_t> counts;
    for (int i = 0; i < 4; ++i)
        counts.push_back(EmissionModule::ComputeDistanceCount(state, data, Vector3f(3, 4, 0), 0.0f, 0.1f, 5.0f));
    EXPECT_EQ(counts, (std::vector<uint64_t>{0, 1, 0, 1}));

    EXPECT_EQ(EmissionModule::ComputeDistanceCount(state, data, Vector3f(0, 0, 0), 0.0f, 0.1f, 5.0f), 0u);
    EXPECT_EQ(state.interval, 1.0f);
}

TEST_F(EmissionCountingTest, AWrappedStepCountsTheTailAndTheHeadOfTheLoop)
{
    data.rateOverTime.Reset(kMinMaxCurveScalar, 10.0f);
    AddBurst(4.9f);
    AddBurst(0.1f).countCurve.Reset(kMinMaxCurveScalar, 2.0f);
    uint64_t rate = 0;
    const int64_t total = EmissionModule::ComputeRateAndBurstCount(state, rate, data, 4.8f, 0.3f, 5.0f);
    // 0.3 · 10 + (5 − 4.8) · 10 = 5 (in floats just below, the rest carried), plus both bursts.
    EXPECT_NEAR(float(rate) + state.accumulator, 5.0f, 1e-4f);
    EXPECT_EQ(total, int64_t(rate) + 1 + 2);
}

TEST_F(EmissionCountingTest, SeededStatesRepeatTheirCounts)
{
    data.rateOverTime.Reset(kMinMaxCurveTwoScalars, 20.0f);
    data.rateOverTime.SetMinScalar(5.0f);
    ParticleSystemEmissionBurst& burst = AddBurst(0.0f);
    burst.cycleCount = 0;
    burst.repeatInterval = 0.3f;
    burst.probability = 0.5f;
    burst.countCurve.Reset(kMinMaxCurveTwoScalars, 9.0f);
    const std::vector<int64_t> first = Steps(20, 0.1f);
    state.Reset(1234);
    EXPECT_EQ(Steps(20, 0.1f), first);
}
