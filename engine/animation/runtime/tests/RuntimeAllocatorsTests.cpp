// The animation run-time allocators and the self-relative pointer.
#include <gtest/gtest.h>
#include <cstring>
#include "engine/animation/runtime/RuntimeAllocators.h"

namespace
{
using ravidez::memory::ChainedAllocator;
using ravidez::memory::HeapAllocator;
using ravidez::memory::InPlaceAllocator;

uintptr_t Address(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

TEST(RuntimeAllocators, ZeroBlockSizeGivesEachRequestItsOwnExactBlock)
{
    ChainedAllocator allocator(0, kMemAnimation);
    void* first = allocator.Allocate(40, 16);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(40u, allocator.GetCurrentBlock()->usableSize);
    void* second = allocator.Allocate(8, 8);
    EXPECT_NE(allocator.GetFirstBlock(), allocator.GetCurrentBlock()) << "the first block was full";
    EXPECT_EQ(8u, allocator.GetCurrentBlock()->usableSize);
    EXPECT_EQ(allocator.GetCurrentBlock()->usableStart, Address(second));
    allocator.Reset();
    allocator.Reset();
    EXPECT_EQ(nullptr, allocator.GetFirstBlock());
    EXPECT_NE(nullptr, allocator.Allocate(4, 4)) << "a new chain after Reset";
}

TEST(RuntimeAllocators, LargeRequestsOpenTheirOwnBlockAndZeroSizeOnlyAligns)
{
    ChainedAllocator allocator(64, kMemAnimation);
    char* a = static_cast<char*>(allocator.Allocate(3, 1));
    char* b = static_cast<char*>(allocator.Allocate(0, 16));
    EXPECT_EQ(0u, Address(b) % 16);
    EXPECT_LE(Address(b) - Address(a), 16u);
    void* big = allocator.Allocate(1000, 16);
    EXPECT_EQ(1000u, allocator.GetCurrentBlock()->usableSize);
    memset(big, 0xAB, 1000);
}

TEST(RuntimeAllocators, StrictAlignmentsStayInsideTheirHeapBlock)
{
    // Writing the whole piece is what the address sanitizer checks.
    for (uint64_t size : {1u, 15u, 64u, 100u})
    {
        ChainedAllocator allocator(0, kMemAnimation);
        for (int i = 0; i < 8; ++i)
        {
            void* piece = allocator.Allocate(size, 64);
            ASSERT_NE(nullptr, piece);
            EXPECT_EQ(0u, Address(piece) % 64);
            memset(piece, 0xCD, size_t(size));
        }
    }
}

TEST(RuntimeAllocators, InPlaceAcceptsThePieceEndingOnTheBufferEnd)
{
    alignas(16) char buffer[32];
    InPlaceAllocator exact(buffer, sizeof(buffer));
    EXPECT_EQ(buffer, exact.Allocate(16, 16));
    EXPECT_EQ(buffer + 16, exact.Allocate(16, 4));
    InPlaceAllocator over(buffer, sizeof(buffer));
    EXPECT_NE(nullptr, over.Allocate(16, 16));
    EXPECT_EQ(nullptr, over.Allocate(17, 4));
    EXPECT_EQ(nullptr, over.Allocate(UINT64_MAX, 1)) << "no wrap";
}

TEST(RuntimeAllocators, BlocksOfTheChainFollowTheBlockSizeRule)
{
    ChainedAllocator allocator(4096, kMemAnimation);
    char* first = static_cast<char*>(allocator.Allocate(8, 16));
    char* second = static_cast<char*>(allocator.Allocate(8, 16));
    EXPECT_EQ(16, second - first) << "one block, aligned 16 apart";
    EXPECT_EQ(allocator.GetFirstBlock(), allocator.GetCurrentBlock());

    allocator.Allocate(5000, 16);
    EXPECT_EQ(5000u, allocator.GetCurrentBlock()->usableSize) << "a large request opens a block of its size";
    const auto* large = allocator.GetCurrentBlock();
    allocator.Allocate(8, 8);
    EXPECT_NE(large, allocator.GetCurrentBlock());
    EXPECT_EQ(4096u, allocator.GetCurrentBlock()->usableSize) << "the next small one a block of the block size";

    const auto* current = allocator.GetCurrentBlock();
    allocator.Allocate(4096 - 8, 1);
    EXPECT_EQ(current, allocator.GetCurrentBlock()) << "an exact fit stays";
    allocator.Deallocate(first);
    EXPECT_EQ(current, allocator.GetCurrentBlock());
}

TEST(RuntimeAllocators, InPlaceKeepsItsCursorWhenARequestDoesNotFit)
{
    alignas(16) char buffer[32];
    InPlaceAllocator allocator(buffer, sizeof(buffer));
    EXPECT_EQ(buffer, allocator.Allocate(8, 8));
    EXPECT_EQ(nullptr, allocator.Allocate(25, 1)) << "one byte past the end";
    EXPECT_EQ(buffer + 8, allocator.Allocate(24, 1)) << "the cursor stayed";
}

TEST(RuntimeAllocators, ReserveMakesTheNextPiecesLandInOneBlock)
{
    ChainedAllocator allocator(4096, kMemAnimation);
    allocator.Reserve(100);
    EXPECT_EQ(100u, allocator.GetFirstBlock()->usableSize);
    void* piece = allocator.Allocate(96, 16);
    EXPECT_EQ(allocator.GetFirstBlock()->usableStart, Address(piece));
    HeapAllocator heap(kMemAnimation);
    void* aligned = heap.Allocate(32, 64);
    EXPECT_EQ(0u, Address(aligned) % 64);
    heap.Deallocate(aligned);
}

struct Linked
{
    int32_t value;
    OffsetPtr<int32_t> pointer;
};

TEST(RuntimeAllocators, OffsetPointersSurviveAByteCopy)
{
    OffsetPtr<int32_t> empty;
    EXPECT_EQ(nullptr, empty.Get());
    alignas(8) char block[2][sizeof(Linked)];
    Linked* original = new (block[0]) Linked{7, {}};
    original->pointer = &original->value;
    memcpy(block[1], block[0], sizeof(Linked));
    Linked* copy = reinterpret_cast<Linked*>(block[1]);
    EXPECT_EQ(&copy->value, copy->pointer.Get());
    EXPECT_EQ(7, *copy->pointer);
}
} // namespace
