#include "engine/physics2d/solver/tests/WorldFixture.h"
#include "engine/physics2d/solver/Joints.h"

namespace
{
// Two bodies with packed state, to drive one joint's constraint operations by hand.
class JointTest : public WorldTest
{
protected:
    p2BodyPosition positions[2];
    p2BodyVelocity velocities[2];

    p2ConstraintContext Context(bool warm = true) { return {{0.02f, 50.0f, 1.0f, 8, 3, warm}, positions, velocities}; }

    void Load(p2Joint& joint)
    {
        joint.indexA = 0;
        joint.indexB = 1;
        positions[0] = {joint.bodyA->sweep.c, joint.bodyA->sweep.a};
        positions[1] = {joint.bodyB->sweep.c, joint.bodyB->sweep.a};
        velocities[0] = {joint.bodyA->linearVelocity, joint.bodyA->angularVelocity};
        velocities[1] = {joint.bodyB->linearVelocity, joint.bodyB->angularVelocity};
    }

    p2RigidBody* Disc(int32_t type, p2Vector2 position)
    {
        p2RigidBody* body = Body(type, position);
        if (type == kP2DynamicBody)
            Attach(body, CircleShape(0.5f));
        return body;
    }
};

TEST_F(JointTest, RevoluteLimitsCloserThanTwiceTheAngularSlopLock)
{
    p2RigidBody* a = Disc(kP2StaticBody, {0.0f, 0.0f});
    p2RigidBody* b = Disc(kP2DynamicBody, {1.0f, 0.0f});
    for (auto [range, state] : {std::pair{0.05f, kP2LimitEqual}, std::pair{0.07f, kP2LimitAtLower}})
    {
        p2RevoluteJointSpec record;
        record.bodyA = a;
        record.bodyB = b;
        record.enableLimit = true;
        record.lowerAngle = 0.0f;
        record.upperAngle = range;
        auto* joint = static_cast<p2RevoluteJoint*>(world->CreateJoint(record));
        Load(*joint);
        joint->PrepareVelocity(Context());
        EXPECT_EQ(joint->limitState, state) << range;
        world->DestroyJoint(joint);
    }
}

TEST_F(JointTest, SettingLimitsAndMotorsWakesTheBodiesOnlyOnChange)
{
    p2RigidBody* a = Disc(kP2StaticBody, {0.0f, 0.0f});
    p2RigidBody* b = Disc(kP2DynamicBody, {1.0f, 0.0f});
    p2RevoluteJointSpec record;
    record.bodyA = a;
    record.bodyB = b;
    record.enableLimit = true;
    auto* joint = static_cast<p2RevoluteJoint*>(world->CreateJoint(record));
    b->PutToSleep();
    joint->SetLimitEnabled(true);
    EXPECT_FALSE(b->IsAwake());
    joint->SetMotorEnabled(true);
    EXPECT_TRUE(b->IsAwake());
    EXPECT_FALSE(a->IsAwake());
    joint->impulse.z = 5.0f;
    joint->SetLimitRange(-1.0f, 1.0f);
    EXPECT_EQ(joint->impulse.z, 0.0f);
}

TEST_F(JointTest, APendulumKeepsItsPivot)
{
    p2RigidBody* ground = Body(kP2StaticBody, {0.0f, 10.0f});
    p2RigidBody* bob = Disc(kP2DynamicBody, {3.0f, 10.0f});
    p2RevoluteJointSpec record;
    record.bodyA = ground;
    record.bodyB = bob;
    record.localAnchorA = {0.0f, 0.0f};
    record.localAnchorB = {-3.0f, 0.0f};
    p2Joint* joint = world->CreateJoint(record);
    // Close to the bottom of its swing after about a quarter period.
    Steps(50);
    EXPECT_NEAR((joint->AnchorB() - joint->AnchorA()).Length(), 0.0f, 0.01f);
    EXPECT_NEAR((bob->GetPosition() - ground->GetPosition()).Length(), 3.0f, 0.01f);
    EXPECT_LT(bob->GetPosition().y, 8.0f);
}

TEST_F(JointTest, PrismaticLimitsCloserThanTwiceTheSlopHoldTheTranslationAtZero)
{
    p2RigidBody* a = Disc(kP2StaticBody, {0.0f, 0.0f});
    p2RigidBody* b = Disc(kP2DynamicBody, {0.3f, 0.0f});
    p2PrismaticJointSpec record;
    record.bodyA = a;
    record.bodyB = b;
    record.enableLimit = true;
    record.lowerTranslation = 0.5f;
    record.upperTranslation = 0.509f;
    auto* joint = static_cast<p2PrismaticJoint*>(world->CreateJoint(record));
    Load(*joint);
    joint->PrepareVelocity(Context());
    EXPECT_EQ(joint->limitState, kP2LimitEqual);
    joint->SolvePosition(Context());
    // Towards 0, not towards the lower limit of 0.5.
    EXPECT_NEAR(positions[1].c.x, 0.3f - 0.2f, 1e-5f);
}

TEST_F(JointTest, ADistanceJointWithAlmostCoincidentAnchorsAppliesNoVelocityImpulse)
{
    p2RigidBody* a = Disc(kP2StaticBody, {0.0f, 0.0f});
    p2RigidBody* b = Disc(kP2DynamicBody, {0.004f, 0.0f});
    b->linearVelocity = {1.0f, 0.0f};
    p2DistanceJointSpec record;
    record.bodyA = a;
    record.bodyB = b;
    record.length = 1.0f;
    auto* joint = static_cast<p2DistanceJoint*>(world->CreateJoint(record));
    Load(*joint);
    joint->PrepareVelocity(Context());
    EXPECT_EQ(joint->u, (p2Vector2{0.0f, 0.0f}));
    joint->SolveVelocity(Context());
    EXPECT_EQ(velocities[1].v, (p2Vector2{1.0f, 0.0f}));
}

TEST_F(JointTest, ASpringNeverMovesPositions)
{
    p2RigidBody* a = Disc(kP2StaticBody, {0.0f, 0.0f});
    p2RigidBody* b = Disc(kP2DynamicBody, {3.0f, 0.0f});
    p2DistanceJointSpec record;
    record.bodyA = a;
    record.bodyB = b;
    record.length = 1.0f;
    record.frequencyHz = 2.0f;
    record.dampingRatio = 0.5f;
    auto* joint = static_cast<p2DistanceJoint*>(world->CreateJoint(record));
    Load(*joint);
    joint->PrepareVelocity(Context());
    EXPECT_TRUE(joint->SolvePosition(Context()));
    EXPECT_EQ(positions[1].c, (p2Vector2{3.0f, 0.0f}));
    // Its velocity bias pulls the bodies together.
    joint->SolveVelocity(Context());
    EXPECT_LT(velocities[1].v.x, 0.0f);
}

TEST_F(JointTest, APulleyOfRatioTwoLowersOneSideTwiceAsFar)
{
    world->gravity = {0.0f, 0.0f};
    p2RigidBody* a = Disc(kP2DynamicBody, {-2.0f, 0.0f});
    p2RigidBody* b = Disc(kP2DynamicBody, {2.0f, 0.0f});
    p2PulleyJointSpec record;
    record.bodyA = a;
    record.bodyB = b;
    record.groundAnchorA = {-2.0f, 10.0f};
    record.groundAnchorB = {2.0f, 10.0f};
    record.localAnchorA = {0.0f, 0.0f};
    record.localAnchorB = {0.0f, 0.0f};
    record.lengthA = 10.0f;
    record.lengthB = 10.0f;
    record.ratio = 2.0f;
    world->CreateJoint(record);
    b->linearVelocity = {0.0f, 1.0f};
    // Raise B until it has risen by 1.
    for (int i = 0; i < 600 && b->GetPosition().y < 1.0f; ++i)
        Steps(1);
    float rise = b->GetPosition().y;
    EXPECT_NEAR(a->GetPosition().y, -2.0f * rise, 0.02f);

    p2PulleyJoint moved(record);
    moved.MoveOrigin({10.0f, 0.0f});
    EXPECT_EQ(moved.groundAnchorA, (p2Vector2{-12.0f, 10.0f}));
}

TEST_F(JointTest, AMouseJointOfFrequencyZeroIsSoftAndDampsSpin)
{
    p2RigidBody* ground = Body(kP2StaticBody, {0.0f, 0.0f});
    p2RigidBody* b = Disc(kP2DynamicBody, {0.0f, 0.0f});
    b->angularVelocity = 1.0f;
    p2MouseJointSpec record;
    record.bodyA = ground;
    record.bodyB = b;
    record.target = {1.0f, 0.0f};
    record.maxForce = 1000.0f;
    record.frequencyHz = 0.0f;
    auto* joint = static_cast<p2MouseJoint*>(world->CreateJoint(record));
    Load(*joint);
    joint->PrepareVelocity(Context(false));
    EXPECT_FLOAT_EQ(velocities[1].w, 0.98f);
    float omega = p2TwoPi * 0.0001f;
    float k = b->mass * omega * omega;
    float d = 2.0f * b->mass * 0.7f * omega;
    EXPECT_FLOAT_EQ(joint->gamma, 1.0f / (0.02f * (d + 0.02f * k)));
    EXPECT_TRUE(std::isfinite(joint->beta));

    joint->MoveOrigin({5.0f, 5.0f});
    EXPECT_EQ(joint->AnchorA(), (p2Vector2{-4.0f, -5.0f}));
}

TEST_F(JointTest, AMouseJointOnAMasslessBodyStaysFinite)
{
    p2RigidBody* ground = Body(kP2StaticBody, {0.0f, 0.0f});
    p2RigidBody* kinematic = Body(kP2KinematicBody, {0.0f, 0.0f});
    p2MouseJointSpec record;
    record.bodyA = ground;
    record.bodyB = kinematic;
    record.target = {1.0f, 0.0f};
    auto* joint = static_cast<p2MouseJoint*>(world->CreateJoint(record));
    Load(*joint);
    joint->PrepareVelocity(Context());
    joint->SolveVelocity(Context());
    EXPECT_TRUE(std::isfinite(joint->gamma));
    EXPECT_TRUE(std::isfinite(velocities[1].v.x));
}

TEST_F(JointTest, WeldAndWheelJointsHold)
{
    p2RigidBody* ground = Ground();
    p2RigidBody* a = DynamicBox({0.0f, 3.0f});
    p2RigidBody* b = DynamicBox({1.0f, 3.0f});
    p2WeldJointSpec weld;
    weld.bodyA = a;
    weld.bodyB = b;
    weld.localAnchorA = {0.5f, 0.0f};
    weld.localAnchorB = {-0.5f, 0.0f};
    world->CreateJoint(weld);

    p2RigidBody* wheel = Disc(kP2DynamicBody, {5.0f, 0.51f});
    p2WheelJointSpec axle;
    p2WheelJointSpec::FromWorldAnchor(axle, ground, wheel, {5.0f, 0.51f}, {0.0f, 1.0f});
    axle.frequencyHz = 0.0f;
    axle.enableMotor = true;
    axle.maxMotorTorque = 100.0f;
    axle.motorSpeed = -5.0f;
    world->CreateJoint(axle);

    Steps(120);
    EXPECT_NEAR(b->GetPosition().x - a->GetPosition().x, 1.0f, 0.01f);
    EXPECT_NEAR(b->GetAngle() - a->GetAngle(), 0.0f, 0.01f);
    EXPECT_NEAR(wheel->GetPosition().x, 5.0f, 0.01f);
    EXPECT_NEAR(wheel->angularVelocity, -5.0f, 0.05f);
}

TEST_F(JointTest, AWheelJointWithoutSpringOrMotorIsNeverWarmStarted)
{
    p2RigidBody* a = Disc(kP2StaticBody, {0.0f, 0.0f});
    p2RigidBody* b = Disc(kP2DynamicBody, {1.0f, 0.0f});
    p2WheelJointSpec record;
    record.bodyA = a;
    record.bodyB = b;
    record.localAxisA = {2.0f, 0.0f};
    record.frequencyHz = 0.0f;
    auto* joint = static_cast<p2WheelJoint*>(world->CreateJoint(record));
    EXPECT_EQ(joint->localXAxisA, (p2Vector2{2.0f, 0.0f}));
    joint->impulse = 3.0f;
    Load(*joint);
    joint->PrepareVelocity(Context(true));
    EXPECT_EQ(joint->impulse, 0.0f);
}

TEST_F(JointTest, FrictionAndMotorJointsAreLimitedByTheirForces)
{
    p2RigidBody* a = Disc(kP2StaticBody, {0.0f, 0.0f});
    p2RigidBody* b = Disc(kP2DynamicBody, {1.0f, 0.0f});
    b->linearVelocity = {2.0f, 0.0f};
    b->angularVelocity = 1.0f;
    p2FrictionJointSpec none;
    none.bodyA = a;
    none.bodyB = b;
    auto* friction = static_cast<p2FrictionJoint*>(world->CreateJoint(none));
    Load(*friction);
    friction->PrepareVelocity(Context());
    friction->SolveVelocity(Context());
    EXPECT_EQ(velocities[1].v, (p2Vector2{2.0f, 0.0f}));
    EXPECT_EQ(velocities[1].w, 1.0f);
    EXPECT_TRUE(friction->SolvePosition(Context()));
    world->DestroyJoint(friction);

    p2MotorJointSpec motor;
    motor.bodyA = a;
    motor.bodyB = b;
    motor.linearOffset = {2.0f, 0.0f};
    motor.maxForce = 10000.0f;
    motor.maxTorque = 10000.0f;
    motor.correctionFactor = 1.0f;
    auto* drive = static_cast<p2MotorJoint*>(world->CreateJoint(motor));
    Load(*drive);
    velocities[1] = {{0.0f, 0.0f}, 0.0f};
    drive->PrepareVelocity(Context(false));
    drive->SolveVelocity(Context(false));
    // The whole offset error of 1 is removed within one step of 0.02.
    EXPECT_NEAR(velocities[1].v.x, 50.0f, 1e-3f);
    EXPECT_EQ(drive->AnchorB(), b->GetPosition());
}

TEST_F(JointTest, ARopeActsOnlyWhenTaut)
{
    world->gravity = {0.0f, 0.0f};
    p2RigidBody* a = Disc(kP2StaticBody, {0.0f, 0.0f});
    p2RigidBody* b = Disc(kP2DynamicBody, {1.0f, 0.0f});
    p2RopeJointSpec record;
    record.bodyA = a;
    record.bodyB = b;
    record.maxLength = 2.0f;
    world->CreateJoint(record);
    b->linearVelocity = {-1.0f, 0.0f};
    Steps(10);
    EXPECT_NEAR(b->linearVelocity.x, -1.0f, 1e-6f);
    b->SetPositionAndAngle({1.0f, 0.0f}, 0.0f);
    b->linearVelocity = {10.0f, 0.0f};
    Steps(30);
    EXPECT_LE(b->GetPosition().x, 2.0f + 0.01f);
}
} // namespace
