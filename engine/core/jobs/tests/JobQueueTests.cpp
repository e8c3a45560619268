#include <gtest/gtest.h>
#include <pthread.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/core/jobs/JobBatchDispatcher.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/jobs/ParallelFor.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/threads/Thread.h"
#include "platform/linux/device/DeviceInfo.h"

namespace
{
// Waits for another thread by spinning: tests never sleep.
template<class Condition>
void SpinUntil(Condition condition)
{
    while (!condition())
        std::this_thread::yield();
}

void AddOne(void* counter)
{
    static_cast<std::atomic<int>*>(counter)->fetch_add(1);
}

void AddOneAt(void* counter, uint32_t)
{
    static_cast<std::atomic<int>*>(counter)->fetch_add(1);
}

// A job that holds its worker until the test opens the gate.
struct Gate
{
    std::atomic<bool> entered{false};
    std::atomic<bool> open{false};
};
void WaitAtGate(void* gate)
{
    Gate& g = *static_cast<Gate*>(gate);
    g.entered = true;
    SpinUntil([&] { return g.open.load(); });
}

// Replaces the engine's job queues for one test and puts back what was there before.
class JobQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_HadQueues = GetJobQueue() != nullptr;
        m_WasSynchronous = m_HadQueues && GetJobQueue()->IsSynchronous();
        ShutdownJobQueues();
    }
    void TearDown() override
    {
        ShutdownJobQueues();
        SetHostProcessorCountForTests(-1);
        if (m_HadQueues && m_WasSynchronous)
            InitializeSynchronousJobQueues();
        else if (m_HadQueues)
            InitializeJobQueues();
    }
    void StartWorkers(int workers)
    {
        SetHostProcessorCountForTests(workers + 1);
        InitializeJobQueues();
        ASSERT_EQ(GetJobQueueWorkerCount(), workers);
    }

private:
    bool m_HadQueues = false;
    bool m_WasSynchronous = false;
};

TEST_F(JobQueueTest, ParallelForCountsFollowTheWorkerCount)
{
    StartWorkers(2);
    EXPECT_EQ(GetParallelForJobCount(10, 1), 6);
    ParallelForRange ranges[kMaxParallelForJobs];
    ASSERT_EQ(SetupParallelForJobCount(ranges, 10, 1), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(ranges[i].first, 2 * i);
        EXPECT_EQ(ranges[i].count, 2);
        EXPECT_EQ(ranges[i].rangeCount, 5);
    }
}

TEST_F(JobQueueTest, WorkersAreNamedByPrefixNameAndIndex)
{
    StartWorkers(2);
    struct Names
    {
        std::atomic<int> started{0};
        std::mutex mutex;
        std::set<std::string> seen;
    } names;
    // Each job holds its worker until both started, so the two run on different workers.
    auto recordName = [](void* data) {
        Names& n = *static_cast<Names*>(data);
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        {
            std::lock_guard<std::mutex> lock(n.mutex);
            n.seen.insert(name);
        }
        n.started.fetch_add(1);
        SpinUntil([&] { return n.started.load() == 2; });
    };
    JobFunctionAndData jobs[2] = {{recordName, &names}, {recordName, &names}};
    JobFence fence;
    ScheduleMultipleJobs(fence, jobs, 2);
    SpinUntil([&] { return names.started.load() == 2; }); // before SyncFence, which would run one here
    SyncFence(fence);
    EXPECT_EQ(names.seen, (std::set<std::string>{"Job.Worker 0", "Job.Worker 1"}));
    EXPECT_STREQ(GetJobQueue()->GetWorker(1).GetName(), "Job.Worker 1");
}

TEST_F(JobQueueTest, FenceOfRecycledGroupStaysDone)
{
    StartWorkers(2);
    std::atomic<int> counter{0};
    JobFence first = ScheduleJob(AddOne, &counter);
    SyncFenceNoClear(first);
    ASSERT_TRUE(IsFenceDone(first));

    // Find a later use of the same group while it is still running. Every job waits at the gate
    // until the end, so no group is freed meanwhile and each schedule takes the next free one:
    // releasing them one by one could keep recycling the same few and never reach the first.
    Gate gate;
    JobFence reused;
    std::vector<JobFence> others;
    for (int i = 0; i < 1000 && reused.group != first.group; ++i)
    {
        JobFence fence = ScheduleJob(WaitAtGate, &gate);
        if (fence.group == first.group)
            reused = fence;
        else
            others.push_back(fence);
    }
    const bool found = reused.group == first.group;
    if (found)
    {
        EXPECT_NE(reused.version, first.version);
        EXPECT_TRUE(IsFenceDone(first));
        EXPECT_FALSE(IsFenceDone(reused));
    }
    gate.open = true;
    for (JobFence& fence : others)
        SyncFence(fence);
    ASSERT_TRUE(found) << "groups are recycled";
    SyncFence(reused);
    EXPECT_TRUE(IsFenceDone(first));
}

TEST_F(JobQueueTest, CombineRunsOnceAfterEveryIteration)
{
    StartWorkers(2);
    struct Loop
    {
        std::atomic<int> iterations{0};
        std::atomic<int> combines{0};
        int iterationsAtCombine = -1;
    };
    for (uint32_t count : {1u, 2u, 7u, 64u})
    {
        for (int repeat = 0; repeat < 50; ++repeat)
        {
            Loop loop;
            JobFence fence;
            ScheduleJobForEach(
                fence, [](void* data, uint32_t) { static_cast<Loop*>(data)->iterations.fetch_add(1); }, &loop, count,
                [](void* data) {
                    Loop& l = *static_cast<Loop*>(data);
                    l.iterationsAtCombine = l.iterations.load();
                    l.combines.fetch_add(1);
                });
            SyncFence(fence);
            ASSERT_EQ(loop.combines.load(), 1);
            ASSERT_EQ(loop.iterationsAtCombine, int(count));
        }
    }

    // No iteration: the combine step still runs once, since callers free their data there.
    Loop empty;
    JobFence fence;
    ScheduleJobForEach(fence, [](void*, uint32_t) {}, &empty, 0, [](void* data) { static_cast<Loop*>(data)->combines.fetch_add(1); });
    SyncFence(fence);
    EXPECT_EQ(empty.combines.load(), 1);
}

// A loop starts with two jobs and adds more while iterations are left: iterations that each wait
// until every thread is inside only finish once the jobs have grown to one per thread. The combine
// step still comes once, after the last of them.
TEST_F(JobQueueTest, ForEachJobsGrowToOnePerThreadWhileWorkIsLeft)
{
    StartWorkers(5);
    constexpr int kThreads = 6;
    struct Loop
    {
        std::atomic<int> inside{0};
        std::atomic<bool> gaveUp{false};
        std::atomic<int> insideWhenGivenUp{0};
        std::mutex lock;
        std::set<pthread_t> threads;
        std::atomic<int> combines{0};
    };
    for (int repeat = 0; repeat < 20; ++repeat)
    {
        Loop loop;
        JobFence fence;
        ScheduleJobForEach(
            fence,
            [](void* data, uint32_t) {
                Loop& l = *static_cast<Loop*>(data);
                {
                    std::lock_guard<std::mutex> guard(l.lock);
                    l.threads.insert(pthread_self());
                }
                l.inside.fetch_add(1);
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (l.inside.load() < kThreads && !l.gaveUp.load())
                {
                    if (std::chrono::steady_clock::now() > deadline && !l.gaveUp.exchange(true))
                        l.insideWhenGivenUp = l.inside.load();
                }
            },
            &loop, kThreads, [](void* data) { static_cast<Loop*>(data)->combines.fetch_add(1); });
        SyncFence(fence);
        ASSERT_FALSE(loop.gaveUp.load()) << "only " << loop.insideWhenGivenUp.load() << " threads came";
        EXPECT_EQ(loop.threads.size(), size_t(kThreads));
        EXPECT_EQ(loop.combines.load(), 1);
    }
}

// The main thread asleep on a fence runs a job made ready while no worker is free: here the only
// worker's job waits for that job, so left to the worker it would never run.
TEST_F(JobQueueTest, SleepingWaiterRunsAJobThatNoWorkerIsFreeToTake)
{
    StartWorkers(1);
    struct Rendezvous
    {
        std::atomic<bool> entered{false};
        std::atomic<bool> ran{false};
        std::atomic<bool> gaveUp{false};
        pthread_t ranOn{};
        JobFence inner;
    };
    const pthread_t waiter = pthread_self();
    for (int repeat = 0; repeat < 20; ++repeat)
    {
        Rendezvous meeting;
        JobFence outer = ScheduleJob(
            [](void* data) {
                Rendezvous& r = *static_cast<Rendezvous*>(data);
                r.entered = true;
                SpinUntil([] { return GetJobQueue()->HasSleepingWaiter(); });
                r.inner = ScheduleJob(
                    [](void* d) {
                        Rendezvous& rr = *static_cast<Rendezvous*>(d);
                        rr.ranOn = pthread_self();
                        rr.ran = true;
                    },
                    &r);
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!r.ran.load() && !r.gaveUp.load())
                    r.gaveUp = std::chrono::steady_clock::now() > deadline;
            },
            &meeting);
        // On the worker, not on the waiting thread.
        SpinUntil([&] { return meeting.entered.load(); });
        SyncFence(outer);
        SyncFence(meeting.inner);
        ASSERT_FALSE(meeting.gaveUp.load()) << "the job waited for the busy worker";
        EXPECT_TRUE(pthread_equal(meeting.ranOn, waiter));
        EXPECT_FALSE(GetJobQueue()->HasSleepingWaiter());
    }
}

// A worker that releases a queued group runs its first job and leaves the others ready: with no
// worker free, the thread asleep on a fence takes them (here the first waits for the second).
TEST_F(JobQueueTest, ReleasingAQueuedGroupWakesTheThreadAsleepOnAFence)
{
    StartWorkers(1);
    struct Rendezvous
    {
        std::atomic<bool> entered{false};
        std::atomic<bool> secondRan{false};
        std::atomic<bool> gaveUp{false};
        pthread_t secondRanOn{};
    };
    const pthread_t waiter = pthread_self();
    for (int repeat = 0; repeat < 10; ++repeat)
    {
        Rendezvous meeting;
        JobFence outer = ScheduleJob(
            [](void* data) {
                Rendezvous& r = *static_cast<Rendezvous*>(data);
                r.entered = true;
                SpinUntil([] { return GetJobQueue()->HasSleepingWaiter(); });
                // As the worker's loop does once this job is over: the queued group is released.
                GetJobQueue()->ExecuteOneJob();
            },
            &meeting);
        SpinUntil([&] { return meeting.entered.load(); });
        const JobFunctionAndData jobs[2] = {
            {[](void* data) {
                 Rendezvous& r = *static_cast<Rendezvous*>(data);
                 const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                 while (!r.secondRan.load() && !r.gaveUp.load())
                     r.gaveUp = std::chrono::steady_clock::now() > deadline;
             },
             &meeting},
            {[](void* data) {
                 Rendezvous& r = *static_cast<Rendezvous*>(data);
                 r.secondRanOn = pthread_self();
                 r.secondRan = true;
             },
             &meeting},
        };
        JobFence queued;
        ScheduleMultipleJobs(queued, jobs, 2, 0);
        SyncFence(outer);
        SyncFence(queued);
        ASSERT_FALSE(meeting.gaveUp.load()) << "the released job waited for the busy worker";
        EXPECT_TRUE(pthread_equal(meeting.secondRanOn, waiter));
    }
}

struct Order
{
    std::atomic<int> next{0};
    int position[3] = {-1, -1, -1};
    pthread_t thread[3];
};
struct Step
{
    Order* order;
    int index;
};
void RecordStep(void* data)
{
    Step& step = *static_cast<Step*>(data);
    step.order->position[step.index] = step.order->next.fetch_add(1);
    step.order->thread[step.index] = pthread_self();
}

TEST_F(JobQueueTest, ChainSyncedThroughItsLastGroupRunsInOrder)
{
    StartWorkers(2);
    for (int repeat = 0; repeat < 100; ++repeat)
    {
        Order order;
        Step steps[3] = {{&order, 0}, {&order, 1}, {&order, 2}};
        JobFence a, b, c;
        ScheduleJobDepends(a, RecordStep, &steps[0], JobFence(), kJobFlagNone);
        ScheduleJobDepends(b, RecordStep, &steps[1], a, kJobFlagNone);
        ScheduleJobDepends(c, RecordStep, &steps[2], b, kJobFlagNone);
        SyncFence(c);
        ASSERT_EQ(order.position[0], 0);
        ASSERT_EQ(order.position[1], 1);
        ASSERT_EQ(order.position[2], 2);
    }
}

TEST_F(JobQueueTest, WaitingOnUnkickedBatchReleasesTheChainOnTheWaitingThread)
{
    StartWorkers(2);
    for (int repeat = 0; repeat < 50; ++repeat)
    {
        JobBatchDispatcher batch;
        Order order;
        Step steps[3] = {{&order, 0}, {&order, 1}, {&order, 2}};
        JobFence a, b, c;
        batch.ScheduleJobDepends(a, RecordStep, &steps[0], JobFence());
        batch.ScheduleJobDepends(b, RecordStep, &steps[1], a);
        batch.ScheduleJobDepends(c, RecordStep, &steps[2], b);
        // Nothing was handed to the workers: only this thread can release the chain.
        SyncFence(c);
        ASSERT_EQ(order.position[0], 0);
        ASSERT_EQ(order.position[1], 1);
        ASSERT_EQ(order.position[2], 2);
        EXPECT_TRUE(IsFenceDone(a) && IsFenceDone(b));

        // Without a dependency the waiting thread runs the first job itself, and for a
        // single-job group the wait ends right there.
        Order single;
        Step step = {&single, 0};
        JobFence d;
        batch.ScheduleJobDepends(d, RecordStep, &step, JobFence());
        SyncFence(d);
        EXPECT_TRUE(pthread_equal(single.thread[0], pthread_self()));
        batch.KickJobs(); // the queue only drops its references now
        SyncFence(a);
    }
    // The groups went back for reuse: scheduling keeps working.
    std::atomic<int> counter{0};
    JobFence fence;
    ScheduleJobForEach(fence, AddOneAt, &counter, 100);
    SyncFence(fence);
    EXPECT_EQ(counter.load(), 100);
}

TEST_F(JobQueueTest, DispatcherWithMaximumFourKicksOnTheFourthJob)
{
    InitializeSynchronousJobQueues(); // jobs run as soon as they reach the queue
    std::atomic<int> counter{0};
    JobBatchDispatcher batch(0, 4);
    JobFence fences[4];
    for (int i = 0; i < 3; ++i)
        batch.ScheduleJobDepends(fences[i], AddOne, &counter, JobFence());
    EXPECT_EQ(counter.load(), 0);
    EXPECT_EQ(batch.GetScheduledJobCount(), 3);
    batch.ScheduleJobDepends(fences[3], AddOne, &counter, JobFence());
    EXPECT_EQ(counter.load(), 4);
    EXPECT_EQ(batch.GetScheduledJobCount(), 0);

    JobBatchDispatcher perWorker(0, -2); // at least one job per kick without workers
    perWorker.ScheduleJobDepends(fences[0], AddOne, &counter, JobFence());
    EXPECT_EQ(counter.load(), 5);

    // A for-each counts by its iterations: 100 of them reach the maximum at once.
    std::atomic<int> iterations{0};
    batch.ScheduleJobForEachDepends(fences[0], AddOneAt, &iterations, 100, JobFence(), nullptr);
    EXPECT_EQ(iterations.load(), 100);
    EXPECT_EQ(batch.GetScheduledJobCount(), 0);
}

TEST_F(JobQueueTest, SyncFencesKicksTheGlobalBatchFirst)
{
    InitializeSynchronousJobQueues();
    std::atomic<int> batched{0};
    JobFence held;
    GetJobBatchDispatcher()->ScheduleJobDepends(held, AddOne, &batched, JobFence());
    std::atomic<int> counter{0};
    JobFence fences[2] = {ScheduleJob(AddOne, &counter), ScheduleJob(AddOne, &counter)};
    SyncFences(fences, 2);
    EXPECT_EQ(batched.load(), 1) << "the batch's other groups went to the workers too";
    EXPECT_EQ(GetJobBatchDispatcher()->GetScheduledJobCount(), 0);
    SyncFence(held);
}

TEST_F(JobQueueTest, CombinedFenceCompletesAfterEveryFence)
{
    StartWorkers(2);
    JobBatchDispatcher batch;
    Gate first, second;
    JobFence a = ScheduleJob(WaitAtGate, &first);
    JobFence b = ScheduleJob(WaitAtGate, &second);
    JobFence combined;
    JobFence same[2] = {a, a};
    batch.CombineDependencies(combined, same, 2);
    EXPECT_EQ(combined, a) << "equal fences give that fence";
    batch.CombineDependencies(combined, nullptr, 0);
    EXPECT_EQ(combined, JobFence());

    JobFence both[2] = {a, b};
    batch.CombineDependencies(combined, both, 2);
    EXPECT_NE(combined.group, a.group);
    EXPECT_NE(combined.group, b.group);
    SpinUntil([&] { return first.entered && second.entered; });
    first.open = true;
    SpinUntil([&] { return IsFenceDone(a); });
    EXPECT_FALSE(IsFenceDone(combined));
    second.open = true;
    SyncFence(combined);
    EXPECT_TRUE(IsFenceDone(b));

    // SyncFences waits for all and clears them.
    Gate third;
    third.open = true;
    JobFence fences[3] = {ScheduleJob(WaitAtGate, &third), JobFence(), ScheduleJob(WaitAtGate, &third)};
    SyncFences(fences, 3);
    EXPECT_EQ(fences[0], JobFence());
    EXPECT_EQ(fences[2], JobFence());
}

TEST(JobQueue, ShutdownWhenIdleReturnsOnlyAfterAllQueuedWork)
{
    struct Work
    {
        JobQueue* queue;
        std::atomic<int> counter{0};
    };
    for (int repeat = 0; repeat < 20; ++repeat)
    {
        JobQueue queue(2, 64 * 1024, -1, 0, "Test", "Worker");
        Work work;
        work.queue = &queue;
        // Jobs that schedule more jobs while the queue drains.
        auto spawn = [](void* data) {
            Work& w = *static_cast<Work*>(data);
            w.counter.fetch_add(1);
            w.queue->ScheduleJobForEach(AddOneAt, &w.counter, 10, nullptr, JobFence(), kJobFlagNone);
        };
        for (int i = 0; i < 100; ++i)
        {
            queue.ScheduleJob(spawn, &work, JobFence(), i % 2 == 0 ? kJobFlagReleaseNow : kJobFlagNone);
            queue.ScheduleJobForEach(AddOneAt, &work.counter, 5, nullptr, JobFence(), kJobFlagNone);
        }
        queue.Shutdown(JobQueue::kStopWhenIdle);
        ASSERT_EQ(work.counter.load(), 100 * (1 + 10 + 5));
    }
}

TEST(JobQueue, QueueWithoutWorkersRunsJobsOnTheSchedulingThread)
{
    std::atomic<int> counter{0};
    JobQueue queue(2, 64 * 1024, -1, 0, "Test", "Worker");
    queue.Shutdown(JobQueue::kStopNow);
    EXPECT_TRUE(queue.IsSynchronous());
    EXPECT_EQ(queue.GetWorkerCount(), 0);
    // Clean-up code that schedules after the workers stopped still gets its work done.
    JobFence fence = queue.ScheduleJob(AddOne, &counter, JobFence(), kJobFlagNone);
    EXPECT_EQ(counter.load(), 1);
    EXPECT_TRUE(IsFenceDone(fence));
}

TEST_F(JobQueueTest, SynchronousQueuesRunEveryJobAtOnce)
{
    InitializeSynchronousJobQueues();
    EXPECT_EQ(GetJobQueueWorkerCount(), 0);
    EXPECT_EQ(GetParallelForJobCount(1000, 1), 1);
    std::atomic<int> counter{0};
    JobFence a, b;
    ScheduleJob(a, AddOne, &counter, kJobFlagNone);
    EXPECT_EQ(counter.load(), 1);
    ScheduleJobForEachDepends(b, AddOneAt, &counter, 5, a, AddOne);
    EXPECT_EQ(counter.load(), 7);
    EXPECT_TRUE(IsFenceDone(b));

    JobFence background = GetBackgroundJobQueue()->ScheduleJob(AddOne, &counter);
    EXPECT_EQ(counter.load(), 8);
    EXPECT_TRUE(IsFenceDone(background));
    EXPECT_FALSE(ExecuteOneJobQueueJob());
}

TEST_F(JobQueueTest, MainQueueStartsWithTheWorkersAskedFor)
{
    for (int workers : {0, 3})
    {
        InitializeJobQueuesWithWorkers(workers);
        EXPECT_EQ(GetJobQueueWorkerCount(), workers);
        EXPECT_EQ(GetJobQueue()->IsSynchronous(), workers == 0);
        std::atomic<int> counter{0};
        JobFence fence;
        ScheduleJobForEach(fence, AddOneAt, &counter, 100);
        SyncFence(fence);
        EXPECT_EQ(counter.load(), 100);
        ShutdownJobQueues();
    }
}

TEST_F(JobQueueTest, BackgroundQueueRunsLowPriorityWorkersAndMainThreadCallsInOrder)
{
    StartWorkers(1);
    BackgroundJobQueue& background = *GetBackgroundJobQueue();
    ASSERT_EQ(background.GetWorkerCount(), 16);
    EXPECT_STREQ(background.GetQueue().GetWorker(15).GetName(), "Background Job.Worker 15");
    for (int i = 0; i < background.GetWorkerCount(); ++i)
        EXPECT_EQ(background.GetQueue().GetWorker(i).GetPriority(), kLowPriority);

    struct Calls
    {
        std::vector<int> order; // main thread only
        BackgroundJobQueue* queue;
    } calls;
    calls.queue = &background;
    static Calls* s_Calls;
    s_Calls = &calls;
    auto call = [](void* value) { s_Calls->order.push_back(int(reinterpret_cast<intptr_t>(value))); };
    background.ScheduleMainThreadJob(call, reinterpret_cast<void*>(1));
    // Queued from a worker too.
    JobFence fence = background.ScheduleJob(
        [](void* data) {
            Calls& c = *static_cast<Calls*>(data);
            c.queue->ScheduleMainThreadJob([](void* value) { s_Calls->order.push_back(int(reinterpret_cast<intptr_t>(value))); },
                                           reinterpret_cast<void*>(2));
        },
        &calls);
    background.GetQueue().WaitForFence(fence);
    background.ScheduleMainThreadJob(call, reinterpret_cast<void*>(3));
    EXPECT_TRUE(calls.order.empty()) << "calls wait for the frame's step";
    background.ExecuteMainThreadJobs();
    EXPECT_EQ(calls.order, (std::vector<int>{1, 2, 3}));
    background.ExecuteMainThreadJobs();
    EXPECT_EQ(calls.order.size(), 3u);
    background.ScheduleMainThreadJob(call, reinterpret_cast<void*>(4)); // dropped uncalled at shutdown
}

// Start-up makes no background thread; a job starts a worker only when no running one is idle.
TEST_F(JobQueueTest, BackgroundWorkersStartOnlyWhenWorkComesThatTheRunningOnesCannotTake)
{
    StartWorkers(1);
    BackgroundJobQueue& background = *GetBackgroundJobQueue();
    auto running = [&] {
        int count = 0;
        for (int i = 0; i < background.GetWorkerCount(); ++i)
            count += background.GetQueue().GetWorker(i).IsRunning();
        return count;
    };
    EXPECT_EQ(running(), 0);

    std::atomic<int> done{0};
    JobFence first = background.ScheduleJob([](void* d) { static_cast<std::atomic<int>*>(d)->fetch_add(1); }, &done);
    background.GetQueue().WaitForFence(first);
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(running(), 1);
    EXPECT_EQ(background.GetQueue().GetWorker(0).GetPriority(), kLowPriority);

    // Jobs one after another find the running worker idle: no more start. Each waits for the
    // worker to block again, since one still spinning after its last job counts as busy; and for
    // the semaphore to hold no signal for it, since a worker that passes a signal left from a job
    // the waiting thread ran itself is busy too when the next job comes.
    for (int i = 0; i < 5; ++i)
    {
        SpinUntil([&] { return background.GetQueue().GetBlockedWorkerCount() == running(); });
        background.GetQueue().WaitForFence(background.ScheduleJob([](void* d) { static_cast<std::atomic<int>*>(d)->fetch_add(1); }, &done));
    }
    EXPECT_EQ(done.load(), 6);
    EXPECT_EQ(running(), 1);
}

TEST_F(JobQueueTest, ManyThreadsScheduleAndWaitOnDependentGroups)
{
    StartWorkers(3);
    struct Pipeline
    {
        std::atomic<int> stage1{0};
        std::atomic<int> stage2{0};
        std::atomic<int> errors{0};
    };
    auto run = [](Pipeline& p, int rounds) {
        for (int r = 0; r < rounds; ++r)
        {
            Pipeline local;
            JobFence a, b, c;
            ScheduleJobForEach(a, [](void* d, uint32_t) { static_cast<Pipeline*>(d)->stage1.fetch_add(1); }, &local, 8, nullptr,
                               r % 2 == 0 ? kJobFlagReleaseNow : kJobFlagNone);
            ScheduleJobDepends(b, [](void* d) {
                Pipeline& l = *static_cast<Pipeline*>(d);
                if (l.stage1.load() != 8)
                    l.errors.fetch_add(1);
                l.stage2.fetch_add(1);
            }, &local, a, r % 3 == 0 ? kJobFlagNone : kJobFlagReleaseNow);
            ScheduleJob(c, AddOne, &local.stage2);
            JobFence all[2] = {b, c};
            SyncFences(all, 2);
            SyncFence(a);
            if (local.stage1.load() != 8 || local.stage2.load() != 2)
                p.errors.fetch_add(1);
            p.errors.fetch_add(local.errors.load());
            p.stage1.fetch_add(1);
        }
    };
    Pipeline total;
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] { run(total, 300); });
    run(total, 300); // the main thread blocks on its semaphore, the others spin
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(total.errors.load(), 0);
    EXPECT_EQ(total.stage1.load(), 4 * 300);
}

TEST_F(JobQueueTest, SchedulingWithoutQueueIsFatal)
{
    static std::atomic<int> s_Fatal;
    s_Fatal = 0;
    LogCapture capture;
    const FatalErrorFunction previous = GetFatalErrorFunction();
    SetFatalErrorFunction([](const LogRecord&) { s_Fatal.fetch_add(1); });
    std::atomic<int> counter{0};
    JobFence fence = ScheduleJob(AddOne, &counter);
    SetFatalErrorFunction(previous);
    EXPECT_EQ(s_Fatal.load(), 1);
    EXPECT_EQ(fence, JobFence());
    EXPECT_FALSE(ExecuteOneJobQueueJob());
}

TEST(JobWorker, SpinsWhileWorkIsExpectedAndUnderTheRoundLimit)
{
    struct Case
    {
        int idleRounds, maxIdleRounds, pending, active;
        bool spins;
    };
    const Case cases[] = {
        {0, 10, 1, 1, true},   // a job per active worker is expected
        {9, 10, 4, 2, true},
        {10, 10, 4, 2, false}, // limit reached: block
        {0, 10, 0, 1, false},  // nothing expected: block at once
        {0, 0, 5, 1, false},   // limit 0: never spin
        {3, -1, 5, 1, false},  // a negative limit from the boot option does not spin forever
    };
    for (const Case& c : cases)
        EXPECT_EQ(JobWorkerShouldSpin(c.idleRounds, c.maxIdleRounds, c.pending, c.active), c.spins)
            << c.idleRounds << "/" << c.maxIdleRounds << " pending " << c.pending << " active " << c.active;
}
// The dispatch fast path: work scheduled from jobs, long chains, repeated waits, and workers that
// must be woken from their semaphore or take work while still watching for it.
struct NestedWork
{
    std::atomic<int> children{0};
    std::atomic<int> childrenOnWaiter{0};
    std::atomic<bool> done{false};
    std::thread::id waiter;
};

void CountChild(void* data, uint32_t)
{
    NestedWork& work = *static_cast<NestedWork*>(data);
    work.children.fetch_add(1);
    if (std::this_thread::get_id() == work.waiter)
        work.childrenOnWaiter.fetch_add(1);
}

// Schedules 16 jobs and waits for them from inside a job.
void ScheduleAndWaitInside(void* data)
{
    NestedWork& work = *static_cast<NestedWork*>(data);
    work.waiter = std::this_thread::get_id();
    JobFence fence;
    ScheduleJobForEach(fence, CountChild, &work, 16);
    SyncFence(fence);
    work.done = work.children.load() == 16;
}

TEST_F(JobQueueTest, JobWaitingOnJobsItScheduledRunsThemWhenNobodyElseCan)
{
    // One worker and a main thread that does not help: the waiting worker runs every child.
    StartWorkers(1);
    NestedWork work;
    JobFence fence = ScheduleJob(ScheduleAndWaitInside, &work);
    SpinUntil([&] { return work.done.load() || work.children.load() > 16; });
    EXPECT_TRUE(work.done.load());
    EXPECT_EQ(work.childrenOnWaiter.load(), 16);
    SyncFence(fence);

    // With more workers the children spread, and the outer fence still covers them.
    ShutdownJobQueues();
    StartWorkers(4);
    for (int round = 0; round < 200; ++round)
    {
        NestedWork more;
        JobFence outer = ScheduleJob(ScheduleAndWaitInside, &more);
        SyncFence(outer);
        ASSERT_TRUE(more.done.load()) << round;
    }
}

struct ChainLink
{
    std::atomic<int>* next;
    int index;
    std::atomic<int>* outOfOrder;
};

void RunLink(void* data)
{
    ChainLink& link = *static_cast<ChainLink*>(data);
    if (link.next->exchange(link.index + 1) != link.index)
        link.outOfOrder->fetch_add(1);
}

TEST_F(JobQueueTest, ThousandJobChainRunsInOrderAndEveryFenceStaysDone)
{
    StartWorkers(3);
    constexpr int kLinks = 1000;
    std::atomic<int> next{0};
    std::atomic<int> outOfOrder{0};
    std::vector<ChainLink> links(kLinks);
    std::vector<JobFence> fences(kLinks);
    JobFence previous;
    for (int i = 0; i < kLinks; ++i)
    {
        links[size_t(i)] = {&next, i, &outOfOrder};
        JobFence fence;
        // Alternate released and queued groups, so both kinds of release meet the chain.
        ScheduleJobDepends(fence, RunLink, &links[size_t(i)], previous, i % 2 == 0 ? kJobFlagReleaseNow : kJobFlagNone);
        fences[size_t(i)] = previous = fence;
    }
    SyncFenceNoClear(previous);
    EXPECT_EQ(next.load(), kLinks);
    EXPECT_EQ(outOfOrder.load(), 0);
    // A second wait on the same fence, and waits on every earlier one, return at once.
    SyncFenceNoClear(previous);
    for (const JobFence& fence : fences)
    {
        EXPECT_TRUE(IsFenceDone(fence));
        SyncFenceNoClear(fence);
    }
}

TEST_F(JobQueueTest, WorkReachesBlockedAndSpinningWorkersAlike)
{
    StartWorkers(2);
    std::atomic<int> counter{0};
    for (int round = 1; round <= 200; ++round)
    {
        // Every other round the workers have gone to their semaphore first; else one is still
        // watching for work after the last job.
        if (round % 2 == 0)
            SpinUntil([] { return GetJobQueue()->GetAwakeWorkerCount() == 0; });
        JobFence fence = ScheduleJob(AddOne, &counter);
        // Not SyncFence: the main thread would run the job itself.
        SpinUntil([&] { return counter.load() == round; });
        SyncFence(fence);
    }
    EXPECT_EQ(counter.load(), 200);
}
} // namespace
