#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <set>
#include "engine/physics2d/solver/Allocators.h"

namespace
{
int ChunksOfSize(const p2SmallBlockAllocator& allocator, int32_t blockSize)
{
    int n = 0;
    for (int32_t i = 0; i < allocator.chunkCount; ++i)
        n += allocator.chunks[i].blockSize == blockSize ? 1 : 0;
    return n;
}
}

TEST(SmallBlockAllocator, ZeroBytesGiveNullAndFreeingZeroDoesNothing)
{
    p2SmallBlockAllocator allocator(kMemPhysics2D);
    EXPECT_EQ(allocator.Allocate(0), nullptr);
    allocator.Free(nullptr, 0);
    EXPECT_EQ(allocator.chunkCount, 0);
}

TEST(SmallBlockAllocator, LargestClassComesFromChunksAndAboveFromTheHeap)
{
    p2SmallBlockAllocator allocator(kMemPhysics2D);
    void* fromChunk = allocator.Allocate(640);
    EXPECT_EQ(allocator.chunkCount, 1);
    EXPECT_EQ(allocator.chunks[0].blockSize, 640);

    void* fromHeap = allocator.Allocate(641);
    ASSERT_NE(fromHeap, nullptr);
    EXPECT_EQ(allocator.chunkCount, 1);
    allocator.Free(fromHeap, 641);
    allocator.Free(fromChunk, 640);
    EXPECT_EQ(allocator.Allocate(640), fromChunk);
}

TEST(SmallBlockAllocator, SizesRoundUpToTheirClassAndFreedBlocksAreReused)
{
    p2SmallBlockAllocator allocator(kMemPhysics2D);
    void* block = allocator.Allocate(17);
    EXPECT_EQ(allocator.chunks[0].blockSize, 32);
    allocator.Free(block, 17);
    EXPECT_EQ(allocator.Allocate(17), block);
    EXPECT_EQ(allocator.Allocate(32), static_cast<char*>(block) + 32);
    EXPECT_EQ(p2SmallBlockAllocator::SizeClass(1), 0);
    EXPECT_EQ(p2SmallBlockAllocator::SizeClass(96), 3);
    EXPECT_EQ(p2SmallBlockAllocator::SizeClass(97), 4);
}

TEST(SmallBlockAllocator, A96ByteChunkHolds170Blocks)
{
    p2SmallBlockAllocator allocator(kMemPhysics2D);
    std::set<void*> blocks;
    for (int i = 0; i < 170; ++i)
        blocks.insert(allocator.Allocate(96));
    EXPECT_EQ(blocks.size(), 170u);
    EXPECT_EQ(ChunksOfSize(allocator, 96), 1);
    allocator.Allocate(96);
    EXPECT_EQ(ChunksOfSize(allocator, 96), 2);
}

TEST(SmallBlockAllocator, The129thChunkGrowsTheTableKeepingEarlierBlocks)
{
    p2SmallBlockAllocator allocator(kMemPhysics2D);
    // 640-byte blocks: 25 per chunk, so each 25 allocations take one more chunk.
    int* first = static_cast<int*>(allocator.Allocate(640));
    *first = 1234;
    for (int i = 1; i < 128 * 25; ++i)
        allocator.Allocate(640);
    EXPECT_EQ(allocator.chunkCount, 128);
    EXPECT_EQ(allocator.chunkSpace, 128);
    allocator.Allocate(640);
    EXPECT_EQ(allocator.chunkCount, 129);
    EXPECT_EQ(allocator.chunkSpace, 256);
    EXPECT_EQ(*first, 1234);
    EXPECT_EQ(allocator.chunks[0].blocks, static_cast<void*>(first));
}

TEST(ScratchStack, BlocksStayAlignedAfterOddSizes)
{
    auto stack = std::make_unique<p2ScratchStack>(kMemPhysics2D);
    void* records = stack->Allocate(12 * 3);
    void* pointers = stack->Allocate(8 * 5);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pointers) % 16, 0u);
    EXPECT_EQ(stack->allocation, 76);
    stack->Free(pointers);
    stack->Free(records);
    EXPECT_EQ(stack->index, 0);
}

TEST(ScratchStack, OverflowComesFromTheHeapAndFreesRestoreTheStorage)
{
    auto stack = std::make_unique<p2ScratchStack>(kMemPhysics2D);
    void* a = stack->Allocate(60000);
    void* b = stack->Allocate(50000);
    EXPECT_EQ(a, static_cast<void*>(stack->storage));
    EXPECT_FALSE(stack->entries[0].usedHeap);
    EXPECT_TRUE(stack->entries[1].usedHeap);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
    EXPECT_EQ(stack->index, 60000);
    EXPECT_EQ(stack->allocation, 110000);
    std::memset(b, 1, 50000);

    // A block that fits behind a heap block still takes the storage.
    void* c = stack->Allocate(100);
    EXPECT_FALSE(stack->entries[2].usedHeap);
    EXPECT_EQ(c, static_cast<void*>(stack->storage + 60000));

    stack->Free(c);
    stack->Free(b);
    stack->Free(a);
    EXPECT_EQ(stack->index, 0);
    EXPECT_EQ(stack->allocation, 0);
    EXPECT_EQ(stack->entryCount, 0);
    EXPECT_EQ(stack->maxAllocation, 110100);
}

TEST(NodeStack, The257thPushMovesToAHeapArrayOf512)
{
    p2NodeStack stack;
    for (int32_t i = 0; i < 256; ++i)
        stack.Push(i);
    EXPECT_EQ(stack.items, stack.inlineItems);
    stack.Push(256);
    EXPECT_NE(stack.items, stack.inlineItems);
    EXPECT_EQ(stack.capacity, 512);
    for (int32_t i = 256; i >= 0; --i)
        ASSERT_EQ(stack.Pop(), i);
    EXPECT_TRUE(stack.IsEmpty());
}
