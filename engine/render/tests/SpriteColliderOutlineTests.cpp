#include <algorithm>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/render/sprites/SpriteColliderOutline.h"
#include "gtest/gtest.h"

namespace
{
// A 3 × 3 sprite with borders of 1 and its pivot at the lower-left corner: border lines at 1 and 2.
SpriteTilingProperty NineSlice(const Vector2f& newSize, int32_t drawMode)
{
    SpriteTilingProperty p;
    p.border = Vector4f(1, 1, 1, 1);
    p.pivot = Vector2f(0, 0);
    p.oldSize = Vector2f(3, 3);
    p.newSize = newSize;
    p.drawMode = drawMode;
    return p;
}

ColliderPaths Paths(std::initializer_list<std::initializer_list<Vector2f>> paths)
{
    ColliderPaths result;
    for (auto points : paths)
    {
        ColliderPath path;
        for (const Vector2f& p : points)
            path.push_back(p);
        result.push_back(std::move(path));
    }
    return result;
}

bool Contains(const ColliderPath& path, const Vector2f& point)
{
    return std::any_of(path.begin(), path.end(), [&](const Vector2f& p) { return SqrMagnitude(p - point) < 1e-10f; });
}

TEST(SpriteColliderOutline, ThresholdsWithinAMillionthAreEqual)
{
    SpriteTilingProperty a = NineSlice(Vector2f(4, 4), 2);
    SpriteTilingProperty b = a;
    a.adaptiveTilingThreshold = 0.5f;
    b.adaptiveTilingThreshold = 0.5f + 5e-7f;
    EXPECT_TRUE(a == b);
    b.adaptiveTilingThreshold = 0.5f + 2e-6f;
    EXPECT_TRUE(a != b);
    b = a;
    b.newSize.x += 1e-6f;
    EXPECT_TRUE(a != b);
}

TEST(SpriteColliderOutline, ASquareAcrossTheBorderLinesIsCutIntoItsRegions)
{
    const ColliderPaths square = Paths({{{0.5f, 0.5f}, {2.5f, 0.5f}, {2.5f, 2.5f}, {0.5f, 2.5f}}});
    ColliderPaths regions[9];
    SplitColliderPathsIntoRegions(NineSlice(Vector2f(3, 3), 1), square, regions);
    for (int r = 0; r < 9; ++r)
        ASSERT_EQ(regions[r].size(), 1u) << r;
    // The outline never crosses the centre but encloses it: the centre is kept whole.
    ASSERT_EQ(regions[4][0].size(), 4u);
    for (const Vector2f& corner : {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)})
        EXPECT_TRUE(Contains(regions[4][0], corner));
    // The crossing of the bottom edge with x = 1 lies in both regions beside it, in their own
    // coordinates: region 0 starts at (0, 0), region 1 at (1, 0).
    EXPECT_TRUE(Contains(regions[0][0], Vector2f(1, 0.5f)));
    EXPECT_TRUE(Contains(regions[1][0], Vector2f(0, 0.5f)));
    // The right edge crosses y = 2 into region 8, which starts at (2, 2).
    EXPECT_TRUE(Contains(regions[5][0], Vector2f(0.5f, 1)));
    EXPECT_TRUE(Contains(regions[8][0], Vector2f(0.5f, 0)));
    EXPECT_TRUE(Contains(regions[8][0], Vector2f(0.5f, 0.5f)));   // the corner (2.5, 2.5)

    // Without borders the one cell reaches out: an outline along the sprite's edges stays whole.
    SpriteTilingProperty plain = NineSlice(Vector2f(3, 3), 2);
    plain.border = Vector4f(0, 0, 0, 0);
    ColliderPaths whole[9];
    SplitColliderPathsIntoRegions(plain, Paths({{{0, 0}, {3, 0}, {3, 3}, {0, 3}}}), whole);
    for (int r = 0; r < 9; ++r)
        ASSERT_EQ(whole[r].size(), r == 4 ? 1u : 0u) << r;
    EXPECT_EQ(whole[4][0].size(), 4u);
    EXPECT_TRUE(Contains(whole[4][0], Vector2f(3, 3)));
}

TEST(SpriteColliderOutline, SlicedPathsStretchWithTheCentre)
{
    // The whole sprite outline: corners stay at the outer corners of the new size.
    const ColliderPaths outline = Paths({{{0, 0}, {3, 0}, {3, 3}, {0, 3}}});
    ColliderPaths output;
    JobFence fence;
    GenerateTiledColliderPaths(fence, NineSlice(Vector2f(5, 4), 1), 3, outline, output, 0.0025f);
    SyncFence(fence);
    bool topRight = false;
    for (const ColliderPath& path : output)
        topRight = topRight || Contains(path, Vector2f(5, 4));
    EXPECT_TRUE(topRight);
}

TEST(SpriteColliderOutline, APartialTileClipsItsCopy)
{
    // A square inside the centre cell, tiled 2.5 times across: 4.5 = 1 + 2.5 + 1.
    const ColliderPaths piece = Paths({{{1.1f, 1.1f}, {1.9f, 1.1f}, {1.9f, 1.9f}, {1.1f, 1.9f}}});
    ColliderPaths output;
    JobFence fence;
    GenerateTiledColliderPaths(fence, NineSlice(Vector2f(4.5f, 3), 2), 3, piece, output, 0.0025f);
    SyncFence(fence);
    ASSERT_EQ(output.size(), 3u);
    std::vector<std::pair<float, float>> spans;
    for (const ColliderPath& path : output)
    {
        auto [low, high] = std::minmax_element(path.begin(), path.end(), [](const Vector2f& a, const Vector2f& b) { return a.x < b.x; });
        spans.emplace_back(low->x, high->x);
    }
    std::sort(spans.begin(), spans.end());
    EXPECT_NEAR(spans[0].first, 1.1f, 1e-5f);
    EXPECT_NEAR(spans[1].second, 2.9f, 1e-5f);
    EXPECT_NEAR(spans[2].first, 3.1f, 1e-5f);
    EXPECT_NEAR(spans[2].second, 3.5f, 1e-5f);   // cut at the half tile
}

TEST(SpriteColliderOutline, EveryTileTheRendererCanDrawGetsItsCopy)
{
    // 70 × 70 centre tiles: more than a few thousand, fewer than the renderer's mesh holds.
    const ColliderPaths piece = Paths({{{1.1f, 1.1f}, {1.9f, 1.1f}, {1.9f, 1.9f}, {1.1f, 1.9f}}});
    ColliderPaths output;
    JobFence fence;
    GenerateTiledColliderPaths(fence, NineSlice(Vector2f(72, 72), 2), 3, piece, output, 0.0025f);
    SyncFence(fence);
    EXPECT_EQ(output.size(), 4900u);
}

TEST(SpriteColliderOutline, BoxesKeepTheirPlaceInTheirRegions)
{
    struct Case { Vector2f min, max, wantMin, wantMax; };
    const Case cases[] = {
        // Inside the centre: the same fractions of the stretched centre (1..2 becomes 1..4).
        {{1.25f, 1.25f}, {1.75f, 1.75f}, {1.75f, 1.75f}, {3.25f, 3.25f}},
        // The whole sprite: the whole new size.
        {{0, 0}, {3, 3}, {0, 0}, {5, 5}},
        // In the left border: the same offsets from the left edge; y stretches with the centre.
        {{0.25f, 1.5f}, {0.75f, 2.5f}, {0.25f, 2.5f}, {0.75f, 4.5f}},
    };
    for (const Case& c : cases)
    {
        const Vector2f corners[2] = {c.min, c.max};
        Vector2f out[2];
        JobFence fence;
        GenerateTiledColliderBox(fence, NineSlice(Vector2f(5, 5), 1), corners, out, 0.0025f);
        SyncFence(fence);
        EXPECT_NEAR(out[0].x, c.wantMin.x, 1e-5f);
        EXPECT_NEAR(out[0].y, c.wantMin.y, 1e-5f);
        EXPECT_NEAR(out[1].x, c.wantMax.x, 1e-5f);
        EXPECT_NEAR(out[1].y, c.wantMax.y, 1e-5f);
    }
}
}
