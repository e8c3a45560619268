#include "engine/render/probes/ReflectionProbeAnchorManager.h"
#include "engine/core/containers/DynamicArray.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/objects/TransformHierarchy.h"
#include "engine/objects/TransformHierarchyChangeDispatch.h"
#include "engine/render/probes/ReflectionProbe.h"

namespace
{
ReflectionProbeAnchorManager* s_AnchorManager = nullptr;

// Loaded means registered and awake: a Transform still waiting for its awake has no hierarchy.
Transform* FindLoadedTransform(InstanceID anchor)
{
    Transform* transform = ObjectCast<Transform>(FindRegisteredObject(anchor));
    return transform != nullptr && transform->GetHierarchy() != nullptr ? transform : nullptr;
}
} // namespace

void ReflectionProbeAnchorManager::Create()
{
    if (s_AnchorManager != nullptr)
        return;
    s_AnchorManager = new ReflectionProbeAnchorManager();
}

void ReflectionProbeAnchorManager::Destroy()
{
    delete s_AnchorManager;
    s_AnchorManager = nullptr;
}

ReflectionProbeAnchorManager* ReflectionProbeAnchorManager::Get()
{
    return s_AnchorManager;
}

ReflectionProbeAnchorManager::ReflectionProbeAnchorManager()
{
    m_ChangeSystem = GetTransformChangeDispatch().RegisterSystem("ReflectionProbeAnchorManager::kChangeSystem",
                                                                  kTransformChangePosition | kTransformChangeRotation | kTransformChangeScale);
    m_HierarchySystem = GetTransformHierarchyChangeDispatch().RegisterSystem(
        "ReflectionProbeAnchorManager::kHierarchyChangeSystem", kHierarchyChangeParent | kHierarchyChangeParentAndBlock, OnHierarchyChanged);
}

ReflectionProbeAnchorManager::~ReflectionProbeAnchorManager()
{
    for (auto& [anchor, entry] : m_Anchors)
        if (entry.pending == 0)
            SetInterest(anchor, false);
    if (m_ChangeSystem != -1)
        GetTransformChangeDispatch().UnregisterSystem(m_ChangeSystem);
    if (m_HierarchySystem != -1)
        GetTransformHierarchyChangeDispatch().UnregisterSystem(m_HierarchySystem);
}

void ReflectionProbeAnchorManager::SetInterest(InstanceID anchor, bool interested)
{
    Transform* transform = FindLoadedTransform(anchor);
    if (transform == nullptr)
        return;
    TransformAccess access = transform->GetTransformAccess();
    if (access.hierarchy == nullptr)
        return;
    if (m_ChangeSystem != -1)
        GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, m_ChangeSystem, interested);
    if (m_HierarchySystem != -1)
        GetTransformHierarchyChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, m_HierarchySystem, interested);
}

void ReflectionProbeAnchorManager::Resolve(InstanceID anchor, Entry& entry)
{
    Transform* transform = FindLoadedTransform(anchor);
    if (transform == nullptr)
    {
        entry.pending = 1;
        m_Pending.insert(anchor);
        return;
    }
    SetInterest(anchor, true);
    entry.position = transform->GetPosition();
    entry.pending = 0;
}

void ReflectionProbeAnchorManager::AddAnchor(InstanceID anchor)
{
    if (anchor == 0)
        return;
    Entry& entry = m_Anchors[anchor];
    if (entry.referenceCount == 0)
        Resolve(anchor, entry);
    ++entry.referenceCount;
}

void ReflectionProbeAnchorManager::RemoveAnchor(InstanceID anchor)
{
    if (anchor == 0)
        return;
    auto it = m_Anchors.find(anchor);
    if (it == m_Anchors.end())
        return;
    if (--it->second.referenceCount > 0)
        return;
    if (it->second.pending != 0)
        m_Pending.erase(anchor);
    else
        SetInterest(anchor, false);
    m_Anchors.erase(anchor);
}

void ReflectionProbeAnchorManager::Update()
{
    dynamic_array<InstanceID> resolved(kMemTempAlloc);
    for (InstanceID anchor : m_Pending)
    {
        Transform* transform = FindLoadedTransform(anchor);
        auto it = m_Anchors.find(anchor);
        if (transform == nullptr || it == m_Anchors.end())
            continue;
        SetInterest(anchor, true);
        it->second.position = transform->GetPosition();
        it->second.pending = 0;
        resolved.push_back(anchor);
    }
    for (InstanceID anchor : resolved)
        m_Pending.erase(anchor);

    if (m_ChangeSystem == -1)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    GetTransformChangeDispatch().GetChangedTransforms(m_ChangeSystem, changed);
    for (const TransformAccess& access : changed)
    {
        Transform* transform = access.hierarchy->m_Transforms[access.index];
        if (transform == nullptr)
            continue;
        auto it = m_Anchors.find(transform->GetInstanceID());
        if (it != m_Anchors.end() && it->second.pending == 0)
            it->second.position = transform->GetPosition();
    }
}

void ReflectionProbeAnchorManager::OnHierarchyChanged(const TransformAccess* accesses, uint32_t count)
{
    ReflectionProbeAnchorManager* manager = s_AnchorManager;
    if (manager == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = accesses[i].hierarchy->m_Transforms[accesses[i].index];
        if (transform == nullptr)
            continue;
        if (manager->m_ChangeSystem != -1)
            GetTransformChangeDispatch().SetSystemInterested(*accesses[i].hierarchy, accesses[i].index, manager->m_ChangeSystem, false);
        if (manager->m_HierarchySystem != -1)
            GetTransformHierarchyChangeDispatch().SetSystemInterested(*accesses[i].hierarchy, accesses[i].index, manager->m_HierarchySystem, false);
        const InstanceID anchor = transform->GetInstanceID();
        manager->m_Anchors[anchor].pending = 1;
        manager->m_Pending.insert(anchor);
    }
}

void ReflectionProbeAnchorManager::GetProbeBox(InstanceID anchor, const AABB& nodeBounds, AABB& box, int16_t& probeIndex,
                                               int16_t& importance) const
{
    probeIndex = -1;
    importance = -1;
    if (anchor == 0)
    {
        box = nodeBounds;
        return;
    }
    Transform* transform = FindLoadedTransform(anchor);
    GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    ReflectionProbe* probe = gameObject != nullptr ? gameObject->QueryComponent<ReflectionProbe>() : nullptr;
    if (probe != nullptr && probe->GetProbeType() == 0 && probe->m_ProbeDataIndex != -1)
    {
        box = nodeBounds;
        probeIndex = int16_t(probe->m_ProbeDataIndex);
        importance = probe->GetImportance();
        return;
    }
    // An anchor no renderer registered (a queued mesh draw's) is read where it stands.
    const Vector3f position = FindEntry(anchor) != nullptr || transform == nullptr ? GetAnchorPosition(anchor) : transform->GetPosition();
    box = AABB(position, nodeBounds.GetExtent());
}

Vector3f ReflectionProbeAnchorManager::GetAnchorPosition(InstanceID anchor) const
{
    const Entry* entry = FindEntry(anchor);
    return entry != nullptr ? entry->position : Vector3f(0.0f, 0.0f, 0.0f);
}

bool ReflectionProbeAnchorManager::HasAnchor(InstanceID anchor)
{
    return s_AnchorManager != nullptr && s_AnchorManager->FindEntry(anchor) != nullptr;
}

const ReflectionProbeAnchorManager::Entry* ReflectionProbeAnchorManager::FindEntry(InstanceID anchor) const
{
    auto it = m_Anchors.find(anchor);
    return it != m_Anchors.end() ? &it->second : nullptr;
}
