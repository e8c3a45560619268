// The global graphics settings (game-manager slot 6): which shader each built-in rendering feature
// uses and whether it is on, the shaders always included and the variant collections preloaded,
// the default sprite material, the render-pipeline asset, three tiers of quality switches, the
// shader defines per shader platform, and the transparency sort defaults that cameras copy. The
// classes the references point at live above the player; the render modules resolve them. The
// quality settings (slot 11) are in QualitySettings.h.
#pragma once
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector3.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/player/QualitySettings.h"

// A reference kept as an instance ID and stored under its class's reference type name.
template<class Tag>
struct GraphicsSettingsReference
{
    InstanceID m_InstanceID = 0;
    static const char* GetTypeString() { return Tag::kTypeName; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferInstanceID(transfer, m_InstanceID, kReferenceMetaFlags); }
};
struct ShaderReferenceTag { static constexpr const char* kTypeName = "PPtr<Shader>"; };
struct VariantCollectionReferenceTag { static constexpr const char* kTypeName = "PPtr<ShaderVariantCollection>"; };
struct MaterialReferenceTag { static constexpr const char* kTypeName = "PPtr<Material>"; };
struct MonoBehaviourReferenceTag { static constexpr const char* kTypeName = "PPtr<MonoBehaviour>"; };

// Mode 0 switches the feature off; any other mode uses m_Shader.
struct BuiltinShaderSettings
{
    int32_t m_Mode = 1;
    GraphicsSettingsReference<ShaderReferenceTag> m_Shader;

    static const char* GetTypeString() { return "BuiltinShaderSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_Shader, "m_Shader");
    }
};

// Callers' numbering of the built-in features; it differs from the stored order.
enum BuiltinShaderKind : int32_t
{
    kBuiltinShaderDeferredShading = 0,
    kBuiltinShaderDeferredReflections = 1,
    kBuiltinShaderLegacyDeferredLighting = 2,
    kBuiltinShaderScreenSpaceShadows = 3,
    kBuiltinShaderDepthNormals = 4,
    kBuiltinShaderMotionVectors = 5,
    kBuiltinShaderLightHalo = 6,
    kBuiltinShaderLensFlare = 7,
};

struct TierGraphicsSettings
{
    int32_t renderingPath = 0;
    int32_t hdrMode = 0;
    int32_t realtimeGICPUUsage = 0;
    bool useCascadedShadowMaps = false;
    bool prefer32BitShadowMaps = false;
    bool enableLPPV = false;
    bool useHDR = false;

    static const char* GetTypeString() { return "TierGraphicsSettings"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(renderingPath, "renderingPath");
        transfer.Transfer(hdrMode, "hdrMode");
        transfer.Transfer(realtimeGICPUUsage, "realtimeGICPUUsage");
        transfer.Transfer(useCascadedShadowMaps, "useCascadedShadowMaps");
        transfer.Transfer(prefer32BitShadowMaps, "prefer32BitShadowMaps");
        transfer.Transfer(enableLPPV, "enableLPPV");
        transfer.Transfer(useHDR, "useHDR");
        transfer.Align();
    }
};

// 32 keyword bits stored as a "fixed_bitset": an array of one "unsigned int".
template<class TransferFunction>
void TransferShaderDefineBits(TransferFunction& transfer, uint32_t& bits, const char* name);

struct PlatformShaderDefines
{
    int32_t shaderPlatform = 0;
    uint32_t defines_Tier1 = 0;
    uint32_t defines_Tier2 = 0;
    uint32_t defines_Tier3 = 0;

    static const char* GetTypeString() { return "PlatformShaderDefines"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(shaderPlatform, "shaderPlatform");
        TransferShaderDefineBits(transfer, defines_Tier1, "defines_Tier1");
        TransferShaderDefineBits(transfer, defines_Tier2, "defines_Tier2");
        TransferShaderDefineBits(transfer, defines_Tier3, "defines_Tier3");
        transfer.Align();
    }
};

class GraphicsSettings : public GlobalGameManager
{
    REDER_DECLARE_CLASS(GraphicsSettings, GlobalGameManager)
    REDER_DECLARE_TRANSFER()
public:
    explicit GraphicsSettings(MemLabelId label);

    // Modes back to 1 (shaders kept), preloaded collections emptied, tiers zeroed, sort defaults
    // and switches reset; always-included shaders stay.
    void ResetToDefaults() override;

    // Kinds outside 1-7 answer the deferred-shading settings.
    BuiltinShaderSettings& GetBuiltinShaderSettings(int kind);
    // Tier 0, 1 or 2; a later tier reads as the last.
    const TierGraphicsSettings& GetTierSettings(int tier) const;
    InstanceID GetCustomRenderPipeline() const { return m_CustomRenderPipeline.m_InstanceID; }
    InstanceID GetSpritesDefaultMaterial() const { return m_SpritesDefaultMaterial.m_InstanceID; }
    void SetCustomRenderPipeline(InstanceID id) { m_CustomRenderPipeline.m_InstanceID = id; }
    void SetSpritesDefaultMaterial(InstanceID id) { m_SpritesDefaultMaterial.m_InstanceID = id; }

    // The first defines entry of the platform becomes the current one; no entry keeps it.
    void SelectShaderDefinesForPlatform(int32_t shaderPlatform);
    const PlatformShaderDefines& GetCurrentPlatformDefines() const { return m_CurrentPlatformDefines; }

    // Warms up every preloaded collection, in order, through the installed warm-up function
    // (none installed: nothing happens). Run just before the first scene loads.
    void WarmUpPreloadedShaders();

    int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    const Vector3f& GetTransparencySortAxis() const { return m_TransparencySortAxis; }
    bool GetLightsUseLinearIntensity() const { return m_LightsUseLinearIntensity; }
    bool GetLightsUseColorTemperature() const { return m_LightsUseColorTemperature; }

    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_ScreenSpaceShadows;
    BuiltinShaderSettings m_LegacyDeferred;
    BuiltinShaderSettings m_MotionVectors;
    BuiltinShaderSettings m_DepthNormals;
    BuiltinShaderSettings m_LightHalo;
    BuiltinShaderSettings m_LensFlare;
    dynamic_array<GraphicsSettingsReference<ShaderReferenceTag>> m_AlwaysIncludedShaders{kMemManager};
    dynamic_array<GraphicsSettingsReference<VariantCollectionReferenceTag>> m_PreloadedShaders{kMemManager};
    GraphicsSettingsReference<MaterialReferenceTag> m_SpritesDefaultMaterial;
    GraphicsSettingsReference<MonoBehaviourReferenceTag> m_CustomRenderPipeline;
    TierGraphicsSettings m_TierSettings_Tier1;
    TierGraphicsSettings m_TierSettings_Tier2;
    TierGraphicsSettings m_TierSettings_Tier3;
    dynamic_array<PlatformShaderDefines> m_ShaderDefinesPerShaderCompiler{kMemManager};
    PlatformShaderDefines m_CurrentPlatformDefines;
    int32_t m_TransparencySortMode = 0;
    Vector3f m_TransparencySortAxis{0.0f, 0.0f, 1.0f};
    bool m_LightsUseLinearIntensity = false;
    bool m_LightsUseColorTemperature = false;
    bool m_LogWhenShaderIsCompiled = false;
};

GraphicsSettings* FindGraphicsSettings();
GraphicsSettings& GetGraphicsSettings();

// The variant collections live above the player; their module installs how a list of them is
// warmed up (collections given by instance ID, resolved and loaded as needed).
typedef void (*VariantCollectionWarmUpFunction)(const InstanceID* collections, size_t count);
void SetVariantCollectionWarmUpFunction(VariantCollectionWarmUpFunction function);

// Lights live above the player; the light manager installs how every light is told that a light
// switch changed on reading (given the linear-intensity switch).
typedef void (*LightSwitchChangedFunction)(bool linearIntensity);
void SetLightSwitchChangedFunction(LightSwitchChangedFunction function);
