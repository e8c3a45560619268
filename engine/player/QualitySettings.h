// The quality levels of the player (game-manager slot 11) and the index of the active one. Each
// level bundles the rendering choices that trade look against speed; readers take the active level
// and read its fields. Applying a level pushes its texture, LOD and streaming values into the
// services that own them, which sit above the player and install themselves here.
#pragma once
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/string/CoreString.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/Serialize.h"

struct QualitySetting
{
    core::string name{"Very Low"};
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;
    int32_t shadowResolution = 0;
    int32_t shadowProjection = 1;
    int32_t shadowCascades = 1;
    float shadowDistance = 15.0f;
    float shadowNearPlaneOffset = 3.0f;
    float shadowCascade2Split = 1.0f / 3.0f;
    Vector3f shadowCascade4Split{1.0f / 15.0f, 0.2f, 7.0f / 15.0f};
    int32_t shadowmaskMode = 0;
    int32_t blendWeights = 1;
    int32_t textureQuality = 1;
    int32_t anisotropicTextures = 0;
    int32_t antiAliasing = 0;
    int32_t vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    bool realtimeReflectionProbes = false;
    bool billboardsFaceCameraPosition = false;
    float lodBias = 0.3f;
    int32_t maximumLODLevel = 0;
    int32_t particleRaycastBudget = 4;
    bool streamingMipmapsActive = false;
    bool streamingMipmapsAddAllCameras = true;
    float streamingMipmapsMemoryBudget = 512.0f;
    int32_t streamingMipmapsRenderersPerFrame = 512;
    int32_t streamingMipmapsMaxLevelReduction = 2;
    int32_t streamingMipmapsMaxFileIORequests = 1024;
    int32_t asyncUploadTimeSlice = 2;
    int32_t asyncUploadBufferSize = 16;
    bool asyncUploadPersistentBuffer = true;
    float resolutionScalingFixedDPIFactor = 1.0f;

    static const char* GetTypeString() { return "QualitySetting"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The services a level is pushed into; null entries are skipped.
struct QualityLevelServices
{
    void (*setAnisotropicMode)(int mode, bool force) = nullptr;
    void (*setGlobalMipSkip)(int limit, bool reload) = nullptr;
    void (*setLODBias)(float bias) = nullptr;
    void (*setMaximumLODLevel)(int level) = nullptr;
    void (*setStreamingMipmaps)(bool active, float memoryBudgetMB, int renderersPerFrame) = nullptr;
};
QualityLevelServices& GetQualityLevelServices();
// The player preference read at load ("RederGraphicsQuality"); without one the stored index is kept.
typedef int32_t (*QualityPreferenceQuery)(const char* key, int32_t defaultValue);
void SetQualityPreferenceQuery(QualityPreferenceQuery query);

class QualitySettings : public GlobalGameManager
{
    REDER_DECLARE_CLASS(QualitySettings, GlobalGameManager)
    REDER_DECLARE_TRANSFER()
public:
    explicit QualitySettings(MemLabelId label);

    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    // The six standard levels, "Very Low" to "Ultra".
    static void GetDefaultLevels(dynamic_array<QualitySetting>& levels);
    // The current level's "softVegetation"; false without quality settings.
    static bool GetSoftVegetation();

    int GetLevelCount() const { return int(m_QualitySettings.size()); }
    const QualitySetting& GetLevel(int index) const { return m_QualitySettings[size_t(index)]; }
    QualitySetting& GetLevel(int index) { return m_QualitySettings[size_t(index)]; }
    const QualitySetting& GetCurrent() const { return m_QualitySettings[size_t(m_CurrentQuality)]; }
    int GetCurrentIndex() const { return m_CurrentQuality; }
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int level) { m_StrippedMaximumLODLevel = level; }

    void ApplySettings();
    int32_t GetVSyncCount() const { return m_QualitySettings.empty() ? 0 : GetCurrent().vSyncCount; }
    // A new count is kept in 0..4 and the screen asks for its resolution again; the same count does nothing.
    void SetVSyncCount(int32_t count);
    float GetStreamingMipmapsMemoryBudget() const { return m_QualitySettings.empty() ? 0.0f : GetCurrent().streamingMipmapsMemoryBudget; }
    bool GetStreamingMipmapsActive() const { return !m_QualitySettings.empty() && GetCurrent().streamingMipmapsActive; }
    // The current level's switch and budget (megabytes, at least 0); the texture streaming takes
    // them at once.
    void SetStreamingMipmapsActive(bool active);
    void SetStreamingMipmapsMemoryBudget(float megabytes);
    float GetShadowDistance() const { return GetCurrent().shadowDistance; }
    void SetShadowDistance(float distance);
    // Steps each time the active level changes, so readers of the settings see a change.
    uint32_t GetAppliedVersion() const { return m_AppliedVersion; }

private:
    void PushStreamingMipmaps();

    dynamic_array<QualitySetting> m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel = 0;
    int32_t m_CurrentQuality = 0;
    uint32_t m_AppliedVersion = 0;
};

QualitySettings* FindQualitySettings();
QualitySettings& GetQualitySettings();
