#include <gtest/gtest.h>
#include <cstdint>
#include "engine/core/containers/BitArray.h"
#include "engine/core/containers/BlockArray.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/containers/LabelledByteBuffer.h"
#include "engine/core/string/CoreString.h"

namespace
{
TEST(DynamicArray, PushBackGrowsFromOneByDoubling)
{
    dynamic_array<void*> pointers;
    EXPECT_EQ(pointers.capacity(), 0u);
    EXPECT_EQ(pointers.data(), nullptr);
    EXPECT_EQ(pointers.get_memory_label(), kMemDynamicArray);
    const size_t expected[] = {1, 2, 4, 4, 8};
    for (size_t i = 0; i < 5; ++i)
    {
        pointers.push_back(&pointers);
        EXPECT_EQ(pointers.capacity(), expected[i]) << i;
    }
    EXPECT_EQ(pointers.size(), 5u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pointers.data()) % alignof(void*), 0u);
}

TEST(DynamicArray, ReserveIsExactOrAtLeastDouble)
{
    struct Case
    {
        size_t newSize;
        bool exact;
        size_t capacity;
    };
    const Case cases[] = {{10, false, 16}, {10, true, 10}, {20, false, 20}, {8, false, 8}};
    for (const Case& c : cases)
    {
        dynamic_array<int> a;
        a.reserve(8);
        ASSERT_EQ(a.capacity(), 8u);
        a.resize_initialized(8, 7);
        if (c.exact)
            a.reserve(c.newSize);
        else
            a.resize_uninitialized(c.newSize);
        EXPECT_EQ(a.capacity(), c.capacity) << c.newSize << " " << c.exact;
        EXPECT_EQ(a[7], 7);
    }
}

TEST(DynamicArray, ExternalStorageIsCopiedOutOnGrowthAndNeverFreed)
{
    int external[5] = {1, 2, 3, 4, 99}; // the fifth is a sentinel past the storage
    {
        dynamic_array<int> a(kMemTest);
        a.assign_external(external, 4, 4);
        EXPECT_FALSE(a.owns_data());
        EXPECT_EQ(a.data(), external);
        a.push_back(5);
        EXPECT_TRUE(a.owns_data());
        EXPECT_NE(a.data(), external);
        EXPECT_EQ(a.capacity(), 8u);
        EXPECT_EQ(a.get_memory_label(), kMemTest);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(a[i], i + 1);
        a[0] = -1;
    } // frees only the new block
    EXPECT_EQ(external[0], 1);
    EXPECT_EQ(external[4], 99);

    {
        dynamic_array<int> viewOnly;
        viewOnly.assign_external(external, 2, 5);
        viewOnly.push_back(42); // room left: written in place, still not owned
        EXPECT_FALSE(viewOnly.owns_data());
        EXPECT_EQ(external[2], 42);
        viewOnly.clear_and_free(); // lets go, frees nothing
        EXPECT_EQ(viewOnly.data(), nullptr);
        EXPECT_EQ(viewOnly.capacity(), 0u);
    }
    EXPECT_EQ(external[0], 1);
}

TEST(DynamicArray, SwapExchangesLabelsWithTheStorage)
{
    dynamic_array<int> a(kMemTest);
    dynamic_array<int> b(kMemPhysics);
    a.push_back(1);
    b.push_back(2);
    b.push_back(3);
    a.swap(b);
    EXPECT_EQ(a.get_memory_label(), kMemPhysics);
    EXPECT_EQ(b.get_memory_label(), kMemTest);
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(b[0], 1);
}

TEST(DynamicArray, AssignOfAnEmptyRangeAllocatesNothing)
{
    dynamic_array<int> a;
    a.assign(nullptr, nullptr);
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(a.data(), nullptr);

    const int values[] = {4, 5, 6};
    a.assign(values, values + 3);
    EXPECT_EQ(a.capacity(), 3u);
    EXPECT_EQ(a[2], 6);
    a.clear_and_free();
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.size(), 0u);
}

TEST(DynamicArray, InsertAndEraseHandleRangesFromTheArrayItself)
{
    dynamic_array<int> a{1, 2, 3, 4};
    a.insert(a.begin() + 1, a.begin(), a.end()); // grows while reading itself
    EXPECT_EQ(a.size(), 8u);
    const int expected[] = {1, 1, 2, 3, 4, 2, 3, 4};
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], expected[i]) << i;

    a.reserve(32);
    a.insert(a.begin(), a.begin() + 6, a.end()); // room enough, source shifts
    EXPECT_EQ(a[0], 3);
    EXPECT_EQ(a[1], 4);
    EXPECT_EQ(a[2], 1);

    a.erase(a.begin(), a.begin() + 2);
    EXPECT_EQ(a.size(), 8u);
    EXPECT_EQ(a.front(), 1);
    EXPECT_EQ(a.back(), 4);

    a.push_back(a[0]); // a value from the array itself across growth
    a.shrink_to_fit();
    EXPECT_EQ(a.capacity(), 9u);
    a.push_back(a[3]);
    EXPECT_EQ(a.back(), 3);
}

TEST(DynamicArray, ElementsWithOwnStorageAreConstructedMovedAndDestroyed)
{
    dynamic_array<core::string> names(kMemTest);
    for (int i = 0; i < 40; ++i)
        names.emplace_back(core::string(30, char('a' + i % 26)));
    EXPECT_EQ(names.size(), 40u);
    EXPECT_EQ(names[39], core::string(30, 'n'));

    dynamic_array<core::string> copy(names);
    copy[0] = "changed";
    EXPECT_EQ(names[0], core::string(30, 'a'));

    copy.erase(copy.begin() + 1, copy.begin() + 39);
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[1], core::string(30, 'n'));
    copy.resize_initialized(4, core::string("filler"));
    EXPECT_EQ(copy[3], "filler");
    copy.pop_back();
    EXPECT_EQ(copy.size(), 3u);
}

TEST(BitArray, WordCountsAndRemoval)
{
    EXPECT_EQ(GetBitArrayWordCount(33), 2u);
    EXPECT_EQ(GetBitArrayWordCount(32), 1u);
    EXPECT_EQ(GetBitArrayWordCount(0), 0u);

    uint32_t bits[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    uint32_t remove[2] = {0, 0};
    SetBit(remove, 3);
    SetBit(remove, 32);
    RemoveBitArray(bits, remove, 33);
    EXPECT_FALSE(IsBitSet(bits, 3));
    EXPECT_FALSE(IsBitSet(bits, 32));
    EXPECT_TRUE(IsBitSet(bits, 33));

    uint32_t copy[2] = {0, 0xABCDu};
    CopyBitArray(copy, bits, 32); // one word only
    EXPECT_EQ(copy[0], bits[0]);
    EXPECT_EQ(copy[1], 0xABCDu);
    ClearBitArray(bits, 33);
    EXPECT_EQ(bits[1], 0u);
}

TEST(BlockArray, ElementsKeepTheirAddressesAsBlocksAreAdded)
{
    BlockArray<core::string> entries(kMemTest);
    for (int i = 0; i < 32; ++i)
        entries.EmplaceBack("entry");
    core::string* first = &entries[0];
    core::string* last = &entries[31];
    EXPECT_EQ(last, first + 31); // one block

    entries.EmplaceBack("thirty-second");
    EXPECT_EQ(&entries[0], first);
    EXPECT_EQ(entries[32], "thirty-second");
    EXPECT_TRUE(&entries[32] < first || &entries[32] > last); // in a block of its own
    entries.EmplaceBack("next");
    EXPECT_EQ(&entries[33], &entries[32] + 1);
    EXPECT_EQ(entries.size(), 34u);
}

TEST(LabelledByteBuffer, CopiesTakeTheCapacityLabelAndOwnerWord)
{
    LabelledByteBuffer buffer(kMemTest);
    buffer.Reserve(100);
    buffer.Assign("payload", 7);
    buffer.set_user_data(0x1234);

    LabelledByteBuffer copy(buffer);
    EXPECT_EQ(copy.capacity(), 100u);
    EXPECT_EQ(copy.length(), 7u);
    EXPECT_EQ(copy.get_memory_label(), kMemTest);
    EXPECT_EQ(copy.user_data(), 0x1234u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.data()) % 64, 0u);
    EXPECT_EQ(std::memcmp(copy.data(), "payload", 7), 0);
    EXPECT_NE(copy.data(), buffer.data());
}
} // namespace
