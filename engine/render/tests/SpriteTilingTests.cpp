#include <cmath>
#include <cstring>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteTiling.h"
#include "gtest/gtest.h"

namespace
{
std::vector<Vector3f> MeshPositions(const SharedMeshGeometry& mesh)
{
    uint32_t stride = 0;
    const uint8_t* data = mesh.m_VertexData.GetChannelData(kMeshChannelPosition, 0, stride);
    std::vector<Vector3f> out(mesh.GetVertexCount());
    for (size_t i = 0; i < out.size(); ++i)
        std::memcpy(&out[i], data + i * stride, sizeof(Vector3f));
    return out;
}

std::vector<Vector2f> MeshUVs(const SharedMeshGeometry& mesh)
{
    uint32_t stride = 0;
    const uint8_t* data = mesh.m_VertexData.GetChannelData(kMeshChannelUV0, 0, stride);
    std::vector<Vector2f> out(mesh.GetVertexCount());
    for (size_t i = 0; i < out.size(); ++i)
        std::memcpy(&out[i], data + i * stride, sizeof(Vector2f));
    return out;
}

// One slice of source 1 x 1 tiled over the destination.
SpriteSlice UnitSlice(float width)
{
    SpriteSlice slice;
    slice.cell = 4;
    slice.sourceSize = Vector2f(1, 1);
    slice.destinationSize = Vector2f(width, 1);
    return slice;
}
} // namespace

TEST(SpriteTilingTest, SlicesFollowBordersAndSizes)
{
    SpriteSlice slices[9];
    // Smaller than the borders both ways: the borders shrink and only the corners stay.
    EXPECT_EQ(ComputeSpriteSlices(Vector4f(0.3f, 0.3f, 0.3f, 0.3f), Vector2f(-0.2f, -0.2f), Vector2f(0.4f, 0.4f), Vector2f(1, 1), slices), 4);
    EXPECT_EQ(slices[0].cell, 0);
    EXPECT_EQ(slices[1].cell, 2);
    EXPECT_EQ(slices[2].cell, 6);
    EXPECT_EQ(slices[3].cell, 8);
    EXPECT_FLOAT_EQ(slices[3].destinationSize.x, 0.2f);
    EXPECT_FLOAT_EQ(slices[3].destinationPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(slices[3].sourcePosition.x, 0.7f);

    // No borders: the centre cell alone.
    EXPECT_EQ(ComputeSpriteSlices(Vector4f(0, 0, 0, 0), Vector2f(-1, -1), Vector2f(2, 2), Vector2f(1, 1), slices), 1);
    EXPECT_EQ(slices[0].cell, 4);
    EXPECT_EQ(slices[0].destinationSize, Vector2f(2, 2));

    // A negative size mirrors the layout: slices start at origin + size.
    EXPECT_EQ(ComputeSpriteSlices(Vector4f(0, 0, 0, 0), Vector2f(1, 0), Vector2f(-2, 1), Vector2f(1, 1), slices), 1);
    EXPECT_FLOAT_EQ(slices[0].destinationPosition.x, -1.0f);
}

TEST(SpriteTilingTest, TileCounts)
{
    struct Case
    {
        float destination;
        bool adaptive;
        double count;
        float tile;
        uint64_t quads;
    } cases[] = {{2.5f, false, 2.5, 1.0f, 3}, {2.4f, true, 2.0, 1.2f, 2}, {2.6f, true, 3.0, 0.8666667f, 3}, {0.2f, true, 1.0, 0.2f, 1}};
    for (const Case& c : cases)
    {
        double count = 0;
        float tile = 0;
        ComputeTiles(c.destination, 1.0f, c.adaptive, 0.5f, count, tile);
        EXPECT_NEAR(count, c.count, 1e-6) << c.destination;
        EXPECT_NEAR(tile, c.tile, 1e-5) << c.destination;
        SpriteSlice slice = UnitSlice(c.destination);
        uint64_t vertices = 0, indices = 0;
        CountSlicedTiledGeometry(0.5f, 2, c.adaptive, &slice, 1, vertices, indices);
        EXPECT_EQ(vertices, c.quads * 4);
        EXPECT_EQ(indices, c.quads * 6);
    }
    // A tiny source saturates instead of wrapping round to a small count.
    SpriteSlice tiny = UnitSlice(1e30f);
    tiny.sourceSize = Vector2f(1e-30f, 1e-30f);
    uint64_t vertices = 0, indices = 0;
    CountSlicedTiledGeometry(0.5f, 2, false, &tiny, 1, vertices, indices);
    EXPECT_EQ(vertices, UINT64_MAX);
}

class SpriteTilingMeshTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (GetJobQueue() == nullptr)
            InitializeSynchronousJobQueues();
        m_Sprite = Sprite::CreateSprite(nullptr, Rectf(0, 0, 100, 100), Vector2f(0, 0), 100.0f, 0, 0, Vector4f(0, 0, 0, 0), false);
    }
    void TearDown() override { DestroyObject(m_Sprite); }
    Sprite* m_Sprite = nullptr;
    SpriteRenderData m_Target;
};

TEST_F(SpriteTilingMeshTest, ContinuousTilingEndsWithAPartialTile)
{
    SpriteTilingJobData job;
    ASSERT_TRUE(SetupSlicedTiledMesh(m_Target, Vector2f(2.5f, 1), 2, false, *m_Sprite, job, 0.5f));
    JobFence fence;
    ScheduleSlicedTiledMeshJob(fence, job);
    SyncFence(fence);
    const SharedMeshGeometry& mesh = *m_Target.GetMesh();
    ASSERT_EQ(mesh.GetVertexCount(), 12u);
    ASSERT_EQ(mesh.m_SubMeshes.size(), 1u);
    EXPECT_EQ(mesh.m_SubMeshes[0].indexCount, 18u);
    const std::vector<Vector3f> positions = MeshPositions(mesh);
    EXPECT_FLOAT_EQ(positions[8].x, 2.0f);
    EXPECT_FLOAT_EQ(positions[9].x, 2.5f);
    // Without a texture the UV rectangle is 0..1: the half tile's U runs to the middle.
    EXPECT_FLOAT_EQ(MeshUVs(mesh)[9].x, 0.5f);
    EXPECT_EQ(mesh.GetIndexAt(12 * 2), 8u);
    EXPECT_EQ(mesh.GetIndexAt(13 * 2), 10u);
}

TEST_F(SpriteTilingMeshTest, TooManyVerticesGiveOneQuad)
{
    m_Sprite->Initialize(nullptr, Rectf(0, 0, 100, 100), Vector2f(0, 0), 0, 0, Vector4f(10, 10, 10, 10), false, 100.0f, -1.0f, nullptr, nullptr,
                         false);
    SpriteTilingJobData job;
    LogCapture log;
    // Centre 0.8 units tiled 150 times per axis and borders over the edges: far beyond 16-bit indices.
    EXPECT_FALSE(SetupSlicedTiledMesh(m_Target, Vector2f(120, 120), 2, false, *m_Sprite, job, 0.5f));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0].rfind("Cannot generate 9 slice most likely because the size is too big. Requires ", 0), 0u);
    EXPECT_EQ(m_Target.GetMesh()->GetVertexCount(), 4u);
    EXPECT_EQ(MeshPositions(*m_Target.GetMesh())[2], Vector3f(120, 120, 0));
}
