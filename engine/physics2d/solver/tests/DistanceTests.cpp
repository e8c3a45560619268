#include <gtest/gtest.h>
#include "engine/physics2d/solver/PolygonShape.h"
#include "engine/physics2d/solver/tests/SolverTestShapes.h"
#include "engine/physics2d/solver/TimeOfImpact.h"

namespace
{
p2DistanceResult Distance(const p2Shape& a, const p2Pose& poseA, const p2Shape& b, const p2Pose& poseB, bool useRadii,
                          p2DistanceCache& cache)
{
    p2DistanceQuery query;
    query.proxyA.FromShape(a, 0);
    query.proxyB.FromShape(b, 0);
    query.poseA = poseA;
    query.poseB = poseB;
    query.useRadii = useRadii;
    p2DistanceResult result;
    p2ComputeDistance(result, cache, query);
    return result;
}

p2SweptPose Sweep(p2Vector2 from, p2Vector2 to, float a0 = 0.0f, float a = 0.0f)
{
    return {{0.0f, 0.0f}, from, to, a0, a, 0.0f};
}

p2ToiResult Toi(const p2Shape& a, const p2SweptPose& sweepA, const p2Shape& b, const p2SweptPose& sweepB)
{
    p2ToiQuery query;
    query.proxyA.FromShape(a, 0);
    query.proxyB.FromShape(b, 0);
    query.sweepA = sweepA;
    query.sweepB = sweepB;
    query.tMax = 1.0f;
    p2ToiResult result;
    p2ComputeTimeOfImpact(result, query);
    return result;
}
}

TEST(Distance, UnitCirclesThreeApartAreOneApartInOneIteration)
{
    p2CircleShape circle = Circle(1.0f);
    p2DistanceCache cache{};
    p2DistanceResult result = Distance(circle, At(0.0f, 0.0f), circle, At(3.0f, 0.0f), true, cache);
    EXPECT_FLOAT_EQ(result.distance, 1.0f);
    EXPECT_EQ(result.pointA, (p2Vector2{1.0f, 0.0f}));
    EXPECT_EQ(result.pointB, (p2Vector2{2.0f, 0.0f}));
    EXPECT_EQ(result.iterations, 1);
}

TEST(Distance, OverlappingBoxesEndOnAThreePointSimplex)
{
    p2PolygonShape box = Box(1.0f, 1.0f);
    p2DistanceCache cache{};
    p2DistanceResult cores = Distance(box, At(0.0f, 0.0f), box, At(1.0f, 0.5f, 0.3f), false, cache);
    EXPECT_EQ(cache.count, 3);
    EXPECT_EQ(cores.distance, 0.0f);

    cache = {};
    p2DistanceResult withRadii = Distance(box, At(0.0f, 0.0f), box, At(1.0f, 0.5f, 0.3f), true, cache);
    EXPECT_EQ(withRadii.distance, 0.0f);
    EXPECT_EQ(withRadii.pointA, withRadii.pointB);
}

TEST(Distance, ExactlyTouchingCirclesOverlap)
{
    p2CircleShape circle = Circle(1.0f);
    p2DistanceCache cache{};
    EXPECT_EQ(Distance(circle, At(0.0f, 0.0f), circle, At(2.0f, 0.0f), true, cache).distance, 0.0f);
    EXPECT_TRUE(p2ShapesOverlap(circle, 0, circle, 0, At(0.0f, 0.0f), At(2.0f, 0.0f)));
    EXPECT_FALSE(p2ShapesOverlap(circle, 0, circle, 0, At(0.0f, 0.0f), At(2.001f, 0.0f)));
}

TEST(Distance, ACacheWhoseMetricChangedTooMuchIsIgnored)
{
    p2EdgeShape edge;
    edge.SetEnds({-1.0f, 0.0f}, {1.0f, 0.0f});
    p2CircleShape point = Circle(0.0f);
    p2DistanceCache cache{};
    // A warm start naming both edge ends against the point, as a two-point simplex.
    cache.count = 2;
    cache.indexA[0] = 0;
    cache.indexA[1] = 1;
    cache.indexB[0] = 0;
    cache.indexB[1] = 0;
    cache.metric = 0.5f; // the real one is 2: more than twice as long
    p2DistanceResult result = Distance(edge, At(0.0f, 0.0f), point, At(5.0f, 1.0f), false, cache);
    EXPECT_EQ(result.pointA, (p2Vector2{1.0f, 0.0f}));
    EXPECT_EQ(cache.count, 1);
    EXPECT_EQ(cache.indexA[0], 1);

    // A valid warm start is used: its one search step finds nothing new.
    cache.count = 2;
    cache.indexA[0] = 0;
    cache.indexA[1] = 1;
    cache.indexB[0] = 0;
    cache.indexB[1] = 0;
    cache.metric = 2.0f;
    p2DistanceResult warm = Distance(edge, At(0.0f, 0.0f), point, At(0.5f, 1.0f), false, cache);
    EXPECT_FLOAT_EQ(warm.distance, 1.0f);
    EXPECT_EQ(warm.iterations, 1);
}

TEST(Distance, APointBeyondASegmentsEndIsClosestToThatEnd)
{
    p2EdgeShape edge;
    edge.SetEnds({0.0f, 0.0f}, {2.0f, 0.0f});
    p2CircleShape point = Circle(0.0f);
    p2DistanceCache cache{};
    p2DistanceResult result = Distance(edge, At(0.0f, 0.0f), point, At(3.0f, 1.0f), false, cache);
    EXPECT_EQ(result.pointA, (p2Vector2{2.0f, 0.0f}));
    EXPECT_FLOAT_EQ(result.distance, std::sqrt(2.0f));
}

TEST(TimeOfImpact, TargetIsTheTotalRadiusLessThreeSlopsButAtLeastOne)
{
    EXPECT_EQ(p2ToiTarget(0.01f), 0.005f);
    EXPECT_EQ(p2ToiTarget(0.02f), 0.005f);
    EXPECT_FLOAT_EQ(p2ToiTarget(0.03f), 0.015f);
}

TEST(TimeOfImpact, OverlappingAndNearlyTouchingCoresStopAtTheStart)
{
    p2PolygonShape box = Box(1.0f, 1.0f);
    p2ToiResult overlapped = Toi(box, Sweep({0.0f, 0.0f}, {0.0f, 0.0f}), box, Sweep({1.0f, 0.0f}, {5.0f, 0.0f}));
    EXPECT_EQ(overlapped.state, p2ToiResult::Overlapped);
    EXPECT_EQ(overlapped.t, 0.0f);

    // Skins of 0.01 give target 0.005; cores 0.006 apart are within its tolerance.
    p2ToiResult touching = Toi(box, Sweep({0.0f, 0.0f}, {0.0f, 0.0f}), box, Sweep({2.006f, 0.0f}, {5.0f, 0.0f}));
    EXPECT_EQ(touching.state, p2ToiResult::Touching);
    EXPECT_EQ(touching.t, 0.0f);
}

TEST(TimeOfImpact, CirclesMovingApartAreSeparatedForTheWholeStep)
{
    p2CircleShape circle = Circle(0.5f);
    p2ToiResult result = Toi(circle, Sweep({0.0f, 0.0f}, {-1.0f, 0.0f}), circle, Sweep({1.5f, 0.0f}, {3.0f, 0.0f}));
    EXPECT_EQ(result.state, p2ToiResult::Separated);
    EXPECT_EQ(result.t, 1.0f);
}

TEST(TimeOfImpact, AFastCircleStopsAtAThinBoxWithinTolerance)
{
    p2PolygonShape wall = Box(0.025f, 2.0f);
    p2CircleShape ball = Circle(0.1f);
    p2SweptPose wallSweep = Sweep({0.0f, 0.0f}, {0.0f, 0.0f});
    p2SweptPose ballSweep = Sweep({-3.0f, 0.1f}, {3.0f, 0.1f});
    p2ToiResult result = Toi(wall, wallSweep, ball, ballSweep);
    ASSERT_EQ(result.state, p2ToiResult::Touching);
    ASSERT_GT(result.t, 0.0f);
    ASSERT_LT(result.t, 0.5f);

    float target = p2ToiTarget(wall.radius + ball.radius);
    p2DistanceQuery query;
    query.proxyA.FromShape(wall, 0);
    query.proxyB.FromShape(ball, 0);
    query.poseA = wallSweep.PoseAt(result.t);
    query.poseB = ballSweep.PoseAt(result.t);
    query.useRadii = false;
    p2DistanceCache cache{};
    p2DistanceResult gap;
    p2ComputeDistance(gap, cache, query);
    EXPECT_NEAR(gap.distance, target, p2ToiTolerance);
}

TEST(TimeOfImpact, AWholeTurnAddedToBothAnglesChangesNothing)
{
    p2PolygonShape box = Box(0.5f, 0.1f);
    p2PolygonShape wall = Box(0.05f, 2.0f);
    p2SweptPose wallSweep = Sweep({0.0f, 0.0f}, {0.0f, 0.0f});
    p2ToiResult plain = Toi(wall, wallSweep, box, Sweep({-3.0f, 0.0f}, {3.0f, 0.0f}, 0.2f, 1.4f));
    p2ToiResult turned = Toi(wall, wallSweep, box, Sweep({-3.0f, 0.0f}, {3.0f, 0.0f}, 0.2f + p2TwoPi, 1.4f + p2TwoPi));
    EXPECT_EQ(plain.state, p2ToiResult::Touching);
    EXPECT_EQ(turned.state, plain.state);
    EXPECT_NEAR(turned.t, plain.t, 1e-5f);
}

TEST(Distance, ACopiedSegmentProxyKeepsItsOwnVertices)
{
    p2EdgeShape edge;
    edge.SetEnds({0.0f, 0.0f}, {2.0f, 0.0f});
    p2ConvexProxy copy;
    {
        p2ConvexProxy original;
        original.FromShape(edge, 0);
        copy = original;
        original.buffer[0] = {99.0f, 99.0f};
    }
    EXPECT_EQ(copy.vertices, copy.buffer);
    EXPECT_EQ(copy.vertices[0], (p2Vector2{0.0f, 0.0f}));
    EXPECT_EQ(copy.count, 2);

    p2PolygonShape box = Box(1.0f, 1.0f);
    p2ConvexProxy polygon;
    polygon.FromShape(box, 0);
    p2ConvexProxy polygonCopy(polygon);
    EXPECT_EQ(polygonCopy.vertices, box.vertices);
}
