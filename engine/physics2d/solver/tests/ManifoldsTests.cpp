#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "engine/physics2d/solver/Manifolds.h"
#include "engine/physics2d/solver/PolygonShape.h"
#include "engine/physics2d/solver/tests/SolverTestShapes.h"

namespace
{
p2WorldContactManifold World(const p2ContactManifold& manifold, const p2Pose& poseA, float rA, const p2Pose& poseB, float rB)
{
    p2WorldContactManifold world{};
    world.Compute(manifold, poseA, rA, poseB, rB);
    return world;
}

// Two collinear edges along y = 0 meeting at x = 0, each knowing the other.
struct ConnectedEdges
{
    p2EdgeShape left, right;

    ConnectedEdges()
    {
        left.SetEnds({-2.0f, 0.0f}, {0.0f, 0.0f});
        left.next = {2.0f, 0.0f};
        left.hasNext = true;
        right.SetEnds({0.0f, 0.0f}, {2.0f, 0.0f});
        right.previous = {-2.0f, 0.0f};
        right.hasPrevious = true;
    }
};
}

TEST(Manifolds, BoxesFaceToFaceGiveTwoPointsWithAsFacePreferred)
{
    p2PolygonShape box = Box(0.5f, 0.5f);
    p2ContactManifold manifold;
    p2PolygonVsPolygon(manifold, box, At(0.0f, 0.0f), box, At(0.2f, 1.0f));
    ASSERT_EQ(manifold.pointCount, 2);
    EXPECT_EQ(manifold.kind, p2ContactManifold::FaceA);
    p2WorldContactManifold world = World(manifold, At(0.0f, 0.0f), 0.01f, At(0.2f, 1.0f), 0.01f);
    EXPECT_FLOAT_EQ(world.normal.y, 1.0f);
    EXPECT_NEAR(world.separations[0], -0.02f, 1e-6f);
    EXPECT_NEAR(world.separations[1], -0.02f, 1e-6f);
    EXPECT_NE(manifold.points[0].id.Key(), manifold.points[1].id.Key());

    // A smaller box tilted on a big one: B's face separates more, so B's face is the reference.
    p2PolygonShape small = Box(0.2f, 0.2f);
    p2PolygonVsPolygon(manifold, small, At(0.0f, 0.0f, 0.6f), box, At(0.0f, 0.75f));
    ASSERT_GT(manifold.pointCount, 0);
    EXPECT_EQ(manifold.kind, p2ContactManifold::FaceB);
    world = World(manifold, At(0.0f, 0.0f, 0.6f), 0.01f, At(0.0f, 0.75f), 0.01f);
    EXPECT_NEAR(world.normal.y, 1.0f, 1e-6f);

    // Apart beyond the total radius.
    p2PolygonVsPolygon(manifold, box, At(0.0f, 0.0f), box, At(0.0f, 1.021f));
    EXPECT_EQ(manifold.pointCount, 0);
}

TEST(Manifolds, CircleAgainstPolygonSideOrCorner)
{
    p2PolygonShape box = Box(1.0f, 1.0f);
    p2CircleShape circle = Circle(0.5f);
    p2ContactManifold manifold;

    // Centre inside, nearest the right side.
    p2PolygonVsCircle(manifold, box, At(0.0f, 0.0f), circle, At(0.8f, 0.1f));
    ASSERT_EQ(manifold.pointCount, 1);
    EXPECT_EQ(manifold.kind, p2ContactManifold::FaceA);
    EXPECT_EQ(manifold.localNormal, (p2Vector2{1.0f, 0.0f}));

    // Just outside the upper right corner.
    p2PolygonVsCircle(manifold, box, At(0.0f, 0.0f), circle, At(1.3f, 1.4f));
    ASSERT_EQ(manifold.pointCount, 1);
    EXPECT_EQ(manifold.localPoint, (p2Vector2{1.0f, 1.0f}));
    EXPECT_FLOAT_EQ(manifold.localNormal.x, 0.6f);
    EXPECT_FLOAT_EQ(manifold.localNormal.y, 0.8f);

    p2PolygonVsCircle(manifold, box, At(0.0f, 0.0f), circle, At(1.4f, 1.4f));
    EXPECT_EQ(manifold.pointCount, 0);
}

TEST(Manifolds, CirclesExactlyTouchingGiveOnePoint)
{
    p2CircleShape a = Circle(1.0f);
    p2CircleShape b = Circle(0.5f);
    p2ContactManifold manifold;
    p2CircleVsCircle(manifold, a, At(0.0f, 0.0f), b, At(1.5f, 0.0f));
    EXPECT_EQ(manifold.pointCount, 1);
    EXPECT_EQ(manifold.kind, p2ContactManifold::Circles);
    p2CircleVsCircle(manifold, a, At(0.0f, 0.0f), b, At(1.5001f, 0.0f));
    EXPECT_EQ(manifold.pointCount, 0);
}

TEST(Manifolds, ACapsuleOnABoxIsARoundedTwoVertexPolygon)
{
    p2PolygonShape ground = Box(2.0f, 0.5f);
    p2PolygonShape capsule;
    capsule.SetSegment({-0.5f, 0.0f}, {0.5f, 0.0f});
    capsule.radius = 0.25f;
    p2ContactManifold manifold;
    p2Pose capsulePose = At(0.3f, 0.5f + 0.25f + 0.005f);
    p2RoundedPolygons(manifold, ground, At(0.0f, 0.0f), capsule, capsulePose);
    ASSERT_EQ(manifold.pointCount, 2);
    p2WorldContactManifold world = World(manifold, At(0.0f, 0.0f), ground.radius, capsulePose, capsule.radius);
    EXPECT_NEAR(world.normal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(world.separations[0], -0.005f, 1e-5f);
    EXPECT_NEAR(world.points[0].x, -0.2f, 1e-5f);
    EXPECT_NEAR(world.points[1].x, 0.8f, 1e-5f);
}

TEST(Manifolds, RoundedPolygonsTouchAtCornersWithinTheirRadii)
{
    p2PolygonShape a = Box(0.5f, 0.5f, 0.2f);
    p2PolygonShape b = Box(0.5f, 0.5f, 0.2f);
    p2ContactManifold manifold;
    // B's lower left corner diagonally off A's upper right corner, 0.3 apart: the rounded
    // corners overlap by 0.1.
    float offset = 1.0f + 0.3f / std::sqrt(2.0f);
    p2RoundedPolygons(manifold, a, At(0.0f, 0.0f), b, At(offset, offset));
    ASSERT_GT(manifold.pointCount, 0);
    p2WorldContactManifold world = World(manifold, At(0.0f, 0.0f), 0.2f, At(offset, offset), 0.2f);
    EXPECT_LT(world.separations[0], 0.0f);

    // The sharp routine finds nothing there, nor the rounded one with the sides 0.41 apart.
    p2PolygonShape sharp = Box(0.5f, 0.5f);
    p2PolygonVsPolygon(manifold, sharp, At(0.0f, 0.0f), sharp, At(offset, offset));
    EXPECT_EQ(manifold.pointCount, 0);
    float far = 1.41f;
    p2RoundedPolygons(manifold, a, At(0.0f, 0.0f), b, At(far, far));
    EXPECT_EQ(manifold.pointCount, 0);
}

TEST(EdgeManifolds, ACircleNearASharedVertexTouchesOnlyTheEdgeItRestsOn)
{
    ConnectedEdges edges;
    p2CircleShape circle = Circle(0.5f);
    p2Pose pose = At(-0.05f, 0.49f);
    p2ContactManifold manifold;
    p2EdgeVsCircle(manifold, edges.left, At(0.0f, 0.0f), circle, pose);
    ASSERT_EQ(manifold.pointCount, 1);
    EXPECT_EQ(manifold.kind, p2ContactManifold::FaceA);
    EXPECT_EQ(manifold.localNormal, (p2Vector2{0.0f, 1.0f}));
    p2EdgeVsCircle(manifold, edges.right, At(0.0f, 0.0f), circle, pose);
    EXPECT_EQ(manifold.pointCount, 0);
}

TEST(EdgeManifolds, TheFreeEndOfAnEdgeGivesACirclesPoint)
{
    p2EdgeShape edge;
    edge.SetEnds({0.0f, 0.0f}, {1.0f, 0.0f});
    p2CircleShape circle = Circle(0.5f);
    p2ContactManifold manifold;
    p2EdgeVsCircle(manifold, edge, At(0.0f, 0.0f), circle, At(1.3f, 0.2f));
    ASSERT_EQ(manifold.pointCount, 1);
    EXPECT_EQ(manifold.kind, p2ContactManifold::Circles);
    EXPECT_EQ(manifold.localPoint, (p2Vector2{1.0f, 0.0f}));
    EXPECT_EQ(manifold.points[0].id.indexA, 1);

    // With a next vertex ahead, that region belongs to the neighbour.
    edge.next = {2.0f, 0.0f};
    edge.hasNext = true;
    p2EdgeVsCircle(manifold, edge, At(0.0f, 0.0f), circle, At(1.3f, 0.2f));
    EXPECT_EQ(manifold.pointCount, 0);
}

TEST(EdgeManifolds, ABoxAcrossTheJointOfTwoEdgesKeepsAnUpwardNormal)
{
    ConnectedEdges edges;
    p2PolygonShape box = Box(0.5f, 0.5f);
    // Sinking slightly and crossing x = 0, both edges see it.
    for (float x : {-0.45f, -0.2f, 0.0f, 0.3f, 0.49f})
    {
        p2Pose pose = At(x, 0.5f + 0.01f);
        for (const p2EdgeShape* edge : {&edges.left, &edges.right})
        {
            p2ContactManifold manifold;
            p2EdgeVsPolygon(manifold, *edge, At(0.0f, 0.0f), box, pose);
            if (manifold.pointCount == 0)
                continue;
            p2WorldContactManifold world = World(manifold, At(0.0f, 0.0f), edge->radius, pose, box.radius);
            EXPECT_NEAR(world.normal.x, 0.0f, 1e-6f) << x;
            EXPECT_NEAR(world.normal.y, 1.0f, 1e-6f) << x;
        }
    }
}

TEST(EdgeManifolds, PolygonSidesOutsideTheNeighbourLimitsAreNotTheAxis)
{
    ConnectedEdges edges;
    p2PolygonShape box = Box(0.5f, 0.5f);
    // The box's right side sits just past the joint, as if its side would push it sideways
    // out of the left edge; that side lies 90 degrees off the limits and must not be used.
    p2Pose pose = At(-0.49f, 0.49f);
    p2ContactManifold manifold;
    p2EdgeVsPolygon(manifold, edges.left, At(0.0f, 0.0f), box, pose);
    ASSERT_GT(manifold.pointCount, 0);
    EXPECT_EQ(manifold.kind, p2ContactManifold::FaceA);
    EXPECT_EQ(manifold.localNormal, (p2Vector2{0.0f, 1.0f}));

    // Without neighbours a box pressed deep past the end is pushed by its own side.
    p2EdgeShape lone;
    lone.SetEnds({-2.0f, 0.0f}, {0.0f, 0.0f});
    p2EdgeVsPolygon(manifold, lone, At(0.0f, 0.0f), box, At(0.45f, 0.2f));
    ASSERT_GT(manifold.pointCount, 0);
    EXPECT_EQ(manifold.kind, p2ContactManifold::FaceB);
    EXPECT_EQ(manifold.localNormal, (p2Vector2{-1.0f, 0.0f}));
}

TEST(EdgeManifolds, ASharpEdgeAgainstAPolygonNeverRoundsEvenWithARoundedPolygon)
{
    p2EdgeShape edge;
    edge.SetEnds({-2.0f, 0.0f}, {2.0f, 0.0f});
    p2PolygonShape box = Box(0.5f, 0.5f, 0.1f);
    p2Pose pose = At(0.0f, 0.5f + 0.1f + 0.01f - 0.002f);
    p2ContactManifold manifold;
    p2EdgeVsPolygon(manifold, edge, At(0.0f, 0.0f), box, pose);
    ASSERT_EQ(manifold.pointCount, 2);
    p2WorldContactManifold world = World(manifold, At(0.0f, 0.0f), edge.radius, pose, box.radius);
    EXPECT_NEAR(world.separations[0], -0.002f, 1e-5f);
}

namespace
{
// Regular polygons of 3 to 8 sides (one partial, one full, then two columns of lanes).
p2PolygonShape RegularPolygon(int sides, float radius, float turn)
{
    p2Vector2 points[p2MaxPolygonVertices];
    for (int k = 0; k < sides; ++k)
    {
        const float angle = turn + p2TwoPi * float(k) / float(sides);
        points[k] = {radius * std::cos(angle), radius * std::sin(angle)};
    }
    p2PolygonShape polygon;
    polygon.BuildFromPoints(points, sides);
    return polygon;
}

// The scalar loop the lane code must match: side by side, vertex by vertex.
float ScalarMaxFaceSeparation(int32_t& edge, const p2PolygonShape& poly1, const p2Pose& pose1, const p2PolygonShape& poly2,
                              const p2Pose& pose2)
{
    const p2Pose relative = RelativePose(pose2, pose1);
    edge = 0;
    float best = -p2MaxFloat;
    for (int32_t i = 0; i < poly1.count; ++i)
    {
        const p2Vector2 n = InvRotate(pose2.q, Rotate(pose1.q, poly1.normals[i]));
        const p2Vector2 v1 = Apply(relative, poly1.vertices[i]);
        float separation = p2MaxFloat;
        for (int32_t j = 0; j < poly2.count; ++j)
            separation = p2MinNumber(separation, Dot(n, poly2.vertices[j] - v1));
        if (separation > best)
        {
            best = separation;
            edge = i;
        }
    }
    return best;
}
}

TEST(Manifolds, FaceSeparationOfEverySideCountMatchesTheScalarLoopBitForBit)
{
    for (int sides1 = 3; sides1 <= p2MaxPolygonVertices; ++sides1)
    {
        for (int sides2 = 3; sides2 <= p2MaxPolygonVertices; ++sides2)
        {
            const p2PolygonShape a = RegularPolygon(sides1, 0.6f, 0.1f);
            const p2PolygonShape b = RegularPolygon(sides2, 0.4f, 0.7f);
            for (float offset : {-0.3f, 0.5f, 0.95f, 3.0f})
            {
                const p2Pose poseA{{0.2f, -0.1f}, p2Rotation::FromAngle(0.3f)};
                const p2Pose poseB{{0.2f + offset, 0.15f}, p2Rotation::FromAngle(-1.1f * offset)};
                int32_t edge = -1, scalarEdge = -2;
                const float separation = p2MaxFaceSeparation(edge, a, poseA, b, poseB);
                const float scalar = ScalarMaxFaceSeparation(scalarEdge, a, poseA, b, poseB);
                EXPECT_EQ(std::memcmp(&separation, &scalar, sizeof(float)), 0) << sides1 << " x " << sides2 << " at " << offset;
                EXPECT_EQ(edge, scalarEdge) << sides1 << " x " << sides2 << " at " << offset;
                // Stopping early keeps the answer to "beyond the limit?".
                for (float limit : {-0.2f, 0.0f, 0.05f, 1.0f})
                {
                    const bool beyond = p2MaxFaceSeparation(edge, a, poseA, b, poseB, limit) > limit;
                    EXPECT_EQ(beyond, scalar > limit) << sides1 << " x " << sides2 << " at " << offset << " limit " << limit;
                }
            }
        }
    }
}

TEST(Manifolds, FaceSeparationTiesAndNaNsPickTheSideTheScalarLoopPicks)
{
    // Axis-aligned squares and octagons tie on several sides at once: the first side of the
    // largest separation wins, in either lane column; a NaN pose beats no side.
    p2Vector2 square[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    p2PolygonShape a;
    a.BuildFromPoints(square, 4);
    const p2PolygonShape octagon = RegularPolygon(8, 0.5f, 0.0f);
    const float nan = std::nanf("");
    const p2Vector2 offsets[] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, -2.0f}, {nan, 0.0f}};
    const p2PolygonShape* others[] = {&a, &octagon};
    for (const p2PolygonShape* b : others)
    {
        for (p2Vector2 offset : offsets)
        {
            const p2Pose poseA = p2Pose::Identity();
            const p2Pose poseB{offset, p2Rotation::Identity()};
            for (bool flip : {false, true})
            {
                const p2PolygonShape& poly1 = flip ? *b : a;
                const p2PolygonShape& poly2 = flip ? a : *b;
                int32_t edge = -1, scalarEdge = -2;
                const float separation = p2MaxFaceSeparation(edge, poly1, flip ? poseB : poseA, poly2, flip ? poseA : poseB);
                const float scalar = ScalarMaxFaceSeparation(scalarEdge, poly1, flip ? poseB : poseA, poly2, flip ? poseA : poseB);
                EXPECT_EQ(std::memcmp(&separation, &scalar, sizeof(float)), 0) << poly1.count << " at " << offset.x << ", " << offset.y;
                EXPECT_EQ(edge, scalarEdge) << poly1.count << " at " << offset.x << ", " << offset.y;
            }
        }
    }
}
