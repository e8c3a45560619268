#include "engine/textures/GISettings.h"
#include "engine/scripting/lookup/LookupCallWrappers.h"

namespace
{
constexpr int kLightmapBakeTypeRealtime = 4;

GISettings s_GISettings;
GISettingsSource s_GISettingsSource = nullptr;

// The active render pipeline's answer; a call that cannot be made leaves it false.
bool IsRealtimeBakeSupported()
{
    bool supported = false;
    System::Object* exception = nullptr;
    Scripting::RederEngine::Experimental::Rendering::SupportedRenderingFeaturesProxy::IsLightmapBakeTypeSupportedByRef(kLightmapBakeTypeRealtime,
                                                                                                                      &supported, &exception);
    return exception == nullptr && supported;
}
} // namespace

void ResetGISettings(GISettings& settings)
{
    settings = GISettings();
}

void SetGISettingsSource(GISettingsSource source)
{
    s_GISettingsSource = source;
}

GISettings& GetGISettings()
{
    if (s_GISettingsSource != nullptr)
        if (GISettings* settings = s_GISettingsSource())
            return *settings;
    ResetGISettings(s_GISettings);
    return s_GISettings;
}

bool IsRealtimeGIEnabled(const GISettings& settings)
{
    return settings.m_EnableRealtimeLightmaps && IsRealtimeBakeSupported();
}

bool IsRealtimeEnvironmentLighting(const GISettings& settings)
{
    if (!settings.m_EnableRealtimeLightmaps || !IsRealtimeBakeSupported())
        return false;
    return settings.m_EnvironmentLightingMode == 0 || !settings.m_EnableBakedLightmaps;
}
