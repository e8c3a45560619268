#include <gtest/gtest.h>
#include <thread>
#include "engine/core/memory/ManagedTempMemScope.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/memory/StackAllocator.h"

TEST(ManagedTempMemScope, NestedScopesRestoreTheOuterScopeAndUseTheirOwnBlocks)
{
    ManagedTempMemScope* before = ManagedTempMemScope::GetCurrent();
    ManagedTempMemScope outer;
    ManagedTempMemScope::Open(outer, true);
    EXPECT_EQ(ManagedTempMemScope::GetCurrent(), &outer);
    {
        ManagedTempMemScopeGuard inner;
        EXPECT_EQ(ManagedTempMemScope::GetCurrent(), &inner.Get());
        EXPECT_EQ(inner.Get().previous, &outer);
        EXPECT_NE(inner.Get().block, outer.block);
    }
    EXPECT_EQ(ManagedTempMemScope::GetCurrent(), &outer);
    ManagedTempMemScope::Close(outer);
    EXPECT_EQ(ManagedTempMemScope::GetCurrent(), before);
}

TEST(ManagedTempMemScope, ClosingGivesEveryAllocationBackAndTheBlockIsReused)
{
    StackAllocator* allocator;
    {
        ManagedTempMemScopeGuard scope;
        allocator = scope.Get().allocator;
        for (int i = 0; i < 10; ++i)
            EXPECT_NE(ManagedTempMemScope::Allocate(scope.Get(), 100, 16), nullptr);
        // Larger than the 16 KB block: served by the fallback, and still given back.
        EXPECT_NE(ManagedTempMemScope::Allocate(scope.Get(), 40000, 16), nullptr);
        EXPECT_FALSE(allocator->IsEmpty());
        EXPECT_EQ(scope.Get().allocations.size(), 11u);
    }
    EXPECT_TRUE(allocator->IsEmpty());
    EXPECT_EQ(allocator->GetAllocationCount(), 0);
    ManagedTempMemScopeGuard next;
    EXPECT_EQ(next.Get().allocator, allocator);
    EXPECT_TRUE(next.Get().allocations.empty());
}

TEST(ManagedTempMemScope, TwoThreadsGetDifferentBlocks)
{
    ManagedTempMemScopeGuard mine;
    ManagedTempMemBlock* theirs = nullptr;
    ManagedTempMemScope* theirCurrentBefore = &mine.Get();
    std::thread other([&] {
        theirCurrentBefore = ManagedTempMemScope::GetCurrent();
        ManagedTempMemScopeGuard scope;
        theirs = scope.Get().block;
    });
    other.join();
    EXPECT_EQ(theirCurrentBefore, nullptr);
    EXPECT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine.Get().block);
}

TEST(ManagedTempMemScope, APendingScopeIsClosedByTheNextDrainingOpen)
{
    ManagedTempMemScope* handedOver = REDER_NEW(ManagedTempMemScope, kMemUtility)();
    std::thread owner([&] {
        ManagedTempMemScope::Open(*handedOver, false);
        ManagedTempMemScope::Allocate(*handedOver, 64, 16);
    });
    owner.join();
    StackAllocator* allocator = handedOver->allocator;
    ManagedTempMemScope::SetPending(handedOver);
    EXPECT_FALSE(allocator->IsEmpty());

    ManagedTempMemScopeGuard drains(true);
    EXPECT_TRUE(allocator->IsEmpty());
    EXPECT_EQ(drains.Get().previous, nullptr);
}
