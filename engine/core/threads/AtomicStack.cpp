#include "engine/core/threads/AtomicStack.h"
#include <new>
#include "engine/core/memory/Memory.h"

void AtomicStack::Push(AtomicNode* node)
{
    PushAll(node, node);
}

void AtomicStack::PushAll(AtomicNode* first, AtomicNode* last)
{
    uint64_t version;
    void* head = m_Head.Load(version);
    do
        last->SetNext(static_cast<AtomicNode*>(head));
    while (!m_Head.CompareExchange(head, version, first, version + 1));
}

AtomicNode* AtomicStack::Pop()
{
    uint64_t version;
    void* head = m_Head.Load(version);
    for (;;)
    {
        if (head == nullptr)
            return nullptr;
        // The version makes the swap fail when head was popped and pushed back meanwhile.
        AtomicNode* next = static_cast<AtomicNode*>(head)->Next();
        if (m_Head.CompareExchange(head, version, next, version + 1))
            return static_cast<AtomicNode*>(head);
    }
}

AtomicNode* AtomicStack::PopAll()
{
    uint64_t version;
    void* head = m_Head.Load(version);
    while (head != nullptr && !m_Head.CompareExchange(head, version, nullptr, version + 1))
    {
    }
    return static_cast<AtomicNode*>(head);
}

AtomicStack* CreateAtomicStack()
{
    void* memory = MallocWithLabel(sizeof(AtomicStack), alignof(AtomicStack), kMemThread, kAllocateOptionNone, __FILE__, __LINE__);
    return new (memory) AtomicStack();
}

void DestroyAtomicStack(AtomicStack* stack)
{
    REDER_DELETE(stack, kMemThread);
}
