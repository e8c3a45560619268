#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/syscall.h>
#include <malloc.h>
#include <unistd.h>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/AddressMap.h"
#include "engine/core/memory/DebugAllocator.h"
#include "engine/core/memory/IphoneNewLabelAllocator.h"
#include "engine/core/memory/LowLevelAllocator.h"
#include "engine/core/memory/RederDefaultAllocator.h"

namespace
{
using DefaultAllocator = RederDefaultAllocator<LowLevelAllocator>;

const void* Address(uint64_t region, uint64_t offset) { return reinterpret_cast<const void*>((region << 32) | offset); }

// One table of each level: 1,032 + 1,032 + 264 + 68 bytes.
const uint64_t kOnePathOfTables = 2396;

TEST(AddressMap, RecordsBlocksInAnyNumberOfRegionsAndReleasesEmptyTables)
{
    AddressMap map;
    const uint64_t regions[] = {0, 1, 2, 3, 4, 5, 6, 0x7fff, 0x7ffe};
    for (uint64_t region : regions)
        ASSERT_TRUE(map.Insert(Address(region, 0x1230)));
    EXPECT_EQ(kOnePathOfTables * 9, map.GetBookkeepingBytes());
    for (uint64_t region : regions)
    {
        EXPECT_TRUE(map.Contains(Address(region, 0x1230))) << region;
        EXPECT_FALSE(map.Contains(Address(region, 0x1240))) << region;
        EXPECT_FALSE(map.Contains(Address(region, 0x1238))) << "an interior pointer is never a block";
    }
    // Asking about a region never seen claims nothing.
    for (uint64_t region = 100; region < 120; region++)
        EXPECT_FALSE(map.Contains(Address(region, 0x1230)));
    EXPECT_EQ(kOnePathOfTables * 9, map.GetBookkeepingBytes());

    EXPECT_FALSE(map.Remove(Address(1, 0x1240)));
    for (uint64_t region : regions)
        EXPECT_TRUE(map.Remove(Address(region, 0x1230)));
    EXPECT_EQ(0u, map.GetBookkeepingBytes());
    EXPECT_FALSE(map.Contains(Address(1, 0x1230)));
}

TEST(AddressMap, CellsSharingTablesKeepThemUntilTheLastOneGoes)
{
    AddressMap map;
    const uint64_t offsets[] = {0x0, 0x10, 0x200, 0x2000, 0x40000, 0x2000000};
    for (uint64_t offset : offsets)
        map.Insert(Address(9, offset));
    for (uint64_t offset : offsets)
    {
        EXPECT_TRUE(map.Contains(Address(9, offset)));
        map.Remove(Address(9, offset));
        EXPECT_FALSE(map.Contains(Address(9, offset)));
    }
    EXPECT_EQ(0u, map.GetBookkeepingBytes());
}

TEST(RederDefaultAllocator, BlockHeaderGapWordAndStatistics)
{
    DefaultAllocator allocator("TEST_DEFAULT");
    char* p = static_cast<char*>(allocator.Allocate(24, 16));
    ASSERT_NE(nullptr, p);
    // The system block is 16-aligned, so the header needs an 8-byte gap in front of it.
    uint64_t header;
    uint32_t gapWord;
    memcpy(&header, p - 8, 8);
    memcpy(&gapWord, p - 12, 4);
    EXPECT_EQ((24u << 1) | 1u, header);
    EXPECT_EQ(17u, gapWord);
    EXPECT_EQ(0xAB, (unsigned char)p[-16]);
    EXPECT_EQ(24u, allocator.GetPtrSize(p));
    EXPECT_TRUE(allocator.Contains(p));
    EXPECT_FALSE(allocator.Contains(p + 16));

    EXPECT_EQ(24u, allocator.GetUsedBytes());
    EXPECT_EQ(24u + 23u, allocator.GetReservedBytes());
    EXPECT_EQ(23u + kOnePathOfTables, allocator.GetBookkeepingBytes());
    allocator.Deallocate(p);
    EXPECT_FALSE(allocator.Contains(p));
    EXPECT_EQ(0u, allocator.GetUsedBytes());
    EXPECT_EQ(24u, allocator.GetPeakUsedBytes());
    EXPECT_EQ(0u, allocator.GetBookkeepingBytes()) << "the tables of an emptied region are released";
    EXPECT_EQ(0, allocator.GetAllocationCount());
}

TEST(RederDefaultAllocator, ReallocateKeepsBytesAcrossAGapChange)
{
    DefaultAllocator allocator("TEST_DEFAULT");
    char* p = static_cast<char*>(allocator.Allocate(100, 16));
    for (int i = 0; i < 100; i++)
        p[i] = (char)(i * 3);
    // Each move keeps the first min(old, new) bytes: after shrinking to 40, only 40 survive.
    const size_t sizes[] = {5000, 40, 100000};
    size_t valid = 100;
    for (size_t size : sizes)
    {
        valid = size < valid ? size : valid;
        p = static_cast<char*>(allocator.Reallocate(p, size, 256));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, (uintptr_t)p % 256);
        EXPECT_EQ(size, allocator.GetPtrSize(p));
        for (size_t i = 0; i < valid; i++)
            ASSERT_EQ((char)(i * 3), p[i]) << size;
    }
    EXPECT_EQ(100000u, allocator.GetUsedBytes());
    allocator.Deallocate(p);
}

TEST(RederDefaultAllocator, FailedReallocateLeavesTheBlockOwnedAndIntact)
{
    DefaultAllocator allocator("TEST_DEFAULT");
    char* p = static_cast<char*>(allocator.Allocate(32, 16));
    memset(p, 0x5A, 32);
    EXPECT_EQ(nullptr, allocator.Reallocate(p, (size_t)1 << 62, 16));
    EXPECT_EQ(nullptr, allocator.Reallocate(p, SIZE_MAX - 4, 16));
    EXPECT_TRUE(allocator.Contains(p));
    EXPECT_EQ(32u, allocator.GetUsedBytes());
    EXPECT_EQ(0x5A, p[31]);
    allocator.Deallocate(p);
    EXPECT_EQ(0u, allocator.GetBookkeepingBytes());
}

// A table source that hands out a set number of tables, then refuses.
int g_TablesLeft = 0;
void* RationedTables(size_t count, size_t size)
{
    if (g_TablesLeft <= 0)
        return nullptr;
    g_TablesLeft--;
    return calloc(count, size);
}

// Inserts of other blocks leave a reservation's room in the region list alone, so a record that
// must not fail finds room even when the list can no longer grow.
TEST(AddressMap, AReservationKeepsRoomForANewRegion)
{
    g_TablesLeft = 1000;
    AddressMap map(RationedTables);
    AddressMap::Reservation spare;
    ASSERT_TRUE(map.Reserve(spare));
    for (uint64_t region = 1; region <= 8; region++)
        ASSERT_TRUE(map.Insert(Address(region, 0x100)));
    g_TablesLeft = 0;
    EXPECT_FALSE(map.Insert(Address(20, 0x100)));
    EXPECT_TRUE(map.Insert(Address(21, 0x100), &spare));
    map.Release(spare);
    EXPECT_TRUE(map.Contains(Address(21, 0x100)));
    for (uint64_t region : {1, 2, 3, 4, 5, 6, 7, 8, 21})
        EXPECT_TRUE(map.Remove(Address(region, 0x100)));
    EXPECT_EQ(0u, map.GetBookkeepingBytes());
}

TEST(AllocatorReallocate, AMoveThatCannotBeRecordedLeavesTheOldBlockOwned)
{
    DefaultAllocator defaultAllocator("TEST_DEFAULT", RationedTables);
    IphoneNewLabelAllocator systemAllocator("TEST_SYSTEM", RationedTables);
    BaseAllocator* allocators[] = {&defaultAllocator, &systemAllocator};
    for (BaseAllocator* allocator : allocators)
    {
        g_TablesLeft = 1000;
        char* p = static_cast<char*>(allocator->Allocate(64, 16));
        ASSERT_NE(nullptr, p);
        memset(p, 0x3C, 64);
        // Eight megabytes move to a fresh mapping whose region has no tables yet.
        g_TablesLeft = 0;
        EXPECT_EQ(nullptr, allocator->Reallocate(p, 8 << 20, 16)) << allocator->GetName();
        EXPECT_TRUE(allocator->Contains(p)) << allocator->GetName();
        EXPECT_EQ(0x3C, p[63]);
        g_TablesLeft = 1000;
        char* moved = static_cast<char*>(allocator->Reallocate(p, 8 << 20, 16));
        ASSERT_NE(nullptr, moved);
        EXPECT_TRUE(allocator->Contains(moved)) << allocator->GetName();
        EXPECT_EQ(0x3C, moved[63]);
        EXPECT_TRUE(allocator->TryDeallocate(moved)) << "the moved block is freed by its owner, not leaked";
    }
    EXPECT_EQ(0u, defaultAllocator.GetBookkeepingBytes()) << "reserved tables are all given back";
}

TEST(RederDefaultAllocator, ConcurrentAllocationKeepsTheMapExact)
{
    DefaultAllocator allocator("TEST_DEFAULT");
    std::vector<std::thread> threads;
    std::atomic<int> errors{0};
    for (int t = 0; t < 8; t++)
    {
        threads.emplace_back([&, t] {
            std::vector<void*> blocks;
            for (int i = 0; i < 5000; i++)
            {
                void* p = allocator.Allocate(16 + (size_t)(i % 7) * 40, i % 3 ? 16 : 64);
                blocks.push_back(p);
                if (!allocator.Contains(p))
                    errors++;
                if ((i + t) % 3 == 0)
                {
                    p = allocator.Reallocate(blocks.back(), 500, 16);
                    blocks.back() = p;
                }
                if (i % 2)
                {
                    if (!allocator.TryDeallocate(blocks.front()))
                        errors++;
                    blocks.erase(blocks.begin());
                }
            }
            for (void* p : blocks)
                allocator.Deallocate(p);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, errors.load());
    EXPECT_EQ(0, allocator.GetAllocationCount());
    EXPECT_EQ(0u, allocator.GetUsedBytes());
    EXPECT_EQ(0u, allocator.GetBookkeepingBytes());
}

TEST(IphoneNewLabelAllocator, OwnsOnlyItsOwnBlocks)
{
    IphoneNewLabelAllocator allocator("TEST_NEW");
    char* own = static_cast<char*>(allocator.Allocate(40, 16));
    char* aligned = static_cast<char*>(allocator.Allocate(40, 128));
    void* foreign = malloc(40);
    int local = 0;
    EXPECT_TRUE(allocator.Contains(own));
    EXPECT_TRUE(allocator.Contains(aligned));
    EXPECT_EQ(0u, (uintptr_t)aligned % 128);
    EXPECT_GE(allocator.GetPtrSize(own), 40u);
    EXPECT_FALSE(allocator.Contains(foreign));
    EXPECT_FALSE(allocator.Contains(own + 16));
    EXPECT_FALSE(allocator.Contains(&local));
    EXPECT_EQ(0u, allocator.GetPtrSize(foreign));

    {
        LogCapture capture;
        allocator.Deallocate(foreign);
        allocator.Deallocate(own + 16);
        EXPECT_EQ(nullptr, allocator.Reallocate(foreign, 80, 16));
        EXPECT_EQ(3u, capture.Count());
    }
    free(foreign); // still ours to free: it was left alone

    memcpy(aligned, "fourty bytes of data", 21);
    aligned = static_cast<char*>(allocator.Reallocate(aligned, 4000, 64));
    EXPECT_EQ(0u, (uintptr_t)aligned % 64);
    EXPECT_STREQ("fourty bytes of data", aligned);
    own = static_cast<char*>(allocator.Reallocate(own, 4000, 16));
    EXPECT_TRUE(allocator.Contains(own));
    allocator.Deallocate(aligned);
    allocator.Deallocate(own);
    EXPECT_FALSE(allocator.Contains(own));
}

// The state letter of one of this process's threads ('S' while it waits on a lock).
char ThreadState(long tid)
{
    std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
    FILE* file = fopen(path.c_str(), "r");
    char line[512] = {};
    if (file)
    {
        (void)!fgets(line, sizeof(line), file);
        fclose(file);
    }
    const char* end = strrchr(line, ')');
    return end && end[1] == ' ' ? end[2] : '?';
}

// The hooks held around stopping other threads: while they are, another thread's allocation waits.
TEST(AllocatorLockHooks, HoldWhatAnAllocationLocks)
{
    DefaultAllocator defaults("TEST_DEFAULT");
    IphoneNewLabelAllocator system("TEST_SYSTEM");
    DebugAllocator debug("TEST_DEBUG", 2);
    for (BaseAllocator* allocator : {static_cast<BaseAllocator*>(&defaults), static_cast<BaseAllocator*>(&system),
                                     static_cast<BaseAllocator*>(&debug)})
    {
        std::atomic<long> tid{0};
        std::atomic<bool> allocated{false};
        void* block = nullptr;
        allocator->LockAllocations();
        std::thread other([&] {
            tid = syscall(SYS_gettid);
            block = allocator->Allocate(64, 16);
            allocated = true;
        });
        while (tid == 0)
            std::this_thread::yield();
        // It either finishes (the hooks hold nothing) or comes to wait on the lock.
        while (!allocated && ThreadState(tid) != 'S')
            std::this_thread::yield();
        EXPECT_FALSE(allocated) << allocator->GetName();
        allocator->UnlockAllocations();
        other.join();
        EXPECT_TRUE(allocator->Contains(block)) << allocator->GetName();
        allocator->Deallocate(block);
    }
}

// A thread stopped inside the system heap would keep that heap's locks from the thread that
// stopped it, so while the hooks are held another thread's allocation waits before it reaches the
// system heap. A block too large for any heap arena is mapped on its own, which the system heap
// counts; under a sanitizer, whose heap the count does not see, the check is empty.
TEST(AllocatorLockHooks, KeepOtherThreadsOutOfTheSystemHeap)
{
    constexpr size_t kMapped = size_t(40) << 20;
    DefaultAllocator defaults("TEST_DEFAULT");
    IphoneNewLabelAllocator system("TEST_SYSTEM");
    for (BaseAllocator* allocator : {static_cast<BaseAllocator*>(&defaults), static_cast<BaseAllocator*>(&system)})
    {
        std::atomic<long> tid{0};
        void* block = nullptr;
        allocator->LockAllocations();
        const size_t mappedBefore = mallinfo2().hblkhd;
        std::thread other([&] {
            tid = syscall(SYS_gettid);
            block = allocator->Allocate(kMapped, 16);
        });
        while (tid == 0)
            std::this_thread::yield();
        while (ThreadState(tid) != 'S')
            std::this_thread::yield();
        EXPECT_LT(mallinfo2().hblkhd, mappedBefore + kMapped) << allocator->GetName();
        allocator->UnlockAllocations();
        other.join();
        EXPECT_TRUE(allocator->Contains(block)) << allocator->GetName();
        allocator->Deallocate(block);
    }
}

TEST(DebugAllocator, BlocksEndAtTheGuardPage)
{
    const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    for (int mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        DebugAllocator allocator("TEST_DEBUG", mode);
        char* p = static_cast<char*>(allocator.Allocate(48, 16));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, (uintptr_t)(p + 48) % page) << "the block ends where the last page begins";
        EXPECT_TRUE(allocator.Contains(p));
        EXPECT_EQ(48u, allocator.GetPtrSize(p));
        EXPECT_EQ(48u, allocator.GetUsedBytes());
        if (mode == 0)
            p[48] = 1; // no guard: the overrun goes unnoticed
        if (mode == 1)
        {
            EXPECT_EQ(0, p[48]); // a read-only guard can be read
        }

        memcpy(p, "debug", 6);
        char* q = static_cast<char*>(allocator.Reallocate(p, 5000, 64));
        EXPECT_EQ(0u, (uintptr_t)q % 64);
        EXPECT_STREQ("debug", q);
        allocator.Deallocate(q);
        EXPECT_EQ(0u, allocator.GetUsedBytes());
        EXPECT_EQ(0u, allocator.GetReservedBytes());
    }
}

TEST(DebugAllocator, AFreedBlocksRangeIsNotHandedOutAgain)
{
    DebugAllocator allocator("TEST_DEBUG", 2);
    char* previous = static_cast<char*>(allocator.Allocate(100, 16));
    ASSERT_NE(nullptr, previous);
    for (int i = 0; i < 20; i++)
    {
        allocator.Deallocate(previous);
        char* next = static_cast<char*>(allocator.Allocate(100, 16));
        ASSERT_NE(nullptr, next);
        EXPECT_GT(next, previous) << "each block lies past the one freed before it";
        previous = next;
    }
    allocator.Deallocate(previous);
}

char* GuardedBlock(int mode)
{
    static DebugAllocator* allocator = new DebugAllocator("TEST_DEBUG", mode);
    return static_cast<char*>(allocator->Allocate(48, 16));
}

TEST(DebugAllocator, GuardPageFaultsOnOverrun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The line before the access shows the fault came from it, not from a sanitizer's abort.
    EXPECT_EXIT(
        {
            char* block = GuardedBlock(1);
            std::fputs("writing past the block\n", stderr);
            block[48] = 1;
        },
        testing::KilledBySignal(SIGSEGV), "writing past the block");
    EXPECT_EXIT(
        {
            char* block = GuardedBlock(2);
            std::fputs("reading past the block\n", stderr);
            std::fprintf(stderr, "%d", block[48]);
        },
        testing::KilledBySignal(SIGSEGV), "reading past the block");
}

TEST(DebugAllocator, RefusesPointersWithoutItsHeader)
{
    DebugAllocator allocator("TEST_DEBUG", 2);
    char buffer[64] = {};
    LogCapture capture;
    EXPECT_FALSE(allocator.Contains(buffer + 32));
    allocator.Deallocate(buffer + 32);
    EXPECT_EQ(1u, capture.Count());
}
} // namespace
