#include <gtest/gtest.h>
#include <vector>
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/modules/LightsModule.h"
#include "engine/particles/tests/ParticleTestSupport.h"

namespace
{
// Births of batch particles at a time, batches times; the indices (in birth order) that got lights.
std::vector<size_t> LitBirths(LightsModule& module, size_t batch, size_t batches)
{
    ParticleSystemParticles particles(kMemTempAlloc);
    particles.Reserve(batch * batches);
    std::vector<size_t> lit;
    for (size_t b = 0; b < batches; ++b)
    {
        const size_t first = particles.GetParticleCount();
        particles.Resize(first + batch);
        module.SelectParticles(particles, first, batch);
        for (size_t i = first; i < first + batch; ++i)
            if (particles.GetLightBit(i))
                lit.push_back(i);
    }
    return lit;
}

TEST(LightsModuleTest, RatiosChooseAllNoneOrEveryFourth)
{
    LightsModule module(kMemTempAlloc);
    module.Seed(9);
    module.ratio = 1.0f;
    EXPECT_EQ(LitBirths(module, 5, 2).size(), 10u) << "ratio 1 lights every particle";
    module.ratio = 0.0f;
    EXPECT_TRUE(LitBirths(module, 5, 2).empty());

    module.randomDistribution = false;
    module.ratio = 0.25f;
    EXPECT_EQ(LitBirths(module, 1, 12), (std::vector<size_t>{3, 7, 11})) << "one particle a batch, across batches";
}

// The fields the value rules repair, as stored.
struct StoredLights
{
    float ratio = 1.5f;
    int32_t maxLights = -3;
    static const char* GetTypeString() { return "LightsModule"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(ratio, "ratio");
        transfer.Transfer(maxLights, "maxLights");
    }
};

TEST(LightsModuleTest, StoredValuesAreClamped)
{
    StoredLights stored;
    LightsModule module(kMemTempAlloc);
    ReadThroughStoredTree(stored, module);
    EXPECT_EQ(module.ratio, 1.0f);
    EXPECT_EQ(module.maxLights, 0);
    EXPECT_EQ(module.rangeCurve.GetScalar(), 1.0f);
}
} // namespace
