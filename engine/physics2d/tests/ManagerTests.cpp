#include <cmath>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/tests/Physics2DFixture.h"

namespace
{
constexpr float kDegrees2D = 57.29578f;

// A dynamic box without gravity, moving and spinning as asked, drawn with the given interpolation.
Rigidbody2D& DriftingBody(GameObject& gameObject, int32_t interpolation, Vector2f velocity, float angularVelocity)
{
    Rigidbody2D& body = *gameObject.QueryComponent<Rigidbody2D>();
    body.SetGravityScale(0.0f);
    body.SetAngularDrag(0.0f);
    body.SetInterpolation(interpolation);
    body.GetBody()->linearVelocity = p2Vector2{velocity.x, velocity.y};
    body.GetBody()->angularVelocity = angularVelocity;
    return body;
}
} // namespace

TEST_F(Physics2DTest, ANegativeStepIsRefusedAndAZeroStepRuns)
{
    MakeBox("Box", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    LogCapture log;
    EXPECT_FALSE(Manager().Simulate(Scene(), -0.01f));
    EXPECT_TRUE(log.HasMessage("2D Physics Simulate(...) was called with a negative time.  This is not supported therefore the simulation was not run."));
    EXPECT_FLOAT_EQ(Scene().m_LastSimulationStep, 0.0f);
    Scene().m_LastSimulationStep = 1.0f;
    EXPECT_TRUE(Manager().Simulate(Scene(), 0.0f));
    EXPECT_FLOAT_EQ(Scene().m_LastSimulationStep, 0.0f);
}

TEST_F(Physics2DTest, ASceneWithOnlyItsGroundBodyIsNotStepped)
{
    Scene().m_LastSimulationTime = 7.0;
    EXPECT_TRUE(Scene().IsEmpty());
    EXPECT_TRUE(Manager().Simulate(Scene(), 0.02f));
    EXPECT_EQ(Scene().m_LastSimulationTime, 7.0);
}

TEST_F(Physics2DTest, SimulateFromACollisionHandlerIsRefusedAndTheRunningStepCompletes)
{
    MakeBox("Ground", Vector2f(0.0f, -0.5f), Vector2f(20.0f, 1.0f), kRigidbodyStatic);
    GameObject& box = MakeBox("Box", Vector2f(0.0f, 0.49f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    static bool s_Result;
    s_Result = true;
    Record(box).onMessage = [](ContactRecorder&) {
        PhysicsManager2D& manager = *GetPhysicsManager2DInstance();
        s_Result = manager.Simulate(*manager.GetPhysicsScene(0), 0.02f);
    };
    LogCapture log;
    Step();
    EXPECT_FALSE(s_Result);
    EXPECT_TRUE(log.HasMessage("2D Physics Simulate(...) was called from a physics callback.  This is not supported as it can cause many "
                               "side effects therefore the simulation was not run."));
    EXPECT_EQ(CountMessages("OnCollisionEnter2D", box.GetInstanceID()), 1);
    EXPECT_FALSE(Scene().m_Simulating);
    Record(box).onMessage = nullptr;
    EXPECT_TRUE(Manager().Simulate(Scene(), 0.02f));
}

TEST_F(Physics2DTest, InterpolationBlendsThePreviousAndCurrentPoses)
{
    GameObject& box = MakeBox("Box", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    Rigidbody2D& body = DriftingBody(box, kInterpolateInterpolate, Vector2f(1.0f, 2.0f), 0.0f);
    // Before the first step nothing is interpolated.
    Manager().InterpolateScene(Scene(), 0.01);
    EXPECT_EQ(box.GetTransform()->GetPosition().x, 0.0f);
    Step(2);
    Rigidbody2DInterpolation& record = body.GetInterpolation();
    ASSERT_TRUE(record.previousPoseValid);
    for (float t : {0.0f, 0.25f, 1.0f})
    {
        Manager().InterpolateScene(Scene(), Scene().m_LastSimulationTime + double(t * 0.02f));
        Vector3f position = box.GetTransform()->GetPosition();
        EXPECT_NEAR(position.x, t * record.currentPosition.x + (1.0f - t) * record.previousPosition.x, 1e-6f) << t;
        EXPECT_NEAR(position.y, t * record.currentPosition.y + (1.0f - t) * record.previousPosition.y, 1e-6f) << t;
    }
    EXPECT_NE(record.currentPosition.x, record.previousPosition.x);
}

TEST_F(Physics2DTest, ExtrapolationTurnsASpinningBodyOnByItsAngularVelocity)
{
    GameObject& box = MakeBox("Box", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    Rigidbody2D& body = DriftingBody(box, kInterpolateExtrapolate, Vector2f(0.0f, 0.0f), 90.0f / kDegrees2D);
    Step(2);
    float stepped = AngleAboutZ(body.GetInterpolation().currentRotation) * kDegrees2D;
    Manager().InterpolateScene(Scene(), Scene().m_LastSimulationTime + 0.1);
    float extrapolated = AngleAboutZ(box.GetTransform()->GetRotation()) * kDegrees2D;
    EXPECT_NEAR(extrapolated - stepped, 9.0f, 0.01f);
}

TEST_F(Physics2DTest, ATinyMoveWhileInterpolatingDoesNotResetTheBody)
{
    GameObject& box = MakeBox("Box", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    Rigidbody2D& body = DriftingBody(box, kInterpolateInterpolate, Vector2f(1.0f, 0.0f), 0.0f);
    Step(2);
    float bodyX = body.GetBody()->transform.p.x;
    Vector3f position = box.GetTransform()->GetPosition();
    box.GetTransform()->SetPosition(Vector3f(position.x + 0.00005f, position.y, position.z));
    Manager().SyncTransforms();
    EXPECT_EQ(body.GetBody()->transform.p.x, bodyX);
    EXPECT_TRUE(body.GetInterpolation().previousPoseValid);

    box.GetTransform()->SetPosition(Vector3f(position.x + 0.5f, position.y, position.z));
    Manager().SyncTransforms();
    EXPECT_FLOAT_EQ(body.GetBody()->transform.p.x, position.x + 0.5f);
    EXPECT_FALSE(body.GetInterpolation().previousPoseValid);
}

TEST_F(Physics2DTest, OnlyStaticBodiesBelowTheRootAreWrittenBack)
{
    GameObject& root = MakeBox("Root", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyStatic);
    GameObject& parent = MakeObject("Parent", {"Transform"});
    GameObject& child = MakeBox("Child", Vector2f(5.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyStatic);
    child.GetTransform()->SetParent(parent.GetTransform());
    Step();
    BodyOf(root).GetBody()->SetPositionAndAngle(p2Vector2{3.0f, 0.0f}, 0.0f);
    BodyOf(child).GetBody()->SetPositionAndAngle(p2Vector2{8.0f, 0.0f}, 0.0f);
    Step();
    EXPECT_EQ(root.GetTransform()->GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(child.GetTransform()->GetPosition().x, 8.0f);
}

TEST_F(Physics2DTest, AChildKinematicBodyFollowsItsTransformUnderAnAwakeParent)
{
    GameObject& parent = MakeBox("Parent", Vector2f(0.0f, 10.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    GameObject& child = MakeBox("Child", Vector2f(3.0f, 10.0f), Vector2f(1.0f, 1.0f), kRigidbodyKinematic);
    child.GetTransform()->SetParent(parent.GetTransform());
    ASSERT_EQ(BodyOf(child).GetParentBody(), &BodyOf(parent));
    Step(5);
    // The parent fell and carried the child's transform; the kinematic body was put where its
    // transform is.
    float childY = child.GetTransform()->GetPosition().y;
    EXPECT_LT(childY, 10.0f);
    EXPECT_FLOAT_EQ(BodyOf(child).GetBody()->transform.p.y, childY);
}

TEST_F(Physics2DTest, DestroyingAnUnknownSceneIsAnErrorAndChangesNothing)
{
    PhysicsSceneHandle2D extra = Manager().CreatePhysicsScene();
    EXPECT_EQ(extra, 1);
    LogCapture log;
    Manager().DestroyPhysicsScene(42);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_NE(Manager().GetPhysicsScene(extra), nullptr);
    Manager().DestroyPhysicsScene(extra);
    EXPECT_EQ(Manager().GetPhysicsScene(extra), nullptr);
    EXPECT_EQ(Manager().CreatePhysicsScene(), 2);
}

TEST_F(Physics2DTest, DestroyingASceneBeforeItsObjectsLeavesThemWithoutBodiesOrShapes)
{
    GameObject& box = MakeBox("Box", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    GameObject& ground = MakeBox("Ground", Vector2f(0.0f, -1.0f), Vector2f(5.0f, 1.0f), -1);
    Step();
    Manager().DestroyPhysicsScene(Manager().GetDefaultPhysicsScene());
    EXPECT_EQ(BodyOf(box).GetBody(), nullptr);
    EXPECT_TRUE(BoxOf(box).GetShapes().empty());
    EXPECT_TRUE(BoxOf(ground).GetShapes().empty());
    DestroyObjectHighLevel(&box);
    DestroyObjectHighLevel(&ground);
}

TEST_F(Physics2DTest, ASceneLoadLeavingOnlyTheGroundBodyGivesTheSceneANewWorld)
{
    // A mark on the world that only a new world loses.
    GameObject& box = MakeBox("Box", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    Scene().GetWorld()->gravity = p2Vector2{1.0f, 1.0f};
    GetGlobalCallbacks().afterLevelLoad.InvokeCallbacks();
    EXPECT_EQ(Scene().GetWorld()->gravity.x, 1.0f);
    DestroyObjectHighLevel(&box);
    ASSERT_TRUE(Scene().IsEmpty());
    GetGlobalCallbacks().afterLevelLoad.InvokeCallbacks();
    ASSERT_NE(Scene().GetWorld(), nullptr);
    EXPECT_EQ(Scene().GetWorld()->gravity.y, -9.81f);
    EXPECT_TRUE(Scene().IsEmpty());
}

TEST_F(Physics2DTest, ANewWorldWithoutSettingsHasNoGravityAndASleepingGroundBody)
{
    SetGameManagerByIndex(kManagerPhysics2DSettings, nullptr);
    PhysicsSceneHandle2D extra = Manager().CreatePhysicsScene();
    PhysicsScene2D& scene = *Manager().GetPhysicsScene(extra);
    EXPECT_EQ(scene.GetWorld()->gravity.x, 0.0f);
    EXPECT_EQ(scene.GetWorld()->gravity.y, 0.0f);
    const p2RigidBody& ground = *scene.GetGroundBody();
    EXPECT_TRUE(ground.IsStatic());
    EXPECT_FALSE(ground.IsAwake());
    EXPECT_TRUE(ground.Has(p2RigidBody::AutoSleep));
    EXPECT_TRUE(ground.Has(p2RigidBody::Active));
    EXPECT_EQ(ground.gravityScale, 1.0f);
    EXPECT_TRUE(scene.IsEmpty());
    Manager().DestroyPhysicsScene(extra);
    SetGameManagerByIndex(kManagerPhysics2DSettings, &Settings());
}

// Gravity reaches every scene's world and wakes the dynamic bodies it pulls; none is woken by
// no gravity at all.
TEST_F(Physics2DTest, ChangingGravityWakesTheDynamicBodiesItPulls)
{
    GameObject& pulled = MakeBox("Pulled", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    GameObject& floating = MakeBox("Floating", Vector2f(3.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    GameObject& kinematic = MakeBox("Kinematic", Vector2f(6.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyKinematic);
    BodyOf(floating).SetGravityScale(0.0f);
    PhysicsSceneHandle2D extra = Manager().CreatePhysicsScene();
    auto sleepAll = [&] {
        for (GameObject* box : {&pulled, &floating, &kinematic})
            BodyOf(*box).SetSleepState(true);
    };

    sleepAll();
    Settings().SetGravity(Vector2f(0.0f, 0.0f));
    EXPECT_FALSE(BodyOf(pulled).IsAwake());
    EXPECT_EQ(Manager().GetPhysicsScene(extra)->GetWorld()->gravity.y, 0.0f);

    Settings().SetGravity(Vector2f(2.0f, -3.0f));
    EXPECT_TRUE(BodyOf(pulled).IsAwake());
    EXPECT_FALSE(BodyOf(floating).IsAwake());
    EXPECT_FALSE(BodyOf(kinematic).IsAwake());
    for (PhysicsSceneHandle2D handle : {Manager().GetDefaultPhysicsScene(), extra})
    {
        EXPECT_EQ(Manager().GetPhysicsScene(handle)->GetWorld()->gravity.x, 2.0f);
        EXPECT_EQ(Manager().GetPhysicsScene(handle)->GetWorld()->gravity.y, -3.0f);
    }
    Manager().DestroyPhysicsScene(extra);
}

TEST_F(Physics2DTest, InterpolationSwitchedOnAfterTheFirstStepTakesEffect)
{
    GameObject& box = MakeBox("Box", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    Step();
    ASSERT_TRUE(Scene().GetInterpolationList().empty());
    Rigidbody2D& body = DriftingBody(box, kInterpolateInterpolate, Vector2f(1.0f, 0.0f), 0.0f);
    Step(2);
    ASSERT_EQ(Scene().GetInterpolationList().size(), 1u);
    EXPECT_TRUE(body.GetInterpolation().previousPoseValid);
    Manager().InterpolateScene(Scene(), Scene().m_LastSimulationTime + 0.01);
    EXPECT_NEAR(box.GetTransform()->GetPosition().x, 0.5f * (body.GetInterpolation().currentPosition.x + body.GetInterpolation().previousPosition.x), 1e-6f);
}

TEST_F(Physics2DTest, BodiesDeeperThanSixtyThreeLevelsShareTheLastDepthList)
{
    GameObject* parent = &MakeObject("Level0", {"Transform"});
    for (int32_t level = 1; level < 70; ++level)
    {
        GameObject& child = MakeObject("Level", {"Transform"});
        child.GetTransform()->SetParent(parent->GetTransform(), false);
        parent = &child;
    }
    core::string error;
    Rigidbody2D& body = *static_cast<Rigidbody2D*>(AddComponent(*parent, TypeOf<Rigidbody2D>(), nullptr, error));
    AddComponent(*parent, TypeOf<BoxCollider2D>(), nullptr, error);
    EXPECT_EQ(body.m_Depth, 63);
    EXPECT_EQ(Scene().GetDepthList(63), &body);
    EXPECT_EQ(Scene().GetDepthList(69), &body);
    Step(3);
    EXPECT_LT(parent->GetTransform()->GetPosition().y, 0.0f);
}
