// Changing the shape of transform trees and finding transforms by path.
#include <cstring>
#include <string_view>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/RectTransform.h"
#include "engine/objects/SceneManagerInterface.h"
#include "engine/objects/StructureStamp.h"
#include "engine/objects/Transform.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/objects/TransformHierarchyChangeDispatch.h"
#include "engine/objects/TransformValues.h"

namespace
{
constexpr int kMaxPathLookupDepth = 2000;
int s_PathLookupDepth = 0;

struct PathLookupDepthScope
{
    PathLookupDepthScope() { ++s_PathLookupDepth; }
    ~PathLookupDepthScope() { --s_PathLookupDepth; }
    PathLookupDepthScope(const PathLookupDepthScope&) = delete;
    PathLookupDepthScope& operator=(const PathLookupDepthScope&) = delete;
};

const char* NameOf(const Transform* transform)
{
    const GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->GetName() : "";
}

InstanceID GameObjectIDOf(const Transform& transform)
{
    const GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetInstanceID() : transform.GetInstanceID();
}

uint32_t ActivationStateOf(const Transform* transform)
{
    const GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->GetActivationState() : 0;
}

void SendToGameObjectOf(Transform* transform, const MessageId& message)
{
    if (transform == nullptr)
        return;
    if (GameObject* gameObject = transform->GetGameObjectPtr())
        gameObject->SendMessage(message);
}

void SyncBlockOf(Transform* transform)
{
    if (transform != nullptr && transform->GetHierarchy() != nullptr)
        SyncFence(transform->GetHierarchy()->m_Fence);
}

void NotifyChildrenChanged(Transform* transform)
{
    if (transform != nullptr && transform->GetHierarchy() != nullptr)
        GetTransformHierarchyChangeDispatch().NotifyAncestors(*transform->GetHierarchy(), int32_t(transform->GetHierarchyIndex()),
                                                              kHierarchyChangeChildren);
}

// The segment of path up to the first "/" or the end.
std::string_view FirstSegment(const char* path, const char*& rest)
{
    const char* slash = std::strchr(path, '/');
    rest = slash != nullptr ? slash + 1 : nullptr;
    return slash != nullptr ? std::string_view(path, size_t(slash - path)) : std::string_view(path);
}

bool RefuseParentChange(const Transform& transform, const Transform* father, const Transform* newParent)
{
    const char* name = NameOf(&transform);
    if ((ActivationStateOf(&transform) & kBeingDestroyed) != 0)
    {
        ErrorStringObject(FormatString("Cannot set the parent of the GameObject '%s' while it is being destroyed.", name).c_str(),
                          GameObjectIDOf(transform));
        return true;
    }
    if ((ActivationStateOf(newParent) & kBeingDestroyed) != 0)
    {
        ErrorStringObject(
            FormatString("Cannot set the parent of the GameObject '%s' while its new parent '%s' is being destroyed", name, NameOf(newParent)).c_str(),
            GameObjectIDOf(transform));
        return true;
    }
    const Transform* activating = (ActivationStateOf(father) & kActivationInProgress) != 0      ? father
                                  : (ActivationStateOf(newParent) & kActivationInProgress) != 0 ? newParent
                                                                                                 : nullptr;
    if (activating != nullptr)
    {
        ErrorStringObject(FormatString("Cannot set the parent of the GameObject '%s' while activating or deactivating the parent GameObject '%s'.",
                                       name, NameOf(activating))
                              .c_str(),
                          GameObjectIDOf(transform));
        return true;
    }
    return false;
}
} // namespace

void Transform::RemoveFromParentChildren()
{
    int32_t position = m_Father->FindChild(this);
    if (position < m_Father->GetChildrenCount())
        m_Father->m_Children.erase(m_Father->m_Children.begin() + position);
    AdvanceStructureStamp();
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    SyncBlockOf(this);
    SyncBlockOf(newParent);
    if (newParent == m_Father)
        return true;
    Transform* oldFather = m_Father;
    if (RefuseParentChange(*this, oldFather, newParent))
        return false;
    for (const Transform* p = newParent; p != nullptr; p = p->m_Father)
        if (p == this)
            return false;

    SendMessageToSubtree(kOnBeforeTransformParentChanged);
    UI::RectTransform* rect = worldPositionStays && GetType() == TypeOf<UI::RectTransform>() ? static_cast<UI::RectTransform*>(this) : nullptr;
    RectTransformReparentState rectState;
    if (rect != nullptr)
        rectState = rect->CaptureForReparent();
    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationAndScale;
    if (worldPositionStays)
    {
        GetPositionAndRotation(worldPosition, worldRotation);
        worldRotationAndScale = Matrix3x3f(GetLocalToWorldMatrix());
    }
    Scene* oldScene = GetScene();
    if (oldFather != nullptr)
        RemoveFromParentChildren();

    int32_t insertAfter = -1;
    if (newParent != nullptr)
    {
        if (oldFather == nullptr || oldFather->m_Hierarchy != newParent->m_Hierarchy)
            newParent->EnsureCapacity(m_Hierarchy->m_SubtreeSizes[m_HierarchyIndex]);
        insertAfter = newParent->GetLastDescendantIndex();
        newParent->m_Children.push_back(this);
    }
    m_Father = newParent;
    AdvanceStructureStamp();
    uint32_t eventKind = MoveEntriesForNewParent(oldFather, newParent, insertAfter);

    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    uint64_t reparented = dispatch.GetSystemsOfKinds(kTransformChangePosition | kTransformChangeRotation | kTransformChangeScale | kTransformChangeParent);
    MarkChanged(reparented, reparented, true);
    if (worldPositionStays)
    {
        SetWorldPose(*m_Hierarchy, m_HierarchyIndex, worldPosition, worldRotation, worldRotationAndScale);
        dispatch.OfferHierarchy(*m_Hierarchy);
        if (rect != nullptr)
            rect->RestoreAfterReparent(rectState, true);
    }

    TransformHierarchyChangeDispatch& hierarchyDispatch = GetTransformHierarchyChangeDispatch();
    hierarchyDispatch.NotifySubtree(*m_Hierarchy, int32_t(m_HierarchyIndex), eventKind);
    NotifyChildrenChanged(oldFather);
    NotifyChildrenChanged(newParent);

    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
        gameObject->RecheckActive();
    SendMessageToSubtree(kOnTransformParentChanged);
    SendToGameObjectOf(oldFather, kOnTransformChildrenChanged);
    SendToGameObjectOf(newParent, kOnTransformChildrenChanged);

    ISceneManager* manager = GetSceneManagerInterface();
    if (manager == nullptr)
        return true;
    if (oldFather == nullptr)
    {
        if (m_SceneRootNode.IsInList())
            manager->RemoveFromSceneRootList(*this);
    }
    else if (newParent == nullptr && oldScene != nullptr && !IsPersistent())
        manager->AddToSceneRootList(*oldScene, *this);
    Scene* newScene = GetScene();
    if (newScene != oldScene && gameObject != nullptr)
        manager->OnGameObjectChangedScene(*gameObject, newScene, oldScene);
    return true;
}

uint32_t Transform::MoveEntriesForNewParent(Transform* oldFather, Transform* newParent, int32_t insertAfter)
{
    TransformHierarchy* source = m_Hierarchy;
    int32_t first = int32_t(m_HierarchyIndex);
    int32_t last = GetLastDescendantIndex();
    int32_t count = int32_t(source->m_SubtreeSizes[first]);

    if (oldFather != nullptr && newParent != nullptr && oldFather->m_Hierarchy == newParent->m_Hierarchy)
    {
        // Within one block only links, subtree sizes and parent indices change.
        source->Unlink(first, last);
        source->AddToSubtreeSizes(int32_t(oldFather->m_HierarchyIndex), -count);
        source->LinkAfter(insertAfter, first, last);
        source->AddToSubtreeSizes(int32_t(newParent->m_HierarchyIndex), count);
        RefreshEntries(*source, first);
        return kHierarchyChangeParent;
    }
    if (newParent == nullptr)
    {
        TransformHierarchy* target = TransformHierarchy::Create(uint32_t(count), GetMemoryLabel());
        CopyEntriesToFront(*source, uint32_t(first), *target);
        source->Unlink(first, last);
        source->FreeRun(first, last);
        source->AddToSubtreeSizes(int32_t(oldFather->m_HierarchyIndex), -count);
        RefreshEntries(*target, 0);
        return kHierarchyChangeParentAndBlock;
    }
    TransformHierarchy* target = newParent->m_Hierarchy;
    TransformEntryRun run = MoveEntries(*source, uint32_t(first), *target);
    if (oldFather != nullptr)
    {
        source->Unlink(first, last);
        source->AddToSubtreeSizes(int32_t(oldFather->m_HierarchyIndex), -count);
        source->FreeRun(first, last);
    }
    target->LinkAfter(insertAfter, run.first, run.last);
    target->AddToSubtreeSizes(int32_t(newParent->m_HierarchyIndex), count);
    RefreshEntries(*target, run.first);
    if (oldFather == nullptr)
        TransformHierarchy::Destroy(source);
    return kHierarchyChangeParentAndBlock;
}

void Transform::SetSiblingIndex(int32_t index)
{
    SyncFence(m_Hierarchy->m_Fence);
    if (m_Father == nullptr)
        return;
    int32_t count = m_Father->GetChildrenCount();
    // Scripts may pass any number: below 0 means the first place.
    if (index < 0)
        index = 0;
    if (index < count && m_Father->m_Children[size_t(index)] == this)
        return;
    int32_t target = index < count - 1 ? index : count - 1;
    RemoveFromParentChildren();
    m_Father->m_Children.insert(m_Father->m_Children.begin() + target, DirectPPtr<Transform>(this));
    AdvanceStructureStamp();

    int32_t first = int32_t(m_HierarchyIndex);
    int32_t last = GetLastDescendantIndex();
    int32_t after = target == 0 ? int32_t(m_Father->m_HierarchyIndex) : m_Father->m_Children[size_t(target - 1)]->GetLastDescendantIndex();
    m_Hierarchy->Unlink(first, last);
    m_Hierarchy->LinkAfter(after, first, last);

    NotifyChildrenChanged(m_Father);
    uint64_t siblingSystems = GetTransformChangeDispatch().GetSystemsOfKinds(kTransformChangeSiblingOrder);
    MarkChanged(siblingSystems, siblingSystems, true);
    SendToGameObjectOf(m_Father, kOnTransformChildrenChanged);
}

int32_t Transform::GetSiblingIndex() const
{
    return m_Father != nullptr ? m_Father->FindChild(this) : 0;
}

Transform& Transform::GetRoot()
{
    if (m_Hierarchy != nullptr)
        return *m_Hierarchy->m_Transforms[0];
    Transform* root = this;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    return *root;
}

int32_t Transform::GetDepth() const
{
    int32_t depth = 0;
    for (const Transform* p = m_Father; p != nullptr; p = p->m_Father)
        ++depth;
    return depth;
}

bool Transform::IsChildOf(const Transform& parent) const
{
    for (const Transform* p = this; p != nullptr; p = p->m_Father)
        if (p == &parent)
            return true;
    return false;
}

Scene* Transform::GetScene() const
{
    if (m_SceneRootNode.IsInList())
        return m_Scene;
    const Transform* root = this;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    return root->m_Scene;
}

void Transform::SendMessageToSubtree(const MessageId& message, const MessageData& data)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessage(message, data);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->SendMessageToSubtree(message, data);
}

void Transform::DetachForDestroy()
{
    TransformHierarchy* hierarchy = m_Hierarchy;
    if (hierarchy == nullptr)
    {
        if (m_Father != nullptr)
            RemoveFromParentChildren();
        return;
    }
    SyncFence(hierarchy->m_Fence);
    int32_t first = int32_t(m_HierarchyIndex);
    GetTransformHierarchyChangeDispatch().NotifySubtree(*hierarchy, first, kHierarchyChangeDestroyed);
    hierarchy->ReleaseAccessHandles(uint32_t(first));
    if (m_Father == nullptr)
    {
        ReleaseBlockOfRoot();
        return;
    }

    RemoveFromParentChildren();
    int32_t last = hierarchy->GetLastInSubtree(first);
    int32_t entry = first;
    for (uint32_t i = 0, count = hierarchy->m_SubtreeSizes[first]; i < count; ++i, entry = hierarchy->m_Next[entry])
    {
        hierarchy->m_Transforms[entry]->m_Hierarchy = nullptr;
        hierarchy->m_Transforms[entry] = nullptr;
    }
    int32_t count = int32_t(hierarchy->m_SubtreeSizes[first]);
    hierarchy->Unlink(first, last);
    hierarchy->FreeRun(first, last);
    hierarchy->AddToSubtreeSizes(int32_t(m_Father->m_HierarchyIndex), -count);
    NotifyChildrenChanged(m_Father);
    SendToGameObjectOf(m_Father, kOnTransformChildrenChanged);
}

Transform* Transform::FindRelativeTransformWithPath(const char* path, bool activeOnly)
{
    PathLookupDepthScope scope;
    if (s_PathLookupDepth > kMaxPathLookupDepth)
        return nullptr;
    if (path[0] == '\0')
        return this;
    if (path[0] == '/')
        return FindTransformByPath(path);
    const char* rest;
    std::string_view segment = FirstSegment(path, rest);
    if (segment == "..")
    {
        if (rest == nullptr || m_Father == nullptr)
            return m_Father;
        return m_Father->FindRelativeTransformWithPath(rest, false);
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i];
        const GameObject* gameObject = child->GetGameObjectPtr();
        if (gameObject == nullptr || (activeOnly && !gameObject->IsActive()) || segment != gameObject->GetName())
            continue;
        if (rest == nullptr)
            return child;
        // Only the first level answers to activeOnly.
        if (Transform* found = child->FindRelativeTransformWithPath(rest, false))
            return found;
    }
    return nullptr;
}

Transform* Transform::FindTransformByPath(const char* path)
{
    bool rootOnly = path[0] == '/';
    if (rootOnly)
        ++path;
    if (path[0] == '\0')
        return nullptr;
    const char* rest;
    std::string_view segment = FirstSegment(path, rest);
    for (GameObjectListNode* list : {GameObject::GetActiveTaggedList(), GameObject::GetActiveUntaggedList()})
    {
        if (list == nullptr)
            continue;
        for (GameObjectListNode* node = list->next; node != list; node = node->next)
        {
            GameObject& gameObject = *node->owner;
            Transform* transform = gameObject.GetTransform();
            if (transform == nullptr || segment != gameObject.GetName() || (rootOnly && transform->m_Father != nullptr))
                continue;
            if (rest == nullptr)
                return transform;
            if (Transform* found = transform->FindRelativeTransformWithPath(rest, true))
                return found;
        }
    }
    return nullptr;
}

core::string Transform::CalculateTransformPath(const Transform& transform, const Transform* ancestor)
{
    dynamic_array<const Transform*> chain(kMemTempAlloc);
    for (const Transform* t = &transform; t != nullptr && t != ancestor; t = t->m_Father)
        chain.push_back(t);
    core::string path;
    path.Reserve(512);
    for (size_t i = chain.size(); i-- > 0;)
    {
        path += NameOf(chain[i]);
        if (i != 0)
            path += '/';
    }
    return path;
}

void Transform::MergeTransform(Transform& from, Transform& into, bool copyValues)
{
    AdvanceStructureStamp();
    Transform* fromRoot = &from.GetRoot();
    Transform* intoRoot = &into.GetRoot();
    from.ClearTransformHierarchy();
    into.ClearTransformHierarchy();
    Vector3f position = from.m_LocalPosition;
    Quaternionf rotation = from.m_LocalRotation;
    Vector3f scale = from.m_LocalScale;

    ISceneManager* manager = GetSceneManagerInterface();
    Scene* fromScene = fromRoot->GetScene();
    if (manager != nullptr && fromScene != nullptr && intoRoot->GetScene() != fromScene)
    {
        if (into.m_SceneRootNode.IsInList())
            manager->RemoveFromSceneRootList(into);
        manager->AddToSceneRootList(*fromScene, into);
    }
    if (Transform* parent = from.m_Father)
    {
        from.m_Father = nullptr;
        int32_t position = parent->FindChild(&from);
        if (into.m_Father == nullptr)
        {
            if (manager != nullptr && into.m_SceneRootNode.IsInList())
                manager->RemoveFromSceneRootList(into);
            if (position < parent->GetChildrenCount())
                parent->m_Children[size_t(position)] = &into;
            into.m_Father = parent;
        }
        else if (position < parent->GetChildrenCount())
            parent->m_Children.erase(parent->m_Children.begin() + position);
    }
    for (DirectPPtr<Transform>& child : from.m_Children)
    {
        if (into.FindChild(child) != into.GetChildrenCount())
            continue;
        into.m_Children.push_back(child);
        child->m_Father = &into;
    }
    from.m_Children.clear();

    into.RebuildTransformHierarchy();
    if (fromRoot->m_Hierarchy == nullptr)
        fromRoot->RebuildTransformHierarchy();
    if (intoRoot->m_Hierarchy == nullptr)
        intoRoot->RebuildTransformHierarchy();
    if (copyValues)
    {
        into.m_LocalPosition = position;
        into.m_LocalRotation = rotation;
        into.m_LocalScale = scale;
        into.PushToHierarchy();
        if (UI::RectTransform* rect = ObjectCast<UI::RectTransform>(&into))
            rect->SetAnchoredPositionDirect(Vector2f(position.x, position.y));
    }
}

void Transform::TakeOverTransform(Transform& from, Transform& into)
{
    AdvanceStructureStamp();
    into.m_Father = from.m_Father;
    from.m_Father = nullptr;
    if (into.m_Father != nullptr)
    {
        int32_t position = into.m_Father->FindChild(&from);
        if (position < into.m_Father->GetChildrenCount())
            into.m_Father->m_Children[size_t(position)] = &into;
    }
    else if (ISceneManager* manager = GetSceneManagerInterface(); manager != nullptr && from.m_SceneRootNode.IsInList())
        manager->ReplaceInSceneRootList(from, into);
    into.m_Children.swap(from.m_Children);
    from.m_Children.clear();
    for (DirectPPtr<Transform>& child : into.m_Children)
        child->m_Father = &into;

    TransformHierarchy* hierarchy = from.m_Hierarchy;
    from.m_Hierarchy = nullptr;
    if (hierarchy == nullptr)
        return;
    into.m_Hierarchy = hierarchy;
    into.m_HierarchyIndex = from.m_HierarchyIndex;
    hierarchy->m_Transforms[into.m_HierarchyIndex] = &into;
    into.SyncFromHierarchy();
}

void Transform::RelinkClonedEntries(TransformHierarchy& hierarchy, TransformEntryRun run, uint32_t count, Transform* parent)
{
    AdvanceStructureStamp();
    int32_t entry = run.first;
    for (uint32_t k = 0; k < count; ++k, entry = hierarchy.m_Next[entry])
    {
        Transform* owner = hierarchy.m_Transforms[entry];
        owner->m_Hierarchy = &hierarchy;
        owner->m_HierarchyIndex = uint32_t(entry);
        owner->m_Children.clear();
        owner->SyncFromHierarchy();
        int32_t parentIndex = hierarchy.m_ParentIndices[entry];
        owner->m_Father = parentIndex != -1 ? hierarchy.m_Transforms[parentIndex] : nullptr;
        // Depth-first order appends every child after its parent and in sibling order.
        if (k != 0)
            owner->m_Father->m_Children.push_back(owner);
    }
    if (parent == nullptr)
        return;
    int32_t after = parent->GetLastDescendantIndex();
    parent->m_Children.push_back(hierarchy.m_Transforms[run.first]);
    hierarchy.LinkAfter(after, run.first, run.last);
    hierarchy.AddToSubtreeSizes(int32_t(parent->m_HierarchyIndex), int32_t(count));
}
