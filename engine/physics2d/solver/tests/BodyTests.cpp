#include "engine/physics2d/solver/tests/WorldFixture.h"
#include <bit>
#include <cstring>
#include <map>

namespace
{
// Stands in for the components: mass settings per body and a record of refresh calls.
struct FakeComponents : p2BodyComponentHooks
{
    std::map<void*, p2BodyMassSettings> settings;
    int refreshes = 0;

    p2BodyMassSettings& MassSettings(void* rigidbody) override { return settings[rigidbody]; }
    void RefreshConstraints(void*, bool keepJoints) override
    {
        EXPECT_FALSE(keepJoints);
        ++refreshes;
    }
};

class BodyTest : public WorldTest
{
protected:
    FakeComponents components;
    int component = 0;

    void SetUp() override
    {
        WorldTest::SetUp();
        SetBodyComponentHooks(&components);
    }
    void TearDown() override { SetBodyComponentHooks(nullptr); }

    p2RigidBody* ComponentBody(const p2BodyMassSettings& settings)
    {
        components.settings[&component] = settings;
        p2RigidBodySpec record;
        record.type = kP2DynamicBody;
        record.userData = &component;
        return world->CreateBody(record);
    }
};

TEST_F(BodyTest, OnlySensorsGiveMassOneAtTheOrigin)
{
    p2BodyMassSettings settings;
    settings.useAutoMass = true;
    p2RigidBody* body = ComponentBody(settings);
    p2CircleShape circle = CircleShape(1.0f);
    circle.center = {3.0f, 0.0f};
    Attach(body, circle, 1.0f, true);
    body->RecomputeMass();
    EXPECT_EQ(body->mass, 1.0f);
    EXPECT_EQ(body->inverseMass, 1.0f);
    EXPECT_EQ(body->sweep.localCenter, (p2Vector2{0.0f, 0.0f}));
    EXPECT_EQ(body->inertia, 1.0f);
    EXPECT_GT(components.refreshes, 0);
}

TEST_F(BodyTest, AutomaticMassIsClamped)
{
    struct Case
    {
        float density;
        float expected;
    };
    // A 2x2 box has area 4.
    for (Case c : {Case{500000.0f, 1000000.0f}, Case{0.0000025f, 0.0001f}, Case{2.0f, 8.0f}})
    {
        p2BodyMassSettings settings;
        settings.useAutoMass = true;
        p2RigidBody* body = ComponentBody(settings);
        p2PolygonShape box = BoxShape(1.0f, 1.0f);
        Attach(body, box, c.density);
        EXPECT_FLOAT_EQ(body->mass, c.expected);
        EXPECT_FLOAT_EQ(components.settings[&component].mass, c.expected);
        world->DestroyBody(body);
    }
}

TEST_F(BodyTest, TheComponentsMassScalesTheInertia)
{
    p2BodyMassSettings settings;
    settings.mass = 1.0f;
    p2RigidBody* body = ComponentBody(settings);
    // A circle of mass 2 whose centred inertia is 4: radius 2, density 2 / (4 pi).
    p2CircleShape circle = CircleShape(2.0f);
    Attach(body, circle, 2.0f / (4.0f * p2Pi));
    EXPECT_FLOAT_EQ(body->mass, 1.0f);
    EXPECT_FLOAT_EQ(body->inertia, 2.0f);
    EXPECT_FLOAT_EQ(body->inverseInertia, 0.5f);

    components.settings[&component].hasExplicitInertia = true;
    components.settings[&component].explicitInertia = 7.0f;
    components.settings[&component].hasExplicitCenter = true;
    components.settings[&component].explicitCenter = {0.5f, 0.0f};
    body->RecomputeMass();
    EXPECT_EQ(body->inertia, 7.0f);
    EXPECT_EQ(body->sweep.localCenter, (p2Vector2{0.5f, 0.0f}));
    EXPECT_EQ(body->GetWorldCenter(), (p2Vector2{0.5f, 0.0f}));
}

TEST_F(BodyTest, FixedRotationKeepsTheComponentsMassWithoutInertia)
{
    p2BodyMassSettings settings;
    settings.mass = 3.0f;
    p2RigidBody* body = ComponentBody(settings);
    Attach(body, BoxShape(1.0f, 1.0f), 1.0f);
    body->angularVelocity = 2.0f;
    body->SetFixedRotation(true);
    EXPECT_EQ(body->mass, 3.0f);
    EXPECT_FLOAT_EQ(body->inverseMass, 1.0f / 3.0f);
    EXPECT_EQ(body->inertia, 0.0f);
    EXPECT_EQ(body->inverseInertia, 0.0f);
    EXPECT_EQ(body->angularVelocity, 0.0f);
}

TEST_F(WorldTest, ABodyWithoutAComponentTakesItsShapesMass)
{
    p2RigidBody* body = Body(kP2DynamicBody, {0.0f, 0.0f});
    p2PolygonShape box = BoxShape(1.0f, 0.5f);
    Attach(body, box, 2.0f);
    EXPECT_FLOAT_EQ(body->mass, 4.0f);
    EXPECT_FLOAT_EQ(body->inertia, 4.0f * (4.0f + 1.0f) / 12.0f);
}

TEST_F(WorldTest, AFlatHullGivesTheFallbackMassNotNaN)
{
    p2Vector2 points[3] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 0.0f}};
    p2PolygonShape flat;
    flat.BuildFromPoints(points, 3);
    p2RigidBody* body = Body(kP2DynamicBody, {0.0f, 0.0f});
    Attach(body, flat, 1.0f);
    EXPECT_EQ(body->mass, 1.0f);
    EXPECT_EQ(body->inertia, 1.0f);
    EXPECT_FALSE(std::isnan(body->sweep.c.x));
    Steps(3);
    EXPECT_FALSE(std::isnan(body->GetPosition().y));
}

TEST_F(WorldTest, DestroyingAnAttachmentEndsItsContactsAndKeepsTheOthers)
{
    Ground();
    p2RigidBody* body = Body(kP2DynamicBody, {0.0f, 0.49f});
    p2ShapeAttachment* left = Attach(body, BoxShape(0.5f, 0.5f));
    p2ShapeAttachment* right = Attach(body, CircleShape(0.5f));
    Steps(1);
    ASSERT_EQ(ContactCount(), 2);
    listener.Clear();
    body->DestroyAttachment(left, true);
    EXPECT_EQ(listener.Count("ended"), 1);
    EXPECT_EQ(ContactCount(), 1);
    EXPECT_EQ(body->attachmentCount, 1);
    EXPECT_EQ(body->attachmentList, right);
    EXPECT_FLOAT_EQ(body->mass, p2Pi * 0.25f);
}
// The body keeps the rotation and bounds it took last, for the next step to reuse: whatever moved
// it, they must match what a fresh sine, cosine and bounds computation gives, bit for bit.
TEST_F(WorldTest, KeptRotationsAndBoundsMatchFreshOnesAfterEveryKindOfMove)
{
    world->gravity = {0.0f, 0.0f};
    p2RigidBody* body = DynamicBox({0.0f, 0.0f});
    p2AttachmentProxy& proxy = body->attachmentList->proxies[0];
    auto expectFresh = [&](const char* after) {
        SCOPED_TRACE(after);
        p2Rotation fresh = p2Rotation::FromAngle(body->sweep.a);
        EXPECT_EQ(std::bit_cast<uint64_t>(body->transform.q), std::bit_cast<uint64_t>(fresh));
        p2Pose start{{0.0f, 0.0f}, p2Rotation::FromAngle(body->sweep.a0)};
        start.p = body->sweep.c0 - Rotate(start.q, body->sweep.localCenter);
        p2Bounds atStart, atEnd;
        body->attachmentList->shape->ComputeBounds(atStart, start, 0, true);
        body->attachmentList->shape->ComputeBounds(atEnd, body->transform, 0, true);
        p2Bounds swept = atStart.Combine(atEnd);
        EXPECT_EQ(std::memcmp(&proxy.bounds, &swept, sizeof(swept)), 0);
    };
    body->angularVelocity = 3.0f;
    body->linearVelocity = {1.0f, 0.5f};
    Steps(2);
    expectFresh("spinning steps");
    body->SetPositionAndAngle({4.0f, -2.0f}, 1.25f);
    Steps(1);
    expectFresh("a step after a teleport");
    body->angularVelocity = 0.0f;
    body->linearVelocity = {0.0f, 0.0f};
    Steps(2);
    expectFresh("steps at rest");
    body->angularVelocity = -2.0f;
    Steps(1);
    expectFresh("spinning again");
}
} // namespace
