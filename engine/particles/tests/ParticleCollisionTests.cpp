#include <gtest/gtest.h>
#include <cmath>
#include "engine/objects/GameObjectUtility.h"
#include "engine/particles/CollisionModule.h"
#include "engine/particles/tests/ParticleFrameFixture.h"
#include "engine/particles/tests/ParticleTestSupport.h"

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
    collision.Reset();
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
