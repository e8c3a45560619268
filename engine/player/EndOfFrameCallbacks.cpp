#include "engine/player/EndOfFrameCallbacks.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/core/threads/AtomicQueue.h"

namespace
{
RuntimeStatic<EndOfFrameCallbackState> s_EndOfFrameCallbacks(kMemThread, "Player", "EndOfFrameCallbacks");
}

EndOfFrameCallbackState::EndOfFrameCallbackState() : m_CurrentIndex(0)
{
    m_Queues[0] = CreateAtomicQueue(kMemThread);
    m_Queues[1] = CreateAtomicQueue(kMemThread);
}

EndOfFrameCallbackState::~EndOfFrameCallbackState()
{
    Trigger();
    Trigger();
    DestroyAtomicQueue(m_Queues[0], kMemThread);
    DestroyAtomicQueue(m_Queues[1], kMemThread);
}

void EndOfFrameCallbackState::Register(EndOfFrameCallback* callback, bool nextFrame)
{
    AtomicNode* node = static_cast<AtomicNode*>(MallocWithLabel(sizeof(AtomicNode), alignof(AtomicNode), kMemThread, kAllocateOptionNone,
                                                                __FILE__, __LINE__));
    node->data[0] = callback;
    int32_t index = m_CurrentIndex.load(std::memory_order_relaxed);
    m_Queues[nextFrame ? 1 - index : index]->Enqueue(node);
}

void EndOfFrameCallbackState::Trigger()
{
    int32_t index = m_CurrentIndex.load(std::memory_order_relaxed);
    AtomicQueue* queue = m_Queues[index];
    while (AtomicNode* node = queue->Dequeue())
    {
        EndOfFrameCallback* callback = static_cast<EndOfFrameCallback*>(node->data[0]);
        FreeWithLabel(node, kMemThread);
        callback->Invoke();
    }
    m_CurrentIndex.store(1 - index, std::memory_order_relaxed);
}

void RegisterEndOfFrameCallback(EndOfFrameCallback* callback, bool nextFrame)
{
    s_EndOfFrameCallbacks.GetOrCreate()->Register(callback, nextFrame);
}

void TriggerEndOfFrameCallbacks()
{
    s_EndOfFrameCallbacks.GetOrCreate()->Trigger();
}
