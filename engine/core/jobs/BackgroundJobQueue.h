// A queue of low-priority workers for long work, with a queue of calls to be made on the main
// thread once per frame (ExecuteMainThreadJobs, run by a player-loop step).
#pragma once
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/memory/MemLabel.h"
#include "engine/core/threads/AtomicStack.h"

class AtomicQueue;
class JobQueue;

class BackgroundJobQueue
{
public:
    // Workers named "Background Job.Worker N" at the lowest priority level, each started only when
    // work comes that the running ones cannot take.
    explicit BackgroundJobQueue(int workerCount);
    // Lets the workers finish all queued work; queued main-thread calls are dropped uncalled.
    ~BackgroundJobQueue();
    BackgroundJobQueue(const BackgroundJobQueue&) = delete;
    BackgroundJobQueue& operator=(const BackgroundJobQueue&) = delete;

    JobFence ScheduleJob(JobFunction function, void* userData, const JobFence& dependsOn = JobFence(), int flags = kJobFlagReleaseNow);
    // Any thread: queues a call of function(userData) on the main thread.
    void ScheduleMainThreadJob(JobFunction function, void* userData);
    // Main thread: makes the queued calls in the order they were queued.
    void ExecuteMainThreadJobs();
    int GetWorkerCount() const;
    JobQueue& GetQueue() { return *m_Queue; }

private:
    JobQueue* m_Queue;
    AtomicQueue* m_MainThreadJobs;
    AtomicStack m_FreeCallbackNodes;
    MemLabelId m_Label;
};

BackgroundJobQueue* GetBackgroundJobQueue();
