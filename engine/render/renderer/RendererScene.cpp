#include "engine/render/renderer/RendererScene.h"
#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/scene/CullFinishedCallbacks.h"

namespace
{
void MarkVisibleCallback(void* scene, const IndexList* visibleLists)
{
    static_cast<RendererScene*>(scene)->MarkVisible(visibleLists);
}
} // namespace

RendererScene::RendererScene()
    : m_PendingAdditions(kMemRenderer), m_PendingRemovals(kMemRenderer), m_Nodes(kMemRenderer), m_Bounds(kMemRenderer),
      m_Visibility(kMemRenderer)
{
    GetCullFinishedCallbacks().RegisterCallback(&MarkVisibleCallback, this);
}

RendererScene::~RendererScene()
{
    GetCullFinishedCallbacks().UnregisterCallback(&MarkVisibleCallback, this);
}

int32_t RendererScene::AddRenderer(Renderer& renderer)
{
    if (IsLocked())
    {
        PendingAddition* entry = nullptr;
        for (size_t i = m_PendingAdditions.size(); i-- > 0 && entry == nullptr;)
            if (m_PendingAdditions[i].renderer == &renderer)
                entry = &m_PendingAdditions[i];
        if (entry == nullptr)
        {
            m_PendingAdditions.push_back(PendingAddition{&renderer, 1});
            entry = &m_PendingAdditions.back();
        }
        entry->flag = 1;
        // Its old node goes first: it registers again only after the removal.
        for (int32_t handle : m_PendingRemovals)
            if (m_Nodes[size_t(handle)].renderer == static_cast<BaseRenderer*>(&renderer))
                entry->flag = 0;
        return -1;
    }
    SceneNode node;
    node.renderer = &renderer;
    node.layer = uint32_t(renderer.GetLayer());
    m_Nodes.push_back(node);
    m_Bounds.push_back(AABB());
    m_Visibility.push_back(0);
    return int32_t(m_Nodes.size()) - 1;
}

BaseRenderer* RendererScene::RemoveRenderer(int32_t handle)
{
    SceneNode* node = GetNode(handle);
    if (node == nullptr)
        return nullptr;
    BaseRenderer* renderer = node->renderer;
    if (IsLocked())
    {
        for (PendingAddition& pending : m_PendingAdditions)
            if (pending.renderer != nullptr && pending.renderer->GetSceneSlot() == handle)
            {
                pending.renderer = nullptr;
                break;
            }
        // Culling and the notifications skip disabled nodes until the removal is applied.
        node->flags |= kSceneNodeDisabled;
        if (std::find(m_PendingRemovals.begin(), m_PendingRemovals.end(), handle) == m_PendingRemovals.end())
            m_PendingRemovals.push_back(handle);
        return renderer;
    }
    RemoveNow(handle);
    return renderer;
}

void RendererScene::RemoveNow(int32_t handle)
{
    size_t last = m_Nodes.size() - 1;
    if (size_t(handle) != last)
    {
        m_Nodes[size_t(handle)] = m_Nodes[last];
        m_Bounds[size_t(handle)] = m_Bounds[last];
        m_Visibility[size_t(handle)] = m_Visibility[last];
        if (BaseRenderer* moved = m_Nodes[size_t(handle)].renderer)
            moved->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
}

void RendererScene::CancelPendingAddition(Renderer& renderer)
{
    for (PendingAddition& pending : m_PendingAdditions)
        if (pending.renderer == &renderer)
            pending.renderer = nullptr;
}

bool RendererScene::IsPendingAddition(const Renderer& renderer) const
{
    for (const PendingAddition& pending : m_PendingAdditions)
        if (pending.renderer == &renderer)
            return true;
    return false;
}

void RendererScene::ApplyPendingChanges()
{
    dynamic_array<PendingAddition> additions(kMemTempAlloc);
    additions.swap(m_PendingAdditions);
    for (PendingAddition& pending : additions)
        if (pending.flag == 1 && pending.renderer != nullptr)
            pending.renderer->OnSceneQueueProcessed();
    // Highest handle first, so a swap never moves a node that is still to go.
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    dynamic_array<int32_t> removals(kMemTempAlloc);
    removals.swap(m_PendingRemovals);
    for (size_t i = removals.size(); i-- > 0;)
        if (size_t(removals[i]) < m_Nodes.size())
            RemoveNow(removals[i]);
    for (PendingAddition& pending : additions)
        if (pending.flag == 0 && pending.renderer != nullptr)
            pending.renderer->OnSceneQueueProcessed();
}

void RendererScene::SetLocked(bool locked)
{
    m_NodeLockCount += locked ? 1 : -1;
}

void RendererScene::MarkVisible(const IndexList* visibleLists)
{
    uint32_t staticCount = GetStaticCount();
    for (int list = 0; list < 2; ++list)
        for (int32_t i = 0; i < visibleLists[list].count; ++i)
        {
            size_t handle = size_t(visibleLists[list].indices[i]) + (list == 1 ? staticCount : 0);
            if (handle < m_Visibility.size())
                m_Visibility[handle] |= kSceneVisibleThisFrame;
        }
    SetLocked(true);
    // Scripts run from here may destroy other renderers: each node is read again before its call.
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        if (m_Visibility[i] != kSceneVisibleThisFrame || (m_Nodes[i].flags & kSceneNodeDisabled) != 0 || m_Nodes[i].renderer == nullptr)
            continue;
        m_Visibility[i] |= kSceneBecameVisibleSent;
        m_Nodes[i].renderer->BecameVisible();
    }
    SetLocked(false);
}

void RendererScene::EndFrameVisibility()
{
    SetLocked(true);
    for (size_t i = 0; i < m_Nodes.size(); ++i)
        if (m_Visibility[i] == kSceneVisibleLastFrame && (m_Nodes[i].flags & kSceneNodeDisabled) == 0 && m_Nodes[i].renderer != nullptr)
            m_Nodes[i].renderer->BecameInvisible();
    for (uint8_t& visibility : m_Visibility)
        visibility = uint8_t((visibility & kSceneVisibleThisFrame) << 1);
    SetLocked(false);
    if (!IsLocked())
        ApplyPendingChanges();
}

SceneNode* RendererScene::GetNode(int32_t handle)
{
    if (handle < 0 || size_t(handle) >= m_Nodes.size())
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    return &m_Nodes[size_t(handle)];
}

void RendererScene::Clear()
{
    m_PendingAdditions.clear();
    m_PendingRemovals.clear();
    while (!m_Nodes.empty())
    {
        BaseRenderer* renderer = m_Nodes.back().renderer;
        bool disabled = (m_Nodes.back().flags & kSceneNodeDisabled) != 0;
        m_Nodes.pop_back();
        m_Bounds.pop_back();
        m_Visibility.pop_back();
        if (renderer != nullptr && !disabled)
            renderer->SetSceneHandle(-1);
    }
}

RendererScene& GetRendererScene()
{
    static RendererScene scene;
    return scene;
}
