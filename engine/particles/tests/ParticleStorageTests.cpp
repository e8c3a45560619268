#include <gtest/gtest.h>
#include <bit>
#include <cmath>
#include "engine/particles/ParticleSystemParticles.h"

class ParticleStorageTest : public testing::Test
{
protected:
    ParticleSystemParticles particles{kMemTempAlloc};

    // count live particles with distinct values; particle i has size x i + 1.
    void MakeParticles(size_t count)
    {
        particles.Reserve(32);
        particles.Resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            for (int c = 0; c < 3; ++c)
            {
                particles.position[c][i] = float(i * 10 + c);
                particles.velocity[c][i] = 1.0f;
                particles.animatedVelocity[c][i] = 0.0f;
            }
            particles.rotation[2][i] = 0.5f;
            particles.size[0][i] = float(i + 1);
            particles.color[i] = ColorRGBA32(1, 2, 3, 4);
            particles.randomSeed[i] = uint32_t(i);
            particles.agePercent[i] = 25.0f;
            particles.invStartLifetime[i] = 0.5f;
        }
    }
};

TEST_F(ParticleStorageTest, ResizeToTheCurrentCountChangesNothing)
{
    particles.AddTrailHistory();
    MakeParticles(3);
    particles.trailHistory.AddPoint(1, ParticleTrailPoint{Vector3f(1, 2, 3), 0.5f});
    const float* before = particles.position[0].data();
    particles.Resize(3);
    EXPECT_EQ(particles.position[0].data(), before);
    EXPECT_EQ(particles.trailHistory.GetPointCount(1), 1);
    EXPECT_EQ(particles.GetParticleCount(), 3u);
}

TEST_F(ParticleStorageTest, GroupsAddedToLiveParticlesTakeTheirDefaults)
{
    MakeParticles(5);
    particles.AddRotationAxis();
    particles.AddSpeedModifier();
    particles.AddAngularVelocity();
    particles.Add3DSize();
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(Vector3f(particles.rotationAxis[0][i], particles.rotationAxis[1][i], particles.rotationAxis[2][i]), Vector3f(0, 1, 0));
        EXPECT_EQ(particles.speedModifier[i], 1.0f);
        EXPECT_EQ(particles.angularVelocity[2][i], 0.0f);
        // Square particles: y and z take x.
        EXPECT_EQ(particles.size[1][i], particles.size[0][i]);
        EXPECT_EQ(particles.size[2][i], particles.size[0][i]);
    }
    // Growth keeps every present array in step.
    particles.Resize(40);
    EXPECT_EQ(particles.rotationAxis[2].size(), 40u);
    EXPECT_EQ(particles.size[2].size(), 40u);
    EXPECT_EQ(particles.angularVelocity[2].size(), 40u);
}

TEST_F(ParticleStorageTest, ExportFillsAbsentGroupsAndReportsRemainingLifetime)
{
    MakeParticles(2);
    ManagedParticleRecord records[2];
    particles.ExportParticles(records, 2, 0);
    EXPECT_EQ(records[1].rotationAxis, Vector3f(0, 0, 1));
    EXPECT_EQ(records[1].inheritedVelocity, Vector3f(0, 0, 0));
    EXPECT_EQ(records[1].size, Vector3f(2, 2, 2));
    EXPECT_EQ(records[1].rotation, Vector3f(0, 0, 0.5f));
    EXPECT_FLOAT_EQ(records[1].startLifetime, 2.0f);
    EXPECT_FLOAT_EQ(records[1].remainingLifetime, 0.75f * 2.0f);
    EXPECT_EQ(records[1].flags, 0u);
    EXPECT_EQ(records[0].accumulators[1], 0.0f);
}

TEST_F(ParticleStorageTest, ImportTurnsLifetimesIntoAgePercent)
{
    MakeParticles(3);
    particles.SetTriggerBitsEnabled(true);
    particles.SetTriggerBit(1, true);
    ManagedParticleRecord records[3];
    particles.ExportParticles(records, 3, 0);
    records[0].startLifetime = 0.0f;
    records[1].startLifetime = 2.0f;
    records[1].remainingLifetime = 0.0f;
    records[2].startLifetime = 4.0f;
    records[2].remainingLifetime = 1.0f;
    particles.ImportParticles(records, 3, 0);

    EXPECT_EQ(particles.agePercent[0], 0.0f);
    EXPECT_TRUE(std::isinf(particles.invStartLifetime[0]));
    EXPECT_EQ(std::bit_cast<uint32_t>(particles.agePercent[1]), 0x42C80001u);
    EXPECT_FLOAT_EQ(particles.agePercent[2], 75.0f);
    EXPECT_FALSE(particles.GetTriggerBit(1));
}

TEST_F(ParticleStorageTest, CopyParticleCarriesEveryPresentGroupAndTheTrail)
{
    particles.AddTrailHistory();
    particles.AddLightBits();
    particles.AddCustomData(1);
    MakeParticles(4);
    particles.SetLightBit(3, true);
    particles.customData[1][2][3] = 7.0f;
    for (int k = 0; k < 6; ++k)
        particles.trailHistory.AddPoint(3, ParticleTrailPoint{Vector3f(float(k), 0, 0), float(k)});

    particles.CopyParticle(0, 3);
    EXPECT_EQ(particles.position[1][0], particles.position[1][3]);
    EXPECT_EQ(particles.size[0][0], 4.0f);
    EXPECT_TRUE(particles.GetLightBit(0));
    EXPECT_EQ(particles.customData[1][2][0], 7.0f);
    ASSERT_EQ(particles.trailHistory.GetPointCount(0), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(particles.trailHistory.GetPoint(0, k).time, float(k + 2));
}

TEST_F(ParticleStorageTest, LoweringTrailPointsKeepsEachParticlesNewestPoints)
{
    TrailHistory history(kMemTempAlloc);
    history.SetCapacity(2, 8);
    for (int k = 0; k < 11; ++k)
        history.AddPoint(0, ParticleTrailPoint{Vector3f(0, 0, 0), float(k)});
    history.AddPoint(1, ParticleTrailPoint{Vector3f(0, 0, 0), 100.0f});

    history.SetCapacity(2, 3);
    ASSERT_EQ(history.GetPointCount(0), 3);
    EXPECT_EQ(history.GetPoint(0, 0).time, 8.0f);
    EXPECT_EQ(history.GetPoint(0, 2).time, 10.0f);
    EXPECT_EQ(history.GetOldestOffset(0), 0);
    EXPECT_EQ(history.GetNewestIndex(0), 2);
    EXPECT_EQ(history.GetPointCount(1), 1);
    EXPECT_EQ(history.GetPoint(1, 0).time, 100.0f);

    // Adding after the change keeps the ring order.
    history.AddPoint(0, ParticleTrailPoint{Vector3f(0, 0, 0), 11.0f});
    EXPECT_EQ(history.GetPoint(0, 0).time, 9.0f);
    EXPECT_EQ(history.GetPoint(0, 2).time, 11.0f);
}

TEST_F(ParticleStorageTest, ANewTrailHistoryStartsEmptyWithFourPoints)
{
    TrailHistory history(kMemTempAlloc);
    history.SetCapacity(3, TrailHistory::kKeepPoints);
    EXPECT_EQ(history.GetPointsPerParticle(), 4);
    EXPECT_EQ(history.GetNewestIndex(2), 3);
    EXPECT_EQ(history.GetOldestOffset(2), 0);
    EXPECT_EQ(history.GetPointCount(2), 0);
}

TEST_F(ParticleStorageTest, CollisionEventsAndAccumulatorsFollowTheirSwitches)
{
    MakeParticles(3);
    particles.SetCollisionEventsEnabled(true);
    particles.collisionEvents.push_back(ParticleCollisionEvent(Vector3f(), Vector3f(), Vector3f(), 1, 9));
    particles.collisionEvents.push_back(ParticleCollisionEvent(Vector3f(), Vector3f(), Vector3f(), 2, 4));
    particles.SortCollisionEventsByCollider();
    EXPECT_EQ(particles.collisionEvents[0].colliderInstanceID, 4);
    particles.SetCollisionEventsEnabled(false);
    EXPECT_TRUE(particles.collisionEvents.empty());
    particles.SetCollisionEventsEnabled(true);
    EXPECT_TRUE(particles.collisionEvents.empty());

    particles.SetAccumulatorCount(2);
    ASSERT_EQ(particles.accumulators[1].size(), 3u);
    EXPECT_EQ(particles.accumulators[1][2], 0.0f);
    particles.SetAccumulatorCount(5);
    EXPECT_EQ(particles.accumulatorCount, 2);
}

TEST_F(ParticleStorageTest, TheLastReleaseReportsItself)
{
    particles.AddRef();
    EXPECT_FALSE(particles.Release());
    EXPECT_TRUE(particles.Release());
}

TEST_F(ParticleStorageTest, PaddingRepeatsTheLastParticleBehindTheCount)
{
    particles.AddSpeedModifier();
    particles.AddCustomData(1);
    MakeParticles(5);
    particles.speedModifier[4] = 3.0f;
    particles.customData[1][2][4] = 7.0f;
    particles.PadToGroupsOfFour();
    EXPECT_EQ(particles.GetParticleCount(), 5u);
    for (size_t i = 5; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(particles.position[0].data()[i], 40.0f);
        EXPECT_EQ(particles.size[0].data()[i], 5.0f);
        EXPECT_EQ(particles.randomSeed.data()[i], 4u);
        EXPECT_EQ(particles.speedModifier.data()[i], 3.0f);
        EXPECT_EQ(particles.customData[1][2].data()[i], 7.0f);
    }
    // Growing past the capacity reserves whole blocks of 32, so a last group always fits.
    particles.Resize(33);
    EXPECT_EQ(particles.GetCapacity(), 64u);
    EXPECT_EQ(particles.speedModifier.capacity(), 64u);
}
