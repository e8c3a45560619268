#include <gtest/gtest.h>
#include <atomic>
#include <set>
#include <thread>
#include <unordered_map>
#include <vector>
#include "engine/player/EndOfFrameCallbacks.h"
#include "engine/shaders/VertexDeclarationCache.h"

namespace
{
class CountingDeclarationCache : public VertexDeclarationCache
{
public:
    using VertexDeclarationCache::VertexDeclarationCache;
    ~CountingDeclarationCache() override { Clear(); }

    std::atomic<int> created{0};
    std::multiset<VertexDeclaration*> destroyed;

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& key) override
    {
        ++created;
        return new VertexDeclaration(key);
    }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override
    {
        destroyed.insert(declaration);
        delete declaration;
    }
};

VertexChannelsInfo Key(int value)
{
    VertexChannelsInfo key{};
    key.channels[0] = {0, uint8_t(value & 0xFF), uint8_t(value >> 8), 3};
    return key;
}
} // namespace

TEST(VertexDeclarationCache, StreamsUsedFollowTheChannels)
{
    VertexChannelsInfo key{};
    key.channels[0] = {0, 0, 0, 3};
    key.channels[3] = {2, 12, 0, 2};
    key.channels[5] = {7, 0, 0, 2};   // past stream 3: not marked
    VertexDeclaration declaration(key);
    EXPECT_EQ(1, declaration.m_StreamUsed[0]);
    EXPECT_EQ(0, declaration.m_StreamUsed[1]);
    EXPECT_EQ(1, declaration.m_StreamUsed[2]);
    EXPECT_EQ(0, declaration.m_StreamUsed[3]);
}

TEST(VertexDeclarationCache, TheDoubleCacheGrowsIntoANewTableFreedTheFrameAfterNext)
{
    CountingDeclarationCache cache(true);
    for (int i = 0; i < 16; ++i)
        cache.GetVertexDeclaration(Key(i));
    EXPECT_EQ(32u, cache.GetDoubleCacheBucketCount());
    VertexDeclaration* first = cache.GetVertexDeclaration(Key(0));
    const int retiredBefore = GetGfxDoubleCacheRetiredTableCount();
    cache.GetVertexDeclaration(Key(16));
    EXPECT_EQ(64u, cache.GetDoubleCacheBucketCount());
    EXPECT_EQ(retiredBefore + 1, GetGfxDoubleCacheRetiredTableCount());
    TriggerEndOfFrameCallbacks();
    EXPECT_EQ(retiredBefore + 1, GetGfxDoubleCacheRetiredTableCount());
    TriggerEndOfFrameCallbacks();
    EXPECT_EQ(retiredBefore, GetGfxDoubleCacheRetiredTableCount());
    EXPECT_EQ(first, cache.GetVertexDeclaration(Key(0)));
    EXPECT_NE(cache.GetVertexDeclaration(Key(1)), cache.GetVertexDeclaration(Key(256 + 1)));   // one byte apart
    EXPECT_EQ(18, cache.created.load());
    EXPECT_EQ(0u, cache.GetMapEntryCount());

    cache.Clear();
    EXPECT_EQ(18u, cache.destroyed.size());
    EXPECT_EQ(cache.destroyed.size(), std::set<VertexDeclaration*>(cache.destroyed.begin(), cache.destroyed.end()).size());
    EXPECT_EQ(32u, cache.GetDoubleCacheBucketCount());
    cache.GetVertexDeclaration(Key(0));
    EXPECT_EQ(19, cache.created.load());
}

TEST(VertexDeclarationCache, ThreadsAskingOneKeyShareOneDeclaration)
{
    CountingDeclarationCache cache(true);
    std::atomic<bool> go{false};
    std::vector<VertexDeclaration*> results(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&, t] {
            while (!go.load())
            {
            }
            for (int i = 0; i < 40; ++i)
                cache.GetVertexDeclaration(Key(100 + i));
            results[size_t(t)] = cache.GetVertexDeclaration(Key(7));
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    for (VertexDeclaration* result : results)
        EXPECT_EQ(results[0], result);
    EXPECT_EQ(41, cache.created.load());
    TriggerEndOfFrameCallbacks();
    TriggerEndOfFrameCallbacks();
}

TEST(VertexDeclarationCache, WithoutARenderThreadTheMapHoldsTheDeclarations)
{
    CountingDeclarationCache cache(false);
    VertexDeclaration* declaration = cache.GetVertexDeclaration(Key(3));
    EXPECT_EQ(declaration, cache.GetVertexDeclaration(Key(3)));
    cache.GetVertexDeclaration(Key(4));
    EXPECT_EQ(2u, cache.GetMapEntryCount());
    EXPECT_EQ(0u, cache.GetDoubleCacheEntryCount());
    cache.Clear();
    EXPECT_EQ(2u, cache.destroyed.size());
    EXPECT_EQ(0u, cache.GetMapEntryCount());
}
