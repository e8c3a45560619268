// The shadow, cookie and fade state that both deferred paths give each light.
#pragma once
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"
#include "engine/core/containers/DynamicArray.h"

class GfxDevice;
class Material;
class RenderTexture;
class ShadowMapCache;
class Texture;
struct ActiveLight;
struct CachedShadowMap;
struct CullResults;
struct LightData;
struct MinMaxAABB;
struct RenderNode;
struct RenderObjectEntry;
struct RenderSurfaceBase;
struct ShaderPassContext;

// "_LightTexture0" on the material: the light's cookie, else the render settings' default spot
// cookie, else white. Returns the texture bound.
Texture* BindLightCookie(const LightData& light, Material& material);
// A light's cached shadow map bound for the deferred shader with its constants and keywords:
// "SHADOWS_SCREEN" for a directional light's screen-space mask, "SHADOWS_DEPTH" for its unresolved
// map (no cascaded shadow maps) and for spots, "SHADOWS_CUBE" for point lights. False without a
// texture (keywords cleared).
bool ApplyDeferredShadowMap(const CachedShadowMap& cached, const ActiveLight& light, ShaderPassContext& passContext);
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
// A shadowed light's map (quality "shadows" not 0, a shadow index), bound with
// ApplyDeferredShadowMap: the camera's cached one, else rendered now, a directional light's
// resolved into a screen-space mask. A new map is stored in the cache only when forward receivers
// in range will read it and it is what they read (cascaded shadow maps on, or not directional);
// otherwise release takes it. False when the light draws unshadowed.
bool SetupDeferredLightShadows(ShadowMapCache* cache, CullResults& results, const ActiveLight& light, const MinMaxAABB& receiverBounds,
                               bool forwardReceiversInRange, int qualityShadows, const DeferredShadowTarget& target, ShaderPassContext& passContext,
                               DeferredShadowRelease& release);
// Within the shadow distance along the camera's axis, the bounds' half extent included.
bool InShadowRange(const RenderObjectEntry& entry, const RenderNode& node, const Vector3f& axis, float shadowDistance);
// The camera's shadow fade terms ("_LightShadowData" y, z, w); writes
// "reder_ShadowFadeCenterAndType" and "reder_Ambient" (the ambient colour, linear in linear colour
// space). The fade is zero without shadow cull data.
Vector4f SetDeferredFadeAndAmbient(GfxDevice& device, const CullResults& results);
