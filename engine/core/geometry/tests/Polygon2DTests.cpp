#include <gtest/gtest.h>
#include <cmath>
#include "engine/core/geometry/Polygon2D.h"
#include "engine/core/geometry/RendererBounds.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/math/Matrix4x4.h"

namespace
{
const Vector2f kTriangle[3] = {{0, 0}, {1, 0}, {0, 1}};

TEST(Polygon2D, SetPathCreatesOnlyTheFirstPathAndRefusesOtherIndices)
{
    Polygon2D polygon;
    polygon.SetPath(0, kTriangle, 3);
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(polygon.GetPath(0).size(), 3u);
    EXPECT_EQ(polygon.GetPath(0)[1], Vector2f(1, 0));

    LogCapture capture;
    polygon.SetPath(1, kTriangle, 2); // setting index == count does not append
    polygon.SetPath(-1, kTriangle, 2);
    EXPECT_EQ(capture.Count(), 2u);
    EXPECT_TRUE(capture.HasMessage("Failed setting path. Index is out of bounds."));
    EXPECT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(polygon.GetPath(0).size(), 3u);

    // A path set from itself stays as it is; a path copied in takes the list's label.
    polygon.SetPath(0, polygon.GetPath(0).data(), polygon.GetPath(0).size());
    EXPECT_EQ(polygon.GetPath(0)[2], Vector2f(0, 1));
    dynamic_array<Vector2f> other(kMemTempAlloc);
    other.assign(kTriangle, kTriangle + 2);
    polygon.SetPathCount(3);
    polygon.SetPath(2, other.data(), other.size());
    EXPECT_EQ(polygon.GetPath(2).get_memory_label(), kMemPhysics2D);
    EXPECT_EQ(polygon.GetPath(1).get_memory_label(), kMemPhysics2D);
    EXPECT_TRUE(polygon.GetPath(1).empty());
    EXPECT_EQ(polygon.GetTotalPointCount(), 5u);

    polygon.SetPathCount(-1);
    EXPECT_EQ(polygon.GetPathCount(), 3u);
    polygon.SetPoints(polygon.GetPath(2).data(), 2); // points from the list itself
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(polygon.GetPath(0)[1], Vector2f(1, 0));
}

TEST(Polygon2D, GeneratedShapesResetAndSanitising)
{
    Polygon2D polygon;
    polygon.GenerateEllipse(4, {1, 1}, {0, 0});
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    const Vector2f expected[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(CompareApproximately(polygon.GetPath(0)[i], expected[i], 1e-6f)) << i;
    polygon.GenerateEllipse(2, {2, 3}, {5, 5});
    EXPECT_TRUE(CompareApproximately(polygon.GetPath(0)[0], Vector2f(5, 8), 1e-6f));
    EXPECT_TRUE(CompareApproximately(polygon.GetPath(0)[1], Vector2f(5, 2), 1e-5f));

    polygon.Reset();
    ASSERT_EQ(polygon.GetPath(0).size(), 4u);
    EXPECT_EQ(polygon.GetPath(0)[0], Vector2f(-1, -1));
    EXPECT_EQ(polygon.GetPath(0)[3], Vector2f(-1, 1));

    const Vector2f bad[3] = {{std::nanf(""), 2}, {3, 4}, {1, INFINITY}};
    polygon.SetPoints(bad, 3);
    polygon.ZeroNonFinitePoints();
    EXPECT_EQ(polygon.GetPath(0)[0], Vector2f(0, 0));
    EXPECT_EQ(polygon.GetPath(0)[1], Vector2f(3, 4));
    EXPECT_EQ(polygon.GetPath(0)[2], Vector2f(0, 0));
}

struct FakeSprite : ISpriteShapeSource
{
    Polygon2D::Paths shape;
    int outlineCalls = 0;
    const Polygon2D::Paths& GetPhysicsShape() const override { return shape; }
    void GeneratePhysicsShape(uint8_t alpha, bool holes, Polygon2D::Paths& out, int32_t extrude, float detail) override
    {
        ++outlineCalls;
        EXPECT_EQ(alpha, 200);
        EXPECT_TRUE(holes);
        EXPECT_EQ(extrude, 0);
        EXPECT_EQ(detail, 0.25f);
        out.resize_initialized(2, Polygon2D::Path(kMemTempAlloc));
        out[0].assign(kTriangle, kTriangle + 3);
        out[1].assign(kTriangle, kTriangle + 1);
    }
};

TEST(Polygon2D, GeneratesFromThePhysicsShapeOrTheOutline)
{
    FakeSprite sprite;
    Polygon2D polygon;
    polygon.GenerateFromSprite(sprite, {0, 0}, 200, true, 0.25f);
    EXPECT_EQ(sprite.outlineCalls, 1);
    ASSERT_EQ(polygon.GetPathCount(), 2u);
    EXPECT_EQ(polygon.GetPath(0)[1], Vector2f(1, 0));
    EXPECT_EQ(polygon.GetPath(1).get_memory_label(), kMemPhysics2D);

    sprite.shape.resize_initialized(1, Polygon2D::Path());
    sprite.shape[0].assign(kTriangle, kTriangle + 3);
    polygon.GenerateFromSprite(sprite, {1, 0}, 200, true, 0.25f);
    EXPECT_EQ(sprite.outlineCalls, 1);
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(polygon.GetPath(0)[0], Vector2f(1, 0));
    EXPECT_EQ(polygon.GetPath(0)[2], Vector2f(1, 1));
}

struct FakeRenderer : IRendererBoundsSource
{
    Matrix4x4f world;
    Matrix4x4f worldToLocal;
    AABB local;
    AABB worldBounds{Vector3f(7, 7, 7), Vector3f(1, 1, 1)};
    void GetRenderData(Matrix4x4f& w, AABB& b) override { w = world, b = local; }
    void GetTransformWorldToLocalMatrix(Matrix4x4f& m) override { m = worldToLocal; }
    const AABB& GetWorldAABB() override { return worldBounds; }
};

TEST(RendererBounds, BoundsInTheTransformsSpace)
{
    AABB out(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    EXPECT_FALSE(GetRendererBoundsInTransformSpace(nullptr, out));
    EXPECT_EQ(out, AABB(Vector3f::zero, Vector3f::zero));
    EXPECT_EQ(GetRendererWorldBoundsOrZero(nullptr), AABB(Vector3f::zero, Vector3f::zero));

    // The renderer sits in a batch whose transform is 5 to the right of the renderer's world.
    FakeRenderer renderer;
    renderer.world.SetTRS({10, 0, 0}, Quaternionf::identity(), {2, 2, 2});
    renderer.worldToLocal.SetTranslate({-5, 0, 0});
    renderer.local = AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    ASSERT_TRUE(GetRendererBoundsInTransformSpace(&renderer, out));
    EXPECT_EQ(out.m_Center, Vector3f(7, 0, 0));
    EXPECT_EQ(out.m_Extent, Vector3f(2, 4, 6));
    EXPECT_EQ(GetRendererWorldBoundsOrZero(&renderer).m_Center, Vector3f(7, 7, 7));

    // Zero local extent: false and the zero box even though the transform moves it.
    renderer.local = AABB(Vector3f(1, 0, 0), Vector3f::zero);
    EXPECT_FALSE(GetRendererBoundsInTransformSpace(&renderer, out));
    EXPECT_EQ(out, AABB(Vector3f::zero, Vector3f::zero));
}
}
