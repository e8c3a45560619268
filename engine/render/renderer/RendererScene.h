// The flat list of renderers that cameras cull: one SceneNode, one world-bounds slot and one
// visibility byte per renderer that is enabled, allowed to render and active; a renderer's scene
// handle is its node index. While scripts run in the middle of culling or rendering the scene is
// locked: additions and removals are queued and applied by ApplyPendingChanges. The scene also
// turns the cameras' visible lists into BecameVisible / BecameInvisible.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/AABB.h"
#include "engine/render/scene/SceneNode.h"

class Renderer;

// Visibility byte bits.
enum RendererSceneVisibility : uint8_t
{
    kSceneVisibleThisFrame = 1,
    kSceneVisibleLastFrame = 2,
    kSceneBecameVisibleSent = 4,
};

class RendererScene
{
public:
    RendererScene();
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // The new node's handle; -1 while locked, the renderer then waits in the pending list.
    int32_t AddRenderer(Renderer& renderer);
    // The removed renderer; null and "Invalid SceneHandle" for a bad handle. The last node moves
    // into the slot (its renderer is told); while locked the node is only disabled and queued.
    BaseRenderer* RemoveRenderer(int32_t handle);
    void CancelPendingAddition(Renderer& renderer);
    bool IsPendingAddition(const Renderer& renderer) const;
    void ApplyPendingChanges();

    // Adds 1 or -1 to the lock count.
    void SetLocked(bool locked);
    bool IsLocked() const { return m_NodeLockCount != 0; }

    // The cull-finished callback: visible lists 0 (static handles) and 1 (dynamic, relative to
    // the static count).
    void MarkVisible(const IndexList* visibleLists);
    // Once a frame before scripts update: BecameInvisible for nodes seen last frame only.
    void EndFrameVisibility();

    // Null and "Invalid SceneHandle" logged for a bad handle.
    SceneNode* GetNode(int32_t handle);
    uint32_t GetCount() const { return uint32_t(m_Nodes.size()); }
    const SceneNode* GetNodes() const { return m_Nodes.data(); }
    AABB* GetBounds() { return m_Bounds.data(); }
    const AABB& GetBounds(int32_t handle) const { return m_Bounds[size_t(handle)]; }
    uint8_t GetVisibility(int32_t handle) const { return m_Visibility[size_t(handle)]; }
    // No precomputed occlusion: every node is dynamic.
    uint32_t GetStaticCount() const { return 0; }
    // Drops every node (engine shut-down); renderers still listed are told they are out.
    void Clear();

private:
    struct PendingAddition
    {
        Renderer* renderer;
        uint8_t flag;
    };
    void RemoveNow(int32_t handle);

    dynamic_array<PendingAddition> m_PendingAdditions;
    dynamic_array<int32_t> m_PendingRemovals;
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<uint8_t> m_Visibility;
    int32_t m_NodeLockCount = 0;
};

RendererScene& GetRendererScene();
