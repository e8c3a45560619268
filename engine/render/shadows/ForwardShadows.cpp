#include "engine/render/shadows/ForwardShadows.h"
#include <algorithm>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/PageAllocator.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/BuildSettings.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/camera/CameraShadowMapCache.h"
#include "engine/render/camera/GraphicsSettingsShaders.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/lighting/LightConstants.h"
#include "engine/render/lighting/LightCulling.h"
#include "engine/render/lighting/ShadowCasterCulling.h"
#include "engine/render/nodes/BaseRenderer.h"
#include "engine/render/renderer/RendererScene.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/render/scene/CullFinishedCallbacks.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/render/shadows/ScreenSpaceShadows.h"
#include "engine/render/shadows/ShadowMapDevice.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

namespace
{
int VectorIndex(const char* name)
{
    int index = -1;
    FindBuiltinVectorParam(name, &index);
    return index;
}

void WriteMatrix(BuiltinShaderParamValues& builtins, const char* name, const Matrix4x4f& value)
{
    int index = -1;
    if (!FindBuiltinMatrixParamByName(name, &index))
        return;
    builtins.matrices[index] = value;
    builtins.dirty = true;
}

const TierGraphicsSettings* CurrentTier()
{
    GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    switch (GetGraphicsCaps().activeTier)
    {
        case 0: return &settings->m_TierSettings_Tier1;
        case 1: return &settings->m_TierSettings_Tier2;
        default: return &settings->m_TierSettings_Tier3;
    }
}

// The world points of the camera's far-plane corners: bottom-left, bottom-right, top-right, top-left.
void FarCorners(const ShadowCullData& cull, Vector3f corners[4])
{
    static const float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        const Vector4f p = cull.clipToWorld.MultiplyVector4(Vector4f(kCorners[i][0], kCorners[i][1], 1.0f, 1.0f));
        corners[i] = p.w != 0.0f ? Vector3f(p.x / p.w, p.y / p.w, p.z / p.w) : Vector3f(p.x, p.y, p.z);
    }
}

// Render targets and viewport of the camera, kept across shadow-map rendering.
struct TargetScope
{
    explicit TargetScope(GfxDevice& device) : device(device), texture(RenderTexture::GetActive(0)), viewport(device.GetViewport()), matrices(device) {}
    ~TargetScope()
    {
        RenderTexture::SetActive(texture);
        device.SetViewport(viewport);
    }
    GfxDevice& device;
    RenderTexture* texture;
    RectInt viewport;
    DeviceMatrixScope matrices;
};
} // namespace

bool SoftShadowsAllowed(const ShadowQualitySettings& q)
{
    ShadowSupport support;
    support.hasShadows = q.hasShadows;
    support.hasSoftShadows = q.hasSoftShadows;
    support.qualityShadows = q.shadows;
    support.shadowDistance = q.shadowDistance;
    support.noSoftShadows = GetGraphicsCaps().noSoftShadows;
    return SoftShadowsEnabled(support);
}

const QualitySetting* CurrentQualityLevel()
{
    const QualitySettings* quality = FindQualitySettings();
    return quality != nullptr && quality->GetLevelCount() > 0 ? &quality->GetCurrent() : nullptr;
}

void WriteBuiltinVectorByName(BuiltinShaderParamValues& builtins, const char* name, const Vector4f& value)
{
    const int index = VectorIndex(name);
    if (index < 0)
        return;
    builtins.vectors[index] = value;
    builtins.dirty = true;
}

ShadowQualitySettings CurrentShadowQualitySettings()
{
    ShadowQualitySettings q;
    if (const QualitySetting* level = CurrentQualityLevel())
    {
        q.shadows = level->shadows;
        q.shadowResolution = level->shadowResolution;
        q.shadowProjection = level->shadowProjection;
        q.shadowCascades = level->shadowCascades;
        q.shadowCascade2Split = level->shadowCascade2Split;
        q.shadowCascade4Split = level->shadowCascade4Split;
        q.shadowDistance = level->shadowDistance;
        q.shadowNearPlaneOffset = level->shadowNearPlaneOffset;
    }
    if (const TierGraphicsSettings* tier = CurrentTier())
    {
        q.useCascadedShadowMaps = tier->useCascadedShadowMaps;
        q.prefer32BitShadowMaps = tier->prefer32BitShadowMaps;
    }
    if (const BuildSettings* build = FindBuildSettings())
    {
        q.hasShadows = build->hasShadows;
        q.hasSoftShadows = build->hasSoftShadows;
    }
    return q;
}

ShadowDeviceCaps CurrentShadowDeviceCaps()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    ShadowDeviceCaps out;
    out.maxRenderTextureSize = caps.maxRenderTextureSize;
    out.maxCubeMapSize = caps.maxCubeMapSize;
    out.videoMemoryMB = int(caps.videoMemoryMB);
    out.nativeShadowMaps = caps.hasNativeShadowMap;
    out.nativeCubeShadowMaps = caps.hasNativeCubeShadowMap;
    out.reversedDepth = caps.usesReverseZ;
    // OpenGL-style clip space runs depth from -1 to 1; Metal's from 0.
    GfxDevice* device = GetGfxDevice();
    out.clipDepthMinusOneToOne = device == nullptr || device->GetRenderer() != kGfxRendererMetal;
    return out;
}

bool GatherShadowCasterNodes(CullResults& results, const ShadowCullData* view, int activeLightIndex, RenderNodeQueue& queue)
{
    SyncFence(results.shadowCasterCullFence);
    ShadowCasterCull* cull = nullptr;
    for (ShadowCasterCull& c : results.shadowCasters)
        if (c.activeLightIndex == activeLightIndex)
            cull = &c;
    if (cull == nullptr)
        return false;
    SyncFence(cull->fence);
    // Casters seen only by the light count as visible too, and their bounds are brought up to date.
    IndexList casterLists[kCullListCount] = {};
    for (int list = 0; list < kShadowCasterListCount && list < int(kCullListCount); ++list)
        casterLists[list] = IndexList{reinterpret_cast<int32_t*>(cull->visible[list].data()), int32_t(cull->visible[list].size())};
    GetCullFinishedCallbacks().InvokeCallbacks(static_cast<const IndexList*>(casterLists));
    GetRendererUpdateManager().UpdateAll(GetRendererScene());
    // Line, trail and particle casters build their geometry for the shadow view before their nodes are filled.
    if (view != nullptr)
    {
        const bool hasLight = activeLightIndex >= 0 && size_t(activeLightIndex) < results.activeLights.lights.size() &&
                              results.activeLights.lights[size_t(activeLightIndex)].light != nullptr;
        const Matrix4x4f worldToLight = hasLight ? results.activeLights.lights[size_t(activeLightIndex)].light->worldToLocal : Matrix4x4f::identity;
        UpdateShadowCasterRenderers(
            *cull,
            [](int list, uint32_t index, void* userData) -> BaseRenderer* {
                if (list >= int(kCullListCount))
                    return nullptr;
                const SceneNodeListView& source = static_cast<CullResults*>(userData)->sceneCullingParameters.renderers[list];
                if (int32_t(index) >= source.count || (source.nodes[index].flags & kSceneNodeDisabled) != 0)
                    return nullptr;
                return source.nodes[index].renderer;
            },
            &results, RendererUpdateCameraData::FromShadowView(*view, worldToLight));
    }
    // The casters become nodes the way a camera's visible renderers do (job fills, LOD fades).
    IndexList lists[kCullListCount] = {};
    std::vector<int32_t> kept[kCullListCount];
    for (int list = 0; list < kShadowCasterListCount && list < int(kCullListCount); ++list)
    {
        const int32_t count = results.sceneCullingParameters.renderers[list].count;
        for (uint32_t index : cull->visible[list])
            if (int32_t(index) < count)
                kept[list].push_back(int32_t(index));
        lists[list] = IndexList{kept[list].data(), int32_t(kept[list].size())};
    }
    FinishRenderNodeQueue(PrepareRenderNodeQueue(queue, lists, results.sceneCullingParameters.renderers, results.sceneCullingParameters.lodDataSets,
                                                 0, 0, nullptr),
                          nullptr);
    return true;
}

void SetCascadeShadowConstants(BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords, const Matrix4x4f w[kMaxShadowCascades], int cascadeCount,
                               const float d[kMaxShadowCascades + 1], const Vector4f spheres[kMaxShadowCascades])
{
    WriteMatrix(builtins, "reder_WorldToShadow1", w[1]);
    WriteMatrix(builtins, "reder_WorldToShadow2", w[2]);
    WriteMatrix(builtins, "reder_WorldToShadow3", w[3]);
    WriteBuiltinVectorByName(builtins, "_LightSplitsNear", Vector4f(d[0], d[1], d[2], d[3]));
    WriteBuiltinVectorByName(builtins, "_LightSplitsFar", Vector4f(d[1], d[2], d[3], d[4]));
    static const char* const kSpheres[4] = {"reder_ShadowSplitSpheres0", "reder_ShadowSplitSpheres1", "reder_ShadowSplitSpheres2",
                                            "reder_ShadowSplitSpheres3"};
    for (int k = 0; k < kMaxShadowCascades; ++k)
        WriteBuiltinVectorByName(builtins, kSpheres[k], spheres[k]);
    WriteBuiltinVectorByName(builtins, "reder_ShadowSplitSqRadii", Vector4f(spheres[0].w, spheres[1].w, spheres[2].w, spheres[3].w));
    WriteBuiltinVectorByName(builtins, "reder_ShadowCascadeScales", ShadowCascadeScales(w));
    SetSingleCascadeKeyword(keywords, cascadeCount);
}

Vector4f ComputeLightProjectionParams(float range, float shadowNearPlane, float shadowBias)
{
    const float nearPlane = std::max(shadowNearPlane, std::min(0.01f * range, 0.1f));
    const float farPlane = range * 1.01f;
    return Vector4f(farPlane / (nearPlane - farPlane), farPlane * nearPlane / (nearPlane - farPlane), shadowBias, 0.97f);
}

bool SetReceiverShadowConstants(BuiltinShaderParamValues& builtins, ShaderPassContext& passContext, const LightData& light, const ShadowLightSettings& settings,
                                RenderTexture* texture, const Matrix4x4f w[kMaxShadowCascades], const Vector4f& lightShadowData)
{
    if (texture == nullptr)
        return false;
    static const char* const kMatrices[4] = {"reder_WorldToShadow0", "reder_WorldToShadow1", "reder_WorldToShadow2", "reder_WorldToShadow3"};
    for (int k = 0; k < kMaxShadowCascades; ++k)
        WriteMatrix(builtins, kMatrices[k], w[k]);
    passContext.properties.SetTexture(GetShaderPropertyID("_ShadowMapTexture"), int32_t(texture->GetTextureID()), texture->GetDimension(), 0);
    if (light.type == kLightPoint)
    {
        WriteBuiltinVectorByName(builtins, "_LightPositionRange", Vector4f(light.GetPosition(), 1.0f / light.range));
        WriteBuiltinVectorByName(builtins, "_LightProjectionParams", ComputeLightProjectionParams(light.range, settings.nearPlane, settings.bias));
    }
    WriteBuiltinVectorByName(builtins, "_LightShadowData", lightShadowData);
    WriteBuiltinVectorByName(builtins, "reder_LightmapFade", lightShadowData);
    const float h = 0.5f / float(std::max(texture->GetWidth(), 1)), v = 0.5f / float(std::max(texture->GetHeight(), 1));
    WriteBuiltinVectorByName(builtins, "_ShadowOffsets0", Vector4f(-h, -v, 0.0f, 0.0f));
    WriteBuiltinVectorByName(builtins, "_ShadowOffsets1", Vector4f(h, -v, 0.0f, 0.0f));
    WriteBuiltinVectorByName(builtins, "_ShadowOffsets2", Vector4f(-h, v, 0.0f, 0.0f));
    WriteBuiltinVectorByName(builtins, "_ShadowOffsets3", Vector4f(h, v, 0.0f, 0.0f));
    return true;
}

bool ApplyCachedShadowMap(const CachedShadowMap& cached, const ActiveLight& light, ShaderPassContext& passContext)
{
    GfxDevice* device = GetGfxDevice();
    return device != nullptr && ApplyCachedShadowMap(cached, light, device->GetBuiltinParams(), passContext, SoftShadowsAllowed(CurrentShadowQualitySettings()));
}

bool ApplyCachedShadowMap(const CachedShadowMap& cached, const ActiveLight& light, BuiltinShaderParamValues& builtins, ShaderPassContext& passContext,
                          bool softShadowsAllowed)
{
    if (light.light == nullptr)
    {
        ClearShadowKeywords(passContext.keywords);
        return false;
    }
    if (!SetReceiverShadowConstants(builtins, passContext, *light.light, GetShadowLightSettings(*light.light), cached.shadowMap, cached.worldToShadow,
                                    cached.lightShadowData))
    {
        ClearShadowKeywords(passContext.keywords);
        return false;
    }
    WriteBuiltinVectorByName(builtins, "reder_ShadowFadeCenterAndType", cached.shadowFadeCenterAndType);
    const ShadowQualitySettings q = CurrentShadowQualitySettings();
    if (light.light->type == kLightDirectional)
        SetCascadeShadowConstants(builtins, passContext.keywords, cached.worldToShadow, cached.cascadeCount, cached.splitDistances, cached.splitSpheres);
    // Directional receivers read the screen-space mask, or the map itself the same way.
    SetShadowKeywords(passContext.keywords, light.light->type, light.light->shadowType, q.shadowProjection, light.light->type == kLightDirectional,
                      softShadowsAllowed);
    if (light.light->type == kLightPoint && cached.shadowMap->HasDepthFormat())
        passContext.keywords.Enable(CubeDepthShadowKeyword());
    return true;
}

const CachedShadowMap* RenderForwardShadowMap(ShadowMapCache& cache, const ActiveLight& light, PreparedShadowMap& prepared,
                                              ShaderPassContext& passContext)
{
    const bool resolve = light.light != nullptr && light.light->type == kLightDirectional && CurrentShadowQualitySettings().useCascadedShadowMaps;
    CachedShadowMap entry;
    if (!RenderPreparedShadowMap(light, prepared, resolve, passContext, entry))
        return nullptr;
    cache.Insert(light.light->instanceID, entry);
    return cache.Find(light.light->instanceID);
}

PreparedShadowMap::~PreparedShadowMap()
{
    if (header == nullptr)
        return;
    // The job reads the caster nodes: it ends before they go.
    SyncFence(header->fence);
    header->Release();
}

bool PrepareLightShadowMap(CullResults& results, const ShadowCullData* view, const ActiveLight& light, const MinMaxAABB& receiverBounds,
                           PreparedShadowMap& prepared, const std::vector<AABB>* receiverBoxes)
{
    LightData* data = light.light;
    if (prepared.header != nullptr || GetGfxDevice() == nullptr || data == nullptr || view == nullptr || receiverBounds.IsEmpty())
        return false;
    // Caster culls are kept by active-light index (the shared scene's copy keeps the indices); a
    // light outside the lists has no casters.
    const ActiveLights* sets[2] = {&results.activeLights, results.sharedScene != nullptr ? &results.sharedScene->activeLights : nullptr};
    for (const ActiveLights* set : sets)
        for (size_t i = 0; set != nullptr && i < set->lights.size(); ++i)
            if (&set->lights[i] == &light)
                GatherShadowCasterNodes(results, view, int(i), prepared.casters);

    prepared.view = view;
    ShadowMapRequest request;
    request.cullData = view;
    request.light = data;
    request.lightSettings = GetShadowLightSettings(*data);
    request.quality = CurrentShadowQualitySettings();
    request.caps = CurrentShadowDeviceCaps();
    request.receiverBounds = receiverBounds;
    if (receiverBoxes != nullptr)
        request.receiverBoxes = *receiverBoxes;
    else
        request.receiverBoxes.push_back(request.receiverBounds.ToAABB());
    for (int eye = 0; eye < 2; ++eye)
    {
        request.screenWidth[eye] = light.type == kLightDirectional ? 1.0f : light.screenRects[eye].width;
        request.screenHeight[eye] = light.type == kLightDirectional ? 1.0f : light.screenRects[eye].height;
    }
    request.casterNodes = &prepared.casters;
    request.replacementShader = results.replacementShader;
    request.replacementTag = results.replacementTagID;
    prepared.header = PrepareShadowMaps(request);
    return prepared.header != nullptr;
}

bool RenderLightShadowMap(CullResults& results, const ShadowCullData* view, const ActiveLight& light, const MinMaxAABB& receiverBounds,
                          bool resolveToScreenSpace, ShaderPassContext& passContext, CachedShadowMap& entry)
{
    PreparedShadowMap prepared;
    return PrepareLightShadowMap(results, view, light, receiverBounds, prepared) &&
           RenderPreparedShadowMap(light, prepared, resolveToScreenSpace, passContext, entry);
}

namespace
{
void BindLightTexture(ShaderPropertySheet& properties, const char* name, const Texture* texture)
{
    properties.SetTexture(GetShaderPropertyID(name), texture != nullptr ? int32_t(texture->GetTextureID()) : 0,
                          texture != nullptr ? texture->GetDimension() : kTexDim2D, 0);
}

// The resolve reads the light as its lit passes do: the light's constants, its cookie (the default
// spot cookie for a spot light without one) and the attenuation texture.
void SetResolveLightConstants(const LightData& light, BuiltinShaderParamValues& builtins, ShaderPropertySheet& properties)
{
    const Texture* cookie = light.cookieID != 0 ? ObjectCast<Texture>(FindObjectThreadSafe(light.cookieID, false)) : nullptr;
    if (cookie == nullptr && light.type == kLightSpot)
        if (const RenderSettings* settings = FindRenderSettings())
            cookie = settings->GetDefaultSpotCookie();
    LightPassState state;
    SetupForwardAddLight(light, state, 0, 0, 0, 1.0f);
    ApplyLightPassState(state, builtins);
    BindLightTexture(properties, "_LightTexture0", cookie);
    BindLightTexture(properties, "_LightTextureB0", GetAttenuationTexture());
}

// Resolves a directional light's map into the screen-space mask the receivers read; the map goes
// back to the pool once resolved.
RenderTexture* RenderLightScreenSpaceShadow(const ShadowCullData& view, const LightData& light, const ShadowMapJobHeader& header, const CachedShadowMap& entry,
                                            ShaderPassContext& passContext)
{
    GfxDevice& device = *GetGfxDevice();
    const GraphicsCaps& graphicsCaps = GetGraphicsCaps();
    BuiltinShaderParamValues& builtins = device.GetBuiltinParams();
    // The shadow map's own view and projection give way to the camera's.
    if (Camera* camera = GetCurrentCamera())
        camera->SetupRenderWithOwnMatrices(passContext, 0);
    SetReceiverShadowConstants(builtins, passContext, light, header.lightSettings, entry.shadowMap, entry.worldToShadow, entry.lightShadowData);
    SetCascadeShadowConstants(builtins, passContext.keywords, entry.worldToShadow, entry.cascadeCount, entry.splitDistances, entry.splitSpheres);
    WriteBuiltinVectorByName(builtins, "reder_ShadowFadeCenterAndType", entry.shadowFadeCenterAndType);
    SetResolveLightConstants(light, builtins, passContext.properties);
    ScreenSpaceShadowResolve resolve;
    if (GraphicsSettings* settings = FindGraphicsSettings())
        UseDefaultBuiltinShaders(*settings);
    resolve.material = GetScreenSpaceShadowMaterial();
    resolve.shadowMap = entry.shadowMap;
    resolve.query.shadowType = light.shadowType;
    const ShadowQualitySettings quality = CurrentShadowQualitySettings();
    resolve.query.shadowProjection = quality.shadowProjection;
    resolve.query.buildHasShadows = quality.hasShadows;
    resolve.query.buildHasSoftShadows = quality.hasSoftShadows;
    resolve.query.shadowDistance = quality.shadowDistance;
    resolve.query.qualityShadows = quality.shadows;
    resolve.query.shaderCaps = graphicsCaps.shaderCaps;
    resolve.query.capsNoSoftShadows = graphicsCaps.noSoftShadows;
    // An oblique camera makes the resolve rebuild positions with the inverse projection.
    if (Camera* camera = GetCurrentCamera())
    {
        resolve.query.implicitProjection = camera->GetProjectionMatrixMode() != kProjectionExplicit;
        resolve.query.projection = camera->GetProjectionMatrix();
        // The mask scales with the camera's target.
        if (camera->GetAllowDynamicResolution() && graphicsCaps.hasDynamicResolution)
            resolve.requestFlags |= kTempDynamicScale;
        resolve.odsWorldTexture = camera->GetODSWorldTexture();
    }
    Vector3f corners[4];
    FarCorners(view, corners);
    Matrix4x4f worldToCamera;
    Matrix4x4f::Invert(view.cameraToWorld, worldToCamera);
    resolve.rays = CalculateScreenSpaceShadowRays(corners, worldToCamera);
    TargetScope target(device);
    return RenderScreenSpaceShadows(resolve, passContext);
}
} // namespace

bool RenderPreparedShadowMap(const ActiveLight& light, PreparedShadowMap& prepared, bool resolveToScreenSpace,
                             ShaderPassContext& passContext, CachedShadowMap& entry)
{
    GfxDevice* device = GetGfxDevice();
    LightData* data = light.light;
    ShadowMapJobHeader* header = prepared.header;
    if (device == nullptr || data == nullptr || header == nullptr || header->light != data || prepared.view == nullptr)
        return false;
    const RenderNodeQueue& casters = prepared.casters;
    const GraphicsCaps& graphicsCaps = GetGraphicsCaps();
    ShadowRenderCaps caps;
    caps.rendererKind = device->GetRenderer();
    caps.deviceJobCount = device->GetRenderJobCount(int(casters.preparedCount));
    caps.shaderCapBit7 = (graphicsCaps.shaderCaps & kShaderCapSoftScreenSpaceShadows) != 0;
    caps.forceFilteredShadowMaps = graphicsCaps.forceFilteredShadowMaps;
    caps.noSoftShadows = graphicsCaps.noSoftShadows;
    const BuildSettings* build = FindBuildSettings();
    entry = CachedShadowMap();
    {
        TargetScope target(*device);
        entry.shadowMap = RenderShadowMapTexture(*header, caps, passContext, build == nullptr || build->enableDynamicBatching);
    }
    if (entry.shadowMap == nullptr)
        return false;
    for (int k = 0; k < kMaxShadowCascades; ++k)
    {
        entry.worldToShadow[k] = header->worldToShadow[k];
        entry.splitSpheres[k] = header->splitSpheres[k];
    }
    std::copy(header->splitDistances, header->splitDistances + kMaxShadowCascades + 1, entry.splitDistances);
    entry.splitDistance = header->splitDistances[0];
    entry.cascadeCount = header->cascadeCount;
    float shadowDistance = 0.0f, fadeDistance = 0.0f;
    GetShadowFadeCenterAndType(*prepared.view, entry.shadowFadeCenterAndType, shadowDistance, fadeDistance);
    entry.lightShadowData = CalculateLightShadowData(prepared.view->cameraFar, data->shadowStrength, shadowDistance, fadeDistance);

    if (data->type == kLightDirectional && resolveToScreenSpace)
    {
        entry.shadowMap = RenderLightScreenSpaceShadow(*prepared.view, *data, *header, entry, passContext);
        ClearShadowKeywords(passContext.keywords);
        if (entry.shadowMap == nullptr)
            return false;
        entry.screenSpace = true;
    }
    return true;
}
