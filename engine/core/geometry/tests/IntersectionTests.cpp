#include <gtest/gtest.h>
#include <cmath>
#include "engine/core/geometry/AABBUtility.h"
#include "engine/core/geometry/Intersection.h"
#include "engine/core/geometry/SimdPlanes.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Rotation.h"

namespace
{
TEST(AABBIntersection, TouchingBoxesOnlyOverlapUnderTheInclusiveTests)
{
    const AABB a(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    const AABB touching(Vector3f(1, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(IntersectAABBAABB(a, touching));
    EXPECT_TRUE(IntersectAABBAABBInclusive(a, touching));
    EXPECT_TRUE(IntersectMinMaxAABB(MinMaxAABB(a), MinMaxAABB(touching)));

    const AABB apart(Vector3f(1.01f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(IntersectAABBAABBInclusive(a, apart));
    EXPECT_FALSE(IntersectMinMaxAABB(MinMaxAABB(a), MinMaxAABB(apart)));
    MinMaxAABB overlap;
    EXPECT_FALSE(IntersectionMinMaxAABB(MinMaxAABB(a), MinMaxAABB(apart), overlap));
    ASSERT_TRUE(IntersectionMinMaxAABB(MinMaxAABB({0, 0, 0}, {2, 2, 2}), MinMaxAABB({1, -1, 1}, {3, 1, 1.5f}), overlap));
    EXPECT_EQ(overlap, MinMaxAABB({1, 0, 1}, {2, 1, 1.5f}));
}

TEST(AABBUtility, DistancesCornersAndContainment)
{
    const AABB box(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
    float sqr = -1;
    EXPECT_EQ(CalculateClosestPoint({1.5f, 2.5f, 2.5f}, box, sqr), Vector3f(1.5f, 2.5f, 2.5f));
    EXPECT_EQ(sqr, 0.0f);
    EXPECT_EQ(CalculateClosestPoint({4, 2, 0}, box, sqr), Vector3f(2, 2, 2));
    EXPECT_EQ(sqr, 4.0f + 4.0f);
    EXPECT_EQ(CalculateSqrDistance({4, 2, 0}, box), 8.0f);

    Vector3f corners[8];
    GetAABBCorners(box, corners);
    EXPECT_EQ(corners[0], Vector3f(0, 1, 2));
    EXPECT_EQ(corners[5], Vector3f(2, 1, 4));
    EXPECT_EQ(corners[6], Vector3f(0, 3, 4));

    EXPECT_TRUE(IsContainedInAABB(box, box));
    EXPECT_TRUE(IsContainedInAABB(AABB(Vector3f(1, 2, 3), Vector3f(0.5f, 1, 0)), box));
    EXPECT_FALSE(IsContainedInAABB(AABB(Vector3f(1.5f, 2, 3), Vector3f(0.6f, 0, 0)), box));
}

TEST(AABBUtility, TransformsGiveTheTightBoxOfTheRotatedBox)
{
    const AABB box(Vector3f(1, 0, 0), Vector3f(2, 1, 0.5f));
    const Quaternionf quarterTurnZ(0, 0, std::sqrt(0.5f), std::sqrt(0.5f));
    const Vector3f position(10, 20, 30);
    Matrix4x4f m;
    m.SetTR(position, quarterTurnZ);

    const AABB byMatrix = TransformAABB(box, m);
    EXPECT_TRUE(CompareApproximately(byMatrix.m_Center, Vector3f(10, 21, 30), 1e-5f));
    EXPECT_TRUE(CompareApproximately(byMatrix.m_Extent, Vector3f(1, 2, 0.5f), 1e-5f));
    const AABB byRotation = TransformAABB(box, position, quarterTurnZ);
    EXPECT_TRUE(CompareApproximately(byRotation.m_Center, byMatrix.m_Center, 1e-5f));
    EXPECT_TRUE(CompareApproximately(byRotation.m_Extent, byMatrix.m_Extent, 1e-5f));
    const AABB back = InverseTransformAABB(byRotation, position, quarterTurnZ);
    EXPECT_TRUE(CompareApproximately(back.m_Center, box.m_Center, 1e-5f));
    EXPECT_TRUE(CompareApproximately(back.m_Extent, box.m_Extent, 1e-5f));

    // The corner form agrees for a rotation and reports centre and extent.
    const AABB slow = TransformAABBSlow(box, m);
    EXPECT_TRUE(CompareApproximately(slow.m_Center, byMatrix.m_Center, 1e-5f));
    EXPECT_TRUE(CompareApproximately(slow.m_Extent, byMatrix.m_Extent, 1e-5f));
    const MinMaxAABB minMax = TransformMinMaxAABB(MinMaxAABB(box), m);
    EXPECT_TRUE(CompareApproximately(minMax.m_Min, Vector3f(9, 19, 29.5f), 1e-5f));
    EXPECT_TRUE(CompareApproximately(minMax.m_Max, Vector3f(11, 23, 30.5f), 1e-5f));
}

TEST(SphereIntersection, StrictAgainstBoxesAndInTransformedSpace)
{
    const AABB unit(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectSphereAABB(Sphere({3, 0, 0}, 2), unit)); // touching: r² = d²
    EXPECT_TRUE(IntersectSphereAABB(Sphere({3, 0, 0}, 2.01f), unit));

    // Uniform scale 2 and a translation: the box spans x in [8, 12].
    Matrix4x4f uniform;
    uniform.SetTRS({10, 0, 0}, Quaternionf::identity(), {2, 2, 2});
    EXPECT_TRUE(IntersectSphereTransformedAABB(unit, uniform, 1, Sphere({13.5f, 0, 0}, 1.6f)));
    EXPECT_FALSE(IntersectSphereTransformedAABB(unit, uniform, 1, Sphere({13.5f, 0, 0}, 1.4f)));
    Matrix4x4f moved;
    moved.SetTranslate({10, 0, 0});
    EXPECT_TRUE(IntersectSphereTransformedAABB(unit, moved, 0, Sphere({11.5f, 0, 0}, 0.6f)));

    // Non-uniform scale: the box spans x in [7, 13], y in [-1, 1].
    Matrix4x4f stretched;
    stretched.SetTRS({10, 0, 0}, Quaternionf::identity(), {3, 1, 1});
    EXPECT_TRUE(IntersectSphereTransformedAABB(unit, stretched, 3, Sphere({14, 0, 0}, 1.1f)));
    EXPECT_FALSE(IntersectSphereTransformedAABB(unit, stretched, 3, Sphere({14, 0, 0}, 0.9f)));
    EXPECT_FALSE(IntersectSphereTransformedAABB(unit, stretched, 3, Sphere({14, 2, 0}, 1.3f))); // √2 away from the corner
    EXPECT_TRUE(IntersectSphereTransformedAABB(unit, stretched, 3, Sphere({14, 2, 0}, 1.5f)));

    // Skewed: x' = x + y. The box is the parallelogram with faces x - y = ±1 and y = ±1.
    Matrix4x4f skew;
    skew.Get(0, 1) = 1.0f;
    const float faceDistance = 1.0f / std::sqrt(2.0f);
    EXPECT_TRUE(IntersectSphereTransformedAABB(unit, skew, 3, Sphere({3, 0, 0}, 2 * faceDistance + 0.01f)));
    EXPECT_FALSE(IntersectSphereTransformedAABB(unit, skew, 3, Sphere({3, 0, 0}, 2 * faceDistance - 0.01f)));

    Capsule capsule{{0, 1, 0}, {0, -1, 0}, 0.5f};
    EXPECT_TRUE(IsCapsuleInsideSphere(capsule, Sphere({0, 0, 0}, 1.6f)));
    EXPECT_FALSE(IsCapsuleInsideSphere(capsule, Sphere({0, 0, 0}, 1.5f))); // the ends touch
    EXPECT_FALSE(IsCapsuleInsideSphere(Capsule{{0, 0, 0}, {0, 0, 0}, 2}, Sphere({0, 0, 0}, 2)));
}

TEST(PlaneCulling, BoxesAndSpheresAgainstPlaneSets)
{
    // The slab 0 <= x <= 10, then the half space y >= 0.
    const Plane planes[3] = {Plane({1, 0, 0}, 0), Plane({-1, 0, 0}, 10), Plane({0, 1, 0}, 0)};
    const AABB inside(Vector3f(5, 5, 0), Vector3f(1, 1, 1));
    const AABB straddling(Vector3f(0, 5, 0), Vector3f(1, 1, 1));
    const AABB behindFirst(Vector3f(-2, 5, 0), Vector3f(1, 1, 1));
    const AABB behindAll(Vector3f(-2, -5, 0), Vector3f(1, 1, 1));

    EXPECT_TRUE(IntersectAABBPlanes(inside, planes, 3));
    EXPECT_TRUE(IntersectAABBPlanes(straddling, planes, 3));
    EXPECT_FALSE(IntersectAABBPlanes(behindFirst, planes, 3));
    EXPECT_TRUE(IntersectAABBPlanes(behindFirst, planes, 0));
    EXPECT_TRUE(IntersectAABBPlaneMask(behindAll, planes, 0));
    EXPECT_TRUE(IntersectAABBPlaneMask(behindFirst, planes, 0b110));
    EXPECT_FALSE(IntersectAABBPlaneMask(behindAll, planes, 0b100));
    EXPECT_TRUE(IntersectAABBPlaneCount(planes, 2, AABB(Vector3f(5, -5, 0), Vector3f(1, 1, 1))));
    EXPECT_FALSE(IntersectAABBPlaneCount(planes, 3, AABB(Vector3f(5, -5, 0), Vector3f(1, 1, 1))));

    SimdPlaneGroup groups[1];
    ASSERT_EQ(PrepareSimdPlanes(planes, 3, groups), 4);
    for (const AABB& box : {inside, straddling, behindFirst, behindAll})
        EXPECT_EQ(IntersectAABBSimdPlanes(box, groups, 4), IntersectAABBPlanes(box, planes, 3));
    EXPECT_TRUE(IntersectSphereSimdPlanes(Sphere({-0.5f, 5, 0}, 0.6f), groups, 4));
    EXPECT_FALSE(IntersectSphereSimdPlanes(Sphere({-0.5f, 5, 0}, 0.4f), groups, 4));
    EXPECT_FALSE(IntersectSphereSimdPlanes(Sphere({5, -1, 0}, 0.9f), groups, 4));

    EXPECT_EQ(DistanceOutsidePlanes({5, 5, 0}, planes, 3), 0.0f);
    EXPECT_EQ(DistanceOutsidePlanes({-2, -5, 0}, planes, 3), 2.0f);
    EXPECT_EQ(DistanceOutsidePlanes({-2, -5, 0}, planes, -1), 0.0f);
}

TEST(PlaneCulling, PrepareSimdPlanesPadsWithTheLastPlane)
{
    Plane planes[6];
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane({float(i), 0, 0}, float(10 + i));
    SimdPlaneGroup groups[2];
    EXPECT_EQ(PrepareSimdPlanes(planes, 6, groups), 8);
    const float expected[4] = {4, 5, 5, 5};
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ(groups[0].nx[lane], float(lane));
        EXPECT_EQ(groups[1].nx[lane], expected[lane]);
        EXPECT_EQ(groups[1].d[lane], 10 + expected[lane]);
    }
    EXPECT_EQ(PrepareSimdPlanes(planes, 0, groups), 0);
    EXPECT_EQ(PrepareSimdPlanes(planes, -3, groups), 0);
}

TEST(PlaneCulling, AnyOfFourBoxesNeedsOneLaneOverlappingOnAllAxes)
{
    SimdAABBGroup group = {};
    for (int lane = 0; lane < 4; ++lane)
    {
        group.cx[lane] = float(10 * lane);
        group.ex[lane] = group.ey[lane] = group.ez[lane] = 1;
    }
    group.cz[1] = 5;
    // Touches the +x face of lane 2's box.
    const AABB touching(Vector3f(22, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(IntersectAnyAABBSimd4(group, &touching, 1));
    EXPECT_FALSE(IntersectAnyAABBSimd4(group, &touching, 0));
    // Overlaps lane 0 on x and y only and lane 1 on z only.
    const AABB split[2] = {AABB(Vector3f(0, 0, 5), Vector3f(0.5f, 0.5f, 0.5f)), AABB(Vector3f(-40, 0, 0), Vector3f(1, 1, 1))};
    EXPECT_FALSE(IntersectAnyAABBSimd4(group, split, 2));
    const AABB nan(Vector3f(std::nanf(""), 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectAnyAABBSimd4(group, &nan, 1));
}

TEST(RayIntersection, PlanesSegmentsLinesAndTriangles)
{
    const Plane facingUp({0, 1, 0}, 0);
    float t = 0;
    EXPECT_TRUE(IntersectRayPlane(Ray({0, 2, 0}, {0, -1, 0}), facingUp, t));
    EXPECT_EQ(t, 2.0f);
    EXPECT_TRUE(IntersectRayPlane(Ray({0, -2, 0}, {0, 1, 0}), facingUp, t)); // normal along the ray
    EXPECT_FALSE(IntersectRayPlaneFrontFacing(Ray({0, -2, 0}, {0, 1, 0}), facingUp, t));
    EXPECT_FALSE(IntersectRayPlane(Ray({0, 2, 0}, {1, 0, 0}), facingUp, t));
    EXPECT_FALSE(IntersectRayPlane(Ray({0, 2, 0}, {0, 1, 0}), facingUp, t)); // behind the origin

    const Plane planes[3] = {Plane({0, 0, -1}, 5), Plane({0, 0, -1}, 3), Plane({0, 0, -1}, 3)};
    int index = 7;
    EXPECT_EQ(RaycastPlanes(Ray({0, 0, 0}, {0, 0, 1}), planes, 3, index), 3.0f);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(RaycastPlanes(Ray({0, 0, 0}, {0, 0, -1}), planes, 3, index), -1.0f);
    EXPECT_EQ(index, -1);

    Vector3f hit;
    EXPECT_TRUE(IntersectSegmentPlane({0, 1, 0}, {0, -3, 0}, facingUp, hit));
    EXPECT_EQ(hit, Vector3f(0, 0, 0));
    EXPECT_FALSE(IntersectSegmentPlane({0, 1, 0}, {0, 0.5f, 0}, facingUp, hit));

    // The segment (0,0)-(1,0) against the vertical line x = 1 + ε.
    Vector2f point;
    EXPECT_TRUE(IntersectSegmentLine2D({0, 0}, {1, 0}, {1.000005f, -1}, {1.000005f, 1}, point));
    EXPECT_FALSE(IntersectSegmentLine2D({0, 0}, {1, 0}, {1.0001f, -1}, {1.0001f, 1}, point));
    EXPECT_TRUE(IntersectSegmentLine2D({0, 0}, {2, 2}, {0, 2}, {1, 1}, point)); // the line is unbounded
    EXPECT_EQ(point, Vector2f(1, 1));
    EXPECT_FALSE(IntersectSegmentLine2D({0, 0}, {1, 0}, {0, 1}, {1, 1}, point));

    const Vector3f v0(0, 0, 0), v1(1, 0, 0), v2(0, 1, 0);
    EXPECT_TRUE(IntersectRayTriangle(Ray({0.25f, 0.25f, -2}, {0, 0, 1}), v0, v1, v2, t));
    EXPECT_EQ(t, 2.0f);
    EXPECT_TRUE(IntersectRayTriangle(Ray({0.25f, 0.25f, 2}, {0, 0, -1}), v0, v1, v2, t)); // two-sided
    EXPECT_TRUE(IntersectRayTriangle(Ray({0.25f, 0.25f, 0}, {0, 0, 1}), v0, v1, v2, t));
    EXPECT_EQ(t, 0.0f);
    EXPECT_FALSE(IntersectRayTriangle(Ray({-1, 0.25f, 0}, {1, 0, 0}), v0, v1, v2, t)); // in the plane
    EXPECT_FALSE(IntersectRayTriangle(Ray({0.75f, 0.75f, -2}, {0, 0, 1}), v0, v1, v2, t));
    EXPECT_FALSE(IntersectRayTriangle(Ray({0.25f, 0.25f, 2}, {0, 0, 1}), v0, v1, v2, t));
    EXPECT_EQ(TriangleArea3D(v0, {4, 0, 0}, {0, 3, 0}), 6.0f);
}
}
