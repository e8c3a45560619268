// The values of all transforms of one tree live in one block, the TransformHierarchy: per-entry
// arrays in depth-first order, carved from a single allocation. A Transform only names its entry
// (block, index); world values are walks over parent indices inside the block, and the change
// bits of the change dispatch are kept per entry.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/memory/MemLabel.h"

class Transform;

// Classification of an entry's local scale.
enum TransformType : uint32_t
{
    kTransformTypeNoScale = 0,
    kTransformTypeUniformScale = 1,
    kTransformTypeNonUniformScale = 2,
    kTransformTypeOddNegativeScale = 4,
};

// One entry's local values as three 16-byte lanes; the fourth floats are 0.
struct alignas(16) TransformTRS
{
    Vector3f position;
    float positionW;
    Quaternionf rotation;
    Vector3f scale;
    float scaleW;
};
static_assert(sizeof(TransformTRS) == 48, "three 16-byte lanes");

struct TransformHierarchy;

// How other systems and jobs address one transform's entry.
struct TransformAccess
{
    TransformHierarchy* hierarchy = nullptr;
    uint32_t index = 0;

    bool operator==(const TransformAccess& other) const { return hierarchy == other.hierarchy && index == other.index; }
};

// A run of entries linked by m_Next, first to last.
struct TransformEntryRun
{
    int32_t first;
    int32_t last;
};

struct TransformHierarchy
{
    JobFence m_Fence; // the last job given this block; synced before every main-thread access
    uint32_t m_Capacity;
    int32_t m_FirstFree; // head of the free list, -1 when full
    TransformTRS* m_LocalTransforms;
    int32_t* m_ParentIndices;
    uint32_t* m_SubtreeSizes;
    Transform** m_Transforms;
    int32_t* m_AccessHandles;
    int32_t m_QueueIndex; // position in the change dispatch's queue, -1 when not queued
    uint64_t m_CombinedChanged;
    uint64_t m_LocalChangeSystems;
    uint64_t m_PositionSystems;
    uint64_t m_RotationSystems;
    uint64_t m_ScaleSystems;
    uint64_t* m_ChangedMasks;
    uint64_t* m_InterestMasks;
    uint64_t m_CombinedInterest;
    uint32_t* m_HierarchyInterest;
    uint32_t* m_TransformTypes;
    int32_t* m_Next; // depth-first successor of a used entry, free-list successor of a free one
    int32_t* m_Prev;
    MemLabelId m_Label;
    int32_t m_LiveIndex; // position in the change dispatch's list of every block

    // The header and every per-entry array in one allocation; entries are left uninitialised.
    static TransformHierarchy* Create(uint32_t capacity, MemLabelId label);
    // Null allowed.
    static void Destroy(TransformHierarchy* hierarchy);

    void SetLocalTRS(uint32_t index, const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // The animated write: the rotation is stored normalised (identity when its squared length is
    // not above 1e-30) and the interested systems of the entry and its descendants are marked,
    // plus extraSystems. Answers whether any value changed; equal values mark nothing. The caller
    // queues the block.
    bool SetLocalTRS(uint32_t index, const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale, uint64_t extraSystems);
    void UpdateTransformType(uint32_t index);
    // The entry combined with its ancestors: mirrored levels toggle the odd-negative bit.
    uint32_t GetWorldTransformType(uint32_t index) const;

    // Entry bookkeeping.
    // For a fresh block: entries 0..last leave the free list.
    void TakeFreeRun(int32_t last);
    void Unlink(int32_t first, int32_t last);
    void LinkAfter(int32_t after, int32_t first, int32_t last);
    void FreeRun(int32_t first, int32_t last);
    void AddToSubtreeSizes(int32_t index, int32_t delta);
    // The last entry of the subtree of index in depth-first order.
    int32_t GetLastInSubtree(int32_t index) const;

    // Sets the interested systems' bits: self on the entry, subtree on its descendants. The
    // caller offers the block to the change dispatch afterwards.
    void MarkChanges(uint32_t index, uint64_t selfMask, uint64_t subtreeMask);
    // Hands the access handles of the subtree back to the global free list.
    void ReleaseAccessHandles(uint32_t index);
};

uint32_t ClassifyScale(const Vector3f& scale);

// Copies the subtree of sourceIndex into the first entries of the target's free list; parent
// indices are left to the caller (Transform::RefreshEntries). The filtering form keeps only the
// interest bits of type-filtered systems and drops access handles (cloning).
TransformEntryRun MoveEntries(TransformHierarchy& source, uint32_t sourceIndex, TransformHierarchy& target);
TransformEntryRun MoveEntriesFiltered(TransformHierarchy& source, uint32_t sourceIndex, TransformHierarchy& target);
// As MoveEntries into a fresh block, the k-th entry of the walk at index k.
void CopyEntriesToFront(TransformHierarchy& source, uint32_t sourceIndex, TransformHierarchy& target);
void CopyEntriesToFrontFiltered(TransformHierarchy& source, uint32_t sourceIndex, TransformHierarchy& target);

// The access handles that entries gave back, for the access arrays to reuse.
dynamic_array<int32_t>& GetReleasedAccessHandles();
