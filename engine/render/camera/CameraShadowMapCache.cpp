#include "engine/render/camera/CameraShadowMapCache.h"
#include "engine/render/camera/Camera.h"
#include "engine/textures/RenderBufferManager.h"

void ShadowMapCache::Clear()
{
    for (auto& entry : m_Entries)
        if (entry.second.shadowMap != nullptr)
            GetRenderBufferManager().GetTextures().Release(entry.second.shadowMap);
    m_Entries.clear();
}

const CachedShadowMap* ShadowMapCache::Find(int32_t lightInstanceID) const
{
    auto it = m_Entries.find(lightInstanceID);
    return it != m_Entries.end() ? &it->second : nullptr;
}

void ShadowMapCache::Insert(int32_t lightInstanceID, const CachedShadowMap& entry)
{
    m_Entries.emplace(lightInstanceID, entry);
}
