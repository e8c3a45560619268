// The flat list of renderers that cameras cull: one entry and one world-bounds slot per renderer
// that is enabled, allowed to render and active. While culling reads the list it is locked:
// additions wait in a pending list and removals are marked and carried out when it unlocks.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/AABB.h"

class Renderer;

// Entry flag word: bits 0-27 LOD group index, 28 the GameObject handles "OnWillRenderObject",
// 29 removal pending, 30-31 shadow casting mode.
enum RendererSceneEntryFlags : uint32_t
{
    kSceneEntryLODGroupMask = 0x0FFFFFFFu,
    kSceneEntryWillRenderObject = 1u << 28,
    kSceneEntryRemovalPending = 1u << 29,
    kSceneEntryShadowCastingShift = 30,
};

struct RendererSceneEntry
{
    int64_t sceneHandle = 0;
    Renderer* renderer = nullptr;
    int32_t layer = 0;
    uint16_t lodManagerIndex = 0;
    uint8_t lodMask = 0;
    uint8_t occludee = 1;
    uint32_t flags = 0;
};

class RendererScene
{
public:
    RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // The new entry's index; -1 while locked, the renderer then waits in the pending list.
    int32_t AddRenderer(Renderer& renderer);
    // Swaps the last entry into the slot (telling its renderer); while locked only marks it.
    void RemoveRenderer(int32_t index);
    void CancelPendingAddition(Renderer& renderer);
    bool IsPendingAddition(const Renderer& renderer) const;

    // Culling brackets. Unlocking carries out marked removals, then registers pending renderers again.
    void Lock() { m_Locked = true; }
    void Unlock();
    bool IsLocked() const { return m_Locked; }

    // Null and "Invalid SceneHandle" logged for a bad index.
    RendererSceneEntry* GetEntry(int32_t index);
    uint32_t GetCount() const { return uint32_t(m_Entries.size()); }
    AABB* GetBounds() { return m_Bounds.data(); }
    const AABB& GetBounds(int32_t index) const { return m_Bounds[size_t(index)]; }
    // Drops every entry (engine shut-down); renderers still listed are told they are out.
    void Clear();

private:
    void RemoveNow(int32_t index);

    dynamic_array<RendererSceneEntry> m_Entries;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<Renderer*> m_PendingAdds;
    bool m_Locked = false;
};

RendererScene& GetRendererScene();
