// Collects groups for the main queue and hands them to the workers in one step: a batch costs
// one enqueue and one wake-up instead of one per group. Waiting on a fence of a group still in
// the batch releases that group on the waiting thread.
#pragma once
#include <cstdint>
#include "engine/core/jobs/JobTypes.h"

class JobBatchDispatcher
{
public:
    // maxJobs: the batch is kicked once this many jobs are scheduled; -1 no limit, -2 the worker
    // count (at least 1). flags: kJobFlagNoDefaultDependency.
    explicit JobBatchDispatcher(int flags = 0, int maxJobs = -1);
    // Kicks what is pending.
    ~JobBatchDispatcher();
    JobBatchDispatcher(const JobBatchDispatcher&) = delete;
    JobBatchDispatcher& operator=(const JobBatchDispatcher&) = delete;

    void KickJobs();
    // Sync and clear the fence about to be overwritten, then store the new one.
    void ScheduleJobDepends(JobFence& fence, JobFunction function, void* userData, const JobFence& dependsOn);
    void ScheduleJobForEachDepends(JobFence& fence, JobForEachFunction function, void* userData, uint32_t iterations,
                                   const JobFence& dependsOn, JobFunction combine = nullptr);
    // No fence gives the empty fence, equal fences that fence; otherwise the batch is kicked and
    // a group that completes after every fence is made.
    void CombineDependencies(JobFence& result, const JobFence* fences, int count);

    int GetScheduledJobCount() const { return m_ScheduledJobs; }

private:
    void Add(JobGroup* group, JobFence& fence, uint32_t jobCount, uint32_t scheduledCount);

    JobGroup* m_FirstGroup;
    JobGroup* m_LastGroup;
    JobFence m_DefaultDependency;
    int m_MaxJobs;
    int m_ScheduledJobs;
    // The jobs the held groups will run, for the queue's pending count at the kick.
    int m_BatchedJobs;
};

// The engine's global batch; code that waits on fences of jobs it put there kicks it first.
JobBatchDispatcher* GetJobBatchDispatcher();
