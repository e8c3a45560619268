#include <gtest/gtest.h>
#include <cstdint>
#include <set>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/FixedSizeBlockAllocator.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/memory/BaseAllocator.h"
#include "engine/core/memory/SlotTable.h"
#include "engine/core/memory/VersionedIndexAllocator.h"
#include "engine/core/memory/WeakPtr.h"

namespace
{
TEST(FixedSizeBlockAllocator, SizesAreRaisedToTheirMinimums)
{
    FixedSizeBlockAllocator allocator;
    allocator.Init(kMemPoolAlloc, 3, 5000, 16);
    EXPECT_EQ(8u, allocator.GetBlockSize());
    EXPECT_EQ(8192u, allocator.GetPageSize());
    EXPECT_EQ(1024u, allocator.GetBlocksPerPage());

    allocator.Init(kMemPoolAlloc, 10000, 100, 16);
    EXPECT_EQ(12288u, allocator.GetPageSize()) << "a page holds at least one block";
    EXPECT_NE(nullptr, allocator.Allocate());
}

TEST(FixedSizeBlockAllocator, PagesAreAddedOnlyWhenNoBlockIsFree)
{
    FixedSizeBlockAllocator allocator;
    allocator.Init(kMemPoolAlloc, 8, 5000, 16);
    std::set<void*> blocks;
    for (int i = 0; i < 1025; i++)
        blocks.insert(allocator.Allocate());
    EXPECT_EQ(1025u, blocks.size());
    EXPECT_EQ(2u, allocator.GetPageCount());
    for (void* block : blocks)
        allocator.Deallocate(block);
    for (int i = 0; i < 1025; i++)
        EXPECT_EQ(1u, blocks.count(allocator.Allocate()));
    EXPECT_EQ(2u, allocator.GetPageCount());
    allocator.FreeAllPages();
    EXPECT_EQ(0u, allocator.GetPageCount());
}

TEST(FixedSizeBlockAllocator, RefusalsAreLogged)
{
    FixedSizeBlockAllocator allocator;
    {
        LogCapture capture;
        EXPECT_EQ(nullptr, allocator.Allocate()) << "not initialised: cannot grow";
        EXPECT_TRUE(capture.HasMessage("out of memory!"));
    }
    allocator.Init(kMemPoolAlloc, 32, 4096, 16);
    LogCapture capture;
    EXPECT_EQ(nullptr, allocator.Allocate(33));
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("requested larger amount than block size! requested: 33, blocksize: 32", capture.Records()[0].message);
    EXPECT_EQ(kError, capture.Records()[0].mode);
    EXPECT_NE(nullptr, allocator.Allocate(32));
}

TEST(VersionedIndexAllocator, VersionsCountReusesAndWrap)
{
    VersionedIndexAllocator allocator;
    allocator.Init(kMemDefault);
    EXPECT_EQ(1u | (1u << 24), allocator.Allocate());
    EXPECT_EQ(2u | (1u << 24), allocator.Allocate());
    allocator.Free(1);
    EXPECT_EQ(1u | (2u << 24), allocator.Allocate());
    for (int i = 3; i <= 256; i++)
    {
        allocator.Free(1);
        uint32_t handle = allocator.Allocate();
        ASSERT_EQ(1u, handle & VersionedIndexAllocator::kIndexMask);
        ASSERT_EQ((uint32_t)i & 0xFF, handle >> 24);
    }
    EXPECT_EQ(3u, allocator.AllocateIndex());
    allocator.Destroy();
}

TEST(VersionedIndexAllocator, FreeingAnIndexNotInUseChangesNothing)
{
    VersionedIndexAllocator allocator;
    allocator.Init(kMemDefault);
    allocator.Allocate();
    allocator.Allocate();
    allocator.Free(2);
    {
        LogCapture capture;
        for (uint32_t index : {0u, 2u, 3u, 1000u})
            allocator.Free(index);
        EXPECT_EQ(4u, capture.Count());
    }
    EXPECT_EQ(2u | (2u << 24), allocator.Allocate());
    EXPECT_EQ(3u | (1u << 24), allocator.Allocate());
}

TEST(SlotTable, ReuseDelayHoldsFreedSlotsBack)
{
    SlotTable table(2);
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(i, table.Allocate());
    table.Free(5);
    table.Free(6);
    EXPECT_EQ(7, table.Allocate());
    table.Free(2);
    EXPECT_EQ(5, table.Allocate());
    EXPECT_EQ(8, table.GetCapacity());

    SlotTable immediate;
    for (int i = 0; i < 3; i++)
        immediate.Allocate();
    immediate.Free(0);
    immediate.Free(1);
    EXPECT_EQ(1, immediate.Allocate());
    EXPECT_EQ(0, immediate.Allocate());
}

TEST(SlotTable, FlagSetsAndArraysFollowTheSlots)
{
    struct Owner
    {
        SlotTable table;
        SlotFlagSet active{table, true};
        SlotFlagSet dirty{table, false};
        float* weights = nullptr;
        Owner()
        {
            static const float onAllocate = 1.0f, onFree = -1.0f;
            table.RegisterArray(&weights, &onAllocate, &onFree);
        }
        ~Owner() { table.UnregisterArray(&weights); }
    } owner;

    for (int i = 0; i < 40; i++)
        owner.table.Allocate();
    EXPECT_EQ(64, owner.table.GetCapacity());
    EXPECT_EQ(40, owner.active.GetCount());
    EXPECT_EQ(0, owner.dirty.GetCount());
    EXPECT_EQ(1.0f, owner.weights[39]);

    owner.dirty.Set(33, true);
    owner.dirty.Set(33, true);
    EXPECT_EQ(1, owner.dirty.GetCount());
    owner.table.Free(33);
    EXPECT_FALSE(owner.active.Get(33));
    EXPECT_EQ(39, owner.active.GetCount());
    EXPECT_EQ(0, owner.dirty.GetCount());
    EXPECT_EQ(-1.0f, owner.weights[33]);

    // After a reset no slot is in use, so nothing may stay counted.
    owner.table.Reset();
    EXPECT_EQ(0, owner.active.GetCount());
    EXPECT_EQ(0, owner.table.Allocate());
    EXPECT_EQ(1, owner.active.GetCount());
    EXPECT_EQ(64, owner.table.GetCapacity());

    // A set registered once slots exist gets storage at once.
    SlotFlagSet late(owner.table, true, false);
    EXPECT_FALSE(late.Get(63));
    owner.table.Allocate();
    EXPECT_TRUE(late.Get(1));
    EXPECT_EQ(1, late.GetCount());

    LogCapture capture;
    owner.table.Free(50);
    EXPECT_EQ(1u, capture.Count()) << "slot 50 was never handed out since the reset";
}

struct Listener
{
    int value = 7;
};

TEST(WeakPtr, TargetVanishesWhenTheOwnerClearsItAndTheLastReleaseFrees)
{
    Listener listener;
    WeakPtr<Listener>::SharedData* data = WeakPtr<Listener>::CreateSharedData(kMemAudio, &listener);
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemAudio);
    EXPECT_TRUE(allocator->Contains(data));
    {
        WeakPtr<Listener> weak(data);
        WeakPtr<Listener> copy = weak;
        EXPECT_EQ(3, data->GetRefCount());
        EXPECT_EQ(7, copy->value);
        data->ClearTarget();
        EXPECT_EQ(nullptr, weak.Get());
        EXPECT_FALSE(copy);
        data->Release(); // the owner lets go first; the weak pointers keep the record alive
        EXPECT_TRUE(allocator->Contains(data));
    }
    EXPECT_FALSE(allocator->Contains(data));
}
} // namespace
