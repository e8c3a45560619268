#include "engine/objects/TransformHierarchy.h"
#include <cmath>
#include <cstring>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/math/FloatMath.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeStaticPointer.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/objects/TransformHierarchyChangeDispatch.h"

namespace
{
size_t AlignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

// Carves the next array of count elements from the block's single allocation; without a block
// (base null) it only measures.
template<class T>
T* Carve(uint8_t* base, size_t& offset, uint32_t count)
{
    offset = AlignUp(offset, alignof(T));
    T* array = base != nullptr ? reinterpret_cast<T*>(base + offset) : nullptr;
    offset += sizeof(T) * count;
    return array;
}

struct BlockLayout
{
    size_t size = 0;
    TransformTRS* localTransforms;
    uint64_t* changedMasks;
    uint64_t* interestMasks;
    Transform** transforms;
    int32_t* parentIndices;
    uint32_t* subtreeSizes;
    int32_t* accessHandles;
    uint32_t* hierarchyInterest;
    uint32_t* transformTypes;
    int32_t* next;
    int32_t* prev;
};

BlockLayout LayOut(uint8_t* base, uint32_t capacity)
{
    BlockLayout layout;
    size_t offset = sizeof(TransformHierarchy);
    layout.localTransforms = Carve<TransformTRS>(base, offset, capacity);
    layout.changedMasks = Carve<uint64_t>(base, offset, capacity);
    layout.interestMasks = Carve<uint64_t>(base, offset, capacity);
    layout.transforms = Carve<Transform*>(base, offset, capacity);
    layout.parentIndices = Carve<int32_t>(base, offset, capacity);
    layout.subtreeSizes = Carve<uint32_t>(base, offset, capacity);
    layout.accessHandles = Carve<int32_t>(base, offset, capacity);
    layout.hierarchyInterest = Carve<uint32_t>(base, offset, capacity);
    layout.transformTypes = Carve<uint32_t>(base, offset, capacity);
    layout.next = Carve<int32_t>(base, offset, capacity);
    layout.prev = Carve<int32_t>(base, offset, capacity);
    layout.size = offset;
    return layout;
}

bool SignBit(float value)
{
    return (FloatBits(value) & 0x80000000u) != 0;
}

bool Near(float a, float b)
{
    return std::fabs(a - b) <= 1e-4f;
}

RuntimeStatic<dynamic_array<int32_t>> s_ReleasedAccessHandles(kMemDynamicArray, "Transform", "ReleasedAccessHandles");
} // namespace

dynamic_array<int32_t>& GetReleasedAccessHandles()
{
    return *s_ReleasedAccessHandles.GetOrCreate();
}

uint32_t ClassifyScale(const Vector3f& scale)
{
    bool oddNegative = SignBit(scale.x) ^ SignBit(scale.y) ^ SignBit(scale.z);
    if (oddNegative)
        return kTransformTypeNonUniformScale | kTransformTypeOddNegativeScale;
    bool uniform = Near(scale.x, scale.y) && Near(scale.y, scale.z) && Near(scale.z, scale.x);
    if (!uniform)
        return kTransformTypeNonUniformScale;
    bool unit = Near(scale.x, 1.0f) && Near(scale.y, 1.0f) && Near(scale.z, 1.0f);
    return unit ? kTransformTypeNoScale : kTransformTypeUniformScale;
}

TransformHierarchy* TransformHierarchy::Create(uint32_t capacity, MemLabelId label)
{
    size_t size = LayOut(nullptr, capacity).size;
    uint8_t* base = static_cast<uint8_t*>(REDER_MALLOC_ALIGNED(label, size, 16));
    BlockLayout layout = LayOut(base, capacity);
    TransformHierarchy* hierarchy = new (base) TransformHierarchy();
    std::memset(static_cast<void*>(hierarchy), 0, sizeof(TransformHierarchy));
    hierarchy->m_Capacity = capacity;
    hierarchy->m_LocalTransforms = layout.localTransforms;
    hierarchy->m_ChangedMasks = layout.changedMasks;
    hierarchy->m_InterestMasks = layout.interestMasks;
    hierarchy->m_Transforms = layout.transforms;
    hierarchy->m_ParentIndices = layout.parentIndices;
    hierarchy->m_SubtreeSizes = layout.subtreeSizes;
    hierarchy->m_AccessHandles = layout.accessHandles;
    hierarchy->m_HierarchyInterest = layout.hierarchyInterest;
    hierarchy->m_TransformTypes = layout.transformTypes;
    hierarchy->m_Next = layout.next;
    hierarchy->m_Prev = layout.prev;
    for (uint32_t i = 0; i < capacity; ++i)
    {
        hierarchy->m_Prev[i] = int32_t(i) - 1;
        hierarchy->m_Next[i] = i + 1 < capacity ? int32_t(i + 1) : -1;
    }
    hierarchy->m_FirstFree = capacity > 0 ? 0 : -1;
    hierarchy->m_QueueIndex = -1;
    hierarchy->m_Label = label;
    hierarchy->m_LiveIndex = -1;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dispatch.CopyKindMasks(*hierarchy);
    dispatch.AddLiveHierarchy(*hierarchy);
    return hierarchy;
}

void TransformHierarchy::Destroy(TransformHierarchy* hierarchy)
{
    if (hierarchy == nullptr)
        return;
    SyncFence(hierarchy->m_Fence);
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    dispatch.RemoveHierarchy(*hierarchy);
    dispatch.RemoveLiveHierarchy(*hierarchy);
    REDER_FREE(hierarchy->m_Label, hierarchy);
}

void TransformHierarchy::SetLocalTRS(uint32_t index, const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    TransformTRS& entry = m_LocalTransforms[index];
    entry.position = position;
    entry.positionW = 0.0f;
    entry.rotation = rotation;
    entry.scale = scale;
    entry.scaleW = 0.0f;
    UpdateTransformType(index);
}

bool TransformHierarchy::SetLocalTRS(uint32_t index, const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale,
                                     uint64_t extraSystems)
{
    const float lengthSquared = SqrMagnitude(rotation);
    const Quaternionf stored = lengthSquared > 1e-30f ? rotation / std::sqrt(lengthSquared) : Quaternionf::identity();
    TransformTRS& entry = m_LocalTransforms[index];
    const bool positionChanged = entry.position.x != position.x || entry.position.y != position.y || entry.position.z != position.z;
    const bool rotationChanged = entry.rotation.x != stored.x || entry.rotation.y != stored.y || entry.rotation.z != stored.z || entry.rotation.w != stored.w;
    const bool scaleChanged = entry.scale.x != scale.x || entry.scale.y != scale.y || entry.scale.z != scale.z || entry.scaleW != 0.0f;
    entry.position = position;
    entry.positionW = 0.0f;
    entry.rotation = stored;
    entry.scale = scale;
    entry.scaleW = 0.0f;
    if (!positionChanged && !rotationChanged && !scaleChanged)
        return false;
    if (scaleChanged)
        UpdateTransformType(index);
    uint64_t mask = extraSystems;
    mask |= positionChanged ? m_PositionSystems : 0;
    mask |= rotationChanged ? m_RotationSystems : 0;
    mask |= scaleChanged ? m_ScaleSystems : 0;
    uint64_t subtree = mask;
    if (rotationChanged || scaleChanged)
        subtree |= m_PositionSystems;
    if (scaleChanged)
        subtree |= m_RotationSystems;
    MarkChanges(index, m_LocalChangeSystems | mask, subtree);
    return true;
}

void TransformHierarchy::UpdateTransformType(uint32_t index)
{
    m_TransformTypes[index] = ClassifyScale(m_LocalTransforms[index].scale);
}

uint32_t TransformHierarchy::GetWorldTransformType(uint32_t index) const
{
    uint32_t type = 0;
    for (int32_t i = int32_t(index); i != -1; i = m_ParentIndices[i])
    {
        uint32_t level = m_TransformTypes[i];
        type |= level & (kTransformTypeUniformScale | kTransformTypeNonUniformScale);
        type ^= level & kTransformTypeOddNegativeScale;
    }
    if ((type & kTransformTypeNonUniformScale) != 0)
        type &= ~uint32_t(kTransformTypeUniformScale);
    return type;
}

void TransformHierarchy::TakeFreeRun(int32_t last)
{
    m_FirstFree = m_Next[last];
    if (m_FirstFree != -1)
        m_Prev[m_FirstFree] = -1;
    m_Next[last] = -1;
}

void TransformHierarchy::Unlink(int32_t first, int32_t last)
{
    int32_t p = m_Prev[first];
    int32_t q = m_Next[last];
    m_Prev[first] = -1;
    m_Next[p] = q;
    m_Next[last] = -1;
    if (q != -1)
        m_Prev[q] = p;
}

void TransformHierarchy::LinkAfter(int32_t after, int32_t first, int32_t last)
{
    int32_t q = m_Next[after];
    m_Next[after] = first;
    m_Prev[first] = after;
    m_Next[last] = q;
    if (q != -1)
        m_Prev[q] = last;
}

void TransformHierarchy::FreeRun(int32_t first, int32_t last)
{
    m_Next[last] = m_FirstFree;
    if (m_FirstFree != -1)
        m_Prev[m_FirstFree] = last;
    m_FirstFree = first;
}

void TransformHierarchy::AddToSubtreeSizes(int32_t index, int32_t delta)
{
    for (int32_t i = index; i != -1; i = m_ParentIndices[i])
        m_SubtreeSizes[i] += uint32_t(delta);
}

int32_t TransformHierarchy::GetLastInSubtree(int32_t index) const
{
    int32_t last = index;
    for (uint32_t i = 1; i < m_SubtreeSizes[index]; ++i)
        last = m_Next[last];
    return last;
}

void TransformHierarchy::MarkChanges(uint32_t index, uint64_t selfMask, uint64_t subtreeMask)
{
    uint64_t added = m_InterestMasks[index] & selfMask;
    m_ChangedMasks[index] |= added;
    int32_t entry = int32_t(index);
    for (uint32_t i = 1; i < m_SubtreeSizes[index]; ++i)
    {
        entry = m_Next[entry];
        uint64_t bits = m_InterestMasks[entry] & subtreeMask;
        m_ChangedMasks[entry] |= bits;
        added |= bits;
    }
    m_CombinedChanged |= added;
}

void TransformHierarchy::ReleaseAccessHandles(uint32_t index)
{
    int32_t entry = int32_t(index);
    for (uint32_t i = 0; i < m_SubtreeSizes[index]; ++i, entry = m_Next[entry])
    {
        if (m_AccessHandles[entry] == -1)
            continue;
        GetReleasedAccessHandles().push_back(m_AccessHandles[entry]);
        m_AccessHandles[entry] = -1;
    }
}

namespace
{
// Copies one entry; the changed mask keeps only bits the entry is still interested in.
void CopyEntry(const TransformHierarchy& source, int32_t from, TransformHierarchy& target, int32_t to, bool filtered)
{
    const TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    target.m_LocalTransforms[to] = source.m_LocalTransforms[from];
    target.m_TransformTypes[to] = source.m_TransformTypes[from];
    target.m_SubtreeSizes[to] = source.m_SubtreeSizes[from];
    target.m_Transforms[to] = source.m_Transforms[from];
    uint64_t interest = source.m_InterestMasks[from];
    uint32_t hierarchyInterest = source.m_HierarchyInterest[from];
    int32_t accessHandle = source.m_AccessHandles[from];
    if (filtered)
    {
        interest &= dispatch.GetTypeFilteredSystems();
        hierarchyInterest &= GetTransformHierarchyChangeDispatch().GetTypeFilteredSystems();
        accessHandle = -1;
    }
    uint64_t changed = interest & source.m_ChangedMasks[from];
    target.m_InterestMasks[to] = interest;
    target.m_HierarchyInterest[to] = hierarchyInterest;
    target.m_AccessHandles[to] = accessHandle;
    target.m_ChangedMasks[to] = changed;
    target.m_CombinedChanged |= changed;
    target.m_CombinedInterest |= interest;
}

TransformEntryRun CopyIntoFreeList(TransformHierarchy& source, uint32_t sourceIndex, TransformHierarchy& target, bool filtered)
{
    uint32_t count = source.m_SubtreeSizes[sourceIndex];
    int32_t from = int32_t(sourceIndex);
    int32_t to = target.m_FirstFree;
    TransformEntryRun run = {to, to};
    for (uint32_t i = 0; i < count; ++i)
    {
        CopyEntry(source, from, target, to, filtered);
        run.last = to;
        from = source.m_Next[from];
        to = target.m_Next[to];
    }
    target.TakeFreeRun(run.last);
    return run;
}
} // namespace

TransformEntryRun MoveEntries(TransformHierarchy& source, uint32_t sourceIndex, TransformHierarchy& target)
{
    return CopyIntoFreeList(source, sourceIndex, target, false);
}

TransformEntryRun MoveEntriesFiltered(TransformHierarchy& source, uint32_t sourceIndex, TransformHierarchy& target)
{
    return CopyIntoFreeList(source, sourceIndex, target, true);
}

namespace
{
void CopyToFront(TransformHierarchy& source, uint32_t sourceIndex, TransformHierarchy& target, bool filtered)
{
    uint32_t count = source.m_SubtreeSizes[sourceIndex];
    target.TakeFreeRun(int32_t(count) - 1);
    int32_t from = int32_t(sourceIndex);
    for (uint32_t k = 0; k < count; ++k)
    {
        CopyEntry(source, from, target, int32_t(k), filtered);
        from = source.m_Next[from];
    }
}
} // namespace

void CopyEntriesToFront(TransformHierarchy& source, uint32_t sourceIndex, TransformHierarchy& target)
{
    CopyToFront(source, sourceIndex, target, false);
}

void CopyEntriesToFrontFiltered(TransformHierarchy& source, uint32_t sourceIndex, TransformHierarchy& target)
{
    CopyToFront(source, sourceIndex, target, true);
}
