#include "engine/render/gi/GISystemPreview.h"
#include <algorithm>
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/TimeManager.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/gi/GIDebugVisualisation.h"
#include "engine/render/gi/GIHashChain.h"
#include "engine/render/gi/EnlightenRuntimeManager.h"
#include "engine/render/probes/ReflectionProbeCapture.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/textures/Texture2D.h"

namespace
{
// The scene mapping's renderers with real-time GI, a chunked terrain once (its first system).
void CollectPreviewRenderers(const EnlightenSceneMapping& mapping, dynamic_array<int32_t>& renderers, dynamic_array<Hash128>& systems)
{
    for (const EnlightenRendererInformation& info : mapping.m_Renderers)
    {
        const int32_t id = info.renderer.GetInstanceID();
        if (id == 0 || info.systemId < 0 || size_t(info.systemId) >= mapping.m_Systems.size())
            continue;
        if (std::find(renderers.begin(), renderers.end(), id) != renderers.end())
            continue;
        renderers.push_back(id);
        systems.push_back(mapping.m_Systems[size_t(info.systemId)].inputSystemHash);
    }
}
} // namespace

void GISystemPreview::ReleaseTexture()
{
    if (Texture2D* texture = GetPreviewTexture())
        DestroyObject(texture);
    m_Texture = 0;
    m_CachedKey = Hash128();
}

Texture2D* GISystemPreview::GetPreviewTexture() const
{
    return m_Texture != 0 ? ObjectCast<Texture2D>(FindRegisteredObject(m_Texture)) : nullptr;
}

void GISystemPreview::SetRenderer(int32_t rendererInstanceID, const Hash128& inputSystemHash)
{
    m_Renderer = rendererInstanceID;
    m_SystemKey = inputSystemHash;
}

void GISystemPreview::SetCycling(uint16_t cycling, float intervalSeconds)
{
    m_Cycling = cycling;
    m_Interval = intervalSeconds;
}

void GISystemPreview::Draw(double now)
{
    Draw(GetEnlightenRuntimeManager(), now);
}

void GISystemPreview::Draw(EnlightenRuntimeManager* manager, double now)
{
    if (manager == nullptr)
        return;
    const bool cycling = (m_Cycling & 0xFF) != 0 && m_Cycling <= 255;
    LightmapSettings* settings = FindLightmapSettings();
    if (cycling && now > m_NextSwitch && settings != nullptr)
    {
        m_NextSwitch = now + m_Interval;
        dynamic_array<int32_t> renderers(kMemTempAlloc);
        dynamic_array<Hash128> systems(kMemTempAlloc);
        CollectPreviewRenderers(settings->GetEnlightenSceneMapping(), renderers, systems);
        if (!renderers.empty())
        {
            m_CurrentIndex = std::clamp(int32_t((m_CurrentIndex + 1) % int32_t(renderers.size())), 0, int32_t(renderers.size()) - 1);
            SetRenderer(renderers[size_t(m_CurrentIndex)], systems[size_t(m_CurrentIndex)]);
        }
    }
    Renderer* renderer = ObjectCast<Renderer>(ResolveInstanceID(m_Renderer));
    if (renderer == nullptr)
        return;

    // Albedo and emission follow the captures, the outputs the solves.
    GIHashChain chain;
    chain.Feed(&m_Kind, sizeof(m_Kind));
    chain.Feed(m_SystemKey.bytes, 16);
    int32_t version = 0;
    if (m_Kind == 1 || m_Kind == 2)
        version = manager->GetAlbedoVersion();
    else if (m_Kind == 3 || m_Kind == 4 || m_Kind == 7)
        version = manager->GetOutputVersion();
    chain.Feed(&version, sizeof(version));
    const Hash128 key = chain.Result();
    Texture2D* texture = GetPreviewTexture();
    if (!(key == m_CachedKey) || texture == nullptr)
    {
        ReleaseTexture();
        EnlightenRuntimeTextureJob job{m_Kind, m_SystemKey};
        texture = manager->CreateEnlightenRuntimeTextureJob(job);
        m_Texture = texture != nullptr ? texture->GetInstanceID() : 0;
        m_CachedKey = key;
    }
    if (texture == nullptr || m_DrawView == nullptr)
        return;
    const int32_t filter = texture->GetSettings().m_FilterMode;
    texture->SetFilterMode(m_FilterMode);
    m_DrawView(*renderer, *texture, m_Kind);
    texture->SetFilterMode(filter);
}

GISystemPreview& GetGISystemPreview()
{
    static GISystemPreview s_Preview;
    return s_Preview;
}

void DrawGISystemPreviewAfterCamera(Camera&)
{
    // Probe faces are captures, not views: no overlay in them.
    if (GetReflectionProbeRenderNesting() > 0)
        return;
    TimeManager* time = FindTimeManager();
    GetGISystemPreview().Draw(time != nullptr ? time->GetRealtimeSinceStartup() : 0.0);
}

void DrawGISystemPreviewView(Renderer& renderer, Texture2D& texture, int32_t kind)
{
    DrawGIDebugBounds(renderer.GetWorldAABB());
    // Fitted to the screen, so the renderer's charts are drawn over it.
    DrawGIDebugView(&texture, &renderer, kind, 1.0f);
}

void InstallGISystemPreviewDrawing()
{
    GetGISystemPreview().SetDrawFunction(&DrawGISystemPreviewView);
    GetCameraRenderHooks().afterRender = &DrawGISystemPreviewAfterCamera;
}

void RemoveGISystemPreviewDrawing()
{
    if (GetCameraRenderHooks().afterRender == &DrawGISystemPreviewAfterCamera)
        GetCameraRenderHooks().afterRender = nullptr;
    GetGISystemPreview().SetDrawFunction(nullptr);
    CleanupGIDebugMaterials();
}
