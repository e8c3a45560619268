// The global illumination settings record that the lightmap settings keep, and the two questions
// the renderers ask of it together with what the active render pipeline supports.
#pragma once
#include <cstdint>

struct GISettings
{
    int32_t m_TemporalCoherenceThreshold = 8; // not stored in the player; nothing reads it here
    float m_RealtimeUpdateParameter = 1.0f;   // not stored in the player; the real-time GI update parameter
    float m_BounceScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    uint32_t m_EnvironmentLightingMode = 0; // 0 real-time, 1 baked
    float m_IndirectOutputScale = 1.0f;
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;
};

void ResetGISettings(GISettings& settings);

// The record of the active lightmap settings, through the source they install (null: none). It
// answers null without lightmap settings; the reset values stand in then.
typedef GISettings* (*GISettingsSource)();
void SetGISettingsSource(GISettingsSource source);
GISettings& GetGISettings();

// Both ask the active render pipeline (the managed "IsLightmapBakeTypeSupportedByRef") whether it
// supports real-time bakes; without an answer neither holds.
bool IsRealtimeGIEnabled(const GISettings& settings);
bool IsRealtimeEnvironmentLighting(const GISettings& settings);
