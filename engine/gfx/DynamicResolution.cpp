#include "engine/gfx/DynamicResolution.h"
#include "engine/gfx/GfxDevice.h"

DynamicResolutionManager& GetDynamicResolutionManager()
{
    static DynamicResolutionManager s_Manager;
    return s_Manager;
}

bool IsDynamicallyScaled(const RenderSurfaceBase& surface)
{
    const uint32_t flags = LoadSurfaceFlags(surface);
    if ((flags & (kSurfaceCreateDynamicScale | kSurfaceCreateFailed)) != kSurfaceCreateDynamicScale)
        return false;
    return surface.colorSurface || !(flags & kSurfaceCreateNoDepthScale);
}

void DynamicResolutionManager::SetScale(GfxDevice& device, float widthScale, float heightScale)
{
    m_WidthScale = widthScale;
    m_HeightScale = heightScale;
    for (RenderSurfaceBase* surface : m_Surfaces)
        device.ScaleRenderSurface(surface, widthScale, heightScale);
}

void DynamicResolutionManager::RegisterSurface(GfxDevice& device, RenderSurfaceBase* surface)
{
    m_Surfaces.insert(surface);
    if (m_WidthScale != 1.0f || m_HeightScale != 1.0f)
        device.ScaleRenderSurface(surface, m_WidthScale, m_HeightScale);
}

bool DynamicResolutionManager::UnregisterSurface(GfxDevice& device, RenderSurfaceBase* surface, bool restoreSize)
{
    if (restoreSize && (m_WidthScale != 1.0f || m_HeightScale != 1.0f))
        device.ScaleRenderSurface(surface, 1.0f, 1.0f);
    return m_Surfaces.erase(surface) != 0;
}
