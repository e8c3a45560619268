#include "engine/physics2d/solver/tests/WorldFixture.h"
#include "engine/physics2d/solver/Manifolds.h"

TEST_F(WorldTest, ContactKindsPutTheirPrimaryShapeFirst)
{
    p2RigidBody* ball = Body(kP2DynamicBody, {0.0f, 0.9f});
    Attach(ball, CircleShape(0.5f));
    p2RigidBody* ground = Body(kP2StaticBody, {0.0f, 0.0f});
    Attach(ground, BoxShape(1.0f, 0.5f), 0.0f);
    Steps(1);
    ASSERT_EQ(ContactCount(), 1);
    p2Contact* c = world->contacts.contactList;
    EXPECT_EQ(c->attachmentA->shape->type, p2Shape::kPolygon);
    EXPECT_EQ(c->attachmentB->shape->type, p2Shape::kCircle);
    EXPECT_TRUE(c->IsTouching());
}

TEST_F(WorldTest, EdgesAndChainsAmongThemselvesGetNoContact)
{
    p2EdgeShape edge;
    edge.SetEnds({-1.0f, 0.0f}, {1.0f, 0.0f});
    p2Vector2 vertices[3] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
    p2ChainShape chain;
    chain.vertices = vertices;
    chain.count = 3;
    p2RigidBody* a = Body(kP2DynamicBody, {0.0f, 0.0f});
    Attach(a, edge);
    Attach(a, chain);
    p2RigidBody* b = Body(kP2DynamicBody, {0.0f, 0.0f});
    Attach(b, edge);
    Attach(b, chain);
    world->gravity = {0.0f, 0.0f};
    Steps(1);
    EXPECT_EQ(ContactCount(), 0);
}

TEST_F(WorldTest, MaterialsMix)
{
    EXPECT_FLOAT_EQ(p2MixFriction(0.25f, 0.64f), 0.4f);
    EXPECT_EQ(p2MixRestitution(0.1f, 0.5f), 0.5f);
}

TEST_F(WorldTest, SensorsReportTouchesWithoutPointsOrWaking)
{
    Ground();
    p2RigidBody* probe = Body(kP2KinematicBody, {0.0f, 3.0f});
    Attach(probe, CircleShape(0.5f), 0.0f, true);
    probe->linearVelocity = {0.0f, -3.0f};
    std::vector<std::string> seen;
    // Down 3 units into the ground box and back up.
    for (int i = 0; i < 60; ++i)
    {
        Steps(1);
        for (const std::string& call : listener.calls)
            seen.push_back(call);
        listener.Clear();
        for (p2Contact* c = world->contacts.contactList; c != nullptr; c = c->next)
            EXPECT_EQ(c->manifold.pointCount, 0);
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "began");
    probe->linearVelocity = {0.0f, 3.0f};
    Steps(60);
    EXPECT_EQ(listener.Count("ended"), 1);
    EXPECT_EQ(listener.Count("before"), 0);
}

TEST_F(WorldTest, ASensorOnAMovingBodyDoesNotWakeASleeperButOneOnAStaticBodyDoes)
{
    Ground();
    p2RigidBody* box = DynamicBox({0.0f, 0.5f + 0.015f});
    Steps(120);
    ASSERT_FALSE(box->IsAwake());

    p2RigidBody* probe = Body(kP2KinematicBody, {0.0f, 0.5f});
    Attach(probe, CircleShape(0.3f), 0.0f, true);
    Steps(2);
    EXPECT_FALSE(box->IsAwake());

    p2RigidBody* zone = Body(kP2StaticBody, {0.0f, 0.5f});
    Attach(zone, CircleShape(0.3f), 0.0f, true);
    Steps(1);
    EXPECT_TRUE(box->IsAwake());
}

TEST_F(WorldTest, UserDisabledSurvivesUpdates)
{
    Ground();
    p2RigidBody* box = DynamicBox({0.0f, 0.49f});
    Steps(1);
    p2Contact* c = world->contacts.contactList;
    c->flags |= p2Contact::UserDisabled;
    c->flags &= ~uint32_t(p2Contact::Enabled);
    Steps(1);
    EXPECT_FALSE(c->Has(p2Contact::Enabled));
    // Disabled contacts do not hold the box up.
    Steps(30);
    EXPECT_LT(box->GetPosition().y, 0.0f);
    c->flags &= ~uint32_t(p2Contact::UserDisabled);
    Steps(1);
    EXPECT_TRUE(c->Has(p2Contact::Enabled));
}

TEST_F(WorldTest, PointsKeepingTheirFeatureKeepTheirImpulses)
{
    Ground();
    DynamicBox({0.0f, 0.5f + 0.015f});
    Steps(10);
    p2Contact* c = world->contacts.contactList;
    ASSERT_EQ(c->manifold.pointCount, 2);
    float impulse = c->manifold.points[0].normalImpulse;
    EXPECT_GT(impulse, 0.0f);

    // A new manifold from the same features starts from the stored impulse; a point with a
    // new key starts at zero.
    c->manifold.points[1].id.indexB = 7;
    c->manifold.points[0].normalImpulse = 123.0f;
    c->Update(nullptr);
    EXPECT_EQ(c->manifold.points[0].normalImpulse, 123.0f);
    EXPECT_EQ(c->manifold.points[1].normalImpulse, 0.0f);
}

TEST_F(WorldTest, TheContactAtAnArraysEndMovesIntoTheGapAndIsStillCollided)
{
    // Three boxes each touching the ground; the first contact's filter is rejected.
    struct RejectFirst : p2ContactFilter
    {
        p2ShapeAttachment* rejected = nullptr;
        bool AllowCollision(p2ShapeAttachment* a, p2ShapeAttachment* b) override
        {
            return a != rejected && b != rejected;
        }
    } filter;
    Ground();
    for (int i = 0; i < 3; ++i)
        DynamicBox({3.0f * float(i), 0.49f});
    Steps(1);
    ASSERT_EQ(world->contacts.ordinaryContacts.size(), 3u);
    p2Contact* first = world->contacts.ordinaryContacts[0];
    p2Contact* last = world->contacts.ordinaryContacts[2];
    filter.rejected = first->attachmentA->body->IsStatic() ? first->attachmentB : first->attachmentA;
    world->SetContactFilter(&filter);
    first->FlagForFiltering();
    listener.Clear();
    Steps(1);
    EXPECT_EQ(world->contacts.ordinaryContacts.size(), 2u);
    EXPECT_EQ(world->contacts.ordinaryContacts[0], last);
    EXPECT_EQ(last->arrayIndex, 0);
    EXPECT_EQ(listener.Count("ended"), 1);
    // Two remaining contacts were collided and solved this step.
    EXPECT_EQ(listener.Count("before"), 2);
}

TEST_F(WorldTest, ContinuousContactsLiveInTheirOwnArray)
{
    Ground();
    p2RigidBodySpec record;
    record.type = kP2DynamicBody;
    record.position = {0.0f, 0.49f};
    record.continuousDetection = true;
    p2RigidBody* bullet = world->CreateBody(record);
    Attach(bullet, BoxShape(0.5f, 0.5f));
    p2RigidBody* sensorHolder = Body(kP2StaticBody, {0.0f, 0.5f});
    Attach(sensorHolder, CircleShape(1.0f), 0.0f, true);
    DynamicBox({5.0f, 0.49f});
    Steps(1);
    EXPECT_EQ(world->contacts.continuousContacts.size(), 1u);
    EXPECT_EQ(world->contacts.ordinaryContacts.size(), 2u);
}

TEST_F(WorldTest, CapsuleAgainstCircleMatchesAnEdgeOfItsRadius)
{
    p2CapsuleShape capsule;
    capsule.start = {-1.0f, 0.0f};
    capsule.end = {1.0f, 0.0f};
    capsule.radius = 0.3f;
    p2RigidBody* a = Body(kP2StaticBody, {0.0f, 0.0f});
    Attach(a, capsule, 0.0f);
    p2RigidBody* b = Body(kP2DynamicBody, {0.4f, 0.75f});
    Attach(b, CircleShape(0.5f));
    world->Step(0.0f, 8, 3);
    ASSERT_EQ(ContactCount(), 1);
    p2Contact* c = world->contacts.contactList;
    EXPECT_EQ(c->attachmentA->shape->type, p2Shape::kCapsule);

    p2EdgeShape edge;
    edge.SetEnds(capsule.start, capsule.end);
    edge.radius = 0.3f;
    p2ContactManifold expected;
    p2EdgeVsCircle(expected, edge, a->transform, static_cast<const p2CircleShape&>(*c->attachmentB->shape), b->transform);
    ASSERT_EQ(c->manifold.pointCount, expected.pointCount);
    EXPECT_EQ(c->manifold.localNormal, expected.localNormal);
    EXPECT_EQ(c->manifold.kind, expected.kind);
}

TEST_F(WorldTest, RoundedPolygonsTakeTheRoundedRoutine)
{
    p2PolygonShape rounded = BoxShape(0.5f, 0.5f);
    rounded.radius = 0.02f;
    p2RigidBody* a = Body(kP2StaticBody, {0.0f, 0.0f});
    Attach(a, rounded, 0.0f);
    p2RigidBody* b = Body(kP2DynamicBody, {1.03f, 1.03f});
    Attach(b, rounded);
    world->Step(0.0f, 8, 3);
    ASSERT_EQ(ContactCount(), 1);
    // 0.03 apart: within the rounded radii (0.04), beyond two skins (0.02).
    EXPECT_GT(world->contacts.contactList->manifold.pointCount, 0);
}

TEST_F(WorldTest, ContactsCarryTheProxiesOfTheirChildrenWhicheverWayTheKindTurnsThem)
{
    // A ball resting on the third segment of a chain. Made first, the ball's proxy has the lower
    // id and the pair reaches the chain-and-circle kind swapped.
    p2Vector2 vertices[5] = {{-4.0f, 0.0f}, {-2.0f, 0.0f}, {0.0f, 0.0f}, {2.0f, 0.0f}, {4.0f, 0.0f}};
    p2ChainShape chain;
    chain.vertices = vertices;
    chain.count = 5;
    for (bool ballFirst : {false, true})
    {
        world = std::make_unique<p2PhysicsWorld>(p2Vector2{0.0f, -10.0f});
        p2ShapeAttachment* ball = nullptr;
        if (ballFirst)
            ball = Attach(Body(kP2DynamicBody, {1.0f, 0.45f}), CircleShape(0.5f));
        p2ShapeAttachment* ground = Attach(Body(kP2StaticBody, {0.0f, 0.0f}), chain, 0.0f);
        if (!ballFirst)
            ball = Attach(Body(kP2DynamicBody, {1.0f, 0.45f}), CircleShape(0.5f));
        Steps(30);
        ASSERT_EQ(ContactCount(), 1) << ballFirst;
        const p2Contact* c = world->contacts.contactList;
        ASSERT_EQ(c->attachmentA, ground) << ballFirst;
        EXPECT_EQ(c->childIndexA, 2) << ballFirst;
        EXPECT_EQ(c->proxyIdA, ground->proxies[2].proxyId) << ballFirst;
        EXPECT_EQ(c->proxyIdB, ball->proxies[0].proxyId) << ballFirst;
        EXPECT_TRUE(c->IsTouching()) << ballFirst;
    }
}
