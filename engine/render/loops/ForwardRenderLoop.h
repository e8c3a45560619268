// The forward path over one entry list: each object gets its subshader and light record, its
// enabled passes become a flat pass list sorted in a job, and draw jobs over chunks of that list
// apply per-object state and draw. Extra nodes of the draw-callback kind run between the
// objects by render queue.
#pragma once
#include <atomic>
#include <memory>
#include <cstdint>
#include <vector>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/geometry/MinMaxAABB.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector4.h"
#include "engine/materials/GrabPasses.h"
#include "engine/render/lighting/ForwardLights.h"
#include "engine/render/loops/RenderLoopContext.h"
#include "engine/render/probes/ReflectionProbeBlend.h"
#include "engine/render/shadows/ForwardShadows.h"

class GfxDevice;
class Material;
struct ReflectionProbeRecord;
class RenderTexture;
class ShaderLabPass;
struct CachedShadowMap;
struct BuiltinShaderParamValues;
struct CullResults;
struct DeferredOutputs;
struct LightProbeProxyVolumeSnapshot;
struct LightmapSettingsSharedData;
struct ShaderKeywordSet;
struct ShaderPassContext;
class ShaderPropertySheet;
class SharedMaterialData;

enum ForwardPassType : int32_t
{
    kPassAlways = 0,
    kPassVertex = 1,
    kPassVertexLM = 2,
    kPassVertexLMRGBM = 3,
    kPassForwardBase = 4,
    kPassForwardAdd = 5,
};

enum ForwardPassFlags : uint32_t
{
    kForwardPassIndexMask = 0xFF,
    kForwardPassTypeShift = 8,
    kForwardPassFirst = 1u << 24,
    kForwardPassMulti = 1u << 25,
    kForwardPassGrab = 1u << 26,
};

enum ForwardLoopFlags : uint8_t
{
    kForwardLoopShadows = 1u << 0,
    kForwardLoopDynamicBatching = 1u << 1,
    kForwardLoopInstancing = 1u << 2,
    kForwardLoopSoftShadows = 1u << 3,
    kForwardLoopGrabPass = 1u << 4,
};

enum ForwardObjectFlags : uint8_t
{
    kForwardObjectLightmapped = 1u << 0,
    kForwardObjectVertexLit = 1u << 1,
    kForwardObjectProbeModeShift = 2,
    kForwardObjectNoAdditionalLights = 1u << 5,
    kForwardObjectMainLightOnly = 1u << 6,
    // Loop-only: the node lies inside the camera's shadow distance.
    kForwardObjectInsideShadowDistance = 1u << 7,
};

struct ForwardPassEntry
{
    ShaderLabPass* pass;
    int32_t objectIndex;
    uint32_t flags;

    int32_t GetPassType() const { return int32_t((flags >> kForwardPassTypeShift) & 0xFF); }
    int32_t GetPassIndex() const { return int32_t(flags & kForwardPassIndexMask); }
};

struct ShadowedLightRecord
{
    const ActiveLight* light = nullptr;
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f worldToShadow;
    MinMaxAABB receiverBounds;
    // Each receiving object's bounds: the map's receivers, split by split.
    std::vector<AABB> receiverBoxes;
    const CachedShadowMap* cached = nullptr;
    // The light's shadow-map job when the camera's cache had no map for it.
    std::unique_ptr<PreparedShadowMap> prepared;
};

// One draw job's share of the sorted pass list.
struct ForwardShaderRenderLoopScratch
{
    int32_t begin = 0;
    int32_t end = 0;
    // First extra node still to run and the queue reached when the chunk starts.
    int32_t callbackStart = 0;
    int32_t queueReached = 0;
    int32_t finalQueue = 0;
    bool last = false;
    bool shadowmask = false;
};

class ForwardShaderRenderLoop
{
public:
    explicit ForwardShaderRenderLoop(RenderLoopContext& context);
    ~ForwardShaderRenderLoop();
    ForwardShaderRenderLoop(const ForwardShaderRenderLoop&) = delete;
    ForwardShaderRenderLoop& operator=(const ForwardShaderRenderLoop&) = delete;

    // Prepares, sorts and draws the list. The subshader chosen for each object is written back.
    static void Execute(RenderLoopContext& context, dynamic_array<RenderObjectEntry>& list, CullResults& results, bool opaque, bool afterDeferred,
                        bool clearAndOpaqueStart, int extraFlags);
    static bool IsPassEnabled(bool softVegetation, uint32_t passFlags, int32_t passType, bool lightmapped, bool vertexLit, bool hasAdditionalLights,
                              const SharedMaterialData* material);

    // Preparation half: subshaders, light records, receiver bounds and the unsorted pass list.
    void Prepare(dynamic_array<RenderObjectEntry>& list, CullResults& results, bool opaque);
    void AddShadowReceiverBounds(const AABB& bounds, const ActiveLight& light, float shadowDistance);
    // What the light set-up adds to a node's occlusion values in shadow-mask distance mode: 1 near
    // the camera (real-time shadows decide), 0 past the fade (the baked mask decides).
    float ShadowMaskFade(const RenderNode& node, const Vector3f& cameraPosition) const;
    // Start the job that sorts the pass list in place in the loop's order.
    JobFence ScheduleOpaqueSort(bool coarseDistance) { return ScheduleSort(true, coarseDistance); }
    JobFence ScheduleTransparentSort(bool coarseDistance) { return ScheduleSort(false, coarseDistance); }
    JobFence ScheduleSort(bool opaque, bool coarseDistance);
    // Comparators of the two orders; equal entries keep their position (stable sort).
    bool OpaqueLess(const ForwardPassEntry& a, const ForwardPassEntry& b, bool coarseDistance) const;
    bool TransparentLess(const ForwardPassEntry& a, const ForwardPassEntry& b, bool coarseDistance) const;
    int CompareDrawState(const ForwardPassEntry& a, const ForwardPassEntry& b, bool coarseDistance) const;
    // Looks shadowed lights up in the camera's cache and starts the shadow-map jobs of the ones it
    // lacks; a main light with neither is dropped.
    const ActiveLight* PrepareShadows(const ActiveLight* mainLight, CullResults& results);
    // Renders the prepared maps into the cache and binds the main light's for its receivers.
    // extraFlags: the caller's camera set-up flags, applied again (with 4) once shadows were drawn.
    void RenderShadowMaps(uint32_t extraFlags = 0);
    void RenderLightShadow(ShadowedLightRecord& record);

    // The draw chunks for the sorted list and how many jobs the device offers.
    void BuildChunks(int jobCount, int minimumPerJob, bool opaque, dynamic_array<ForwardShaderRenderLoopScratch>& chunks) const;
    void ComputeChunkCallbackStarts(dynamic_array<ForwardShaderRenderLoopScratch>& chunks) const;
    // Draws one chunk on the given device (a threaded device hands each job its own) with the job's
    // copy of the global shader state; the first form uses the current device and a fresh copy.
    void DrawChunk(const ForwardShaderRenderLoopScratch& chunk) const;
    void DrawChunk(const ForwardShaderRenderLoopScratch& chunk, GfxDevice* device, ShaderPassContext& passContext) const;
    // One draw job per chunk, as many as the device offers for the pass count, handed to the
    // device's asynchronous execution once the sort (and the callback starts) are done; waits for
    // them before returning.
    void ScheduleDrawJobs(GfxDevice* device, JobFence& sortFence, bool opaque);
    // The shadow record with a cached map for a light, main or additional; null without one.
    const ShadowedLightRecord* FindShadowRecord(const ActiveLight* light) const;
    void SetupReceiverShadows(const ActiveLight* light, bool receives, BuiltinShaderParamValues& builtins, ShaderPassContext& passContext) const;
    void BindNodeLightmaps(const RenderNode& node, BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords) const;
    void SetupShadowMask(const ForwardShaderRenderLoopScratch& chunk, const LightData* light, const RenderNode& node, BuiltinShaderParamValues& builtins,
                         ShaderKeywordSet& keywords) const;
    void GetNodeReflectionProbes(const RenderNode& node, uint32_t nodeIndex, ReflectionProbeRecord& record) const;

    const ForwardLightsBlock* GetLightRecord(int objectIndex) const;

    std::atomic<int32_t> refCount{1};
    RenderLoopContext* context;
    dynamic_array<RenderObjectEntry> objects;
    // Index of each object's light record, or -1 for a skipped object.
    dynamic_array<int32_t> lightRecordIndex;
    std::vector<ForwardLightsBlock> lightRecords;
    // Every record's lights, one run each.
    ForwardLightsBuffer lightBuffer;
    std::vector<uint8_t> objectFlags;
    dynamic_array<ForwardPassEntry> passes;
    const ActiveLight* mainShadowedLight = nullptr;
    ShadowedLightRecord mainShadow;
    std::vector<ShadowedLightRecord> additionalShadows;
    int32_t shadowProjection = 1;
    int32_t pixelLightCount = 4;
    bool softVegetation = false;
    float shadowDistance = 0.0f;
    // Scale and bias of the shadow-mask fade (the cull's fade over the last fifth of the shadow
    // distance); with scale 0 and bias 1 nothing fades.
    float shadowFadeScale = 0.0f;
    float shadowFadeBias = 1.0f;
    uint8_t loopFlags = 0;
    bool opaqueLoop = true;
    // Light textures by instance ID: the default spot cookie and the point-light attenuation.
    int32_t spotCookieID = 0;
    int32_t attenuationTextureID = 0;
    int32_t lightTextureID = -1;
    // Nodes switch light-probe proxy volumes only in scenes with light probes.
    bool sceneHasLightProbes = false;
    // The frame's lightmap block (held while the loop lives), for shadow masks.
    LightmapSettingsSharedData* lightmapData = nullptr;
    // The sky's reflection block, for nodes that use no probes.
    float defaultReflection[kProbeBlendFloats] = {};
    // The shared scene's proxy volumes; null: none.
    const LightProbeProxyVolumeSnapshot* proxyVolumes = nullptr;
    GrabTextureTable grabTable;
};

// Chunk sizes: max(count / jobs + 1, minimum); a grab pass draws in one job.
void SplitForwardPasses(int passCount, int jobCount, int minimumPerJob, bool grabPass, dynamic_array<ForwardShaderRenderLoopScratch>& chunks);

// What a deferred path hands on: drawn as opaque without clearing or dynamic batching, then added
// to its depth textures (depth itself already holds them). Under deferred shading (path 3) they
// draw without fog, as the G-buffer's objects do.
void RenderForwardObjectsAfterDeferred(int renderingPath, RenderLoopContext& context, CullResults& results, const DeferredOutputs& outputs,
                                       dynamic_array<RenderObjectEntry>& list);
