#include <gtest/gtest.h>
#include <cmath>
#include <utility>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/outline/BitGrid.h"
#include "engine/core/outline/OutlineGenerator.h"
#include "engine/core/outline/OutlineTriangulation.h"

namespace
{
template<class Opaque>
std::vector<uint8_t> MakeImage(int width, int height, Opaque opaque, uint8_t alpha = 255)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (opaque(x, y))
                pixels[size_t(y * width + x) * 4 + 3] = alpha;
    return pixels;
}

// A 24 x 24 image with a 20 x 20 opaque square holding a 12 x 12 hole.
std::vector<uint8_t> MakeRing(bool withIsland)
{
    return MakeImage(24, 24, [withIsland](int x, int y) {
        const bool square = x >= 2 && x < 22 && y >= 2 && y < 22;
        const bool hole = x >= 6 && x < 18 && y >= 6 && y < 18;
        const bool island = x >= 11 && x < 13 && y >= 11 && y < 13;
        return (square && !hole) || (withIsland && island);
    });
}

template<class V>
double SignedArea(const V& vertices)
{
    double sum = 0;
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const auto& a = vertices[i];
        const auto& b = vertices[(i + 1) % vertices.size()];
        sum += double(a.x) * b.y - double(b.x) * a.y;
    }
    return sum / 2;
}

std::vector<char> Signs(const OutlineGenerator& generator)
{
    std::vector<char> signs;
    for (const OutlinePath& p : generator.GetPaths())
        signs.push_back(p.sign);
    return signs;
}

TEST(BitGrid, AccessesOutsideAreIgnoredAndSearchStartsAnywhere)
{
    BitGrid grid(kMemTempAlloc);
    ASSERT_TRUE(grid.Reset(40, 3));
    EXPECT_EQ(grid.FindFirstSet(), -1);
    grid.Set(-1, 0);
    grid.Set(40, 0);
    grid.Toggle(0, 3);
    EXPECT_FALSE(grid.Test(-1, 0));
    EXPECT_EQ(grid.FindFirstSet(), -1);
    grid.Set(39, 0);
    grid.Set(5, 2);
    EXPECT_EQ(grid.FindFirstSet(), 39);
    EXPECT_EQ(grid.FindFirstSet(40), 85);
    grid.Toggle(39, 0);
    grid.Clear(5, 2);
    EXPECT_EQ(grid.FindFirstSet(), -1);
    EXPECT_FALSE(grid.Reset(70000, 70000));
    EXPECT_EQ(grid.GetWidth(), 0);
}

TEST(OutlineGenerator, OpaqueImageGivesOneOuterOutlineClippedToTheImage)
{
    const std::vector<uint8_t> pixels = MakeImage(4, 4, [](int, int) { return true; });
    OutlineGenerator generator;
    ASSERT_TRUE(generator.Generate(pixels.data(), 4, 4, 0, true, 1, 1, 0.0f, 1.0f));
    ASSERT_EQ(Signs(generator), std::vector<char>{kOutlineOuter});
    const OutlinePath& path = generator.GetPaths()[0];
    ASSERT_GE(path.vertices.size(), 3u);
    for (const OutlineVertex& v : path.vertices)
    {
        EXPECT_TRUE(v.x >= 0 && v.x <= 4 && v.y >= 0 && v.y <= 4) << v.x << "," << v.y;
        EXPECT_EQ(v.x, std::floor(v.x));
        EXPECT_EQ(v.y, std::floor(v.y));
    }
    EXPECT_EQ(SignedArea(path.vertices), 16.0);
    Rectf bounds;
    ASSERT_TRUE(GetOutlinesBounds(generator.GetPaths(), bounds));
    EXPECT_EQ(bounds, Rectf(0, 0, 4, 4));
}

TEST(OutlineGenerator, ExtrudedPixelIsKeptButNothingAboveTheThresholdIsTraced)
{
    const std::vector<uint8_t> pixels = MakeImage(9, 9, [](int x, int y) { return x == 4 && y == 4; }, 180);
    OutlineGenerator generator;
    ASSERT_TRUE(generator.PrepareGrids(pixels.data(), 9, 9, 0, 1));
    dynamic_array<OutlineCorner> points;
    char sign = 0;
    float area = 0;
    ASSERT_TRUE(generator.TraceNextContour(points, sign, area));
    EXPECT_EQ(sign, kOutlineOuter);
    EXPECT_GE(area, 4.0f);
    EXPECT_EQ(SignedArea(points), double(area)); // outer contours run with positive area
    EXPECT_FALSE(generator.TraceNextContour(points, sign, area));

    // Without extrusion the pixel's contour is too small to keep.
    ASSERT_TRUE(generator.PrepareGrids(pixels.data(), 9, 9, 0, 0));
    EXPECT_FALSE(generator.TraceNextContour(points, sign, area));

    EXPECT_TRUE(generator.Generate(pixels.data(), 9, 9, 180, true, 1, 1, 0.0f, 1.0f));
    EXPECT_TRUE(generator.GetPaths().empty());
}

TEST(OutlineGenerator, RingGivesAnOutlineAndAHoleInsideOutIslandsAgain)
{
    const std::vector<uint8_t> ring = MakeRing(false);
    OutlineGenerator generator;
    ASSERT_TRUE(generator.Generate(ring.data(), 24, 24, 0, true, 1, 1, 0.0f, 1.0f));
    ASSERT_EQ(Signs(generator), (std::vector<char>{kOutlineOuter, kOutlineHole}));
    EXPECT_GT(SignedArea(generator.GetPaths()[0].vertices), 0.0);
    EXPECT_LT(SignedArea(generator.GetPaths()[1].vertices), 0.0);
    // The hole shrinks into itself: the outline only ever grows the opaque region.
    for (const OutlineVertex& v : generator.GetPaths()[1].vertices)
        EXPECT_TRUE(v.x >= 7 && v.x <= 17 && v.y >= 7 && v.y <= 17);

    ASSERT_TRUE(generator.Generate(ring.data(), 24, 24, 0, false, 1, 1, 0.0f, 1.0f));
    EXPECT_EQ(Signs(generator), std::vector<char>{kOutlineOuter});
    // Automatic detail drops holes below a quarter of the image.
    ASSERT_TRUE(generator.Generate(ring.data(), 24, 24, 0, true, 1, 1, -1.0f, 1.0f));
    EXPECT_EQ(Signs(generator), std::vector<char>{kOutlineOuter});

    const std::vector<uint8_t> withIsland = MakeRing(true);
    ASSERT_TRUE(generator.Generate(withIsland.data(), 24, 24, 0, true, 1, 1, 0.0f, 1.0f));
    EXPECT_EQ(Signs(generator), (std::vector<char>{kOutlineOuter, kOutlineHole, kOutlineOuter}));
}

TEST(OutlineGenerator, ImageSizesTheGridCannotHoldAreRefused)
{
    const uint8_t pixel[4] = {0, 0, 0, 255};
    OutlineGenerator generator;
    LogCapture capture;
    EXPECT_FALSE(generator.Generate(pixel, 0, 1, 0, true, 1, 1, 0.0f, 1.0f));
    EXPECT_FALSE(generator.Generate(pixel, -4, 1, 0, true, 1, 1, 0.0f, 1.0f));
    EXPECT_FALSE(generator.Generate(pixel, 100000, 100000, 0, true, 1, 1, 0.0f, 1.0f));
    EXPECT_FALSE(generator.Generate(nullptr, 1, 1, 0, true, 1, 1, 0.0f, 1.0f));
    EXPECT_EQ(capture.Count(), 4u);
    EXPECT_TRUE(generator.GetPaths().empty());
}

OutlinePath MakePath(std::initializer_list<std::pair<float, float>> points, int32_t width, int32_t height)
{
    OutlinePath path;
    for (auto [x, y] : points)
    {
        OutlineVertex v{};
        v.x = x;
        v.y = y;
        path.vertices.push_back(v);
    }
    path.SetSizeAndComputeBounds(width, height);
    return path;
}

bool IsSimple(const OutlinePath& path)
{
    auto cross = [](const OutlineVertex& o, const OutlineVertex& a, const OutlineVertex& b) {
        return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
    };
    const size_t n = path.vertices.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j)
        {
            if (i == 0 && j == n - 1)
                continue;
            const OutlineVertex &a = path.vertices[i], &b = path.vertices[(i + 1) % n];
            const OutlineVertex &c = path.vertices[j], &d = path.vertices[(j + 1) % n];
            const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
            if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
                return false;
        }
    return true;
}

TEST(OutlineSimplify, TheCountIsTakenBeforeEachStep)
{
    OutlinePath path = MakePath({{0, 0}, {10, 0}, {10, 10}, {5, 8}, {0, 10}}, 20, 20);
    path.Simplify(1, 0.0f); // target max(5, 5)
    ASSERT_EQ(path.vertices.size(), 4u);
    EXPECT_EQ(SignedArea(path.vertices), 100.0); // the notch was cut off
    path.Simplify(1, 0.0f); // starts again from the saved vertices
    EXPECT_EQ(path.vertices.size(), 4u);
}

TEST(OutlineSimplify, AStepThatWouldLeaveTheBoundingBoxEndsIt)
{
    // The peak alone reaches the top of the box: its removal is refused and nothing changes.
    OutlinePath peak = MakePath({{0, 0}, {10, 0}, {10, 5}, {5, 6}, {0, 5}}, 20, 20);
    peak.Simplify(1, 0.0f);
    ASSERT_EQ(peak.vertices.size(), 5u);
    EXPECT_EQ(peak.vertices[3].y, 6.0f);

    // Clamped to a 10 x 5 image the box no longer reaches the peak, so it may go.
    OutlinePath clamped = MakePath({{0, 0}, {10, 0}, {10, 5}, {5, 6}, {0, 5}}, 10, 5);
    clamped.Simplify(1, 0.0f);
    for (const OutlineVertex& v : clamped.vertices)
        EXPECT_LE(v.y, 5.0f);
}

TEST(OutlineSimplify, CutsThatWouldCrossThePathAreRefused)
{
    // A shallow bay at (5.5, 5.8) with a tongue of the shape hanging into its mouth: cutting the
    // bay, or pushing the corners beside it outward, would cross the tongue.
    for (float detail : {0.0f, 0.3f, 0.6f, 1.0f})
    {
        OutlinePath path = MakePath({{0, 0}, {10, 0}, {10, 6}, {8, 6}, {5.5f, 5.8f}, {3, 6}, {1, 6}, {1, 9}, {5, 9}, {5, 5.9f}, {6, 5.9f},
                                     {6, 9}, {11, 9}, {11, 10}, {0, 10}},
                                    20, 20);
        path.Simplify(1, detail);
        EXPECT_TRUE(IsSimple(path)) << detail;
        EXPECT_LT(path.vertices.size(), 15u);
        if (detail == 0.0f)
        {
            // One step: the bay stays while the tongue is there.
            bool bay = false;
            for (const OutlineVertex& v : path.vertices)
                bay = bay || (v.x == 5.5f && v.y == 5.8f);
            EXPECT_TRUE(bay);
        }
    }
}

TEST(OutlineSimplify, OtherModesSelectVerticesInOrder)
{
    OutlinePath path;
    for (int i = 0; i < 20; ++i)
    {
        OutlineVertex v{};
        v.x = 10 + 10 * std::cos(0.31415927f * float(i));
        v.y = 10 + 10 * std::sin(0.31415927f * float(i));
        path.vertices.push_back(v);
    }
    path.SetSizeAndComputeBounds(20, 20);
    path.Simplify(2, 0.5f); // target 10: two ends, then eight more
    ASSERT_EQ(path.vertices.size(), 10u);
    size_t next = 0;
    for (const OutlineVertex& v : path.vertices)
    {
        while (next < path.saved.size() && !(path.saved[next].x == v.x && path.saved[next].y == v.y))
            ++next;
        EXPECT_LT(next, path.saved.size()); // a selected vertex, in the original order
    }
}

TEST(OutlineTriangulation, CleaningDropsPointsOnStraightSides)
{
    dynamic_array<OutlinePath> paths;
    paths.push_back(MakePath({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, 10, 10));
    paths.push_back(MakePath({{0, 5}, {0, 0}, {10, 0}, {10, 10}, {0, 10}}, 10, 10)); // first and last
    paths.push_back(MakePath({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}, 10, 10));
    dynamic_array<OutlineVertex> clean;
    for (size_t i = 0; i < paths.size(); ++i)
    {
        CopyCleanOutline(paths, i, clean);
        EXPECT_EQ(clean.size(), 4u) << i;
        EXPECT_EQ(SignedArea(clean), 100.0) << i;
    }
    CopyCleanOutline(paths, 3, clean);
    EXPECT_TRUE(clean.empty());
}

TEST(OutlineTriangulation, RingMeshCoversTheOutlineMinusTheHole)
{
    dynamic_array<OutlinePath> paths;
    paths.push_back(MakePath({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 10, 10));
    paths.push_back(MakePath({{3, 3}, {3.2f, 7}, {7, 7}, {7, 3}}, 10, 10)); // clockwise: a hole
    paths.back().sign = kOutlineHole;
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint16_t> indices;
    ASSERT_TRUE(TriangulateOutlines(paths, vertices, indices, false));
    ASSERT_EQ(indices.size() % 3, 0u);
    EXPECT_EQ(vertices.size(), 8u); // bridge copies are shared
    double area = 0;
    for (size_t t = 0; t < indices.size(); t += 3)
    {
        ASSERT_LT(indices[t + 2], vertices.size());
        const Vector2f &a = vertices[indices[t]], &b = vertices[indices[t + 1]], &c = vertices[indices[t + 2]];
        const double twice = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
        EXPECT_GT(twice, 0.0); // counter-clockwise
        area += twice / 2;
    }
    EXPECT_NEAR(area, 100.0 - 15.6, 1e-4);

    ASSERT_TRUE(TriangulateOutlines(paths, vertices, indices, true));
    for (const Vector2f& v : vertices)
        EXPECT_EQ(v.x, std::floor(v.x));
}

double MeshArea(const dynamic_array<Vector2f>& vertices, const dynamic_array<uint16_t>& indices)
{
    double area = 0;
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        const Vector2f &a = vertices[indices[t]], &b = vertices[indices[t + 1]], &c = vertices[indices[t + 2]];
        area += ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x)) / 2;
    }
    return area;
}

TEST(OutlineTriangulation, OverlappingOutlinesCoverTheirUnion)
{
    // Two 2 x 2 squares overlapping in a unit square, and a bow-tie beside them.
    dynamic_array<OutlinePath> paths;
    paths.push_back(MakePath({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 10, 10));
    paths.push_back(MakePath({{1, 1}, {3, 1}, {3, 3}, {1, 3}}, 10, 10));
    paths.push_back(MakePath({{5, 0}, {7, 2}, {7, 0}, {5, 2}}, 10, 10));
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint16_t> indices;
    ASSERT_TRUE(TriangulateOutlines(paths, vertices, indices, false));
    EXPECT_NEAR(MeshArea(vertices, indices), 7.0 + 2.0, 1e-5);
    // Each crossing point is one welded vertex.
    size_t centres = 0;
    for (const Vector2f& v : vertices)
        centres += v.x == 6.0f && v.y == 1.0f;
    EXPECT_EQ(centres, 1u);
}

// Corners 2e-6 apart weld wherever they lie, also on either side of a multiple of the tolerance.
TEST(OutlineTriangulation, CornersWithinTheToleranceWeld)
{
    for (float gapStart : {1.000004f, 1.0000049f, 0.9999999f})
    {
        const float gapEnd = gapStart + 2e-6f;
        dynamic_array<OutlinePath> paths;
        paths.push_back(MakePath({{0, 0}, {gapStart, 0}, {gapStart, 1}, {0, 1}}, 10, 10));
        paths.push_back(MakePath({{gapEnd, 0}, {2, 0}, {2, 1}, {gapEnd, 1}}, 10, 10));
        dynamic_array<Vector2f> vertices;
        dynamic_array<uint16_t> indices;
        ASSERT_TRUE(TriangulateOutlines(paths, vertices, indices, false));
        EXPECT_EQ(vertices.size(), 6u) << gapStart;
    }
}

TEST(OutlineTriangulation, TracedRingTriangulates)
{
    const std::vector<uint8_t> ring = MakeRing(false);
    OutlineGenerator generator;
    ASSERT_TRUE(generator.Generate(ring.data(), 24, 24, 0, true, 1, 1, 0.0f, 1.0f));
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint16_t> indices;
    ASSERT_TRUE(TriangulateOutlines(generator.GetPaths(), vertices, indices, true));
    double area = 0;
    for (size_t t = 0; t < indices.size(); t += 3)
    {
        const Vector2f &a = vertices[indices[t]], &b = vertices[indices[t + 1]], &c = vertices[indices[t + 2]];
        area += ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x)) / 2;
    }
    EXPECT_NEAR(area, SignedArea(generator.GetPaths()[0].vertices) + SignedArea(generator.GetPaths()[1].vertices), 1e-3);
}
}
