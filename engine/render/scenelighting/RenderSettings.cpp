#include "engine/render/scenelighting/RenderSettings.h"
#include <algorithm>
#include <cmath>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/color/ColorUtility.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/materials/Material.h"
#include "engine/objects/ClassRegistration.h"
#include "engine/player/services/BuiltinResources.h"
#include "engine/render/lighting/LightCulling.h"
#include "engine/render/lighting/Light.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/probes/LightProbeProxyVolume.h"
#include "engine/render/probes/ReflectionProbes.h"
#include "engine/render/scenelighting/SpriteRenderDataRefresh.h"
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/serialize/TransferImplement.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/shaders/TextureSource.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/Cubemap.h"
#include "engine/textures/CustomRenderTextureManager.h"
#include "engine/textures/CubemapSHProjection.h"
#include "engine/textures/Texture.h"
#include "engine/textures/Texture2D.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(RenderSettings, "RenderSettings", "", 104, kTypeConcrete, RenderSettings::InitializeClass,
                                     RenderSettings::PostInitializeClass, RenderSettings::CleanupClass)
REDER_IMPLEMENT_TRANSFER(RenderSettings)

namespace
{

int BuiltinVector(const char* name)
{
    int index = -1;
    FindBuiltinVectorParam(name, &index);
    return index;
}

void SetBuiltinVector(BuiltinShaderParamValues& builtins, const char* name, const Vector4f& value)
{
    int index = BuiltinVector(name);
    if (index >= 0)
        builtins.vectors[index] = value;
}

Vector4f ToVector(const ColorRGBAf& c)
{
    return Vector4f(c.r, c.g, c.b, c.a);
}

ColorRGBAf GammaToLinearRGB(const ColorRGBAf& c)
{
    return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}

bool IsLinearColorSpace()
{
    return GetActiveColorSpace() == 1;
}

int32_t NearestPowerOfTwo(int32_t value)
{
    int64_t upper = 1;
    while (upper < value)
        upper <<= 1;
    const int64_t lower = upper / 2;
    return int32_t(value - lower < upper - value ? lower : upper);
}

// Right, up and forward axes of the cube faces +X, -X, +Y, -Y, +Z, -Z.
const Vector3f kCubeFaceAxes[6][3] = {
    {Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(1, 0, 0)},
    {Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, -1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1)},
    {Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1)},
};

// The new active scene's settings take over the global shader state.
void ApplyActiveRenderSettings(SceneRecord*, SceneRecord*)
{
    if (RenderSettings* settings = FindRenderSettings())
        settings->Apply();
}

void SetGlobalTexture(ShaderPropertySheet& sheet, const char* name, const Texture* texture)
{
    sheet.SetTexture(GetShaderPropertyID(name), texture != nullptr ? int32_t(texture->GetTextureID()) : 0, kTexDim2D, 0);
}

InstanceID SoftCookieInstanceID()
{
    return GetBuiltinResourceTable().GetInstanceID(Texture2D::GetTypeStatic(), "Soft.psd");
}
} // namespace

ColorRGBAf ExponentialSquaredFog(float density, float distance)
{
    const float x = density * distance;
    return ColorRGBAf(1.0f - std::exp(-(x * x)), 1.0f, 0.0f, 0.0f);
}

void WriteFogState(int32_t mode, const ColorRGBAf& color, float start, float end, float density, bool linearColorSpace,
                   BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords)
{
    Vector4f params(0, 0, 0, 0);
    if (mode != kFogDisabled)
    {
        float a = 0.0f, b = 0.0f;
        if (mode == kFogLinear)
        {
            const float d = end - start;
            const float k = std::fabs(d) > 1e-4f ? 1.0f / d : 0.0f;
            a = -k;
            b = end * k;
        }
        params = Vector4f(density * 1.2011224f, density * 1.442695f, a, b);
    }
    else
    {
        start = 10000.0f;
        end = 20000.0f;
        density = 0.0f;
    }
    SetBuiltinVector(builtins, "reder_FogStart", Vector4f(start, start, start, start));
    SetBuiltinVector(builtins, "reder_FogEnd", Vector4f(end, end, end, end));
    SetBuiltinVector(builtins, "reder_FogDensity", Vector4f(density, density, density, density));
    SetBuiltinVector(builtins, "reder_FogParams", params);
    SetBuiltinVector(builtins, "reder_FogColor", ToVector(linearColorSpace ? GammaToLinearRGB(color) : color));
    builtins.dirty = true;

    static const char* const kKeywords[3] = {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"};
    for (const char* name : kKeywords)
        keywords.Disable(GetOrCreateShaderKeyword(name));
    if (mode >= kFogLinear && mode <= kFogExponentialSquared)
        keywords.Enable(GetOrCreateShaderKeyword(kKeywords[mode - 1]));
}

RenderSettings::RenderSettings(MemLabelId label) : LevelGameManager(label)
{
    ResetToDefaults();
}

void RenderSettings::InitializeClass()
{
    RegisterFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterFieldRename("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    if (!GetGlobalCallbacks().activeSceneChanged.IsRegistered(&ApplyActiveRenderSettings))
        GetGlobalCallbacks().activeSceneChanged.RegisterCallback(&ApplyActiveRenderSettings);
    SetTexturesReloadedCallback(&MarkAllSpritesDirty);
    CreateCustomRenderTextureManager();
    CreateReflectionProbes();
    LightProbeProxyVolumeManager::Create();
}

void RenderSettings::PostInitializeClass()
{
    CreateBuiltinTextures();
}

void RenderSettings::CleanupClass()
{
    GetGlobalCallbacks().activeSceneChanged.UnregisterCallback(&ApplyActiveRenderSettings);
    SetTexturesReloadedCallback(nullptr);
    ResetBuiltinTextures();
    // In the order they were made.
    DestroyCustomRenderTextureManager();
    DestroyReflectionProbes();
    LightProbeProxyVolumeManager::Destroy();
}

const LightData* RenderSettings::GetSun(uint64_t sceneMask) const
{
    const LightManager* manager = GetLightManager();
    if (manager == nullptr)
        return nullptr;
    const std::vector<LightData*>& lights = manager->GetLights();
    if (m_Sun.instanceID != 0)
        for (const LightData* light : lights)
            if (light->instanceID == m_Sun.instanceID)
                return light;
    return FindBrightestDirectionalLight(lights, false, sceneMask);
}

void RenderSettings::ResetToDefaults()
{
    m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientProbe = SphericalHarmonicsL2();
    m_AmbientProbeInUse = SphericalHarmonicsL2();
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = kAmbientSkybox;
    m_SubtractiveShadowColor = ColorRGBAf(0.42f, 0.478f, 0.627f, 1.0f);
    m_UseRadianceAmbientProbe = false;
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = kFogExponentialSquared;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    m_SpotCookie = PPtr<Texture2D>::FromInstanceID(SoftCookieInstanceID());
    m_HaloTexture = PPtr<Texture2D>();
    m_SkyboxMaterial = PPtr<Material>();
    m_ReflectionIntensity = 1.0f;
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_CustomReflection = PPtr<Cubemap>();
    m_GeneratedSkyboxReflection = PPtr<Cubemap>();
    m_Sun = LightReference();
    m_IndirectSpecularColor = ColorRGBAf(0, 0, 0, 1);
}

void RenderSettings::CheckConsistency()
{
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
    m_DefaultReflectionResolution = std::clamp(NearestPowerOfTwo(m_DefaultReflectionResolution), 16, 2048);
    if (m_LinearFogEnd < m_LinearFogStart + 0.01f)
        m_LinearFogEnd = m_LinearFogStart + 0.01f;
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, 1, 5);
}

void RenderSettings::UpgradeOldVersions(TypeTreeReadTransfer& transfer)
{
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        transfer.Transfer(m_AmbientSkyColor, "m_AmbientLight");
        m_AmbientEquatorColor = m_AmbientSkyColor;
        m_AmbientGroundColor = m_AmbientSkyColor;
        m_AmbientMode = kAmbientFlat;
    }
    if (transfer.IsVersionSmallerOrEqual(4) && m_AmbientMode == kAmbientFlat)
        m_AmbientSkyColor = m_AmbientEquatorColor;
    if (transfer.IsVersionSmallerOrEqual(5))
    {
        if (m_AmbientMode != kAmbientTrilight && IsLinearColorSpace())
            m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
        m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
    }
    if (transfer.IsVersionSmallerOrEqual(6))
    {
        m_AmbientSkyColor = m_AmbientSkyColor * m_AmbientIntensity;
        m_AmbientEquatorColor = m_AmbientEquatorColor * m_AmbientIntensity;
        m_AmbientGroundColor = m_AmbientGroundColor * m_AmbientIntensity;
    }
    if (transfer.IsVersionSmallerOrEqual(7))
        transfer.Transfer(m_SubtractiveShadowColor, "m_MixedShadowColor");
    if (transfer.IsVersionSmallerOrEqual(8))
        m_UseRadianceAmbientProbe = false;
}

void RenderSettings::AwakeAfterLoad(AwakeMode mode)
{
    LevelGameManager::AwakeAfterLoad(mode);
    // Created or activated settings wait for the active scene to become theirs.
    if (mode == kAwakeDefault)
        Apply();
}

void RenderSettings::Apply()
{
    if (FindGameManagerByIndex(kManagerRenderSettings) != this)
        return;
    if (m_SpotCookie.Resolve() == nullptr)
    {
        Object* cookie = GetBuiltinResourceTable().GetResource(Texture2D::GetTypeStatic(), "Soft.psd");
        m_SpotCookie = PPtr<Texture2D>::FromInstanceID(cookie != nullptr ? cookie->GetInstanceID() : 0);
    }
    if (ShaderPassContext* context = GetGlobalShaderPassContext())
        ApplyGlobalProperties(context->properties);
    UpdateAmbientProbe();
    ApplyFog();
    // Halos and flares read the halo strength and the fog just applied.
    if (LightManager* manager = GetLightManager())
    {
        for (Light* light : manager->GetLightComponents())
        {
            if (light != nullptr)
            {
                light->UpdateHalo();
                light->UpdateFlare();
            }
        }
    }
    if (ReflectionProbes* probes = FindReflectionProbes())
    {
        const PPtr<Cubemap>& reflection = m_DefaultReflectionMode == 0 ? m_GeneratedSkyboxReflection : m_CustomReflection;
        probes->SetDefaultReflection(reflection.GetInstanceID(), m_ReflectionIntensity);
    }
    UpdateIndirectSpecularColor();
}

void RenderSettings::ApplyGlobalProperties(ShaderPropertySheet& sheet) const
{
    SetGlobalTexture(sheet, "_LightTextureB0", GetAttenuationTexture());
    SetGlobalTexture(sheet, "_LightTexture0", GetWhiteTexture());
    SetGlobalTexture(sheet, "_ShadowMapTexture", GetWhiteTexture());
    sheet.SetFloat(GetShaderPropertyID("_LightAsQuad"), 0.0f);
    sheet.SetVector(GetShaderPropertyID("_LightPos"), Vector4f(0, 0, 0, 1));
    sheet.SetVector(GetShaderPropertyID("_LightDir"), Vector4f(0, 0, 1, 0));
    for (const char* name : {"_LightColor", "reder_Lightmap_HDR", "reder_DynamicLightmap_HDR"})
        sheet.SetVector(GetShaderPropertyID(name), Vector4f(0, 0, 0, 0));
    const Texture2D* halo = m_HaloTexture.Resolve();
    SetGlobalTexture(sheet, "_HaloFalloff", halo != nullptr ? halo : GetHaloTexture());
}

void RenderSettings::SetUseFog(bool fog)
{
    m_Fog = fog;
    ApplyFog();
}

void RenderSettings::ApplyFog(BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords) const
{
    WriteFogState(m_Fog ? m_FogMode : kFogDisabled, m_FogColor, m_LinearFogStart, m_LinearFogEnd, m_FogDensity, IsLinearColorSpace(),
                  builtins, keywords);
}

void RenderSettings::ApplyFog()
{
    GfxDevice* device = GetGfxDevice();
    ShaderPassContext* context = GetGlobalShaderPassContext();
    if (device != nullptr && context != nullptr)
        ApplyFog(device->GetBuiltinParams(), context->keywords);
}

void RenderSettings::SetupAmbientConstants(BuiltinShaderParamValues& builtins) const
{
    const bool linear = IsLinearColorSpace();
    auto convert = [linear](const ColorRGBAf& c) { return linear ? GammaToLinearRGB(c) : c; };
    const ColorRGBAf sky = convert(m_AmbientSkyColor);
    SetBuiltinVector(builtins, "glstate_lightmodel_ambient", Vector4f(0.5f * sky.r, 0.5f * sky.g, 0.5f * sky.b, 0.5f * m_AmbientSkyColor.a));
    SetBuiltinVector(builtins, "reder_AmbientSky", ToVector(sky));
    SetBuiltinVector(builtins, "reder_AmbientEquator", ToVector(convert(m_AmbientEquatorColor)));
    SetBuiltinVector(builtins, "reder_AmbientGround", ToVector(convert(m_AmbientGroundColor)));
    SetBuiltinVector(builtins, "reder_IndirectSpecColor", ToVector(m_IndirectSpecularColor));
    SetBuiltinVector(builtins, "reder_ShadowColor", ToVector(convert(m_SubtractiveShadowColor)));
    builtins.dirty = true;
}

void RenderSettings::SetupAmbientConstants()
{
    if (GfxDevice* device = GetGfxDevice())
        SetupAmbientConstants(device->GetBuiltinParams());
}

void RenderSettings::UpdateAmbientProbe()
{
    const bool hasSkybox = m_SkyboxMaterial.Resolve() != nullptr;
    if (m_AmbientMode == kAmbientSkybox && hasSkybox)
    {
        m_AmbientProbeInUse.Clear();
        m_AmbientProbeInUse.AddWeighted(m_AmbientProbe, GammaToLinearSpace(m_AmbientIntensity));
        return;
    }
    if (m_AmbientMode == kAmbientCustom)
    {
        m_AmbientProbeInUse = m_AmbientProbe;
        return;
    }
    const ColorRGBAf sky = GammaToLinearRGB(m_AmbientSkyColor);
    const ColorRGBAf equator = GammaToLinearRGB(m_AmbientEquatorColor);
    const ColorRGBAf ground = GammaToLinearRGB(m_AmbientGroundColor);
    m_AmbientProbeInUse.Clear();
    if (m_AmbientMode == kAmbientFlat || m_AmbientMode == kAmbientSkybox)
    {
        m_AmbientProbeInUse.AddAmbient(sky);
        return;
    }
    if (m_UseRadianceAmbientProbe)
    {
        m_AmbientProbeInUse.AddAmbient(equator);
        m_AmbientProbeInUse.AddDirectionalLight(Vector3f(0, 1, 0), sky - equator);
        m_AmbientProbeInUse.AddDirectionalLight(Vector3f(0, -1, 0), ground - equator);
        return;
    }
    const ColorRGBAf* faceColors[6] = {&equator, &equator, &sky, &ground, &equator, &equator};
    for (int face = 0; face < 6; ++face)
    {
        const ColorRGBA32 texel(*faceColors[face]);
        uint8_t pixels[2 * 2 * 4];
        for (int i = 0; i < 4; ++i)
        {
            pixels[i * 4 + 0] = texel.a;
            pixels[i * 4 + 1] = texel.r;
            pixels[i * 4 + 2] = texel.g;
            pixels[i * 4 + 3] = texel.b;
        }
        ProjectCubemapFaceToSH(m_AmbientProbeInUse, {5, 2, 8, pixels}, kCubeFaceAxes[face][0], kCubeFaceAxes[face][1],
                               kCubeFaceAxes[face][2], false);
    }
}

void RenderSettings::UpdateIndirectSpecularColor()
{
    if (m_SkyboxMaterial.Resolve() == nullptr)
    {
        m_IndirectSpecularColor = ColorRGBAf(0, 0, 0, 1);
        return;
    }
    const float intensity = m_ReflectionIntensity;
    ColorRGBAf color(intensity * m_AmbientProbe.Get(0, 0), intensity * m_AmbientProbe.Get(1, 0), intensity * m_AmbientProbe.Get(2, 0),
                     intensity);
    if (GetActiveColorSpace() == 0)
        color = ColorRGBAf(LinearToGammaSpace(color.r), LinearToGammaSpace(color.g), LinearToGammaSpace(color.b), intensity);
    m_IndirectSpecularColor = color;
}

Texture2D* RenderSettings::GetDefaultSpotCookie() const
{
    return m_SpotCookie.Resolve();
}

RenderSettings* FindRenderSettings()
{
    return static_cast<RenderSettings*>(FindGameManagerByIndex(kManagerRenderSettings));
}

RenderSettings& GetRenderSettings()
{
    return *static_cast<RenderSettings*>(GetGameManagerByIndex(kManagerRenderSettings));
}
