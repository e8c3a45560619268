// The triangulator's exact index lists: complete results clockwise and reversed, partial ones as
// found.
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "engine/scripting/runtime/ManagedNew.h"
#include "game/framework/utils/PolygonTriangulator.h"

namespace
{
using RederEngine::Vector2;

std::vector<int32_t> Triangulate(const std::vector<Vector2>& outline)
{
    Ref<System::Array<Vector2>> points = System::Array<Vector2>::New(int32_t(outline.size()));
    for (size_t i = 0; i < outline.size(); ++i)
        (*points)[int32_t(i)] = outline[i];
    Ref<System::Array<int32_t>> triangles = New<PolygonTriangulator>(points)->Triangulate();
    return std::vector<int32_t>(triangles->begin(), triangles->end());
}

TEST(PolygonTriangulatorTest, OutlinesGiveTheirExactIndexLists)
{
    struct Case
    {
        const char* name;
        std::vector<Vector2> outline;
        std::vector<int32_t> indices;
    };
    const Case cases[] = {
        {"no points", {}, {}},
        {"one point", {{0, 0}}, {}},
        {"two points", {{0, 0}, {1, 0}}, {}},
        {"counter-clockwise triangle", {{0, 0}, {1, 0}, {0, 1}}, {1, 0, 2}},
        {"clockwise triangle", {{0, 0}, {0, 1}, {1, 0}}, {1, 2, 0}},
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {3, 2, 1, 1, 0, 3}},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {0, 1, 2, 2, 3, 0}},
        {"concave pentagon", {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}, {3, 1, 0, 0, 4, 3, 3, 2, 1}},
        {"collinear points", {{0, 0}, {1, 0}, {2, 0}}, {}},
        {"crossing outline, unreversed", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, {3, 2, 1}},
        {"duplicated vertex, unreversed", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, {3, 4, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Triangulate(c.outline), c.indices) << c.name;
}

TEST(PolygonTriangulatorTest, AConvexOutlineGivesNMinusTwoClockwiseTrianglesOnEveryCall)
{
    Ref<System::Array<Vector2>> points = System::Array<Vector2>::New(12);
    for (int32_t i = 0; i < 12; ++i)
        (*points)[i] = {std::cos(float(i) * 0.5235988f), std::sin(float(i) * 0.5235988f)};
    Ref<PolygonTriangulator> triangulator = New<PolygonTriangulator>(points);
    (*points)[0] = {100.0f, 100.0f};
    Ref<System::Array<int32_t>> first = triangulator->Triangulate();
    ASSERT_EQ(first->get_Length(), 30) << "the triangulator keeps its own copy";
    Ref<System::Array<int32_t>> second = triangulator->Triangulate();
    for (int32_t t = 0; t < 30; t += 3)
    {
        EXPECT_EQ((*second)[t], (*first)[t]);
        const Vector2 a = (*triangulator->points)[(*first)[t]], b = (*triangulator->points)[(*first)[t + 1]], c = (*triangulator->points)[(*first)[t + 2]];
        EXPECT_LT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f) << "triangle " << t / 3 << " is clockwise";
    }
}
} // namespace
