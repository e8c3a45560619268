// What a render loop does for one shadowed light of a camera: gather the light's casters into a
// node queue, prepare and render its shadow map, keep it in the camera's cache, and give the
// receivers the map, its matrices, cascade constants and keywords.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/geometry/MinMaxAABB.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector4.h"
#include "engine/render/nodes/RenderNode.h"
#include "engine/render/shadows/ShadowMapPreparation.h"

class RenderTexture;
struct QualitySetting;
class ShadowMapCache;
struct ActiveLight;
struct BuiltinShaderParamValues;
struct CachedShadowMap;
struct CullResults;
struct ShaderKeywordSet;
struct ShaderPassContext;

// The current quality level; null without quality settings or levels.
const QualitySetting* CurrentQualityLevel();
// A built-in vector by name into the block, marked dirty; unknown names write nothing.
void WriteBuiltinVectorByName(BuiltinShaderParamValues& builtins, const char* name, const Vector4f& value);

// The request settings of the current quality level, tier, build and device.
ShadowQualitySettings CurrentShadowQualitySettings();
ShadowDeviceCaps CurrentShadowDeviceCaps();

// Fills queue with a node for every caster the cull found for the active light (its prepared
// count is the node count); false when the cull kept no casters list for the light. view is the
// camera's shadow view the casters update for (the render loop's copy; null: none).
bool GatherShadowCasterNodes(CullResults& results, const ShadowCullData* view, int activeLightIndex, RenderNodeQueue& queue);

// A light's shadow-map job started ahead of its rendering, with the caster nodes the job reads.
// Going out of scope waits for the job and drops the reference.
struct PreparedShadowMap
{
    PreparedShadowMap() = default;
    PreparedShadowMap(const PreparedShadowMap&) = delete;
    PreparedShadowMap& operator=(const PreparedShadowMap&) = delete;
    ~PreparedShadowMap();
    ShadowMapJobHeader* header = nullptr;
    RenderNodeQueue casters;
    // The camera's shadow view the job was prepared with; rendering reads the same one.
    const ShadowCullData* view = nullptr;
};
// Gathers the light's casters and starts its shadow-map job; false when the light gets no map
// (or prepared already holds a job). The receivers are the given boxes, or without them the
// bounds as one box. view is the camera's shadow view as the render loop copied it; without one
// no light gets a map.
bool PrepareLightShadowMap(CullResults& results, const ShadowCullData* view, const ActiveLight& light, const MinMaxAABB& receiverBounds, PreparedShadowMap& prepared,
                           const std::vector<AABB>* receiverBoxes = nullptr);
// Renders the prepared job's map into entry as RenderLightShadowMap does; the job stays prepared's.
bool RenderPreparedShadowMap(const ActiveLight& light, PreparedShadowMap& prepared, bool resolveToScreenSpace,
                             ShaderPassContext& passContext, CachedShadowMap& entry);
// Prepares and renders the light's shadow map into entry with its matrices, split data and fade;
// with resolveToScreenSpace a directional light's map is resolved to a screen-space mask, which
// entry holds in place of the map (gone back to the pool). False when the light gets no map.
bool RenderLightShadowMap(CullResults& results, const ShadowCullData* view, const ActiveLight& light, const MinMaxAABB& receiverBounds, bool resolveToScreenSpace,
                          ShaderPassContext& passContext, CachedShadowMap& entry);
// Renders the light's prepared shadow map and stores it in the cache under the light. A
// directional light with cascades is resolved to a screen-space mask, which the cache keeps in
// place of the map. Null when the light gets no map.
const CachedShadowMap* RenderForwardShadowMap(ShadowMapCache& cache, const ActiveLight& light, PreparedShadowMap& prepared,
                                              ShaderPassContext& passContext);

// "reder_WorldToShadow0..3" are W1..W3 here (W0 is the render loop's), split planes and spheres,
// cascade scales and "SHADOWS_SINGLE_CASCADE".
void SetCascadeShadowConstants(BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords, const Matrix4x4f worldToShadow[kMaxShadowCascades],
                               int cascadeCount, const float splitDistances[kMaxShadowCascades + 1], const Vector4f splitSpheres[kMaxShadowCascades]);

// A point light's shadow projection values: (far / (near − far), far·near / (near − far), bias, 0.97)
// with near = max(shadowNearPlane, min(0.01·range, 0.1)) and far = 1.01·range.
Vector4f ComputeLightProjectionParams(float range, float shadowNearPlane, float shadowBias);

// Binds the receivers' shadow texture and constants; false without a texture.
bool SetReceiverShadowConstants(BuiltinShaderParamValues& builtins, ShaderPassContext& passContext, const LightData& light, const ShadowLightSettings& settings,
                                RenderTexture* shadowTexture, const Matrix4x4f worldToShadow[kMaxShadowCascades], const Vector4f& lightShadowData);

// Receivers of a cached light: its texture and constants bound, its keywords on (directional
// lights sample the screen-space mask when they have one). False without a texture.
bool ApplyCachedShadowMap(const CachedShadowMap& cached, const ActiveLight& light, ShaderPassContext& passContext);
// The same into a given device's block (a draw job's device), with the soft-shadow decision the
// caller made.
bool ApplyCachedShadowMap(const CachedShadowMap& cached, const ActiveLight& light, BuiltinShaderParamValues& builtins, ShaderPassContext& passContext,
                          bool softShadowsAllowed);
// The build, the device and the quality level allow soft shadows.
bool SoftShadowsAllowed(const ShadowQualitySettings& quality);
