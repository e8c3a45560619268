#include <gtest/gtest.h>
#include "engine/core/jobs/JobQueue.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticleSystemReadOnlyState.h"
#include "engine/particles/modules/NoiseKernels.h"
#include "engine/particles/modules/NoiseModule.h"
#include "engine/particles/tests/ParticleTestSupport.h"

namespace
{
TEST(NoiseJobTest, RangesAreCutIntoJobsOfAtMost500)
{
    struct Case
    {
        size_t n, jobs, step;
    };
    const Case cases[] = {{0, 0, 0}, {500, 1, 500}, {1000, 2, 500}, {1001, 3, 336}, {4000, 8, 500}, {16000, 32, 500}};
    for (const Case& c : cases)
    {
        const NoiseJobSplit split = SplitNoiseJobs(c.n);
        EXPECT_EQ(split.count, c.jobs) << c.n;
        EXPECT_EQ(split.step, c.step) << c.n;
    }
}

// Particles at rest at the given positions, all in the middle of their lives.
void Place(ParticleSystemParticles& particles, size_t count, float x)
{
    particles.Resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        for (int c = 0; c < 3; ++c)
            particles.position[c][i] = particles.animatedVelocity[c][i] = 0.0f;
        particles.position[0][i] = x + 0.01f * float(i);
        particles.agePercent[i] = 50.0f;
        particles.randomSeed[i] = uint32_t(i);
    }
}

TEST(NoiseKernelTest, OneDimensionalNoiseAtTheOriginIsMinusTwiceTheFrequency)
{
    NoiseModule module(kMemTempAlloc);
    module.quality = 0;
    module.damping = false;
    module.frequency = 0.5f;
    ParticleSystemParticles particles(kMemTempAlloc);
    Place(particles, 1, 0.0f);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    ScheduleNoiseJobs(module, 1, particles, 0, 1, origin, 0.1f);
    EXPECT_FLOAT_EQ(particles.animatedVelocity[0][0], -2.0f * 0.5f);
    EXPECT_FLOAT_EQ(particles.animatedVelocity[1][0], -2.0f * 0.5f);
}

TEST(NoiseKernelTest, JobsGiveWhatOneRunGives)
{
    NoiseModule module(kMemTempAlloc);
    module.octaves = 2;
    ParticleSystemParticles inline_(kMemTempAlloc), split(kMemTempAlloc);
    Place(inline_, 1001, 3.0f);
    Place(split, 1001, 3.0f);
    const float offset[3] = {0.3f, 0.6f, 0.9f};
    for (size_t from = 0; from < 1001; from += 4)
        ScheduleNoiseJobs(module, 3, inline_, from, std::min<size_t>(from + 4, 1001), offset, 0.1f);
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(2);
    ScheduleNoiseJobs(module, 3, split, 0, 1001, offset, 0.1f);
    ShutdownJobQueues();
    InitializeSynchronousJobQueues();
    for (size_t i = 0; i < 1001; i += 97)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(split.animatedVelocity[c][i], inline_.animatedVelocity[c][i]) << i;
    EXPECT_NE(split.animatedVelocity[0][500], 0.0f);
}

TEST(NoiseModuleTest, ScrollAdvancesOnRegularStepsAtTheMaximumConstant)
{
    NoiseModule module(kMemTempAlloc);
    module.scrollSpeed.Reset(kMinMaxCurveTwoScalars, 5.0f);
    module.scrollSpeed.SetMinScalar(2.0f);
    ParticleSystemReadOnlyState settings(kMemTempAlloc);
    ParticleSystemParticles particles(kMemTempAlloc);
    Place(particles, 4, 0.0f);
    module.Update(settings, particles, 0, 4, 0.1f, true, 0.2f);
    EXPECT_FLOAT_EQ(module.scrollOffset, 0.5f);
    module.Update(settings, particles, 0, 4, 0.1f, false, 0.2f);
    EXPECT_FLOAT_EQ(module.scrollOffset, 0.5f) << "a new particle's step leaves it";
    module.OnSystemReseed();
    EXPECT_EQ(module.scrollOffset, 0.0f);
}

TEST(NoiseModuleTest, SizeFactorsNeverGoBelowZero)
{
    NoiseModule module(kMemTempAlloc);
    ParticleSystemParticles particles(kMemTempAlloc);
    Place(particles, 2, 0.0f);
    particles.AddCurrentSize();
    particles.AddNoiseB();
    for (size_t i = 0; i < 2; ++i)
    {
        particles.size[0][i] = 2.0f;
        particles.noiseB[0][i] = i == 0 ? -4.0f : 1.0f;
    }
    module.UpdateSize(particles, false, 0, 2);
    EXPECT_EQ(particles.currentSize[0][1], 0.0f) << "no amount, no change";
    module.sizeAmount.Reset(kMinMaxCurveScalar, 1.0f);
    module.UpdateSize(particles, false, 0, 2);
    EXPECT_EQ(particles.currentSize[0][0], 0.0f);
    EXPECT_FLOAT_EQ(particles.currentSize[0][1], 3.0f);
}

// The stored fields the value rules repair.
struct StoredNoiseValues
{
    float frequency = 0.0f;
    int32_t octaves = 9;
    float octaveMultiplier = -1.0f;
    float octaveScale = 0.5f;
    int32_t quality = 5;
    static const char* GetTypeString() { return "NoiseModule"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(frequency, "frequency");
        transfer.Transfer(octaves, "octaves");
        transfer.Transfer(octaveMultiplier, "octaveMultiplier");
        transfer.Transfer(octaveScale, "octaveScale");
        transfer.Transfer(quality, "quality");
    }
};

TEST(NoiseModuleTest, StoredValuesAreRepaired)
{
    StoredNoiseValues stored;
    NoiseModule module(kMemTempAlloc);
    ReadThroughStoredTree(stored, module);
    EXPECT_EQ(module.frequency, 0.0001f);
    EXPECT_EQ(module.octaves, 4);
    EXPECT_EQ(module.octaveMultiplier, 0.0f);
    EXPECT_EQ(module.octaveScale, 1.0f);
    EXPECT_EQ(module.quality, 2);
    // The default remap changes nothing within ±2 × frequency (the curve maps -1..1 linearly).
    EXPECT_NEAR(module.remap.Evaluate(0.75f, 1.0f), 0.5f, 1e-5f);
}
} // namespace
