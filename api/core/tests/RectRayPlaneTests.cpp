// Rectangle edges, containment and overlap; rays; integer ranges; planes hit by rays.
#include <gtest/gtest.h>
#include "api/core/math/IntegerRange.h"
#include "api/core/math/Plane.h"
#include "api/core/math/Rect.h"
#include "api/core/tests/MathTestSupport.h"

using namespace RederEngine;
using namespace MathTests;

TEST(Rect, ContainsTheMinimumEdgesButNotTheMaximumOnes)
{
    struct Case { Rect rect; Vector2 point; bool inside; };
    const Case cases[] = {
        {{0, 0, 10, 10}, {0, 0}, true},
        {{0, 0, 10, 10}, {9.999f, 9.999f}, true},
        {{0, 0, 10, 10}, {10, 5}, false},
        {{0, 0, 10, 10}, {5, 10}, false},
        {{0, 0, 10, 10}, {kNaN, 5}, false},
        {{10, 0, -10, 10}, {5, 5}, false}, // a negative width holds nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, c.rect.Contains(c.point)) << testing::PrintToString(c.rect) << " " << testing::PrintToString(c.point);
    EXPECT_TRUE((Rect{0, 0, 10, 10}.Contains(Vector3{5, 5, 1000})));
}

TEST(Rect, OverlapIsStrictAndInverseRectanglesNeedAllowInverse)
{
    const Rect inverse{10, 0, -10, 10};
    EXPECT_TRUE(Same(Rect{0, 0, 10, 10}, Rect::OrderMinMax(inverse)));
    EXPECT_TRUE(Same(Rect{0, 0, 10, 10}, Rect::OrderMinMax({0, 10, 10, -10})));
    EXPECT_FALSE(inverse.Overlaps({2, 2, 1, 1}));
    EXPECT_FALSE(inverse.Overlaps({2, 2, 1, 1}, false));
    EXPECT_TRUE(inverse.Overlaps({2, 2, 1, 1}, true));
    EXPECT_FALSE((Rect{0, 0, 1, 1}.Overlaps({1, 0, 1, 1})));
    EXPECT_FALSE((Rect{0, 0, 1, 1}.Overlaps({1, 1, 1, 1})));
    EXPECT_TRUE((Rect{0, 0, 1, 1}.Overlaps({0.5f, 0.5f, 1, 1})));
}

TEST(Rect, EdgesMoveWithoutMovingTheOppositeEdge)
{
    Rect r{0, 0, 10, 10};
    r.set_minX(2);
    EXPECT_TRUE(Same(Rect{2, 0, 8, 10}, r));
    r = {0, 0, 10, 10};
    r.set_maxX(4);
    EXPECT_TRUE(Same(Rect{0, 0, 4, 10}, r));
    r = {0, 0, 10, 10};
    r.set_minY(-5);
    r.set_maxY(20);
    EXPECT_TRUE(Same(Rect{0, -5, 10, 25}, r));
    EXPECT_TRUE(Same(Vector2{5, 7.5f}, r.get_center()));

    const Rect fromCorners = Rect::FromMinMax(3, 4, 1, 1);
    EXPECT_EQ(-2.0f, fromCorners.get_width());
    EXPECT_EQ(-3.0f, fromCorners.get_height());
}

TEST(Rect, EqualityHashAndText)
{
    const Rect nan{kNaN, 0, 1, 1};
    EXPECT_FALSE(Rect::OperatorEquals(nan, nan));
    EXPECT_TRUE(Rect::OperatorNotEquals(nan, nan));
    EXPECT_TRUE(nan.Equals(nan));
    EXPECT_TRUE(Rect::OperatorEquals({1, 2, 3, 4}, {1, 2, 3, 4}));
    EXPECT_FALSE((Rect{1, 2, 3, 4}.Equals(Ref<System::Object>(Box(Vector4{1, 2, 3, 4})))));

    // Width is hashed second and y third.
    const Rect r{1, 2, 3, 4};
    const int32_t hx = std::bit_cast<int32_t>(1.0f), hy = std::bit_cast<int32_t>(2.0f);
    const int32_t hw = std::bit_cast<int32_t>(3.0f), hh = std::bit_cast<int32_t>(4.0f);
    EXPECT_EQ(hx ^ static_cast<int32_t>(static_cast<uint32_t>(hw) << 2) ^ (hy >> 2) ^ (hh >> 1), r.GetHashCode());
    EXPECT_EQ("(x:1.00, y:2.00, width:3.00, height:4.00)", r.ToString()->ToUtf8());
}

TEST(Ray, DirectionIsNormalisedOnEveryWrite)
{
    Ray ray{};
    ray.ctor({1, 1, 1}, {0, 0, 5});
    EXPECT_TRUE(Same(Vector3{0, 0, 1}, ray.get_direction()));
    EXPECT_TRUE(Same(Vector3{1, 1, 3}, ray.GetPoint(2)));
    ray.set_direction({0, -3, 0});
    EXPECT_TRUE(Same(Vector3{0, -1, 0}, ray.get_direction()));
    ray.set_direction({0, 0, 0});
    EXPECT_TRUE(Same(Vector3{0, 0, 0}, ray.get_direction()));
    ray.set_origin({7, 8, 9});
    EXPECT_TRUE(Same(Vector3{7, 8, 9}, ray.get_origin()));
    EXPECT_EQ("Origin: (7.00, 8.00, 9.00), Dir: (0.00, 0.00, 0.00)", ray.ToString()->ToUtf8());
}

TEST(IntegerRange, EndWrapsAroundTheIntRange)
{
    EXPECT_EQ(-2147483647 - 1, (IntegerRange{2147483647, 1}.get_end()));
    EXPECT_EQ(7, (IntegerRange{3, 4}.get_end()));
}

TEST(Plane, RaycastWritesTheDistanceOnEveryPath)
{
    Plane ground{};
    ground.ctor({0, 2, 0}, {0, 3, 0});
    EXPECT_TRUE(Same(Vector3{0, 1, 0}, ground.m_Normal));
    EXPECT_EQ(-3.0f, ground.m_Distance);

    struct Case { Vector3 origin; Vector3 direction; bool hit; float distance; };
    const Case cases[] = {
        {{0, 5, 0}, {0, -1, 0}, true, 2.0f},
        {{0, 5, 0}, {1, 0, 0}, false, 0.0f},   // parallel
        {{0, 5, 0}, {0, 1, 0}, false, -2.0f},  // pointing away: the negative distance is still written
        {{4, 3, 1}, {0, -1, 0}, false, 0.0f},  // starting on the plane
        {{0, 0, 0}, {0, 3, 4}, true, 5.0f},
    };
    for (const Case& c : cases)
    {
        Ray ray{};
        ray.ctor(c.origin, c.direction);
        float distance = 123.0f;
        EXPECT_EQ(c.hit, ground.Raycast(ray, distance)) << testing::PrintToString(c.direction);
        EXPECT_EQ(c.distance, distance) << testing::PrintToString(c.direction);
    }

    Plane degenerate{};
    degenerate.ctor({0, 1e-5f, 0}, {0, 3, 0});
    EXPECT_TRUE(Same(Vector3{0, 0, 0}, degenerate.m_Normal));
}
