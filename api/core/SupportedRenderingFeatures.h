// RederEngine.Experimental.Rendering.SupportedRenderingFeatures: the lighting features the active
// render pipeline supports. The engine asks the active record through the four ByRef entries,
// which write their answer through the address they are given. Mixed-lighting mode m is the
// flag 1 << m.
#pragma once
#include <cstdint>
#include "engine/scripting/runtime/ManagedObject.h"

namespace RederEngine::Experimental::Rendering
{
class SupportedRenderingFeatures final : public System::Object
{
    REDER_CLASS(SupportedRenderingFeatures, System::Object);

    struct Statics
    {
        Ref<SupportedRenderingFeatures> s_Active;
        static void cctor(Statics& statics);
    };

    void ctor();
    // A new default record when none is set.
    static Ref<SupportedRenderingFeatures> get_active();
    static void set_active(Ref<SupportedRenderingFeatures> value);
    int32_t get_defaultMixedLightingModes() { return m_DefaultMixedLightingModes; }
    int32_t get_supportedMixedLightingModes() { return m_SupportedMixedLightingModes; }
    int32_t get_supportedLightmapBakeTypes() { return m_SupportedLightmapBakeTypes; }
    int32_t get_supportedLightmapsModes() { return m_SupportedLightmapsModes; }

    static bool IsMixedLightingModeSupported(int32_t mode);
    static bool IsLightmapBakeTypeSupported(int32_t bakeType);
    static void FallbackMixedLightingModeByRef(void* fallbackModePtr);
    static void IsMixedLightingModeSupportedByRef(int32_t mode, void* isSupportedPtr);
    static void IsLightmapBakeTypeSupportedByRef(int32_t bakeType, void* isSupportedPtr);
    static void IsLightmapsModeSupportedByRef(int32_t mode, void* isSupportedPtr);

    int32_t m_ReflectionProbeSupportFlags;
    int32_t m_DefaultMixedLightingModes;
    int32_t m_SupportedMixedLightingModes;
    int32_t m_SupportedLightmapBakeTypes;
    int32_t m_SupportedLightmapsModes;
    bool m_RendererSupportsLightProbeProxyVolumes;
    bool m_RendererSupportsMotionVectors;
    bool m_RendererSupportsReceiveShadows;
    bool m_RendererSupportsReflectionProbes;
    int32_t m_RendererOverridesEnvironmentLighting;
};
} // namespace RederEngine::Experimental::Rendering
