#include <gtest/gtest.h>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <semaphore>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <string>
#include <vector>
#include "engine/core/bootconfig/BootConfigData.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/player/scenes/LoadOperation.h"
#include "engine/player/scenes/PreloadManager.h"
#include "engine/player/scenes/tests/SceneTestSupport.h"
#include "engine/objects/ObjectRegistry.h"

namespace
{
std::mutex s_OrderLock;
std::vector<std::string> s_ThreadOrder;

// Records the order in which the loading thread runs thread parts.
class RecordingOperation : public PreloadManagerOperation
{
public:
    RecordingOperation(MemLabelId label, const char* name, int32_t priority, bool mustFinish = false)
        : PreloadManagerOperation(label), m_Name(name), m_MustFinish(mustFinish)
    {
        SetPriority(priority);
    }
    void LoadOnThread() override
    {
        std::lock_guard<std::mutex> lock(s_OrderLock);
        s_ThreadOrder.push_back(m_Name);
    }
    bool MustFinishThisFrame() const override { return m_MustFinish; }

private:
    std::string m_Name;
    bool m_MustFinish;
};

RecordingOperation* Queue(const char* name, int32_t priority, bool mustFinish = false)
{
    RecordingOperation* operation = NewAsyncOperation<RecordingOperation>(kMemTempAlloc, name, priority, mustFinish);
    GetPreloadManager().QueueOperation(operation);
    return operation;
}

class PreloadManagerTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        s_ThreadOrder.clear();
    }
    void TearDown() override
    {
        SceneTest::TearDown();
        SetPreloadThreadStarter(nullptr);
        GetBootConfigData().ReplaceValues("preload-manager-thread-stack-size", nullptr);
    }
};

TEST_F(PreloadManagerTest, EqualPrioritiesRunInArrivalOrderAndAHigherPriorityFirst)
{
    std::vector<RecordingOperation*> operations{Queue("a", 0), Queue("b", 0), Queue("c", 5), Queue("d", 0), Queue("e", 5)};
    // Nothing moves before the main thread's first step starts the thread.
    EXPECT_FALSE(GetPreloadManager().IsLoadingThreadRunning());
    GetPreloadManager().FinishAllOperations();
    EXPECT_EQ(s_ThreadOrder, (std::vector<std::string>{"c", "e", "a", "b", "d"}));
    for (RecordingOperation* operation : operations)
    {
        EXPECT_TRUE(operation->IsDone());
        operation->Release();
    }
}

TEST_F(PreloadManagerTest, OneOperationThatMustFinishMakesTheWholeQueueFinishInOneStep)
{
    std::vector<RecordingOperation*> operations{Queue("a", 0), Queue("b", 0, true), Queue("c", 0)};
    GetPreloadManager().UpdatePreloading();
    EXPECT_FALSE(GetPreloadManager().HasPendingOperations());
    for (RecordingOperation* operation : operations)
    {
        EXPECT_TRUE(operation->IsDone());
        operation->Release();
    }
}

struct CallbackLog
{
    int completions = 0;
    int cleanups = 0;
};
void Complete(Object*, void* log)
{
    ++static_cast<CallbackLog*>(log)->completions;
}
void Cleanup(void* log)
{
    ++static_cast<CallbackLog*>(log)->cleanups;
}

TEST_F(PreloadManagerTest, StoppingRunsTheCleanUpOfNeverStartedOperationsNotTheirCompletion)
{
    CallbackLog log;
    RecordingOperation* a = Queue("a", 0);
    RecordingOperation* b = Queue("b", 0);
    a->SetCompletionCallback(Complete, nullptr, &log, Cleanup);
    b->SetCompletionCallback(Complete, nullptr, &log, Cleanup);
    GetPreloadManager().StopLoadingThread();
    EXPECT_EQ(log.completions, 0);
    EXPECT_EQ(log.cleanups, 2);
    EXPECT_FALSE(a->IsDone());
    EXPECT_FALSE(GetPreloadManager().HasPendingOperations());
    EXPECT_TRUE(s_ThreadOrder.empty());
    EXPECT_EQ(a->GetRefCount(), 1);
    a->Release();
    b->Release();
}

TEST_F(PreloadManagerTest, CompletionSkipsADestroyedTargetButStillCleansUp)
{
    CallbackLog log;
    Texture* target = NewObject<Texture>();
    RecordingOperation* alive = Queue("alive", 0);
    RecordingOperation* gone = Queue("gone", 0);
    alive->SetCompletionCallback(Complete, target, &log, Cleanup);
    Texture* doomed = NewObject<Texture>();
    gone->SetCompletionCallback(Complete, doomed, &log, Cleanup);
    DestroyObject(doomed);
    GetPreloadManager().FinishAllOperations();
    EXPECT_EQ(log.completions, 1);
    EXPECT_EQ(log.cleanups, 2);
    alive->Release();
    gone->Release();
}

// A waiter released by its own clean-up gives the callback up again (as a coroutine does); the
// clean-up must still run only once.
TEST_F(PreloadManagerTest, ACleanUpThatDropsTheCallbackRunsOnce)
{
    static RecordingOperation* s_Operation;
    static int s_Cleanups;
    s_Cleanups = 0;
    s_Operation = Queue("waited", 0);
    s_Operation->SetCompletionCallback([](Object*, void*) {}, nullptr, nullptr, [](void*) {
        ++s_Cleanups;
        s_Operation->DropCompletionCallback();
    });
    GetPreloadManager().FinishAllOperations();
    EXPECT_EQ(s_Cleanups, 1);
    EXPECT_FALSE(s_Operation->HasCompletionCallback());
    s_Operation->Release();
}

// An operation that the preload manager does not run, such as a web request's.
class PlainOperation : public AsyncOperation
{
public:
    explicit PlainOperation(MemLabelId label) : AsyncOperation(label) {}
    bool IsDone() const override { return false; }
    float GetProgress() const override { return 0.0f; }
};

TEST_F(PreloadManagerTest, OnlyPreloadOperationsKeepTheirPriority)
{
    PlainOperation* plain = NewAsyncOperation<PlainOperation>(kMemTempAlloc);
    plain->SetPriority(5);
    EXPECT_EQ(plain->GetPriority(), 0);
    plain->Release();
    RecordingOperation* preload = NewAsyncOperation<RecordingOperation>(kMemTempAlloc, "p", 0);
    preload->SetPriority(5);
    EXPECT_EQ(preload->GetPriority(), 5);
    preload->Release();
}

TEST_F(PreloadManagerTest, BudgetFollowsTheLoadingThreadPriority)
{
    const int32_t cases[][2] = {{0, 2}, {1, 4}, {2, 10}, {3, 4}, {4, 50}, {5, 4}, {-1, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(GetPreloadBudgetMs(c[0]), c[1]) << c[0];
    EXPECT_EQ(GetPreloadManager().GetThreadPriority(), 1);
}

TEST_F(PreloadManagerTest, StackSizeFromBootOptionsIsClampedAndZeroKeepsTheDefault)
{
    EXPECT_EQ(ClampPreloadThreadStackSize(0), 0u);
    EXPECT_EQ(ClampPreloadThreadStackSize(1), kMinPreloadThreadStackSize);
    EXPECT_EQ(ClampPreloadThreadStackSize(1024 * 1024), 1024u * 1024u);
    EXPECT_EQ(ClampPreloadThreadStackSize(0xFFFFFFFFu), kMaxPreloadThreadStackSize);
}

// Records each start's stack size; refuses every start while s_FailAll, else only sized ones.
std::vector<uint32_t> s_StartedStacks;
bool s_FailAll = false;
int FailingStarter(Thread& thread, Thread::EntryFunction entry, void* userData, uint32_t stackSize)
{
    s_StartedStacks.push_back(stackSize);
    if (s_FailAll || stackSize != 0)
        return EAGAIN;
    return thread.Run(entry, userData, stackSize);
}

TEST_F(PreloadManagerTest, AFailedThreadStartIsLoggedAndRetriedWithTheDefaultStack)
{
    GetBootConfigData().ReplaceValues("preload-manager-thread-stack-size", "1048576");
    SetPreloadThreadStarter(&FailingStarter);
    s_StartedStacks.clear();
    const std::string retry = "Could not start the loading thread with a stack of 1048576 bytes (error 11); using the default stack size";

    // Neither start works: both failures are reported and the operation waits.
    s_FailAll = true;
    RecordingOperation* operation = Queue("a", 0);
    {
        LogCapture log;
        GetPreloadManager().UpdatePreloading();
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{retry, "Could not start the loading thread (error 11)"}));
    }
    EXPECT_EQ(s_StartedStacks, (std::vector<uint32_t>{1048576, 0}));
    EXPECT_FALSE(GetPreloadManager().IsLoadingThreadRunning());
    EXPECT_FALSE(operation->IsDone());

    // The next step tries again; the default stack size works.
    s_FailAll = false;
    s_StartedStacks.clear();
    {
        LogCapture log;
        GetPreloadManager().FinishAllOperations();
        EXPECT_EQ(log.Messages(), std::vector<std::string>{retry});
    }
    EXPECT_EQ(s_StartedStacks, (std::vector<uint32_t>{1048576, 0}));
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(s_ThreadOrder, std::vector<std::string>{"a"});
    operation->Release();
}

TEST(IntegrationQueueTest, KeepsOrderAcrossGrowingBlocks)
{
    IntegrationQueue queue(kMemTempAlloc);
    InstanceID id = 0;
    EXPECT_FALSE(queue.Peek(id));
    int32_t next = 0;
    // Interleaved: blocks of 1024, 2048, 4096 ... are filled while earlier ones are read.
    for (int32_t round = 0; round < 5; ++round)
    {
        for (int32_t i = 0; i < 1500; ++i)
            queue.Push(round * 1500 + i);
        for (int32_t i = 0; i < 1000; ++i, ++next)
        {
            ASSERT_TRUE(queue.Peek(id));
            ASSERT_EQ(id, next);
            queue.Pop();
        }
    }
    while (queue.Peek(id))
    {
        ASSERT_EQ(id, next++);
        queue.Pop();
    }
    EXPECT_EQ(next, 7500);
    EXPECT_TRUE(queue.IsEmpty());
    queue.Clear();
    queue.Push(7);
    ASSERT_TRUE(queue.Peek(id));
    EXPECT_EQ(id, 7);
}

// The system call a thread of this process is blocked in, -1 while it runs, -2 when the system
// does not tell.
long BlockingCallOf(pid_t thread)
{
    char path[64];
    std::snprintf(path, sizeof(path), "/proc/self/task/%d/syscall", int(thread));
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr)
        return -2;
    long call = -1;
    {
        if (std::fscanf(file, "%ld", &call) != 1)
            call = -1;
        std::fclose(file);
    }
    return call;
}

// Holds the loading thread until the main thread has been blocked in one and the same system call
// for many looks in a row, and records that call: a waiting main thread is in a futex wait, a
// polling one in a sleep.
class WatchingOperation : public PreloadManagerOperation
{
public:
    WatchingOperation(MemLabelId label, pid_t mainThread) : PreloadManagerOperation(label), m_MainThread(mainThread) {}
    void LoadOnThread() override
    {
        started.release();
        long previous = -1;
        for (int same = 0; same < 200 && previous != -2;)
        {
            const long call = BlockingCallOf(m_MainThread);
            same = call >= 0 && call == previous ? same + 1 : 0;
            previous = call;
            std::this_thread::yield();
        }
        blockedIn = previous;
    }

    std::binary_semaphore started{0};
    long blockedIn = -1;

private:
    pid_t m_MainThread;
};

TEST_F(PreloadManagerTest, TheMainThreadWaitsForTheLoadingThreadWithoutSleeping)
{
    const pid_t mainThread = pid_t(syscall(SYS_gettid));
    if (BlockingCallOf(mainThread) == -2)
        GTEST_SKIP() << "this system does not show a thread's system call";

    // A synchronous finish.
    WatchingOperation* finished = NewAsyncOperation<WatchingOperation>(kMemTempAlloc, mainThread);
    GetPreloadManager().QueueOperation(finished);
    GetPreloadManager().FinishAllOperations();
    EXPECT_TRUE(finished->IsDone());
    EXPECT_EQ(finished->blockedIn, long(SYS_futex));
    finished->Release();

    // A stop while the thread works on an operation: the operation is still finished.
    WatchingOperation* stopped = NewAsyncOperation<WatchingOperation>(kMemTempAlloc, mainThread);
    GetPreloadManager().QueueOperation(stopped);
    GetPreloadManager().UpdatePreloading();
    stopped->started.acquire();
    GetPreloadManager().StopLoadingThread();
    EXPECT_TRUE(stopped->IsDone());
    EXPECT_EQ(stopped->blockedIn, long(SYS_futex));
    EXPECT_FALSE(GetPreloadManager().IsLoadingThreadRunning());
    stopped->Release();
}

TEST_F(PreloadManagerTest, OrderingOnlyScriptsOfAListWithoutScriptsLeavesNothing)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ids.push_back(2);
    ids.push_back(4);
    OrderObjectsForLoading(ids, true);
    EXPECT_TRUE(ids.empty());
}
}
