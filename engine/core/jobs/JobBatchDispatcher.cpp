#include "engine/core/jobs/JobBatchDispatcher.h"
#include "engine/core/jobs/JobGroup.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/threads/AtomicQueue.h"

static JobQueue& BatchQueue()
{
    JobQueue* queue = GetJobQueue();
    if (queue == nullptr)
        FatalErrorString("A job batch was used while no job queue exists: call InitializeJobQueues first");
    return *queue;
}

JobBatchDispatcher::JobBatchDispatcher(int flags, int maxJobs)
    : m_FirstGroup(nullptr), m_LastGroup(nullptr), m_MaxJobs(maxJobs), m_ScheduledJobs(0), m_BatchedJobs(0)
{
    JobQueue& queue = BatchQueue();
    if ((flags & kJobFlagNoDefaultDependency) == 0)
        m_DefaultDependency = queue.GetCompletedFence();
    if (maxJobs == -2)
        m_MaxJobs = queue.GetWorkerCount() > 1 ? queue.GetWorkerCount() : 1;
}

JobBatchDispatcher::~JobBatchDispatcher()
{
    KickJobs();
}

void JobBatchDispatcher::ScheduleJobDepends(JobFence& fence, JobFunction function, void* userData, const JobFence& dependsOn)
{
    SyncFence(fence);
    JobGroup* group = BatchQueue().AllocateGroup(1, dependsOn.group != nullptr ? dependsOn : m_DefaultDependency);
    JobNode* job = static_cast<JobNode*>(group->jobs.LoadPointer());
    job->function.plain = function;
    job->userData = userData;
    Add(group, fence, 1, 1);
}

void JobBatchDispatcher::ScheduleJobForEachDepends(JobFence& fence, JobForEachFunction function, void* userData, uint32_t iterations,
                                                   const JobFence& dependsOn, JobFunction combine)
{
    SyncFence(fence);
    if (iterations == 0)
    {
        // As on the queue: the combine step still runs once.
        if (combine != nullptr)
            ScheduleJobDepends(fence, combine, userData, dependsOn);
        return;
    }
    JobGroup* group =
        BatchQueue().AllocateForEachGroup(function, userData, iterations, combine, dependsOn.group != nullptr ? dependsOn : m_DefaultDependency);
    // The queue's pending count takes the group's jobs; the batch's limit counts iterations.
    Add(group, fence, group->remaining.load(std::memory_order_relaxed) - (combine != nullptr ? 1u : 0u), iterations);
}

void JobBatchDispatcher::Add(JobGroup* group, JobFence& fence, uint32_t jobCount, uint32_t scheduledCount)
{
    // The batch holds a reference until the kick hands the group to the release queue.
    group->remaining.fetch_or(kJobGroupOwnerFlag);
    if (m_LastGroup != nullptr)
        m_LastGroup->listNode->SetNext(group->listNode);
    else
        m_FirstGroup = group;
    m_LastGroup = group;
    fence = JobFence{group, int32_t(FenceVersion(group->jobs.LoadVersion() + 2))};
    m_BatchedJobs += int(jobCount);
    m_ScheduledJobs += int(scheduledCount);
    if (m_MaxJobs != -1 && m_ScheduledJobs >= m_MaxJobs)
        KickJobs();
}

void JobBatchDispatcher::KickJobs()
{
    if (m_FirstGroup == nullptr)
        return;
    JobQueue& queue = BatchQueue();
    queue.m_PendingJobs.fetch_add(m_BatchedJobs);
    queue.m_ReleaseQueue->EnqueueAll(m_FirstGroup->listNode, m_LastGroup->listNode);
    queue.WakeWorkers(uint32_t(m_BatchedJobs));
    m_FirstGroup = m_LastGroup = nullptr;
    m_ScheduledJobs = 0;
    m_BatchedJobs = 0;
    queue.RunWhileSynchronous();
}

void JobBatchDispatcher::CombineDependencies(JobFence& result, const JobFence* fences, int count)
{
    if (count <= 0)
    {
        result = JobFence();
        return;
    }
    bool allEqual = true;
    for (int i = 1; i < count && allEqual; ++i)
        allEqual = fences[i] == fences[0];
    if (allEqual)
    {
        result = fences[0];
        return;
    }
    KickJobs();
    result = BatchQueue().CombineFences(fences, count);
}
