#include <gtest/gtest.h>
#include <cmath>
#include "engine/core/geometry/FrustumGeometry.h"
#include "engine/core/math/Matrix4x4.h"

namespace
{
const Vector3f kCube[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};

TEST(FrustumGeometry, CornersAndSlices)
{
    Vector3f corners[8];
    CalculateFrustumCorners(Matrix4x4f::identity, corners);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], kCube[i]) << i;

    // A matrix whose w row is zero puts every corner at the origin.
    Matrix4x4f flat;
    flat.Get(3, 3) = 0.0f;
    CalculateFrustumCorners(flat, corners);
    EXPECT_EQ(corners[6], Vector3f::zero);

    Vector3f slice[8];
    GetFrustumSlice(kCube, 0, 1, slice);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(slice[i], kCube[i]);
    GetFrustumSlice(kCube, 0.5f, 0.5f, slice);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(slice[i].z, 0.0f);
    EXPECT_EQ(slice[2], Vector3f(1, 1, 0));
}

TEST(FrustumGeometry, ClipSpaceBoundsClipBehindTheCameraAndClamp)
{
    Matrix4x4f projection;
    projection.SetPerspective(90, 1, 1, 100);
    const uint8_t quad[1] = {4};

    // A quad in front of the camera (which looks down -z), covering the middle of the view.
    const Vector3f front[4] = {{-1, -1, -4}, {1, -1, -4}, {1, 1, -4}, {-1, 1, -4}};
    const MinMaxAABB b = CalculateClipSpaceBounds(front, quad, 1, projection);
    EXPECT_NEAR(b.m_Min.x, -0.25f, 1e-5f);
    EXPECT_NEAR(b.m_Max.y, 0.25f, 1e-5f);
    EXPECT_EQ(b.m_Min.z, b.m_Max.z);

    // Entirely behind the camera: the empty box.
    const Vector3f behind[4] = {{-1, -1, 4}, {1, -1, 4}, {1, 1, 4}, {-1, 1, 4}};
    EXPECT_TRUE(CalculateClipSpaceBounds(behind, quad, 1, projection).IsEmpty());

    // Around the whole view and through the camera: clipped at the camera, clamped to the cube.
    const uint8_t counts[2] = {4, 3};
    const Vector3f huge[7] = {{-1000, -1000, -50}, {1000, -1000, -50}, {1000, 1000, -50}, {-1000, 1000, -50},
                              {0, 0, 10}, {0, 10, -200}, {10, 0, -200}};
    const MinMaxAABB all = CalculateClipSpaceBounds(huge, counts, 2, projection);
    EXPECT_EQ(all.m_Min, Vector3f(-1, -1, -1));
    EXPECT_EQ(all.m_Max, Vector3f(1, 1, 1));
}

TEST(FrustumGeometry, ClippingAPolygonByAPlaneCollectsTheCrossings)
{
    const Vector3f square[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    dynamic_array<Vector3f> out, cap;
    ASSERT_TRUE(ClipConvexPolygonByPlane(square, 4, Plane({-1, 0, 0}, 1), out, cap)); // keeps x <= 1
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], Vector3f(1, 0, 0)); // starts with the end of the first edge
    EXPECT_EQ(out[1], Vector3f(1, 2, 0));
    EXPECT_EQ(out[2], Vector3f(0, 2, 0));
    EXPECT_EQ(out[3], Vector3f(0, 0, 0));
    EXPECT_EQ(cap.size(), 2u);
    EXPECT_FALSE(ClipConvexPolygonByPlane(square, 4, Plane({1, 0, 0}, -5), out, cap));
    EXPECT_FALSE(ClipConvexPolygonByPlane(square, 2, Plane({1, 0, 0}, 5), out, cap));
}

TEST(FrustumGeometry, HullPointsPairEachClippedVertexWithItsExitFromTheBox)
{
    const MinMaxAABB box({-10, -10, -10}, {10, 10, 10});
    dynamic_array<Vector3f> points;
    points.push_back(Vector3f(99, 99, 99)); // appended to, not cleared
    CalculateFrustumBoxHullPoints(kCube, Vector3f(0, 0, 1), box, points);
    ASSERT_EQ(points.size(), 1u + 48u);
    for (size_t i = 1; i < points.size(); i += 2)
    {
        EXPECT_EQ(points[i + 1].x, points[i].x);
        EXPECT_EQ(points[i + 1].z, -10.0f); // leaves the box against the direction
    }

    // Half of the cube lies beyond x = 0: clipped there, with the cap face added.
    points.clear();
    CalculateFrustumBoxHullPoints(kCube, Vector3f(1, 0, 0), MinMaxAABB({-10, -10, -10}, {0, 10, 10}), points);
    ASSERT_FALSE(points.empty());
    for (const Vector3f& p : points)
        EXPECT_LE(p.x, 0.0f);

    points.clear();
    CalculateFrustumBoxHullPoints(kCube, Vector3f(1, 0, 0), MinMaxAABB({5, 5, 5}, {6, 6, 6}), points);
    EXPECT_TRUE(points.empty());
}

TEST(FrustumGeometry, BoundingSpheresAndTheSpotPyramid)
{
    Vector3f centre;
    float radius = 0;
    CalculateFrustumBoundingSphere(kCube, centre, radius);
    EXPECT_TRUE(CompareApproximately(centre, Vector3f::zero, 1e-6f));
    EXPECT_NEAR(radius, std::sqrt(3.0f), 1e-5f);

    // A wide, shallow frustum: the far diagonal's sphere holds the near corners.
    Vector3f longFrustum[8];
    for (int i = 0; i < 8; ++i)
        longFrustum[i] = i < 4 ? kCube[i] * 0.1f : Vector3f(kCube[i].x * 10, kCube[i].y * 10, 2);
    CalculateFrustumBoundingSphere(longFrustum, centre, radius);
    EXPECT_TRUE(CompareApproximately(centre, Vector3f(0, 0, 2), 1e-5f));

    // Near corners a hundred-thousandth of the radius outside the far diagonal's sphere: that
    // sphere is refused (no slack), and the one chosen holds every corner.
    const float h = std::sqrt((2.0f * (1.0f + 1e-5f) * (1.0f + 1e-5f) - 1.0f) * 0.5f);
    Vector3f tight[8];
    for (int i = 0; i < 8; ++i)
        tight[i] = i < 4 ? Vector3f(kCube[i].x * h, kCube[i].y * h, 0) : Vector3f(kCube[i].x, kCube[i].y, 1);
    CalculateFrustumBoundingSphere(tight, centre, radius);
    for (const Vector3f& corner : tight)
        EXPECT_LE(Magnitude(corner - centre), radius * (1.0f + 1e-6f));

    const Vector3f points[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    CalculateCircumsphere(points, centre, radius);
    EXPECT_TRUE(CompareApproximately(centre, Vector3f::zero, 1e-6f));
    EXPECT_NEAR(radius, 1.0f, 1e-6f);
    const Vector3f shifted[4] = {{3, 2, 1}, {1, 2, 1}, {2, 3, 1}, {2, 2, 0}};
    CalculateCircumsphere(shifted, centre, radius);
    EXPECT_TRUE(CompareApproximately(centre, Vector3f(2, 2, 1), 1e-5f));
    EXPECT_NEAR(radius, 1.0f, 1e-5f);

    Vector3f pyramid[5];
    CalculateSpotLightPyramid(Matrix4x4f::identity, 2, 1, pyramid);
    const Vector3f expected[5] = {{0, 0, 0}, {-2, -2, 2}, {2, -2, 2}, {2, 2, 2}, {-2, 2, 2}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pyramid[i], expected[i]);
}
}
