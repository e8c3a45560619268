// The update lists: behaviours registered per execution order (ascending), each bucket a live
// list and a pending list. New registrations wait in the pending list until the next pass, so a
// pass sees a fixed set: behaviours added during a pass run from the next one on, and behaviours
// removed before their turn are skipped.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"

class Behaviour;

// A behaviour's membership in one manager's lists; embedded in the behaviour, one per manager it
// can join. Unlinked while previous is null.
struct BehaviourListNode
{
    BehaviourListNode* previous = nullptr;
    BehaviourListNode* next = nullptr;
    Behaviour* owner = nullptr;

    bool IsLinked() const { return previous != nullptr; }
};

class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    virtual ~BaseBehaviourManager();
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    // One update pass.
    virtual void Update() = 0;

    // Appends to the pending list of the execution order's bucket (leaving wherever it was).
    void Enlist(BehaviourListNode& node, int32_t executionOrder);
    // Unlinks from whichever list holds the node; nothing when unlinked.
    static void Delist(BehaviourListNode& node);
    // Moves every pending list to the end of its bucket's live list.
    void MergePending();

protected:
    typedef void (Behaviour::*UpdateFunction)();
    // Merges the pending lists, then calls the function on every live behaviour, bucket by bucket.
    void CommonUpdate(UpdateFunction function);

private:
    struct Bucket
    {
        int32_t executionOrder;
        BehaviourListNode live;
        BehaviourListNode pending;
    };
    Bucket& FindOrCreateBucket(int32_t executionOrder);
    // The first bucket whose order is above the given one, or null.
    Bucket* NextBucketAfter(int64_t executionOrder) const;

    dynamic_array<Bucket*> m_Buckets{kMemBaseObject}; // ascending execution order
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Calls Update like BehaviourManager; no player-loop step runs it.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Exist between Behaviour's class initialisation and clean-up.
BehaviourManager& GetBehaviourManagerInstance();
FixedBehaviourManager& GetFixedBehaviourManagerInstance();
LateBehaviourManager& GetLateBehaviourManagerInstance();
