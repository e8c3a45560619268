#include "engine/render/sprites/SortingGroupManager.h"
#include <cstring>
#include "engine/core/callbacks/PlayerLoopStepTable.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/Transform.h"
#include "engine/render/renderer/Renderer.h"

SortingGroup::~SortingGroup()
{
    SortingGroupManager::Get().Unregister(*this);
}

SortingGroupManager& SortingGroupManager::Get()
{
    static SortingGroupManager manager;
    return manager;
}

namespace
{
void SetSortingGroupsStep(PlayerLoopStepTable::NativeStepFunction function)
{
    for (int step = 0; step < kPlayerLoopStepCount; ++step)
        if (std::strcmp(GetPlayerLoopStepName(step), "PostLateUpdate/SortingGroupsUpdate") == 0)
            GetPlayerLoopStepTable().nativeSteps[step] = function;
}

void CreateSortingGroupManager(void*)
{
    SortingGroupManager::Create();
}

void DestroySortingGroupManager(void*)
{
    SortingGroupManager::Destroy();
}

// The manager is made and taken down with the engine's statics.
struct SortingGroupManagerStatics
{
    SortingGroupManagerStatics() { RegisterRuntimeStaticCallbacks(&node, &CreateSortingGroupManager, &DestroySortingGroupManager, 0, nullptr); }
    ~SortingGroupManagerStatics() { UnregisterRuntimeStaticCallbacks(&node); }
    RuntimeStaticCallbacksNode node;
} s_Statics;
} // namespace

void SortingGroupManager::Create()
{
    SetSortingGroupsStep([] { SortingGroupManager::Get().Update(); });
}

void SortingGroupManager::Destroy()
{
    SetSortingGroupsStep(nullptr);
    Get().m_Infos.clear_and_free();
}

void SortingGroupManager::Register(SortingGroup& group)
{
    if (group.index != kSortingGroupNone)
        return;
    group.index = uint32_t(m_Groups.size());
    m_Groups.push_back(&group);
}

void SortingGroupManager::Unregister(SortingGroup& group)
{
    UnlinkDirty(group);
    if (group.index == kSortingGroupNone || group.index >= m_Groups.size() || m_Groups[group.index] != &group)
        return;
    SortingGroup* last = m_Groups.back();
    m_Groups[group.index] = last;
    last->index = group.index;
    m_Groups.pop_back();
    group.index = kSortingGroupNone;
}

void SortingGroupManager::LinkDirty(SortingGroup& group)
{
    if (m_DirtyHead == &group)
        return;
    UnlinkDirty(group);
    group.m_Next = m_DirtyHead;
    if (m_DirtyHead != nullptr)
        m_DirtyHead->m_Previous = &group;
    m_DirtyHead = &group;
    group.m_Linked = true;
}

void SortingGroupManager::UnlinkDirty(SortingGroup& group)
{
    if (!group.m_Linked)
        return;
    (group.m_Previous != nullptr ? group.m_Previous->m_Next : m_DirtyHead) = group.m_Next;
    if (group.m_Next != nullptr)
        group.m_Next->m_Previous = group.m_Previous;
    group.m_Previous = group.m_Next = nullptr;
    group.m_Linked = false;
}

size_t SortingGroupManager::GetDirtyCount() const
{
    size_t count = 0;
    for (const SortingGroup* group = m_DirtyHead; group != nullptr; group = group->m_Next)
        ++count;
    return count;
}

void SortingGroupManager::Update()
{
    if (m_Groups.empty())
        return;
    for (SortingGroup* group = m_DirtyHead; group != nullptr;)
    {
        SortingGroup* next = group->m_Next;
        UnlinkDirty(*group);
        group->UpdateSortingGroup();
        group = next;
    }
    m_Infos.resize_initialized(m_Groups.size());
    for (size_t i = 0; i < m_Groups.size(); ++i)
    {
        const SortingGroup& group = *m_Groups[i];
        if (group.parentID != kSortingGroupNone)
            continue;
        m_Infos[i].center = group.GetWorldPosition();
        m_Infos[i].extent = Vector3f(1, 1, 1);
        m_Infos[i].sortKey = MakeSortingGroupKey(group.sortingLayerValue, group.sortingOrder);
    }
}

void SortingGroupManager::MarkGroupDirty(uint32_t index)
{
    if (index == kSortingGroupNone || index >= m_Groups.size())
        return;
    SortingGroup& group = *m_Groups[index];
    group.dirty = 1;
    if (group.index != kSortingGroupNone)
        LinkDirty(group);
}

SortingGroup* FindEnclosingSortingGroup(Renderer& renderer)
{
    GameObject* gameObject = renderer.GetGameObjectPtr();
    for (Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr; transform != nullptr;
         transform = transform->GetParent())
    {
        const GameObject* owner = transform->GetGameObjectPtr();
        for (int32_t i = 0; owner != nullptr && i < owner->GetComponentCount(); ++i)
        {
            SortingGroup* group = dynamic_cast<SortingGroup*>(&owner->GetComponentAtIndex(i));
            if (group == nullptr)
                continue;
            if (group->IsEnabledAndActive() && group->index != kSortingGroupNone)
                return group;
            break;
        }
    }
    return nullptr;
}

void SortingGroupManager::OnRendererSortingChanged(Renderer& renderer)
{
    if (renderer.GetSortingGroupID(0) != kSortingGroupNone)
    {
        MarkGroupDirty(renderer.GetSortingGroupID(0));
        return;
    }
    SortingGroup* group = FindEnclosingSortingGroup(renderer);
    if (group == nullptr)
    {
        ClearRendererSortingGroup(renderer);
        return;
    }
    group->dirty = 1;
    if (group->index != kSortingGroupNone)
        LinkDirty(*group);
}

void SortingGroupManager::ClearRendererSortingGroup(BaseRenderer& renderer)
{
    for (int slot = 0; slot < renderer.GetSortingGroupSlotCount(); ++slot)
        renderer.SetSortingGroupID(kSortingGroupNone, slot);
}

void SortingGroupManager::CopyInfos(dynamic_array<SortingGroupInfo>& out) const
{
    out.assign(m_Infos.begin(), m_Infos.end());
    out.resize_initialized(m_Groups.size());
}
