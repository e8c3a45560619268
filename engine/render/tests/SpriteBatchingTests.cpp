#include "engine/render/sprites/SpriteBatching.h"
#include "gtest/gtest.h"

namespace
{
constexpr uint32_t kPositionUV = (1u << kMeshChannelPosition) | (1u << kMeshChannelUV0);

SpriteBatchEntry Quad(int32_t stencil = 0)
{
    SpriteBatchEntry entry;
    entry.vertexCount = 4;
    entry.indexCount = 6;
    entry.stencilIndex = stencil;
    entry.channelMask = kPositionUV;
    return entry;
}
} // namespace

TEST(SpriteBatchingTest, RunsBreakOnMaskSizeAndDeformation)
{
    const SpriteBatchEntry quads[3] = {Quad(), Quad(), Quad(1)};
    EXPECT_EQ(FindSpriteBatchRun(quads, 3, 0, kPositionUV), 2u);
    EXPECT_EQ(FindSpriteBatchRun(quads, 3, 2, kPositionUV), 1u);

    SpriteBatchEntry big = Quad();
    big.vertexCount = 301;
    const SpriteBatchEntry withBig[2] = {big, Quad()};
    EXPECT_EQ(FindSpriteBatchRun(withBig, 2, 0, kPositionUV), 0u); // drawn alone
    SpriteBatchEntry deformed = Quad();
    deformed.deformed = true;
    const SpriteBatchEntry withDeformed[3] = {Quad(), deformed, Quad()};
    EXPECT_EQ(FindSpriteBatchRun(withDeformed, 3, 0, kPositionUV), 1u);
    EXPECT_EQ(FindSpriteBatchRun(withDeformed, 3, 1, kPositionUV), 0u);

    // Attributes: 200 vertices with colour and UVs 0..7 filled in (11 channels) exceed 900.
    SpriteBatchEntry wide = Quad();
    wide.vertexCount = 200;
    EXPECT_EQ(SpriteBatchChannels((1u << 3) | (1u << 11) | 1u), 0xFF9u);
    EXPECT_EQ(FindSpriteBatchRun(&wide, 1, 0, (1u << 3) | (1u << 11) | 1u), 0u);
    EXPECT_EQ(FindSpriteBatchRun(&wide, 1, 0, kPositionUV), 1u);
}

TEST(SpriteBatchingTest, VertexColourAndPivotBounds)
{
    const ColorRGBA32 gamma = ConvertColorToVertexColor(ColorRGBAf{0.5f, 2.0f, -1.0f, 0.5f}, false);
    EXPECT_EQ(gamma.r, 128);
    EXPECT_EQ(gamma.g, 255);
    EXPECT_EQ(gamma.b, 0);
    EXPECT_EQ(gamma.a, 128);
    const ColorRGBA32 linear = ConvertColorToVertexColor(ColorRGBAf{0.5f, 1.0f, 0.0f, 0.5f}, true);
    EXPECT_EQ(linear.r, 55); // 0.2140 * 255 + 0.5
    EXPECT_EQ(linear.g, 255);
    EXPECT_EQ(linear.a, 128);

    // Pivot (0, 0) flipped in x: the box is re-centred as for pivot x 1.
    const AABB box = CenterSpriteBoundsOnPivot(AABB(Vector3f(0, 0, 0), Vector3f(1, 0.5f, 0.1f)), Vector2f(0, 0), true, false);
    EXPECT_FLOAT_EQ(box.GetCenter().x, 1.0f);
    EXPECT_FLOAT_EQ(box.GetCenter().y, -0.5f);
    EXPECT_FLOAT_EQ(box.GetExtent().x, 1.0f);
    EXPECT_FLOAT_EQ(box.GetExtent().z, 0.1f);
}
