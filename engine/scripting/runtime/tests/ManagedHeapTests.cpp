#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#include "engine/core/memory/Memory.h"
#include "engine/scripting/runtime/ManagedHeap.h"
#include "engine/scripting/runtime/ManagedStatics.h"
#include "engine/scripting/runtime/tests/TestAssembly.h"

using namespace RuntimeTests;

class ManagedHeap : public testing::Test
{
protected:
    void SetUp() override { EnsureTestAssembly(); }
};

TEST_F(ManagedHeap, StrongHandleKeepsItsObjectThroughAFullCollection)
{
    uint32_t strong = 0;
    uint32_t weakToSame = 0;
    RunOnFreshThread([&] {
        Ref<Node> node = New<Node>(41);
        node->next = New<Node>(1);
        strong = NewStrongHandle(node.Get(), true);
        weakToSame = NewWeakHandle(node.Get(), false);
    });
    CollectManagedGarbage();

    auto* node = static_cast<Node*>(HandleTarget(strong));
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(41, node->value);
    EXPECT_EQ(1, node->next->value) << "what the object refers to lives too";
    EXPECT_EQ(node, HandleTarget(weakToSame));
    FreeHandle(strong);
    FreeHandle(weakToSame);
}

// The collector is conservative: a stale word on a stack may keep a dead object alive, so the
// tests below make many objects and accept that a few survive.
constexpr int kObjects = 64;
constexpr int kMayLinger = 4;

TEST_F(ManagedHeap, WeakHandleReadsNullOnceItsObjectIsCollected)
{
    const uint32_t weakBefore = GetWeakHandleCount();
    std::vector<uint32_t> weak(kObjects);
    RunOnFreshThread([&] {
        for (uint32_t& handle : weak)
            handle = NewWeakHandle(New<Node>(3).Get(), false);
    });
    CollectManagedGarbage();

    int cleared = 0;
    for (uint32_t handle : weak)
        cleared += HandleTarget(handle) == nullptr;
    EXPECT_GE(cleared, kObjects - kMayLinger);
    for (uint32_t handle : weak)
        FreeHandle(handle);
    EXPECT_EQ(weakBefore, GetWeakHandleCount());
    FreeHandle(weak[0]); // a second release, like any unknown handle, is ignored
    FreeHandle(0);
    EXPECT_EQ(nullptr, HandleTarget(weak[0]));
    EXPECT_EQ(weakBefore, GetWeakHandleCount());
}

TEST_F(ManagedHeap, FinalizeRunsOnTheFinalizerThread)
{
    const int before = FinalizeProbe::s_Finalized.load();
    RunOnFreshThread([] {
        for (int i = 0; i < kObjects; ++i)
            New<FinalizeProbe>();
    });
    CollectManagedGarbage();
    WaitForPendingFinalizers();

    EXPECT_GE(FinalizeProbe::s_Finalized.load() - before, kObjects - kMayLinger);
    EXPECT_EQ("GC Finalizer", FinalizeProbe::s_LastThreadName);
}

TEST_F(ManagedHeap, ASuppressedFinalizerDoesNotRun)
{
    CollectManagedGarbage();
    WaitForPendingFinalizers();
    const int before = FinalizeProbe::s_Finalized.load();
    RunOnFreshThread([] {
        for (int i = 0; i < kObjects; ++i)
            SuppressManagedFinalizer(New<FinalizeProbe>().Get());
    });
    CollectManagedGarbage();
    WaitForPendingFinalizers();

    EXPECT_EQ(before, FinalizeProbe::s_Finalized.load());
}

// Native memory is not scanned: native containers hold managed objects through Rooted (strong
// handles). A Ref cannot be made with new, and std::vector<Ref<T>> does not compile.
template<class T>
concept MadeWithNew = requires { new T(); };
static_assert(!MadeWithNew<Ref<Node>> && MadeWithNew<Rooted<Node>>);

TEST_F(ManagedHeap, NativeContainersKeepObjectsThroughRootedHandles)
{
    std::vector<Rooted<Node>>* kept = new std::vector<Rooted<Node>>();
    const uint32_t strongBefore = GetStrongHandleCount();
    RunOnFreshThread([&] {
        for (int32_t i = 0; i < 100; ++i)
            kept->emplace_back(New<Node>(i));
    });
    CollectManagedGarbage();
    New<Node>(-1); // reuse of freed memory would overwrite a lost object

    for (int32_t i = 0; i < 100; ++i)
        EXPECT_EQ(i, (*kept)[static_cast<size_t>(i)]->value);
    EXPECT_EQ(strongBefore + 100, GetStrongHandleCount());
    delete kept;
    EXPECT_EQ(strongBefore, GetStrongHandleCount());
}

TEST_F(ManagedHeap, ThreadsAttachAndDetach)
{
    bool attachedBefore = true, attachedAfter = false;
    std::thread thread([&] {
        attachedBefore = IsCurrentThreadAttached();
        AttachThreadToRuntime(GetManagedDomain());
        attachedAfter = IsCurrentThreadAttached();
    });
    thread.join();
    EXPECT_FALSE(attachedBefore);
    EXPECT_TRUE(attachedAfter);
    EXPECT_TRUE(IsCurrentThreadAttached()) << "the main thread is attached by the runtime's start";
}

// A collection stops every registered thread: one that allocates while it runs (waiting for the
// collector's lock), one that waits for a lock the collecting thread holds, and one stopped while
// busy, which must still answer the collections after it.
TEST_F(ManagedHeap, CollectionsStopThreadsThatWaitForLocksOrWereStoppedWhileBusy)
{
    std::mutex held;
    std::atomic<int> ready{0};
    std::atomic<bool> done{false};
    std::unique_lock<std::mutex> holding(held);
    std::thread allocating([&] {
        AttachThreadToRuntime(GetManagedDomain());
        ++ready;
        while (!done)
            New<Node>(1);
    });
    std::thread waiting([&] {
        AttachThreadToRuntime(GetManagedDomain());
        ++ready;
        std::lock_guard<std::mutex> wait(held);
    });
    std::thread busy([&] {
        AttachThreadToRuntime(GetManagedDomain());
        ++ready;
        // In and out of a sleep: a stop signal lands in the sleep or in between.
        const timespec none{0, 0};
        while (!done)
            nanosleep(&none, nullptr);
    });
    while (ready < 3)
        std::this_thread::yield();
    for (int i = 0; i < 20; ++i)
        CollectManagedGarbage();
    done = true;
    holding.unlock();
    allocating.join();
    waiting.join();
    busy.join();
}

// The thread that stops the others goes on allocating native memory (the unused-asset collection
// does): a thread stopped inside an allocator must not keep that allocator's lock from it. use runs
// in a loop on a managed thread of its own, and on the stopping thread while the others are stopped.
// A deadlock ends the process with a message rather than hanging the test: the watchdog is not
// attached to the runtime, so it is not stopped with the others.
template<class Use>
void StopTheOtherThreadsAroundOneThatAllocates(Use use)
{
    std::atomic<bool> ready{false};
    std::atomic<bool> done{false};
    std::thread allocating([&] {
        AttachThreadToRuntime(GetManagedDomain());
        ready = true;
        while (!done)
            use();
    });
    while (!ready)
        std::this_thread::yield();

    std::mutex finishedMutex;
    std::condition_variable finishedSignal;
    bool finished = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(finishedMutex);
        if (!finishedSignal.wait_for(lock, std::chrono::minutes(2), [&] { return finished; }))
        {
            static const char kMessage[] = "the stopping thread waits for an allocator lock a stopped thread holds\n";
            (void)!write(2, kMessage, sizeof(kMessage) - 1);
            _exit(1);
        }
    });
    for (int i = 0; i < 500; ++i)
    {
        StopOtherManagedThreads();
        use();
        RestartOtherManagedThreads();
    }
    {
        std::lock_guard<std::mutex> lock(finishedMutex);
        finished = true;
    }
    finishedSignal.notify_one();
    watchdog.join();
    done = true;
    allocating.join();
}

TEST_F(ManagedHeap, StoppingTheOtherThreadsLeavesTheAllocatorsFree)
{
    StopTheOtherThreadsAroundOneThatAllocates([] { REDER_FREE(kMemDefault, REDER_MALLOC(kMemDefault, 64 * 1024)); });
}

// operator new and delete have an allocator of their own (label NewDelete).
TEST_F(ManagedHeap, StoppingTheOtherThreadsLeavesNewAndDeleteFree)
{
    StopTheOtherThreadsAroundOneThatAllocates([] {
        char* volatile block = new char[256];
        delete[] block;
    });
}

TEST_F(ManagedHeap, LocaleLeavesNumbersAlone)
{
    EXPECT_STREQ("C", setlocale(LC_NUMERIC, nullptr));
    char text[16];
    snprintf(text, sizeof(text), "%.1f", 1.5);
    EXPECT_STREQ("1.5", text);
}
