// The analytics service's own worker: a private job queue with one low-priority thread
// ("CloudJob.Worker 0") that runs file and network preparation one job after another, so the jobs
// need no lock among themselves.
#pragma once
#include "engine/core/jobs/JobTypes.h"

class JobQueue;

class CloudJobWorker
{
public:
    CloudJobWorker() = default;
    ~CloudJobWorker() { Stop(); }
    CloudJobWorker(const CloudJobWorker&) = delete;
    CloudJobWorker& operator=(const CloudJobWorker&) = delete;

    // False when already running (the queue stays as it is).
    bool Start();
    // Always true; a stopped worker drops the job unrun.
    bool Schedule(JobFunction function, void* userData);
    // Runs every queued job, then joins the thread; false when not running.
    bool Stop();
    bool IsRunning() const { return m_Running; }

private:
    bool m_Running = false;
    JobQueue* m_Queue = nullptr;
};
