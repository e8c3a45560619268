// Keeps the sorting groups, collects those a member renderer's sorting change made dirty, lets each
// update once per frame and publishes for every root group its position and sort key for culling.
// The sorting group component is a SortingGroup and registers itself.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector3.h"

class BaseRenderer;
class Renderer;

constexpr uint32_t kSortingGroupNone = 0xFFFFF;

class SortingGroup
{
public:
    virtual ~SortingGroup();
    // Recomputes the members; the manager takes the group off the dirty list first.
    virtual void UpdateSortingGroup() = 0;
    virtual Vector3f GetWorldPosition() const = 0;
    virtual bool IsEnabledAndActive() const = 0;

    int32_t sortingLayerValue = 0;
    int32_t sortingOrder = 0;
    uint8_t dirty = 0;
    uint32_t parentID = kSortingGroupNone;
    uint32_t index = kSortingGroupNone;

private:
    friend class SortingGroupManager;
    SortingGroup* m_Previous = nullptr;
    SortingGroup* m_Next = nullptr;
    bool m_Linked = false;
};

struct SortingGroupInfo
{
    Vector3f center{0, 0, 0};
    Vector3f extent{1, 1, 1};
    uint32_t sortKey = 0;
};

inline uint32_t MakeSortingGroupKey(int32_t layerValue, int32_t order)
{
    return ((uint32_t(layerValue) << 16) ^ 0x80000000u) | uint32_t(order + 0x8000);
}

class SortingGroupManager
{
public:
    static SortingGroupManager& Get();
    // With the engine's statics: the manager's Update becomes the player loop's
    // "PostLateUpdate/SortingGroupsUpdate" step, and leaves it again.
    static void Create();
    static void Destroy();

    // The group takes the next index.
    void Register(SortingGroup& group);
    // The last group takes the leaving one's index.
    void Unregister(SortingGroup& group);

    void Update();
    void MarkGroupDirty(uint32_t index);
    // Every change of a renderer's sort key: the renderer's first slot names its group; without one
    // the enclosing group is marked, or the renderer's slots are cleared.
    void OnRendererSortingChanged(Renderer& renderer);
    static void ClearRendererSortingGroup(BaseRenderer& renderer);

    void CopyInfos(dynamic_array<SortingGroupInfo>& out) const;
    const dynamic_array<SortingGroup*>& GetGroups() const { return m_Groups; }
    const dynamic_array<SortingGroupInfo>& GetInfos() const { return m_Infos; }
    size_t GetDirtyCount() const;

private:
    void LinkDirty(SortingGroup& group);
    void UnlinkDirty(SortingGroup& group);

    dynamic_array<SortingGroup*> m_Groups = dynamic_array<SortingGroup*>(kMemManager);
    dynamic_array<SortingGroupInfo> m_Infos = dynamic_array<SortingGroupInfo>(kMemManager);
    SortingGroup* m_DirtyHead = nullptr;
};

// The nearest sorting group component on the renderer's GameObject or its ancestors that is enabled,
// active and registered; disabled ones are passed over. Null when there is none.
SortingGroup* FindEnclosingSortingGroup(Renderer& renderer);
