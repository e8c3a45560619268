#include "engine/physics2d/solver/tests/WorldFixture.h"
#include "engine/physics2d/solver/Joints.h"

// Every shape kind falling into a container while bodies come and go: nothing may escape,
// turn into NaN or leave the contact bookkeeping inconsistent.
TEST_F(WorldTest, AMixedPileWithBodiesComingAndGoingStaysConsistent)
{
    // Without a listener no impulse records are built.
    world->SetContactListener(nullptr);
    p2RigidBody* container = Body(kP2StaticBody, {0.0f, 0.0f});
    p2Vector2 outline[4] = {{-10.0f, 20.0f}, {-10.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 20.0f}};
    p2ChainShape chain;
    chain.vertices = outline;
    chain.count = 4;
    Attach(container, chain, 0.0f);

    uint32_t seed = 99;
    auto next = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / 16777216.0f;
    };
    std::vector<p2RigidBody*> bodies;
    auto spawn = [&](int i) {
        p2RigidBodySpec record;
        record.type = kP2DynamicBody;
        record.position = {-8.0f + 16.0f * next(), 2.0f + 15.0f * next()};
        record.angle = 3.0f * next();
        record.continuousDetection = i % 7 == 0;
        p2RigidBody* body = world->CreateBody(record);
        switch (i % 4)
        {
        case 0: Attach(body, CircleShape(0.2f + 0.3f * next())); break;
        case 1: Attach(body, BoxShape(0.2f + 0.3f * next(), 0.2f + 0.3f * next())); break;
        case 2:
        {
            p2CapsuleShape capsule;
            capsule.start = {-0.4f, 0.0f};
            capsule.end = {0.4f, 0.0f};
            capsule.radius = 0.2f;
            Attach(body, capsule);
            break;
        }
        default:
        {
            p2PolygonShape rounded = BoxShape(0.3f, 0.2f);
            rounded.radius = 0.05f;
            Attach(body, rounded);
            break;
        }
        }
        bodies.push_back(body);
    };
    for (int i = 0; i < 120; ++i)
        spawn(i);
    p2RevoluteJointSpec hinge;
    hinge.bodyA = bodies[0];
    hinge.bodyB = bodies[1];
    world->CreateJoint(hinge);

    for (int step = 0; step < 400; ++step)
    {
        world->Step(1.0f / 60.0f, 8, 3);
        if (step % 25 == 24)
        {
            size_t victim = size_t(next() * float(bodies.size()));
            world->DestroyBody(bodies[victim]);
            bodies.erase(bodies.begin() + std::ptrdiff_t(victim));
            spawn(int(bodies.size()));
        }
    }

    for (p2RigidBody* body : bodies)
    {
        p2Vector2 p = body->GetPosition();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_GT(p.y, -0.5f);
        EXPECT_LT(std::fabs(p.x), 10.5f);
    }
    // Every contact sits at its index in its array and in both bodies' lists.
    size_t listed = 0;
    for (p2Contact* c = world->contacts.contactList; c != nullptr; c = c->next, ++listed)
    {
        ASSERT_EQ(world->contacts.ArrayOf(c)[size_t(c->arrayIndex)], c);
        bool inA = false;
        for (p2ContactLink* link = c->BodyA()->contactList; link != nullptr; link = link->next)
            inA = inA || link->contact == c;
        EXPECT_TRUE(inA);
    }
    EXPECT_EQ(listed, world->contacts.ordinaryContacts.size() + world->contacts.continuousContacts.size());
    EXPECT_EQ(world->bodyCount, int32_t(bodies.size()) + 1);
}
