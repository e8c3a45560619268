#include "engine/textures/GISettings.h"

namespace
{
constexpr int kLightmapBakeTypeRealtime = 4;

GISettings s_GISettings;
GISettingsRefresher s_GISettingsRefresher = nullptr;
LightmapBakeTypeQuery s_BakeTypeQuery = nullptr;

bool IsRealtimeBakeSupported()
{
    return s_BakeTypeQuery == nullptr || s_BakeTypeQuery(kLightmapBakeTypeRealtime);
}
}

void ResetGISettings(GISettings& settings)
{
    settings = GISettings();
}

void SetGISettingsRefresher(GISettingsRefresher refresher)
{
    s_GISettingsRefresher = refresher;
}

GISettings& GetGISettings()
{
    if (s_GISettingsRefresher != nullptr)
        s_GISettingsRefresher(s_GISettings);
    return s_GISettings;
}

void SetLightmapBakeTypeQuery(LightmapBakeTypeQuery query)
{
    s_BakeTypeQuery = query;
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
