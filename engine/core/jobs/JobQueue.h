// The job system: short functions run on a pool of worker threads, in groups that may depend on
// one earlier group, waited for through a JobFence. A waiting thread never only sleeps while
// jobs are ready: it runs them itself.
//
// The engine has one main queue (one worker per processor core less one), a background queue
// (BackgroundJobQueue.h) and a global batch dispatcher (JobBatchDispatcher.h). A queue without
// workers is synchronous: scheduled jobs run at once on the scheduling thread, which makes tests
// of other subsystems deterministic (InitializeSynchronousJobQueues).
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/threads/AtomicStack.h"
#include "engine/core/threads/CappedSemaphore.h"
#include "engine/core/threads/Mutex.h"

class AtomicQueue;
struct AtomicNode;
struct PlatformSemaphore;
class Thread;
struct JobNode;

// When a queue's worker threads start: with the queue; all of them with the first job that wants
// a worker (a queue that is never used costs no threads, one that is runs as if they started with
// it); or one by one, as jobs come while the started ones are busy.
enum class JobWorkerStart : uint8_t
{
    WithQueue,
    WithFirstJob,
    AsJobsCome,
};

class JobQueue
{
public:
    enum QuitMode : int32_t
    {
        kRunning = 0,
        kStopNow = 1,       // workers leave at the top of their loop, even when jobs remain
        kStopWhenIdle = 2,  // workers first run every job and release every queued group
    };

    // processorBase < 0: no processor mask; else worker i gets 1 << ((i + base) % 32). Workers
    // that start later are made (named, prioritised) at once and run from their start. The flags
    // are accepted for callers that pass them and change nothing.
    JobQueue(int workerCount, uint64_t tempAllocatorSize, int processorBase, int flags, const char* threadNamePrefix, const char* threadName,
             JobWorkerStart start = JobWorkerStart::WithQueue);
    // Shutdown(kStopNow).
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // Stops and joins the workers; nothing when a quit mode is already set. Jobs scheduled
    // afterwards run on the scheduling thread.
    void Shutdown(QuitMode mode);
    // Thread::SetPriority on every worker.
    void SetWorkerPriority(int level);
    int GetWorkerCount() const { return m_WorkerCount.load(std::memory_order_relaxed); }
    const Thread& GetWorker(int index) const;
    // Workers awake now: running a job or spinning for the next one before they block.
    int GetAwakeWorkerCount() const { return m_ActiveWorkers.load(); }
    // Workers counted as waiting on their semaphore (blocked, or about to block) with no wake-up
    // left for them.
    int GetBlockedWorkerCount() const
    {
        const int count = m_WorkerSemaphore.GetCount();
        return count < 0 ? -count : 0;
    }
    // Whether a thread waiting on a fence of this queue sleeps and may be woken to run a job.
    bool HasSleepingWaiter() const { return m_SleepingWaiter.load() != nullptr; }
    bool IsSynchronous() const { return m_Synchronous.load(std::memory_order_acquire); }
    // Stands for "no dependency"; always done.
    JobFence GetCompletedFence() const { return m_CompletedFence; }

    JobFence ScheduleJob(JobFunction function, void* userData, const JobFence& dependsOn, int flags);
    // combine (may be null) runs once, with userData, after every iteration.
    JobFence ScheduleJobForEach(JobForEachFunction function, void* userData, uint32_t iterations, JobFunction combine,
                                const JobFence& dependsOn, int flags);
    JobFence ScheduleMultipleJobs(const JobFunctionAndData* jobs, int count, const JobFence& dependsOn, int flags);
    // A group that completes when every fence has.
    JobFence CombineFences(const JobFence* fences, int count);
    // Waits until the fence is done, running ready jobs meanwhile.
    void WaitForFence(const JobFence& fence);
    // Runs one ready job or releases one queued group; false when there was nothing to do.
    bool ExecuteOneJob();

private:
    friend class JobBatchDispatcher;

    JobGroup* AllocateGroup(uint32_t jobCount, const JobFence& dependency);
    // iterations > 0; its jobs claim the iterations (kJobClaimsIterations).
    JobGroup* AllocateForEachGroup(JobForEachFunction function, void* userData, uint32_t iterations, JobFunction combine,
                                   const JobFence& dependency);
    JobFence Kick(JobGroup* group, int flags);
    void ChainAfterDependency(JobFence dependency, JobNode* first, JobNode* last);
    bool ExecuteJob(JobNode* job, uint64_t completionVersion, uint32_t decrement);
    void AddClaimingJob(const JobNode* job);
    int KickAndRun(JobGroup* group, JobNode* first, uint64_t version, uint32_t decrement);
    void ReleaseQueuedGroup(AtomicNode* node);
    void DropOwnerFlag(JobGroup* group);
    void ReleaseWaiters(JobNode* list, bool runnerLooksOn);
    void ResolveDependency(const JobFence& dependency);
    bool HasDependency(const JobFence& fence) const;
    void WakeWorkers(uint32_t jobCount);
    void SignalWorker();
    bool AddWaiter(JobGroup* group, void* wakeUpHolder, uint64_t version);
    int SleepUntilSignalled(PlatformSemaphore& semaphore);
    bool SpinUntilWoken();
    void WakeForSurplusTokens();
    bool TakeWakeToken();
    void PassOnWakes();
    void StartWorkers(int wanted);
    void RunWhileSynchronous();
    void WorkerLoop();
    static void* WorkerEntry(void* queue);

    AtomicStack m_ReadyJobs;
    AtomicQueue* m_ReleaseQueue;
    JobFence m_CompletedFence;
    std::atomic<int> m_WorkerCount; // 0 once shut down
    Thread* m_Workers;
    std::atomic<int> m_StartedWorkers{0}; // workers 0 .. started - 1 run
    Mutex m_StartLock;
    JobWorkerStart m_WorkerStart;
    int m_ProcessorBase = -1;
    CappedSemaphore m_WorkerSemaphore;
    alignas(64) std::atomic<int32_t> m_PendingJobs;
    alignas(64) std::atomic<int32_t> m_ActiveWorkers;
    // Idle workers still watching for work before they block, and wake-ups handed to them
    // instead of semaphore signals (one per worker wanted, at most one per worker).
    alignas(64) std::atomic<int32_t> m_SpinningWorkers{0};
    alignas(64) std::atomic<int32_t> m_WakeTokens{0};
    // Semaphore signals a waker left to the workers it woke.
    std::atomic<int32_t> m_OwedWakes{0};
    // The semaphore of a thread asleep on a fence, taken by the first waker that finds no worker
    // waiting for the job it made ready.
    std::atomic<PlatformSemaphore*> m_SleepingWaiter{nullptr};
    std::atomic<int32_t> m_QuitMode;
    std::atomic<bool> m_Synchronous;
    const char* m_ThreadNamePrefix;
    const char* m_ThreadName;
};

// Whether an idle worker watches for work for another round instead of blocking: while it has
// watched fewer than maxIdleRounds empty rounds and at least one job per active worker is
// expected. A round lasts kJobIdleSpinNanoseconds, and one more follows before it blocks, as for
// a main thread waiting on a fence: work that comes within that time costs no system call.
inline constexpr int64_t kJobIdleSpinNanoseconds = 20000;
inline bool JobWorkerShouldSpin(int idleRounds, int maxIdleRounds, int32_t pendingJobs, int32_t activeWorkers)
{
    return idleRounds < maxIdleRounds && pendingJobs >= activeWorkers;
}

// Player start-up: the main queue (processor cores - 1 workers, 1 to 128, started with its first
// job), the background queue (16 workers at the lowest priority, started as work comes) and the
// global batch dispatcher.
void InitializeJobQueues();
// The same three without workers: every job runs on the thread that schedules it.
void InitializeSynchronousJobQueues();
// The same with a chosen number of main workers (0 to 128; 0 is synchronous) and a synchronous
// background queue: benchmarks and tests that compare worker counts.
void InitializeJobQueuesWithWorkers(int mainWorkers);
// Engine clean-up: kicks the global batch, stops the main workers at once and the background
// workers after their remaining work.
void StopJobQueueWorkers();
// Destroys the global batch (kicking what it holds), the background queue and the main queue.
void ShutdownJobQueues();

JobQueue* GetJobQueue();
int GetJobQueueWorkerCount();
// Runs one ready job or releases one queued group of the main queue; false without a queue or
// without work.
bool ExecuteOneJobQueueJob();

// Each schedule function syncs and clears the fence it is about to overwrite, then stores the
// new fence in it.
void ScheduleJob(JobFence& fence, JobFunction function, void* userData, int flags = kJobFlagReleaseNow);
JobFence ScheduleJob(JobFunction function, void* userData, int flags = kJobFlagReleaseNow);
void ScheduleJobDepends(JobFence& fence, JobFunction function, void* userData, const JobFence& dependsOn, int flags = kJobFlagReleaseNow);
void ScheduleJobForEach(JobFence& fence, JobForEachFunction function, void* userData, uint32_t iterations, JobFunction combine = nullptr,
                        int flags = kJobFlagReleaseNow);
void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunction function, void* userData, uint32_t iterations, const JobFence& dependsOn,
                               JobFunction combine = nullptr, int flags = kJobFlagReleaseNow);
void ScheduleMultipleJobs(JobFence& fence, const JobFunctionAndData* jobs, int count, const JobFence& dependsOn, int flags = kJobFlagReleaseNow);
void ScheduleMultipleJobs(JobFence& fence, const JobFunctionAndData* jobs, int count, int flags = kJobFlagReleaseNow);

// Waits until the fence is done, then clears it.
void SyncFence(JobFence& fence);
void SyncFenceNoClear(const JobFence& fence);
// Waits for all fences (combined into one group), then clears them.
void SyncFences(JobFence* fences, int count);
bool IsFenceDone(const JobFence& fence);
