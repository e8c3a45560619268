// The solver's collision layer: 4,000 broad-phase proxies inserted, moved and queried, the
// polygon-polygon and edge-polygon manifolds, distance, and the time of impact of a fast
// circle against a thin wall. items_per_second counts proxy operations or calls.
#include <benchmark/benchmark.h>
#include <vector>
#include "engine/physics2d/solver/BroadPhase.h"
#include "engine/physics2d/solver/Manifolds.h"
#include "engine/physics2d/solver/PolygonShape.h"
#include "engine/physics2d/solver/TimeOfImpact.h"

namespace
{
constexpr int kProxyCount = 4000;

std::vector<p2Bounds> ProxyBoxes()
{
    std::vector<p2Bounds> boxes;
    uint32_t seed = 7;
    auto next = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < kProxyCount; ++i)
    {
        p2Vector2 p{200.0f * next(), 200.0f * next()};
        boxes.push_back({p, p + p2Vector2{0.5f + next(), 0.5f + next()}});
    }
    return boxes;
}

void NsPerOp(benchmark::State& state, int64_t opsPerIteration)
{
    state.SetItemsProcessed(state.iterations() * opsPerIteration);
}

void BroadPhaseInsert(benchmark::State& state)
{
    const std::vector<p2Bounds> boxes = ProxyBoxes();
    for (auto _ : state)
    {
        p2ProxyBroadPhase broadPhase;
        for (const p2Bounds& box : boxes)
            broadPhase.AddProxy(box, nullptr);
        benchmark::DoNotOptimize(broadPhase.tree.root);
    }
    NsPerOp(state, kProxyCount);
}
BENCHMARK(BroadPhaseInsert)->Unit(benchmark::kMicrosecond);

void BroadPhaseMove(benchmark::State& state)
{
    std::vector<p2Bounds> boxes = ProxyBoxes();
    p2ProxyBroadPhase broadPhase;
    std::vector<int32_t> ids;
    for (const p2Bounds& box : boxes)
        ids.push_back(broadPhase.AddProxy(box, nullptr));
    // Each pass moves every proxy by 0.3, out of its fat box every other pass.
    float step = 0.3f;
    for (auto _ : state)
    {
        p2Vector2 d{step, 0.5f * step};
        for (size_t i = 0; i < ids.size(); ++i)
        {
            boxes[i] = {boxes[i].lowerBound + d, boxes[i].upperBound + d};
            broadPhase.UpdateProxy(ids[i], boxes[i], d);
        }
        broadPhase.moveBuffer.clear();
        step = -step;
    }
    NsPerOp(state, kProxyCount);
}
BENCHMARK(BroadPhaseMove)->Unit(benchmark::kMicrosecond);

void BroadPhaseQuery(benchmark::State& state)
{
    const std::vector<p2Bounds> boxes = ProxyBoxes();
    p2ProxyBroadPhase broadPhase;
    for (const p2Bounds& box : boxes)
        broadPhase.AddProxy(box, nullptr);
    int64_t found = 0;
    for (auto _ : state)
    {
        for (const p2Bounds& box : boxes)
            broadPhase.tree.Query([&](int32_t) { ++found; return true; }, box);
    }
    benchmark::DoNotOptimize(found);
    NsPerOp(state, kProxyCount);
}
BENCHMARK(BroadPhaseQuery)->Unit(benchmark::kMicrosecond);

// The pair update over every proxy: query, sort, remove duplicates.
void BroadPhaseCollectPairs(benchmark::State& state)
{
    const std::vector<p2Bounds> boxes = ProxyBoxes();
    p2ProxyBroadPhase broadPhase;
    std::vector<int32_t> ids;
    for (const p2Bounds& box : boxes)
        ids.push_back(broadPhase.AddProxy(box, nullptr));
    for (auto _ : state)
    {
        for (int32_t id : ids)
            broadPhase.MarkProxyMoved(id);
        broadPhase.CollectPairs();
        benchmark::DoNotOptimize(broadPhase.pairBuffer.size());
    }
    NsPerOp(state, kProxyCount);
}
BENCHMARK(BroadPhaseCollectPairs)->Unit(benchmark::kMicrosecond);

p2PolygonShape Box(float halfWidth, float halfHeight)
{
    p2Vector2 points[4] = {{-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}};
    p2PolygonShape box;
    box.BuildFromPoints(points, 4);
    return box;
}

void PolygonManifold(benchmark::State& state)
{
    p2PolygonShape a = Box(0.5f, 0.5f);
    p2PolygonShape b = Box(0.5f, 0.5f);
    p2Pose poseA = p2Pose::Identity();
    p2Pose poseB{{0.2f, 0.99f}, p2Rotation::FromAngle(0.05f)};
    p2ContactManifold manifold;
    for (auto _ : state)
    {
        p2PolygonVsPolygon(manifold, a, poseA, b, poseB);
        benchmark::DoNotOptimize(manifold);
    }
    NsPerOp(state, 1);
}
BENCHMARK(PolygonManifold);

void EdgePolygonManifold(benchmark::State& state)
{
    p2EdgeShape edge;
    edge.SetEnds({-2.0f, 0.0f}, {2.0f, 0.0f});
    edge.previous = {-4.0f, 0.0f};
    edge.hasPrevious = true;
    edge.next = {4.0f, 0.5f};
    edge.hasNext = true;
    p2PolygonShape box = Box(0.5f, 0.5f);
    p2Pose poseA = p2Pose::Identity();
    p2Pose poseB{{1.8f, 0.5f}, p2Rotation::FromAngle(0.05f)};
    p2ContactManifold manifold;
    for (auto _ : state)
    {
        p2EdgeVsPolygon(manifold, edge, poseA, box, poseB);
        benchmark::DoNotOptimize(manifold);
    }
    NsPerOp(state, 1);
}
BENCHMARK(EdgePolygonManifold);

void PolygonDistance(benchmark::State& state)
{
    p2PolygonShape a = Box(0.5f, 0.5f);
    p2Vector2 hexagon[6];
    for (int i = 0; i < 6; ++i)
        hexagon[i] = {std::cos(float(i) * p2TwoPi / 6.0f), std::sin(float(i) * p2TwoPi / 6.0f)};
    p2PolygonShape b;
    b.BuildFromPoints(hexagon, 6);
    p2DistanceQuery query;
    query.proxyA.FromShape(a, 0);
    query.proxyB.FromShape(b, 0);
    query.poseA = p2Pose::Identity();
    query.poseB = {{2.5f, 0.7f}, p2Rotation::FromAngle(0.3f)};
    query.useRadii = true;
    p2DistanceResult result;
    for (auto _ : state)
    {
        p2DistanceCache cache{};
        p2ComputeDistance(result, cache, query);
        benchmark::DoNotOptimize(result);
    }
    NsPerOp(state, 1);
}
BENCHMARK(PolygonDistance);

void FastCircleTimeOfImpact(benchmark::State& state)
{
    p2PolygonShape wall = Box(0.025f, 2.0f);
    p2CircleShape ball;
    ball.radius = 0.1f;
    p2ToiQuery query;
    query.proxyA.FromShape(wall, 0);
    query.proxyB.FromShape(ball, 0);
    query.sweepA = {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, 0.0f, 0.0f, 0.0f};
    query.sweepB = {{0.0f, 0.0f}, {-3.0f, 0.3f}, {3.0f, 0.1f}, 0.0f, 0.0f, 0.0f};
    query.tMax = 1.0f;
    p2ToiResult result;
    for (auto _ : state)
    {
        p2ComputeTimeOfImpact(result, query);
        benchmark::DoNotOptimize(result);
    }
    NsPerOp(state, 1);
}
BENCHMARK(FastCircleTimeOfImpact);
}
