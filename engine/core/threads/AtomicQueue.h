// Lock-free FIFO of linked nodes for many producers and many consumers, with one dummy node.
// Dequeue hands back the former dummy carrying the first queued node's payload, and that node
// becomes the new dummy: nodes are interchangeable carriers, never the one that was queued.
#pragma once
#include <atomic>
#include "engine/core/memory/MemLabel.h"
#include "engine/core/threads/AtomicNode.h"
#include "engine/core/threads/VersionedPointer.h"

class alignas(64) AtomicQueue
{
public:
    explicit AtomicQueue(MemLabelId label); // allocates the dummy node with the label
    ~AtomicQueue();                         // frees the node the queue holds
    AtomicQueue(const AtomicQueue&) = delete;
    AtomicQueue& operator=(const AtomicQueue&) = delete;

    void Enqueue(AtomicNode* node);
    // Enqueues a ready-linked chain first..last in one step.
    void EnqueueAll(AtomicNode* first, AtomicNode* last);
    // Null when empty.
    AtomicNode* Dequeue();
    bool IsEmpty() const;

private:
    VersionedPointer m_Head; // versioned against ABA between concurrent consumers
    std::atomic<AtomicNode*> m_Tail;
    MemLabelId m_Label;
};
static_assert(sizeof(AtomicQueue) == 64, "one cache line");

AtomicQueue* CreateAtomicQueue(MemLabelId label);
void DestroyAtomicQueue(AtomicQueue* queue, MemLabelId label);
