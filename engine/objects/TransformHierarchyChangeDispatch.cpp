#include "engine/objects/TransformHierarchyChangeDispatch.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformTypeInterest.h"
#include "engine/objects/TransformChangeDispatch.h"

namespace
{
TransformHierarchyChangeDispatch* s_HierarchyDispatch = nullptr;

RuntimeInitializeAndCleanup s_HierarchyDispatchNode(
    [](void*) { s_HierarchyDispatch = REDER_NEW(TransformHierarchyChangeDispatch, kMemDefault)(); },
    [](void*) {
        REDER_DELETE(s_HierarchyDispatch, kMemDefault);
        s_HierarchyDispatch = nullptr;
    },
    -2);

constexpr uint32_t kStackEntries = 124;

uint32_t InterestBit(int32_t system)
{
    return uint32_t(1) << system;
}
} // namespace

TransformHierarchyChangeDispatch& GetTransformHierarchyChangeDispatch()
{
    return *s_HierarchyDispatch;
}

TransformHierarchyChangeDispatch::TransformHierarchyChangeDispatch() : m_RegisteredSystems(0), m_TypeFilteredSystems(0), m_TypeInterest(kMemHashMap)
{
}

int32_t TransformHierarchyChangeDispatch::RegisterSystem(const char* name, uint32_t kinds, SystemCallback callback)
{
    for (int32_t system = 0; system < kMaxTransformHierarchySystems; ++system)
    {
        System& slot = m_Systems[system];
        if (slot.kinds != 0)
            continue;
        slot.kinds = kinds;
        slot.callback = callback;
        slot.name = name;
        m_RegisteredSystems |= InterestBit(system);
        return system;
    }
    ErrorString("TransformHierarchyChangeDispatch only supports up to 31 systems");
    return -1;
}

int32_t TransformHierarchyChangeDispatch::RegisterSystemForTypes(const char* name, const TypeRecord* type, uint32_t kinds, SystemCallback callback)
{
    int32_t system = RegisterSystem(name, kinds, callback);
    if (system == -1)
        return -1;
    m_TypeFilteredSystems |= InterestBit(system);
    dynamic_array<const TypeRecord*> family(kMemTempAlloc);
    FindAllDerivedClasses(type, family, true);
    for (const TypeRecord* member : family)
        m_TypeInterest[member->runtimeTypeIndex] |= InterestBit(system);
    return system;
}

void TransformHierarchyChangeDispatch::UnregisterSystem(int32_t& id)
{
    if (id == -1)
        return;
    uint32_t bit = InterestBit(id);
    m_RegisteredSystems &= ~bit;
    m_Systems[id] = System();
    if ((m_TypeFilteredSystems & bit) != 0)
    {
        for (auto& entry : m_TypeInterest)
            entry.second &= ~bit;
        m_TypeFilteredSystems &= ~bit;
    }
    // A later system in this slot must not inherit this one's per-entry interest.
    for (TransformHierarchy* hierarchy : GetTransformChangeDispatch().GetLiveHierarchies())
    {
        SyncFence(hierarchy->m_Fence);
        for (uint32_t i = 0; i < hierarchy->m_Capacity; ++i)
            hierarchy->m_HierarchyInterest[i] &= ~bit;
    }
    id = -1;
}

void TransformHierarchyChangeDispatch::SetSystemInterested(TransformHierarchy& hierarchy, uint32_t index, int32_t system, bool interested)
{
    if (interested)
        hierarchy.m_HierarchyInterest[index] |= InterestBit(system);
    else
        hierarchy.m_HierarchyInterest[index] &= ~InterestBit(system);
}

bool TransformHierarchyChangeDispatch::IsSystemInterested(const TransformHierarchy& hierarchy, uint32_t index, int32_t system) const
{
    return (hierarchy.m_HierarchyInterest[index] & InterestBit(system)) != 0;
}

uint32_t TransformHierarchyChangeDispatch::CalculateTypeInterest(const TransformHierarchy& hierarchy, uint32_t index) const
{
    return CollectTypeInterest<uint32_t>(*hierarchy.m_Transforms[index], m_TypeInterest);
}

void TransformHierarchyChangeDispatch::InitializeInterest(TransformHierarchy& hierarchy, uint32_t index)
{
    hierarchy.m_HierarchyInterest[index] = (hierarchy.m_HierarchyInterest[index] & ~m_TypeFilteredSystems) | CalculateTypeInterest(hierarchy, index);
}

void TransformHierarchyChangeDispatch::OnComponentAdded(TransformHierarchy& hierarchy, uint32_t index, const TypeRecord* type)
{
    auto found = m_TypeInterest.find(type->runtimeTypeIndex);
    if (found != m_TypeInterest.end())
        hierarchy.m_HierarchyInterest[index] |= found->second;
}

void TransformHierarchyChangeDispatch::OnComponentRemoved(TransformHierarchy& hierarchy, uint32_t index, const TypeRecord* type)
{
    if (m_TypeInterest.find(type->runtimeTypeIndex) != m_TypeInterest.end())
        InitializeInterest(hierarchy, index);
}

template<class NextEntry>
void TransformHierarchyChangeDispatch::Notify(TransformHierarchy& hierarchy, int32_t first, uint32_t count, uint32_t kind, NextEntry next)
{
    TransformAccess onStack[kStackEntries];
    dynamic_array<TransformAccess> onHeap(kMemTempAlloc);
    TransformAccess* entries = onStack;
    if (count > kStackEntries)
    {
        onHeap.resize_uninitialized(count);
        entries = onHeap.data();
    }
    for (int32_t system = 0; system < kMaxTransformHierarchySystems; ++system)
    {
        const System& slot = m_Systems[system];
        if ((slot.kinds & kind) == 0)
            continue;
        uint32_t collected = 0;
        int32_t entry = first;
        for (uint32_t i = 0; i < count; ++i, entry = next(entry))
            if ((hierarchy.m_HierarchyInterest[entry] & InterestBit(system)) != 0)
                entries[collected++] = TransformAccess{&hierarchy, uint32_t(entry)};
        if (collected != 0)
            slot.callback(entries, collected);
    }
}

void TransformHierarchyChangeDispatch::NotifySubtree(TransformHierarchy& hierarchy, int32_t index, uint32_t kind)
{
    Notify(hierarchy, index, hierarchy.m_SubtreeSizes[index], kind, [&](int32_t entry) { return hierarchy.m_Next[entry]; });
}

void TransformHierarchyChangeDispatch::NotifyAncestors(TransformHierarchy& hierarchy, int32_t index, uint32_t kind)
{
    if (index == -1)
        return;
    uint32_t count = 0;
    for (int32_t i = index; i != -1; i = hierarchy.m_ParentIndices[i])
        ++count;
    Notify(hierarchy, index, count, kind, [&](int32_t entry) { return hierarchy.m_ParentIndices[entry]; });
}

void TransformHierarchyChangeDispatch::NotifyEntry(TransformHierarchy& hierarchy, int32_t index, uint32_t kind)
{
    Notify(hierarchy, index, 1, kind, [](int32_t entry) { return entry; });
}
