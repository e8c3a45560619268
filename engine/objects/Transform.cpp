#include "engine/serialize/TransferImplement.h"
#include "engine/objects/Transform.h"
#include <algorithm>
#include <cmath>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/math/FloatMath.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/SceneManagerInterface.h"
#include "engine/objects/StructureStamp.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/objects/TransformHierarchyChangeDispatch.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(Transform, "Transform", "", 4, kTypeConcrete, Transform::InitializeClass, nullptr, Transform::CleanupClass)

MessageId kOnBeforeTransformParentChanged("OnBeforeTransformParentChanged", kMessageSendToScripts);
MessageId kOnTransformParentChanged("OnTransformParentChanged", kMessageSendToScripts);
MessageId kOnTransformChildrenChanged("OnTransformChildrenChanged", kMessageSendToScripts);

namespace
{
int32_t s_HasChangedSystem = -1;

float FiniteOrZero(float value)
{
    return IsFinite(value) ? value : 0.0f;
}
} // namespace

void Transform::InitializeClass()
{
    RegisterMessageMethod<Transform, &Transform::OnDidAddComponent>(kOnDidAddComponent, TypeOf<Reder::Component>());
    RegisterMessageMethod<Transform, &Transform::OnDidRemoveComponent>(kOnDidRemoveComponent, TypeOf<Reder::Component>());
    // A second initialisation must not take a second system.
    if (s_HasChangedSystem != -1)
        return;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    s_HasChangedSystem = dispatch.RegisterSystemForTypes("gHasChangedDeprecatedSystem", TypeOf<Transform>(),
                                                         kTransformChangePosition | kTransformChangeRotation | kTransformChangeScale);
    if (s_HasChangedSystem != -1)
        dispatch.SetSystemDeprecated(s_HasChangedSystem);
}

void Transform::CleanupClass()
{
    GetTransformChangeDispatch().UnregisterSystem(s_HasChangedSystem);
}

uint64_t Transform::GetHasChangedMask()
{
    return s_HasChangedSystem == -1 ? 0 : uint64_t(1) << s_HasChangedSystem;
}

Transform::Transform(MemLabelId label)
    : Reder::Component(label), m_Hierarchy(nullptr), m_HierarchyIndex(0), m_Children(label), m_Father(nullptr), m_Scene(nullptr)
{
    m_SceneRootNode.owner = this;
}

Transform::~Transform() = default;

void Transform::ResetToDefaults()
{
    m_LocalRotation = Quaternionf::identity();
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
}

void Transform::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_Hierarchy == nullptr)
    {
        // Only the first transform of a tree to wake gets here, so the search stays off the
        // common path; a father that does not list this transform comes from corrupt data.
        if (m_Father != nullptr && m_Father->FindChild(this) == m_Father->GetChildrenCount())
        {
            ErrorStringObject("Transform is missing from its parent's children; it is added as the last child", GetInstanceID());
            m_Father->m_Children.push_back(this);
            AdvanceStructureStamp();
        }
        RebuildTransformHierarchy();
    }
    SyncFence(m_Hierarchy->m_Fence);
    if (mode == kAwakeDefault)
    {
        m_Hierarchy->SetLocalTRS(m_HierarchyIndex, m_LocalPosition, m_LocalRotation, m_LocalScale);
        TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
        uint64_t trs = dispatch.GetSystemsOfKinds(kTransformChangePosition | kTransformChangeRotation | kTransformChangeScale);
        MarkChanged(trs | dispatch.GetSystemsOfKinds(kTransformChangeLocal), trs, true);
    }
    JoinSceneOnAwake();
}

void Transform::JoinSceneOnAwake()
{
    ISceneManager* manager = GetSceneManagerInterface();
    if (manager == nullptr || m_SceneRootNode.IsInList() || m_Father != nullptr || IsPersistent())
        return;
    Scene* scene = manager->GetSceneBeingLoaded();
    if (scene == nullptr)
        scene = manager->GetActiveScene();
    if (scene == nullptr)
        return;
    manager->AddToSceneRootList(*scene, *this);
    if (GameObject* gameObject = GetGameObjectPtr())
        manager->OnGameObjectChangedScene(*gameObject, scene, nullptr);
}

void Transform::CleanupBeforeDestroy()
{
    ISceneManager* manager = GetSceneManagerInterface();
    if (m_Father == nullptr && m_SceneRootNode.IsInList() && manager != nullptr)
        manager->RemoveFromSceneRootList(*this);
    if (m_Hierarchy == nullptr)
        return;
    // Destroyed below a father without the destroy rules: its entries must not stay behind.
    if (m_Father != nullptr)
    {
        DetachForDestroy();
        return;
    }
    SyncFence(m_Hierarchy->m_Fence);
    GetTransformHierarchyChangeDispatch().NotifySubtree(*m_Hierarchy, 0, kHierarchyChangeDestroyed);
    ReleaseBlockOfRoot();
}

void Transform::ReleaseBlockOfRoot()
{
    TransformHierarchy* hierarchy = m_Hierarchy;
    int32_t entry = 0;
    for (uint32_t i = 0, count = hierarchy->m_SubtreeSizes[0]; i < count; ++i, entry = hierarchy->m_Next[entry])
    {
        hierarchy->m_Transforms[entry]->m_Hierarchy = nullptr;
        hierarchy->m_Transforms[entry] = nullptr;
    }
    TransformHierarchy::Destroy(hierarchy);
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();
    for (int i = 0; i < 4; ++i)
        m_LocalRotation[i] = FiniteOrZero(m_LocalRotation[i]);
    for (int i = 0; i < 3; ++i)
    {
        m_LocalPosition[i] = FiniteOrZero(m_LocalPosition[i]);
        m_LocalScale[i] = FiniteOrZero(m_LocalScale[i]);
    }
    float length = Magnitude(m_LocalRotation);
    if (length < 1e-5f)
        m_LocalRotation = Quaternionf::identity();
    else if (std::fabs(length - 1.0f) >= 1e-5f)
        m_LocalRotation = m_LocalRotation / length;

    // The repairs below may change this transform's children and its father's.
    AdvanceStructureStamp();
    if (m_Father != nullptr && m_Father->FindChild(this) == m_Father->GetChildrenCount())
        m_Father->m_Children.push_back(this);

    size_t i = 0;
    while (i < m_Children.size())
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            ErrorStringObject("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        if (child->m_Father != this)
        {
            ErrorStringObject("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        bool removed = false;
        for (size_t j = i + 1; j < m_Children.size();)
        {
            if (m_Children[j] == child)
            {
                m_Children.erase(m_Children.begin() + j);
                removed = true;
            }
            else
                ++j;
        }
        if (removed)
            ErrorStringObject("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent",
                              child->GetInstanceID());
        ++i;
    }
}

int32_t Transform::FindChild(const Transform* child) const
{
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (m_Children[i] == child)
            return int32_t(i);
    return int32_t(m_Children.size());
}

TransformAccess Transform::GetTransformAccess()
{
    SyncFence(m_Hierarchy->m_Fence);
    return TransformAccess{m_Hierarchy, m_HierarchyIndex};
}

void Transform::SyncFromHierarchy()
{
    SyncFence(m_Hierarchy->m_Fence);
    const TransformTRS& entry = m_Hierarchy->m_LocalTransforms[m_HierarchyIndex];
    m_LocalPosition = entry.position;
    m_LocalRotation = entry.rotation;
    m_LocalScale = entry.scale;
}

void Transform::PushToHierarchy()
{
    SyncFence(m_Hierarchy->m_Fence);
    m_Hierarchy->SetLocalTRS(m_HierarchyIndex, m_LocalPosition, m_LocalRotation, m_LocalScale);
}

uint32_t Transform::CountSubtree() const
{
    uint32_t count = 1;
    for (const DirectPPtr<Transform>& child : m_Children)
        count += child->CountSubtree();
    return count;
}

int32_t Transform::GetLastDescendantIndex() const
{
    const Transform* last = this;
    while (!last->m_Children.empty())
        last = last->m_Children.back();
    return int32_t(last->m_HierarchyIndex);
}

void Transform::QueueHierarchyIfChanged()
{
    if (m_Hierarchy != nullptr)
        GetTransformChangeDispatch().OfferHierarchy(*m_Hierarchy);
}

void Transform::DropBrokenChildLinks()
{
    AdvanceStructureStamp();
    size_t kept = 0;
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (m_Children[i] == nullptr)
            ErrorStringObject("CheckConsistency: Transform child can't be loaded", GetInstanceID());
        else
            m_Children[kept++] = m_Children[i];
    }
    m_Children.resize_uninitialized(kept);
    if (kept < 2)
        return;

    // Duplicates are looked for in a sorted copy, so a wide parent costs n log n, not n squared.
    dynamic_array<Transform*> sorted(kMemTempAlloc);
    sorted.reserve(kept);
    for (Transform* child : m_Children)
        sorted.push_back(child);
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
        return;
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i];
        bool removed = false;
        for (size_t j = m_Children.size(); j-- > i + 1;)
        {
            if (m_Children[j] == child)
            {
                m_Children.erase(m_Children.begin() + j);
                removed = true;
            }
        }
        if (removed)
            ErrorStringObject("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent",
                              child->GetInstanceID());
    }
}

Transform* Transform::FindRootCuttingLoops()
{
    // Two walkers up the chain, one twice as fast: they meet only inside a loop.
    Transform* slow = this;
    Transform* fast = this;
    while (fast->m_Father != nullptr && fast->m_Father->m_Father != nullptr)
    {
        slow = slow->m_Father;
        fast = fast->m_Father->m_Father;
        if (slow == fast)
        {
            ErrorStringObject("Transform parents form a loop; the transform is made a root", GetInstanceID());
            RemoveFromParentChildren();
            m_Father = nullptr;
            return this;
        }
    }
    return fast->m_Father != nullptr ? fast->m_Father : fast;
}

uint32_t Transform::CountLinkedSubtree()
{
    uint32_t count = 1;
    size_t kept = 0;
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i];
        if (child->m_Father != this)
        {
            ErrorStringObject("Transform child has another parent; it is left out of this parent's children", child->GetInstanceID());
            AdvanceStructureStamp();
            continue;
        }
        m_Children[kept++] = child;
        count += child->CountLinkedSubtree();
    }
    m_Children.resize_uninitialized(kept);
    return count;
}

void Transform::RebuildTransformHierarchy()
{
    Transform* root = FindRootCuttingLoops();
    TransformHierarchy* old = root->m_Hierarchy;
    uint32_t count = root->CountLinkedSubtree();
    TransformHierarchy* hierarchy = TransformHierarchy::Create(count, root->GetMemoryLabel());
    hierarchy->TakeFreeRun(int32_t(count) - 1);
    uint32_t counter = 0;
    root->AssignRebuiltEntries(*hierarchy, -1, counter);
    GetTransformChangeDispatch().OfferHierarchy(*hierarchy);
    TransformHierarchy::Destroy(old);
    GetTransformHierarchyChangeDispatch().NotifySubtree(*hierarchy, 0, kHierarchyChangeReallocated);
}

void Transform::AssignRebuiltEntries(TransformHierarchy& hierarchy, int32_t parentIndex, uint32_t& counter)
{
    uint32_t index = counter++;
    TransformHierarchy* previous = m_Hierarchy;
    uint32_t previousIndex = m_HierarchyIndex;
    m_Hierarchy = &hierarchy;
    m_HierarchyIndex = index;
    hierarchy.m_ParentIndices[index] = parentIndex;
    hierarchy.m_Transforms[index] = this;
    if (previous != nullptr)
    {
        hierarchy.m_LocalTransforms[index] = previous->m_LocalTransforms[previousIndex];
        hierarchy.m_TransformTypes[index] = previous->m_TransformTypes[previousIndex];
        hierarchy.m_ChangedMasks[index] = previous->m_ChangedMasks[previousIndex];
        hierarchy.m_InterestMasks[index] = previous->m_InterestMasks[previousIndex];
        hierarchy.m_HierarchyInterest[index] = previous->m_HierarchyInterest[previousIndex];
        hierarchy.m_AccessHandles[index] = previous->m_AccessHandles[previousIndex];
    }
    else
    {
        hierarchy.SetLocalTRS(index, m_LocalPosition, m_LocalRotation, m_LocalScale);
        hierarchy.m_ChangedMasks[index] = GetHasChangedMask();
        hierarchy.m_InterestMasks[index] = GetHasChangedMask();
        hierarchy.m_HierarchyInterest[index] = 0;
        hierarchy.m_AccessHandles[index] = -1;
        GetTransformChangeDispatch().InitializeInterest(hierarchy, index);
        GetTransformHierarchyChangeDispatch().InitializeInterest(hierarchy, index);
    }
    hierarchy.m_CombinedChanged |= hierarchy.m_ChangedMasks[index];
    hierarchy.m_CombinedInterest |= hierarchy.m_InterestMasks[index];
    for (DirectPPtr<Transform>& child : m_Children)
        child->AssignRebuiltEntries(hierarchy, int32_t(index), counter);
    hierarchy.m_SubtreeSizes[index] = counter - index;
}

void Transform::ClearTransformHierarchy()
{
    TransformHierarchy* hierarchy = m_Hierarchy;
    if (hierarchy == nullptr)
        return;
    SyncFence(hierarchy->m_Fence);
    GetTransformHierarchyChangeDispatch().NotifySubtree(*hierarchy, 0, kHierarchyChangeCleared);
    int32_t entry = 0;
    for (uint32_t i = 0, count = hierarchy->m_SubtreeSizes[0]; i < count; ++i, entry = hierarchy->m_Next[entry])
    {
        Transform* owner = hierarchy->m_Transforms[entry];
        owner->SyncFromHierarchy();
        owner->m_Hierarchy = nullptr;
    }
    TransformHierarchy::Destroy(hierarchy);
}

void Transform::SetHierarchyCapacity(uint32_t capacity)
{
    TransformHierarchy* old = m_Hierarchy;
    SyncFence(old->m_Fence);
    if (capacity == old->m_Capacity)
        return;
    Transform* root = old->m_Transforms[0];
    TransformHierarchy* hierarchy = TransformHierarchy::Create(capacity, root->GetMemoryLabel());
    CopyEntriesToFront(*old, 0, *hierarchy);
    RefreshEntries(*hierarchy, 0);
    TransformHierarchy::Destroy(old);
    GetTransformChangeDispatch().OfferHierarchy(*hierarchy);
    GetTransformHierarchyChangeDispatch().NotifySubtree(*hierarchy, 0, kHierarchyChangeReallocated);
}

void Transform::EnsureCapacity(uint32_t extraEntries)
{
    SyncFence(m_Hierarchy->m_Fence);
    uint64_t needed = uint64_t(m_Hierarchy->m_SubtreeSizes[0]) + extraEntries;
    if (m_Hierarchy->m_Capacity < needed)
        SetHierarchyCapacity(uint32_t(needed * 2));
}

void Transform::RefreshEntries(TransformHierarchy& hierarchy, int32_t firstIndex)
{
    int32_t entry = firstIndex;
    for (uint32_t i = 0, count = hierarchy.m_SubtreeSizes[firstIndex]; i < count; ++i, entry = hierarchy.m_Next[entry])
    {
        Transform* owner = hierarchy.m_Transforms[entry];
        owner->m_Hierarchy = &hierarchy;
        owner->m_HierarchyIndex = uint32_t(entry);
        bool treeRoot = entry == firstIndex && firstIndex == 0;
        hierarchy.m_ParentIndices[entry] = treeRoot || owner->m_Father == nullptr ? -1 : int32_t(owner->m_Father->m_HierarchyIndex);
    }
}

void Transform::OnDidAddComponent(const MessageData& data)
{
    if (m_Hierarchy == nullptr)
        return;
    const TypeRecord* type = static_cast<const Reder::Component*>(data.value)->GetType();
    GetTransformChangeDispatch().OnComponentAdded(*m_Hierarchy, m_HierarchyIndex, type);
    GetTransformHierarchyChangeDispatch().OnComponentAdded(*m_Hierarchy, m_HierarchyIndex, type);
}

void Transform::OnDidRemoveComponent(const MessageData& data)
{
    if (m_Hierarchy == nullptr)
        return;
    const TypeRecord* type = static_cast<const Reder::Component*>(data.value)->GetType();
    GetTransformChangeDispatch().OnComponentRemoved(*m_Hierarchy, m_HierarchyIndex, type);
    GetTransformHierarchyChangeDispatch().OnComponentRemoved(*m_Hierarchy, m_HierarchyIndex, type);
}

REDER_IMPLEMENT_TRANSFER(Transform)
