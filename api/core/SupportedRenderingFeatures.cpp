#include "api/core/SupportedRenderingFeatures.h"

#include <cstring>
#include "engine/scripting/runtime/ClassRegistration.h"
#include "engine/scripting/runtime/ManagedNew.h"

namespace RederEngine::Experimental::Rendering
{
namespace
{
// Lightmap bake types.
constexpr int32_t kBakeMixed = 1;
constexpr int32_t kBakeBaked = 2;

bool Supports(int32_t supported, int32_t asked) { return (asked & ~supported) == 0; }

// The engine hands a plain address for the answer.
template<class T>
void WriteAnswer(void* address, T value)
{
    std::memcpy(address, &value, sizeof(T));
}
} // namespace

void SupportedRenderingFeatures::Statics::cctor(Statics& statics) { statics.s_Active = New<SupportedRenderingFeatures>(); }

void SupportedRenderingFeatures::ctor()
{
    m_ReflectionProbeSupportFlags = 0;
    m_DefaultMixedLightingModes = 0;
    m_SupportedMixedLightingModes = 7;
    m_SupportedLightmapBakeTypes = 7;
    m_SupportedLightmapsModes = 1;
    m_RendererSupportsLightProbeProxyVolumes = true;
    m_RendererSupportsMotionVectors = true;
    m_RendererSupportsReceiveShadows = true;
    m_RendererSupportsReflectionProbes = true;
    m_RendererOverridesEnvironmentLighting = 0;
}

Ref<SupportedRenderingFeatures> SupportedRenderingFeatures::get_active()
{
    Statics& statics = StaticsOf<SupportedRenderingFeatures>();
    if (statics.s_Active.Get() == nullptr)
        statics.s_Active = New<SupportedRenderingFeatures>();
    return statics.s_Active;
}

void SupportedRenderingFeatures::set_active(Ref<SupportedRenderingFeatures> value) { StaticsOf<SupportedRenderingFeatures>().s_Active = value; }

bool SupportedRenderingFeatures::IsMixedLightingModeSupported(int32_t mode)
{
    bool supported = false;
    IsMixedLightingModeSupportedByRef(mode, &supported);
    return supported;
}

bool SupportedRenderingFeatures::IsLightmapBakeTypeSupported(int32_t bakeType)
{
    bool supported = false;
    IsLightmapBakeTypeSupportedByRef(bakeType, &supported);
    return supported;
}

void SupportedRenderingFeatures::FallbackMixedLightingModeByRef(void* fallbackModePtr)
{
    Ref<SupportedRenderingFeatures> active = get_active();
    const int32_t defaults = active->m_DefaultMixedLightingModes;
    const int32_t supported = active->m_SupportedMixedLightingModes;
    int32_t mode = 0;
    if (defaults != 0 && Supports(supported, defaults))
        mode = defaults == 4 ? 2 : defaults == 2 ? 1 : 0;
    else
        mode = (supported & 4) != 0 ? 2 : (supported & 2) != 0 ? 1 : 0;
    WriteAnswer(fallbackModePtr, mode);
}

void SupportedRenderingFeatures::IsMixedLightingModeSupportedByRef(int32_t mode, void* isSupportedPtr)
{
    Ref<SupportedRenderingFeatures> active = get_active();
    bool supported = false;
    if (Supports(active->m_SupportedLightmapBakeTypes, kBakeMixed) && mode >= 0 && mode <= 2)
        supported = (active->m_SupportedMixedLightingModes & (1 << mode)) != 0;
    WriteAnswer(isSupportedPtr, supported);
}

void SupportedRenderingFeatures::IsLightmapBakeTypeSupportedByRef(int32_t bakeType, void* isSupportedPtr)
{
    Ref<SupportedRenderingFeatures> active = get_active();
    bool supported = Supports(active->m_SupportedLightmapBakeTypes, bakeType);
    // Mixed baking needs baked lighting and at least one mixed mode.
    if (bakeType == kBakeMixed && (!Supports(active->m_SupportedLightmapBakeTypes, kBakeBaked) || active->m_SupportedMixedLightingModes == 0))
        supported = false;
    WriteAnswer(isSupportedPtr, supported);
}

void SupportedRenderingFeatures::IsLightmapsModeSupportedByRef(int32_t mode, void* isSupportedPtr)
{
    WriteAnswer(isSupportedPtr, Supports(get_active()->m_SupportedLightmapsModes, mode));
}

REDER_CLASS_BEGIN(SupportedRenderingFeatures, "RederEngine.Experimental.Rendering", "SupportedRenderingFeatures")
    REDER_FIELD_ACCESS(m_ReflectionProbeSupportFlags, kFieldPrivate);
    REDER_FIELD_ACCESS(m_DefaultMixedLightingModes, kFieldPrivate);
    REDER_FIELD_ACCESS(m_SupportedMixedLightingModes, kFieldPrivate);
    REDER_FIELD_ACCESS(m_SupportedLightmapBakeTypes, kFieldPrivate);
    REDER_FIELD_ACCESS(m_SupportedLightmapsModes, kFieldPrivate);
    REDER_FIELD_ACCESS(m_RendererSupportsLightProbeProxyVolumes, kFieldPrivate);
    REDER_FIELD_ACCESS(m_RendererSupportsMotionVectors, kFieldPrivate);
    REDER_FIELD_ACCESS(m_RendererSupportsReceiveShadows, kFieldPrivate);
    REDER_FIELD_ACCESS(m_RendererSupportsReflectionProbes, kFieldPrivate);
    REDER_FIELD_ACCESS(m_RendererOverridesEnvironmentLighting, kFieldPrivate);
    REDER_STATICS();
    REDER_STATIC_FIELD(s_Active);
    REDER_CONSTRUCTOR(void());
    REDER_METHOD(get_active);
    REDER_METHOD(set_active);
    REDER_METHOD(get_defaultMixedLightingModes);
    REDER_METHOD(get_supportedMixedLightingModes);
    REDER_METHOD(get_supportedLightmapBakeTypes);
    REDER_METHOD(get_supportedLightmapsModes);
    REDER_METHOD(IsMixedLightingModeSupported);
    REDER_METHOD(IsLightmapBakeTypeSupported);
    REDER_METHOD(FallbackMixedLightingModeByRef);
    REDER_METHOD(IsMixedLightingModeSupportedByRef);
    REDER_METHOD(IsLightmapBakeTypeSupportedByRef);
    REDER_METHOD(IsLightmapsModeSupportedByRef);
REDER_CLASS_END()
} // namespace RederEngine::Experimental::Rendering
