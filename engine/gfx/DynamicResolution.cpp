#include "engine/gfx/DynamicResolution.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/GameManager.h"
#include "engine/player/QualitySettings.h"

DynamicResolutionManager::DynamicResolutionManager(GfxDevice* device, int32_t vSyncCount)
{
    FrameScaleInfo& record = m_FrameRecords[m_FrameRecordIndex];
    record = {m_WidthScale, m_HeightScale, vSyncCount};
    if (device != nullptr)
        device->SetFrameScaleInfo(&record);
    m_FrameRecordIndex = (m_FrameRecordIndex + 1) % kFrameRecordCount;
}

namespace
{
int32_t CurrentVSyncCount()
{
    const auto* quality = static_cast<const QualitySettings*>(GetGameManagerByIndex(kManagerQualitySettings));
    return quality != nullptr ? quality->GetVSyncCount() : 0;
}
} // namespace

DynamicResolutionManager& GetDynamicResolutionManager()
{
    // First use may come from the render thread's surface creation, which must not write the
    // main thread's command stream.
    static DynamicResolutionManager s_Manager(IsRealGfxDeviceThread() ? GetRealGfxDevice() : GetGfxDevice(), CurrentVSyncCount());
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
