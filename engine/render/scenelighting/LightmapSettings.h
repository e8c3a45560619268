// The baked lightmaps of the loaded scenes, their GI settings and real-time GI scene mapping
// (game-manager slot 22). What render loops read every frame lives in a reference-counted block
// that is never written while anyone else holds it: writers take a private copy first.
#pragma once
#include <atomic>
#include <cstdint>
#include <type_traits>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector4.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/render/scenelighting/EnlightenSceneMapping.h"
#include "engine/textures/GISettings.h"

class Texture2D;
class LightProbes;
class TypeTreeReadTransfer;

inline constexpr int32_t kMaxLightmapCount = 65533; // 0xFFFE and 0xFFFF are reserved indices
inline constexpr uint16_t kNoLightmapIndex = 0xFFFF;

struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_DirLightmap;
    PPtr<Texture2D> m_ShadowMask;

    static const char* GetTypeString() { return "LightmapData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A reference to the scene's light-probe set, held by instance ID.
struct LightProbesReference
{
    InstanceID instanceID = 0;
    static const char* GetTypeString() { return "PPtr<LightProbes>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferInstanceID(transfer, instanceID, kReferenceMetaFlags); }
};

// Three device texture IDs of one lightmap or one real-time system atlas.
struct LightmapTextureIDs
{
    uint32_t ids[3] = {0, 0, 0};
};

struct LightmapSettingsSharedData
{
    MemLabelId label = kMemGI;
    std::atomic<int32_t> referenceCount{1};
    int32_t m_LegacyBakeMode = 1;
    int32_t m_LightmapsMode = 1; // 0 "Non-Directional", 1 "Directional"
    bool hasShadowMasks = false;
    dynamic_array<LightmapTextureIDs> lightmapTextureIDs{kMemGI};
    dynamic_array<LightmapTextureIDs> realtimeLightmapTextureIDs{kMemGI};
    int32_t materialUpdateTimeBudgetMs = 8;
    GISettings giSettings;

    // Drops one reference; the last holder frees the block.
    void Release();
};

class LightmapSettings : public LevelGameManager
{
    REDER_DECLARE_CLASS(LightmapSettings, LevelGameManager)
    REDER_DECLARE_TRANSFER()
public:
    static constexpr int32_t kSerializedVersion = 11;

    explicit LightmapSettings(MemLabelId label);
    ~LightmapSettings() override;
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeMode mode) override;
    void ResetToDefaults() override;

    const LightmapSettingsSharedData& GetSharedData();
    // The current block with one more reference; the holder calls Release on it.
    LightmapSettingsSharedData* AcquireSharedData();
    void UnshareSharedData();

    void UpdateLightmapTextureIDs();
    void SetRealtimeLightmapTextureIDs(const LightmapTextureIDs* triples, size_t count);
    static uint32_t GetTextureIDOrBlack(const Texture2D* texture);
    Vector4f GetLightmapDecodeValues() const;
    Vector4f GetRealtimeLightmapDecodeValues() const;

    // False when the list would pass the limit (logged; nothing changes).
    bool AppendLightmaps(int32_t sceneHandle, const dynamic_array<LightmapData>& lightmaps);
    LightmapIndexShift RemoveSceneLightmaps(int32_t sceneHandle);
    void ResetSceneRanges(int32_t sceneHandle);
    void CopyFrom(const LightmapSettings& other);

    const dynamic_array<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    const dynamic_array<SceneRange>& GetSceneRanges() const { return m_SceneRanges; }
    EnlightenSceneMapping& GetEnlightenSceneMapping() { return m_EnlightenSceneMapping; }
    const EnlightenSceneMapping& GetEnlightenSceneMapping() const { return m_EnlightenSceneMapping; }
    GISettings& GetGISettings() { return m_SharedData->giSettings; }
    int32_t GetLightmapsMode() const { return m_SharedData->m_LightmapsMode; }
    void SetLightmapsMode(int32_t mode);
    void SetLegacyBakeMode(int32_t mode);
    InstanceID GetLightProbesInstanceID() const { return m_LightProbes.instanceID; }
    void SetLightProbesInstanceID(InstanceID id) { m_LightProbes.instanceID = id; }
    // The referenced set, loaded when it is not in memory yet; null for none or another class.
    LightProbes* GetLightProbes() const;
    void SetLightProbes(LightProbes* probes);
    bool GetUseShadowmask() const { return m_UseShadowmask; }
    void SetUseShadowmask(bool use) { m_UseShadowmask = use; }
    // An attached set with probes / with cells to interpolate in.
    bool HasLightProbes() const;
    bool HasLightProbeData() const;

    // The real-time GI runtime's output format: the shared-exponent one when the device has it.
    static void SetRealtimeLightmapsUseRGB9E5(bool rgb9e5);

private:
    void AfterTransfer();
    void UpgradeOldVersions(TypeTreeReadTransfer& transfer);
    // Drops the settings' reference on the shared block; render loops may still hold theirs.
    void ReleaseSharedData();

    LightmapSettingsSharedData* m_SharedData;
    LightProbesReference m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps{kMemGI};
    dynamic_array<SceneRange> m_SceneRanges{kMemGI};
    EnlightenSceneMapping m_EnlightenSceneMapping;
    bool m_UseShadowmask;
};

// Game-manager slot 22.
LightmapSettings* FindLightmapSettings();
// The active lightmap settings' light probes; null without lightmap settings or probes.
LightProbes* GetCurrentLightProbes();
LightmapSettings& GetLightmapSettings();

// The stored form of the GI settings record.
struct GISettingsStoredForm
{
    GISettings& settings;
    static const char* GetTypeString() { return "GISettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

template<class TransferFunction>
void LightmapData::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_Lightmap, "m_Lightmap");
    transfer.Transfer(m_DirLightmap, "m_DirLightmap");
    transfer.Transfer(m_ShadowMask, "m_ShadowMask");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsVersionSmallerOrEqual(1))
            transfer.Transfer(m_DirLightmap, "m_IndirectLightmap");
    }
}

template<class TransferFunction>
void GISettingsStoredForm::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(settings.m_BounceScale, "m_BounceScale");
    transfer.Transfer(settings.m_IndirectOutputScale, "m_IndirectOutputScale");
    transfer.Transfer(settings.m_AlbedoBoost, "m_AlbedoBoost");
    if constexpr (TransferFunction::kIsWriting)
    {
        // Baked environment lighting without baked lightmaps is stored as real-time.
        uint32_t mode = settings.m_EnvironmentLightingMode == 1 && !settings.m_EnableBakedLightmaps ? 0 : settings.m_EnvironmentLightingMode;
        transfer.Transfer(mode, "m_EnvironmentLightingMode");
    }
    else
    {
        transfer.Transfer(settings.m_EnvironmentLightingMode, "m_EnvironmentLightingMode");
    }
    transfer.Transfer(settings.m_EnableBakedLightmaps, "m_EnableBakedLightmaps");
    transfer.Transfer(settings.m_EnableRealtimeLightmaps, "m_EnableRealtimeLightmaps");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            // Read into two opposite defaults: they differ only when the field is absent (real-time).
            bool storedFalse = false, storedTrue = true;
            transfer.Transfer(storedFalse, "m_DynamicEnv");
            transfer.Transfer(storedTrue, "m_DynamicEnv");
            settings.m_EnvironmentLightingMode = storedFalse == storedTrue && !storedTrue ? 1 : 0;
        }
    }
}

template<class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kSerializedVersion);
    if constexpr (TransferFunction::kIsReading || TransferFunction::kIsRemapping)
        UnshareSharedData();
    transfer.Transfer(m_EnlightenSceneMapping, "m_EnlightenSceneMapping");
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    TransferArray(transfer, m_Lightmaps, "m_Lightmaps", 36);
    transfer.Transfer(m_SharedData->m_LightmapsMode, "m_LightmapsMode", kMetaAlign);
    GISettingsStoredForm gi{m_SharedData->giSettings};
    transfer.Transfer(gi, "m_GISettings", kMetaAlign);
    transfer.Transfer(m_UseShadowmask, "m_UseShadowmask");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        UpgradeOldVersions(transfer);
    AfterTransfer();
}
