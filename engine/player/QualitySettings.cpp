#include "engine/player/QualitySettings.h"
#include <algorithm>
#include <cmath>
#include "engine/player/PlayerScreenHooks.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS(QualitySettings, "QualitySettings", "", 47, kTypeConcrete)

namespace
{
QualityLevelServices gQualityLevelServices;
QualityPreferenceQuery gQualityPreferenceQuery = nullptr;

const char* const kStandardQualityNames[6] = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
// The names levels had before version 4, in level order.
const char* const kOldQualityNames[6] = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};

int ClampQualityIndex(int index, int count)
{
    if (index > count - 1)
        index = count - 1;
    return index < 0 ? 0 : index;
}
} // namespace

template<class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferString(transfer, name, "name");
    transfer.Transfer(pixelLightCount, "pixelLightCount");
    transfer.Transfer(shadows, "shadows");
    transfer.Transfer(shadowResolution, "shadowResolution");
    transfer.Transfer(shadowProjection, "shadowProjection");
    transfer.Transfer(shadowCascades, "shadowCascades");
    transfer.Transfer(shadowDistance, "shadowDistance");
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset");
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split");
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split", 0x200000);
    transfer.Transfer(shadowmaskMode, "shadowmaskMode");
    transfer.Transfer(blendWeights, "blendWeights");
    transfer.Transfer(textureQuality, "textureQuality");
    transfer.Transfer(anisotropicTextures, "anisotropicTextures");
    transfer.Transfer(antiAliasing, "antiAliasing");
    transfer.Transfer(softParticles, "softParticles");
    transfer.Transfer(softVegetation, "softVegetation", 1);
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes");
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition", kMetaAlign);
    transfer.Transfer(vSyncCount, "vSyncCount");
    transfer.Transfer(lodBias, "lodBias");
    transfer.Transfer(maximumLODLevel, "maximumLODLevel");
    transfer.Transfer(streamingMipmapsActive, "streamingMipmapsActive");
    transfer.Transfer(streamingMipmapsAddAllCameras, "streamingMipmapsAddAllCameras", kMetaAlign);
    transfer.Transfer(streamingMipmapsMemoryBudget, "streamingMipmapsMemoryBudget");
    transfer.Transfer(streamingMipmapsRenderersPerFrame, "streamingMipmapsRenderersPerFrame");
    transfer.Transfer(streamingMipmapsMaxLevelReduction, "streamingMipmapsMaxLevelReduction");
    transfer.Transfer(streamingMipmapsMaxFileIORequests, "streamingMipmapsMaxFileIORequests");
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget");
    transfer.Transfer(asyncUploadTimeSlice, "asyncUploadTimeSlice");
    transfer.Transfer(asyncUploadBufferSize, "asyncUploadBufferSize");
    transfer.Transfer(asyncUploadPersistentBuffer, "asyncUploadPersistentBuffer", kMetaAlign);
    transfer.Transfer(resolutionScalingFixedDPIFactor, "resolutionScalingFixedDPIFactor", kMetaAlign);
    if (TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(1))
    {
        // Before vertical-sync counts a level only said whether to wait for the blank.
        bool syncToVBL = false;
        transfer.Transfer(syncToVBL, "syncToVBL");
        vSyncCount = syncToVBL ? 1 : 0;
    }
}

QualityLevelServices& GetQualityLevelServices()
{
    return gQualityLevelServices;
}

void SetQualityPreferenceQuery(QualityPreferenceQuery query)
{
    gQualityPreferenceQuery = query;
}

QualitySettings::QualitySettings(MemLabelId label) : GlobalGameManager(label), m_QualitySettings(label)
{
}

void QualitySettings::GetDefaultLevels(dynamic_array<QualitySetting>& levels)
{
    struct Differences
    {
        int pixelLights, shadows, shadowResolution, cascades;
        float distance;
        int shadowmask, blendWeights, textureQuality, aniso, antiAliasing, vSync;
        bool softParticles, softVegetation, probes, billboards;
        float lodBias;
        int raycastBudget;
    };
    static const Differences kLevels[6] = {
        {0, 0, 0, 1, 15, 0, 1, 1, 0, 0, 0, false, false, false, false, 0.3f, 4},
        {0, 0, 0, 1, 20, 0, 2, 0, 0, 0, 0, false, false, false, false, 0.4f, 16},
        {1, 1, 0, 1, 20, 0, 2, 0, 1, 0, 1, false, false, false, false, 0.7f, 64},
        {2, 2, 1, 2, 40, 1, 2, 0, 1, 0, 1, false, true, true, true, 1.0f, 256},
        {3, 2, 2, 2, 70, 1, 4, 0, 2, 2, 1, true, true, true, true, 1.5f, 1024},
        {4, 2, 2, 4, 150, 1, 4, 0, 2, 2, 1, true, true, true, true, 2.0f, 4096},
    };
    levels.clear();
    for (int i = 0; i < 6; ++i)
    {
        const Differences& d = kLevels[i];
        QualitySetting level;
        level.name = kStandardQualityNames[i];
        level.pixelLightCount = d.pixelLights;
        level.shadows = d.shadows;
        level.shadowResolution = d.shadowResolution;
        level.shadowCascades = d.cascades;
        level.shadowDistance = d.distance;
        level.shadowmaskMode = d.shadowmask;
        level.blendWeights = d.blendWeights;
        level.textureQuality = d.textureQuality;
        level.anisotropicTextures = d.aniso;
        level.antiAliasing = d.antiAliasing;
        level.vSyncCount = d.vSync;
        level.softParticles = d.softParticles;
        level.softVegetation = d.softVegetation;
        level.realtimeReflectionProbes = d.probes;
        level.billboardsFaceCameraPosition = d.billboards;
        level.lodBias = d.lodBias;
        level.particleRaycastBudget = d.raycastBudget;
        levels.push_back(level);
    }
}

void QualitySettings::ResetToDefaults()
{
    Super::ResetToDefaults();
    GetDefaultLevels(m_QualitySettings);
    m_CurrentQuality = 5;
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_QualitySettings.empty())
    {
        dynamic_array<QualitySetting> defaults(kMemTempAlloc);
        GetDefaultLevels(defaults);
        m_QualitySettings.push_back(defaults[3]);
    }
    for (QualitySetting& level : m_QualitySettings)
    {
        level.pixelLightCount = std::max(level.pixelLightCount, 0);
        level.shadows = std::clamp(level.shadows, 0, 2);
        level.shadowResolution = std::clamp(level.shadowResolution, 0, 3);
        level.shadowProjection = std::clamp(level.shadowProjection, 0, 1);
        level.shadowCascades = std::clamp(level.shadowCascades, 1, 4);
        if (level.shadowCascades == 3)
            level.shadowCascades = 2;
        const int aa = level.antiAliasing;
        level.antiAliasing = aa <= 1 ? 0 : aa <= 3 ? 2 : aa <= 7 ? 4 : 8;
        level.shadowDistance = std::max(level.shadowDistance, 0.0f);
        level.shadowNearPlaneOffset = std::max(level.shadowNearPlaneOffset, 0.0f);
        level.blendWeights = std::clamp(level.blendWeights, 1, 4);
        if (level.blendWeights == 3)
            level.blendWeights = 2;
        level.textureQuality = std::clamp(level.textureQuality, 0, 10);
        level.anisotropicTextures = std::clamp(level.anisotropicTextures, 0, 2);
        level.vSyncCount = std::clamp(level.vSyncCount, 0, 4);
        if (!(level.lodBias > 0.01f))
            level.lodBias = 0.01f;
        level.maximumLODLevel = std::clamp(level.maximumLODLevel, 0, 7);
        level.streamingMipmapsRenderersPerFrame = std::max(level.streamingMipmapsRenderersPerFrame, 1);
        level.streamingMipmapsMaxFileIORequests = std::max(level.streamingMipmapsMaxFileIORequests, 1);
        level.streamingMipmapsMaxLevelReduction = std::clamp(level.streamingMipmapsMaxLevelReduction, 1, 7);
    }
    m_CurrentQuality = ClampQualityIndex(m_CurrentQuality, GetLevelCount());
}

void QualitySettings::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_QualitySettings.empty())
        CheckConsistency();
    int32_t index = m_CurrentQuality;
    if (gQualityPreferenceQuery != nullptr)
        index = gQualityPreferenceQuery("RederGraphicsQuality", m_CurrentQuality);
    m_CurrentQuality = ClampQualityIndex(index, GetLevelCount());
    ApplySettings();
}

void QualitySettings::ApplySettings()
{
    if (m_QualitySettings.empty())
        return;
    const QualitySetting& level = GetCurrent();
    const QualityLevelServices& services = gQualityLevelServices;
    if (services.setAnisotropicMode != nullptr)
        services.setAnisotropicMode(level.anisotropicTextures, false);
    if (services.setGlobalMipSkip != nullptr)
        services.setGlobalMipSkip(level.textureQuality, true);
    if (services.setLODBias != nullptr)
        services.setLODBias(level.lodBias);
    // The player always plays: the stripped level is a floor.
    if (services.setMaximumLODLevel != nullptr)
        services.setMaximumLODLevel(std::max(level.maximumLODLevel, m_StrippedMaximumLODLevel));
    PushStreamingMipmaps();
    ++m_AppliedVersion;
}

void QualitySettings::SetVSyncCount(int32_t count)
{
    if (m_QualitySettings.empty())
        CheckConsistency();
    if (GetCurrent().vSyncCount == count)
        return;
    GetLevel(m_CurrentQuality).vSyncCount = count;
    CheckConsistency();
    ++m_AppliedVersion;
    if (void (*reapply)() = GetPlayerScreenHooks().reapplyResolution)
        reapply();
}

void QualitySettings::SetStreamingMipmapsActive(bool active)
{
    if (m_QualitySettings.empty())
        CheckConsistency();
    GetLevel(m_CurrentQuality).streamingMipmapsActive = active;
    PushStreamingMipmaps();
}

void QualitySettings::SetStreamingMipmapsMemoryBudget(float megabytes)
{
    if (m_QualitySettings.empty())
        CheckConsistency();
    GetLevel(m_CurrentQuality).streamingMipmapsMemoryBudget = std::max(megabytes, 0.0f);
    PushStreamingMipmaps();
}

void QualitySettings::PushStreamingMipmaps()
{
    const QualitySetting& level = GetCurrent();
    if (gQualityLevelServices.setStreamingMipmaps != nullptr)
        gQualityLevelServices.setStreamingMipmaps(level.streamingMipmapsActive, level.streamingMipmapsMemoryBudget,
                                                  level.streamingMipmapsRenderersPerFrame);
}

void QualitySettings::SetShadowDistance(float distance)
{
    GetLevel(m_CurrentQuality).shadowDistance = std::max(distance, 0.0f);
}

template<class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    // A level holds no object references.
    if constexpr (TransferFunction::kIsRemapping)
        return;
    transfer.SetVersion(5);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality");
    TransferArray(transfer, m_QualitySettings, "m_QualitySettings", sizeof(int32_t));
    if (TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(4))
    {
        int32_t defaultMobile = 2;
        transfer.Transfer(defaultMobile, "m_DefaultMobileQuality");
        m_CurrentQuality = defaultMobile;
        if (m_QualitySettings.size() == 6)
            for (int i = 0; i < 6; ++i)
                m_QualitySettings[size_t(i)].name = kStandardQualityNames[i];
    }
    if (TransferFunction::kIsReading && transfer.IsVersionSmallerOrEqual(3))
    {
        dynamic_array<QualitySetting> levels(kMemTempAlloc);
        GetDefaultLevels(levels);
        for (int i = 0; i < 6; ++i)
        {
            transfer.Transfer(levels[size_t(i)], kOldQualityNames[i]);
            if (transfer.IsVersionSmallerOrEqual(2))
                levels[size_t(i)].shadowProjection = 0;
        }
        m_QualitySettings.clear();
        for (const QualitySetting& level : levels)
            m_QualitySettings.push_back(level);
    }
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}

REDER_IMPLEMENT_TRANSFER(QualitySettings)

bool QualitySettings::GetSoftVegetation()
{
    const QualitySettings* quality = FindQualitySettings();
    return quality != nullptr && quality->GetLevelCount() > 0 && quality->GetCurrent().softVegetation;
}

QualitySettings* FindQualitySettings()
{
    return static_cast<QualitySettings*>(FindGameManagerByIndex(kManagerQualitySettings));
}

QualitySettings& GetQualitySettings()
{
    return *static_cast<QualitySettings*>(GetGameManagerByIndex(kManagerQualitySettings));
}
