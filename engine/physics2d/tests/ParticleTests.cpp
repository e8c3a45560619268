#include <vector>
#include "engine/objects/GameObjectUtility.h"
#include "engine/physics2d/ParticleCollisions2D.h"
#include "engine/physics2d/solver/RigidBody.h"
#include "engine/physics2d/tests/Physics2DFixture.h"

namespace
{
struct ParticleLane2D
{
    Vector2f start;
    Vector2f end;
    float radius;
};

// Particles driven as the particle system's update job drives them, packed four to a packet.
class ParticleCollision2DTest : public Physics2DTest
{
protected:
    static std::vector<ParticlePacket2D> Pack(const std::vector<ParticleLane2D>& lanes)
    {
        std::vector<ParticlePacket2D> packets((lanes.size() + 3) / 4);
        for (size_t i = 0; i < packets.size() * 4; ++i)
        {
            ParticlePacket2D& packet = packets[i / 4];
            size_t lane = i % 4;
            ParticleLane2D particle = i < lanes.size() ? lanes[i] : ParticleLane2D{Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), 0.0f};
            packet.index[lane] = int32_t(i < lanes.size() ? i : 1000);
            packet.startX[lane] = particle.start.x;
            packet.startY[lane] = particle.start.y;
            packet.z[lane] = 2.0f;
            packet.endX[lane] = particle.end.x;
            packet.endY[lane] = particle.end.y;
            packet.unused[lane] = 0.0f;
            packet.radius[lane] = particle.radius;
        }
        return packets;
    }

    void Query(const std::vector<ParticleLane2D>& lanes)
    {
        m_Collisions.clear();
        m_Forces.clear();
        std::vector<ParticlePacket2D> packets = Pack(lanes);
        Manager().QueryParticleCollisions(Manager().GetDefaultPhysicsScene(), 0.1f, packets.data(), int32_t(lanes.size()), m_Settings,
                                          m_Collisions, m_Forces);
    }

    ParticleCollisionSettings2D m_Settings{-1, 16, 0.0f, 1, 0, 0, 0};
    dynamic_array<ParticleCollision2D> m_Collisions{kMemTempAlloc};
    dynamic_array<ParticleForce2D> m_Forces{kMemTempAlloc};
};

TEST_F(ParticleCollision2DTest, AParticleInsideABoxIsPushedOutByAtMostTheLinearCorrection)
{
    GameObject& block = MakeBox("Block", Vector2f(0.0f, 0.0f), Vector2f(6.0f, 6.0f), kRigidbodyStatic);
    GameObject& plain = MakeBox("Plain", Vector2f(10.0f, 0.0f), Vector2f(1.0f, 1.0f), -1);
    Query({{Vector2f(0.0f, 1.0f), Vector2f(0.0f, 0.5f), 0.1f},
           {Vector2f(5.0f, 5.0f), Vector2f(5.0f, 5.0f), 0.1f},
           {Vector2f(10.0f, 1.0f), Vector2f(10.0f, 0.0f), 0.1f}});
    ASSERT_EQ(m_Collisions.size(), 2u);
    const ParticleCollision2D& hit = m_Collisions[0];
    EXPECT_EQ(hit.particleIndex, 0);
    EXPECT_EQ(hit.startPosition, Vector3f(0.0f, 1.0f, 2.0f));
    EXPECT_EQ(hit.direction, Vector3f(0.0f, -1.0f, 0.0f));
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    // Collided at time 0, 2.11 deep: the push-out stops at the linear correction limit.
    EXPECT_NEAR(hit.position.y, 1.0f + Settings().GetMaxLinearCorrection(), 1e-5f);
    EXPECT_EQ(hit.position.z, 2.0f);
    EXPECT_EQ(hit.collider, BoxOf(block).GetInstanceID());
    EXPECT_EQ(hit.rigidbody, BodyOf(block).GetInstanceID());

    // Falling onto a collider without a body: touches its top, and names the collider twice.
    const ParticleCollision2D& landed = m_Collisions[1];
    EXPECT_EQ(landed.particleIndex, 2);
    EXPECT_NEAR(landed.position.y, 0.6f, 0.02f);
    EXPECT_EQ(landed.rigidbody, BoxOf(plain).GetInstanceID());
    EXPECT_TRUE(m_Forces.empty());

    // Particles too small to collide, and no room for candidates.
    Query({{Vector2f(0.0f, 2.5f), Vector2f(0.0f, 2.0f), 0.0001f}});
    EXPECT_TRUE(m_Collisions.empty());
    m_Settings.maxCollisionShapes = 0;
    Query({{Vector2f(0.0f, 2.5f), Vector2f(0.0f, 2.0f), 0.1f}});
    EXPECT_TRUE(m_Collisions.empty());
}

TEST_F(ParticleCollision2DTest, OnlyTheFirstShapesFoundAreCandidates)
{
    MakeBox("Left", Vector2f(-2.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyStatic);
    MakeBox("Right", Vector2f(2.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyStatic);
    std::vector<ParticleLane2D> rain = {{Vector2f(-2.0f, 2.0f), Vector2f(-2.0f, 0.0f), 0.1f}, {Vector2f(2.0f, 2.0f), Vector2f(2.0f, 0.0f), 0.1f}};
    Query(rain);
    EXPECT_EQ(m_Collisions.size(), 2u);
    m_Settings.maxCollisionShapes = 1;
    Query(rain);
    EXPECT_EQ(m_Collisions.size(), 1u);
    m_Settings.layerMask = 0;
    m_Settings.maxCollisionShapes = 16;
    Query(rain);
    EXPECT_TRUE(m_Collisions.empty());
}

TEST_F(ParticleCollision2DTest, DynamicBodiesAreHitAndPushedOnlyWhenAsked)
{
    GameObject& crate = MakeBox("Crate", Vector2f(0.0f, 0.0f), Vector2f(2.0f, 2.0f), kRigidbodyDynamic);
    BodyOf(crate).SetGravityScale(0.0f);
    std::vector<ParticleLane2D> falling = {{Vector2f(0.5f, 3.0f), Vector2f(0.5f, 0.0f), 0.1f}};
    m_Settings.collidesWithDynamic = 0;
    Query(falling);
    EXPECT_TRUE(m_Collisions.empty());

    m_Settings.collidesWithDynamic = 1;
    m_Settings.colliderForce = 2.0f;
    m_Settings.multiplyColliderForceByParticleSpeed = 1;
    Query(falling);
    ASSERT_EQ(m_Collisions.size(), 1u);
    ASSERT_EQ(m_Forces.size(), 1u);
    EXPECT_NEAR(m_Forces[0].force.y, -2.0f * 30.0f, 1e-3f); // 3 units in 0.1 s
    EXPECT_NEAR(m_Forces[0].point.y, 1.0f, 0.02f);
    EXPECT_NEAR(m_Forces[0].point.x, 0.5f, 1e-5f);

    p2RigidBody& body = *BodyOf(crate).GetBody();
    body.PutToSleep();
    Manager().ApplyParticleForces(m_Forces);
    EXPECT_TRUE(body.IsAwake());
    EXPECT_NEAR(body.force.y, -60.0f, 1e-3f);
    EXPECT_NEAR(body.torque, 0.5f * -60.0f, 1e-3f); // pushed down right of the centre: clockwise

    // Grazing along the top, and not moving at all: no push.
    m_Settings.multiplyColliderForceByParticleSpeed = 0;
    m_Settings.multiplyColliderForceByCollisionAngle = 1;
    Query({{Vector2f(-0.5f, 1.08f), Vector2f(0.5f, 1.08f), 0.1f}, {Vector2f(0.0f, 0.5f), Vector2f(0.0f, 0.5f), 0.1f}});
    ASSERT_EQ(m_Forces.size(), 2u);
    EXPECT_EQ(m_Forces[0].force, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_Collisions[1].direction, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_Forces[1].force, Vector3f(0.0f, 0.0f, 0.0f));

    // A body gone before its forces are applied is skipped.
    InstanceID gone = BodyOf(crate).GetInstanceID();
    DestroyObjectHighLevel(&crate);
    m_Forces[0].rigidbody = gone;
    Manager().ApplyParticleForces(m_Forces);
}

TEST_F(ParticleCollision2DTest, TriggerTestFlagsParticlesCrossingSolidColliders)
{
    GameObject& wall = MakeBox("Wall", Vector2f(0.0f, 0.0f), Vector2f(0.1f, 4.0f), kRigidbodyStatic);
    GameObject& sensor = MakeBox("Sensor", Vector2f(5.0f, 0.0f), Vector2f(4.0f, 4.0f), kRigidbodyStatic);
    BoxOf(sensor).SetIsTrigger(true);
    std::vector<ParticlePacket2D> base = Pack({{Vector2f(-1.0f, 0.0f), Vector2f(1.0f, 0.0f), 0.1f},  // through the wall
                                               {Vector2f(-1.0f, 3.0f), Vector2f(1.0f, 3.0f), 0.1f},  // above it
                                               {Vector2f(5.0f, 0.0f), Vector2f(5.0f, 0.5f), 0.1f},   // inside the trigger
                                               {Vector2f(0.0f, 1.0f), Vector2f(0.0f, 1.0f), 0.1f}}); // resting inside the wall
    ParticleTriggerPacket2D packet{base[0], {0, 0, 0, 0}};
    Collider2D* colliders[] = {&BoxOf(sensor), &BoxOf(wall)};
    Manager().TestParticleTriggers(&packet, 1, colliders, 2);
    EXPECT_EQ(packet.inside[0], 1);
    EXPECT_EQ(packet.inside[1], 0);
    EXPECT_EQ(packet.inside[2], 0);
    EXPECT_EQ(packet.inside[3], 1);

    // Flags are only ever set.
    packet.inside[1] = 1;
    Manager().TestParticleTriggers(&packet, 1, colliders, 2);
    EXPECT_EQ(packet.inside[1], 1);
}
} // namespace
