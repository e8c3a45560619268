// The analytics service's own worker: one low-priority thread ("CloudJob.Worker 0") that runs file
// and network preparation one job after another, in the order they were scheduled, so the jobs
// need no lock among themselves.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/memory/StlAllocator.h"

class Thread;

class CloudJobWorker
{
public:
    CloudJobWorker();
    ~CloudJobWorker();
    CloudJobWorker(const CloudJobWorker&) = delete;
    CloudJobWorker& operator=(const CloudJobWorker&) = delete;

    // False when already running (the queue stays as it is).
    bool Start();
    // Always true; a stopped worker drops the job unrun, handing its data to dropped (when given)
    // so whatever was made for the job is freed.
    bool Schedule(JobFunction function, void* userData, JobFunction dropped = nullptr);
    // Runs every queued job, then joins the thread; false when not running.
    bool Stop();
    bool IsRunning() const { return m_Running.load(); }

private:
    static void* WorkerEntry(void* worker);
    void WorkerLoop();

    std::atomic<bool> m_Running{false}; // changed and tested by Schedule under the mutex
    std::unique_ptr<Thread> m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    std::deque<JobFunctionAndData, stl_allocator<JobFunctionAndData, kMemCloudServiceId>> m_Jobs;
    bool m_Draining = false;
};
