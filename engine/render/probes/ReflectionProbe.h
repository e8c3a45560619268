// The component that hands reflection cubemaps to nearby renderers: its settings with their stored
// form, their repair, and the texture it shows now (baked, custom, or the realtime result). The
// scheduling and rendering of realtime probes belong to the manager (ReflectionProbes.cpp).
#pragma once
#include <cstdint>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/PPtr.h"
#include "engine/render/camera/LayerMask.h"
#include "engine/shaders/ShaderPropertySheet.h"

class RenderTexture;
class Texture;
struct ProbeRenderState;

enum ReflectionProbeMode : int32_t
{
    kReflectionProbeBaked = 0,
    kReflectionProbeRealtime = 1,
    kReflectionProbeCustom = 2,
};

enum ReflectionProbeRefreshMode : int32_t
{
    kProbeRefreshOnAwake = 0,
    kProbeRefreshEveryFrame = 1,
    kProbeRefreshViaScripting = 2,
};

enum ReflectionProbeTimeSlicing : int32_t
{
    kProbeTimeSlicingAllFacesAtOnce = 0,
    kProbeTimeSlicingIndividualFaces = 1,
    kProbeTimeSlicingNone = 2,
};

class ReflectionProbe : public Behaviour
{
    REDER_DECLARE_CLASS(ReflectionProbe, Behaviour)
    REDER_DECLARE_TRANSFER()
public:
    explicit ReflectionProbe(MemLabelId label);
    ~ReflectionProbe() override;

    void ResetToDefaults() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The texture shown now, by mode; 0 (logged) for an unknown mode.
    InstanceID GetTextureInstanceID() const;
    Vector3f GetCenter() const;
    Vector3f GetExtents() const;
    void GetCenterAndExtents(Vector3f& center, Vector3f& extents) const;
    Vector4f GetHDRDecodeValues() const;
    bool UsesHDRFormat() const;
    // Destroys the realtime result; an entry in the probe data shows the fallback from then on.
    void ReleaseRealtimeTexture();
    // Schedules a realtime refresh by a time-slicing mode (or answers the pending one's ID unless
    // forced) into the probe's own texture or a script's; returns the render ID (ReflectionProbes.cpp).
    int32_t RenderProbe(int32_t timeSlicingMode, InstanceID targetTexture, bool force);

    int32_t GetProbeType() const { return m_Type; }
    void SetProbeType(int32_t type) { m_Type = type; }
    int32_t GetMode() const { return m_Mode; }
    void SetMode(int32_t mode) { m_Mode = mode; }
    int32_t GetRefreshMode() const { return m_RefreshMode; }
    void SetRefreshMode(int32_t mode) { m_RefreshMode = mode; }
    int32_t GetTimeSlicingMode() const { return m_TimeSlicingMode; }
    void SetTimeSlicingMode(int32_t mode) { m_TimeSlicingMode = mode; }
    int32_t GetResolution() const { return m_Resolution; }
    void SetResolution(int32_t resolution) { m_Resolution = resolution; }
    int16_t GetImportance() const { return m_Importance; }
    void SetImportance(int16_t importance) { m_Importance = importance; }
    const Vector3f& GetBoxSize() const { return m_BoxSize; }
    void SetBoxSize(const Vector3f& size) { m_BoxSize = size; }
    const Vector3f& GetBoxOffset() const { return m_BoxOffset; }
    void SetBoxOffset(const Vector3f& offset) { m_BoxOffset = offset; }
    float GetNearClip() const { return m_NearClip; }
    void SetNearClip(float value) { m_NearClip = value; }
    float GetFarClip() const { return m_FarClip; }
    void SetFarClip(float value) { m_FarClip = value; }
    float GetShadowDistance() const { return m_ShadowDistance; }
    void SetShadowDistance(float value) { m_ShadowDistance = value; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    InstanceID GetBakedTextureID() const { return m_BakedTexture.GetInstanceID(); }
    void SetBakedTexture(Texture* texture);
    void SetCustomBakedTexture(Texture* texture);
    float GetIntensityMultiplier() const { return m_IntensityMultiplier; }
    void SetIntensityMultiplier(float value) { m_IntensityMultiplier = value; }
    float GetBlendDistance() const { return m_BlendDistance; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetBoxProjection() const { return m_BoxProjection; }
    void SetBoxProjection(bool value) { m_BoxProjection = value; }
    bool GetUseOcclusionCulling() const { return m_UseOcclusionCulling; }
    void SetUseOcclusionCulling(bool use) { m_UseOcclusionCulling = use; }

    // Run-time state the manager keeps.
    bool m_RefreshPending = false;
    int32_t m_LastRenderedFrame = -9999;
    int32_t m_RenderID = -1;
    int32_t m_ProbeDataIndex = -1;
    bool m_ProbeDataDirty = true;
    RenderTexture* m_RealtimeTexture = nullptr;
    ProbeRenderState* m_RenderState = nullptr;
    InstanceID m_ScriptTargetTexture = 0;
    bool m_RealtimeTextureValid = false;

private:
    int32_t m_Type = 0;
    int32_t m_Mode = kReflectionProbeBaked;
    int32_t m_RefreshMode = kProbeRefreshOnAwake;
    int32_t m_TimeSlicingMode = kProbeTimeSlicingAllFacesAtOnce;
    int32_t m_Resolution = 128;
    int32_t m_UpdateFrequency = 0;
    int16_t m_Importance = 1;
    Vector3f m_BoxSize{10.0f, 10.0f, 10.0f};
    Vector3f m_BoxOffset{0.0f, 0.0f, 0.0f};
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    float m_ShadowDistance = 100.0f;
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    uint32_t m_ClearFlags = 1;
    ColorRGBAf m_BackGroundColor{49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f};
    PPtr<Texture> m_BakedTexture;
    PPtr<Texture> m_CustomBakedTexture;
    float m_IntensityMultiplier = 1.0f;
    float m_BlendDistance = 1.0f;
    bool m_HDR = true;
    bool m_BoxProjection = false;
    bool m_RenderDynamicObjects = false;
    bool m_UseOcclusionCulling = true;
};

// The decode vector of a texture (none: the default) scaled by an intensity.
Vector4f GetTextureHDRDecodeValues(const Texture* texture, float intensity);

template<class TransferFunction>
void ReflectionProbe::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    if constexpr (TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_CustomBakedTexture, "m_CustomBakedTexture");
        transfer.Transfer(m_BakedTexture, "m_BakedTexture");
        return;
    }
    transfer.Transfer(m_Type, "m_Type", 0x800000);
    transfer.Transfer(m_Mode, "m_Mode", 0x800000);
    transfer.Transfer(m_RefreshMode, "m_RefreshMode", 0x800000);
    transfer.Transfer(m_TimeSlicingMode, "m_TimeSlicingMode", 0x800000);
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_UpdateFrequency, "m_UpdateFrequency", 0x800000);
    transfer.Transfer(m_BoxSize, "m_BoxSize", 0x200000);
    transfer.Transfer(m_BoxOffset, "m_BoxOffset", 0x200000);
    transfer.Transfer(m_NearClip, "m_NearClip");
    transfer.Transfer(m_FarClip, "m_FarClip");
    transfer.Transfer(m_ShadowDistance, "m_ShadowDistance");
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
    LayerMaskField cullingMask;
    cullingMask.m_Bits = m_CullingMask;
    transfer.Transfer(cullingMask, "m_CullingMask");
    m_CullingMask = cullingMask.m_Bits;
    transfer.Transfer(m_IntensityMultiplier, "m_IntensityMultiplier");
    if (TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(1))
        m_IntensityMultiplier = LinearToGammaSpace(m_IntensityMultiplier);
    transfer.Transfer(m_BlendDistance, "m_BlendDistance");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_BoxProjection, "m_BoxProjection");
    transfer.Transfer(m_RenderDynamicObjects, "m_RenderDynamicObjects");
    transfer.Transfer(m_UseOcclusionCulling, "m_UseOcclusionCulling");
    transfer.Transfer(m_Importance, "m_Importance");
    transfer.Align();
    transfer.Transfer(m_CustomBakedTexture, "m_CustomBakedTexture");
    transfer.Transfer(m_BakedTexture, "m_BakedTexture");
}
