// The light-volume meshes must hold the whole lit volume and face outwards, or back-face culling
// and the stencil marking would drop lit pixels.
#include <gtest/gtest.h>
#include <cmath>
#include "tools/bundle/LightVolumeMeshes.h"

namespace
{
Vector3f Corner(const VolumeMeshGeometry& mesh, size_t i) { return mesh.positions[mesh.indices[i]]; }

// The distance of each face's plane from `inside` along its front-facing normal (negative when it
// faces inwards).
std::vector<float> FaceDistances(const VolumeMeshGeometry& mesh, const Vector3f& inside)
{
    std::vector<float> distances;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    {
        const Vector3f a = Corner(mesh, i);
        const Vector3f normal = Normalize(Cross(Corner(mesh, i + 1) - a, Corner(mesh, i + 2) - a));
        distances.push_back(Dot(normal, a - inside));
    }
    return distances;
}

TEST(DeferredLightVolumeMeshes, SpheresEncloseTheUnitSphereAndFaceOutwards)
{
    struct Case
    {
        int subdivisions;
        size_t vertices, triangles;
    };
    for (Case c : {Case{0, 12, 20}, Case{2, 162, 320}})
    {
        const VolumeMeshGeometry sphere = MakeEnclosingSphere(c.subdivisions);
        EXPECT_EQ(sphere.positions.size(), c.vertices);
        EXPECT_EQ(sphere.normals.size(), c.vertices);
        ASSERT_EQ(sphere.indices.size(), c.triangles * 3);
        float nearest = 10.0f, farthest = 0.0f;
        for (float d : FaceDistances(sphere, Vector3f(0, 0, 0)))
            nearest = std::min(nearest, d);
        for (const Vector3f& p : sphere.positions)
            farthest = std::max(farthest, Magnitude(p));
        EXPECT_GE(nearest, 1.0f) << c.subdivisions;
        // Tight enough not to light far past the range.
        EXPECT_LT(farthest, c.subdivisions == 0 ? 1.3f : 1.05f) << c.subdivisions;
    }
}

// The cone of a spot light with cotangent k, drawn scaled by (range / k, range / k, range), is the
// pyramid over the unit disc at z = 1.
TEST(DeferredLightVolumeMeshes, ThePyramidHoldsTheSpotConeAndTheCubeIsUnit)
{
    const VolumeMeshGeometry pyramid = MakeSpotPyramid();
    ASSERT_EQ(pyramid.indices.size(), 18u);
    for (float d : FaceDistances(pyramid, Vector3f(0, 0, 0.5f)))
        EXPECT_GT(d, 0.0f);
    // The rim of the unit cone lies inside or on every face.
    for (int i = 0; i < 16; ++i)
    {
        const float angle = float(i) * 0.3927f;
        for (float d : FaceDistances(pyramid, Vector3f(std::cos(angle), std::sin(angle), 1.0f)))
            EXPECT_GE(d, -1e-6f) << i;
    }
    float maxZ = 0.0f;
    for (const Vector3f& p : pyramid.positions)
        maxZ = std::max(maxZ, p.z);
    EXPECT_EQ(maxZ, 1.0f);

    const VolumeMeshGeometry cube = MakeUnitCube();
    EXPECT_EQ(cube.positions.size(), 24u);
    ASSERT_EQ(cube.indices.size(), 36u);
    for (float d : FaceDistances(cube, Vector3f(0, 0, 0)))
        EXPECT_FLOAT_EQ(d, 0.5f);
}
} // namespace
