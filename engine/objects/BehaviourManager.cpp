#include "engine/objects/BehaviourManager.h"
#include <algorithm>
#include "engine/core/memory/ManagedTempMemScope.h"
#include "engine/core/memory/Memory.h"
#include "engine/objects/Behaviour.h"

namespace
{
struct Managers
{
    BehaviourManager update;
    FixedBehaviourManager fixedUpdate;
    LateBehaviourManager lateUpdate;
    UpdateManager plain;
};
Managers* s_Managers = nullptr;

void MakeEmpty(BehaviourListNode& sentinel)
{
    sentinel.previous = &sentinel;
    sentinel.next = &sentinel;
}

bool IsEmpty(const BehaviourListNode& sentinel)
{
    return sentinel.next == &sentinel;
}

void Append(BehaviourListNode& sentinel, BehaviourListNode& node)
{
    node.previous = sentinel.previous;
    node.next = &sentinel;
    sentinel.previous->next = &node;
    sentinel.previous = &node;
}

// Moves every node of from, in order, to the end of to.
void Splice(BehaviourListNode& from, BehaviourListNode& to)
{
    if (IsEmpty(from))
        return;
    BehaviourListNode* first = from.next;
    BehaviourListNode* last = from.previous;
    first->previous = to.previous;
    to.previous->next = first;
    last->next = &to;
    to.previous = last;
    MakeEmpty(from);
}
} // namespace

void Behaviour::InitializeClass()
{
    if (s_Managers == nullptr)
        s_Managers = REDER_NEW(Managers, kMemBaseObject)();
}

void Behaviour::CleanupClass()
{
    REDER_DELETE(s_Managers, kMemBaseObject);
    s_Managers = nullptr;
}

BehaviourManager& GetBehaviourManagerInstance()
{
    return s_Managers->update;
}

FixedBehaviourManager& GetFixedBehaviourManagerInstance()
{
    return s_Managers->fixedUpdate;
}

LateBehaviourManager& GetLateBehaviourManagerInstance()
{
    return s_Managers->lateUpdate;
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    // Nodes still linked belong to their owners; they must not point into freed sentinels.
    for (Bucket* bucket : m_Buckets)
    {
        for (BehaviourListNode* sentinel : {&bucket->live, &bucket->pending})
            while (!IsEmpty(*sentinel))
                Delist(*sentinel->next);
        REDER_DELETE(bucket, kMemBaseObject);
    }
}

BaseBehaviourManager::Bucket& BaseBehaviourManager::FindOrCreateBucket(int32_t executionOrder)
{
    auto position = std::lower_bound(m_Buckets.begin(), m_Buckets.end(), executionOrder,
                                     [](const Bucket* bucket, int32_t order) { return bucket->executionOrder < order; });
    if (position != m_Buckets.end() && (*position)->executionOrder == executionOrder)
        return **position;
    Bucket* bucket = REDER_NEW(Bucket, kMemBaseObject)();
    bucket->executionOrder = executionOrder;
    MakeEmpty(bucket->live);
    MakeEmpty(bucket->pending);
    m_Buckets.insert(position, bucket);
    return *bucket;
}

BaseBehaviourManager::Bucket* BaseBehaviourManager::NextBucketAfter(int64_t executionOrder) const
{
    auto position = std::upper_bound(m_Buckets.begin(), m_Buckets.end(), executionOrder,
                                     [](int64_t order, const Bucket* bucket) { return order < bucket->executionOrder; });
    return position != m_Buckets.end() ? *position : nullptr;
}

void BaseBehaviourManager::Enlist(BehaviourListNode& node, int32_t executionOrder)
{
    Delist(node);
    Append(FindOrCreateBucket(executionOrder).pending, node);
}

void BaseBehaviourManager::Delist(BehaviourListNode& node)
{
    if (!node.IsLinked())
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.previous = nullptr;
    node.next = nullptr;
}

void BaseBehaviourManager::MergePending()
{
    for (Bucket* bucket : m_Buckets)
        Splice(bucket->pending, bucket->live);
}

void BaseBehaviourManager::CommonUpdate(UpdateFunction function)
{
    ManagedTempMemScopeGuard scope;
    MergePending();
    // Buckets are found by order, not position: a call may create a bucket meanwhile.
    for (Bucket* bucket = NextBucketAfter(INT64_MIN); bucket != nullptr; bucket = NextBucketAfter(bucket->executionOrder))
    {
        BehaviourListNode running;
        MakeEmpty(running);
        Splice(bucket->live, running);
        while (!IsEmpty(running))
        {
            BehaviourListNode& node = *running.next;
            Delist(node);
            Append(bucket->live, node);
            (node.owner->*function)();
        }
    }
}

void BehaviourManager::Update()
{
    CommonUpdate(&Behaviour::Update);
}

void FixedBehaviourManager::Update()
{
    CommonUpdate(&Behaviour::FixedUpdate);
}

void LateBehaviourManager::Update()
{
    CommonUpdate(&Behaviour::LateUpdate);
}

void UpdateManager::Update()
{
    CommonUpdate(&Behaviour::Update);
}
