#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "engine/physics2d/solver/Allocators.h"
#include "engine/physics2d/solver/PolygonShape.h"
#include "engine/physics2d/solver/SolverTuning.h"
#include "engine/physics2d/solver/tests/SolverTestShapes.h"

namespace
{
const p2Pose kIdentity = p2Pose::Identity();

p2RayInput Ray(p2Vector2 p1, p2Vector2 p2, float maxFraction = 1.0f)
{
    return {p1, p2, maxFraction};
}
}

TEST(Shapes, RaysStartingInsideCirclesAndCapsulesReportNothing)
{
    p2CircleShape circle;
    circle.radius = 1.0f;
    p2CapsuleShape capsule;
    capsule.start = {0.0f, 0.0f};
    capsule.end = {2.0f, 0.0f};
    capsule.radius = 0.5f;
    p2RayHit hit;
    EXPECT_FALSE(circle.CastRay(hit, Ray({0.5f, 0.0f}, {5.0f, 0.0f}), kIdentity, 0));
    EXPECT_FALSE(capsule.CastRay(hit, Ray({1.0f, 0.2f}, {1.0f, 5.0f}), kIdentity, 0));

    ASSERT_TRUE(circle.CastRay(hit, Ray({-3.0f, 0.0f}, {1.0f, 0.0f}), kIdentity, 0));
    EXPECT_FLOAT_EQ(hit.fraction, 0.5f);
    EXPECT_FLOAT_EQ(hit.normal.x, -1.0f);
    // The side of the capsule and then its end disc.
    ASSERT_TRUE(capsule.CastRay(hit, Ray({1.0f, 2.0f}, {1.0f, 0.0f}), kIdentity, 0));
    EXPECT_FLOAT_EQ(hit.fraction, 0.75f);
    EXPECT_FLOAT_EQ(hit.normal.y, 1.0f);
    ASSERT_TRUE(capsule.CastRay(hit, Ray({4.0f, 0.0f}, {0.0f, 0.0f}), kIdentity, 0));
    EXPECT_FLOAT_EQ(hit.fraction, 0.375f);
    EXPECT_FLOAT_EQ(hit.normal.x, 1.0f);
    // Clipped by maxFraction.
    EXPECT_FALSE(capsule.CastRay(hit, Ray({4.0f, 0.0f}, {0.0f, 0.0f}, 0.3f), kIdentity, 0));
}

TEST(Shapes, EdgesContainPointsWithinTheirSkinAndAreHitFromBothSides)
{
    p2EdgeShape edge;
    edge.SetEnds({0.0f, 0.0f}, {2.0f, 0.0f});
    EXPECT_EQ(edge.radius, 0.01f);
    EXPECT_TRUE(edge.ContainsPoint(kIdentity, {1.0f, 0.005f}));
    EXPECT_FALSE(edge.ContainsPoint(kIdentity, {1.0f, 0.02f}));

    p2Pose moved{{0.0f, 1.0f}, p2Rotation::Identity()};
    p2RayHit hit;
    ASSERT_TRUE(edge.CastRay(hit, Ray({1.0f, 3.0f}, {1.0f, -1.0f}), moved, 0));
    EXPECT_FLOAT_EQ(hit.fraction, 0.5f);
    EXPECT_FLOAT_EQ(hit.normal.y, 1.0f);
    ASSERT_TRUE(edge.CastRay(hit, Ray({1.0f, -1.0f}, {1.0f, 3.0f}), moved, 0));
    EXPECT_FLOAT_EQ(hit.normal.y, -1.0f);
    EXPECT_FALSE(edge.CastRay(hit, Ray({1.0f, 3.0f}, {1.0f, -1.0f}, 0.4f), moved, 0));

    p2Bounds bounds;
    edge.ComputeBounds(bounds, kIdentity, 0, true);
    EXPECT_FLOAT_EQ(bounds.lowerBound.y, -0.01f);
    edge.ComputeBounds(bounds, kIdentity, 0, false);
    EXPECT_EQ(bounds.lowerBound.y, 0.0f);
}

TEST(Shapes, CapsuleMassKeepsItsRadiusSquaredInertia)
{
    p2CapsuleShape capsule;
    capsule.start = {0.0f, 0.0f};
    capsule.end = {2.0f, 0.0f};
    capsule.radius = 0.5f;
    p2MassProperties mass;
    capsule.ComputeMassProperties(mass, 1.0f);
    EXPECT_FLOAT_EQ(mass.area, 2.0f + p2Pi / 4.0f);
    EXPECT_FLOAT_EQ(mass.mass, 2.0f + p2Pi / 4.0f);
    EXPECT_EQ(mass.center, (p2Vector2{1.0f, 0.0f}));
    float rectangle = 2.0f * (4.0f + 0.25f) / 12.0f;
    float disc = (p2Pi / 4.0f) * (1.0f + 0.125f);
    EXPECT_FLOAT_EQ(mass.I, rectangle + disc + mass.mass * 1.0f);
}

TEST(Shapes, CircleMassAboutTheShapeOrigin)
{
    p2CircleShape circle;
    circle.radius = 2.0f;
    circle.center = {1.0f, 0.0f};
    p2MassProperties mass;
    circle.ComputeMassProperties(mass, 0.5f);
    EXPECT_FLOAT_EQ(mass.mass, 2.0f * p2Pi);
    EXPECT_FLOAT_EQ(mass.I, mass.mass * (2.0f + 1.0f));
}

TEST(Shapes, CloneCopiesIntoTheBlockAllocator)
{
    p2SmallBlockAllocator allocator(kMemPhysics2D);
    p2PolygonShape box = Box(1.0f, 2.0f);
    p2Shape* clone = box.Clone(allocator);
    ASSERT_EQ(clone->type, p2Shape::kPolygon);
    const p2PolygonShape& copy = static_cast<const p2PolygonShape&>(*clone);
    EXPECT_EQ(copy.count, 4);
    EXPECT_EQ(copy.vertices[2], box.vertices[2]);
    p2ReleaseShape(clone, allocator);
    EXPECT_EQ(box.Clone(allocator), clone);
}

TEST(Shapes, ChainChildrenTakeTheirNeighboursAndTheEndsTakeTheChains)
{
    p2Vector2 points[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 0.0f}, {3.0f, 1.0f}};
    p2ChainShape chain;
    chain.vertices = points;
    chain.count = 4;
    chain.previous = {-1.0f, 1.0f};
    chain.hasPrevious = true;
    chain.next = {4.0f, 0.0f};
    chain.hasNext = true;
    EXPECT_EQ(chain.ChildCount(), 3);

    p2EdgeShape edge;
    p2ChainChildEdge(chain, edge, 0);
    EXPECT_TRUE(edge.hasPrevious);
    EXPECT_EQ(edge.previous, chain.previous);
    EXPECT_EQ(edge.next, points[2]);
    p2ChainChildEdge(chain, edge, 2);
    EXPECT_EQ(edge.start, points[2]);
    EXPECT_EQ(edge.previous, points[1]);
    EXPECT_EQ(edge.next, chain.next);
    EXPECT_TRUE(edge.hasNext);
    chain.hasNext = false;
    p2ChainChildEdge(chain, edge, 2);
    EXPECT_FALSE(edge.hasNext);
}

TEST(PolygonShape, CollinearPointsGiveATwoVertexHullWithoutMass)
{
    p2Vector2 points[3] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 0.0f}};
    p2PolygonShape polygon;
    polygon.BuildFromPoints(points, 3);
    ASSERT_EQ(polygon.count, 2);
    EXPECT_EQ(polygon.vertices[0], (p2Vector2{2.0f, 0.0f}));
    EXPECT_EQ(polygon.vertices[1], (p2Vector2{0.0f, 0.0f}));
    EXPECT_EQ(polygon.centroid, (p2Vector2{1.0f, 0.0f}));

    p2MassProperties mass;
    polygon.ComputeMassProperties(mass, 1.0f);
    EXPECT_EQ(mass.mass, 0.0f);
    EXPECT_EQ(mass.area, 0.0f);
    EXPECT_EQ(mass.I, 0.0f);
    EXPECT_EQ(mass.center, (p2Vector2{1.0f, 0.0f}));
}

TEST(PolygonShape, TooFewPointsGiveTheFallbackBox)
{
    p2Vector2 two[2] = {{5.0f, 5.0f}, {6.0f, 5.0f}};
    // Three points of which two weld together.
    p2Vector2 welded[3] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.001f, 0.0f}};
    for (auto [points, count] : {std::pair{two, 2}, std::pair{welded, 3}})
    {
        p2PolygonShape polygon;
        polygon.radius = 0.3f;
        polygon.BuildFromPoints(points, count);
        ASSERT_EQ(polygon.count, 4);
        EXPECT_EQ(polygon.vertices[0], (p2Vector2{-1.0f, -1.0f}));
        EXPECT_EQ(polygon.normals[3], (p2Vector2{-1.0f, 0.0f}));
        EXPECT_EQ(polygon.radius, 0.3f);

        p2MassProperties mass;
        polygon.ComputeMassProperties(mass, 1.0f);
        EXPECT_FLOAT_EQ(mass.mass, 4.0f);
        EXPECT_EQ(mass.center, (p2Vector2{0.0f, 0.0f}));
        EXPECT_FLOAT_EQ(mass.I, 8.0f / 3.0f);
    }
}

TEST(PolygonShape, OnlyTheFirstEightPointsCountAndNearPointsWeld)
{
    // An octagon, then a ninth point far outside it.
    p2Vector2 points[9];
    for (int i = 0; i < 8; ++i)
    {
        float angle = float(i) * p2TwoPi / 8.0f;
        points[i] = {std::cos(angle), std::sin(angle)};
    }
    points[8] = {10.0f, 10.0f};
    p2PolygonShape polygon;
    polygon.BuildFromPoints(points, 9);
    EXPECT_EQ(polygon.count, 8);
    for (int i = 0; i < polygon.count; ++i)
        EXPECT_LT(polygon.vertices[i].x, 2.0f);

    p2Vector2 square[5] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {1.002f, 1.0f}, {0.0f, 1.0f}};
    polygon.BuildFromPoints(square, 5);
    EXPECT_EQ(polygon.count, 4);
    for (int i = 0; i < polygon.count; ++i)
        EXPECT_NE(polygon.vertices[i], (p2Vector2{1.002f, 1.0f}));
}

TEST(PolygonShape, ClockwiseInputComesOutCounterClockwiseFromTheRightmostLowestPoint)
{
    p2Vector2 clockwise[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    p2PolygonShape polygon;
    polygon.BuildFromPoints(clockwise, 4);
    ASSERT_EQ(polygon.count, 4);
    EXPECT_EQ(polygon.vertices[0], (p2Vector2{1.0f, 0.0f}));
    EXPECT_EQ(polygon.vertices[1], (p2Vector2{1.0f, 1.0f}));
    EXPECT_EQ(polygon.vertices[2], (p2Vector2{0.0f, 1.0f}));
    EXPECT_EQ(polygon.vertices[3], (p2Vector2{0.0f, 0.0f}));
    EXPECT_EQ(polygon.normals[0], (p2Vector2{1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(polygon.centroid.x, 0.5f);
    EXPECT_FLOAT_EQ(polygon.centroid.y, 0.5f);
}

TEST(PolygonShape, RoundedPolygonsContainAndBoundTheirRounding)
{
    p2PolygonShape sharp = Box(1.0f, 1.0f);
    p2PolygonShape rounded = sharp;
    rounded.radius = 0.5f;
    EXPECT_TRUE(rounded.ContainsPoint(kIdentity, {1.45f, 0.0f}));
    EXPECT_FALSE(rounded.ContainsPoint(kIdentity, {1.5f, 0.0f}));
    EXPECT_FALSE(sharp.ContainsPoint(kIdentity, {1.001f, 0.0f}));
    EXPECT_TRUE(sharp.ContainsPoint(kIdentity, {0.999f, 0.0f}));

    p2Bounds bounds;
    sharp.ComputeBounds(bounds, kIdentity, 0, true);
    EXPECT_FLOAT_EQ(bounds.upperBound.x, 1.01f);
    rounded.ComputeBounds(bounds, kIdentity, 0, true);
    EXPECT_FLOAT_EQ(bounds.upperBound.x, 1.49f);
    rounded.ComputeBounds(bounds, kIdentity, 0, false);
    EXPECT_FLOAT_EQ(bounds.upperBound.x, 1.0f);
}

TEST(PolygonShape, RayCastsFindTheEnteredSide)
{
    p2PolygonShape box = Box(1.0f, 1.0f);
    p2Pose pose{{3.0f, 0.0f}, p2Rotation::FromAngle(0.5f * p2Pi)};
    p2RayHit hit;
    ASSERT_TRUE(box.CastRay(hit, Ray({0.0f, 0.0f}, {4.0f, 0.0f}), pose, 0));
    EXPECT_FLOAT_EQ(hit.fraction, 0.5f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-6f);
    EXPECT_FALSE(box.CastRay(hit, Ray({0.0f, 0.0f}, {4.0f, 0.0f}, 0.4f), pose, 0));
    EXPECT_FALSE(box.CastRay(hit, Ray({0.0f, 2.0f}, {4.0f, 2.0f}), pose, 0));
    // Starting inside the polygon reports nothing.
    EXPECT_FALSE(box.CastRay(hit, Ray({3.0f, 0.0f}, {6.0f, 0.0f}), pose, 0));

    p2PolygonShape rounded = box;
    rounded.radius = 0.51f;
    ASSERT_TRUE(rounded.CastRay(hit, Ray({0.0f, 0.0f}, {4.0f, 0.0f}), pose, 0));
    EXPECT_FLOAT_EQ(hit.fraction, 0.375f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-6f);
}

TEST(Shapes, AClonedChainOwnsACopyOfItsVertices)
{
    p2SmallBlockAllocator allocator(kMemPhysics2D);
    p2Vector2 points[3] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 1.0f}};
    p2ChainShape chain;
    chain.vertices = points;
    chain.count = 3;
    auto* clone = static_cast<p2ChainShape*>(chain.Clone(allocator));
    points[1] = {50.0f, 50.0f};
    EXPECT_TRUE(clone->ownsVertices);
    EXPECT_NE(clone->vertices, points);
    EXPECT_EQ(clone->vertices[1], (p2Vector2{1.0f, 0.0f}));
    p2Bounds bounds;
    clone->ComputeBounds(bounds, kIdentity, 1, false);
    EXPECT_EQ(bounds.upperBound, (p2Vector2{2.0f, 1.0f}));
    p2ReleaseShape(clone, allocator);
}

// Bounds are taken four vertices at a time: every vertex count, one column or two, partial or
// full, must bound exactly the vertices the polygon has.
TEST(Shapes, PolygonBoundsOfEveryVertexCountMatchTheVerticesExactly)
{
    const p2Pose pose{{1.5f, -2.0f}, p2Rotation::FromAngle(0.4f)};
    for (int sides = 3; sides <= p2MaxPolygonVertices; ++sides)
    {
        p2Vector2 points[p2MaxPolygonVertices];
        for (int k = 0; k < sides; ++k)
        {
            const float angle = p2TwoPi * float(k) / float(sides);
            // Away from the origin, so that a stray zero vertex would move a bound.
            points[k] = {3.0f + (1.0f + 0.1f * float(k)) * std::cos(angle), 2.0f + 0.5f * std::sin(angle)};
        }
        p2PolygonShape polygon;
        polygon.BuildFromPoints(points, sides);
        p2Vector2 lower = Apply(pose, polygon.vertices[0]);
        p2Vector2 upper = lower;
        for (int32_t i = 1; i < polygon.count; ++i)
        {
            const p2Vector2 v = Apply(pose, polygon.vertices[i]);
            lower = {p2MinNumber(lower.x, v.x), p2MinNumber(lower.y, v.y)};
            upper = {p2MaxNumber(upper.x, v.x), p2MaxNumber(upper.y, v.y)};
        }
        p2Bounds bounds;
        polygon.ComputeBounds(bounds, pose, 0, false);
        EXPECT_EQ(bounds.lowerBound.x, lower.x) << sides;
        EXPECT_EQ(bounds.lowerBound.y, lower.y) << sides;
        EXPECT_EQ(bounds.upperBound.x, upper.x) << sides;
        EXPECT_EQ(bounds.upperBound.y, upper.y) << sides;
    }
}

TEST(Shapes, ASweepReusesTheBoxOfTheLastEndOnlyForTheSameBits)
{
    p2PolygonShape box;
    box.SetFallbackBox();
    const p2Pose start{{1.0f, 0.0f}, p2Rotation::FromAngle(0.0f)};
    const p2Pose end{{3.0f, 0.5f}, p2Rotation::FromAngle(0.4f)};
    p2Bounds atStart, atEnd;
    box.ComputeBounds(atStart, start, 0, true);
    box.ComputeBounds(atEnd, end, 0, true);
    const p2Bounds fresh = atStart.Combine(atEnd);
    const p2Bounds marker{{-100.0f, -100.0f}, {100.0f, 100.0f}};

    const float polygonRadius = GetSolverTuning().polygonRadius;
    struct Case
    {
        const char* name;
        p2Pose lastEnd;
        float lastPolygonRadius; // skins grow with it
        bool reused;
    };
    p2Pose negativeZero = start;
    negativeZero.q.s = -0.0f; // equal to +0 in every comparison, but not the same bits
    const Case cases[] = {{"same pose", start, polygonRadius, true},
                          {"other pose", end, polygonRadius, false},
                          {"only the sign of a zero", negativeZero, polygonRadius, false},
                          {"another polygon radius since", start, 2.0f * polygonRadius, false}};
    for (const Case& c : cases)
    {
        // A marker box at the last end shows whether the sweep took it.
        p2PoseBounds last{c.lastEnd, marker, c.lastPolygonRadius};
        const p2Bounds swept = p2SweptBounds(box, 0, start, end, last);
        const p2Bounds expected = c.reused ? marker.Combine(atEnd) : fresh;
        EXPECT_EQ(std::memcmp(&swept, &expected, sizeof(p2Bounds)), 0) << c.name;
        EXPECT_EQ(std::memcmp(&last.pose, &end, sizeof(p2Pose)), 0) << c.name;
        EXPECT_EQ(std::memcmp(&last.bounds, &atEnd, sizeof(p2Bounds)), 0) << c.name;
        EXPECT_EQ(last.polygonRadius, polygonRadius) << c.name;
    }
    const p2PoseBounds fromStart = p2PoseBoundsOf(box, 0, start);
    EXPECT_EQ(std::memcmp(&fromStart.bounds, &atStart, sizeof(p2Bounds)), 0);
}
