#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/memory/StackAllocator.h"
#include "engine/core/memory/TLSAllocator.h"
#include "engine/core/memory/TempAllocScope.h"
#include "engine/core/memory/ThreadsafeLinearAllocator.h"

namespace
{
BaseAllocator& OverflowAllocator() { return *GetMemoryManager().GetAllocator(kMemTempOverflow); }

TEST(StackAllocator, SpaceReturnsOnlyWhenEverythingAboveIsFreed)
{
    StackAllocator stack(4096, kMemTempOverflow, "TEST_STACK");
    char* a = static_cast<char*>(stack.Allocate(100, 16));
    char* b = static_cast<char*>(stack.Allocate(100, 16));
    ASSERT_TRUE(a && b);
    EXPECT_GT(b, a);
    EXPECT_EQ(200u, stack.GetUsedBytes());

    stack.Deallocate(a); // below the top: marked, nothing reclaimed
    EXPECT_EQ(100u, stack.GetUsedBytes());
    char* c = static_cast<char*>(stack.Allocate(16, 16));
    EXPECT_GT(c, b);
    stack.Deallocate(c);
    stack.Deallocate(b); // the top: it and the freed block below it go
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(0u, stack.GetUsedBytes());
    EXPECT_EQ(a, stack.Allocate(100, 16));
}

TEST(StackAllocator, WhatDoesNotFitGoesToTheFallbackLabel)
{
    StackAllocator stack(1024, kMemTempOverflow, "TEST_STACK");
    void* small = stack.Allocate(512, 16);
    void* large = stack.Allocate(1024, 16);
    EXPECT_FALSE(OverflowAllocator().Contains(small));
    EXPECT_TRUE(OverflowAllocator().Contains(large));
    EXPECT_TRUE(stack.Contains(large));
    EXPECT_EQ(1024u, stack.GetPtrSize(large));
    stack.Deallocate(large);
    EXPECT_FALSE(OverflowAllocator().Contains(large));
    stack.Deallocate(small);
    EXPECT_TRUE(stack.IsEmpty());
}

TEST(StackAllocator, ReallocateGrowsTheTopInPlaceAndCopiesBelowIt)
{
    StackAllocator stack(4096, kMemTempOverflow, "TEST_STACK");
    char* low = static_cast<char*>(stack.Allocate(64, 16));
    memset(low, 7, 64);
    char* top = static_cast<char*>(stack.Allocate(64, 16));
    EXPECT_EQ(top, stack.Reallocate(top, 1000, 16));
    EXPECT_EQ(1000u, stack.GetPtrSize(top));
    EXPECT_EQ(1064u, stack.GetUsedBytes());

    EXPECT_EQ(low, stack.Reallocate(low, 32, 16)) << "shrinking stays in place";
    char* moved = static_cast<char*>(stack.Reallocate(low, 128, 16));
    EXPECT_NE(low, moved);
    EXPECT_EQ(7, moved[31]);
    EXPECT_EQ(1000u + 128u, stack.GetUsedBytes());

    stack.ReleaseAll();
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(0u, stack.GetUsedBytes());
}

TEST(StackAllocator, MainThreadStackIsTheLabelOneAllocator)
{
    TLSAllocator<StackAllocator>& tls = *GetMemoryManager().GetThreadAllocator();
    ASSERT_TRUE(tls.IsActive());
    uint64_t before = tls.GetUsedBytes();
    void* p = MallocWithLabel(300, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    EXPECT_TRUE(tls.GetCurrentAllocator()->Contains(p));
    EXPECT_EQ(before + 300, tls.GetUsedBytes());
    p = ReallocWithLabel(p, 600, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    EXPECT_EQ(before + 600, tls.GetUsedBytes());
    FreeWithLabel(p, kMemTempAlloc);
    EXPECT_EQ(before, tls.GetUsedBytes());
}

class JobTempTest : public testing::Test
{
protected:
    // Small blocks keep the limits reachable: 1 KB blocks, requests up to 8 KB, 3 blocks.
    ThreadsafeLinearAllocator allocator{1024, 3, true, "TEST_JOB"};

    void AdvanceFrames(int frames)
    {
        for (int i = 0; i < frames; i++)
            allocator.FrameMaintenance(false);
    }
};

TEST_F(JobTempTest, FreeingAfterFourFramesWarnsAboutTheLifetime)
{
    struct Case { int framesLater; bool warns; };
    for (Case c : {Case{3, false}, Case{4, false}, Case{5, true}, Case{9, true}})
    {
        void* p = allocator.Allocate(64, 16);
        AdvanceFrames(c.framesLater);
        LogCapture capture;
        allocator.Deallocate(p);
        ASSERT_EQ(c.warns ? 1u : 0u, capture.Count()) << c.framesLater;
        if (c.framesLater == 5)
        {
            EXPECT_EQ("Internal: deleting an allocation that is older than its permitted lifetime of 4 frames (age = 5)", capture.Records()[0].message);
        }
    }
}

TEST_F(JobTempTest, AllocationsFourFramesOldAreReportedAsLeaks)
{
    void* p = allocator.Allocate(64, 16);
    {
        LogCapture capture;
        AdvanceFrames(4);
        EXPECT_EQ(0u, capture.Count());
        allocator.FrameMaintenance(false);
        std::vector<CapturedLogRecord> records = capture.Records();
        ASSERT_EQ(2u, records.size());
        EXPECT_EQ("Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and likely a leak", records[0].message);
        EXPECT_EQ("To Debug, enable the define: TLA_DEBUG_STACK_LEAK in ThreadsafeLinearAllocator. This will output the callstacks of the leaked allocations", records[1].message);
        EXPECT_EQ(0x40200, records[0].mode);
    }
    {
        LogCapture capture;
        allocator.FrameMaintenance(true);
        allocator.FrameMaintenance(true);
        EXPECT_TRUE(capture.HasMessage("Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance"));
        EXPECT_EQ(2u, capture.Count()) << "the final leak is reported once";
    }
    LogCapture quiet; // the late free warns about its age; not the subject here
    allocator.Deallocate(p);
}

TEST_F(JobTempTest, OversizedRequestsGoStraightToTempOverflow)
{
    // The limit is 8 × block size: a request of limit − alignment − 15 still fits a block.
    const size_t limit = (size_t)allocator.GetMaxRequest() - 16 - 15;
    void* fits = allocator.Allocate(limit, 16);
    EXPECT_EQ(0, allocator.GetOverflowAllocationCount());
    void* over = allocator.Allocate(limit + 1, 16);
    EXPECT_EQ(1, allocator.GetOverflowAllocationCount());
    EXPECT_TRUE(allocator.Contains(over));
    EXPECT_EQ(limit + 1, allocator.GetPtrSize(over));
    allocator.Deallocate(over);
    EXPECT_EQ(0, allocator.GetOverflowAllocationCount());
    allocator.Deallocate(fits);
}

TEST_F(JobTempTest, AFullSetOfBlocksOverflowsUntilOneEmpties)
{
    void* first = allocator.Allocate(900, 16);
    void* second = allocator.Allocate(900, 16);
    void* third = allocator.Allocate(900, 16);
    EXPECT_EQ(3, allocator.GetBlockCount());
    void* fourth = allocator.Allocate(900, 16);
    EXPECT_EQ(1, allocator.GetOverflowAllocationCount());
    EXPECT_EQ(-1, allocator.GetCurrentBlock());
    EXPECT_EQ(3u * (900 + 16 + 15), allocator.GetUsedBytes()) << "each reservation holds size + alignment + 15";

    allocator.Deallocate(second); // its block empties and becomes current
    EXPECT_EQ(1, allocator.GetCurrentBlock());
    void* fifth = allocator.Allocate(900, 16);
    EXPECT_EQ(1, allocator.GetOverflowAllocationCount());
    for (void* p : {first, third, fourth, fifth})
        allocator.Deallocate(p);
    EXPECT_EQ(0u, allocator.GetUsedBytes());
}

TEST_F(JobTempTest, ForeignAndStalePointersAreReportedNotFreed)
{
    alignas(16) uint64_t foreign[8] = {};
    void* p = allocator.Allocate(32, 16);
    allocator.Deallocate(p);
    for (void* bad : {(void*)(foreign + 4), p})
    {
        LogCapture capture;
        allocator.Deallocate(bad);
        EXPECT_TRUE(capture.HasMessage("Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!"));
    }
    EXPECT_FALSE(allocator.TryDeallocate(foreign + 4)) << "not a block of this allocator";
}

TEST_F(JobTempTest, ReallocateKeepsABigEnoughBlockAndCopiesOtherwise)
{
    char* p = static_cast<char*>(allocator.Allocate(100, 16));
    memset(p, 3, 100);
    EXPECT_EQ(p, allocator.Reallocate(p, 60, 16));
    char* q = static_cast<char*>(allocator.Reallocate(p, 300, 16));
    EXPECT_NE(p, q);
    EXPECT_EQ(3, q[99]);
    allocator.Deallocate(q);
}

// Many threads on few small blocks: block switches, lost reservations and overflow all happen.
// Every allocation is filled and checked before it is freed, so any overlap shows.
TEST(ThreadsafeLinearAllocator, ConcurrentBlocksNeverOverlap)
{
    ThreadsafeLinearAllocator allocator(4096, 4, false, "TEST_JOB");
    std::atomic<int> corrupted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++)
    {
        threads.emplace_back([&, t] {
            const unsigned char mark = (unsigned char)(t + 1);
            unsigned seed = (unsigned)t * 2654435761u;
            std::vector<std::pair<unsigned char*, size_t>> live;
            for (int i = 0; i < 20000; i++)
            {
                seed = seed * 1103515245u + 12345u;
                size_t size = 1 + (seed >> 16) % 700;
                unsigned char* p = static_cast<unsigned char*>(allocator.Allocate(size, 16));
                memset(p, mark, size);
                live.push_back({p, size});
                if (live.size() > 3 || (seed & 1))
                {
                    auto [q, n] = live.front();
                    live.erase(live.begin());
                    for (size_t k = 0; k < n; k++)
                        if (q[k] != mark)
                        {
                            corrupted++;
                            break;
                        }
                    allocator.Deallocate(q);
                }
            }
            for (auto [q, n] : live)
                allocator.Deallocate(q);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, corrupted.load());
    EXPECT_EQ(0, allocator.GetOverflowAllocationCount());
    EXPECT_EQ(0u, allocator.GetUsedBytes());
}

TEST(TempAllocScope, SmallRequestsStayOnTheStack)
{
    struct Case { size_t size; size_t alignment; bool onHeap; };
    const Case cases[] = {{1, 16, false}, {1984, 16, false}, {1985, 16, true}, {1999, 1, false}, {2000, 1, true}, {976, 1024, false}, {977, 1024, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size) + " @ " + std::to_string(c.alignment));
        TempAllocScope scope(c.size, c.alignment);
        EXPECT_EQ(c.onHeap, scope.IsOnHeap());
        char* p = scope.Get<char>();
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, (uintptr_t)p % c.alignment);
        bool insideScope = p >= (char*)&scope && p + c.size <= (char*)&scope + sizeof(scope);
        EXPECT_EQ(!c.onHeap, insideScope);
        memset(p, 1, c.size);
    }
    TempAllocScope none(0);
    EXPECT_EQ(nullptr, none.Get());
}

TEST(TempAllocScope, HeapBlockIsFreedWhenTheScopeEnds)
{
    TLSAllocator<StackAllocator>& tls = *GetMemoryManager().GetThreadAllocator();
    uint64_t before = tls.GetUsedBytes();
    {
        TempAllocScope scope(5000);
        EXPECT_EQ(before + 5000, tls.GetUsedBytes());
    }
    EXPECT_EQ(before, tls.GetUsedBytes());
}
} // namespace
