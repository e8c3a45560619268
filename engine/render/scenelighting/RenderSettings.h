// The per-scene lighting environment: fog, ambient light, skybox, halo and flare strengths,
// default reflection and sun. Every loaded scene brings one; only the active scene's (game-manager
// slot 21) is pushed into the global shader state, on load and when the active scene changes.
#pragma once
#include <cstdint>
#include <type_traits>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/SphericalHarmonicsL2.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/shaders/ShaderPropertySheet.h"

class Material;
class Texture2D;
class Cubemap;
class TypeTreeReadTransfer;
struct BuiltinShaderParamValues;
struct LightData;
struct ShaderKeywordSet;
class ShaderPropertySheet;

// A reference to a light, held by instance ID; stored as "PPtr<Light>" (the light component has
// no class of its own here yet).
struct LightReference
{
    InstanceID instanceID = 0;
    static const char* GetTypeString() { return "PPtr<Light>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferInstanceID(transfer, instanceID, kReferenceMetaFlags); }
};

enum AmbientMode : int32_t
{
    kAmbientSkybox = 0,
    kAmbientTrilight = 1,
    kAmbientFlat = 3,
    kAmbientCustom = 4,
};

enum FogMode : int32_t
{
    kFogDisabled = 0,
    kFogLinear = 1,
    kFogExponential = 2,
    kFogExponentialSquared = 3,
};

// (1 - e^(-(density * distance)^2), 1).
ColorRGBAf ExponentialSquaredFog(float density, float distance);

// The fog values of a fog mode (0: none) into the device's built-in vectors and the fog keywords.
void WriteFogState(int32_t mode, const ColorRGBAf& color, float start, float end, float density, bool linearColorSpace,
                   BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords);

class RenderSettings : public LevelGameManager
{
    REDER_DECLARE_CLASS(RenderSettings, LevelGameManager)
    REDER_DECLARE_TRANSFER()
public:
    static constexpr int32_t kSerializedVersion = 9;

    explicit RenderSettings(MemLabelId label);
    static void InitializeClass();
    // The built-in textures need the graphics device.
    static void PostInitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    // Everything into the global shader state; nothing unless this is the slot-21 instance.
    void Apply();
    void SetUseFog(bool fog);
    bool GetUseFog() const { return m_Fog; }
    void ApplyFog();
    void SetupAmbientConstants();
    void SetupAmbientConstants(BuiltinShaderParamValues& builtins) const;
    void ApplyFog(BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords) const;
    // The light and halo defaults that every draw starts from.
    void ApplyGlobalProperties(ShaderPropertySheet& sheet) const;
    void UpdateAmbientProbe();
    void UpdateIndirectSpecularColor();

    const ColorRGBAf& GetAmbientSkyColor() const { return m_AmbientSkyColor; }
    const ColorRGBAf& GetAmbientEquatorColor() const { return m_AmbientEquatorColor; }
    const ColorRGBAf& GetAmbientGroundColor() const { return m_AmbientGroundColor; }
    const SphericalHarmonicsL2& GetAmbientProbe() const { return m_AmbientProbe; }
    const SphericalHarmonicsL2& GetAmbientProbeInUse() const { return m_AmbientProbeInUse; }
    const ColorRGBAf& GetIndirectSpecularColor() const { return m_IndirectSpecularColor; }
    Texture2D* GetDefaultSpotCookie() const;
    InstanceID GetSunInstanceID() const { return m_Sun.instanceID; }
    // The light of "m_Sun" when it is in the light list, else the brightest directional light
    // whose scene mask overlaps sceneMask; null when there is none.
    const LightData* GetSun(uint64_t sceneMask) const;

    // As data would set them; CheckConsistency repairs them.
    bool m_Fog;
    ColorRGBAf m_FogColor;
    int32_t m_FogMode;
    float m_FogDensity;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    ColorRGBAf m_AmbientSkyColor;
    ColorRGBAf m_AmbientEquatorColor;
    ColorRGBAf m_AmbientGroundColor;
    float m_AmbientIntensity;
    int32_t m_AmbientMode;
    ColorRGBAf m_SubtractiveShadowColor;
    PPtr<Material> m_SkyboxMaterial;
    float m_HaloStrength;
    float m_FlareStrength;
    float m_FlareFadeSpeed;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Texture2D> m_SpotCookie;
    int32_t m_DefaultReflectionMode;
    int32_t m_DefaultReflectionResolution;
    int32_t m_ReflectionBounces;
    float m_ReflectionIntensity;
    PPtr<Cubemap> m_CustomReflection;
    SphericalHarmonicsL2 m_AmbientProbe;
    PPtr<Cubemap> m_GeneratedSkyboxReflection;
    LightReference m_Sun;
    ColorRGBAf m_IndirectSpecularColor;
    bool m_UseRadianceAmbientProbe;

private:
    void UpgradeOldVersions(TypeTreeReadTransfer& transfer);

    SphericalHarmonicsL2 m_AmbientProbeInUse;
};

// Game-manager slot 21: the active scene's settings, or null.
RenderSettings* FindRenderSettings();
RenderSettings& GetRenderSettings();

template<class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kSerializedVersion);
    transfer.Transfer(m_Fog, "m_Fog", kMetaAlign);
    transfer.Transfer(m_FogColor, "m_FogColor");
    transfer.Transfer(m_FogMode, "m_FogMode");
    transfer.Transfer(m_FogDensity, "m_FogDensity");
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart");
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd");
    transfer.Transfer(m_AmbientSkyColor, "m_AmbientSkyColor");
    transfer.Transfer(m_AmbientEquatorColor, "m_AmbientEquatorColor");
    transfer.Transfer(m_AmbientGroundColor, "m_AmbientGroundColor");
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(m_AmbientMode, "m_AmbientMode", kMetaAlign);
    transfer.Transfer(m_SubtractiveShadowColor, "m_SubtractiveShadowColor");
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial");
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    transfer.Transfer(m_CustomReflection, "m_CustomReflection");
    transfer.Transfer(m_AmbientProbe, "m_AmbientProbe");
    transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection");
    transfer.Transfer(m_Sun, "m_Sun");
    transfer.Transfer(m_IndirectSpecularColor, "m_IndirectSpecularColor");
    transfer.Transfer(m_UseRadianceAmbientProbe, "m_UseRadianceAmbientProbe");
    // Only the type-tree reader meets older layouts; the binary reader runs no upgrades.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        UpgradeOldVersions(transfer);
}
