// CullScene: the visibility jobs, the gathering of renderers that want a script message or a
// per-kind update, light culling with shadow indices and caster culling, then the renderer
// scene's visibility and "OnWillRenderObject".
#include <cstring>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/jobs/ParallelFor.h"
#include "engine/core/memory/Memory.h"
#include "engine/objects/ModuleInterfaces.h"
#include "engine/render/culling/CullResults.h"
#include "engine/objects/IEnlighten.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/probes/ReflectionProbeAnchorManager.h"
#include "engine/render/probes/ReflectionProbes.h"
#include "engine/render/renderer/RendererScene.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/render/scene/CullFinishedCallbacks.h"

namespace
{
constexpr int64_t kMinNodesPerVisibilityJob = 256;
constexpr int64_t kMinNodesPerGatheringJob = 500;

struct VisibilityRange
{
    int32_t list;
    int32_t first;
    int32_t count;
    int32_t kept;
};

struct VisibilityWork
{
    CullResults* results;
    VisibilityRange ranges[kCullListCount * kMaxParallelForJobs];
    int32_t rangeCount;
};

void VisibilityJob(void* userData, uint32_t index)
{
    VisibilityWork& work = *static_cast<VisibilityWork*>(userData);
    VisibilityRange& range = work.ranges[index];
    CullResults& results = *work.results;
    const SceneCullingParameters& parameters = results.sceneCullingParameters;
    const SceneNodeListView& list = parameters.renderers[range.list];
    IndexList out{results.visible[range.list].indices + range.first, 0};
    CollectCandidateNodes(parameters, list.nodes, range.first, range.first + range.count, out);
    CullBoundsByPlanes(parameters, list.bounds, out);
    CullNodesByLayerDistance(parameters, list.nodes, list.bounds, out);
    if (parameters.customCull != nullptr)
        parameters.customCull(list.bounds, reinterpret_cast<uint32_t*>(out.indices), out.count, parameters.customCullUserData);
    range.kept = out.count;
}

// Each list's survivors move down behind those of its earlier ranges, in range order.
void CombineVisibility(void* userData)
{
    VisibilityWork& work = *static_cast<VisibilityWork*>(userData);
    for (int32_t r = 0; r < work.rangeCount; ++r)
    {
        const VisibilityRange& range = work.ranges[r];
        IndexList& visible = work.results->visible[range.list];
        if (visible.count != range.first)
            std::memmove(visible.indices + visible.count, visible.indices + range.first, size_t(range.kept) * 4);
        visible.count += range.kept;
    }
    REDER_DELETE(&work, kMemTempJobAlloc);
}

struct GatheringWork
{
    CullResults* results;
    bool typeFlags[kRendererKindCount];
    ParallelForRange ranges[kCullListCount][kMaxParallelForJobs];
    int rangeCounts[kCullListCount];
    // Positions in the list's visible indices, per job.
    dynamic_array<int32_t> outputs[kCullListCount][kMaxParallelForJobs];
};

bool WantsGathering(const GatheringWork& work, const SceneNode& node)
{
    return (node.flags & kSceneNodeNeedsCullCallback) != 0 || work.typeFlags[node.renderer->GetRendererKind() % kRendererKindCount];
}

void GatherList(void* userData, uint32_t list)
{
    GatheringWork& work = *static_cast<GatheringWork*>(userData);
    const IndexList& visible = work.results->visible[list];
    const SceneNode* nodes = work.results->sceneCullingParameters.renderers[list].nodes;
    work.rangeCounts[list] = visible.count == 0 ? 0 : SetupParallelForJobCount(work.ranges[list], visible.count, kMinNodesPerGatheringJob);
    for (int job = 0; job < work.rangeCounts[list]; ++job)
    {
        const ParallelForRange& range = work.ranges[list][job];
        dynamic_array<int32_t>& output = work.outputs[list][job];
        output.reserve(size_t(range.count));
        for (int64_t position = range.first; position < range.first + range.count; ++position)
            if (WantsGathering(work, nodes[visible.indices[position]]))
                output.push_back(int32_t(position));
    }
}

// In (list, job, position) order, so the message order does not depend on the workers.
void CombineGathering(void* userData)
{
    GatheringWork& work = *static_cast<GatheringWork*>(userData);
    CullResults& results = *work.results;
    for (int list = 0; list < kCullListCount; ++list)
    {
        const SceneNode* nodes = results.sceneCullingParameters.renderers[list].nodes;
        for (int job = 0; job < work.rangeCounts[list]; ++job)
            for (int32_t position : work.outputs[list][job])
            {
                int32_t index = results.visible[list].indices[position];
                const SceneNode& node = nodes[index];
                if ((node.flags & kSceneNodeNeedsCullCallback) != 0)
                    results.willRenderObject.push_back(WillRenderObjectEntry{node.renderer, list, index});
                uint32_t kind = node.renderer->GetRendererKind() % kRendererKindCount;
                if (work.typeFlags[kind])
                    results.visibleByType[kind].push_back(node.renderer);
            }
    }
    REDER_DELETE(&work, kMemTempJobAlloc);
}

void ScheduleGathering(CullResults& results)
{
    GatheringWork* work = REDER_NEW(GatheringWork, kMemTempJobAlloc)();
    work->results = &results;
    for (uint32_t kind = 0; kind < kRendererKindCount; ++kind)
        work->typeFlags[kind] = GetRendererUpdateCallbacks(kind).GetCount() != 0;
    for (int list = 0; list < kCullListCount; ++list)
    {
        work->rangeCounts[list] = 0;
        for (dynamic_array<int32_t>& output : work->outputs[list])
            output.set_memory_label(kMemTempJobAlloc);
    }
    int64_t nodes = 0;
    for (int list = 0; list < kCullListCount; ++list)
        nodes += results.sceneCullingParameters.renderers[list].count;
    // Waking a worker per list costs more than gathering a small scene where it stands.
    if (GetJobQueue() == nullptr || nodes < kMinNodesPerVisibilityJob)
    {
        SyncFence(results.visibilityFence);
        for (uint32_t list = 0; list < kCullListCount; ++list)
            GatherList(work, list);
        CombineGathering(work);
        return;
    }
    ScheduleJobForEachDepends(results.gatheringFence, &GatherList, work, kCullListCount, results.visibilityFence, &CombineGathering);
}

void AppendIdentityIndices(std::vector<int32_t>& indices, size_t count)
{
    const size_t start = indices.size();
    for (size_t i = start; i < start + count; ++i)
        indices.push_back(int32_t(i));
}

// Caster culling reads the node lists the camera culls.
void BuildCasterLists(CullResults& results)
{
    for (int list = 0; list < kCullListCount; ++list)
    {
        const SceneNodeListView& source = results.sceneCullingParameters.renderers[list];
        results.casterScene.lists[list] = ShadowCasterList{source.nodes, source.bounds, source.count};
    }
}

// What the light culling of one cull needs until its finishing job is done.
struct LightCullingBlock
{
    CullResults* results;
    LightCullingView view;
    GatheredLights gathered;
    LightCullingOutput culled;
    ExtraLights extra;
    bool shadows;
};

void FinishLightCulling(void* userData)
{
    LightCullingBlock* block = static_cast<LightCullingBlock*>(userData);
    CullResults& results = *block->results;
    ActiveLights& lights = results.activeLights;
    const size_t directional = lights.lights.size();
    BuildPointAndSpotActiveLights(block->view, block->gathered, block->culled, results.lightContext.stereo, block->extra, lights);
    AssignShadowIndices(lights, directional, block->shadows ? lights.lights.size() : directional, results.shadowRecords);
    for (size_t i = block->shadows ? lights.lights.size() : directional; i < lights.lights.size(); ++i)
        lights.lights[i].shadowMapIndex = -1;
    // The gathered lights' references go with the block.
    REDER_DELETE(block, kMemTempJobAlloc);
}

// Directional lights and the lights other systems add are settled here; spot and point lights are
// culled by jobs whose finishing job signals the light-culling fence.
void CullSceneLights(CullResults& results)
{
    ActiveLights& lights = results.activeLights;
    lights.Clear();
    // Lights other systems add belong to renderers this camera sees: the gathering must be done.
    results.lightView.visibleRenderers = &results.GetVisibleRenderersByKind();
    LightCullingBlock* block = REDER_NEW(LightCullingBlock, kMemTempJobAlloc)();
    block->results = &results;
    block->view = results.lightView;
    block->view.context = &results.lightContext;
    block->shadows = results.cullShadowCasters && results.hasShadowCullData;
    static const std::vector<LightData*> kNoLights;
    const LightManager* manager = GetLightManager();
    GatherLightsForCulling(manager != nullptr ? manager->GetLights() : kNoLights, results.lightView, block->gathered);
    results.lightIndexMap.clear();
    AppendIdentityIndices(results.lightIndexMap, block->gathered.directional.size() + block->gathered.lights.size());
    SetupDirectionalActiveLights(block->gathered.directional, lights);
    AssignShadowIndices(lights, 0, block->shadows ? lights.lights.size() : 0, results.shadowRecords);
    for (size_t i = block->shadows ? lights.lights.size() : 0; i < lights.lights.size(); ++i)
        lights.lights[i].shadowMapIndex = -1;
    CollectExtraLights(block->view, block->extra);
    AppendIdentityIndices(results.lightIndexMap, block->extra.byType[0].size() + block->extra.byType[1].size());
    // The lights other systems added for this cull bounce too; an empty list still replaces the
    // last pass's.
    if (IEnlighten* gi = GetEnlightenInterface())
    {
        std::vector<LightData*> extra;
        for (const std::vector<ActiveLight>& byType : block->extra.byType)
            for (const ActiveLight& active : byType)
                extra.push_back(active.light);
        gi->AddFrameLights(extra.data(), extra.size());
    }
    JobFence culled;
    ScheduleLightCullingJob(culled, JobFence(), block->gathered, results.lightContext, block->culled);
    // Culled where it stands (no job queue, few lights): finished where it stands too.
    if (culled.group == nullptr)
    {
        FinishLightCulling(block);
        return;
    }
    ScheduleJobDepends(results.lightCullingFence, &FinishLightCulling, block, culled);
}

// Every shadowed light's casters, once the light culling has settled the spot and point lights.
void CullLightShadowCasters(void* userData)
{
    CullResults& results = *static_cast<CullResults*>(userData);
    if (results.shadowRecords.empty())
        return;
    CullShadowCasters(results.activeLights, results.shadowCullData, results.casterScene, JobFence(), results.shadowCasters);
}

// After the scripts' moves are in the bounds: caster jobs read them.
void CullSceneShadowCasters(CullResults& results)
{
    SyncFence(results.shadowCasterCullFence);
    SyncShadowCasterCulls(results.shadowCasters);
    results.shadowCasters.clear();
    if (!results.cullShadowCasters || !results.hasShadowCullData)
        return;
    BuildCasterLists(results);
    ShadowCasterScene& scene = results.casterScene;
    scene.renderingPath = results.renderingPath;
    scene.wantBounds = true;
    scene.sceneMask = results.sceneCullingParameters.sceneMask;
    scene.lodDataSets = results.sceneCullingParameters.lodDataSets;
    scene.customCull = results.sceneCullingParameters.customCull;
    scene.customCullUserData = results.sceneCullingParameters.customCullUserData;
    scene.skipLightmappedCasters = results.sceneCullingParameters.skipLightmappedCasters;
    // The light culling may still run: the casters follow it as a job and the cull returns.
    if (results.lightCullingFence.group == nullptr)
        CullLightShadowCasters(&results);
    else
        ScheduleJobDepends(results.shadowCasterCullFence, &CullLightShadowCasters, &results, results.lightCullingFence);
}
} // namespace

void ScheduleRendererCullingJobs(CullResults& results)
{
    VisibilityWork* work = REDER_NEW(VisibilityWork, kMemTempJobAlloc)();
    work->results = &results;
    work->rangeCount = 0;
    int64_t nodes = 0;
    results.AllocateListIndexBuffers();
    for (int list = 0; list < kCullListCount; ++list)
    {
        int32_t count = results.sceneCullingParameters.renderers[list].count;
        nodes += count;
        if (count == 0)
            continue;
        ParallelForRange ranges[kMaxParallelForJobs];
        int rangeCount = SetupParallelForJobCount(ranges, count, kMinNodesPerVisibilityJob);
        for (int r = 0; r < rangeCount; ++r)
            work->ranges[work->rangeCount++] = VisibilityRange{list, int32_t(ranges[r].first), int32_t(ranges[r].count), 0};
    }
    // A scene smaller than one job's share is culled where it stands: waking a worker costs more.
    if (GetJobQueue() == nullptr || nodes < kMinNodesPerVisibilityJob)
    {
        for (int32_t r = 0; r < work->rangeCount; ++r)
            VisibilityJob(work, uint32_t(r));
        CombineVisibility(work);
        return;
    }
    ScheduleJobForEach(results.visibilityFence, &VisibilityJob, work, uint32_t(work->rangeCount), &CombineVisibility);
}

void AssignShadowIndices(ActiveLights& lights, size_t from, size_t to, std::vector<ShadowRecord>& records)
{
    for (size_t i = from; i < to && i < lights.lights.size(); ++i)
    {
        ActiveLight& light = lights.lights[i];
        if (light.visible && light.castsShadows && light.light != nullptr && light.light->shadowType != 0)
        {
            light.shadowMapIndex = int32_t(records.size());
            ShadowRecord record;
            record.lightIndex = int32_t(i);
            records.push_back(record);
        }
        else
        {
            light.shadowMapIndex = -1;
        }
    }
}

void SendOnWillRenderObject(const dynamic_array<WillRenderObjectEntry>& entries, const SceneCullingParameters& parameters)
{
    RendererScene& scene = GetRendererScene();
    scene.SetLocked(true);
    for (const WillRenderObjectEntry& entry : entries)
    {
        // A script run by an earlier message may have destroyed this renderer: its node is then
        // disabled (or holds another renderer) and the pointer must not be followed.
        const SceneNode& node = parameters.renderers[entry.list].nodes[entry.nodeIndex];
        if (node.renderer != entry.renderer || (node.flags & kSceneNodeDisabled) != 0)
            continue;
        entry.renderer->OnWillRenderObject();
    }
    scene.SetLocked(false);
}

void ScheduleReflectionProbeCulling(CullResults& results)
{
    SyncFence(results.reflectionProbeFence);
    results.visibleProbeCount = 0;
    results.visibleReflectionProbes.clear();
    ReflectionProbes* manager = FindReflectionProbes();
    if (manager == nullptr || !results.sceneCullingParameters.cullReflectionProbes)
        return;
    ProbeDataSet& probes = manager->GetProbeData();
    size_t count = 0;
    {
        // The probes of the scenes this cull sees, in probe order.
        Mutex::AutoLock lock(probes.mutex);
        const uint64_t sceneMask = results.sceneCullingParameters.sceneMask;
        results.probeCandidates.resize_uninitialized(probes.gpu.size());
        for (size_t i = 0; i < probes.gpu.size(); ++i)
            if ((probes.gpu[i].sceneCullingMask & sceneMask) != 0)
                results.probeCandidates[count++] = uint32_t(i);
    }
    if (count == 0)
        return;
    results.visibleProbeIndices.resize_uninitialized(count);
    ScheduleReflectionProbeCullingJob(results.reflectionProbeFence, JobFence(), results.cullingParameters, probes, results.probeCandidates.data(),
                                      count, results.visibleProbeIndices.data(), &results.visibleProbeCount);
}

void CopyVisibleReflectionProbes(CullResults& results)
{
    SyncFence(results.reflectionProbeFence);
    results.visibleReflectionProbes.clear();
    if (results.visibleProbeCount == 0)
        return;
    if (ReflectionProbes* manager = FindReflectionProbes())
        CopyVisibleReflectionProbes(results.visibleReflectionProbes, manager->GetProbeData(), results.visibleProbeIndices.data(),
                                    results.visibleProbeCount, nullptr, 0);
}

void CullScene(CullResults& results)
{
    // A light or caster culling of an earlier pass over these results may still use its records.
    SyncFence(results.lightCullingFence);
    SyncFence(results.shadowCasterCullFence);
    results.willRenderObject.clear();
    for (dynamic_array<BaseRenderer*>& renderers : results.visibleByType)
        renderers.clear();
    results.shadowRecords.clear();
    // Probe anchors that moved or loaded since the last cull, before nodes take their probe boxes.
    if (ReflectionProbeAnchorManager* anchors = ReflectionProbeAnchorManager::Get())
        anchors->Update();
    ScheduleRendererCullingJobs(results);
    ScheduleGathering(results);
    ScheduleReflectionProbeCulling(results);
    if (results.sceneCullingParameters.cullLights)
        CullSceneLights(results);
    SyncFence(results.visibilityFence);
    GetCullFinishedCallbacks().InvokeCallbacks(results.visible);
    SyncFence(results.gatheringFence);
    SendOnWillRenderObject(results.willRenderObject, results.sceneCullingParameters);
    // The scripts may have moved objects.
    GetRendererUpdateManager().UpdateAll(GetRendererScene());
    CullSceneShadowCasters(results);
    CopyVisibleReflectionProbes(results);
    // The projectors that take part in this camera's rendering, as the scripts left them.
    ReleaseRenderNodeProviders(results.renderNodeProviders);
    CollectRenderNodeProjectors(results.renderNodeProviders);
}
