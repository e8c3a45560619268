#include "engine/render/culling/CullResults.h"
#include <cmath>
#include <cstring>
#include "engine/core/geometry/Intersection.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/jobs/ParallelFor.h"
#include "engine/core/memory/Memory.h"
#include "engine/render/loops/RenderLoopContext.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/renderer/RendererScene.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/scenelighting/RenderSettings.h"

void CullingParameters::Init(const LODParameters& lod, uint32_t mask, uint64_t sceneMask, const Plane* source, int count)
{
    lodParameters = lod;
    cullingMask = mask;
    sceneCullMask = sceneMask;
    planeCount = count < 6 ? count : 6;
    for (int i = 0; i < planeCount; ++i)
        planes[i] = source[i];
    layerCull = kLayerCullNone;
}

void SharedRendererScene::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    queue.SyncPendingFences();
    // The light-list job reads the scene's copies of the lights, renderers and materials.
    SyncFence(lightLists.fence);
    if (lightmapData != nullptr)
        lightmapData->Release();
    lightmapData = nullptr;
    // The members go in reverse order: the sorting groups first, the first queue last.
    REDER_DELETE(this, label);
}

CullResults::CullResults() = default;

CullResults::~CullResults()
{
    SyncFences();
    SyncShadowCasterCulls(shadowCasters);
    if (unlocksRendererScene)
    {
        RendererScene& scene = GetRendererScene();
        scene.SetLocked(false);
        if (!scene.IsLocked())
            scene.ApplyPendingChanges();
    }
    if (sharedScene != nullptr)
        sharedScene->Release();
    for (IndexList& list : visible)
        FreeIndexBuffer(list);
    ReleaseRenderNodeProviders(renderNodeProviders);
}

void CullResults::SyncFences()
{
    SyncFence(visibilityFence);
    SyncFence(gatheringFence);
    SyncFence(lightCullingFence);
    SyncFence(reflectionProbeFence);
    SyncFence(shadowCasterCullFence);
    SyncShadowCasterCulls(shadowCasters);
}

void CullResults::AllocateIndexBuffer(IndexList& buffer, int32_t count)
{
    FreeIndexBuffer(buffer);
    buffer.indices = count > 0 ? static_cast<int32_t*>(REDER_MALLOC_ALIGNED(kMemTempJobAlloc, size_t(count) * 4, 16)) : nullptr;
}

void CullResults::FreeIndexBuffer(IndexList& buffer)
{
    if (buffer.indices != nullptr)
        REDER_FREE(kMemTempJobAlloc, buffer.indices);
    buffer.indices = nullptr;
    buffer.count = 0;
}

void CullResults::AllocateListIndexBuffers()
{
    for (int list = 0; list < kCullListCount; ++list)
        AllocateIndexBuffer(visible[list], sceneCullingParameters.renderers[list].count);
}

BaseRenderer* CullResults::VisibleRenderer(int list, int32_t position) const
{
    return sceneCullingParameters.renderers[list].nodes[visible[list].indices[position]].renderer;
}

const VisibleRenderersByKind& CullResults::GetVisibleRenderersByKind()
{
    SyncFence(gatheringFence);
    for (int kind = 0; kind < int(kRendererKindCount); ++kind)
    {
        m_VisibleRenderersByKind.renderers[kind] = visibleByType[kind].data();
        m_VisibleRenderersByKind.counts[kind] = int(visibleByType[kind].size());
    }
    return m_VisibleRenderersByKind;
}

SharedRendererScene* CullResults::GetOrCreateSharedRendererScene()
{
    if (sharedScene != nullptr)
        return sharedScene;
    SyncFences();
    sharedScene = REDER_NEW(SharedRendererScene, kMemTempJobAlloc)();
    sharedScene->label = kMemTempJobAlloc;
    // The lightmap block the nodes' lightmap data was read from stays while jobs hold the scene.
    LightmapSettings* lightmaps = FindLightmapSettings();
    if (lightmaps != nullptr)
        sharedScene->lightmapData = lightmaps->AcquireSharedData();
    sharedScene->lightProbes.Init(lightmaps, FindRenderSettings());
    PrepareCameraRenderNodeQueue(*this, kRenderNodeQueueProjectors | kRenderNodeQueueLightmapData, sharedScene->queue, &sharedScene->lightProbes);
    sharedScene->activeLights.CopyFrom(activeLights);
    if (assignPerObjectData)
        ScheduleNodeLightLists(*sharedScene, renderingPath);
    sharedScene->visibleReflectionProbes.assign(visibleReflectionProbes.begin(), visibleReflectionProbes.end());
    if (assignPerObjectData)
        AssignReflectionProbes(sharedScene->queue, sharedScene->visibleReflectionProbes, sharedScene->reflectionProbeLists,
                               sharedScene->reflectionProbeAssignments);
    CopyReflectionProbeData(sharedScene->reflectionProbes);
    if (const LightProbeProxyVolumeManager* volumes = GetLightProbeProxyVolumeManager())
        volumes->CopySnapshot(sharedScene->proxyVolumes);
    SortingGroupManager::Get().CopyInfos(sharedScene->sortingGroups);
    return sharedScene;
}

bool PrepareCameraRenderNodeQueue(CullResults& results, uint32_t flags, RenderNodeQueue& queue, const LightProbeContext* lightProbes)
{
    // The camera's intermediate renderers are culled with the scene (list 3): none come on top.
    RenderNodeQueuePrepareContext* context = PrepareRenderNodeQueue(queue, results.visible, results.sceneCullingParameters.renderers,
                                                                    results.sceneCullingParameters.lodDataSets, 0, flags, nullptr, lightProbes,
                                                                    &results.renderNodeProviders);
    return FinishRenderNodeQueue(context, nullptr);
}
