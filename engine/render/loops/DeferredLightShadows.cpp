#include "engine/render/loops/DeferredLightShadows.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/render/loops/DeferredRenderLoop.h"
#include <cmath>
#include "engine/core/color/ColorUtility.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/materials/Material.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/camera/CameraShadowMapCache.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/lighting/LightCulling.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/loops/RenderLoopContext.h"
#include "engine/render/scenelighting/LightmapBinding.h"
#include "engine/render/scenelighting/RenderSettings.h"
#include "engine/render/shadows/ForwardShadows.h"
#include "engine/render/shadows/ShadowMapRendering.h"
#include "engine/shaders/ShaderKeywords.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/BuiltinTextures.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/RenderTexture.h"

DeferredShadowRelease::~DeferredShadowRelease()
{
    if (texture != nullptr && HasRenderBufferManager())
        GetRenderBufferManager().GetTextures().Release(texture);
}

DeferredShadowEntry::DeferredShadowEntry() = default;
DeferredShadowEntry::DeferredShadowEntry(DeferredShadowEntry&&) noexcept = default;
DeferredShadowEntry::~DeferredShadowEntry() = default;

DeferredShadowList::~DeferredShadowList() { ReleaseDeferredShadows(*this); }

const DeferredShadowEntry* DeferredShadowList::Find(const ActiveLight& light) const
{
    for (const DeferredShadowEntry& entry : entries)
        if (entry.light == &light)
            return &entry;
    return nullptr;
}

void PrepareDeferredShadows(DeferredShadowList& out, CullResults& results, const ShadowCullData* view, const ShadowMapCache* cache, const MinMaxAABB& receiverBounds,
                            const std::vector<AABB>* receiverBoxes)
{
    ReleaseDeferredShadows(out);
    const QualitySetting* quality = CurrentQualityLevel();
    const int qualityShadows = quality != nullptr ? quality->shadows : 0;
    const ActiveLights& lights = results.activeLights;
    const size_t count = lights.lights.size();
    out.entries.reserve(count);
    for (size_t n = 0; n < count; ++n)
    {
        // The main light (first in the list) comes last, as the loops draw it.
        const ActiveLight& active = lights.lights[lights.hasMainLight ? (n + 1) % count : n];
        // Fully baked lights are in the lightmaps already and never drawn.
        if (active.light == nullptr || active.bakeKind == 2)
            continue;
        DeferredShadowEntry& entry = out.entries.emplace_back();
        entry.light = &active;
        entry.cached = cache != nullptr ? cache->Find(active.light->instanceID) : nullptr;
        if (entry.cached != nullptr || qualityShadows == 0 || active.shadowMapIndex < 0 || !active.light->HasShadows())
            continue;
        entry.prepared = std::make_unique<PreparedShadowMap>();
        if (!PrepareLightShadowMap(results, view, active, receiverBounds, *entry.prepared, receiverBoxes))
            entry.prepared.reset();
    }
}

void ReleaseDeferredShadows(DeferredShadowList& list)
{
    // Each prepared map waits for its job before it drops the reference.
    list.entries.clear();
    list.entries.shrink_to_fit();
}

void SetupDeferredLightShadowMask(const LightData& light, bool shadowMaskTarget, GfxDevice& device, ShaderPassContext& passContext)
{
    const QualitySetting* quality = CurrentQualityLevel();
    const bool mixing = quality == nullptr || quality->shadowmaskMode == 0;
    SetupLightShadowMask(mixing, light, false, device.GetBuiltinParams(), passContext.keywords);
    // Too few colour targets for the mask: the lightmapped objects went forward, and the shader
    // would read an unbound target (a stale one of another camera, or black) as full occlusion.
    if (!shadowMaskTarget)
    {
        passContext.keywords.Disable(GetOrCreateShaderKeyword("SHADOWS_SHADOWMASK"));
        passContext.keywords.Disable(GetOrCreateShaderKeyword("LIGHTMAP_SHADOW_MIXING"));
    }
}

bool SetupDeferredLightShadows(ShadowMapCache* cache, CullResults& results, const ShadowCullData* view, const ActiveLight& active, const MinMaxAABB& receiverBounds,
                               bool forwardReceiversInRange, int qualityShadows, const DeferredShadowTarget& target, ShaderPassContext& passContext,
                               DeferredShadowRelease& release, const DeferredShadowEntry* prepared)
{
    const LightData& light = *active.light;
    if (qualityShadows == 0 || active.shadowMapIndex < 0 || !light.HasShadows())
        return false;
    const CachedShadowMap* cached = prepared != nullptr ? prepared->cached : cache != nullptr ? cache->Find(light.instanceID) : nullptr;
    if (cached != nullptr)
        return ApplyDeferredShadowMap(*cached, active, passContext, qualityShadows);
    if (prepared != nullptr && prepared->prepared == nullptr)
        return false;
    // A miss: a directional light's cascades become one screen-space mask for this light.
    CachedShadowMap entry;
    const bool resolve = light.type == kLightDirectional;
    const bool rendered = prepared != nullptr ? RenderPreparedShadowMap(active, *prepared->prepared, resolve, passContext, entry)
                                              : RenderLightShadowMap(results, view, active, receiverBounds, resolve, passContext, entry);
    // Shadow rendering leaves the camera's target bound with its own depth.
    RenderSurfaceBase* color = target.color;
    RenderTexture::SetActive(1, &color, target.depth, target.texture, 0, -1, 0, 0);
    if (!rendered)
        return false;
    // Forward objects drawn later read the cached record; a directional mask made without cascaded
    // shadow maps is not what they expect.
    const bool store = cache != nullptr && forwardReceiversInRange &&
                       (light.type != kLightDirectional || CurrentShadowQualitySettings().useCascadedShadowMaps);
    if (store)
        cache->Insert(light.instanceID, entry);
    else
        release.texture = entry.shadowMap;
    return ApplyDeferredShadowMap(entry, active, passContext, qualityShadows);
}

bool InShadowRange(const RenderObjectEntry& entry, const RenderNode& node, const Vector3f& axis, float shadowDistance)
{
    if (entry.cameraDepth <= shadowDistance)
        return true;
    const Vector3f extent = node.worldBounds.GetExtent();
    const float halfDepth = extent.x * std::fabs(axis.x) + extent.y * std::fabs(axis.y) + extent.z * std::fabs(axis.z);
    return entry.cameraDepth - halfDepth <= shadowDistance;
}

Vector4f SetDeferredFadeAndAmbient(GfxDevice& device, const ShadowCullData* view)
{
    if (const RenderSettings* settings = FindRenderSettings())
    {
        ColorRGBAf ambient = settings->GetAmbientSkyColor();
        if (GetActiveColorSpace() == 1)
            ambient = ColorRGBAf(GammaToLinearSpace(ambient.r), GammaToLinearSpace(ambient.g), GammaToLinearSpace(ambient.b), ambient.a);
        WriteBuiltinVectorByName(device.GetBuiltinParams(), "reder_Ambient", Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
    }
    if (view == nullptr)
        return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    Vector4f centerAndType;
    float shadowDistance = 0.0f, fadeDistance = 0.0f;
    GetShadowFadeCenterAndType(*view, centerAndType, shadowDistance, fadeDistance);
    WriteBuiltinVectorByName(device.GetBuiltinParams(), "reder_ShadowFadeCenterAndType", centerAndType);
    return CalculateLightShadowData(view->cameraFar, 1.0f, shadowDistance, fadeDistance);
}

Texture* BindLightCookie(const LightData& light, Material& material)
{
    Texture* cookie = light.cookieID != 0 ? ObjectCast<Texture>(ResolveInstanceID(light.cookieID)) : nullptr;
    if (cookie == nullptr)
    {
        const RenderSettings* settings = FindRenderSettings();
        cookie = settings != nullptr ? settings->GetDefaultSpotCookie() : nullptr;
    }
    // No cookie at all: white leaves the light's shape to its falloff.
    if (cookie == nullptr)
        cookie = GetWhiteTexture();
    material.SetTexture(GetShaderPropertyID("_LightTexture0"), cookie);
    return cookie;
}

bool ApplyDeferredShadowMap(const CachedShadowMap& cached, const ActiveLight& light, ShaderPassContext& passContext, int qualityShadows)
{
    // Quality "hard only" gives hard keywords: a light's soft shadows need quality 2.
    const bool soft = DeferredShadowType(light.light->shadowType, qualityShadows) >= 2 && SoftShadowsAllowed(CurrentShadowQualitySettings());
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || !ApplyCachedShadowMap(cached, light, device->GetBuiltinParams(), passContext, soft))
        return false;
    // Without cascaded shadow maps a directional map is never resolved to a screen-space mask:
    // the shader then samples the map itself through its world-to-shadow matrix.
    if (light.light->type == kLightDirectional && !cached.screenSpace)
        SetShadowKeywords(passContext.keywords, kLightDirectional, light.light->shadowType, CurrentShadowQualitySettings().shadowProjection, false,
                          passContext.keywords.IsEnabled(kKeywordShadowsSoft));
    return true;
}
