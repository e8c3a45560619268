// Lock-free LIFO of linked nodes. The head carries a version that changes with every update, so a
// node that is popped and pushed back between another thread's read and its swap cannot fool it.
// The stack never allocates or frees nodes.
#pragma once
#include "engine/core/threads/AtomicNode.h"
#include "engine/core/threads/VersionedPointer.h"

class alignas(64) AtomicStack // alone in its cache line
{
public:
    AtomicStack() = default;
    ~AtomicStack() = default;
    AtomicStack(const AtomicStack&) = delete;
    AtomicStack& operator=(const AtomicStack&) = delete;

    void Push(AtomicNode* node);
    // Pushes a ready-linked chain first..last in one step.
    void PushAll(AtomicNode* first, AtomicNode* last);
    AtomicNode* Pop();
    // Takes the whole list; the stack is empty afterwards.
    AtomicNode* PopAll();
    bool IsEmpty() const { return m_Head.LoadPointer() == nullptr; }

private:
    VersionedPointer m_Head;
};
static_assert(sizeof(AtomicStack) == 64, "one cache line");

AtomicStack* CreateAtomicStack(); // thread label
void DestroyAtomicStack(AtomicStack* stack);
