#include "engine/physics2d/solver/tests/WorldFixture.h"
#include <algorithm>
#include "engine/physics2d/solver/Joints.h"
#include "engine/physics2d/solver/SolverTuning.h"

TEST_F(WorldTest, ABoxDroppedOnTheGroundRestsOnItsSkinAndFallsAsleep)
{
    Ground();
    p2RigidBody* box = DynamicBox({0.0f, 2.0f});
    int stillSince = -1;
    int asleepAt = -1;
    for (int i = 0; i < 300 && asleepAt < 0; ++i)
    {
        Steps(1);
        bool still = box->linearVelocity.LengthSquared() < 0.0001f && std::fabs(box->angularVelocity) < 0.03f;
        if (still && stillSince < 0)
            stillSince = i;
        if (!still)
            stillSince = -1;
        if (!box->IsAwake())
            asleepAt = i;
    }
    ASSERT_GE(asleepAt, 0);
    // The cores keep the two skins (0.02) less the slop apart.
    float coreGap = box->GetPosition().y - 0.5f;
    EXPECT_NEAR(coreGap, 0.015f, 0.005f);
    EXPECT_NEAR(box->GetAngle(), 0.0f, 0.01f);
    // Asleep half a second (30 steps) after it came to rest.
    EXPECT_NEAR(float(asleepAt - stillSince), 30.0f, 3.0f);
    EXPECT_EQ(box->linearVelocity, (p2Vector2{0.0f, 0.0f}));
}

TEST_F(WorldTest, ATwentyRowPyramidStands)
{
    Ground(40.0f);
    std::vector<p2RigidBody*> boxes;
    const int rows = 20;
    for (int row = 0; row < rows; ++row)
    {
        for (int i = 0; i < rows - row; ++i)
        {
            float x = (float(i) - float(rows - row - 1) * 0.5f) * 1.0f;
            boxes.push_back(DynamicBox({x, 0.5f + 0.015f + float(row) * 1.015f}));
        }
    }
    p2Vector2 topStart = boxes.back()->GetPosition();
    Steps(600, 0.02f);
    p2Vector2 top = boxes.back()->GetPosition();
    EXPECT_LT((top - topStart).Length(), 0.1f);
}

TEST_F(WorldTest, AStepOfZeroCollidesButSolvesNothingAndClearsForces)
{
    Ground();
    p2RigidBody* box = DynamicBox({0.0f, 0.5f});
    Steps(1);
    float inverseDt = world->inverseDtPrevious;
    EXPECT_FLOAT_EQ(inverseDt, 60.0f);
    box->ApplyForce({100.0f, 0.0f});
    p2Vector2 before = box->GetPosition();
    listener.Clear();
    world->Step(0.0f, 8, 3);
    EXPECT_EQ(world->inverseDtPrevious, inverseDt);
    EXPECT_EQ(box->force, (p2Vector2{0.0f, 0.0f}));
    EXPECT_EQ(box->GetPosition(), before);
    EXPECT_EQ(listener.Count("before"), 1);
    EXPECT_EQ(listener.Count("after"), 0);
}

TEST_F(WorldTest, ListenerOrderOfANewTouch)
{
    Ground();
    DynamicBox({0.0f, 0.49f});
    Steps(1);
    ASSERT_GE(listener.calls.size(), 3u);
    EXPECT_EQ(listener.calls[0], "began");
    EXPECT_EQ(listener.calls[1], "before");
    EXPECT_EQ(listener.calls[2], "after");
    EXPECT_EQ(listener.impulses[0].count, 2);
    EXPECT_GT(listener.impulses[0].normalImpulses[0], 0.0f);
}

namespace
{
struct CreatingListener : p2ContactListener
{
    p2PhysicsWorld* world = nullptr;
    p2RigidBody* created = reinterpret_cast<p2RigidBody*>(1);
    void ContactBegan(p2Contact*) override { created = world->CreateBody(p2RigidBodySpec()); }
};
}

TEST_F(WorldTest, NothingIsCreatedFromInsideAStep)
{
    CreatingListener creating;
    creating.world = world.get();
    world->SetContactListener(&creating);
    Ground();
    DynamicBox({0.0f, 0.49f});
    Steps(1);
    EXPECT_EQ(creating.created, nullptr);
    EXPECT_NE(world->CreateBody(p2RigidBodySpec()), nullptr);
}

TEST_F(WorldTest, AnAttachmentMadeBetweenStepsGetsItsContactInTheNextStep)
{
    Ground();
    Steps(1);
    p2RigidBody* box = Body(kP2DynamicBody, {0.0f, 0.49f});
    Attach(box, BoxShape(0.5f, 0.5f));
    EXPECT_EQ(ContactCount(), 0);
    listener.Clear();
    Steps(1);
    EXPECT_EQ(ContactCount(), 1);
    ASSERT_FALSE(listener.calls.empty());
    EXPECT_EQ(listener.calls[0], "began");
}

TEST_F(WorldTest, DestroyingABodyEndsItsTouchingContactFirst)
{
    Ground();
    p2RigidBody* box = DynamicBox({0.0f, 0.49f});
    Steps(1);
    listener.Clear();
    world->DestroyBody(box);
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0], "ended");
    EXPECT_EQ(ContactCount(), 0);
    EXPECT_EQ(world->bodyCount, 1);
    EXPECT_EQ(world->movingBodies.size(), 0u);
    Steps(1);
}

TEST_F(WorldTest, JointsLeaveSleepersAsleepAndWakeThemWhenDestroyed)
{
    p2RigidBody* ground = Ground();
    p2RigidBodySpec record;
    record.type = kP2DynamicBody;
    record.position = {0.0f, 5.0f};
    record.awake = false;
    p2RigidBody* sleeper = world->CreateBody(record);
    Attach(sleeper, BoxShape(0.5f, 0.5f));
    EXPECT_FALSE(sleeper->IsAwake());

    p2RevoluteJointSpec joint;
    joint.bodyA = ground;
    joint.bodyB = sleeper;
    p2Joint* j = world->CreateJoint(joint);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->indexA, -1);
    EXPECT_FALSE(sleeper->IsAwake());
    world->DestroyJoint(j);
    EXPECT_TRUE(sleeper->IsAwake());
    EXPECT_FALSE(ground->IsAwake());
    EXPECT_EQ(world->jointCount, 0);
    EXPECT_EQ(sleeper->jointList, nullptr);
}

TEST_F(WorldTest, UnbuildableJointKindsGiveNull)
{
    p2RigidBody* a = Body(kP2DynamicBody, {0.0f, 0.0f});
    p2RigidBody* b = Body(kP2DynamicBody, {1.0f, 0.0f});
    for (int32_t kind : {0, 6, 12, -1})
    {
        p2JointSpec record;
        record.kind = kind;
        record.bodyA = a;
        record.bodyB = b;
        EXPECT_EQ(world->CreateJoint(record), nullptr) << kind;
    }
    EXPECT_EQ(world->jointCount, 0);
    EXPECT_EQ(a->jointList, nullptr);
    Steps(1);
}

TEST_F(WorldTest, ATuningRecordStartsAtItsInitialValues)
{
    p2SolverTuning tuning;
    EXPECT_EQ(tuning.polygonRadius, 0.01f);
    EXPECT_EQ(tuning.velocityThreshold, 1.0f);
    EXPECT_EQ(tuning.maxAngularCorrection, 0.13962635f);
    EXPECT_EQ(tuning.maxRotationSquared, 24674.012f);
    EXPECT_EQ(tuning.timeToSleep, 0.5f);
    EXPECT_FALSE(tuning.jobOptions.useMultithreading);
    EXPECT_EQ(tuning.jobOptions.m_NewContactsPerJob, 10);
}

TEST_F(WorldTest, ChangingADynamicBodyToStaticAndBack)
{
    Ground();
    p2RigidBody* box = DynamicBox({0.0f, 0.49f});
    box->linearVelocity = {1.0f, 0.0f};
    Steps(1);
    ASSERT_EQ(ContactCount(), 1);
    listener.Clear();
    box->SetType(kP2StaticBody);
    EXPECT_EQ(listener.Count("ended"), 1);
    EXPECT_EQ(ContactCount(), 0);
    EXPECT_EQ(world->staticBodies.size(), 2u);
    EXPECT_EQ(world->movingBodies.size(), 0u);
    EXPECT_FALSE(box->IsAwake());
    EXPECT_EQ(box->linearVelocity, (p2Vector2{0.0f, 0.0f}));
    Steps(1);
    EXPECT_EQ(ContactCount(), 0);

    box->SetType(kP2DynamicBody);
    EXPECT_TRUE(box->IsAwake());
    EXPECT_EQ(world->movingBodies.size(), 1u);
    EXPECT_EQ(box->mass, 1.0f);
    Steps(1);
    EXPECT_EQ(ContactCount(), 1);
}

TEST_F(WorldTest, ABodyCreatedAsleepIsNotWokenByANewShapeUntilTheNextSolve)
{
    p2RigidBodySpec record;
    record.type = kP2DynamicBody;
    record.awake = false;
    record.position = {0.0f, 0.45f};
    p2RigidBody* sleeper = world->CreateBody(record);
    Attach(sleeper, BoxShape(0.5f, 0.5f));
    Ground();
    Steps(1);
    EXPECT_EQ(ContactCount(), 1);
    EXPECT_FALSE(sleeper->IsAwake());

    // After that solve the hold is gone: a new contact wakes it.
    p2RigidBody* other = Body(kP2KinematicBody, {0.9f, 0.45f});
    Attach(other, BoxShape(0.5f, 0.5f));
    Steps(1);
    EXPECT_TRUE(sleeper->IsAwake());
}

TEST_F(WorldTest, PoseChangesDuringAStepHaveNoEffect)
{
    struct Mover : p2ContactListener
    {
        p2RigidBody* body = nullptr;
        void ContactBegan(p2Contact*) override { body->SetPositionAndAngle({50.0f, 50.0f}, 1.0f); }
    } mover;
    Ground();
    p2RigidBody* box = DynamicBox({0.0f, 0.49f});
    mover.body = box;
    world->SetContactListener(&mover);
    Steps(1);
    EXPECT_LT(box->GetPosition().y, 1.0f);
    box->SetPositionAndAngle({50.0f, 50.0f}, 1.0f);
    EXPECT_EQ(box->GetPosition(), (p2Vector2{50.0f, 50.0f}));
    EXPECT_FLOAT_EQ(box->GetAngle(), 1.0f);
}

TEST_F(WorldTest, DeactivatingEndsContactsAndReactivatingWaitsForTheNextPairUpdate)
{
    Ground();
    p2RigidBody* box = DynamicBox({0.0f, 0.49f});
    Steps(1);
    listener.Clear();
    box->SetActive(false);
    EXPECT_EQ(listener.Count("ended"), 1);
    EXPECT_EQ(world->contacts.broadPhase.proxyCount, 1);
    box->SetActive(true);
    EXPECT_EQ(ContactCount(), 0);
    EXPECT_EQ(world->contacts.broadPhase.proxyCount, 2);
}

TEST_F(WorldTest, StaticPairsNeverTouchButKinematicAndStaticDo)
{
    Ground();
    p2RigidBody* staticBox = Body(kP2StaticBody, {0.0f, 0.4f});
    Attach(staticBox, BoxShape(0.5f, 0.5f), 0.0f);
    p2RigidBody* kinematic = Body(kP2KinematicBody, {3.0f, 0.4f});
    Attach(kinematic, BoxShape(0.5f, 0.5f), 0.0f);
    Steps(1);
    ASSERT_EQ(ContactCount(), 1);
    p2Contact* c = world->contacts.contactList;
    EXPECT_TRUE(c->BodyA() == kinematic || c->BodyB() == kinematic);
}

TEST_F(WorldTest, ShapesOfOneBodyNeverPair)
{
    p2RigidBody* body = Body(kP2DynamicBody, {0.0f, 5.0f});
    Attach(body, BoxShape(0.5f, 0.5f));
    Attach(body, CircleShape(0.5f));
    Steps(1);
    EXPECT_EQ(ContactCount(), 0);
}

TEST_F(WorldTest, QueriesAndRayCasts)
{
    struct Collect : p2QueryCallback
    {
        std::vector<p2ShapeAttachment*> found;
        bool keepGoing = true;
        bool ReportAttachment(p2ShapeAttachment* a) override
        {
            found.push_back(a);
            return keepGoing;
        }
    };
    struct Ray : p2RayCastCallback
    {
        float answer = 1.0f;
        bool clip = false;
        std::vector<float> fractions;
        float ReportRayHit(p2ShapeAttachment*, p2Vector2, p2Vector2, float fraction) override
        {
            fractions.push_back(fraction);
            return clip ? fraction : answer;
        }
    };

    std::vector<p2ShapeAttachment*> attachments;
    for (int i = 0; i < 5; ++i)
    {
        p2RigidBody* body = Body(kP2StaticBody, {2.0f * float(i), 0.0f});
        attachments.push_back(Attach(body, BoxShape(0.5f, 0.5f), 0.0f));
    }

    Collect all;
    // Touching the first box's fat box (0.5 + 0.01 skin + 0.1 margin) on its edge.
    world->QueryBounds(all, {{-2.0f, -2.0f}, {-0.61f, 2.0f}});
    ASSERT_EQ(all.found.size(), 1u);
    EXPECT_EQ(all.found[0], attachments[0]);

    Collect first;
    first.keepGoing = false;
    world->QueryBounds(first, {{-10.0f, -10.0f}, {20.0f, 10.0f}});
    EXPECT_EQ(first.found.size(), 1u);

    Ray every;
    world->QueryRay(every, {-5.0f, 0.0f}, {15.0f, 0.0f});
    EXPECT_EQ(every.fractions.size(), 5u);

    Ray stop;
    stop.answer = 0.0f;
    world->QueryRay(stop, {-5.0f, 0.0f}, {15.0f, 0.0f});
    EXPECT_EQ(stop.fractions.size(), 1u);

    Ray ignore;
    ignore.answer = -1.0f;
    world->QueryRay(ignore, {-5.0f, 0.0f}, {15.0f, 0.0f});
    EXPECT_EQ(ignore.fractions.size(), 5u);

    Ray nearest;
    nearest.clip = true;
    world->QueryRay(nearest, {-5.0f, 0.0f}, {15.0f, 0.0f});
    ASSERT_FALSE(nearest.fractions.empty());
    float smallest = *std::min_element(nearest.fractions.begin(), nearest.fractions.end());
    // A sharp polygon is hit at its core, not its skin.
    EXPECT_NEAR(smallest, (5.0f - 0.5f) / 20.0f, 1e-5f);
    // Once clipped, nothing beyond the nearest hit so far is reported.
    for (size_t i = 1; i < nearest.fractions.size(); ++i)
        EXPECT_LT(nearest.fractions[i], nearest.fractions[i - 1]);
}

TEST_F(WorldTest, AChainIsTestedPerChild)
{
    struct Ray : p2RayCastCallback
    {
        std::vector<p2Vector2> points;
        float ReportRayHit(p2ShapeAttachment*, p2Vector2 point, p2Vector2, float) override
        {
            points.push_back(point);
            return 1.0f;
        }
    } ray;
    p2Vector2 vertices[4] = {{0.0f, 0.0f}, {0.0f, 2.0f}, {4.0f, 2.0f}, {4.0f, 0.0f}};
    p2ChainShape chain;
    chain.vertices = vertices;
    chain.count = 4;
    p2RigidBody* body = Body(kP2StaticBody, {0.0f, 0.0f});
    p2ShapeAttachment* a = Attach(body, chain, 0.0f);
    EXPECT_EQ(a->proxyCount, 3);
    world->QueryRay(ray, {-1.0f, 1.0f}, {5.0f, 1.0f});
    ASSERT_EQ(ray.points.size(), 2u);
}

TEST_F(WorldTest, AFastCircleWithContinuousDetectionStopsAtAThinWall)
{
    for (bool continuous : {true, false})
    {
        world = std::make_unique<p2PhysicsWorld>(p2Vector2{0.0f, 0.0f});
        p2RigidBody* wall = Body(kP2StaticBody, {0.0f, 0.0f});
        Attach(wall, BoxShape(0.025f, 5.0f), 0.0f);
        p2RigidBodySpec record;
        record.type = kP2DynamicBody;
        record.position = {-1.0f, 0.0f};
        record.linearVelocity = {150.0f, 0.0f};
        record.continuousDetection = continuous;
        p2RigidBody* ball = world->CreateBody(record);
        Attach(ball, CircleShape(0.1f));
        Steps(1);
        if (continuous)
        {
            EXPECT_LT(ball->GetPosition().x, 0.0f);
            EXPECT_GT(ball->GetPosition().x, -0.2f);
            EXPECT_EQ(world->continuousIslandCount, 1);
        }
        else
        {
            EXPECT_GT(ball->GetPosition().x, 1.0f);
            EXPECT_EQ(world->continuousIslandCount, 0);
        }
    }
}

TEST_F(WorldTest, SpeedsAreLimitedPerStep)
{
    world = std::make_unique<p2PhysicsWorld>(p2Vector2{0.0f, 0.0f});
    p2RigidBodySpec record;
    record.type = kP2DynamicBody;
    record.linearVelocity = {200.0f, 0.0f};
    record.angularVelocity = 400.0f;
    p2RigidBody* body = world->CreateBody(record);
    Attach(body, CircleShape(0.5f));
    world->Step(1.0f, 8, 3);
    EXPECT_FLOAT_EQ(body->GetPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(body->linearVelocity.x, 100.0f);
    EXPECT_FLOAT_EQ(body->GetAngle(), 157.07964f);
}

TEST_F(WorldTest, DampingScalesVelocityEachStep)
{
    world = std::make_unique<p2PhysicsWorld>(p2Vector2{0.0f, 0.0f});
    p2RigidBodySpec record;
    record.type = kP2DynamicBody;
    record.linearVelocity = {1.0f, 0.0f};
    record.linearDamping = 1.0f;
    record.gravityScale = 0.0f;
    p2RigidBody* body = world->CreateBody(record);
    Attach(body, CircleShape(0.5f));
    world->Step(0.02f, 8, 3);
    EXPECT_FLOAT_EQ(body->linearVelocity.x, 1.0f / 1.02f);
}

TEST_F(WorldTest, TwoBodiesOnOneGroundFormTwoIslands)
{
    Ground();
    DynamicBox({-5.0f, 0.49f});
    DynamicBox({5.0f, 0.49f});
    Steps(1);
    EXPECT_EQ(world->discreteIslandCount, 2);
}

TEST_F(WorldTest, OneBodyWithoutAutoSleepKeepsItsIslandAwake)
{
    Ground();
    p2RigidBody* a = DynamicBox({0.0f, 0.5f + 0.015f});
    p2RigidBody* b = DynamicBox({0.0f, 1.5f + 0.03f});
    b->Clear(p2RigidBody::AutoSleep);
    Steps(120);
    EXPECT_TRUE(a->IsAwake());
    EXPECT_TRUE(b->IsAwake());
}

TEST_F(WorldTest, AKinematicBodyPushingASleeperWakesIt)
{
    Ground();
    p2RigidBody* box = DynamicBox({0.0f, 0.5f + 0.015f});
    Steps(120);
    ASSERT_FALSE(box->IsAwake());
    p2RigidBody* pusher = Body(kP2KinematicBody, {-2.0f, 0.5f});
    Attach(pusher, BoxShape(0.5f, 0.5f), 0.0f);
    pusher->linearVelocity = {2.0f, 0.0f};
    Steps(40);
    EXPECT_TRUE(box->IsAwake());
    EXPECT_GT(box->GetPosition().x, 0.05f);
}

TEST_F(WorldTest, TheFirstStepCarriesNoImpulseOver)
{
    world->gravity = {0.0f, 0.0f};
    p2RigidBody* ground = Body(kP2StaticBody, {0.0f, 0.0f});
    p2RigidBody* body = Body(kP2DynamicBody, {0.0f, 0.0f});
    Attach(body, CircleShape(0.5f));
    p2RevoluteJointSpec record;
    record.bodyA = ground;
    record.bodyB = body;
    auto* joint = static_cast<p2RevoluteJoint*>(world->CreateJoint(record));
    // A stale impulse is scaled by dtRatio 0 on the first step, by 1 on the next.
    joint->impulse = {100.0f, 0.0f, 0.0f};
    Steps(1);
    EXPECT_EQ(body->linearVelocity, (p2Vector2{0.0f, 0.0f}));
    joint->impulse = {100.0f, 0.0f, 0.0f};
    Steps(1);
    EXPECT_NE(joint->impulse.x, 100.0f);
}

TEST_F(WorldTest, JointsWithoutCollideConnectedRefilterTheirBodiesContacts)
{
    Ground();
    p2RigidBody* a = DynamicBox({0.0f, 0.49f});
    p2RigidBody* b = DynamicBox({0.99f, 0.49f});
    Steps(1);
    p2Contact* between = nullptr;
    for (p2Contact* c = world->contacts.contactList; c != nullptr; c = c->next)
    {
        if ((c->BodyA() == a && c->BodyB() == b) || (c->BodyA() == b && c->BodyB() == a))
            between = c;
    }
    ASSERT_NE(between, nullptr);

    p2WeldJointSpec record;
    record.bodyA = a;
    record.bodyB = b;
    p2Joint* joint = world->CreateJoint(record);
    EXPECT_TRUE(between->Has(p2Contact::Filter));
    // Destroyed again before the step: the re-filter lets the contact stay.
    world->DestroyJoint(joint);
    EXPECT_TRUE(between->Has(p2Contact::Filter));
    int before = ContactCount();
    Steps(1);
    EXPECT_EQ(ContactCount(), before);
    EXPECT_FALSE(between->Has(p2Contact::Filter));

    // Kept, the joint removes the contact at the next collide phase.
    world->CreateJoint(record);
    Steps(1);
    EXPECT_EQ(ContactCount(), before - 1);
}

TEST_F(WorldTest, ContactsOfTwoSleepingBodiesAreNotUpdated)
{
    Ground();
    DynamicBox({0.0f, 0.5f + 0.015f});
    Steps(120);
    p2Contact* c = world->contacts.contactList;
    ASSERT_FALSE(c->BodyA()->IsAwake() || c->BodyB()->IsAwake());
    c->manifold.points[0].normalImpulse = 999.0f;
    Steps(1);
    EXPECT_EQ(c->manifold.points[0].normalImpulse, 999.0f);
    EXPECT_TRUE(c->IsTouching());
}

TEST_F(WorldTest, TwoFastContinuousBodiesMeetInsteadOfPassing)
{
    world->gravity = {0.0f, 0.0f};
    p2RigidBody* balls[2];
    for (int i = 0; i < 2; ++i)
    {
        p2RigidBodySpec record;
        record.type = kP2DynamicBody;
        record.position = {i == 0 ? -1.0f : 1.0f, 0.0f};
        record.linearVelocity = {i == 0 ? 100.0f : -100.0f, 0.0f};
        record.continuousDetection = true;
        balls[i] = world->CreateBody(record);
        Attach(balls[i], CircleShape(0.1f));
    }
    Steps(1);
    EXPECT_GE(world->continuousIslandCount, 1);
    EXPECT_LT(balls[0]->GetPosition().x, balls[1]->GetPosition().x);
}

TEST_F(WorldTest, DestroyingAllContactsEndsTheTouchingOnes)
{
    Ground();
    DynamicBox({0.0f, 0.49f});
    DynamicBox({3.0f, 0.49f});
    Steps(1);
    listener.Clear();
    world->contacts.DestroyAllContacts();
    EXPECT_EQ(listener.Count("ended"), 2);
    EXPECT_EQ(ContactCount(), 0);
    EXPECT_EQ(world->contacts.ordinaryContacts.size(), 0u);
}
