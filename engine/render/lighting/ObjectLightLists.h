// Per-renderer tables built after a camera's culling: the visible lights that reach each visible
// renderer, best first, and the reflection probes whose boxes each one touches. Both are built by
// range jobs over the renderers and combined into flat offset/entry arrays the render loops read.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/geometry/Primitives.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/AABB.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/render/scenelighting/LightmapSettings.h"

struct LightData;

// One material slot of a renderer as the light lists see it.
struct ObjectLightListMaterial
{
    // Negative: the shader's queue.
    int32_t renderQueue = -1;
    int32_t shaderQueue = 2000;
    // The shader's pass for legacy deferred lighting and for deferred shading, -1 when it has none.
    int32_t legacyDeferredPass = 0;
    int32_t deferredShadingPass = 0;
};

// Like kNoLightmapIndex, an index that names no lightmap.
constexpr uint16_t kLightmapIndexNotLightmapped = 0xFFFE;
constexpr uint16_t kNoFixedProbe = 0xFFFF;
// Renderer flag bits 15-17 ask for a light list whatever the path.
constexpr uint32_t kRendererForcesLightListMask = 0x7u << 15;

struct RendererCullRecord
{
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    AABB worldBox;
    AABB localBox;
    // Transform-type flags: any bit means scaled, bit 1 a non-uniform scale.
    uint32_t transformType = 0;
    uint16_t lightmapIndex = kNoLightmapIndex;
    uint32_t rendererFlags = 0;
    // Reflection-probe usage, 0 = no probes.
    uint8_t probeUsage = 1;
    uint32_t layer = 0;
    const ObjectLightListMaterial* materials = nullptr;
    uint32_t materialCount = 0;
    uint16_t fixedProbeID = kNoFixedProbe;
};

struct LightCullRecord
{
    const LightData* light = nullptr;
    // Non-zero: the light's contribution is already in the lightmaps.
    uint32_t baked = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    AABB worldBox;
    // 0 auto, 1 forced pixel (+1000), 2 forced vertex (-1000).
    int32_t renderMode = 0;
    Sphere boundingSphere;
    float importance = 1.0f;
};

// The visible lights in five consecutive groups: directional, visible spot, visible point, then
// spot and point lights kept only for their shadows. The first directional light is the main one.
struct ObjectLightListLights
{
    const LightCullRecord* lights = nullptr;
    uint32_t groupCounts[5] = {};
    uint32_t Total() const { return groupCounts[0] + groupCounts[1] + groupCounts[2] + groupCounts[3] + groupCounts[4]; }
};

struct ObjectLightListProbe
{
    AABB worldBox;
    int64_t identifier = 0;
};

struct ObjectLightEntry
{
    int32_t lightIndex;
    float key;
};

// Set on an offset when the renderer's list holds a light that is not visible itself.
constexpr uint32_t kObjectLightListInvisibleBit = 0x80000000u;

struct PerObjectLightIndices
{
    // Renderer count + 1 values: the low 31 bits start renderer i's list, offsets[count] = total.
    std::vector<int32_t> offsets;
    std::vector<ObjectLightEntry> entries;
    JobFence fence;
};

struct PerObjectProbeIndices
{
    std::vector<int32_t> offsets;
    std::vector<int32_t> entries;
    JobFence fence;
};

// Rendering path values: 0 vertex-lit, 1 forward, 2 legacy deferred lighting, 3 deferred shading.
// Schedules the jobs (or runs them here without a job queue); nothing when either count is 0.
// maxRenderTargets is the device's simultaneous render-target count. The renderers, lights and
// materials must stay alive until the fence is synced.
void BuildPerObjectLightLists(int renderingPath, int maxRenderTargets, const RendererCullRecord* renderers, uint32_t rendererCount,
                              const ObjectLightListLights& lights, PerObjectLightIndices& output);
void BuildPerObjectReflectionProbeLists(const RendererCullRecord* renderers, uint32_t rendererCount, const ObjectLightListProbe* probes,
                                        uint32_t probeCount, PerObjectProbeIndices& output);

// The start of renderer i's light list, without the flag bit.
inline int32_t GetObjectLightListStart(const PerObjectLightIndices& table, size_t i)
{
    return static_cast<int32_t>(static_cast<uint32_t>(table.offsets[i]) & ~kObjectLightListInvisibleBit);
}
