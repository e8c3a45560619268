// The serial world step on two fixed scenes: "p20", a pyramid of 210 unit boxes stepped 600
// times, and "pile1000", 1000 circles, boxes and polygons falling into an open container,
// stepped 500 times. Each iteration steps a fresh scene through all its steps; the
// "ms_per_step" counter is the mean step time.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include "engine/physics2d/solver/PhysicsWorld.h"
#include "engine/physics2d/solver/PolygonShape.h"

namespace
{
const float kDt = 0.02f;

p2RigidBody* AddBody(p2PhysicsWorld& world, int32_t type, p2Vector2 position)
{
    p2RigidBodySpec record;
    record.type = type;
    record.position = position;
    record.allowSleep = false;
    return world.CreateBody(record);
}

void Attach(p2RigidBody* body, const p2Shape& shape, float density)
{
    p2ShapeAttachmentSpec record;
    record.shape = &shape;
    record.density = density;
    record.friction = 0.6f;
    body->CreateAttachment(record, true);
}

p2PolygonShape Box(float halfWidth, float halfHeight, p2Vector2 center = {0.0f, 0.0f})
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
    Attach(AddBody(*world, kP2StaticBody, {0.0f, 0.0f}), Box(40.0f, 0.5f, {0.0f, -0.5f}), 0.0f);
    p2PolygonShape unit = Box(0.5f, 0.5f);
    for (int r = 0; r < 20; ++r)
    {
        for (int i = 0; i < 20 - r; ++i)
        {
            float x = -float(20 - r) / 2.0f + float(i) + 0.5f;
            Attach(AddBody(*world, kP2DynamicBody, {x, 0.5f + float(r)}), unit, 1.0f);
        }
    }
    return world;
}

std::unique_ptr<p2PhysicsWorld> Pile(int count)
{
    auto world = std::make_unique<p2PhysicsWorld>(p2Vector2{0.0f, -9.81f});
    p2RigidBody* container = AddBody(*world, kP2StaticBody, {0.0f, 0.0f});
    const p2Vector2 ends[3][2] = {{{-30.0f, 0.0f}, {30.0f, 0.0f}}, {{-30.0f, 0.0f}, {-30.0f, 200.0f}}, {{30.0f, 0.0f}, {30.0f, 200.0f}}};
    for (const auto& e : ends)
    {
        p2EdgeShape edge;
        edge.SetEnds(e[0], e[1]);
        Attach(container, edge, 0.0f);
    }

    uint32_t state = 12345;
    auto next = [&]() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / 16777216.0f;
    };
    for (int i = 0; i < count; ++i)
    {
        p2Vector2 position{-25.0f + float(i % 40) * 1.25f, 2.0f + float(i / 40) * 1.25f};
        p2RigidBody* body = AddBody(*world, kP2DynamicBody, position);
        switch (i % 4)
        {
        case 0:
        {
            p2CircleShape circle;
            circle.radius = 0.25f + 0.25f * next();
            Attach(body, circle, 1.0f);
            break;
        }
        case 1:
        {
            float width = 0.5f + 0.5f * next();
            float height = 0.5f + 0.5f * next();
            Attach(body, Box(0.5f * width, 0.5f * height), 1.0f);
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
            Attach(body, polygon, 1.0f);
            break;
        }
        }
    }
    return world;
}

template<class MakeScene>
void RunScene(benchmark::State& state, MakeScene makeScene, int steps)
{
    double totalMs = 0.0;
    int64_t stepped = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<p2PhysicsWorld> world = makeScene();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < steps; ++i)
            world->Step(kDt, 8, 3);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        stepped += steps;
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["ms_per_step"] = totalMs / double(stepped);
}

void PyramidStep(benchmark::State& state)
{
    RunScene(state, Pyramid, 600);
}
BENCHMARK(PyramidStep)->Name("SerialStep/p20")->Unit(benchmark::kMillisecond)->Iterations(3);

void PileStep(benchmark::State& state)
{
    RunScene(state, [] { return Pile(1000); }, 500);
}
BENCHMARK(PileStep)->Name("SerialStep/pile1000")->Unit(benchmark::kMillisecond)->Iterations(2);
}
