// The process-wide record of dynamic resolution: the current width and height scales and the render
// surfaces that follow them. Surfaces created scalable register here and are resized through the
// device when a scale is not 1.
#pragma once
#include <set>
#include "engine/gfx/GfxDeviceTypes.h"

class DynamicResolutionManager
{
public:
    // Hands the first record of the frame ring (scales 1, the quality level's vSyncCount) to the
    // device's frame timing and advances the ring; the records stay valid while the manager lives,
    // as the device (and a render thread behind it) keeps their addresses.
    DynamicResolutionManager(GfxDevice* device, int32_t vSyncCount);

    float GetWidthScale() const { return m_WidthScale; }
    float GetHeightScale() const { return m_HeightScale; }
    // New current scales; every registered surface is resized through the device.
    void SetScale(GfxDevice& device, float widthScale, float heightScale);
    void RegisterSurface(GfxDevice& device, RenderSurfaceBase* surface);
    // Whether the surface was registered; restoreSize scales it back to 1 first.
    bool UnregisterSurface(GfxDevice& device, RenderSurfaceBase* surface, bool restoreSize);
    bool IsRegistered(const RenderSurfaceBase* surface) const { return m_Surfaces.count(const_cast<RenderSurfaceBase*>(surface)) != 0; }

private:
    float m_WidthScale = 1.0f;
    float m_HeightScale = 1.0f;
    std::set<RenderSurfaceBase*> m_Surfaces;
    static constexpr int kFrameRecordCount = 3;
    FrameScaleInfo m_FrameRecords[kFrameRecordCount];
    int m_FrameRecordIndex = 0;
};

DynamicResolutionManager& GetDynamicResolutionManager();
// Whether a surface with these creation flags follows the dynamic resolution.
bool IsDynamicallyScaled(const RenderSurfaceBase& surface);
