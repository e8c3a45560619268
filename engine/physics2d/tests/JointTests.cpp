#include <cmath>
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/physics2d/FixedJoint2D.h"
#include "engine/physics2d/HingeJoint2D.h"
#include "engine/physics2d/SliderJoint2D.h"
#include "engine/physics2d/SpringJoint2D.h"
#include "engine/physics2d/solver/Joints.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/tests/Physics2DFixture.h"
#include "engine/physics2d/tests/StoredData2D.h"

namespace
{
// SliderJoint2D as older versions stored it: the angle from the vertical (1), the motor in degrees (3).
struct SliderOlderLayout
{
    int32_t version = 1;
    bool m_AutoConfigureAngle = true;
    float m_Angle = 90.0f;
    bool m_UseMotor = false;
    JointMotor2D m_Motor{180.0f, 10.0f};
    static const char* GetTypeString() { return "SliderJoint2D"; }
    template<class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_AutoConfigureAngle, "m_AutoConfigureAngle");
        transfer.Align();
        transfer.Transfer(m_Angle, "m_Angle");
        transfer.Transfer(m_UseMotor, "m_UseMotor");
        transfer.Align();
        transfer.Transfer(m_Motor, "m_Motor");
    }
};

class Joint2DTest : public Physics2DTest
{
protected:
    HingeJoint2D& AddHinge(GameObject& gameObject)
    {
        core::string error;
        return *static_cast<HingeJoint2D*>(AddComponent(gameObject, TypeOf<HingeJoint2D>(), nullptr, error));
    }
    static const p2RevoluteJoint& Solver(const HingeJoint2D& hinge) { return *static_cast<const p2RevoluteJoint*>(hinge.GetSolverJoint()); }
};

TEST_F(Joint2DTest, AutoConfiguredAnchorOnTheGroundIsAWorldPoint)
{
    GameObject& box = MakeBox("Box", Vector2f(10.0f, 5.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    HingeJoint2D& hinge = AddHinge(box);
    hinge.SetAnchor(Vector2f(3.0f, 0.0f));
    ASSERT_NE(hinge.GetSolverJoint(), nullptr);
    EXPECT_EQ(hinge.GetConnectedAnchor(), Vector2f(13.0f, 5.0f));
    EXPECT_EQ(Solver(hinge).localAnchorB.x, 13.0f);
    EXPECT_EQ(Solver(hinge).bodyB, Scene().GetGroundBody());

    // Every rebuild configures the anchor again from the current pose.
    BodyOf(box).SetPosition(Vector2f(0.0f, 0.0f));
    hinge.SetEnableCollision(true);
    EXPECT_EQ(hinge.GetConnectedAnchor(), Vector2f(3.0f, 0.0f));
    hinge.SetAutoConfigureConnectedAnchor(false);
    BodyOf(box).SetPosition(Vector2f(1.0f, 1.0f));
    hinge.SetEnableCollision(false);
    EXPECT_EQ(Solver(hinge).localAnchorB.x, 3.0f);
    EXPECT_EQ(hinge.GetReactionForce(0.00005f), Vector2f(0.0f, 0.0f));
}

TEST_F(Joint2DTest, BadConnectionsAreRefused)
{
    GameObject& box = MakeBox("Box", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    HingeJoint2D& hinge = AddHinge(box);
    LogCapture log;
    hinge.SetConnectedBody(BodyOf(box).GetInstanceID());
    EXPECT_TRUE(log.HasMessage("Cannot create the 2D joint on 'Box' because it connects to itself.\n"));
    EXPECT_EQ(hinge.GetSolverJoint(), nullptr);

    // A connected body that goes away takes the solver joint with it, and the joint knows.
    GameObject& other = MakeBox("Other", Vector2f(2.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    hinge.SetConnectedBody(BodyOf(other).GetInstanceID());
    ASSERT_NE(hinge.GetSolverJoint(), nullptr);
    DestroyObjectHighLevel(&other);
    EXPECT_EQ(hinge.GetSolverJoint(), nullptr);
    Step();

    // Limits: negatives become 0; both infinite keep the joint off the break list.
    hinge.SetConnectedBody(0);
    hinge.SetBreakForce(-5.0f);
    EXPECT_EQ(hinge.GetBreakForce(), 0.0f);
    EXPECT_EQ(Scene().GetBreakableJoints().size(), 1u);
    hinge.SetBreakForce(INFINITY);
    EXPECT_TRUE(Scene().GetBreakableJoints().empty());
}

TEST_F(Joint2DTest, BuildingAJointWakesOnlyBodiesThatDoNotStartAsleep)
{
    GameObject& second = MakeBox("Second", Vector2f(3.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    BodyOf(second).SetSleepState(true);
    // The first body starts asleep: its sleep mode is set before the body is made.
    GameObject& first = *CreateGameObject("First", {"Transform"});
    first.Deactivate(kDeactivateNormal);
    core::string error;
    Rigidbody2D& body = *static_cast<Rigidbody2D*>(AddComponent(first, TypeOf<Rigidbody2D>(), nullptr, error));
    body.SetSleepMode(2);
    AddComponent(first, TypeOf<BoxCollider2D>(), nullptr, error);
    first.Activate();
    ASSERT_FALSE(body.IsAwake());
    ASSERT_FALSE(BodyOf(second).IsAwake());

    // As a script adds it: built on the ground first, then again for the connected body.
    HingeJoint2D& hinge = AddHinge(first);
    EXPECT_FALSE(body.IsAwake());
    hinge.SetConnectedBody(BodyOf(second).GetInstanceID());
    ASSERT_NE(hinge.GetSolverJoint(), nullptr);
    EXPECT_FALSE(body.IsAwake());
    EXPECT_TRUE(BodyOf(second).IsAwake());
    // The step solves the awake island, which the joint now joins to the sleeping body.
    Step();
    EXPECT_TRUE(body.IsAwake());
    EXPECT_TRUE(BodyOf(second).IsAwake());
}

// Animation awakes push values into the live joint; only a creation awake builds it again (and so
// configures the connected anchor again from the current pose).
TEST_F(Joint2DTest, OnlyCreationAwakesRebuildTheJoint)
{
    GameObject& box = MakeBox("Box", Vector2f(10.0f, 5.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    HingeJoint2D& hinge = AddHinge(box);
    hinge.SetAnchor(Vector2f(3.0f, 0.0f));
    ASSERT_EQ(hinge.GetConnectedAnchor(), Vector2f(13.0f, 5.0f));
    BodyOf(box).SetPosition(Vector2f(0.0f, 0.0f));
    hinge.AwakeAfterLoad(AwakeMode(16));
    EXPECT_EQ(hinge.GetConnectedAnchor(), Vector2f(13.0f, 5.0f));
    hinge.AwakeAfterLoad(kAwakeAfterCreation);
    EXPECT_EQ(hinge.GetConnectedAnchor(), Vector2f(3.0f, 0.0f));
    ASSERT_NE(hinge.GetSolverJoint(), nullptr);
}

TEST_F(Joint2DTest, HingeLimitsAndMotorReachTheSolver)
{
    GameObject& box = MakeBox("Wheel", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    HingeJoint2D& hinge = AddHinge(box);
    hinge.SetLimits(JointAngleLimits2D{30.0f, -10.0f});
    EXPECT_EQ(hinge.GetLimits().m_LowerAngle, 30.0f);
    EXPECT_EQ(hinge.GetLimits().m_UpperAngle, -10.0f);
    EXPECT_NEAR(Solver(hinge).lowerAngle, -10.0f * 0.017453292f, 1e-6f);
    EXPECT_NEAR(Solver(hinge).upperAngle, 30.0f * 0.017453292f, 1e-6f);
    EXPECT_TRUE(Solver(hinge).enableLimit);

    hinge.SetUseLimits(false);
    hinge.SetMotor(JointMotor2D{180.0f, 5e6f});
    EXPECT_EQ(hinge.GetMotor().m_MaximumMotorForce, 1e6f);
    EXPECT_NEAR(Solver(hinge).motorSpeed, 3.14159265f, 1e-5f);
    BodyOf(box).SetGravityScale(0.0f);
    BodyOf(box).SetAngularVelocity(180.0f);
    EXPECT_NEAR(std::fabs(hinge.GetJointSpeed()), 180.0f, 1e-3f);
}

// The torque limit is signed: a hinge twisted the other way by as much holds.
TEST_F(Joint2DTest, OverloadedHingesBreakOnlyAboveTheirSignedTorqueLimit)
{
    struct Case
    {
        float torque; // applied to the body, which the hinge holds with a reaction of the same sign
        bool breaks;
    };
    for (const Case& c : {Case{11.0f, true}, Case{-11.0f, false}, Case{9.0f, false}, Case{-9.0f, false}})
    {
        SCOPED_TRACE(c.torque);
        GameObject& box = MakeBox("Locked", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
        BodyOf(box).SetGravityScale(0.0f);
        HingeJoint2D& hinge = AddHinge(box);
        hinge.SetLimits(JointAngleLimits2D{0.0f, 0.0f});
        hinge.SetBreakTorque(10.0f);
        InstanceID id = hinge.GetInstanceID();
        float reaction = 0.0f;
        for (int32_t i = 0; i < 10 && ResolveInstanceID(id) != nullptr; ++i)
        {
            BodyOf(box).AddTorque(c.torque, kForceMode2DForce);
            Step();
            if (ResolveInstanceID(id) != nullptr)
                reaction = hinge.GetReactionTorque(0.02f);
        }
        EXPECT_EQ(ResolveInstanceID(id) == nullptr, c.breaks);
        if (!c.breaks)
        {
            EXPECT_NEAR(reaction, c.torque, 0.5f);
        }
        DestroyObjectHighLevel(&box);
    }
}

TEST_F(Joint2DTest, StepsTooShortToMeasureBreakNothing)
{
    GameObject& box = MakeBox("Locked", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    BodyOf(box).SetGravityScale(0.0f);
    HingeJoint2D& hinge = AddHinge(box);
    hinge.SetLimits(JointAngleLimits2D{0.0f, 0.0f});
    hinge.SetBreakTorque(10.0f);
    InstanceID id = hinge.GetInstanceID();
    for (int32_t i = 0; i < 10; ++i)
    {
        BodyOf(box).AddTorque(1000.0f, kForceMode2DForce);
        Step(1, 0.00005f);
    }
    EXPECT_NE(ResolveInstanceID(id), nullptr);
    BodyOf(box).AddTorque(1000.0f, kForceMode2DForce);
    Step();
    EXPECT_EQ(ResolveInstanceID(id), nullptr);
}

TEST_F(Joint2DTest, SpringMeasuresItsLengthWhenBuilt)
{
    GameObject& a = MakeBox("A", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    GameObject& b = MakeBox("B", Vector2f(3.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    core::string error;
    SpringJoint2D& spring = *static_cast<SpringJoint2D*>(AddComponent(a, TypeOf<SpringJoint2D>(), nullptr, error));
    spring.SetConnectedBody(BodyOf(b).GetInstanceID());
    ASSERT_NE(spring.GetSolverJoint(), nullptr);
    EXPECT_NEAR(spring.GetDistance(), 3.0f, 1e-5f);

    BodyOf(b).SetPosition(Vector2f(5.0f, 0.0f));
    spring.SetFrequency(2.0f); // pushed into the live joint: no new measurement
    EXPECT_NEAR(spring.GetDistance(), 3.0f, 1e-5f);
    EXPECT_EQ(static_cast<const p2DistanceJoint*>(spring.GetSolverJoint())->frequencyHz, 2.0f);
    spring.SetEnabled(false);
    spring.SetEnabled(true);
    EXPECT_NEAR(spring.GetDistance(), 5.0f, 1e-5f);

    spring.SetDistance(0.0f);
    EXPECT_EQ(spring.GetDistance(), 0.005f);
    spring.SetDampingRatio(2.0f);
    EXPECT_EQ(spring.GetDampingRatio(), 1.0f);
}

TEST_F(Joint2DTest, FixedJointKeepsItsAngleUntilTheConnectedBodyChanges)
{
    GameObject& a = MakeBox("A", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    GameObject& b = MakeBox("B", Vector2f(2.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    BodyOf(b).SetRotation(30.0f);
    core::string error;
    FixedJoint2D& weld = *static_cast<FixedJoint2D*>(AddComponent(a, TypeOf<FixedJoint2D>(), nullptr, error));
    weld.SetConnectedBody(BodyOf(b).GetInstanceID());
    auto reference = [&weld] { return static_cast<const p2WeldJoint*>(weld.GetSolverJoint())->referenceAngle * 57.29578f; };
    EXPECT_NEAR(reference(), 30.0f, 1e-3f);

    BodyOf(b).SetRotation(50.0f); // rebuilds the weld; the built angle stays
    weld.SetEnableCollision(true);
    EXPECT_NEAR(reference(), 30.0f, 1e-3f);
    weld.SetConnectedBody(BodyOf(b).GetInstanceID());
    EXPECT_NEAR(reference(), 50.0f, 1e-3f);
}

// A body switched off takes its joints down with it: a weld keeps its built angle for the rebuild,
// unless the body goes for good.
TEST_F(Joint2DTest, AWeldKeepsItsAngleWhenItsBodyIsSwitchedOffAndOn)
{
    GameObject& box = MakeBox("Welded", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    BodyOf(box).SetRotation(30.0f);
    core::string error;
    FixedJoint2D& weld = *static_cast<FixedJoint2D*>(AddComponent(box, TypeOf<FixedJoint2D>(), nullptr, error));
    auto reference = [&weld] { return static_cast<const p2WeldJoint*>(weld.GetSolverJoint())->referenceAngle * 57.29578f; };
    ASSERT_NE(weld.GetSolverJoint(), nullptr);
    EXPECT_NEAR(reference(), -30.0f, 1e-3f); // the ground's angle less the body's

    box.Deactivate(kDeactivateNormal);
    EXPECT_EQ(weld.GetSolverJoint(), nullptr);
    box.GetTransform()->SetRotation(Quaternionf(0.0f, 0.0f, 0.42261826f, 0.90630779f)); // 50 degrees
    box.Activate();
    ASSERT_NE(weld.GetSolverJoint(), nullptr);
    EXPECT_NEAR(reference(), -30.0f, 1e-3f) << "kept, not measured again from the turned pose";

    DestroyObjectHighLevel(&BodyOf(box));
    EXPECT_EQ(weld.GetSolverJoint(), nullptr);
    EXPECT_EQ(Scene().GetWorld()->jointCount, 0);
}

TEST_F(Joint2DTest, SliderRunsAlongItsAutoAngleWithinItsLimits)
{
    GameObject& box = MakeBox("Carriage", Vector2f(1.0f, 2.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    BodyOf(box).SetGravityScale(0.0f);
    core::string error;
    SliderJoint2D& slider = *static_cast<SliderJoint2D*>(AddComponent(box, TypeOf<SliderJoint2D>(), nullptr, error));
    EXPECT_FALSE(slider.GetAutoConfigureConnectedAnchor());
    slider.SetConnectedAnchor(Vector2f(1.0f, 7.0f)); // straight above the body on the ground
    ASSERT_NE(slider.GetSolverJoint(), nullptr);
    const p2PrismaticJoint& joint = *static_cast<const p2PrismaticJoint*>(slider.GetSolverJoint());
    EXPECT_NEAR(slider.GetAngle(), 90.0f, 1e-4f);
    EXPECT_NEAR(joint.localXAxisA.x, 0.0f, 1e-6f);
    EXPECT_NEAR(joint.localXAxisA.y, 1.0f, 1e-6f);

    slider.SetLimits(JointTranslationLimits2D{5.0f, 2.0f});
    EXPECT_EQ(slider.GetLimits().m_LowerTranslation, 5.0f);
    EXPECT_EQ(slider.GetLimits().m_UpperTranslation, 5.0f);
    const p2PrismaticJoint& limited = *static_cast<const p2PrismaticJoint*>(slider.GetSolverJoint());
    EXPECT_TRUE(limited.enableLimit);
    EXPECT_EQ(limited.lowerTranslation, 5.0f);
    EXPECT_EQ(limited.upperTranslation, 5.0f);

    // Speeds are world units per second, unconverted, both ways; the connected end's speed
    // relative to the own body, so the own body sliding down reads as positive.
    slider.SetUseLimits(false);
    BodyOf(box).SetVelocity(Vector2f(0.0f, -2.0f));
    EXPECT_NEAR(slider.GetJointSpeed(), 2.0f, 1e-5f);
    slider.SetMotor(JointMotor2D{3.0f, 5e6f});
    EXPECT_EQ(static_cast<const p2PrismaticJoint*>(slider.GetSolverJoint())->motorSpeed, 3.0f);
    EXPECT_EQ(slider.GetMotor().m_MaximumMotorForce, 1e6f);
    Step(20);
    EXPECT_NEAR(BodyOf(box).GetBody()->transform.p.x, 1.0f, 1e-3f);
    EXPECT_NEAR(slider.GetJointSpeed(), 3.0f, 1e-3f);

    // A new angle rebuilds the joint along it; with auto angle on the rebuild measures again.
    slider.SetAngle(0.0f);
    EXPECT_NEAR(slider.GetAngle(), 90.0f, 1e-4f);
    slider.SetAutoConfigureAngle(false);
    slider.SetAngle(0.0f);
    EXPECT_NEAR(static_cast<const p2PrismaticJoint*>(slider.GetSolverJoint())->localXAxisA.x, 1.0f, 1e-6f);
    EXPECT_EQ(slider.GetAngle(), 0.0f);
}

TEST_F(Joint2DTest, OlderSliderDataIsUpgraded)
{
    GameObject& box = MakeBox("Carriage", Vector2f(0.0f, 0.0f), Vector2f(1.0f, 1.0f), kRigidbodyDynamic);
    core::string error;
    SliderJoint2D& slider = *static_cast<SliderJoint2D*>(AddComponent(box, TypeOf<SliderJoint2D>(), nullptr, error));
    SliderOlderLayout stored;
    ReadOlderLayout(slider, stored);
    EXPECT_EQ(slider.GetAngle(), 0.0f);
    EXPECT_EQ(slider.GetMotor().m_MotorSpeed, 180.0f);
    EXPECT_TRUE(slider.GetAutoConfigureAngle());

    stored.version = 3;
    ReadOlderLayout(slider, stored);
    EXPECT_EQ(slider.GetAngle(), 90.0f);
    EXPECT_NEAR(slider.GetMotor().m_MotorSpeed, 3.14159265f, 1e-5f);
    EXPECT_FALSE(slider.GetAutoConfigureAngle());
}
} // namespace
