#include <gtest/gtest.h>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>
#include "engine/core/commandline/CommandLine.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/BaseAllocator.h"
#include "engine/core/memory/IphoneNewLabelAllocator.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/memory/MemoryLabelUsage.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/memory/StackAllocator.h"
#include "engine/core/memory/StlAllocator.h"
#include "engine/core/memory/TLSAllocator.h"
#include "platform/linux/device/DeviceInfo.h"

// ThreadSanitizer brings its own operator new and delete, so C++ allocations then bypass the labels.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define REDER_TEST_UNDER_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define REDER_TEST_UNDER_TSAN 1
#endif
#if defined(REDER_TEST_UNDER_TSAN)
constexpr bool kNewDeleteHasLabels = false;
#else
constexpr bool kNewDeleteHasLabels = true;
#endif

namespace
{
const char* OwnerName(const void* p)
{
    BaseAllocator* owner = GetMemoryManager().FindOwner(p);
    return owner ? owner->GetName() : "none";
}

const char* AllocatorName(MemLabelId label)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(label);
    return allocator ? allocator->GetName() : "none";
}

// A fatal error that reports itself on stderr and ends the process, so death tests can match it.
void ExitOnFatal(const LogRecord& record)
{
    fprintf(stderr, "fatal mode 0x%x: %s\n", record.mode, record.message);
    _exit(3);
}

std::string g_FatalMessage;
int32_t g_FatalMode = 0;
void RecordFatal(const LogRecord& record)
{
    g_FatalMessage = record.message;
    g_FatalMode = record.mode;
}

class MemoryManagerTest : public testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(MemoryManagerTest, ZeroSizeAndSmallAlignmentsGiveDistinct16AlignedBlocks)
{
    const MemLabelId labels[] = {kMemDefault, kMemTempAlloc, kMemTempJobAlloc, kMemNewDelete, kMemBaseObject, kMemTexture};
    for (MemLabelId label : labels)
    {
        SCOPED_TRACE(GetMemLabelName(label));
        void* a = MallocWithLabel(0, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
        void* b = MallocWithLabel(0, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
        ASSERT_NE(nullptr, a);
        ASSERT_NE(nullptr, b);
        EXPECT_NE(a, b);
        for (size_t align : {1, 4, 8})
        {
            void* p = MallocWithLabel(24, align, label, kAllocateOptionNone, __FILE__, __LINE__);
            EXPECT_EQ(0u, (uintptr_t)p % 16) << "alignment " << align;
            FreeWithLabel(p, label);
        }
        void* wide = MallocWithLabel(100, 64, label, kAllocateOptionNone, __FILE__, __LINE__);
        EXPECT_EQ(0u, (uintptr_t)wide % 64);
        FreeWithLabel(wide, label);
        FreeWithLabel(b, label);
        FreeWithLabel(a, label);
        EXPECT_EQ(0u, (uintptr_t)a % 16);
    }
}

TEST_F(MemoryManagerTest, LabelsAreServedByTheDefaultAllocatorSet)
{
    const MemoryManager& manager = GetMemoryManager();
    const char* expectedList[] = {"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "ALLOC_TEMP_BACKGROUND_JOB", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_TEMP_THREAD"};
    ASSERT_EQ(7, manager.GetAllocatorCount());
    for (int i = 0; i < 7; i++)
        EXPECT_STREQ(expectedList[i], manager.GetAllocatorByIndex(i)->GetName());

    struct Case { MemLabelId label; const char* allocator; };
    const Case cases[] = {
        {kMemTempLabels, "ALLOC_DEFAULT"}, {kMemTempAlloc, "ALLOC_TEMP_THREAD"}, {kMemTempJobAlloc, "ALLOC_TEMP_JOB"},
        {kMemTempOverflow, "ALLOC_DEFAULT"}, {kMemTempBackgroundJobAlloc, "ALLOC_TEMP_BACKGROUND_JOB"}, {kMemNewDelete, "IOS new_delete"},
        {kMemDynamicGeometry, "ALLOC_GFX"}, {kMemBatchedGeometry, "ALLOC_GFX"}, {kMemTexture, "ALLOC_GFX"}, {kMemParticles, "ALLOC_DEFAULT"},
        {kMemBaseObject, "ALLOC_GAMEOBJECT"}, {kMemString, "ALLOC_DEFAULT"}, {MemLabelId{151}, "none"}, {MemLabelId{-1}, "none"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.allocator, AllocatorName(c.label)) << GetMemLabelName(c.label);
    EXPECT_EQ(manager.GetBootstrapAllocator(), manager.GetAllocator(kMemBootstrap));
    EXPECT_EQ(kMemTempJobAlloc, manager.RemapLabel(kMemTempAlloc));
    EXPECT_EQ(kMemString, manager.RemapLabel(kMemString));
    // This machine has well over 2 GB: job-temp blocks of 1 MB.
    EXPECT_EQ(1048576u, manager.GetAllocatorByIndex(1)->GetReservedBytes());
}

TEST_F(MemoryManagerTest, OverflowIsCaughtWithoutWrapAround)
{
    // The largest size that passes: size + 15 + 65537 == 2^64 - 1. It then simply fails.
    const size_t limit = SIZE_MAX - 15 - 65537;
    const size_t sizes[] = {limit + 1, SIZE_MAX - 100, SIZE_MAX};
    for (size_t size : sizes)
    {
        LogCapture capture;
        EXPECT_EQ(nullptr, MallocWithLabel(size, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        ASSERT_EQ(1u, capture.Count()) << size;
        EXPECT_EQ("Overflow in memory allocator.", capture.Records()[0].message);
        EXPECT_EQ(0x200, capture.Records()[0].mode);
    }
    {
        LogCapture capture;
        EXPECT_EQ(nullptr, MallocWithLabel(limit, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        EXPECT_EQ(0u, capture.Count());
    }
    {
        LogCapture capture;
        void* p = REDER_MALLOC(kMemDefault, 8);
        EXPECT_EQ(nullptr, ReallocWithLabel(p, SIZE_MAX - 8, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        EXPECT_TRUE(capture.HasMessage("Overflow in memory allocator."));
        REDER_FREE(kMemDefault, p);
    }
}

TEST_F(MemoryManagerTest, OverflowWithoutMayFailIsFatal)
{
    EXPECT_EXIT({
        SetFatalErrorFunction(ExitOnFatal);
        MallocWithLabel(SIZE_MAX - 100, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__);
    }, testing::ExitedWithCode(3), "fatal mode 0x11: Overflow in memory allocator\\.");
}

TEST_F(MemoryManagerTest, OutOfMemoryReportNamesTheRequestAndListsTheAllocators)
{
    LogCapture capture;
    SetFatalErrorFunction(RecordFatal);
    void* p = MallocWithLabel((size_t)1 << 62, 64, kMemTexture, kAllocateOptionNone, "Loader.cpp", 77);
    SetFatalErrorFunction(nullptr);
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(0x8011, g_FatalMode);
    const std::string head = "Could not allocate memory: System out of memory!\n"
                             "Trying to allocate: 4611686018427387904B with 64 alignment. MemoryLabel: Texture\n"
                             "Allocation happened at: Line:77 in Loader.cpp\n"
                             "Memory overview\n\n[ ALLOC_DEFAULT ] used: ";
    EXPECT_EQ(head, g_FatalMessage.substr(0, head.size()));
    EXPECT_NE(std::string::npos, g_FatalMessage.find("\n[ ALLOC_TEMP_THREAD ] used: "));

    // With may-fail there is no report at all.
    g_FatalMessage.clear();
    EXPECT_EQ(nullptr, MallocWithLabel((size_t)1 << 62, 16, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory, "", 0));
    EXPECT_TRUE(g_FatalMessage.empty());
}

TEST_F(MemoryManagerTest, TempAllocOnAThreadWithoutAStackUsesTempOverflow)
{
    bool servedByOverflow = false, freedThere = false, hadStack = true;
    std::thread worker([&] {
        hadStack = GetMemoryManager().GetThreadAllocator()->IsActive();
        void* p = MallocWithLabel(200, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        BaseAllocator* overflow = GetMemoryManager().GetAllocator(kMemTempOverflow);
        servedByOverflow = overflow->Contains(p);
        FreeWithLabel(p, kMemTempAlloc);
        freedThere = !overflow->Contains(p);
    });
    worker.join();
    EXPECT_FALSE(hadStack);
    EXPECT_TRUE(servedByOverflow);
    EXPECT_TRUE(freedThere);
}

TEST_F(MemoryManagerTest, ThreadsGetAStackBetweenInitializeAndCleanup)
{
    StackAllocator* stack = nullptr;
    MemLabelId fallback{};
    bool servedByStack = false;
    uint64_t usedWhileLive = 0;
    std::thread worker([&] {
        GetMemoryManager().ThreadInitialize(64 * 1024);
        stack = GetMemoryManager().GetThreadAllocator()->GetCurrentAllocator();
        fallback = stack->GetFallbackLabel();
        void* p = MallocWithLabel(100, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
        servedByStack = stack->Contains(p) && !GetMemoryManager().GetAllocator(kMemTempOverflow)->Contains(p);
        usedWhileLive = stack->GetUsedBytes();
        FreeWithLabel(p, kMemTempAlloc);
        GetMemoryManager().ThreadCleanup();
        stack = GetMemoryManager().GetThreadAllocator()->GetCurrentAllocator();
    });
    worker.join();
    EXPECT_EQ(nullptr, stack);
    EXPECT_EQ(kMemTempOverflow, fallback);
    EXPECT_TRUE(servedByStack);
    EXPECT_EQ(100u, usedWhileLive);
    // The main thread's stack falls back to the job-temp label.
    EXPECT_EQ(kMemTempJobAlloc, GetMemoryManager().GetThreadAllocator()->GetCurrentAllocator()->GetFallbackLabel());
}

TEST_F(MemoryManagerTest, FreeAndReallocateFindTheRealOwner)
{
    char* p = static_cast<char*>(MallocWithLabel(100, 16, kMemBaseObject, kAllocateOptionNone, __FILE__, __LINE__));
    EXPECT_STREQ("ALLOC_GAMEOBJECT", OwnerName(p));
    for (int i = 0; i < 100; i++)
        p[i] = (char)i;
    // Reallocated under a label whose allocator does not own it: a new block, the old bytes copied.
    char* q = static_cast<char*>(ReallocWithLabel(p, 300, 16, kMemNewDelete, kAllocateOptionNone, __FILE__, __LINE__));
    EXPECT_STREQ("IOS new_delete", OwnerName(q));
    EXPECT_STREQ("none", OwnerName(p));
    for (int i = 0; i < 100; i++)
        ASSERT_EQ((char)i, q[i]);
    // Freed under yet another label: still freed, through the owner search.
    FreeWithLabel(q, kMemBaseObject);
    EXPECT_STREQ("none", OwnerName(q));

    void* r = REDER_MALLOC(kMemDefault, 10);
    EXPECT_EQ(nullptr, ReallocWithLabel(r, 0, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
    EXPECT_STREQ("none", OwnerName(r));
}

TEST_F(MemoryManagerTest, PointersThatNoAllocatorOwnsAreReportedAndNeverFreed)
{
    char* block = static_cast<char*>(REDER_MALLOC(kMemDefault, 64));
    int local = 0;
    void* foreign[] = {block + 16, block + 8, &local};
    for (void* p : foreign)
    {
        LogCapture capture;
        FreeWithLabel(p, kMemDefault);
        FreeWithLabel(p, kMemNewDelete);
        EXPECT_EQ(nullptr, ReallocWithLabel(p, 10, 16, kMemString, kAllocateOptionNone, __FILE__, __LINE__));
        ASSERT_EQ(3u, capture.Count());
        for (const CapturedLogRecord& record : capture.Records())
        {
            EXPECT_EQ(kError, record.mode);
            EXPECT_NE(std::string::npos, record.message.find("no allocator owns it")) << record.message;
        }
    }
    EXPECT_STREQ("ALLOC_DEFAULT", OwnerName(block)); // the real block is untouched
    REDER_FREE(kMemDefault, block);
}

// The second free of a block is reported, and the block is handed out to one caller only.
TEST_F(MemoryManagerTest, DoubleFreeIsReportedAndNeverHandedOutTwice)
{
    void* block = REDER_MALLOC(kMemDefault, 48);
    FreeWithLabel(block, kMemDefault);
    {
        LogCapture capture;
        FreeWithLabel(block, kMemDefault);
        ASSERT_EQ(1u, capture.Count());
        EXPECT_NE(std::string::npos, capture.Records()[0].message.find("no allocator owns it"));
    }
    void* first = REDER_MALLOC(kMemDefault, 48);
    void* second = REDER_MALLOC(kMemDefault, 48);
    EXPECT_NE(first, second);
    REDER_FREE(kMemDefault, first);
    REDER_FREE(kMemDefault, second);
}

// The label's counts follow each resize, moved or not.
TEST_F(MemoryManagerTest, ReallocatingASmallBlockKeepsItsBytesAndCounts)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemDefault);
    const int32_t countBefore = allocator->GetAllocationCount();
    const uint64_t usedBefore = allocator->GetUsedBytes();
    char* p = static_cast<char*>(REDER_MALLOC(kMemDefault, 40));
    for (int i = 0; i < 40; i++)
        p[i] = (char)(i + 1);
    const size_t sizes[] = {200, 20, 5000, 48};
    size_t valid = 40;
    for (size_t size : sizes)
    {
        p = static_cast<char*>(REDER_REALLOC(kMemDefault, p, size));
        ASSERT_NE(nullptr, p);
        valid = size < valid ? size : valid;
        for (size_t i = 0; i < valid; i++)
            ASSERT_EQ((char)(i + 1), p[i]) << size;
        EXPECT_EQ(size, allocator->GetPtrSize(p));
        EXPECT_EQ(usedBefore + size, allocator->GetUsedBytes());
        EXPECT_EQ(countBefore + 1, allocator->GetAllocationCount());
    }
    REDER_FREE(kMemDefault, p);
    EXPECT_EQ(usedBefore, allocator->GetUsedBytes());
}

// Blocks pass between threads (freed by another thread than the one that made them), yet the
// label's allocator counts every live block and byte exactly.
TEST_F(MemoryManagerTest, LabelCountsStayExactWhileEightThreadsAllocateAndFree)
{
    const MemLabelId label = kMemTexture;
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(label);
    const int32_t countBefore = allocator->GetAllocationCount();
    const uint64_t usedBefore = allocator->GetUsedBytes();
    constexpr int kThreads = 8;
    constexpr int kBlocks = 4000;
    auto sizeOf = [](int thread, int i) { return (size_t)(1 + (thread * 37 + i * 13) % 300); };

    std::vector<std::vector<void*>> kept(kThreads);
    std::atomic<int> errors{0};
    auto run = [&](auto&& body) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; t++)
            threads.emplace_back(body, t);
        for (std::thread& thread : threads)
            thread.join();
    };
    // Every other block is freed at once and its slot reused; the rest are kept.
    run([&](int t) {
        for (int i = 0; i < kBlocks; i++)
        {
            void* p = MallocWithLabel(sizeOf(t, i), 16, label, kAllocateOptionNone, __FILE__, __LINE__);
            memset(p, t, sizeOf(t, i));
            if (i % 2)
            {
                FreeWithLabel(p, label);
                continue;
            }
            if (allocator->GetPtrSize(p) != sizeOf(t, i))
                errors++;
            kept[t].push_back(p);
        }
    });
    uint64_t keptBytes = 0;
    for (int t = 0; t < kThreads; t++)
        for (int i = 0; i < kBlocks; i += 2)
            keptBytes += sizeOf(t, i);
    EXPECT_EQ(0, errors.load());
    EXPECT_EQ(countBefore + kThreads * kBlocks / 2, allocator->GetAllocationCount());
    EXPECT_EQ(usedBefore + keptBytes, allocator->GetUsedBytes());

    // Each thread frees its neighbour's blocks, checking their bytes survived.
    run([&](int t) {
        const int owner = (t + 1) % kThreads;
        for (void* p : kept[owner])
        {
            if (static_cast<unsigned char*>(p)[0] != owner)
                errors++;
            FreeWithLabel(p, label);
            if (allocator->Contains(p))
                errors++;
        }
    });
    EXPECT_EQ(0, errors.load());
    EXPECT_EQ(countBefore, allocator->GetAllocationCount());
    EXPECT_EQ(usedBefore, allocator->GetUsedBytes());
}

TEST_F(MemoryManagerTest, OperatorNewGoesThroughTheNewDeleteLabel)
{
    if (!kNewDeleteHasLabels)
        GTEST_SKIP() << "operator new belongs to ThreadSanitizer";
    int* single = new int(5);
    char* array = new char[0];
    EXPECT_STREQ("IOS new_delete", OwnerName(single));
    EXPECT_STREQ("IOS new_delete", OwnerName(array));
    struct alignas(128) Wide { char bytes[128]; };
    Wide* wide = new Wide;
    EXPECT_EQ(0u, (uintptr_t)wide % 128);
    EXPECT_STREQ("IOS new_delete", OwnerName(wide));
    // A second system-heap allocator beside the bootstrap one, which keeps no statistics.
    BaseAllocator* newDelete = GetMemoryManager().GetAllocator(kMemNewDelete);
    EXPECT_NE(GetMemoryManager().GetBootstrapAllocator(), newDelete);
    EXPECT_NE(nullptr, dynamic_cast<IphoneNewLabelAllocator*>(newDelete));
    EXPECT_EQ(0u, newDelete->GetUsedBytes());
    EXPECT_EQ(0, newDelete->GetAllocationCount());
    delete wide;
    delete[] array;
    delete single;
    EXPECT_STREQ("none", OwnerName(single)) << "freed straight back to the system";
}

// A freed block goes back to the system with the map tables it alone needed, and the peak it
// reached stays in the figures even though nobody read them while it lived.
TEST_F(MemoryManagerTest, AFreedBlockReleasesItsTablesAndKeepsItsPeak)
{
    BaseAllocator* gfx = GetMemoryManager().GetAllocator(kMemTexture);
    const uint64_t bookkeepingBefore = gfx->GetBookkeepingBytes();
    const uint64_t usedBefore = gfx->GetUsedBytes();
    const size_t size = (size_t)256 << 20; // a mapping of its own, in an 8 KB window no other block shares
    void* p = REDER_MALLOC(kMemTexture, size);
    ASSERT_NE(nullptr, p);
    EXPECT_GE(gfx->GetBookkeepingBytes(), bookkeepingBefore + 23 + 68);
    REDER_FREE(kMemTexture, p);
    EXPECT_EQ(bookkeepingBefore, gfx->GetBookkeepingBytes());
    EXPECT_EQ(usedBefore, gfx->GetUsedBytes());
    EXPECT_GE(gfx->GetPeakUsedBytes(), usedBefore + size);
}

TEST_F(MemoryManagerTest, StlAllocatorUsesItsLabelAndAlignment)
{
    std::vector<int, stl_allocator<int, kMemBaseObjectId, 64>> values;
    for (int i = 0; i < 100; i++)
        values.push_back(i);
    EXPECT_EQ(0u, (uintptr_t)values.data() % 64);
    EXPECT_STREQ("ALLOC_GAMEOBJECT", OwnerName(values.data()));
    EXPECT_EQ(99, values.back());
}

// Shutdown hands everything back to the bootstrap allocator; initialising again rebuilds the set.
void ShutDownAndStartAgain()
{
    MemoryManager& manager = GetMemoryManager();
    ShutdownMainThreadMemory();
    std::string result;
    result += manager.IsInitialized() ? "initialised " : "bootstrap ";
    void* temp = MallocWithLabel(32, 16, kMemTempOverflow, kAllocateOptionNone, __FILE__, __LINE__);
    void* plain = REDER_MALLOC(kMemString, 32);
    result += manager.GetBootstrapAllocator()->Contains(plain) ? "served " : "lost ";
    result += std::to_string(manager.GetPreInitializationTempCount()) + " ";
    SetHostPhysicalMemoryMBForTests(1024);
    InitializeMainThreadMemory();
    result += std::to_string(manager.GetAllocatorByIndex(1)->GetReservedBytes()) + " ";
    // A temporary block from before initialisation reaches its real owner.
    LogCapture capture;
    FreeWithLabel(temp, kMemTempOverflow);
    FreeWithLabel(plain, kMemString);
    result += manager.GetBootstrapAllocator()->Contains(temp) || capture.Count() ? "kept" : "freed";
    fprintf(stderr, "[%s]\n", result.c_str());
    _exit(0);
}

TEST_F(MemoryManagerTest, ShutdownFallsBackToTheBootstrapAllocatorAndCanStartAgain)
{
    EXPECT_EXIT(ShutDownAndStartAgain(), testing::ExitedWithCode(0), "\\[bootstrap served 1 262144 freed\\]");
}

void StartWithDebugAllocatorAndOverrun()
{
    static char program[] = "engine_core_tests";
    static char option[] = "-debugallocator";
    static char* arguments[] = {program, option, nullptr};
    StoreCommandLine(2, arguments);
    ShutdownMainThreadMemory();
    InitializeMainThreadMemory();
    MemoryManager& manager = GetMemoryManager();
    int onDebug = 0;
    for (int32_t id = 0; id < kMemLabelCount; id++)
        onDebug += strcmp(AllocatorName(MemLabelId{id}), "ALLOC_DEBUG") == 0;
    void* temp = MallocWithLabel(40, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    int* object = new int(1);
    fprintf(stderr, "[%d labels; %s %s; temp %s; new %s]\n", onDebug, manager.GetAllocatorByIndex(0)->GetName(),
            manager.GetAllocatorByIndex(1)->GetName(), OwnerName(temp), OwnerName(object));
    char* block = static_cast<char*>(MallocWithLabel(32, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__));
    block[31] = 1;
    block[32] = 1; // one byte past the end: the guard page
    fprintf(stderr, "no fault\n");
    _exit(0);
}

TEST_F(MemoryManagerTest, DebugAllocatorServesEveryLabelAndFaultsOnOverrun)
{
    if (!kNewDeleteHasLabels)
        GTEST_SKIP() << "operator new belongs to ThreadSanitizer";
    EXPECT_EXIT(StartWithDebugAllocatorAndOverrun(), testing::KilledBySignal(SIGSEGV),
                "\\[151 labels; ALLOC_DEBUG ALLOC_TEMP_THREAD; temp ALLOC_DEBUG; new ALLOC_DEBUG\\]");
}

// Counted in a process of its own: once on, the count stays on for every later allocation.
void CountLabelsAroundAllocations()
{
    StartMemoryLabelUsage();
    void* first = MallocWithLabel(1000, 16, kMemTest, kAllocateOptionNone, __FILE__, __LINE__);
    first = ReallocWithLabel(first, 3000, 16, kMemTest, kAllocateOptionNone, __FILE__, __LINE__);
    void* second = MallocWithLabel(500, 16, kMemTest, kAllocateOptionNone, __FILE__, __LINE__);
    const MemoryLabelUsage held = GetMemoryLabelUsage(kMemTest);
    FreeWithLabel(second, kMemTest);
    FreeWithLabel(first, kMemTest);
    const MemoryLabelUsage freed = GetMemoryLabelUsage(kMemTest);
    const std::string table = FormatMemoryLabelUsage();
    fprintf(stderr, "[held %lld, peak %lld; after %lld, peak %lld; listed %d]\n", static_cast<long long>(held.current),
            static_cast<long long>(held.peak), static_cast<long long>(freed.current), static_cast<long long>(freed.peak),
            table.find("\n  Test ") != std::string::npos);
    _exit(0);
}

TEST_F(MemoryManagerTest, LabelUsageFollowsAllocationsReallocationsAndFrees)
{
    EXPECT_EXIT(CountLabelsAroundAllocations(), testing::ExitedWithCode(0), "\\[held 3500, peak 3500; after 0, peak 3500; listed 1\\]");
}
} // namespace
