#include "engine/core/jobs/JobQueue.h"
#include <chrono>
#include <new>
#include "engine/core/bootconfig/BootConfigOptions.h"
#include "engine/core/format/CompositeFormat.h"
#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/core/jobs/JobBatchDispatcher.h"
#include "engine/core/jobs/JobGroup.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/ThreadLocalSlot.h"
#include "engine/core/threads/AtomicQueue.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/core/threads/Semaphore.h"
#include "engine/core/threads/SpinLock.h"
#include "engine/core/threads/Thread.h"
#include "engine/core/system/HostFacts.h"

namespace
{
// Groups (through their list nodes) and job nodes are recycled through two stacks shared by
// every queue; they exist while any queue does.
SpinLock s_FreeStacksLock;
int s_QueueCount = 0;
AtomicStack* s_FreeGroups = nullptr;
AtomicStack* s_FreeJobs = nullptr;

JobQueue* s_MainQueue = nullptr;
BackgroundJobQueue* s_BackgroundQueue = nullptr;
JobBatchDispatcher* s_GlobalBatch = nullptr;

// A thread that blocks on a fence parks one of these on the group's waiter list. The completing
// job signals it, and so does a waker that finds no worker waiting for a job it made ready; owed
// counts the signals promised to the thread and not yet taken, so that none is left behind.
struct WakeUpHolder
{
    PlatformSemaphore semaphore;
    int owed = 0;
};
ThreadLocalSlot<WakeUpHolder*> s_WakeUpHolder;

WakeUpHolder& ThisThreadsWakeUpHolder()
{
    WakeUpHolder* holder = s_WakeUpHolder.Get();
    if (holder == nullptr)
    {
        holder = REDER_NEW(WakeUpHolder, kMemThread)();
        holder->semaphore.Create();
        s_WakeUpHolder.Set(holder);
    }
    return *holder;
}

// What the current thread does once the job it runs is done: a worker of `queue` looks for more
// work, and so does a thread waiting on a fence of `queue` until `waitedGroup` completes. The
// completing job then wakes one worker less: its own thread takes the next ready job. A waiter
// whose group completes before it took one (pickupOwed) wakes that worker as it leaves.
struct JobRunner
{
    const JobQueue* queue = nullptr;
    const JobGroup* waitedGroup = nullptr;
    bool pickupOwed = false;
};
thread_local JobRunner t_Runner;

class WaitingRunner
{
public:
    WaitingRunner(const JobQueue* queue, const JobGroup* group) : m_Saved(t_Runner) { t_Runner = JobRunner{queue, group}; }
    ~WaitingRunner() { t_Runner = m_Saved; }
    WaitingRunner(const WaitingRunner&) = delete;
    WaitingRunner& operator=(const WaitingRunner&) = delete;

private:
    JobRunner m_Saved;
};

// The function of wake-up nodes; never called, only compared.
void WakeUpMarker(void*) {}
// The jobs of a combining group only wait for their dependency.
void DependencyJob(void*, uint32_t) {}

AtomicNode* NewListNode()
{
    // Allocated as the release queue allocates its dummy: the queue may keep and free any of them.
    return static_cast<AtomicNode*>(MallocWithLabel(sizeof(AtomicNode), alignof(AtomicNode), kMemThread, kAllocateOptionNone, __FILE__, __LINE__));
}

JobNode* AllocateJobNode()
{
    if (AtomicNode* node = s_FreeJobs->Pop())
        return AsJobNode(node);
    return static_cast<JobNode*>(REDER_MALLOC_ALIGNED(kMemThread, sizeof(JobNode), alignof(JobNode)));
}

void FreeJobNode(JobNode* job)
{
    s_FreeJobs->Push(AsAtomicNode(job));
}

void FreeDependencies(JobGroup* group)
{
    REDER_FREE(kMemTempJobAlloc, group->dependencies);
    group->dependencies = nullptr;
    group->dependencyCount = 0;
}

void FreeGroup(JobGroup* group)
{
    FreeDependencies(group);
    s_FreeGroups->Push(group->listNode);
}

void AcquireFreeStacks()
{
    SpinLock::AutoLock lock(s_FreeStacksLock);
    if (s_QueueCount++ == 0)
    {
        s_FreeGroups = CreateAtomicStack();
        s_FreeJobs = CreateAtomicStack();
    }
}

void ReleaseFreeStacks()
{
    SpinLock::AutoLock lock(s_FreeStacksLock);
    if (--s_QueueCount != 0)
        return;
    for (AtomicNode* node = s_FreeGroups->PopAll(); node != nullptr;)
    {
        AtomicNode* next = node->_next;
        JobGroup* group = static_cast<JobGroup*>(node->data[0]);
        FreeDependencies(group);
        group->~JobGroup();
        REDER_FREE(kMemThread, group);
        FreeWithLabel(node, kMemThread);
        node = next;
    }
    for (AtomicNode* node = s_FreeJobs->PopAll(); node != nullptr;)
    {
        AtomicNode* next = node->_next;
        REDER_FREE(kMemThread, node);
        node = next;
    }
    DestroyAtomicStack(s_FreeGroups);
    DestroyAtomicStack(s_FreeJobs);
    s_FreeGroups = s_FreeJobs = nullptr;
}

uint32_t JobCountOf(JobGroup* group)
{
    const uint32_t remaining = group->remaining.load(std::memory_order_acquire) & ~kJobGroupOwnerFlag;
    return group->combineFunction != nullptr ? remaining - 1 : remaining;
}

JobFence FenceFor(JobGroup* group, uint64_t scheduledVersion)
{
    return JobFence{group, int32_t(FenceVersion(scheduledVersion + 2))};
}

bool IsDone(JobGroup* group, uint32_t fenceVersion)
{
    const uint32_t version = FenceVersion(group->jobs.LoadVersion());
    return version != fenceVersion - 2 && version != fenceVersion - 1;
}
}

// ---------------------------------------------------------------------------------------------
// Queue life

JobQueue::JobQueue(int workerCount, uint64_t tempAllocatorSize, int processorBase, int /*flags*/, const char* threadNamePrefix, const char* threadName,
                   JobWorkerStart start)
    : m_WorkerCount(workerCount < 0 ? 0 : workerCount)
    , m_Workers(nullptr)
    , m_WorkerStart(start)
    , m_WorkerSemaphore(workerCount < 0 ? 0 : workerCount)
    , m_PendingJobs(0)
    , m_ActiveWorkers(0)
    , m_QuitMode(kRunning)
    , m_Synchronous(workerCount <= 0)
    , m_ThreadNamePrefix(threadNamePrefix)
    , m_ThreadName(threadName)
{
    AcquireFreeStacks();
    m_ReleaseQueue = CreateAtomicQueue(kMemThread);

    // An empty group marked complete stands for "no dependency".
    JobGroup* completed = AllocateGroup(0, JobFence());
    const uint64_t version = completed->jobs.LoadVersion();
    completed->jobs.Store(nullptr, version + 2);
    m_CompletedFence = FenceFor(completed, version);

    const int count = GetWorkerCount();
    if (count == 0)
        return;
    m_Workers = static_cast<Thread*>(REDER_MALLOC_ALIGNED(kMemThread, sizeof(Thread) * size_t(count), alignof(Thread)));
    for (int i = 0; i < count; ++i)
    {
        Thread* worker = new (&m_Workers[i]) Thread();
        worker->SetName(FormatComposite("{0}.{1} {2}", m_ThreadNamePrefix, m_ThreadName, int32_t(i)).c_str());
        worker->SetTempAllocatorSize(tempAllocatorSize);
        worker->SetPriority(kNormalPriority);
    }
    m_ProcessorBase = processorBase;
    if (start == JobWorkerStart::WithQueue)
        StartWorkers(count);
}

void JobQueue::StartWorkers(int wanted)
{
    Mutex::AutoLock lock(m_StartLock);
    const int count = GetWorkerCount();
    int started = m_StartedWorkers.load(std::memory_order_relaxed);
    for (; wanted > 0 && started < count && m_QuitMode.load() == kRunning; --wanted, ++started)
    {
        const int mask = m_ProcessorBase < 0 ? -1 : int(1u << uint32_t((started + m_ProcessorBase) % 32));
        m_Workers[started].Run(WorkerEntry, this, 0, mask);
        m_StartedWorkers.store(started + 1, std::memory_order_release);
    }
}

JobQueue::~JobQueue()
{
    Shutdown(kStopNow);
    // Groups the stopped workers never took from the release queue (a batch's groups that a
    // waiting thread already ran, for one) would otherwise be lost with the queue.
    while (AtomicNode* queued = m_ReleaseQueue->Dequeue())
        ReleaseQueuedGroup(queued);
    DestroyAtomicQueue(m_ReleaseQueue, kMemThread);
    // Recycled only now: until here it had to stay the one group that means "no dependency".
    FreeGroup(m_CompletedFence.group);
    ReleaseFreeStacks();
}

void JobQueue::Shutdown(QuitMode mode)
{
    int32_t running = kRunning;
    if (!m_QuitMode.compare_exchange_strong(running, mode))
        return;
    const int count = GetWorkerCount();
    for (int i = 0; i < count; ++i)
        m_WorkerSemaphore.Signal(1);
    // A start in progress finishes first; none follows, the quit mode being set. Not held while
    // joining: a worker finishing its last jobs may still wake others.
    m_StartLock.BlockUntilUnlocked();
    for (int i = 0; i < count; ++i)
    {
        m_Workers[i].WaitForExit(true);
        m_Workers[i].~Thread();
    }
    REDER_FREE(kMemThread, m_Workers);
    m_Workers = nullptr;
    m_WorkerCount.store(0, std::memory_order_relaxed);
    // Clean-up code may still schedule work: without workers it runs on the scheduling thread
    // instead of waiting forever in a queue nobody reads.
    m_Synchronous.store(true, std::memory_order_release);
}

void JobQueue::SetWorkerPriority(int level)
{
    for (int i = 0; i < GetWorkerCount(); ++i)
        m_Workers[i].SetPriority(level);
}

const Thread& JobQueue::GetWorker(int index) const
{
    return m_Workers[index];
}

void* JobQueue::WorkerEntry(void* queue)
{
    static_cast<JobQueue*>(queue)->WorkerLoop();
    return nullptr;
}

void JobQueue::WorkerLoop()
{
    const int maxIdleRounds = kBootMaxLoopsNoJobBeforeIdle.Read();
    t_Runner = JobRunner{this, nullptr};
    m_ActiveWorkers.fetch_add(1);
    int idleRounds = 0;
    while (m_QuitMode.load() != kStopNow)
    {
        if (ExecuteOneJob())
        {
            idleRounds = 0;
            continue;
        }
        if (m_QuitMode.load() == kStopWhenIdle)
            break;
        // A round of watching for work takes the place of Thread::Sleep(0): a zero sleep still
        // costs a timer's slack (tens of microseconds) while released jobs wait.
        const bool workExpected = JobWorkerShouldSpin(idleRounds, maxIdleRounds, m_PendingJobs.load(), m_ActiveWorkers.load());
        if (SpinUntilWoken())
        {
            idleRounds = 0;
            continue;
        }
        if (workExpected)
        {
            ++idleRounds;
            continue;
        }
        // Another waker may have taken back the token left for this worker: one more look, now
        // that wakers no longer count it as watching, before it blocks.
        if (ExecuteOneJob())
        {
            idleRounds = 0;
            continue;
        }
        m_ActiveWorkers.fetch_sub(1);
        m_WorkerSemaphore.WaitForSignal();
        m_ActiveWorkers.fetch_add(1);
        PassOnWakes();
        idleRounds = 0;
    }
    m_ActiveWorkers.fetch_sub(1);
}

namespace
{
int64_t NanosecondsNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Between clock reads, so that the clock costs little next to the pauses.
constexpr int kPausesPerClockRead = 64;
constexpr int kMaxPausesBetweenLooks = 64;
}

bool JobQueue::TakeWakeToken()
{
    int32_t tokens = m_WakeTokens.load(std::memory_order_relaxed);
    while (tokens > 0)
    {
        if (m_WakeTokens.compare_exchange_weak(tokens, tokens - 1, std::memory_order_seq_cst, std::memory_order_relaxed))
            return true;
    }
    return false;
}

// Watches the wake tokens with plain loads (no line is written while nothing happens) for a short
// while; true when it took one. A waker that counted this worker as spinning left a token instead
// of a signal, so the final look after leaving the count decides.
bool JobQueue::SpinUntilWoken()
{
    m_SpinningWorkers.fetch_add(1, std::memory_order_seq_cst);
    const int64_t deadline = NanosecondsNow() + kJobIdleSpinNanoseconds;
    bool woken = false;
    for (int round = 1; !woken; ++round)
    {
        if (m_QuitMode.load(std::memory_order_relaxed) != kRunning)
            break;
        if (m_WakeTokens.load(std::memory_order_relaxed) > 0)
            woken = TakeWakeToken();
        else if (round % kPausesPerClockRead == 0 && NanosecondsNow() >= deadline)
            break;
        SpinPause();
    }
    m_SpinningWorkers.fetch_sub(1, std::memory_order_seq_cst);
    woken = woken || TakeWakeToken();
    // A token left beside the one taken, or by a waker that still counted this worker as watching
    // after it took its own, has no watcher for it now: it goes to a sleeping worker.
    if (woken && m_WakeTokens.load(std::memory_order_seq_cst) > 0)
        WakeForSurplusTokens();
    return woken || m_QuitMode.load() != kRunning;
}

// Wakers at the same moment may each have counted the same watching worker and left it a token:
// tokens that no watching worker is left to take go to sleeping workers instead, from the worker
// that took its own (off the scheduling thread's path), so that no job waits for a busy worker.
void JobQueue::WakeForSurplusTokens()
{
    int32_t surplus = m_WakeTokens.load(std::memory_order_seq_cst) - m_SpinningWorkers.load(std::memory_order_seq_cst);
    int32_t taken = 0;
    for (; surplus > 0 && TakeWakeToken(); --surplus)
        ++taken;
    if (taken == 0)
        return;
    if (taken > 1)
    {
        const int count = GetWorkerCount();
        int32_t owed = m_OwedWakes.load(std::memory_order_relaxed);
        while (!m_OwedWakes.compare_exchange_weak(owed, owed + taken - 1 < count ? owed + taken - 1 : count, std::memory_order_acq_rel,
                                                  std::memory_order_relaxed))
        {
        }
    }
    SignalWorker();
}

void JobQueue::WakeWorkers(uint32_t jobCount)
{
    const int count = GetWorkerCount();
    if (count == 0 || jobCount == 0)
        return;
    const int wanted = jobCount < uint32_t(count) ? int(jobCount) : count;
    int32_t tokens = m_WakeTokens.load(std::memory_order_relaxed);
    int32_t added;
    do
    {
        added = tokens + wanted < count ? wanted : count - tokens;
    } while (!m_WakeTokens.compare_exchange_weak(tokens, tokens + added, std::memory_order_seq_cst, std::memory_order_relaxed));
    // Spinning workers take the tokens; only the rest needs the semaphore.
    const int spinning = m_SpinningWorkers.load(std::memory_order_seq_cst);
    const int woken = wanted - spinning;
    // Tokens beyond the workers seen spinning are taken back, so that they do not send workers
    // that block later on a useless round. A worker that started spinning since may have one.
    for (int excess = added - (spinning < added ? spinning : added); excess > 0 && TakeWakeToken(); --excess)
    {
    }
    if (woken <= 0)
        return;
    // Workers that start as jobs come: more only when the started ones are all busy.
    const int started = m_StartedWorkers.load(std::memory_order_acquire);
    if (started < count && m_WorkerStart == JobWorkerStart::WithFirstJob)
        StartWorkers(count);
    else if (started < count)
    {
        const int idle = started - m_ActiveWorkers.load();
        if (woken > idle)
            StartWorkers(woken - (idle > 0 ? idle : 0));
    }
    // One signal here; the woken workers pass on the rest, so the scheduling thread pays for a
    // single system call whatever the number of jobs.
    if (woken > 1)
    {
        int32_t owed = m_OwedWakes.load(std::memory_order_relaxed);
        while (!m_OwedWakes.compare_exchange_weak(owed, owed + woken - 1 < count ? owed + woken - 1 : count, std::memory_order_acq_rel,
                                                  std::memory_order_relaxed))
        {
        }
    }
    SignalWorker();
}

void JobQueue::SignalWorker()
{
    if (m_WorkerSemaphore.Signal(1) > 0)
        return;
    // No worker waits: every one is busy or about to look for work. A thread asleep on a fence
    // runs the job instead of leaving it to a worker that may be busy for long.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (m_SleepingWaiter.load(std::memory_order_seq_cst) == nullptr)
        return;
    if (PlatformSemaphore* waiter = m_SleepingWaiter.exchange(nullptr, std::memory_order_seq_cst))
        waiter->Signal();
}

// Two of the wakes owed, so that they spread as a tree.
void JobQueue::PassOnWakes()
{
    for (int i = 0; i < 2; ++i)
    {
        int32_t owed = m_OwedWakes.load(std::memory_order_relaxed);
        do
        {
            if (owed <= 0)
                return;
        } while (!m_OwedWakes.compare_exchange_weak(owed, owed - 1, std::memory_order_acq_rel, std::memory_order_relaxed));
        SignalWorker();
    }
}

void JobQueue::RunWhileSynchronous()
{
    if (!IsSynchronous())
        return;
    while (ExecuteOneJob())
    {
    }
}

bool JobQueue::HasDependency(const JobFence& fence) const
{
    return fence.group != nullptr && fence.group != m_CompletedFence.group;
}

// ---------------------------------------------------------------------------------------------
// Groups

JobGroup* JobQueue::AllocateGroup(uint32_t jobCount, const JobFence& dependency)
{
    AtomicNode* node = s_FreeGroups->Pop();
    JobGroup* group;
    if (node != nullptr)
    {
        group = static_cast<JobGroup*>(node->data[0]);
    }
    else
    {
        node = NewListNode();
        group = new (REDER_MALLOC_ALIGNED(kMemThread, sizeof(JobGroup), alignof(JobGroup))) JobGroup();
        group->dependencies = nullptr;
        node->data[0] = group;
    }
    node->SetNext(nullptr);
    group->listNode = node;

    const uint64_t version = group->jobs.LoadVersion();
    JobNode* first = nullptr;
    JobNode* last = nullptr;
    for (uint32_t i = 0; i < jobCount; ++i)
    {
        JobNode* job = AllocateJobNode();
        SetJobNext(job, nullptr);
        job->group = group;
        job->flagsAndIndex = 0;
        job->completionVersion = version + 2;
        if (last != nullptr)
            SetJobNext(last, job);
        else
            first = job;
        last = job;
    }
    group->jobs.Store(first, version);
    group->remaining.store(jobCount, std::memory_order_relaxed);
    group->lastJob = last;
    group->combineFunction = nullptr;
    group->combineUserData = nullptr;
    FreeDependencies(group);
    group->dependency = dependency;
    return group;
}

JobFence JobQueue::Kick(JobGroup* group, int flags)
{
    // Everything the group's jobs may change once released is read first.
    const uint64_t version = group->jobs.LoadVersion();
    const uint32_t jobCount = JobCountOf(group);
    JobNode* last = group->lastJob;
    const JobFence dependency = group->dependency;
    m_PendingJobs.fetch_add(int32_t(jobCount));
    if ((flags & kJobFlagReleaseNow) != 0)
    {
        JobNode* first = static_cast<JobNode*>(group->jobs.TakeAndSetVersion(version + 1));
        if (HasDependency(dependency))
            ChainAfterDependency(dependency, first, last);
        else
            m_ReadyJobs.PushAll(AsAtomicNode(first), AsAtomicNode(last));
    }
    else
    {
        group->remaining.fetch_or(kJobGroupOwnerFlag);
        m_ReleaseQueue->Enqueue(group->listNode);
    }
    WakeWorkers(jobCount);
    RunWhileSynchronous();
    return FenceFor(group, version);
}

// Places a released chain of jobs behind its dependency. A dependency that was scheduled but not
// released yet is released here, with its own dependency chain.
void JobQueue::ChainAfterDependency(JobFence dependency, JobNode* first, JobNode* last)
{
    while (HasDependency(dependency))
    {
        JobGroup* group = dependency.group;
        const uint32_t wanted = uint32_t(dependency.version);
        uint64_t version;
        void* jobs = group->jobs.Load(version);
        if (FenceVersion(version) == wanted - 2)
        {
            if (jobs != nullptr && group->jobs.TakeIfMatch(jobs, version) == jobs)
            {
                // Read only now: until the take the group may complete and be reused.
                JobNode* groupLast = group->lastJob;
                const JobFence groupDependency = group->dependency;
                // Released by us, so nothing of it runs yet: the chain waits on its empty list.
                group->jobs.ReplacePointerIfVersion(first, reinterpret_cast<void**>(&last->next), version + 1);
                first = static_cast<JobNode*>(jobs);
                last = groupLast;
                dependency = groupDependency;
                continue;
            }
            ++version; // someone else released it meanwhile
        }
        if (FenceVersion(version) == wanted - 1)
        {
            if (group->jobs.ReplacePointerIfVersion(first, reinterpret_cast<void**>(&last->next), version))
                return;
        }
        break; // complete
    }
    m_ReadyJobs.PushAll(AsAtomicNode(first), AsAtomicNode(last));
}

bool JobQueue::ExecuteJob(JobNode* job, uint64_t completionVersion, uint32_t decrement)
{
    m_PendingJobs.fetch_sub(1);
    JobGroup* group = job->group;
    const uint32_t flags = job->flagsAndIndex;
    const uint32_t index = flags & kJobIndexMask;
    const JobFence dependency = (flags & kJobIsDependencyJob) != 0 ? group->dependencies[index] : group->dependency;
    if (HasDependency(dependency))
        ResolveDependency(dependency);

    // Read before our decrement: afterwards another job may complete the group and it may be reused.
    const JobFunction combine = group->combineFunction;
    void* combineUserData = group->combineUserData;
    if ((flags & kJobClaimsIterations) != 0)
    {
        AddClaimingJob(job);
        const uint32_t count = group->iterationCount;
        for (uint32_t i = group->nextIteration.fetch_add(1, std::memory_order_relaxed); i < count;
             i = group->nextIteration.fetch_add(1, std::memory_order_relaxed))
            job->function.withIndex(job->userData, i);
    }
    else if ((flags & kJobCallWithIndex) != 0)
    {
        job->function.withIndex(job->userData, index);
    }
    else
    {
        job->function.plain(job->userData);
    }

    uint32_t remaining = group->remaining.fetch_sub(decrement, std::memory_order_acq_rel) - decrement;
    if (combine != nullptr && (remaining & ~kJobGroupOwnerFlag) == 1)
    {
        combine(combineUserData);
        remaining = group->remaining.fetch_sub(1, std::memory_order_acq_rel) - 1;
    }
    else if ((remaining & ~kJobGroupOwnerFlag) != 0)
    {
        FreeJobNode(job);
        return false;
    }

    // A combined group's fence list goes before its waiters wake: a worker the system pauses
    // between the two would otherwise hold the waiter's frame memory for frames.
    if (remaining == 0)
        FreeDependencies(group);
    ReleaseWaiters(static_cast<JobNode*>(group->jobs.TakeAndSetVersion(completionVersion)),
                   t_Runner.queue == this && t_Runner.waitedGroup != group);
    if (remaining == 0)
        FreeGroup(group);
    FreeJobNode(job);
    return true;
}

// Another job for the iterations, while at least two are left (one for this job, one for it)
// and the group's limit allows.
void JobQueue::AddClaimingJob(const JobNode* job)
{
    JobGroup* group = job->group;
    if (group->nextIteration.load(std::memory_order_relaxed) + 1 >= group->iterationCount)
        return;
    uint32_t made = group->claimingJobs.load(std::memory_order_relaxed);
    do
    {
        if (made >= group->claimingJobLimit)
            return;
    } while (!group->claimingJobs.compare_exchange_weak(made, made + 1, std::memory_order_relaxed));
    // Counted before it is published; this job's own count keeps the group from completing.
    group->remaining.fetch_add(1, std::memory_order_acq_rel);
    m_PendingJobs.fetch_add(1);
    JobNode* added = AllocateJobNode();
    SetJobNext(added, nullptr);
    added->function = job->function;
    added->userData = job->userData;
    added->flagsAndIndex = job->flagsAndIndex;
    added->group = group;
    added->completionVersion = job->completionVersion;
    m_ReadyJobs.Push(AsAtomicNode(added));
    WakeWorkers(1);
}

void JobQueue::ReleaseWaiters(JobNode* list, bool runnerLooksOn)
{
    JobNode* first = nullptr;
    JobNode* last = nullptr;
    uint32_t count = 0;
    while (list != nullptr)
    {
        JobNode* next = list->next;
        if (list->function.plain == WakeUpMarker)
        {
            static_cast<WakeUpHolder*>(list->userData)->semaphore.Signal();
            FreeJobNode(list);
        }
        else
        {
            SetJobNext(list, nullptr);
            if (last != nullptr)
                SetJobNext(last, list);
            else
                first = list;
            last = list;
            ++count;
        }
        list = next;
    }
    if (first == nullptr)
        return;
    m_ReadyJobs.PushAll(AsAtomicNode(first), AsAtomicNode(last));
    if (runnerLooksOn)
        t_Runner.pickupOwed = true;
    WakeWorkers(runnerLooksOn ? count - 1 : count);
}

// Releases a scheduled group on this thread and runs its first job here. Answers 1 when that
// completed the group, -1 when other jobs remain, 0 when the release failed or went to a
// dependency.
int JobQueue::KickAndRun(JobGroup* group, JobNode* first, uint64_t version, uint32_t decrement)
{
    if (group->jobs.TakeIfMatch(first, version) == first)
    {
        // Read only now: until the take the group may complete and be reused.
        JobNode* last = group->lastJob;
        const JobFence dependency = group->dependency;
        if (!HasDependency(dependency))
        {
            JobNode* rest = first->next;
            if (rest != nullptr)
            {
                // This thread runs the first job; the rest are for workers, or for a thread
                // asleep on a fence when no worker is free.
                uint32_t others = 0;
                const uint32_t wanted = uint32_t(GetWorkerCount());
                for (JobNode* job = rest; job != nullptr && others < wanted; job = job == last ? nullptr : job->next)
                    ++others;
                m_ReadyJobs.PushAll(AsAtomicNode(rest), AsAtomicNode(last));
                WakeWorkers(others);
            }
            ExecuteJob(first, version + 2, decrement);
            return rest == nullptr ? 1 : -1;
        }
        ChainAfterDependency(dependency, first, last);
    }
    if ((decrement & kJobGroupOwnerFlag) != 0)
        DropOwnerFlag(group);
    return 0;
}

void JobQueue::ReleaseQueuedGroup(AtomicNode* node)
{
    // The queue hands back another node carrying the group: from now on that one is its node.
    JobGroup* group = static_cast<JobGroup*>(node->data[0]);
    group->listNode = node;
    uint64_t version;
    void* jobs = group->jobs.Load(version);
    if (jobs != nullptr && (version & 1) == 0)
        KickAndRun(group, static_cast<JobNode*>(jobs), version, 1 | kJobGroupOwnerFlag);
    else
        DropOwnerFlag(group);
}

void JobQueue::DropOwnerFlag(JobGroup* group)
{
    const uint32_t remaining = group->remaining.fetch_add(kJobGroupOwnerFlag, std::memory_order_acq_rel) + kJobGroupOwnerFlag;
    if (remaining != 0)
        return;
    // The last job may still be publishing the completion.
    while ((group->jobs.LoadVersion() & 1) != 0)
        SpinPause();
    FreeGroup(group);
}

void JobQueue::ResolveDependency(const JobFence& dependency)
{
    JobGroup* group = dependency.group;
    const uint32_t wanted = uint32_t(dependency.version);
    uint64_t version;
    void* jobs = group->jobs.Load(version);
    if (FenceVersion(version) == wanted - 2)
    {
        DebugStringToFile("JobQueue::ResolveDependency should no longer be used. (-2)", "", 361, kError);
        if (jobs != nullptr && KickAndRun(group, static_cast<JobNode*>(jobs), version, 1) == 1)
            return;
    }
    while (FenceVersion(group->jobs.LoadVersion()) == wanted - 1)
    {
        DebugStringToFile("JobQueue::ResolveDependency should no longer be used. (-1)", "", 373, kError);
        if (AtomicNode* ready = m_ReadyJobs.Pop())
        {
            JobNode* job = AsJobNode(ready);
            ExecuteJob(job, job->completionVersion, 1);
        }
        else
        {
            SpinPause();
        }
    }
}

bool JobQueue::ExecuteOneJob()
{
    if (AtomicNode* ready = m_ReadyJobs.Pop())
    {
        JobNode* job = AsJobNode(ready);
        ExecuteJob(job, job->completionVersion, 1);
        return true;
    }
    if (AtomicNode* queued = m_ReleaseQueue->Dequeue())
    {
        ReleaseQueuedGroup(queued);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Scheduling and waiting

JobFence JobQueue::ScheduleJob(JobFunction function, void* userData, const JobFence& dependsOn, int flags)
{
    JobGroup* group = AllocateGroup(1, dependsOn);
    JobNode* job = static_cast<JobNode*>(group->jobs.LoadPointer());
    job->function.plain = function;
    job->userData = userData;
    return Kick(group, flags);
}

JobFence JobQueue::ScheduleJobForEach(JobForEachFunction function, void* userData, uint32_t iterations, JobFunction combine,
                                      const JobFence& dependsOn, int flags)
{
    if (iterations == 0)
    {
        // Callers free their data in the combine step: it still runs, once, after the dependency.
        return combine != nullptr ? ScheduleJob(combine, userData, dependsOn, flags) : JobFence();
    }
    return Kick(AllocateForEachGroup(function, userData, iterations, combine, dependsOn), flags);
}

JobGroup* JobQueue::AllocateForEachGroup(JobForEachFunction function, void* userData, uint32_t iterations, JobFunction combine,
                                         const JobFence& dependency)
{
    // More jobs than threads could only wait for a thread.
    const uint32_t threads = uint32_t(GetWorkerCount()) + 1;
    const uint32_t limit = iterations < threads ? iterations : threads;
    const uint32_t first = limit < kFirstClaimingJobs ? limit : kFirstClaimingJobs;
    JobGroup* group = AllocateGroup(first, dependency);
    group->claimingJobs.store(first, std::memory_order_relaxed);
    group->claimingJobLimit = limit;
    for (JobNode* job = static_cast<JobNode*>(group->jobs.LoadPointer()); job != nullptr; job = job->next)
    {
        job->function.withIndex = function;
        job->userData = userData;
        job->flagsAndIndex = kJobCallWithIndex | kJobClaimsIterations;
    }
    group->nextIteration.store(0, std::memory_order_relaxed);
    group->iterationCount = iterations;
    if (combine != nullptr)
    {
        group->combineFunction = combine;
        group->combineUserData = userData;
        group->remaining.fetch_add(1, std::memory_order_relaxed);
    }
    return group;
}

JobFence JobQueue::ScheduleMultipleJobs(const JobFunctionAndData* jobs, int count, const JobFence& dependsOn, int flags)
{
    if (count <= 0)
        return JobFence();
    JobGroup* group = AllocateGroup(uint32_t(count), dependsOn);
    int index = 0;
    for (JobNode* job = static_cast<JobNode*>(group->jobs.LoadPointer()); job != nullptr; job = job->next, ++index)
    {
        job->function.plain = jobs[index].function;
        job->userData = jobs[index].userData;
    }
    return Kick(group, flags);
}

JobFence JobQueue::CombineFences(const JobFence* fences, int count)
{
    if (count <= 0)
        return JobFence();
    JobGroup* group = AllocateGroup(uint32_t(count), JobFence());
    group->dependencies = static_cast<JobFence*>(REDER_MALLOC(kMemTempJobAlloc, sizeof(JobFence) * size_t(count)));
    for (int i = 0; i < count; ++i)
        group->dependencies[i] = fences[i];
    group->dependencyCount = count;

    const uint64_t version = group->jobs.LoadVersion();
    JobNode* job = static_cast<JobNode*>(group->jobs.TakeAndSetVersion(version + 1));
    m_PendingJobs.fetch_add(count);
    for (uint32_t index = 0; job != nullptr; ++index)
    {
        JobNode* next = job->next; // before the job is published
        SetJobNext(job, nullptr);
        job->function.withIndex = DependencyJob;
        job->userData = group;
        job->flagsAndIndex = index | kJobCallWithIndex | kJobIsDependencyJob;
        if (HasDependency(fences[index]))
            ChainAfterDependency(fences[index], job, job);
        else
            m_ReadyJobs.Push(AsAtomicNode(job));
        job = next;
    }
    WakeWorkers(uint32_t(count));
    RunWhileSynchronous();
    return FenceFor(group, version);
}

void JobQueue::WaitForFence(const JobFence& fence)
{
    JobGroup* group = fence.group;
    if (group == nullptr)
        return;
    WaitingRunner runner(this, group);
    const uint32_t wanted = uint32_t(fence.version);
    WakeUpHolder* holder = nullptr;
    int owedAtEntry = 0;
    bool parked = false; // the group's completion signals this thread
    auto waitUntilComplete = [&] {
        uint64_t version;
        void* jobs = group->jobs.Load(version);
        if (FenceVersion(version) == wanted - 2 && jobs != nullptr && KickAndRun(group, static_cast<JobNode*>(jobs), version, 1) == 1)
            return;

        const int64_t spinDeadline = NanosecondsNow() + kJobIdleSpinNanoseconds;
        int pauses = 1;
        for (;;)
        {
            version = group->jobs.LoadVersion();
            if (FenceVersion(version) != wanted - 1)
                return;
            // Every look at the ready stack or the group takes a line from the workers that run the
            // jobs, so the pauses between looks double while nothing changes. (The pending count is
            // no hint: a waiter that released an unkicked batch put jobs there uncounted.)
            if (AtomicNode* ready = m_ReadyJobs.Pop())
            {
                t_Runner.pickupOwed = false;
                JobNode* job = AsJobNode(ready);
                ExecuteJob(job, job->completionVersion, 1);
                pauses = 1;
                continue;
            }
            if (!CurrentThread::IsMainThread() || NanosecondsNow() < spinDeadline)
            {
                for (int i = 0; i < pauses; ++i)
                    SpinPause();
                pauses = pauses < kMaxPausesBetweenLooks ? 2 * pauses : pauses;
                continue;
            }
            // Past a short spin the main thread sleeps until the completing job wakes it, or a job
            // comes that no worker is left to take.
            if (holder == nullptr)
            {
                holder = &ThisThreadsWakeUpHolder();
                owedAtEntry = holder->owed;
            }
            if (!parked)
            {
                if (!AddWaiter(group, holder, version))
                    continue; // completed meanwhile
                parked = true;
                ++holder->owed;
            }
            holder->owed += SleepUntilSignalled(holder->semaphore);
            pauses = 1;
        }
    };
    waitUntilComplete();
    // The completion's signal, and a waker's that took this thread after it last looked, may
    // still come: taken here, or the next sleep would end at once. Nested waits take only their own.
    while (holder != nullptr && holder->owed > owedAtEntry)
    {
        holder->semaphore.WaitForSignal();
        --holder->owed;
    }
    if (t_Runner.pickupOwed)
        WakeWorkers(1);
}

// Splices a wake-up node for the holder in front of the group's waiter list; false when the group
// moved past version (it completed) first.
bool JobQueue::AddWaiter(JobGroup* group, void* holder, uint64_t version)
{
    JobNode* node = AllocateJobNode();
    node->function.plain = WakeUpMarker;
    node->userData = holder;
    node->flagsAndIndex = 0;
    node->group = group;
    if (group->jobs.ReplacePointerIfVersion(node, reinterpret_cast<void**>(&node->next), version))
        return true;
    FreeJobNode(node);
    return false;
}

// Lists the waiter for wakers that find no worker waiting, then sleeps unless a job came before
// it was listed. Answers how the signals owed to the waiter changed: one fewer for the signal
// taken, one more when a waker took the listing and its signal is still to come.
int JobQueue::SleepUntilSignalled(PlatformSemaphore& semaphore)
{
    PlatformSemaphore* none = nullptr;
    const bool listed = m_SleepingWaiter.compare_exchange_strong(none, &semaphore, std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    int change = 0;
    if (!listed || m_ReadyJobs.IsEmpty())
    {
        semaphore.WaitForSignal();
        change = -1;
    }
    PlatformSemaphore* self = &semaphore;
    if (listed && !m_SleepingWaiter.compare_exchange_strong(self, nullptr, std::memory_order_seq_cst))
        ++change;
    return change;
}

// ---------------------------------------------------------------------------------------------
// Engine entry points

// mainWorkers -1: one worker per processor but the main thread's, at least one.
static void CreateJobQueue(int mainWorkers, int backgroundWorkers)
{
    if (s_MainQueue != nullptr)
    {
        ErrorString("The job queues exist already");
        return;
    }
    if (mainWorkers == -1)
    {
        const int count = HostProcessorCount() - 1;
        mainWorkers = count < 1 ? 1 : (count > 128 ? 128 : count);
    }
    s_MainQueue = REDER_NEW(JobQueue, kMemNewDelete)(mainWorkers, 256 * 1024, -1, 0, "Job", "Worker", JobWorkerStart::WithFirstJob);
    s_BackgroundQueue = REDER_NEW(BackgroundJobQueue, kMemJobScheduler)(backgroundWorkers);
    s_GlobalBatch = REDER_NEW(JobBatchDispatcher, kMemJobScheduler)(0, -1);
}

void InitializeJobQueues()
{
    CreateJobQueue(-1, 16);
}

void InitializeSynchronousJobQueues()
{
    CreateJobQueue(0, 0);
}

void InitializeJobQueuesWithWorkers(int mainWorkers)
{
    CreateJobQueue(mainWorkers < 0 ? 0 : (mainWorkers > 128 ? 128 : mainWorkers), 0);
}

void StopJobQueueWorkers()
{
    if (s_MainQueue == nullptr)
        return;
    s_GlobalBatch->KickJobs();
    s_MainQueue->Shutdown(JobQueue::kStopNow);
    s_BackgroundQueue->GetQueue().Shutdown(JobQueue::kStopWhenIdle);
}

void ShutdownJobQueues()
{
    if (s_MainQueue == nullptr)
        return;
    REDER_DELETE(s_GlobalBatch, kMemJobScheduler);
    REDER_DELETE(s_BackgroundQueue, kMemJobScheduler);
    REDER_DELETE(s_MainQueue, kMemNewDelete);
    s_GlobalBatch = nullptr;
    s_BackgroundQueue = nullptr;
    s_MainQueue = nullptr;
}

JobQueue* GetJobQueue()
{
    return s_MainQueue;
}

BackgroundJobQueue* GetBackgroundJobQueue()
{
    return s_BackgroundQueue;
}

JobBatchDispatcher* GetJobBatchDispatcher()
{
    return s_GlobalBatch;
}

int GetJobQueueWorkerCount()
{
    return s_MainQueue != nullptr ? s_MainQueue->GetWorkerCount() : 0;
}

bool ExecuteOneJobQueueJob()
{
    return s_MainQueue != nullptr && s_MainQueue->ExecuteOneJob();
}

static JobQueue* RequireJobQueue()
{
    if (s_MainQueue == nullptr)
        FatalErrorString("Jobs were scheduled while no job queue exists: call InitializeJobQueues first");
    return s_MainQueue;
}

void ScheduleJob(JobFence& fence, JobFunction function, void* userData, int flags)
{
    ScheduleJobDepends(fence, function, userData, JobFence(), flags);
}

JobFence ScheduleJob(JobFunction function, void* userData, int flags)
{
    JobFence fence;
    ScheduleJobDepends(fence, function, userData, JobFence(), flags);
    return fence;
}

void ScheduleJobDepends(JobFence& fence, JobFunction function, void* userData, const JobFence& dependsOn, int flags)
{
    SyncFence(fence);
    if (JobQueue* queue = RequireJobQueue())
        fence = queue->ScheduleJob(function, userData, dependsOn, flags);
}

void ScheduleJobForEach(JobFence& fence, JobForEachFunction function, void* userData, uint32_t iterations, JobFunction combine, int flags)
{
    ScheduleJobForEachDepends(fence, function, userData, iterations, JobFence(), combine, flags);
}

void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunction function, void* userData, uint32_t iterations, const JobFence& dependsOn,
                               JobFunction combine, int flags)
{
    SyncFence(fence);
    if (JobQueue* queue = RequireJobQueue())
        fence = queue->ScheduleJobForEach(function, userData, iterations, combine, dependsOn, flags);
}

void ScheduleMultipleJobs(JobFence& fence, const JobFunctionAndData* jobs, int count, const JobFence& dependsOn, int flags)
{
    SyncFence(fence);
    if (JobQueue* queue = RequireJobQueue())
        fence = queue->ScheduleMultipleJobs(jobs, count, dependsOn, flags);
}

void ScheduleMultipleJobs(JobFence& fence, const JobFunctionAndData* jobs, int count, int flags)
{
    ScheduleMultipleJobs(fence, jobs, count, JobFence(), flags);
}

void SyncFence(JobFence& fence)
{
    SyncFenceNoClear(fence);
    fence = JobFence();
}

void SyncFenceNoClear(const JobFence& fence)
{
    if (fence.group == nullptr)
        return;
    if (JobQueue* queue = RequireJobQueue())
        queue->WaitForFence(fence);
}

void SyncFences(JobFence* fences, int count)
{
    if (count <= 0)
        return;
    // The waited groups may sit in the global batch: hand it to the workers before combining.
    if (s_GlobalBatch != nullptr)
        s_GlobalBatch->KickJobs();
    if (JobQueue* queue = RequireJobQueue())
        queue->WaitForFence(queue->CombineFences(fences, count));
    for (int i = 0; i < count; ++i)
        fences[i] = JobFence();
}

bool IsFenceDone(const JobFence& fence)
{
    return fence.group == nullptr || IsDone(fence.group, uint32_t(fence.version));
}
