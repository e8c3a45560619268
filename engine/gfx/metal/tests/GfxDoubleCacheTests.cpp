#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>
#include "engine/player/EndOfFrameCallbacks.h"
#include "engine/shaders/GfxDoubleCache.h"

namespace
{
struct DoubleCacheTestKey
{
    uint32_t id;
    uint32_t padding;
};

using DoubleCacheForTest = GfxDoubleCache<DoubleCacheTestKey, const int*>;

const int kDoubleCacheTestValues[256] = {};

const int* DoubleCacheTestValue(const DoubleCacheTestKey& key)
{
    return &kDoubleCacheTestValues[key.id % 256];
}

void RetireDoubleCacheTables()
{
    TriggerEndOfFrameCallbacks();
    TriggerEndOfFrameCallbacks();
}
} // namespace

TEST(GfxDoubleCache, ReadersOfTheOldTableFindEveryKeyWhileItGrows)
{
    DoubleCacheForTest cache;
    for (uint32_t i = 0; i < 16; ++i)
        cache.Get({i, 0}, DoubleCacheTestValue);
    std::atomic<bool> stop{false};
    std::atomic<int> wrongOrMade{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
    {
        readers.emplace_back([&] {
            while (!stop.load())
            {
                for (uint32_t i = 0; i < 16; ++i)
                {
                    const int* value = cache.Get({i, 0}, [&](const DoubleCacheTestKey&) {
                        ++wrongOrMade;
                        return static_cast<const int*>(nullptr);
                    });
                    if (value != DoubleCacheTestValue({i, 0}))
                        ++wrongOrMade;
                }
            }
        });
    }
    for (uint32_t i = 16; i < 200; ++i)
        cache.Get({i, 0}, DoubleCacheTestValue);
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(0, wrongOrMade.load());
    EXPECT_EQ(512u, cache.GetBucketCount());
    RetireDoubleCacheTables();
}

TEST(GfxDoubleCache, ANullResultIsKeptAndNotMadeAgain)
{
    DoubleCacheForTest cache;
    int made = 0;
    auto failing = [&](const DoubleCacheTestKey&) {
        ++made;
        return static_cast<const int*>(nullptr);
    };
    EXPECT_EQ(nullptr, cache.Get({5, 0}, failing));
    EXPECT_EQ(nullptr, cache.Get({5, 0}, failing));
    EXPECT_EQ(1, made);
    EXPECT_EQ(1u, cache.GetEntryCount());
}

TEST(GfxDoubleCache, ErasedBucketsAreReusedAndFewLiveKeysShrinkTheTable)
{
    DoubleCacheForTest cache;
    for (uint32_t i = 0; i < 100; ++i)
        cache.Get({i, 0}, DoubleCacheTestValue);
    EXPECT_EQ(256u, cache.GetBucketCount());
    EXPECT_TRUE(cache.Erase({3, 0}));
    EXPECT_FALSE(cache.Erase({3, 0}));
    EXPECT_FALSE(cache.Erase({1000, 0}));
    EXPECT_EQ(99u, cache.GetEntryCount());
    // An erased key misses and is made again, in a reused bucket.
    int made = 0;
    cache.Get({3, 0}, [&](const DoubleCacheTestKey& key) {
        ++made;
        return DoubleCacheTestValue(key);
    });
    EXPECT_EQ(1, made);
    EXPECT_EQ(256u, cache.GetBucketCount());

    for (uint32_t i = 0; i < 95; ++i)
        cache.Erase({i, 0});
    EXPECT_EQ(5u, cache.GetEntryCount());
    cache.Get({500, 0}, DoubleCacheTestValue);
    EXPECT_EQ(32u, cache.GetBucketCount());   // never under 32
    for (uint32_t i = 95; i < 100; ++i)
        EXPECT_EQ(DoubleCacheTestValue({i, 0}), cache.Get({i, 0}, [](const DoubleCacheTestKey&) { return static_cast<const int*>(nullptr); }));
    EXPECT_EQ(6u, cache.GetEntryCount());
    RetireDoubleCacheTables();
}

TEST(GfxDoubleCache, ATableShrinksOnlyBelowItsTruncatedFifth)
{
    // 64 buckets: a fifth is 12.8, truncated to 12, so 12 live keys keep the table and 11 shrink it.
    DoubleCacheForTest cache;
    for (uint32_t i = 0; i < 20; ++i)
        cache.Get({i, 0}, DoubleCacheTestValue);
    ASSERT_EQ(64u, cache.GetBucketCount());
    for (uint32_t i = 0; i < 8; ++i)
        cache.Erase({i, 0});
    cache.Get({100, 0}, DoubleCacheTestValue);
    EXPECT_EQ(64u, cache.GetBucketCount());
    for (uint32_t i = 8; i < 10; ++i)
        cache.Erase({i, 0});
    cache.Get({101, 0}, DoubleCacheTestValue);
    EXPECT_EQ(32u, cache.GetBucketCount());
    EXPECT_EQ(12u, cache.GetEntryCount());
    RetireDoubleCacheTables();
}

TEST(GfxDoubleCache, UnderLockedGetAReplacedTableIsFreedAtOnceAndConcurrentAsksMakeOneValue)
{
    using LockedCache = GfxDoubleCache<DoubleCacheTestKey, const int*, GfxGenericHash<DoubleCacheTestKey>, GfxDoubleCacheConcurrencyPolicy::LockedGet>;
    LockedCache cache;
    const int retiredBefore = GetGfxDoubleCacheRetiredTableCount();
    for (uint32_t i = 0; i < 17; ++i)
        cache.Get({i, 0}, DoubleCacheTestValue);
    EXPECT_EQ(64u, cache.GetBucketCount());
    EXPECT_EQ(retiredBefore, GetGfxDoubleCacheRetiredTableCount()) << "no reader can be inside the old table";

    std::atomic<int> made{0};
    std::vector<std::thread> askers;
    std::vector<const int*> answers(4);
    for (int t = 0; t < 4; ++t)
    {
        askers.emplace_back([&, t] {
            answers[t] = cache.Get({500, 0}, [&](const DoubleCacheTestKey& key) {
                ++made;
                return DoubleCacheTestValue(key);
            });
        });
    }
    for (std::thread& asker : askers)
        asker.join();
    EXPECT_EQ(1, made.load());
    for (const int* answer : answers)
        EXPECT_EQ(DoubleCacheTestValue({500, 0}), answer);
}
