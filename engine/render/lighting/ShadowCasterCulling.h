// Per shadow-casting light, the renderers that can throw a shadow into the camera's view: caster
// culling planes from the camera's shadow cull data, range jobs per renderer list, compaction and
// caster bounds; and the masks that split casters over cascades and cube faces.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/geometry/MinMaxAABB.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/render/loops/SceneCullingKernels.h"
#include "engine/render/lighting/LightCulling.h"
#include "engine/render/lighting/ShadowCullData.h"

class BaseRenderer;
struct RendererUpdateCameraData;

inline constexpr int kShadowCasterListCount = 6;
inline constexpr int kMinCastersPerRange = 4096;

// The renderers shadow culling looks at, per list: the scene nodes and their world bounds.
struct ShadowCasterList
{
    const SceneNode* nodes = nullptr;
    const AABB* bounds = nullptr;
    int32_t count = 0;
};

// What a camera's cull hands to caster culling.
struct ShadowCasterScene
{
    ShadowCasterList lists[kShadowCasterListCount];
    // The camera's rendering path; 0 culls no casters.
    int32_t renderingPath = 1;
    bool wantBounds = false;
    // The camera's scene mask and the LOD levels active for it, as in the renderer culling.
    uint64_t sceneMask = 1ull << 63;
    const LODDataSet* lodDataSets = nullptr;
    // Whether lightmapped renderers are left out of the casters where a light leaves it open.
    bool skipLightmappedCasters = false;
    // Runs on each range after the built-in tests, as in the renderer culling.
    CustomCullingCallback customCull = nullptr;
    void* customCullUserData = nullptr;
};

// One shadowed light's casters; read them only after its fence (SyncShadowCasterCulls).
struct ShadowCasterCull
{
    int32_t activeLightIndex = -1;
    CasterCullingPlanes planes;
    uint32_t cullingMask = 0xFFFFFFFFu;
    std::vector<uint32_t> visible[kShadowCasterListCount];
    MinMaxAABB casterBounds;
    JobFence fence;
};

// Ranges of at least 4096 renderers, at most 16, one without workers.
int CalculateCasterRangeCount(int64_t renderers, int workerCount);
// The camera's distance per layer against the light's own: the smaller, 0 counting as unlimited.
void CombineLayerShadowDistances(const float camera[32], const LightData& light, float out[32]);
void CalculateLightCasterCullingParameters(const ActiveLight& light, const ShadowCullData& data, ShadowCasterCull& out);
// Culls every list for every shadow-casting active light in jobs on the main job queue (inline
// without one), after the dependency: one job group per light with range jobs over all its lists
// and a combine that compacts them and unites the caster bounds. Lights without work take the
// dependency fence. The lists' arrays must stay untouched until the fences are done (a new call
// on out waits for the old fences first); the light data is copied.
void CullShadowCasters(const ActiveLights& lights, const ShadowCullData& data, const ShadowCasterScene& scene, JobFence dependency,
                       std::vector<ShadowCasterCull>& out);
// The same work for the active lights [firstLight, endLight): their records are appended to out,
// whose earlier records stay (an array that must grow waits for their jobs first).
void CullShadowCastersRange(size_t firstLight, size_t endLight, const ActiveLights& lights, const ShadowCullData& data,
                            const ShadowCasterScene& scene, JobFence dependency, std::vector<ShadowCasterCull>& out);
void SyncShadowCasterCulls(std::vector<ShadowCasterCull>& culls);

struct ShadowCascade
{
    Vector3f splitCenter;
    float splitRadius = 0.0f;
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
};

// Per caster, the cascades of a directional light it can shadow.
void CalculateCascadeCasterMasks(std::vector<uint32_t>& masks, const std::vector<AABB>& casters, const ShadowCascade* cascades,
                                 int cascadeCount, const Matrix4x4f& lightBasis, const ShadowCullData& data, LightType type);
// Per caster, the cube faces whose four side planes it touches.
void CalculatePointLightFaceMasks(std::vector<uint32_t>& masks, const std::vector<AABB>& casters, const Matrix4x4f faceViews[6],
                                  const Matrix4x4f faceProjections[6]);

// Per split i, the casters (from casterIndices) whose mask has bit i.
void SplitCastersByMask(std::vector<std::vector<uint32_t>>& out, const std::vector<uint32_t>& masks, const std::vector<uint32_t>& casterIndices,
                        int splitCount);

// The renderer behind a visible index of a caster list; null when there is none.
typedef BaseRenderer* (*ShadowCasterRendererLookup)(int list, uint32_t index, void* userData);
// Hands a light's visible casters, grouped by renderer kind, to the kinds' update callbacks for
// the shadow view (kinds without callbacks are skipped). Read after the cull's fence.
void UpdateShadowCasterRenderers(const ShadowCasterCull& cull, ShadowCasterRendererLookup lookup, void* userData,
                                 const RendererUpdateCameraData& shadowView);
