#include "engine/analytics/CloudJobWorker.h"
#include "engine/core/threads/Thread.h"

namespace
{
// The jobs need about 12 KiB of it. Sanitizer builds pad every frame and run their own code on the
// thread, so they get four times as much.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define REDER_PADDED_FRAMES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define REDER_PADDED_FRAMES 1
#endif
#endif
#if defined(REDER_PADDED_FRAMES)
constexpr uint32_t kWorkerStackSize = 0x8000 * 4;
#else
constexpr uint32_t kWorkerStackSize = 0x8000;
#endif
} // namespace

CloudJobWorker::CloudJobWorker() = default;

CloudJobWorker::~CloudJobWorker()
{
    Stop();
}

bool CloudJobWorker::Start()
{
    if (m_Running)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Draining = false;
        m_Jobs.clear();
    }
    m_Thread = std::make_unique<Thread>();
    m_Thread->SetName("CloudJob.Worker 0");
    // Halfway between the platform's lowest priority and the default.
    m_Thread->SetPriority(kBelowNormalPriority);
    if (m_Thread->Run(&CloudJobWorker::WorkerEntry, this, kWorkerStackSize) != 0)
    {
        // No thread to drain the queue: stay stopped so Schedule refuses jobs.
        m_Thread.reset();
        return false;
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Running = true;
    return true;
}

bool CloudJobWorker::Schedule(JobFunction function, void* userData, JobFunction dropped)
{
    {
        // Tested with the push, so no job lands in the queue after Stop let the thread go.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Running)
            m_Jobs.push_back(JobFunctionAndData{function, userData});
        else
            function = nullptr;
    }
    if (function == nullptr)
    {
        if (dropped != nullptr)
            dropped(userData);
        return true;
    }
    m_Condition.notify_one();
    return true;
}

bool CloudJobWorker::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Running)
            return false;
        m_Running = false;
        m_Draining = true;
    }
    m_Condition.notify_one();
    m_Thread->WaitForExit(false);
    m_Thread.reset();
    return true;
}

void* CloudJobWorker::WorkerEntry(void* worker)
{
    static_cast<CloudJobWorker*>(worker)->WorkerLoop();
    return nullptr;
}

void CloudJobWorker::WorkerLoop()
{
    for (;;)
    {
        JobFunctionAndData job;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Condition.wait(lock, [this] { return !m_Jobs.empty() || m_Draining; });
            // Draining: every job queued before Stop runs, then the thread leaves.
            if (m_Jobs.empty())
                return;
            job = m_Jobs.front();
            m_Jobs.pop_front();
        }
        job.function(job.userData);
    }
}
