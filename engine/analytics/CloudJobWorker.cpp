#include "engine/analytics/CloudJobWorker.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"

namespace
{
constexpr uint64_t kWorkerStackSize = 0x8000;
constexpr int kWorkerQueueFlags = 2;
// Halfway between the platform's lowest priority and the default.
constexpr int kWorkerPriority = 1;
} // namespace

bool CloudJobWorker::Start()
{
    if (m_Running)
        return false;
    m_Queue = REDER_NEW(JobQueue, kMemCloudService)(1, kWorkerStackSize, -1, kWorkerQueueFlags, "CloudJob", "Worker");
    m_Queue->SetWorkerPriority(kWorkerPriority);
    m_Running = true;
    return true;
}

bool CloudJobWorker::Schedule(JobFunction function, void* userData)
{
    if (m_Queue != nullptr)
        m_Queue->ScheduleJob(function, userData, m_Queue->GetCompletedFence(), kJobFlagReleaseNow);
    return true;
}

bool CloudJobWorker::Stop()
{
    if (!m_Running)
        return false;
    m_Running = false;
    JobQueue* queue = m_Queue;
    m_Queue = nullptr;
    queue->Shutdown(JobQueue::kStopWhenIdle);
    REDER_DELETE(queue, kMemCloudService);
    return true;
}
