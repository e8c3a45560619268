// The shadow, cookie and fade state that both deferred paths give each light.
#pragma once
#include <memory>
#include <vector>
#include "engine/core/math/AABB.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"
#include "engine/core/containers/DynamicArray.h"

class GfxDevice;
class Material;
class RenderTexture;
class ShadowMapCache;
class Texture;
struct ActiveLight;
struct PreparedShadowMap;
struct CachedShadowMap;
struct CullResults;
struct LightData;
struct MinMaxAABB;
struct RenderNode;
struct RenderObjectEntry;
struct RenderSurfaceBase;
struct ShadowCullData;
struct ShaderPassContext;

// "_LightTexture0" on the material: the light's cookie, else the render settings' default spot
// cookie, else white. Returns the texture bound.
Texture* BindLightCookie(const LightData& light, Material& material);
// A light's cached shadow map bound for the deferred shader with its constants and keywords:
// "SHADOWS_SCREEN" for a directional light's screen-space mask, "SHADOWS_DEPTH" for its unresolved
// map (no cascaded shadow maps) and for spots, "SHADOWS_CUBE" for point lights. False without a
// texture (keywords cleared).
// qualityShadows: the quality level's "shadows" (1 hard only, 2 all).
bool ApplyDeferredShadowMap(const CachedShadowMap& cached, const ActiveLight& light, ShaderPassContext& passContext, int qualityShadows = 2);
// The light target, bound again after a shadow map was rendered.
struct DeferredShadowTarget
{
    RenderSurfaceBase* color;
    RenderSurfaceBase* depth;
    RenderTexture* texture;
};
// A light's shadow texture that the camera's cache does not keep: back to the pool when this goes
// out of scope, after the light is drawn.
struct DeferredShadowRelease
{
    DeferredShadowRelease() = default;
    DeferredShadowRelease(const DeferredShadowRelease&) = delete;
    DeferredShadowRelease& operator=(const DeferredShadowRelease&) = delete;
    ~DeferredShadowRelease();
    RenderTexture* texture = nullptr;
};
// One light of a deferred render and where its shadows come from: the camera's cached map or a
// job prepared before the light stage (neither: the light draws unshadowed).
struct DeferredShadowEntry
{
    DeferredShadowEntry();
    DeferredShadowEntry(DeferredShadowEntry&&) noexcept;
    ~DeferredShadowEntry();
    const ActiveLight* light = nullptr;
    const CachedShadowMap* cached = nullptr;
    std::unique_ptr<PreparedShadowMap> prepared;
};
// Every light the deferred paths draw, additional lights first, the main light last. Going out of
// scope releases it, so early exits of a loop leave no job behind.
struct DeferredShadowList
{
    DeferredShadowList() = default;
    DeferredShadowList(const DeferredShadowList&) = delete;
    DeferredShadowList& operator=(const DeferredShadowList&) = delete;
    ~DeferredShadowList();
    // Null for a light the list does not hold.
    const DeferredShadowEntry* Find(const ActiveLight& light) const;
    std::vector<DeferredShadowEntry> entries;
};
// Fills out with the cull results' lit lights and starts the shadow-map job of each one that has
// no cached map, a shadow index and shadows on (quality "shadows" not 0), so every job runs before
// the light stage.
void PrepareDeferredShadows(DeferredShadowList& out, CullResults& results, const ShadowCullData* view, const ShadowMapCache* cache, const MinMaxAABB& receiverBounds,
                            const std::vector<AABB>* receiverBoxes = nullptr);
// Waits for and drops every prepared job, then empties the list.
void ReleaseDeferredShadows(DeferredShadowList& list);
// "reder_OcclusionMaskSelector" for the light's shadow-mask channel and the shadow-mask keywords,
// mixing by the quality level's shadow-mask mode. Without a shadow-mask target in the G-buffer the
// keywords stay off: there is no baked occlusion to read.
void SetupDeferredLightShadowMask(const LightData& light, bool shadowMaskTarget, GfxDevice& device, ShaderPassContext& passContext);

// A shadowed light's map (quality "shadows" not 0, a shadow index), bound with
// ApplyDeferredShadowMap: the camera's cached one, else rendered now, a directional light's
// resolved into a screen-space mask. A new map is stored in the cache only when forward receivers
// in range will read it and it is what they read (cascaded shadow maps on, or not directional);
// otherwise release takes it. With the light's entry of a prepared list, the entry's cached map
// or prepared job is all there is: nothing is prepared on demand. False when the light draws
// unshadowed.
bool SetupDeferredLightShadows(ShadowMapCache* cache, CullResults& results, const ShadowCullData* view, const ActiveLight& light, const MinMaxAABB& receiverBounds,
                               bool forwardReceiversInRange, int qualityShadows, const DeferredShadowTarget& target, ShaderPassContext& passContext,
                               DeferredShadowRelease& release, const DeferredShadowEntry* prepared = nullptr);
// Within the shadow distance along the camera's axis, the bounds' half extent included.
bool InShadowRange(const RenderObjectEntry& entry, const RenderNode& node, const Vector3f& axis, float shadowDistance);
// The camera's shadow fade terms ("_LightShadowData" y, z, w); writes
// "reder_ShadowFadeCenterAndType" and "reder_Ambient" (the ambient colour, linear in linear colour
// space). The fade is zero without the camera's shadow view.
Vector4f SetDeferredFadeAndAmbient(GfxDevice& device, const ShadowCullData* view);
