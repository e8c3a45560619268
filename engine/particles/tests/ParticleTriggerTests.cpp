#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>
#include "engine/objects/ModuleInterfaces.h"
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/modules/TriggerModule.h"
#include "engine/particles/tests/ParticleTestSupport.h"
#include "engine/physics2d/IPhysics2D.h"
#include "engine/physics2d/ParticleCollisions2D.h"
#include "engine/objects/IPhysics.h"

namespace
{
// 2D physics whose one trigger volume is the half plane x < 0; it keeps the packets it saw.
class HalfPlanePhysics : public IPhysics2D
{
public:
    void AutoSimulate() override {}
    void InterpolatePoses() override {}
    Vector2f GetRigidbodyVelocity(const Rigidbody2D&) override { return Vector2f(0.0f, 0.0f); }
    bool IsRigidbodyKinematic(const Rigidbody2D&) override { return false; }
    void AutoSyncTransforms() override {}
    void SetAutoSyncTransforms(bool) override {}
    bool GetAutoSyncTransforms() override { return false; }
    PhysicsSceneHandle2D CreatePhysicsScene() override { return 0; }
    void DestroyPhysicsScene(PhysicsSceneHandle2D) override {}
    bool IsDefaultPhysicsScene(PhysicsSceneHandle2D) override { return true; }
    PhysicsSceneHandle2D GetDefaultPhysicsScene() override { return 0; }
    PhysicsSceneHandle2D GetPhysicsSceneHandle(const GameObject&) override { return 0; }
    PhysicsManager2D& GetPhysicsManager() override { std::abort(); }
    bool GetRayIntersection(PhysicsSceneHandle2D, const Ray&, int32_t, RaycastHit2D&, float) override { return false; }
    GameObject* GetCollisionGameObject(const RaycastHit2D&) override { return nullptr; }
    System::Object* CreateCollision2D(const ContactPair2D&) override { return nullptr; }
    void QueryParticleCollisions(PhysicsSceneHandle2D, float, const ParticlePacket2D*, int32_t, const ParticleCollisionSettings2D&,
                                 dynamic_array<ParticleCollision2D>&, dynamic_array<ParticleForce2D>&) override
    {
    }
    void TestParticleTriggers(ParticleTriggerPacket2D* packets, int32_t count, Collider2D* const*, int32_t) override
    {
        for (int32_t p = 0; p < count; ++p)
        {
            seen.push_back(packets[p].particles);
            for (int lane = 0; lane < 4; ++lane)
                packets[p].inside[lane] = packets[p].particles.endX[lane] < 0.0f ? 1 : 0;
        }
    }
    void ApplyParticleForces(const dynamic_array<ParticleForce2D>&) override {}
    std::vector<ParticlePacket2D> seen;
};

// 3D physics whose one trigger volume is the half space x > 5; it counts the lanes it saw.
class FarSidePhysics : public IRaycast
{
public:
    void CollideParticles(int32_t, const float*, std::vector<ParticleLaneGroup>&, int32_t, const ParticleCollisionParameters&,
                          std::vector<ParticleCollisionRecord>&, std::vector<ParticleForceRecord>&) override
    {
    }
    void ApplyParticleForces(const std::vector<ParticleForceRecord>&) override {}
    void TestParticlesAgainstColliders(std::vector<ParticleLaneGroup>& groups, Collider* const*, size_t count) override
    {
        colliders = count;
        for (ParticleLaneGroup& group : groups)
            for (int lane = 0; lane < 4; ++lane)
                group.results[lane] = group.end[lane].x > 5.0f ? 1 : 0;
        lanes += groups.size() * 4;
    }
    bool Raycast(int32_t, const Vector3f&, const Vector3f&, int32_t, int32_t, RaycastHit&, float) override { return false; }
    void RaycastAll(int32_t, const Vector3f&, const Vector3f&, int32_t, int32_t, std::vector<RaycastHit>&, float) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }
    size_t colliders = 0, lanes = 0;
};

class ParticleTriggerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetPhysicsManager2D(&physics);
        colliders.any = true;
        colliders.colliders2D.push_back(reinterpret_cast<Collider2D*>(&physics)); // never read by the fake
        particles.Resize(2);
        for (size_t i = 0; i < 2; ++i)
        {
            for (int c = 0; c < 3; ++c)
                particles.position[c][i] = particles.velocity[c][i] = particles.animatedVelocity[c][i] = 0.0f;
            particles.size[0][i] = 2.0f;
            particles.agePercent[i] = 10.0f;
        }
        particles.position[0][0] = -1.0f; // particle 0 inside, particle 1 outside
    }
    void TearDown() override { SetPhysicsManager2D(nullptr); }
    static void Count(void* events, size_t) { ++*static_cast<int*>(events); }
    void Step(const Matrix4x4f* toWorld = nullptr) { module.Update(colliders, particles, 0, 2, 0.1f, toWorld, &Count, &events); }
    std::vector<uint32_t> List(int list) const { return std::vector<uint32_t>(particles.triggerLists[list].begin(), particles.triggerLists[list].end()); }

    HalfPlanePhysics physics;
    TriggerModule module{kMemTempAlloc};
    ParticleTriggerColliders colliders{kMemTempAlloc};
    ParticleSystemParticles particles{kMemTempAlloc};
    int events = 0;
};

TEST_F(ParticleTriggerTest, IgnoringEverythingOnlyEmptiesTheLists)
{
    module.inside = kTriggerIgnore;
    particles.triggerLists[kTriggerInside].push_back(7);
    particles.triggerLists[kTriggerEnter].push_back(7);
    Step();
    EXPECT_TRUE(List(kTriggerInside).empty());
    EXPECT_EQ(List(kTriggerEnter), std::vector<uint32_t>{7}) << "the system empties enter and exit after its message";
    EXPECT_TRUE(physics.seen.empty());
}

TEST_F(ParticleTriggerTest, InsideKillsAndCallbacksRecordWithEvents)
{
    Step();
    EXPECT_EQ(particles.agePercent[0], 100.0f);
    EXPECT_EQ(particles.agePercent[1], 10.0f);
    EXPECT_EQ(events, 1) << "a kill fires the trigger sub-emitters";
    module.inside = kTriggerIgnore;
    module.outside = kTriggerCallback;
    Step();
    EXPECT_EQ(List(kTriggerOutside), std::vector<uint32_t>{1});
}

TEST_F(ParticleTriggerTest, EnterIsRecordedOnceAndExitWhenTheColliderGoes)
{
    module.inside = kTriggerIgnore;
    module.enter = module.exit = kTriggerCallback;
    for (int step = 0; step < 3; ++step)
        Step();
    EXPECT_EQ(List(kTriggerEnter), std::vector<uint32_t>{0}) << "three steps inside, one entry";
    colliders.any = false;
    colliders.colliders2D.clear();
    Step();
    Step();
    EXPECT_EQ(List(kTriggerExit), std::vector<uint32_t>{0}) << "one exit, then nothing more";
    EXPECT_EQ(events, 1) << "the exit without colliders fires nothing";
}

TEST_F(ParticleTriggerTest, EnterKillAloneKeepsNoHistory)
{
    module.inside = kTriggerIgnore;
    module.enter = kTriggerKill;
    Step();
    EXPECT_FALSE(particles.usesTriggerBits);
    EXPECT_EQ(particles.agePercent[0], 100.0f);
}

TEST_F(ParticleTriggerTest, LocalSpaceQuadsHoldWorldPositionsWithTheRadiusUnscaled)
{
    Matrix4x4f toWorld;
    toWorld.SetIdentity();
    toWorld.Get(0, 0) = toWorld.Get(1, 1) = toWorld.Get(2, 2) = 3.0f;
    toWorld.SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    Step(&toWorld);
    ASSERT_EQ(physics.seen.size(), 1u);
    EXPECT_EQ(physics.seen[0].endX[0], 7.0f);
    EXPECT_EQ(physics.seen[0].radius[0], 1.0f);
    EXPECT_EQ(physics.seen[0].index[2], 2) << "padding lanes carry the end index";
    EXPECT_EQ(particles.agePercent[0], 10.0f) << "at x = 7 it is outside";
}

// The fields the value rules repair, as stored.
struct StoredTrigger
{
    int32_t inside = 5;
    int32_t outside = -1;
    float radiusScale = -3.0f;
    static const char* GetTypeString() { return "TriggerModule"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.Transfer(inside, "inside");
        transfer.Transfer(outside, "outside");
        transfer.Transfer(radiusScale, "radiusScale");
    }
};

TEST(TriggerModuleTransferTest, ActionsAndRadiusAreClamped)
{
    StoredTrigger stored;
    TriggerModule module(kMemTempAlloc);
    ReadThroughStoredTree(stored, module);
    EXPECT_EQ(module.inside, kTriggerCallback);
    EXPECT_EQ(module.outside, kTriggerIgnore);
    EXPECT_EQ(module.radiusScale, 0.0001f);
}

TEST_F(ParticleTriggerTest, ThreeDimensionalCollidersAreAskedBesideTwoDimensionalOnes)
{
    FarSidePhysics physics3D;
    SetRaycastInterface(&physics3D);
    colliders.colliders3D.push_back(reinterpret_cast<Collider*>(&physics3D)); // never read by the fake
    particles.position[0][1] = 6.0f; // particle 0 in the 2D volume, particle 1 in the 3D one
    module.inside = kTriggerCallback;
    Step();
    EXPECT_EQ(List(kTriggerInside), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(physics3D.colliders, 1u);
    EXPECT_EQ(physics3D.lanes, 4u) << "two particles fill one padded group";

    colliders.colliders2D.clear();
    Step();
    EXPECT_EQ(List(kTriggerInside), std::vector<uint32_t>{1}) << "3D colliders alone";
    SetRaycastInterface(nullptr);
    Step();
    EXPECT_TRUE(List(kTriggerInside).empty()) << "without 3D physics nothing is inside";
}
} // namespace
