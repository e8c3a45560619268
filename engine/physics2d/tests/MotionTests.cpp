#include <cmath>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/RootMotionData.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/tests/Physics2DFixture.h"

namespace
{
class Motion2DTest : public Physics2DTest
{
protected:
    Rigidbody2D& FloatingBody(const Vector2f& position, int32_t type = kRigidbodyDynamic)
    {
        GameObject& box = MakeBox("Body", position, Vector2f(1.0f, 1.0f), type);
        BodyOf(box).SetGravityScale(0.0f);
        BodyOf(box).SetAngularDrag(0.0f);
        return BodyOf(box);
    }
};

TEST_F(Motion2DTest, MoveRequestsKeepVelocityWritesForAfterTheStep)
{
    Rigidbody2D& body = FloatingBody(Vector2f(0.0f, 0.0f));
    body.SetVelocity(Vector2f(1.0f, 0.0f));
    body.MovePosition(Vector2f(0.0f, 2.0f));
    body.SetVelocity(Vector2f(-3.0f, 0.0f)); // waits for the request to end
    EXPECT_EQ(body.GetVelocity(), Vector2f(-3.0f, 0.0f));
    Step();
    EXPECT_NEAR(body.GetPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(body.GetPosition().y, 2.0f, 1e-4f);
    EXPECT_EQ(body.GetVelocity(), Vector2f(-3.0f, 0.0f));
    Step();
    EXPECT_NEAR(body.GetPosition().x, -0.06f, 1e-4f);

    // The shortest way round, and an angular velocity saved for after the step.
    body.SetRotation(170.0f);
    body.MoveRotation(-170.0f);
    body.SetAngularVelocity(90.0f);
    EXPECT_NEAR(body.GetAngularVelocity(), 90.0f, 1e-3f);
    Step();
    EXPECT_NEAR(body.GetRotation(), 190.0f, 1e-2f);
    EXPECT_NEAR(body.GetAngularVelocity(), 90.0f, 1e-3f);
    Step();
    EXPECT_NEAR(body.GetRotation(), 191.8f, 1e-2f);

    // A teleport ends a pending request.
    body.MovePosition(Vector2f(50.0f, 50.0f));
    body.SetPosition(Vector2f(5e6f, -2.0f));
    EXPECT_EQ(body.GetPosition(), Vector2f(1e6f, -2.0f));
    EXPECT_FALSE(body.GetInterpolation().linearVelocitySaved);
}

TEST_F(Motion2DTest, StaticBodiesRefuseVelocitiesAndMoves)
{
    Rigidbody2D& body = FloatingBody(Vector2f(0.0f, 0.0f), kRigidbodyStatic);
    LogCapture log;
    body.SetVelocity(Vector2f(1.0f, 0.0f));
    body.SetAngularVelocity(1.0f);
    body.MovePosition(Vector2f(1.0f, 0.0f));
    body.MoveRotation(1.0f);
    EXPECT_TRUE(log.HasMessage("Cannot use 'velocity' on a static body."));
    EXPECT_TRUE(log.HasMessage("Cannot use 'angularVelocity' on a static body."));
    EXPECT_TRUE(log.HasMessage("Cannot use 'MovePosition' on a static body."));
    EXPECT_TRUE(log.HasMessage("Cannot use 'MoveRotation' on a static body."));
    EXPECT_EQ(body.GetVelocity(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(body.GetWorldCenterOfMass(), Vector2f(0.0f, 0.0f));
    Step();
    EXPECT_EQ(body.GetPosition(), Vector2f(0.0f, 0.0f));
}

TEST_F(Motion2DTest, ForcesReachOnlyDynamicBodiesAndWakeThem)
{
    Rigidbody2D& kinematic = FloatingBody(Vector2f(-5.0f, 0.0f), kRigidbodyKinematic);
    kinematic.AddForce(Vector2f(10.0f, 0.0f), kForceMode2DImpulse);
    EXPECT_EQ(kinematic.GetVelocity(), Vector2f(0.0f, 0.0f));

    Rigidbody2D& body = FloatingBody(Vector2f(0.0f, 0.0f));
    body.SetMass(2.0f);
    body.SetSleepState(true);
    ASSERT_TRUE(body.IsSleeping());
    body.AddForce(Vector2f(4.0f, 0.0f), kForceMode2DImpulse);
    EXPECT_FALSE(body.IsSleeping());
    EXPECT_EQ(body.GetVelocity(), Vector2f(2.0f, 0.0f));

    // An impulse above the centre turns the body counter-clockwise (positive) when pushed left.
    body.AddForceAtPosition(Vector2f(-1.0f, 0.0f), Vector2f(0.0f, 1.0f), kForceMode2DImpulse);
    EXPECT_GT(body.GetAngularVelocity(), 0.0f);
    body.AddTorque(1.0f, kForceMode2DForce);
    EXPECT_EQ(body.GetBody()->torque, 1.0f);
    body.AddForce(Vector2f(0.0f, 3.0f), kForceMode2DForce);
    EXPECT_EQ(body.GetBody()->force.y, 3.0f);
}

TEST_F(Motion2DTest, ConversionsBetweenWorldAndBodySpace)
{
    Rigidbody2D& body = FloatingBody(Vector2f(10.0f, 5.0f));
    body.SetRotation(90.0f);
    Vector2f local = body.GetPoint(Vector2f(10.0f, 7.0f));
    EXPECT_NEAR(local.x, 2.0f, 1e-5f);
    EXPECT_NEAR(local.y, 0.0f, 1e-5f);
    Vector2f world = body.GetRelativePoint(Vector2f(2.0f, 0.0f));
    EXPECT_NEAR(world.x, 10.0f, 1e-5f);
    EXPECT_NEAR(world.y, 7.0f, 1e-5f);
    Vector2f vector = body.GetRelativeVector(Vector2f(1.0f, 0.0f));
    EXPECT_NEAR(vector.y, 1.0f, 1e-5f);
    EXPECT_NEAR(body.GetVector(vector).x, 1.0f, 1e-5f);

    body.SetAngularVelocity(57.29578f); // 1 rad/s
    Vector2f pointVelocity = body.GetPointVelocity(Vector2f(11.0f, 5.0f));
    EXPECT_NEAR(pointVelocity.y, 1.0f, 1e-4f);

    // A body of an inactive GameObject has no solver body: the transform answers.
    GameObject& idle = MakeBox("Idle", Vector2f(3.0f, 4.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    idle.Deactivate(kDeactivateNormal);
    ASSERT_EQ(BodyOf(idle).GetBody(), nullptr);
    EXPECT_EQ(BodyOf(idle).GetPosition(), Vector2f(3.0f, 4.0f));
    EXPECT_EQ(BodyOf(idle).GetPoint(Vector2f(1.0f, 1.0f)), Vector2f(0.0f, 0.0f));
    EXPECT_FALSE(BodyOf(idle).IsSleeping());
}

// With auto-sync on, every conversion first takes in a transform the script moved.
TEST_F(Motion2DTest, ConversionsSeeATransformMovedSinceTheStep)
{
    Settings().SetAutoSyncTransforms(true);
    Rigidbody2D& body = FloatingBody(Vector2f(0.0f, 0.0f));
    body.GetGameObject().GetTransform()->SetPosition(Vector3f(4.0f, -2.0f, 0.0f));
    EXPECT_EQ(body.GetWorldCenterOfMass(), Vector2f(4.0f, -2.0f));
    body.GetGameObject().GetTransform()->SetPosition(Vector3f(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(body.GetRelativePoint(Vector2f(1.0f, 0.0f)), Vector2f(2.0f, 1.0f));
    Settings().SetAutoSyncTransforms(false);
}

TEST_F(Motion2DTest, RootMotionCancelsGravityByItsWeight)
{
    GameObject& box = MakeBox("Walker", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    Rigidbody2D& body = BodyOf(box);
    body.SetMass(2.0f);
    RootMotionData motion{Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), 0.0f, 0};
    box.SendMessage(kOnAnimatorMoveBuiltin, MessageData{&MessageParameterType::RootMotionData, &motion});
    EXPECT_EQ(motion.didApply, 1);
    EXPECT_NEAR(body.GetBody()->force.y, 9.81f * 2.0f, 1e-4f);

    // A handled record is left alone.
    body.GetBody()->force = p2Vector2{0.0f, 0.0f};
    body.OnAnimatorMove(motion);
    EXPECT_EQ(body.GetBody()->force.y, 0.0f);
}

TEST_F(Motion2DTest, TouchingFollowsThePairState)
{
    GameObject& ground = MakeBox("Ground", Vector2f(0.0f, 0.0f), Vector2f(10.0f, 1.0f), kRigidbodyStatic);
    GameObject& crate = MakeBox("Crate", Vector2f(0.0f, 0.99f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    EXPECT_FALSE(BodyOf(crate).IsTouching(&BoxOf(ground)));
    Step();
    EXPECT_TRUE(BodyOf(crate).IsTouching(&BoxOf(ground)));
    EXPECT_FALSE(BodyOf(crate).IsTouching(nullptr));
    BodyOf(crate).SetPosition(Vector2f(0.0f, 10.0f));
    Step();
    EXPECT_FALSE(BodyOf(crate).IsTouching(&BoxOf(ground))); // the pair left: exit, not touching
}
} // namespace
