// A world with gravity and small builders for bodies and shapes, and a listener that records
// the calls it gets in order.
#pragma once
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "engine/physics2d/solver/Contact.h"
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/solver/PolygonShape.h"

struct RecordingListener : p2ContactListener
{
    std::vector<std::string> calls;
    std::vector<p2Contact*> contacts;
    std::vector<p2PostSolveImpulses> impulses;

    void ContactBegan(p2Contact* c) override { Record("began", c); }
    void ContactEnded(p2Contact* c) override { Record("ended", c); }
    void BeforeContactSolve(p2Contact* c, const p2ManifoldSnapshot*) override { Record("before", c); }
    void AfterContactSolve(p2Contact* c, const p2PostSolveImpulses* i) override
    {
        Record("after", c);
        impulses.push_back(*i);
    }
    void Record(const char* what, p2Contact* c)
    {
        calls.push_back(what);
        contacts.push_back(c);
    }
    int Count(const std::string& what) const
    {
        int n = 0;
        for (const std::string& call : calls)
            n += call == what ? 1 : 0;
        return n;
    }
    void Clear()
    {
        calls.clear();
        contacts.clear();
        impulses.clear();
    }
};

class WorldTest : public testing::Test
{
protected:
    std::unique_ptr<p2PhysicsWorld> world = std::make_unique<p2PhysicsWorld>(p2Vector2{0.0f, -10.0f});
    RecordingListener listener;

    void SetUp() override { world->SetContactListener(&listener); }

    static p2PolygonShape BoxShape(float halfWidth, float halfHeight)
    {
        p2Vector2 points[4] = {{-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}};
        p2PolygonShape box;
        box.BuildFromPoints(points, 4);
        return box;
    }

    static p2CircleShape CircleShape(float radius)
    {
        p2CircleShape circle;
        circle.radius = radius;
        return circle;
    }

    p2RigidBody* Body(int32_t type, p2Vector2 position, float angle = 0.0f)
    {
        p2RigidBodySpec record;
        record.type = type;
        record.position = position;
        record.angle = angle;
        return world->CreateBody(record);
    }

    p2ShapeAttachment* Attach(p2RigidBody* body, const p2Shape& shape, float density = 1.0f, bool sensor = false)
    {
        p2ShapeAttachmentSpec record;
        record.shape = &shape;
        record.density = density;
        record.isSensor = sensor;
        record.friction = 0.6f;
        return body->CreateAttachment(record, true);
    }

    // A static ground box whose top face lies at y = 0.
    p2RigidBody* Ground(float halfWidth = 20.0f)
    {
        p2RigidBody* ground = Body(kP2StaticBody, {0.0f, -0.5f});
        Attach(ground, BoxShape(halfWidth, 0.5f), 0.0f);
        return ground;
    }

    p2RigidBody* DynamicBox(p2Vector2 position, float half = 0.5f)
    {
        p2RigidBody* body = Body(kP2DynamicBody, position);
        Attach(body, BoxShape(half, half));
        return body;
    }

    void Steps(int count, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
            world->Step(dt, 8, 3);
    }

    int ContactCount() const
    {
        int n = 0;
        for (p2Contact* c = world->contacts.contactList; c != nullptr; c = c->next)
            ++n;
        return n;
    }
};
