#include "engine/core/threads/AtomicQueue.h"
#include <new>
#include "engine/core/memory/Memory.h"

AtomicQueue::AtomicQueue(MemLabelId label)
    : m_Label(label)
{
    AtomicNode* dummy = static_cast<AtomicNode*>(MallocWithLabel(sizeof(AtomicNode), alignof(AtomicNode), label, kAllocateOptionNone, __FILE__, __LINE__));
    dummy->_next = nullptr;
    m_Head.Store(dummy, 0);
    m_Tail.store(dummy, std::memory_order_release);
}

AtomicQueue::~AtomicQueue()
{
    FreeWithLabel(m_Head.LoadPointer(), m_Label);
}

void AtomicQueue::Enqueue(AtomicNode* node)
{
    EnqueueAll(node, node);
}

void AtomicQueue::EnqueueAll(AtomicNode* first, AtomicNode* last)
{
    last->SetNext(nullptr);
    AtomicNode* previous = m_Tail.exchange(last, std::memory_order_acq_rel);
    previous->SetNext(first);
}

AtomicNode* AtomicQueue::Dequeue()
{
    uint64_t version;
    void* head = m_Head.Load(version);
    void* payload[3];
    for (;;)
    {
        AtomicNode* next = static_cast<AtomicNode*>(head)->Next();
        if (next == nullptr)
            return nullptr;
        // Read before the swap: afterwards next is the dummy and another consumer may fill it.
        for (int i = 0; i < 3; ++i)
            payload[i] = __atomic_load_n(&next->data[i], __ATOMIC_RELAXED);
        if (m_Head.CompareExchange(head, version, next, version + 1))
            break;
    }
    AtomicNode* node = static_cast<AtomicNode*>(head);
    // Atomic stores: a consumer still holding a stale head may read these words speculatively.
    for (int i = 0; i < 3; ++i)
        __atomic_store_n(&node->data[i], payload[i], __ATOMIC_RELAXED);
    return node;
}

bool AtomicQueue::IsEmpty() const
{
    return static_cast<AtomicNode*>(m_Head.LoadPointer())->Next() == nullptr;
}

AtomicQueue* CreateAtomicQueue(MemLabelId label)
{
    void* memory = MallocWithLabel(sizeof(AtomicQueue), alignof(AtomicQueue), label, kAllocateOptionNone, __FILE__, __LINE__);
    return new (memory) AtomicQueue(label);
}

void DestroyAtomicQueue(AtomicQueue* queue, MemLabelId label)
{
    REDER_DELETE(queue, label);
}
