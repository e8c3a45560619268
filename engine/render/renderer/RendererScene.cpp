#include "engine/render/renderer/RendererScene.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/render/renderer/Renderer.h"

RendererScene::RendererScene() : m_Entries(kMemRenderer), m_Bounds(kMemRenderer), m_PendingAdds(kMemRenderer)
{
}

int32_t RendererScene::AddRenderer(Renderer& renderer)
{
    if (m_Locked)
    {
        if (!IsPendingAddition(renderer))
            m_PendingAdds.push_back(&renderer);
        return -1;
    }
    RendererSceneEntry entry;
    entry.renderer = &renderer;
    m_Entries.push_back(entry);
    m_Bounds.push_back(AABB());
    return int32_t(m_Entries.size()) - 1;
}

void RendererScene::RemoveRenderer(int32_t index)
{
    if (GetEntry(index) == nullptr)
        return;
    if (m_Locked)
    {
        // Culling may still read the entry; it skips marked ones.
        m_Entries[size_t(index)].flags |= kSceneEntryRemovalPending;
        return;
    }
    RemoveNow(index);
}

void RendererScene::RemoveNow(int32_t index)
{
    size_t last = m_Entries.size() - 1;
    if (size_t(index) != last)
    {
        m_Entries[size_t(index)] = m_Entries[last];
        m_Bounds[size_t(index)] = m_Bounds[last];
        if ((m_Entries[size_t(index)].flags & kSceneEntryRemovalPending) == 0)
            m_Entries[size_t(index)].renderer->SetSceneSlotInternal(index);
    }
    m_Entries.pop_back();
    m_Bounds.pop_back();
}

void RendererScene::CancelPendingAddition(Renderer& renderer)
{
    for (size_t i = 0; i < m_PendingAdds.size(); ++i)
    {
        if (m_PendingAdds[i] != &renderer)
            continue;
        m_PendingAdds.erase(m_PendingAdds.begin() + i);
        return;
    }
}

bool RendererScene::IsPendingAddition(const Renderer& renderer) const
{
    for (Renderer* pending : m_PendingAdds)
        if (pending == &renderer)
            return true;
    return false;
}

void RendererScene::Unlock()
{
    m_Locked = false;
    // From the end, so an entry swapped into a slot has been looked at already.
    for (size_t i = m_Entries.size(); i-- > 0;)
        if ((m_Entries[i].flags & kSceneEntryRemovalPending) != 0)
            RemoveNow(int32_t(i));
    dynamic_array<Renderer*> pending(kMemTempAlloc);
    pending.swap(m_PendingAdds);
    for (Renderer* renderer : pending)
        renderer->OnSceneQueueProcessed();
}

RendererSceneEntry* RendererScene::GetEntry(int32_t index)
{
    if (index < 0 || size_t(index) >= m_Entries.size())
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    return &m_Entries[size_t(index)];
}

void RendererScene::Clear()
{
    m_PendingAdds.clear();
    while (!m_Entries.empty())
    {
        Renderer* renderer = m_Entries.back().renderer;
        bool marked = (m_Entries.back().flags & kSceneEntryRemovalPending) != 0;
        m_Entries.pop_back();
        m_Bounds.pop_back();
        if (!marked)
            renderer->SetSceneSlotInternal(-1);
    }
}

RendererScene& GetRendererScene()
{
    static RendererScene scene;
    return scene;
}
