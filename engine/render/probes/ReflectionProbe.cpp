#include "engine/render/probes/ReflectionProbe.h"
#include <algorithm>
#include <cmath>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/PixelAccess.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/render/probes/ReflectionProbes.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/textures/RenderTexture.h"
#include "engine/textures/Texture2D.h"

REDER_IMPLEMENT_CLASS(ReflectionProbe, "ReflectionProbe", "", 215, kTypeConcrete)
REDER_IMPLEMENT_TRANSFER(ReflectionProbe)

namespace
{
bool IsHDRTexture(const Texture& texture)
{
    if (const RenderTexture* renderTexture = dynamic_cast<const RenderTexture*>(&texture))
        return IsFloatRenderTextureFormat(renderTexture->GetResolvedFormat());
    if (const Texture2D* texture2D = dynamic_cast<const Texture2D*>(&texture))
        return IsFloatTextureFormat(texture2D->GetTextureFormat());
    return false;
}

bool CanRenderToDefaultHDRFormat()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return false;
    const int32_t format = device->GetDefaultHDRRTFormat();
    return GetGraphicsCaps().IsFormatSupported(int(GetGraphicsFormat(RenderTextureFormat(format), false)), kUsageRender, 0);
}
} // namespace

Vector4f GetTextureHDRDecodeValues(const Texture* texture, float intensity)
{
    if (texture == nullptr)
        return GetTextureDecodeValues(0, 0);
    // Usage 2 marks HDR content; the intensity is scaled in the space the shader decodes in.
    const bool linear = GetActiveColorSpace() == 1;
    return ComputeScaledDecodeConstants(IsHDRTexture(*texture) ? 2 : 0, texture->GetActiveTextureColorSpace() == 1, linear, intensity);
}

ReflectionProbe::ReflectionProbe(MemLabelId label) : Behaviour(label) {}

ReflectionProbe::~ReflectionProbe() = default;

void ReflectionProbe::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Type = 0;
    m_Mode = kReflectionProbeBaked;
    m_RefreshMode = kProbeRefreshOnAwake;
    m_TimeSlicingMode = kProbeTimeSlicingAllFacesAtOnce;
    m_Resolution = 128;
    m_UpdateFrequency = 0;
    m_Importance = 1;
    m_BoxSize = Vector3f(10.0f, 10.0f, 10.0f);
    m_BoxOffset = Vector3f(0.0f, 0.0f, 0.0f);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_ShadowDistance = 100.0f;
    m_CullingMask = 0xFFFFFFFFu;
    m_ClearFlags = 1;
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 0.0f);
    m_IntensityMultiplier = 1.0f;
    m_BlendDistance = 1.0f;
    m_HDR = true;
    m_BoxProjection = false;
    m_RenderDynamicObjects = false;
    m_UseOcclusionCulling = true;
    m_RenderID = -1;
}

void ReflectionProbe::CheckConsistency()
{
    Super::CheckConsistency();
    m_Resolution = std::max(m_Resolution, 2);
    m_UpdateFrequency = std::max(m_UpdateFrequency, 0);
    // Written so that a NaN also becomes the limit.
    if (!(m_NearClip > 0.01f))
        m_NearClip = 0.01f;
    m_ShadowDistance = std::max(m_ShadowDistance, 0.0f);
    if (!(m_FarClip > m_NearClip + 1e-5f))
        m_FarClip = m_NearClip + 1e-5f;
    if (m_IntensityMultiplier < 0.0f)
        m_IntensityMultiplier = 0.0f;
    if (m_BlendDistance < 0.0f)
        m_BlendDistance = 0.0f;
    if (m_Importance < 0)
        m_Importance = 0;
}

void ReflectionProbe::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_ProbeDataDirty = true;
    if (m_Mode != kReflectionProbeRealtime)
        return;
    if (!IsWorldPlaying())
    {
        ReleaseRealtimeTexture();
        if (ReflectionProbes* probes = FindReflectionProbes())
            probes->ScheduleRefresh(kProbeStepEverything, *this, kAllCubeFaces);
    }
    else if (m_RefreshMode == kProbeRefreshOnAwake)
    {
        if (ReflectionProbes* probes = FindReflectionProbes())
            probes->ScheduleRefresh(kProbeStepEverything, *this, kAllCubeFaces);
    }
    if (m_HDR && !CanRenderToDefaultHDRFormat())
    {
        WarningStringObject("HDR Render Texture not supported, disabling HDR on reflection probe.", GetInstanceID());
        m_HDR = false;
    }
}

void ReflectionProbe::AddToManager()
{
    if (ReflectionProbes* probes = FindReflectionProbes())
        probes->AddProbe(*this);
    m_ProbeDataDirty = true;
    if (m_Mode == kReflectionProbeRealtime && m_RefreshMode == kProbeRefreshEveryFrame)
        if (ReflectionProbes* probes = FindReflectionProbes())
            probes->ScheduleRefresh(kProbeStepEverything, *this, kAllCubeFaces);
}

void ReflectionProbe::RemoveFromManager()
{
    if (ReflectionProbes* probes = FindReflectionProbes())
        probes->RemoveProbe(*this);
    ReleaseRealtimeTexture();
}

void ReflectionProbe::ReleaseRealtimeTexture()
{
    if (m_RealtimeTexture != nullptr)
    {
        DestroyObject(m_RealtimeTexture);
        m_RealtimeTexture = nullptr;
    }
    m_RealtimeTextureValid = false;
    m_RenderState = nullptr;
    if (m_ProbeDataIndex != -1)
        if (ReflectionProbes* probes = FindReflectionProbes())
            probes->UpdateProbeTexture(*this);
}

InstanceID ReflectionProbe::GetTextureInstanceID() const
{
    switch (m_Mode)
    {
        case kReflectionProbeBaked:
            return m_BakedTexture.GetInstanceID();
        case kReflectionProbeCustom:
            return m_CustomBakedTexture.GetInstanceID();
        case kReflectionProbeRealtime:
            if (m_ScriptTargetTexture != 0 && ObjectCast<Texture>(ResolveInstanceID(m_ScriptTargetTexture)) != nullptr)
                return m_ScriptTargetTexture;
            if (m_RealtimeTextureValid && m_RealtimeTexture != nullptr)
                return m_RealtimeTexture->GetInstanceID();
            return m_BakedTexture.GetInstanceID();
        default:
            ErrorStringObject(FormatString("Unknown probe mode: %d", m_Mode).c_str(), GetInstanceID());
            return 0;
    }
}

void ReflectionProbe::SetBakedTexture(Texture* texture)
{
    m_BakedTexture = texture;
}

void ReflectionProbe::SetCustomBakedTexture(Texture* texture)
{
    m_CustomBakedTexture = texture;
}

Vector3f ReflectionProbe::GetCenter() const
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    return position + m_BoxOffset;
}

Vector3f ReflectionProbe::GetExtents() const
{
    return Vector3f(std::fabs(m_BoxSize.x * 0.5f), std::fabs(m_BoxSize.y * 0.5f), std::fabs(m_BoxSize.z * 0.5f));
}

void ReflectionProbe::GetCenterAndExtents(Vector3f& center, Vector3f& extents) const
{
    center = GetCenter();
    extents = GetExtents();
}

Vector4f ReflectionProbe::GetHDRDecodeValues() const
{
    return GetTextureHDRDecodeValues(ObjectCast<Texture>(ResolveInstanceID(GetTextureInstanceID())), m_IntensityMultiplier);
}

bool ReflectionProbe::UsesHDRFormat() const
{
    if (!m_HDR)
        return false;
    GfxDevice* device = GetGfxDevice();
    return device != nullptr && IsFloatRenderTextureFormat(device->GetDefaultHDRRTFormat());
}
