#include <gtest/gtest.h>
#include <cmath>
#include "engine/core/collision/CollisionCache.h"

namespace
{
TEST(CollisionCache, CellsAreFourTimesTallerInY)
{
    const Vector3f right(1, 0, 0);
    const float cell = 1.0f;
    EXPECT_EQ(CollisionCache::ComputeKey({0.1f, 0.5f, 0.2f}, right, cell), CollisionCache::ComputeKey({0.9f, 3.5f, 0.8f}, right, cell));
    EXPECT_NE(CollisionCache::ComputeKey({0.9f, 0, 0}, right, cell), CollisionCache::ComputeKey({1.1f, 0, 0}, right, cell));
    EXPECT_NE(CollisionCache::ComputeKey({0, 3.9f, 0}, right, cell), CollisionCache::ComputeKey({0, 4.1f, 0}, right, cell));
    EXPECT_NE(CollisionCache::ComputeKey({-0.1f, 0, 0}, right, cell), CollisionCache::ComputeKey({0.1f, 0, 0}, right, cell));
    // Positions that do not fit a cell index saturate instead of overflowing.
    EXPECT_EQ(CollisionCache::ComputeKey({1e30f, 0, 0}, right, cell), CollisionCache::ComputeKey({3e30f, 0, 0}, right, cell));
}

TEST(CollisionCache, DirectionCodeTakesTheLargestAxisWithXThenYWinningTies)
{
    struct Case
    {
        Vector3f direction;
        uint32_t code;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {{0, 0, 0}, 1}, {{1, 1, 0}, 0}, {{0, 1, 1}, 2}, {{-2, 1, 1}, 1}, {{0, -3, 1}, 3},
        {{0, 1, 2}, 4}, {{0, 1, -2}, 5}, {{nan, 0, 0}, 3}, {{0, 0, nan}, 5}, // NaN fails every comparison
    };
    for (const Case& c : cases)
        EXPECT_EQ(CollisionCache::DirectionCode(c.direction), c.code) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
}

TEST(CollisionCache, StoreOverwritesAndLookupFindsByCellAndDirection)
{
    CollisionCache cache;
    cache.Init(kMemParticles);
    Vector3f a, b;
    int32_t c = 0, d = 0;
    EXPECT_FALSE(cache.Lookup({0, 0, 0}, {1, 0, 0}, a, b, c, d, 1.0f));
    EXPECT_EQ(cache.GetBucketCount(), 0u); // a lookup never allocates

    EXPECT_TRUE(cache.Store({0.2f, 0, 0}, {1, 0, 0}, {1, 2, 3}, {0, 1, 0}, 7, 8, 1.0f));
    EXPECT_TRUE(cache.Store({0.7f, 0, 0}, {1, 0, 0}, {4, 5, 6}, {0, 0, 1}, 9, 10, 1.0f));
    EXPECT_EQ(cache.GetUsedCount(), 1u);
    ASSERT_TRUE(cache.Lookup({0.5f, 1.0f, 0.5f}, {2, 1, 0}, a, b, c, d, 1.0f));
    EXPECT_EQ(a, Vector3f(4, 5, 6));
    EXPECT_EQ(b, Vector3f(0, 0, 1));
    EXPECT_EQ(c, 9);
    EXPECT_EQ(d, 10);
    EXPECT_FALSE(cache.Lookup({0.5f, 0, 0}, {-1, 0, 0}, a, b, c, d, 1.0f));
}

TEST(CollisionCache, EveryEntrySurvivesGrowth)
{
    CollisionCache cache;
    cache.Init(kMemParticles);
    const int n = 1000;
    for (int i = 0; i < n; ++i)
        cache.Store({float(i % 37), float(4 * (i / 37)), 0}, {0, 0, 1}, {float(i), 0, 0}, {}, i, -i, 1.0f);
    EXPECT_EQ(cache.GetUsedCount(), uint32_t(n));
    EXPECT_GE(cache.GetBucketCount() * 2 / 3, uint32_t(n));
    EXPECT_EQ(cache.GetBucketCount() & (cache.GetBucketCount() - 1), 0u);
    for (int i = 0; i < n; ++i)
    {
        Vector3f a, b;
        int32_t c = 0, d = 0;
        ASSERT_TRUE(cache.Lookup({float(i % 37) + 0.5f, float(4 * (i / 37)) + 0.5f, 0.5f}, {0, 0, 1}, a, b, c, d, 1.0f)) << i;
        EXPECT_EQ(c, i);
        EXPECT_EQ(a.x, float(i));
    }
}
}
