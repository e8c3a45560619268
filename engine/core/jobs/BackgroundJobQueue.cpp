#include "engine/core/jobs/BackgroundJobQueue.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/threads/AtomicQueue.h"
#include "engine/core/threads/Thread.h"

namespace
{
// A callback node is a queue node whose first payload word points to one of these. Node and
// record stay together on the free stack.
struct alignas(16) MainThreadCall
{
    JobFunction function;
    void* userData;
};
}

BackgroundJobQueue::BackgroundJobQueue(int workerCount)
    : m_Label(kMemThread)
{
    m_Queue = REDER_NEW(JobQueue, kMemJobScheduler)(workerCount, 32 * 1024, -1, 0, "Background Job", "Worker", JobWorkerStart::AsJobsCome);
    m_Queue->SetWorkerPriority(kLowPriority);
    m_MainThreadJobs = CreateAtomicQueue(m_Label);
}

BackgroundJobQueue::~BackgroundJobQueue()
{
    m_Queue->Shutdown(JobQueue::kStopWhenIdle);
    REDER_DELETE(m_Queue, kMemJobScheduler);
    while (AtomicNode* node = m_MainThreadJobs->Dequeue())
        m_FreeCallbackNodes.Push(node);
    for (AtomicNode* node = m_FreeCallbackNodes.PopAll(); node != nullptr;)
    {
        AtomicNode* next = node->_next;
        FreeWithLabel(node->data[0], m_Label);
        FreeWithLabel(node, m_Label);
        node = next;
    }
    DestroyAtomicQueue(m_MainThreadJobs, m_Label);
}

JobFence BackgroundJobQueue::ScheduleJob(JobFunction function, void* userData, const JobFence& dependsOn, int flags)
{
    return m_Queue->ScheduleJob(function, userData, dependsOn, flags);
}

void BackgroundJobQueue::ScheduleMainThreadJob(JobFunction function, void* userData)
{
    AtomicNode* node = m_FreeCallbackNodes.Pop();
    if (node == nullptr)
    {
        // As the queue allocates its own node: the queue may keep and free any of them.
        node = static_cast<AtomicNode*>(MallocWithLabel(sizeof(AtomicNode), alignof(AtomicNode), m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        node->data[0] = MallocWithLabel(sizeof(MainThreadCall), alignof(MainThreadCall), m_Label, kAllocateOptionNone, __FILE__, __LINE__);
    }
    MainThreadCall* call = static_cast<MainThreadCall*>(node->data[0]);
    call->function = function;
    call->userData = userData;
    m_MainThreadJobs->Enqueue(node);
}

void BackgroundJobQueue::ExecuteMainThreadJobs()
{
    while (AtomicNode* node = m_MainThreadJobs->Dequeue())
    {
        const MainThreadCall call = *static_cast<MainThreadCall*>(node->data[0]);
        m_FreeCallbackNodes.Push(node);
        call.function(call.userData);
    }
}

int BackgroundJobQueue::GetWorkerCount() const
{
    return m_Queue->GetWorkerCount();
}
