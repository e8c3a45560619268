#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "engine/objects/GameObjectUtility.h"
#include "engine/particles/CollisionModule.h"
#include "engine/particles/tests/ParticleFrameFixture.h"
#include "engine/particles/tests/ParticleTestSupport.h"
#include "engine/objects/IPhysics.h"

namespace
{
class ParticleCollisionPlaneTest : public ParticleFrameTest
{
protected:
    Transform& MakePlane(const Vector3f& position, const Quaternionf& rotation)
    {
        GameObject* plane = CreateGameObject("Plane", {"Transform"});
        created.push_back(plane->GetInstanceID());
        Transform& transform = *plane->QueryComponent<Transform>();
        transform.SetPositionAndRotation(position, rotation);
        return transform;
    }
    // The system's one particle: size 1, just above a level plane at that height, falling onto it.
    void DropParticleOntoPlaneAt(float height)
    {
        ManagedParticleRecord falling{};
        falling.position = Vector3f(0, height + 0.55f, 0);
        falling.velocity = Vector3f(0, -3, 0);
        falling.size = Vector3f(1, 1, 1);
        falling.remainingLifetime = falling.startLifetime = 5.0f;
        falling.color = ColorRGBA32{255, 255, 255, 255};
        system->SetParticles(&falling, 1, 0);
    }
};

void ExpectPlane(const ParticleCollisionPlane& plane, const Vector3f& normal, float distance)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(plane.normal[c], normal[c], 1e-5f) << "axis " << c;
    EXPECT_NEAR(plane.distance, distance, 1e-5f);
}

TEST_F(ParticleCollisionPlaneTest, PlanesComeFromTheLiveTransformsInSlotOrder)
{
    CollisionModule& collision = system->GetModules().collision;
    const float half = 0.7853982f; // 90 degrees about z
    Transform& turned = MakePlane(Vector3f(0, 0, 0), Quaternionf(0, 0, std::sin(half), std::cos(half)));
    Transform& raised = MakePlane(Vector3f(0, 2, 0), Quaternionf::identity());
    collision.planes[0] = PPtr<Transform>(&turned);
    collision.planes[2] = PPtr<Transform>(&raised);
    collision.planes[3] = PPtr<Transform>(&raised);
    collision.planes[5] = PPtr<Transform>(&turned);
    dynamic_array<ParticleCollisionPlane> planes(kMemTempAlloc);
    collision.PreparePlanes(planes);
    ASSERT_EQ(planes.size(), 4u);
    ExpectPlane(planes[0], Vector3f(-1, 0, 0), 0.0f);
    ExpectPlane(planes[1], Vector3f(0, 1, 0), -2.0f);
    EXPECT_EQ(planes[3].transform, turned.GetInstanceID());
    collision.ResetToDefaults();
    EXPECT_EQ(collision.planes[2].GetInstanceID(), raised.GetInstanceID()); // the reset keeps them
    // World collisions take no planes.
    collision.type = 1;
    collision.PreparePlanes(planes);
    EXPECT_TRUE(planes.empty());
}

TEST_F(ParticleCollisionPlaneTest, ALocalSystemSeesWorldPlanesInItsOwnSpace)
{
    CollisionModule& collision = system->GetModules().collision;
    Transform& ground = MakePlane(Vector3f(0, 0, 0), Quaternionf::identity());
    collision.planes[1] = PPtr<Transform>(&ground);
    system->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0, 5, 0));
    system->GetReadOnlyState().moveWithTransform = kSimulationSpaceLocal;
    system->UpdateTransforms();
    dynamic_array<ParticleCollisionPlane> planes(kMemTempAlloc);
    collision.PreparePlanes(planes);
    collision.TransformPlanesToSimulationSpace(system->GetReadOnlyState(), system->GetState(), planes);
    ASSERT_EQ(planes.size(), 1u);
    ExpectPlane(planes[0], Vector3f(0, 1, 0), 5.0f);
}

TEST_F(ParticleCollisionPlaneTest, APlayingSystemBouncesOffItsPlaneInTheFrame)
{
    CollisionModule& collision = system->GetModules().collision;
    collision.enabled = true;
    collision.collisionMessages = true;
    Transform& ground = MakePlane(Vector3f(0, 0, 0), Quaternionf::identity());
    collision.planes[0] = PPtr<Transform>(&ground);
    system->GetReadOnlyState().moveWithTransform = kSimulationSpaceWorld;
    system->GetModules().initial.gravityModifier.Reset(kMinMaxCurveScalar, 0.0f);
    system->Play();
    DropParticleOntoPlaneAt(0.0f);
    Frame(1.0f / 30.0f);
    ManagedParticleRecord after{};
    ASSERT_EQ(system->GetParticles(&after, 1, 0), 1u);
    EXPECT_GT(after.velocity.y, 0.0f);
    EXPECT_GE(after.position.y, 0.5f - 1e-4f);

    // Simulate takes the planes as a frame does, also for a plane the frames never saw.
    ground.SetPosition(Vector3f(0, -10, 0));
    Transform& raised = MakePlane(Vector3f(0, 2, 0), Quaternionf::identity());
    collision.planes[0] = PPtr<Transform>(&raised);
    DropParticleOntoPlaneAt(2.0f);
    system->Simulate(0, 1.0f / 30.0f);
    ASSERT_EQ(system->GetParticles(&after, 1, 0), 1u);
    EXPECT_GT(after.velocity.y, 0.0f);
    EXPECT_GE(after.position.y, 2.5f - 1e-4f);
}

TEST_F(ParticleCollisionPlaneTest, BirthSubEmittersLeaveAsTheCollisionLeftTheParent)
{
    // The parent bounces off the plane within the step; its children leave along its new travel.
    ParticleSystem* child = MakeSystem();
    child->GetReadOnlyState().moveWithTransform = kSimulationSpaceWorld;
    child->GetModules().emission.GetData().rateOverTime.Reset(kMinMaxCurveScalar, 300.0f);
    child->GetModules().initial.startSpeed.Reset(kMinMaxCurveScalar, 1.0f);
    child->GetModules().initial.gravityModifier.Reset(kMinMaxCurveScalar, 0.0f);
    system->GetModules().sub.enabled = true;
    system->GetModules().sub.subEmitters.push_back(SubEmitterData{child->GetInstanceID(), kSubEmitterBirth, 0, 1.0f});
    CollisionModule& collision = system->GetModules().collision;
    collision.enabled = true;
    collision.planes[0] = PPtr<Transform>(&MakePlane(Vector3f(0, 0, 0), Quaternionf::identity()));
    system->GetReadOnlyState().moveWithTransform = kSimulationSpaceWorld;
    system->GetModules().initial.gravityModifier.Reset(kMinMaxCurveScalar, 0.0f);
    system->Play();
    DropParticleOntoPlaneAt(0.0f);
    Frame(1.0f / 30.0f);
    ASSERT_GT(child->GetParticleCount(), 0u);
    for (size_t i = 0; i < child->GetParticleCount(); ++i)
        EXPECT_GT(child->GetParticles().velocity[1][i], 0.0f) << i;
}

TEST(ParticleCollisionPlaneMathTest, TinyComponentsAndZeroNormalsAreMadeSound)
{
    ExpectPlane(NormalizeCollisionPlane(Vector3f(0, 2, 1e-6f), 4.0f, 0), Vector3f(0, 1, 0), 2.0f);
    ExpectPlane(NormalizeCollisionPlane(Vector3f(1e-6f, 0, 0), 3.0f, 0), Vector3f(0, 1, 0), 0.0f);
}

// The version-1 form: the three factors as numbers.
struct StoredCollisionV1
{
    int32_t type = 0;
    float bounce = 0.3f;
    float dampen = 0.25f;
    float energyLossOnCollision = 0.5f;
    static const char* GetTypeString() { return "CollisionModule"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(type, "type");
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
    }
};

struct StoredCollisionV2
{
    int32_t type = 1;
    int32_t collisionMode = 0;
    float radiusScale = 0.5f;
    int32_t version = 2;
    static const char* GetTypeString() { return "CollisionModule"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(type, "type");
        transfer.Transfer(collisionMode, "collisionMode");
        transfer.Transfer(radiusScale, "radiusScale");
    }
};

TEST(ParticleCollisionSettingsTest, OlderFormsAreConverted)
{
    StoredCollisionV1 v1;
    CollisionModule read(kMemTempAlloc);
    ReadThroughStoredTree(v1, read);
    EXPECT_FLOAT_EQ(read.bounce.GetScalar(), 0.3f);
    EXPECT_FLOAT_EQ(read.dampen.GetScalar(), 0.25f);
    EXPECT_FLOAT_EQ(read.lifetimeLoss.GetScalar(), 0.5f);

    StoredCollisionV2 v2;
    ReadThroughStoredTree(v2, read);
    EXPECT_FLOAT_EQ(read.radiusScale, 0.01f); // world collisions against 3D colliders
    v2.version = 3;
    ReadThroughStoredTree(v2, read);
    EXPECT_FLOAT_EQ(read.radiusScale, 0.5f);
}

TEST(ParticleCollisionSettingsTest, StoredValuesComeBackInsideTheirRanges)
{
    CollisionModule written(kMemTempAlloc);
    written.quality = 7;
    written.voxelSize = 0.0f;
    written.bounce.Reset(kMinMaxCurveScalar, 5.0f);
    written.type = 4;
    written.minKillSpeed = -1.0f;
    written.collidesWith.m_Bits = 0x5u;
    CollisionModule read(kMemTempAlloc);
    ASSERT_TRUE(ReadBinaryBytes(read, WriteBinaryBytes(written)));
    EXPECT_EQ(read.quality, 2);
    EXPECT_FLOAT_EQ(read.voxelSize, 0.0001f);
    EXPECT_EQ(read.bounce.GetScalar(), 2.0f);
    EXPECT_EQ(read.type, 1);
    EXPECT_EQ(read.minKillSpeed, 0.0f);
    EXPECT_EQ(read.collidesWith.m_Bits, 0x5u);
    EXPECT_EQ(read.maxKillSpeed, 10000.0f);
    EXPECT_EQ(read.maxCollisionShapes, 256);
}
} // namespace

namespace
{
// Particles of size 1 over a floor through the origin, in a world-simulating system.
class ParticleCollisionStepTest : public testing::Test
{
protected:
    void SetUp() override
    {
        settings.moveWithTransform = kSimulationSpaceWorld;
        floor.push_back(ParticleCollisionPlane{Vector3f(0, 1, 0), 0.0f, 42});
        collision.enabled = true;
    }
    void Place(std::initializer_list<std::pair<Vector3f, Vector3f>> placed)
    {
        particles.Resize(placed.size());
        size_t i = 0;
        for (const auto& [position, velocity] : placed)
        {
            for (int c = 0; c < 3; ++c)
            {
                particles.position[c][i] = position[c];
                particles.velocity[c][i] = velocity[c];
                particles.animatedVelocity[c][i] = 0.0f;
            }
            particles.size[0][i] = 1.0f;
            particles.agePercent[i] = 20.0f;
            particles.invStartLifetime[i] = 1.0f;
            particles.randomSeed[i] = uint32_t(i);
            ++i;
        }
    }
    static void CountSpawn(void* context, size_t, float) { ++*static_cast<int*>(context); }
    void Step() { collision.Update(floor, ParticleCollisionWorld(), settings, state, particles, 0, particles.GetParticleCount(), 0.1f, &CountSpawn, &spawns); }
    Vector3f Velocity(size_t i) const { return Vector3f(particles.velocity[0][i], particles.velocity[1][i], particles.velocity[2][i]); }

    CollisionModule collision{kMemTempAlloc};
    dynamic_array<ParticleCollisionPlane> floor{kMemTempAlloc};
    ParticleSystemParticles particles{kMemTempAlloc};
    ParticleSystemReadOnlyState settings{kMemTempAlloc};
    ParticleSystemState state;
    int spawns = 0;
};

TEST_F(ParticleCollisionStepTest, ParticlesWithinTheirRadiusHitUnlessTheyMoveAlongThePlane)
{
    // Radius 0.5: at 0.5 it touches, at 0.6 it is clear, and sliding along never hits.
    Place({{Vector3f(0, 0.5f, 0), Vector3f(0, -1, 0)}, {Vector3f(0, 0.6f, 0), Vector3f(0, -1, 0)}, {Vector3f(0, 0.2f, 0), Vector3f(1, 0, 0)},
           {Vector3f(0, -3.0f, 0), Vector3f(0, -1, 0)}});
    dynamic_array<ParticleCollisionHit> hits(kMemTempAlloc);
    collision.FindPlaneCollisions(floor, particles, 0, 4, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].particle, 0u);
    EXPECT_EQ(hits[1].particle, 3u); // behind the plane counts too
    EXPECT_EQ(hits[0].collider, 42);
}

TEST_F(ParticleCollisionStepTest, BounceAndDampenShapeTheReflectedVelocity)
{
    struct Case
    {
        float bounce, dampen;
        Vector3f velocity;
    };
    for (const Case& c : {Case{1.0f, 0.0f, Vector3f(2, 3, 0)}, Case{0.0f, 0.0f, Vector3f(2, 0, 0)}, Case{1.0f, 0.5f, Vector3f(1, 1.5f, 0)}})
    {
        collision.bounce.Reset(kMinMaxCurveScalar, c.bounce);
        collision.dampen.Reset(kMinMaxCurveScalar, c.dampen);
        Place({{Vector3f(0, 0.1f, 0), Vector3f(2, -3, 0)}});
        Step();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(Velocity(0)[axis], c.velocity[axis], 1e-5f) << c.bounce << " " << c.dampen << " axis " << axis;
    }
}

TEST_F(ParticleCollisionStepTest, LifetimeLossAndKillSpeedsMarkParticlesDead)
{
    collision.lifetimeLoss.Reset(kMinMaxCurveScalar, 0.5f);
    Place({{Vector3f(0, 0.1f, 0), Vector3f(0, -2, 0)}});
    Step();
    EXPECT_FLOAT_EQ(particles.agePercent[0], 70.0f);
    EXPECT_NEAR(particles.position[1][0], 0.9f, 1e-5f); // moved out by the reflected depth
    particles.position[1][0] = 0.1f;
    particles.velocity[1][0] = -2.0f;
    Step();
    EXPECT_FLOAT_EQ(particles.agePercent[0], 100.00001f);

    collision.lifetimeLoss.Reset(kMinMaxCurveScalar, 0.0f);
    collision.minKillSpeed = 1.0f;
    spawns = 0;
    Place({{Vector3f(0, 0.1f, 0), Vector3f(0, -0.5f, 0)}});
    Step();
    EXPECT_FLOAT_EQ(particles.agePercent[0], 100.00001f);
    EXPECT_NEAR(Velocity(0).y, 0.5f, 1e-6f); // still reflected
    EXPECT_EQ(spawns, 1);                    // and its sub-emitters still spawn
    particles.position[1][0] = 0.1f;
    particles.velocity[1][0] = -2.0f;
    Step();
    EXPECT_EQ(spawns, 1); // already dead: moved, but nothing raised
}

TEST_F(ParticleCollisionStepTest, HitsRecordTheirEventsWhenAsked)
{
    Place({{Vector3f(0, 0.1f, 0), Vector3f(0, -2, 0)}});
    particles.SetCollisionEventsEnabled(true);
    Step();
    ASSERT_EQ(particles.collisionEvents.size(), 1u);
    const ParticleCollisionEvent& event = particles.collisionEvents[0];
    EXPECT_EQ(event.instanceID, 42);
    EXPECT_NEAR(event.intersection.y, 0.5f, 1e-5f); // the centre where its radius touches the floor
    EXPECT_EQ(event.velocity.y, -2.0f);

    // A wall (body 50) met by the later particle: the step's events still come sorted by body.
    floor.push_back(ParticleCollisionPlane{Vector3f(-1, 0, 0), 5.0f, 50});
    Place({{Vector3f(0, 0.1f, 0), Vector3f(0, -2, 0)}, {Vector3f(4.8f, 3, 0), Vector3f(1, 0, 0)}});
    particles.collisionEvents.clear();
    Step();
    ASSERT_EQ(particles.collisionEvents.size(), 2u);
    EXPECT_EQ(particles.collisionEvents[0].colliderInstanceID, 42);
    EXPECT_EQ(particles.collisionEvents[1].colliderInstanceID, 50);
}
} // namespace

namespace
{
// 3D physics whose one static collider is the floor y = 0 (collider 7): a lane's sphere that
// reaches it along its segment hits where it touches. It records the particles that cast rays,
// per call, and pushes with each hit when a collider force is set.
class FloorRaycast : public IRaycast
{
public:
    void CollideParticles(int32_t scene, const float* timeBlock, std::vector<ParticleLaneGroup>& groups, int32_t particleCount,
                          const ParticleCollisionParameters& parameters, std::vector<ParticleCollisionRecord>& collisions,
                          std::vector<ParticleForceRecord>& forces) override
    {
        EXPECT_EQ(scene, 3);
        step = timeBlock[0];
        dynamic = parameters.collideWithDynamic;
        casts.emplace_back();
        for (int32_t i = 0; i < int32_t(groups.size()) * 4; ++i)
        {
            if (i >= particleCount)
                continue;
            const ParticleLaneGroup& group = groups[size_t(i) / 4];
            casts.back().push_back(group.start[i % 4]);
            const Vector3f start = group.start[i % 4], end = group.end[i % 4];
            const float radius = group.radius[i % 4];
            if (start.y < radius || end.y > radius)
                continue;
            const float t = (start.y - radius) / (start.y - end.y);
            const Vector3f direction = Normalize(end - start);
            collisions.push_back(ParticleCollisionRecord{i, start, direction, Vector3f(0, 1, 0), start + (end - start) * t, 7, 7});
            if (parameters.colliderForce > 0.0f)
                forces.push_back(ParticleForceRecord{direction * parameters.colliderForce, start + (end - start) * t, 9});
        }
    }
    void ApplyParticleForces(const std::vector<ParticleForceRecord>&) override {}
    void TestParticlesAgainstColliders(std::vector<ParticleLaneGroup>&, Collider* const*, size_t) override {}
    bool Raycast(int32_t, const Vector3f&, const Vector3f&, int32_t, int32_t, RaycastHit&, float) override { return false; }
    void RaycastAll(int32_t, const Vector3f&, const Vector3f&, int32_t, int32_t, std::vector<RaycastHit>&, float) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }

    // Each call's ray starts.
    std::vector<std::vector<Vector3f>> casts;
    float step = 0.0f;
    bool dynamic = false;
};

// World collisions against the floor: particles of size 0.1 (radius 0.05), one step of 0.1 s.
class ParticleWorldCollisionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        settings.moveWithTransform = kSimulationSpaceWorld;
        collision.enabled = true;
        collision.type = 1;
        world.raycast = &floor;
        world.scene3D = 3;
    }
    // count particles at x = 0.1 i / count (one voxel column), height y, falling at speed.
    void Place(size_t count, float y, float speed)
    {
        particles.Resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            const float position[3] = {0.1f * float(i) / float(count), y, 0.1f};
            for (int c = 0; c < 3; ++c)
            {
                particles.position[c][i] = position[c];
                particles.velocity[c][i] = c == 1 ? -speed : 0.0f;
                particles.animatedVelocity[c][i] = 0.0f;
            }
            particles.size[0][i] = 0.1f;
            particles.agePercent[i] = 10.0f;
            particles.invStartLifetime[i] = 1.0f;
        }
    }
    // A frame's preparation and its budget, then one step.
    void Frame(int64_t budget)
    {
        collision.PreparePlanes(planes);
        state.rayBudget = budget;
        Step();
    }
    void Step() { collision.Update(planes, world, settings, state, particles, 0, particles.GetParticleCount(), 0.1f, nullptr, nullptr); }
    // The particles the last call cast rays for, as [first, last], told by their x.
    std::pair<int, int> LastWindow() const
    {
        const float count = float(particles.GetParticleCount());
        const std::vector<Vector3f>& cast = floor.casts.back();
        return {int(std::lround(cast.front().x * count / 0.1f)), int(std::lround(cast.back().x * count / 0.1f))};
    }

    FloorRaycast floor;
    ParticleCollisionWorld world;
    CollisionModule collision{kMemTempAlloc};
    dynamic_array<ParticleCollisionPlane> planes{kMemTempAlloc};
    ParticleSystemParticles particles{kMemTempAlloc};
    ParticleSystemReadOnlyState settings{kMemTempAlloc};
    ParticleSystemState state;
};

TEST_F(ParticleWorldCollisionTest, TheRayWindowWalksThroughTheParticlesByTheFramesBudget)
{
    collision.quality = 1;
    Place(20, 5.0f, 1.0f);
    Frame(8);
    ASSERT_EQ(floor.casts.size(), 1u);
    EXPECT_EQ(LastWindow(), std::make_pair(0, 7));
    Frame(8);
    EXPECT_EQ(LastWindow(), std::make_pair(8, 15));
    Frame(8);
    EXPECT_EQ(LastWindow(), std::make_pair(16, 19));
    EXPECT_EQ(state.nextRayIndex, 24);
    EXPECT_EQ(state.rayBudget, 4) << "what is left serves a further step of the frame";
    Frame(8);
    EXPECT_EQ(LastWindow(), std::make_pair(0, 7)) << "the window wrapped";

    // A further step of frame 3 starts over with the rest of the budget; the next frame goes on.
    state.nextRayIndex = 24;
    state.rayBudget = 4;
    Step();
    EXPECT_EQ(LastWindow(), std::make_pair(0, 3));
    EXPECT_EQ(state.rayBudget, 0);
    Frame(8);
    EXPECT_EQ(LastWindow(), std::make_pair(4, 11));
    EXPECT_FALSE(floor.dynamic) << "moving bodies are left out of cached queries";

    // Quality 0 keeps no cache: every particle casts in every step, whatever the budget.
    CollisionModule high(kMemTempAlloc);
    high.type = 1;
    high.PreparePlanes(planes);
    EXPECT_EQ(high.GetActiveCache(), nullptr);
    high.Update(planes, world, settings, state, particles, 0, 20, 0.1f, nullptr, nullptr);
    EXPECT_EQ(floor.casts.back().size(), 20u);
    EXPECT_TRUE(floor.dynamic);
    EXPECT_FLOAT_EQ(floor.step, 0.1f);
}

TEST_F(ParticleWorldCollisionTest, EveryRayOfQualityZeroBouncesItsParticleAndPushesTheBody)
{
    collision.colliderForce = 2.0f;
    Place(6, 0.02f, 1.0f); // from 0.12 to 0.02: the radius touches the floor at 0.05 on the way
    Frame(0);
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(particles.velocity[1][i], 1.0f, 1e-5f) << i;
        EXPECT_NEAR(particles.position[1][i], 0.08f, 1e-5f) << i; // 0.03 in, 0.03 back out
    }
    ASSERT_EQ(state.colliderForces.size(), 6u);
    EXPECT_EQ(state.colliderForces[0].rigidbody, 9);
    EXPECT_NEAR(state.colliderForces[0].force.y, -2.0f, 1e-5f);

    // Without any physics the particles pass through.
    world = ParticleCollisionWorld();
    Place(6, 0.02f, 1.0f);
    Step();
    EXPECT_EQ(particles.velocity[1][0], -1.0f);
}

TEST_F(ParticleWorldCollisionTest, ALocalSystemCastsInTheWorldAndBouncesInItsOwnSpace)
{
    settings.moveWithTransform = kSimulationSpaceLocal;
    state.simulationMatrix.SetTranslate(Vector3f(0, 5, 0));
    particles.SetCollisionEventsEnabled(true);
    Place(1, -4.97f, 1.0f); // world 0.03, from 0.13
    Frame(0);
    EXPECT_NEAR(particles.position[1][0], -4.93f, 1e-4f);
    EXPECT_NEAR(particles.velocity[1][0], 1.0f, 1e-5f);
    ASSERT_EQ(particles.collisionEvents.size(), 1u);
    EXPECT_NEAR(particles.collisionEvents[0].intersection.y, 0.05f, 1e-4f) << "events are in the world";
    EXPECT_EQ(particles.collisionEvents[0].colliderInstanceID, 7);
}

TEST_F(ParticleWorldCollisionTest, CachedSurfacesServeTheOthersWhereTheyCrossThemInTheStep)
{
    collision.quality = 1;
    Place(8, 1.0f, 1.0f);
    Frame(4); // particles 0..3 cast four voxels down, find the floor beyond their step
    ASSERT_NE(collision.GetActiveCache(), nullptr);
    EXPECT_EQ(collision.GetActiveCache()->GetUsedCount(), 1u);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(particles.velocity[1][i], -1.0f) << "nobody crossed the surface yet: " << i;

    // No rays left: every particle looks its cell up, and those that cross the surface bounce.
    Place(8, 0.02f, 1.0f);
    particles.position[1][5] = 0.03f; // from 0.04: the surface was behind it all along
    particles.velocity[1][5] = -0.1f;
    particles.velocity[1][6] = 1.0f; // rising: another direction, no entry
    particles.position[0][7] = 3.0f; // another cell
    const size_t casts = floor.casts.size();
    Frame(0);
    EXPECT_EQ(floor.casts.size(), casts);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_NEAR(particles.velocity[1][i], 1.0f, 1e-5f) << i;
        EXPECT_NEAR(particles.position[1][i], 0.08f, 1e-5f) << i;
    }
    EXPECT_EQ(particles.velocity[1][5], -0.1f);
    EXPECT_EQ(particles.velocity[1][6], 1.0f);
    EXPECT_EQ(particles.velocity[1][7], -1.0f);
}
} // namespace
