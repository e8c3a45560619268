#include <gtest/gtest.h>
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/TrailModule.h"
#include "engine/particles/tests/ParticleTestSupport.h"

class TrailModuleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        particles.AddTrailHistory();
        particles.Reserve(4);
        particles.Resize(2);
        for (size_t i = 0; i < 2; ++i)
        {
            for (int c = 0; c < 3; ++c)
                particles.position[c][i] = 0.0f;
            particles.agePercent[i] = 10.0f;
            particles.invStartLifetime[i] = 1.0f;
            particles.randomSeed[i] = uint32_t(i + 1);
        }
        module.enabled = true;
        module.minVertexDistance = 0.0f;
    }

    TrailModule module{kMemTempAlloc};
    ParticleSystemParticles particles{kMemTempAlloc};
};

TEST_F(TrailModuleTest, OldPositionsExpireOnceTheNextOneHasExpired)
{
    for (float time : {1.0f, 1.5f, 2.0f})
        particles.trailHistory.AddPoint(0, ParticleTrailPoint{Vector3f(time, 0, 0), time});
    module.lifetime.Reset(kMinMaxCurveScalar, 0.6f);
    module.trailTime = 2.0f;
    particles.agePercent[0] = 100.0f;  // in its last step: no new position
    module.Update(particles, 0, 1, 0.2f, nullptr);
    ASSERT_EQ(particles.trailHistory.GetPointCount(0), 2);
    EXPECT_EQ(particles.trailHistory.GetPoint(0, 0).time, 1.5f);

    // A lone position goes as soon as the clock passes it by the lifetime.
    module.Update(particles, 0, 1, 0.5f, nullptr);
    module.Update(particles, 0, 1, 0.2f, nullptr);
    EXPECT_EQ(particles.trailHistory.GetPointCount(0), 0);
}

TEST_F(TrailModuleTest, AFullRingDoublesAndKeepsItsOrder)
{
    ASSERT_EQ(particles.trailHistory.GetPointsPerParticle(), 4);
    for (int step = 0; step < 5; ++step)
    {
        particles.position[0][0] = float(step);
        particles.position[0][1] = -float(step);
        module.Update(particles, 0, 2, 0.01f, nullptr);
    }
    EXPECT_EQ(particles.trailHistory.GetPointsPerParticle(), 8);
    for (size_t i = 0; i < 2; ++i)
    {
        ASSERT_EQ(particles.trailHistory.GetPointCount(i), 5);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(particles.trailHistory.GetPoint(i, k).position.x, i == 0 ? float(k) : -float(k));
    }

    // Standing still records nothing more; ratio 0 records nothing at all.
    module.minVertexDistance = 0.5f;
    module.Update(particles, 0, 2, 0.01f, nullptr);
    EXPECT_EQ(particles.trailHistory.GetPointCount(0), 5);
    module.ratio = 0.0f;
    module.minVertexDistance = 0.0f;
    particles.position[0][0] = 100.0f;
    module.Update(particles, 0, 2, 0.01f, nullptr);
    EXPECT_EQ(particles.trailHistory.GetPointCount(0), 5);
}

TEST_F(TrailModuleTest, SizeAndWorldSpaceShapeWhatIsRecorded)
{
    particles.Add3DSize();
    particles.size[0][0] = 1.0f;
    particles.size[1][0] = 3.0f;
    particles.size[2][0] = 2.0f;
    particles.invStartLifetime[0] = 0.5f;
    module.sizeAffectsLifetime = true;
    EXPECT_FLOAT_EQ(module.GetTrailLifetime(particles, 0), 6.0f);

    module.worldSpace = true;
    Matrix4x4f toWorld;
    toWorld.SetPosition(Vector3f(10, 0, 0));
    module.Update(particles, 0, 1, 0.1f, &toWorld);
    EXPECT_EQ(particles.trailHistory.GetPoint(0, 0).position.x, 10.0f);
}

TEST(TrailModuleSettingsTest, TransfersClampAndAChangedModeEmptiesTheTrails)
{
    TrailModule written(kMemTempAlloc);
    written.ribbonCount = 0;
    written.textureMode = 5;
    written.ratio = 2.0f;
    TrailModule read(kMemTempAlloc);
    RoundTripThroughTree(written, read);
    EXPECT_EQ(read.ribbonCount, 1);
    EXPECT_EQ(read.textureMode, 3);
    EXPECT_EQ(read.ratio, 1.0f);
    EXPECT_FALSE(read.resetRequested);

    written.mode = kTrailModeRibbon;
    RoundTripThroughTree(written, read);
    EXPECT_TRUE(read.resetRequested);

    ParticleSystemParticles particles(kMemTempAlloc);
    particles.AddTrailHistory();
    particles.Reserve(4);
    particles.Resize(1);
    particles.trailHistory.AddPoint(0, ParticleTrailPoint{Vector3f(1, 2, 3), 0.0f});
    particles.agePercent[0] = 100.0f;
    particles.invStartLifetime[0] = 1.0f;
    particles.randomSeed[0] = 1;
    read.Update(particles, 0, 1, 0.0f, nullptr);
    EXPECT_EQ(particles.trailHistory.GetPointCount(0), 0);
    EXPECT_FALSE(read.resetRequested);

    // The same mode again leaves the trails.
    particles.trailHistory.AddPoint(0, ParticleTrailPoint{Vector3f(1, 2, 3), 0.0f});
    RoundTripThroughTree(written, read);
    EXPECT_FALSE(read.resetRequested);
}
