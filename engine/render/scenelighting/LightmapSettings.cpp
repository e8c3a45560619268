#include "engine/render/scenelighting/LightmapSettings.h"
#include <new>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/objects/ClassRegistration.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/render/scenelighting/LightProbes.h"
#include "engine/render/scenelighting/LightmapMerging.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/shaders/TextureSource.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/Texture2D.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(LightmapSettings, "LightmapSettings", "", 157, kTypeConcrete, LightmapSettings::InitializeClass, nullptr,
                                     LightmapSettings::CleanupClass)
REDER_IMPLEMENT_TRANSFER(LightmapSettings)

namespace
{
bool s_RealtimeLightmapsUseRGB9E5 = false;

LightmapSettingsSharedData* NewSharedData()
{
    return new LightmapSettingsSharedData();
}

// The GI queries read the active scene's record.
GISettings* ActiveGISettings()
{
    LightmapSettings* manager = FindLightmapSettings();
    return manager != nullptr ? &manager->GetGISettings() : nullptr;
}
} // namespace

void LightmapSettingsSharedData::Release()
{
    if (referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

LightmapSettings::LightmapSettings(MemLabelId label) : LevelGameManager(label), m_SharedData(NewSharedData()), m_UseShadowmask(true)
{
}

LightmapSettings::~LightmapSettings()
{
    ReleaseSharedData();
}

void LightmapSettings::ReleaseSharedData()
{
    m_SharedData->Release();
    m_SharedData = nullptr;
}

void LightmapSettings::InitializeClass()
{
    SetGISettingsSource(ActiveGISettings);
    InstallLightmapMergingCallbacks();
}

void LightmapSettings::CleanupClass()
{
    SetGISettingsSource(nullptr);
    UninstallLightmapMergingCallbacks();
}

void LightmapSettings::AwakeAfterLoad(AwakeMode mode)
{
    LevelGameManager::AwakeAfterLoad(mode);
    UpdateLightmapTextureIDs();
}

void LightmapSettings::ResetToDefaults()
{
    m_UseShadowmask = true;
    UnshareSharedData();
    ResetGISettings(m_SharedData->giSettings);
}

const LightmapSettingsSharedData& LightmapSettings::GetSharedData()
{
    if (m_SharedData == nullptr)
        m_SharedData = NewSharedData();
    return *m_SharedData;
}

LightmapSettingsSharedData* LightmapSettings::AcquireSharedData()
{
    GetSharedData();
    m_SharedData->referenceCount.fetch_add(1, std::memory_order_relaxed);
    return m_SharedData;
}

void LightmapSettings::UnshareSharedData()
{
    if (m_SharedData == nullptr || m_SharedData->referenceCount.load(std::memory_order_acquire) == 1)
        return;
    LightmapSettingsSharedData* copy = NewSharedData();
    copy->label = m_SharedData->label;
    copy->m_LegacyBakeMode = m_SharedData->m_LegacyBakeMode;
    copy->m_LightmapsMode = m_SharedData->m_LightmapsMode;
    copy->hasShadowMasks = m_SharedData->hasShadowMasks;
    copy->materialUpdateTimeBudgetMs = m_SharedData->materialUpdateTimeBudgetMs;
    copy->giSettings = m_SharedData->giSettings;
    copy->lightmapTextureIDs = m_SharedData->lightmapTextureIDs;
    copy->realtimeLightmapTextureIDs = m_SharedData->realtimeLightmapTextureIDs;
    m_SharedData->Release();
    m_SharedData = copy;
}

void LightmapSettings::SetLightmapsMode(int32_t mode)
{
    UnshareSharedData();
    m_SharedData->m_LightmapsMode = mode;
}

void LightmapSettings::SetLegacyBakeMode(int32_t mode)
{
    UnshareSharedData();
    m_SharedData->m_LegacyBakeMode = mode;
}

uint32_t LightmapSettings::GetTextureIDOrBlack(const Texture2D* texture)
{
    return texture != nullptr ? texture->GetTextureID() : GetBlackTextureID();
}

void LightmapSettings::UpdateLightmapTextureIDs()
{
    UnshareSharedData();
    m_SharedData->lightmapTextureIDs.clear();
    m_SharedData->lightmapTextureIDs.resize_initialized(m_Lightmaps.size());
    bool shadowMasks = false;
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        LightmapTextureIDs& triple = m_SharedData->lightmapTextureIDs[i];
        triple.ids[0] = GetTextureIDOrBlack(m_Lightmaps[i].m_Lightmap.Resolve());
        triple.ids[1] = GetTextureIDOrBlack(m_Lightmaps[i].m_DirLightmap.Resolve());
        const Texture2D* mask = m_Lightmaps[i].m_ShadowMask.Resolve();
        triple.ids[2] = GetTextureIDOrBlack(mask);
        shadowMasks = shadowMasks || mask != nullptr;
    }
    m_SharedData->hasShadowMasks = shadowMasks;
}

void LightmapSettings::SetRealtimeLightmapTextureIDs(const LightmapTextureIDs* triples, size_t count)
{
    UnshareSharedData();
    m_SharedData->realtimeLightmapTextureIDs.clear();
    if (count > 0)
        m_SharedData->realtimeLightmapTextureIDs.insert(m_SharedData->realtimeLightmapTextureIDs.end(), triples, triples + count);
}

Vector4f LightmapSettings::GetLightmapDecodeValues() const
{
    const Texture2D* first = m_Lightmaps.empty() ? nullptr : m_Lightmaps[0].m_Lightmap.Resolve();
    if (first == nullptr)
        return GetTextureDecodeValues(0, 0);
    return GetTextureDecodeValues(first->GetLightmapFormat(), GetActiveColorSpace() == 1 ? first->GetColorSpace() : 0);
}

Vector4f LightmapSettings::GetRealtimeLightmapDecodeValues() const
{
    return Vector4f(s_RealtimeLightmapsUseRGB9E5 ? 1.0f : 5.0f, GetActiveColorSpace() != 0 ? 1.0f : 0.4545454f, 0.0f, 0.0f);
}

void LightmapSettings::SetRealtimeLightmapsUseRGB9E5(bool rgb9e5)
{
    s_RealtimeLightmapsUseRGB9E5 = rgb9e5;
}

bool LightmapSettings::AppendLightmaps(int32_t sceneHandle, const dynamic_array<LightmapData>& lightmaps)
{
    const int32_t count = int32_t(lightmaps.size());
    if (count < 1)
        return true;
    const int32_t current = int32_t(m_Lightmaps.size());
    if (int64_t(current) + count > kMaxLightmapCount)
    {
        ErrorString(FormatString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ", count, kMaxLightmapCount).c_str());
        return false;
    }
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.end());
    SceneRange range;
    range.sceneHandle = sceneHandle;
    range.start = current;
    range.count = count;
    m_SceneRanges.push_back(range);
    UpdateLightmapTextureIDs();
    return true;
}

LightmapIndexShift LightmapSettings::RemoveSceneLightmaps(int32_t sceneHandle)
{
    LightmapIndexShift shift;
    size_t index = 0;
    while (index < m_SceneRanges.size() && m_SceneRanges[index].sceneHandle != sceneHandle)
        ++index;
    if (index == m_SceneRanges.size())
        return shift;
    const SceneRange range = m_SceneRanges[index];
    m_Lightmaps.erase(m_Lightmaps.begin() + range.start, m_Lightmaps.begin() + range.start + range.count);
    m_SceneRanges.erase(m_SceneRanges.begin() + index);
    for (size_t i = index; i < m_SceneRanges.size(); ++i)
        m_SceneRanges[i].start -= range.count;
    UpdateLightmapTextureIDs();
    if (index < m_SceneRanges.size())
    {
        shift.threshold = range.start + range.count;
        shift.offset = -range.count;
    }
    return shift;
}

void LightmapSettings::ResetSceneRanges(int32_t sceneHandle)
{
    m_EnlightenSceneMapping.ResetSceneRanges(sceneHandle);
    if (m_Lightmaps.empty())
        return;
    m_SceneRanges.clear();
    SceneRange range;
    range.sceneHandle = sceneHandle;
    range.count = int32_t(m_Lightmaps.size());
    m_SceneRanges.push_back(range);
}

void LightmapSettings::CopyFrom(const LightmapSettings& other)
{
    if (&other == this)
        return;
    m_LightProbes = other.m_LightProbes;
    m_Lightmaps = other.m_Lightmaps;
    m_SceneRanges = other.m_SceneRanges;
    m_EnlightenSceneMapping.CopyFrom(other.m_EnlightenSceneMapping);
    UpdateLightmapTextureIDs();
    const dynamic_array<LightmapTextureIDs>& realtime = other.m_SharedData->realtimeLightmapTextureIDs;
    SetRealtimeLightmapTextureIDs(realtime.data(), realtime.size());
}

void LightmapSettings::AfterTransfer()
{
    if (m_SharedData->m_LegacyBakeMode != 2)
        return;
    UnshareSharedData();
    m_SharedData->m_LegacyBakeMode = 1;
    m_SharedData->giSettings.m_EnableBakedLightmaps = true;
    m_SharedData->giSettings.m_EnableRealtimeLightmaps = false;
}

void LightmapSettings::UpgradeOldVersions(TypeTreeReadTransfer& transfer)
{
    LightmapSettingsSharedData& shared = *m_SharedData;
    if (transfer.IsVersionSmallerOrEqual(3))
        shared.m_LightmapsMode = 1;
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        shared.m_LegacyBakeMode = 1;
        shared.giSettings.m_EnableBakedLightmaps = true;
        shared.giSettings.m_EnableRealtimeLightmaps = false;
    }
    if (transfer.IsVersionSmallerOrEqual(8) && shared.m_LightmapsMode > 1)
        shared.m_LightmapsMode = 1;
    if (transfer.IsVersionSmallerOrEqual(9))
    {
        int32_t shadowMaskMode = 0;
        transfer.Transfer(shadowMaskMode, "m_ShadowMaskMode");
        m_UseShadowmask = shadowMaskMode > 0;
    }
    if (transfer.IsVersionSmallerOrEqual(10))
        transfer.Transfer(m_UseShadowmask, "m_UseShadowMask");
}

LightmapSettings* FindLightmapSettings()
{
    return static_cast<LightmapSettings*>(FindGameManagerByIndex(kManagerLightmapSettings));
}

LightmapSettings& GetLightmapSettings()
{
    return *static_cast<LightmapSettings*>(GetGameManagerByIndex(kManagerLightmapSettings));
}

LightProbes* LightmapSettings::GetLightProbes() const
{
    return m_LightProbes.instanceID == 0 ? nullptr : dynamic_cast<LightProbes*>(ResolveInstanceID(m_LightProbes.instanceID));
}

void LightmapSettings::SetLightProbes(LightProbes* probes)
{
    m_LightProbes.instanceID = probes != nullptr ? probes->GetInstanceID() : 0;
}

bool LightmapSettings::HasLightProbes() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && probes->GetProbeCount() > 0;
}

bool LightmapSettings::HasLightProbeData() const
{
    const LightProbes* probes = GetLightProbes();
    return probes != nullptr && !probes->GetTetrahedralization().tetrahedra.empty();
}

LightProbes* GetCurrentLightProbes()
{
    const LightmapSettings* settings = FindLightmapSettings();
    return settings != nullptr ? settings->GetLightProbes() : nullptr;
}
