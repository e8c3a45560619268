#include "bench/physics2d/SolverScenes.h"
#include <cmath>
#include <cstring>
#include "engine/physics2d/solver/PolygonShape.h"

namespace
{
p2RigidBody* AddSceneBody(p2PhysicsWorld& world, int32_t type, p2Vector2 position)
{
    p2RigidBodySpec record;
    record.type = type;
    record.position = position;
    record.allowSleep = false;
    return world.CreateBody(record);
}

void AttachSceneShape(p2RigidBody* body, const p2Shape& shape, float density)
{
    p2ShapeAttachmentSpec record;
    record.shape = &shape;
    record.density = density;
    record.friction = 0.6f;
    body->CreateAttachment(record, true);
}

p2PolygonShape SceneBox(float halfWidth, float halfHeight, p2Vector2 center = {0.0f, 0.0f})
{
    p2Vector2 points[4] = {center + p2Vector2{-halfWidth, -halfHeight}, center + p2Vector2{halfWidth, -halfHeight},
                           center + p2Vector2{halfWidth, halfHeight}, center + p2Vector2{-halfWidth, halfHeight}};
    p2PolygonShape box;
    box.BuildFromPoints(points, 4);
    return box;
}

std::unique_ptr<p2PhysicsWorld> Pyramid()
{
    auto world = std::make_unique<p2PhysicsWorld>(p2Vector2{0.0f, -9.81f});
    AttachSceneShape(AddSceneBody(*world, kP2StaticBody, {0.0f, 0.0f}), SceneBox(40.0f, 0.5f, {0.0f, -0.5f}), 0.0f);
    p2PolygonShape unit = SceneBox(0.5f, 0.5f);
    for (int r = 0; r < 20; ++r)
    {
        for (int i = 0; i < 20 - r; ++i)
        {
            float x = -float(20 - r) / 2.0f + float(i) + 0.5f;
            AttachSceneShape(AddSceneBody(*world, kP2DynamicBody, {x, 0.5f + float(r)}), unit, 1.0f);
        }
    }
    return world;
}

// 64 piles of 16 unit boxes (4 x 4), each on a ground of its own and far from the others:
// 64 islands that never meet.
std::unique_ptr<p2PhysicsWorld> Islands()
{
    auto world = std::make_unique<p2PhysicsWorld>(p2Vector2{0.0f, -9.81f});
    p2PolygonShape ground = SceneBox(4.0f, 0.5f, {0.0f, -0.5f});
    p2PolygonShape unit = SceneBox(0.5f, 0.5f);
    for (int pile = 0; pile < 64; ++pile)
    {
        const p2Vector2 base{float(pile % 8) * 20.0f, float(pile / 8) * 20.0f};
        AttachSceneShape(AddSceneBody(*world, kP2StaticBody, base), ground, 0.0f);
        for (int i = 0; i < 16; ++i)
            AttachSceneShape(AddSceneBody(*world, kP2DynamicBody, base + p2Vector2{-1.5f + float(i % 4), 0.5f + float(i / 4)}), unit, 1.0f);
    }
    return world;
}

std::unique_ptr<p2PhysicsWorld> Pile(int count)
{
    auto world = std::make_unique<p2PhysicsWorld>(p2Vector2{0.0f, -9.81f});
    p2RigidBody* container = AddSceneBody(*world, kP2StaticBody, {0.0f, 0.0f});
    const p2Vector2 ends[3][2] = {{{-30.0f, 0.0f}, {30.0f, 0.0f}}, {{-30.0f, 0.0f}, {-30.0f, 200.0f}}, {{30.0f, 0.0f}, {30.0f, 200.0f}}};
    for (const auto& e : ends)
    {
        p2EdgeShape edge;
        edge.SetEnds(e[0], e[1]);
        AttachSceneShape(container, edge, 0.0f);
    }

    uint32_t state = 12345;
    auto next = [&]() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / 16777216.0f;
    };
    for (int i = 0; i < count; ++i)
    {
        p2Vector2 position{-25.0f + float(i % 40) * 1.25f, 2.0f + float(i / 40) * 1.25f};
        p2RigidBody* body = AddSceneBody(*world, kP2DynamicBody, position);
        switch (i % 4)
        {
        case 0:
        {
            p2CircleShape circle;
            circle.radius = 0.25f + 0.25f * next();
            AttachSceneShape(body, circle, 1.0f);
            break;
        }
        case 1:
        {
            float width = 0.5f + 0.5f * next();
            float height = 0.5f + 0.5f * next();
            AttachSceneShape(body, SceneBox(0.5f * width, 0.5f * height), 1.0f);
            break;
        }
        default:
        {
            int sides = 5 + int(std::floor(4.0f * next()));
            float radius = 0.3f + 0.2f * next();
            p2Vector2 points[8];
            for (int k = 0; k < sides; ++k)
            {
                float angle = p2TwoPi * float(k) / float(sides);
                points[k] = {radius * std::cos(angle), radius * std::sin(angle)};
            }
            p2PolygonShape polygon;
            polygon.BuildFromPoints(points, sides);
            AttachSceneShape(body, polygon, 1.0f);
            break;
        }
        }
    }
    return world;
}
}

bool MakeSolverScene(const char* name, SolverScene& scene)
{
    if (std::strcmp(name, "p20") == 0)
    {
        scene = {Pyramid(), 600};
        return true;
    }
    if (std::strcmp(name, "islands64") == 0)
    {
        scene = {Islands(), 500};
        return true;
    }
    const struct
    {
        const char* name;
        int count;
    } piles[] = {{"pile250", 250}, {"pile1000", 1000}, {"pile4000", 4000}};
    for (const auto& pile : piles)
    {
        if (std::strcmp(name, pile.name) == 0)
        {
            scene = {Pile(pile.count), 500};
            return true;
        }
    }
    return false;
}

uint64_t HashDynamicBodies(const p2PhysicsWorld& world)
{
    // The body list is newest first; the hash runs in creation order.
    std::vector<const p2RigidBody*> bodies;
    for (const p2RigidBody* b = world.bodyList; b != nullptr; b = b->next)
    {
        if (b->type == kP2DynamicBody)
            bodies.push_back(b);
    }
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&](float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        for (int i = 0; i < 4; ++i)
        {
            hash ^= (bits >> (8 * i)) & 0xFFu;
            hash *= 1099511628211ull;
        }
    };
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it)
    {
        const p2Pose& pose = (*it)->transform;
        mix(pose.p.x);
        mix(pose.p.y);
        mix(pose.q.s);
        mix(pose.q.c);
    }
    return hash;
}
