// Tells the systems that cache transform data which transforms changed since they last asked.
// Up to 64 systems own one bit each. A transform write sets, per entry, the bits of the systems
// interested in that entry and in that kind of change; blocks with pending bits wait in a queue,
// and a system's gather walks the queued blocks in jobs, reports the changed entries and clears
// its bits.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/containers/HashMap.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/TransformHierarchy.h"

struct TypeRecord;

// What a system wants to hear about (a system registers with any combination).
enum InterestKind : uint32_t
{
    kTransformChangePosition = 1,   // world position of the transform or of an ancestor
    kTransformChangeRotation = 2,
    kTransformChangeScale = 4,
    kTransformChangeReserved8 = 8,
    kTransformChangeParent = 16,    // reparented; marked together with 1, 2 and 4
    kTransformChangeSiblingOrder = 32,
    kTransformChangeAnimation = 64, // animation passes these systems as extra systems
    kTransformChangeLocal = 128,    // the transform's own local values; never propagated
    kTransformChangeReserved256 = 256,
};
inline constexpr int kTransformChangeKindCount = 9;
inline constexpr int kMaxTransformChangeSystems = 64;

class TransformChangeDispatch
{
public:
    // Called from job threads with at most 32 reports at a time; must be thread-safe.
    typedef void (*ChunkCallback)(void* userData, int jobIndex, const TransformAccess* accesses, const uint64_t* masks, uint32_t count);
    typedef void (*CompletionCallback)(void* userData);

    TransformChangeDispatch();
    TransformChangeDispatch(const TransformChangeDispatch&) = delete;
    TransformChangeDispatch& operator=(const TransformChangeDispatch&) = delete;

    // The system's id, or -1 (with an error) when all 64 are taken.
    int32_t RegisterSystem(const char* name, uint32_t kinds);
    // Also interested in every transform whose GameObject holds a component of the type or of
    // one of its non-abstract descendants (or whose own class is one of them).
    int32_t RegisterSystemForTypes(const char* name, const TypeRecord* type, uint32_t kinds);
    // Pending bits of a deprecated system alone never queue a block.
    void SetSystemDeprecated(int32_t system);
    // Nothing for -1; id becomes -1.
    void UnregisterSystem(int32_t& id);

    uint64_t GetSystemsOfKinds(uint32_t kinds) const;
    uint64_t GetTypeFilteredSystems() const { return m_TypeFilteredSystems; }
    // Refreshes the block's copies of the position, rotation, scale and local-change masks.
    void CopyKindMasks(TransformHierarchy& hierarchy) const;

    void SetSystemInterested(TransformHierarchy& hierarchy, uint32_t index, int32_t system, bool interested);
    bool IsSystemInterested(const TransformHierarchy& hierarchy, uint32_t index, int32_t system) const;
    // Type-driven interest of one entry from its transform and its GameObject's components.
    void InitializeInterest(TransformHierarchy& hierarchy, uint32_t index);
    void OnComponentAdded(TransformHierarchy& hierarchy, uint32_t index, const TypeRecord* type);
    void OnComponentRemoved(TransformHierarchy& hierarchy, uint32_t index, const TypeRecord* type);

    // Queues a block whose pending bits matter.
    void OfferHierarchy(TransformHierarchy& hierarchy);
    void RemoveHierarchy(TransformHierarchy& hierarchy);
    uint32_t GetQueueLength() const { return uint32_t(m_Queue.size()); }

    // Each consumes the changes it reports.
    uint32_t GetChangedTransforms(int32_t system, dynamic_array<TransformAccess>& out);
    uint32_t GetChangedTransformsAndMasks(uint64_t systemMask, dynamic_array<TransformAccess>& outAccesses, dynamic_array<uint64_t>& outMasks);
    bool AnyChanged(uint64_t systemMask);
    void GatherChanged(uint64_t systemMask, ChunkCallback chunkCallback, void* userData, CompletionCallback completion);

    // Every live block, so that a system's bits can be cleared from all of them.
    void AddLiveHierarchy(TransformHierarchy& hierarchy);
    void RemoveLiveHierarchy(TransformHierarchy& hierarchy);
    const dynamic_array<TransformHierarchy*>& GetLiveHierarchies() const { return m_LiveHierarchies; }

private:
    uint64_t CalculateTypeInterest(const TransformHierarchy& hierarchy, uint32_t index) const;
    void ClearSystemFromHierarchies(uint64_t bit);
    uint64_t UpperBoundOfChanges(uint64_t systemMask);

    uint64_t m_CombinedChanged;
    dynamic_array<TransformHierarchy*> m_Queue;
    uint64_t m_KindSystems[kTransformChangeKindCount];
    uint64_t m_RegisteredSystems;
    core::string m_SystemNames[kMaxTransformChangeSystems];
    uint64_t m_TypeFilteredSystems;
    core::hash_map<uint32_t, uint64_t> m_TypeInterest; // runtime type index -> systems
    uint64_t m_DeprecatedSystems;
    dynamic_array<TransformHierarchy*> m_LiveHierarchies;
};

// Made at run-time initialisation (priority -2), before every system registers.
TransformChangeDispatch& GetTransformChangeDispatch();

// Splits pointers sorted by block into at most batchCount ranges that never split a run of
// equal pointers; leading nulls are skipped. Answers the number of ranges, which also goes
// through each filled range's shared counter (when set), so the jobs of the batch can read it.
struct TransformBatchRange
{
    int32_t start;
    int32_t length;
    int32_t* sharedCount = nullptr;
};
int32_t PartitionIntoBatches(const void* const* pointers, int32_t count, int32_t batchCount, TransformBatchRange* outRanges);
