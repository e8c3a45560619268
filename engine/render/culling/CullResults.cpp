#include "engine/render/culling/CullResults.h"
#include <cmath>
#include <cstring>
#include "engine/core/geometry/Intersection.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/jobs/ParallelFor.h"
#include "engine/core/memory/Memory.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/renderer/RendererScene.h"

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
    queue.Clear();
    secondQueue.Clear();
    REDER_DELETE(this, kMemTempJobAlloc);
}

BaseRenderer* SceneCullingParameters::RendererAt(int list, uint32_t index) const
{
    if (list == kCullListRenderers)
        return rendererScene != nullptr ? rendererScene->GetEntry(int32_t(index))->renderer : nullptr;
    return intermediate[list - 1]->nodes[index].renderer;
}

int32_t SceneCullingParameters::ListSize(int list) const
{
    if (list == kCullListRenderers)
        return rendererScene != nullptr ? int32_t(rendererScene->GetCount()) : 0;
    return intermediate[list - 1] != nullptr ? int32_t(intermediate[list - 1]->size()) : 0;
}

CullResults::CullResults() = default;

CullResults::~CullResults()
{
    SyncFences();
    if (unlocksRendererScene && sceneCullingParameters.rendererScene != nullptr)
        sceneCullingParameters.rendererScene->Unlock();
    if (sharedScene != nullptr)
        sharedScene->Release();
    for (CullingIndexBuffer& buffer : sceneCullingParameters.visible)
        FreeIndexBuffer(buffer);
}

void CullResults::SyncFences()
{
    for (JobFence& fence : listFences)
        if (fence.group != nullptr)
            SyncFence(fence);
    for (JobFence& fence : fences)
        if (fence.group != nullptr)
            SyncFence(fence);
}

void CullResults::AllocateIndexBuffer(CullingIndexBuffer& buffer, int32_t count)
{
    FreeIndexBuffer(buffer);
    buffer.indices = count > 0 ? static_cast<uint32_t*>(REDER_MALLOC_ALIGNED(kMemTempJobAlloc, size_t(count) * 4, 16)) : nullptr;
    buffer.size = 0;
    buffer.capacity = count;
}

void CullResults::FreeIndexBuffer(CullingIndexBuffer& buffer)
{
    if (buffer.indices != nullptr)
        REDER_FREE(kMemTempJobAlloc, buffer.indices);
    buffer = CullingIndexBuffer();
}

const VisibleRenderersByKind& CullResults::GetVisibleRenderersByKind()
{
    SyncFences();
    for (dynamic_array<BaseRenderer*>& renderers : m_VisibleByKind)
        renderers.clear();
    for (int list = 0; list < kCullListCount; ++list)
    {
        const CullingIndexBuffer& visible = sceneCullingParameters.visible[list];
        for (int32_t i = 0; i < visible.size; ++i)
            if (BaseRenderer* renderer = sceneCullingParameters.RendererAt(list, visible.indices[i]))
                m_VisibleByKind[renderer->GetRendererKind() % kRendererKindCount].push_back(renderer);
    }
    for (int kind = 0; kind < int(kRendererKindCount); ++kind)
    {
        m_VisibleRenderersByKind.renderers[kind] = m_VisibleByKind[kind].data();
        m_VisibleRenderersByKind.counts[kind] = int(m_VisibleByKind[kind].size());
    }
    return m_VisibleRenderersByKind;
}

SharedRendererScene* CullResults::GetOrCreateSharedRendererScene()
{
    if (sharedScene != nullptr)
        return sharedScene;
    SyncFences();
    sharedScene = REDER_NEW(SharedRendererScene, kMemTempJobAlloc)();
    RenderNodeQueue& queue = sharedScene->queue;
    PagedBuffer allocator(queue.pages);
    // Filled on the main thread: mesh intermediate renderers may rebuild a stale mesh here.
    for (int list = 0; list < kCullListCount; ++list)
    {
        const CullingIndexBuffer& visible = sceneCullingParameters.visible[list];
        for (int32_t i = 0; i < visible.size; ++i)
        {
            BaseRenderer* renderer = sceneCullingParameters.RendererAt(list, visible.indices[i]);
            if (renderer == nullptr)
                continue;
            RenderNodeFillContext context;
            context.nodeIndex = uint32_t(queue.nodes.size());
            context.allocator = &allocator;
            queue.nodes.emplace_back();
            if (renderer->FillRenderNode(queue, context) == ~0u)
                queue.nodes.pop_back();
            else
                queue.nodes.back().renderer = renderer;
        }
    }
    return sharedScene;
}

namespace
{
// The node fields the tests read, for both kinds of list.
uint64_t SceneMaskOf(const SceneNode& node) { return node.sceneCullMask; }
uint64_t SceneMaskOf(const RendererSceneEntry&) { return ~0ull; }
const void* RendererOf(const SceneNode& node) { return node.renderer; }
const void* RendererOf(const RendererSceneEntry& entry) { return entry.renderer; }

struct ListCullingWork
{
    const CullingParameters* parameters;
    const SceneNode* sceneNodes;
    const RendererSceneEntry* rendererEntries;
    const AABB* bounds;
    CullingIndexBuffer* output;
    ParallelForRange ranges[kMaxParallelForJobs];
    int32_t rangeCount;
};

float AbsDot(const Vector3f& extent, const Vector3f& normal)
{
    return std::fabs(extent.x * normal.x) + std::fabs(extent.y * normal.y) + std::fabs(extent.z * normal.z);
}

bool PassesLayerDistance(const CullingParameters& parameters, const AABB& bounds, uint32_t layer)
{
    float distance = parameters.layerCullDistances[layer & 31];
    if (parameters.layerCull == kLayerCullPlanar)
    {
        // The far plane moved to the layer's distance.
        const Vector3f& normal = parameters.planes[5].normal;
        return Dot(normal, bounds.GetCenter()) + distance + AbsDot(bounds.GetExtent(), normal) >= 0.0f;
    }
    if (parameters.layerCull == kLayerCullSpherical && distance > 0.0f)
    {
        Vector3f offset = bounds.GetCenter() - parameters.position;
        float reach = distance + std::sqrt(Dot(bounds.GetExtent(), bounds.GetExtent()));
        return Dot(offset, offset) <= reach * reach;
    }
    return true;
}

// The frustum, layer, scene and distance tests of one range, in order; answers the survivors.
template<class Entry>
int32_t CullRange(const CullingParameters& parameters, const Entry* entries, const AABB* bounds, int32_t first, int32_t count, uint32_t* out)
{
    int32_t kept = 0;
    for (int32_t i = first; i < first + count; ++i)
    {
        const Entry& node = entries[i];
        if ((node.flags & kSceneNodeShadowsOnly) == kSceneNodeShadowsOnly || (node.flags & kSceneNodeInvisible) != 0)
            continue;
        if (RendererOf(node) == nullptr || (parameters.cullingMask & (1u << (uint32_t(node.layer) & 31))) == 0)
            continue;
        if ((SceneMaskOf(node) & parameters.sceneCullMask) == 0)
            continue;
        if (!IntersectAABBPlanes(bounds[i], parameters.planes, parameters.planeCount))
            continue;
        if (!PassesLayerDistance(parameters, bounds[i], uint32_t(node.layer)))
            continue;
        out[kept++] = uint32_t(i);
    }
    return kept;
}

void CullListRangeJob(void* userData, uint32_t rangeIndex)
{
    ListCullingWork& work = *static_cast<ListCullingWork*>(userData);
    ParallelForRange& range = work.ranges[rangeIndex];
    uint32_t* out = work.output->indices + range.first;
    const CullingParameters& parameters = *work.parameters;
    int32_t count = work.sceneNodes != nullptr
                        ? CullRange(parameters, work.sceneNodes, work.bounds, int32_t(range.first), int32_t(range.count), out)
                        : CullRange(parameters, work.rendererEntries, work.bounds, int32_t(range.first), int32_t(range.count), out);
    if (parameters.customCull != nullptr)
        parameters.customCull(work.bounds, out, count, parameters.customCullUserData);
    range.count = count;
}

// Moves each range's survivors down behind the previous ranges', in range order.
void CombineListRanges(void* userData)
{
    ListCullingWork& work = *static_cast<ListCullingWork*>(userData);
    int32_t total = 0;
    for (int32_t r = 0; r < work.rangeCount; ++r)
    {
        const ParallelForRange& range = work.ranges[r];
        if (total != range.first)
            std::memmove(work.output->indices + total, work.output->indices + range.first, size_t(range.count) * 4);
        total += int32_t(range.count);
    }
    work.output->size = total;
    REDER_DELETE(&work, kMemTempJobAlloc);
}
} // namespace

int CountNonEmptyRendererLists(const SceneCullingParameters& lists)
{
    int nonEmpty = 0;
    for (int i = 0; i < kCullListCount; ++i)
        if (lists.ListSize(i) != 0)
            ++nonEmpty;
    return nonEmpty;
}

void ScheduleRendererCullingJobs(CullResults& results)
{
    SceneCullingParameters& scene = results.sceneCullingParameters;
    for (int j = 0; j < kCullListCount; ++j)
    {
        int32_t size = scene.ListSize(j);
        if (size == 0)
            continue;
        results.AllocateIndexBuffer(scene.visible[j], size);
        ListCullingWork* work = REDER_NEW(ListCullingWork, kMemTempJobAlloc)();
        work->parameters = &results.cullingParameters;
        if (j == kCullListRenderers)
        {
            work->rendererEntries = scene.rendererScene->GetEntry(0);
            work->sceneNodes = nullptr;
            work->bounds = scene.rendererScene->GetBounds();
        }
        else
        {
            work->sceneNodes = scene.intermediate[j - 1]->nodes.data();
            work->rendererEntries = nullptr;
            work->bounds = scene.intermediate[j - 1]->bounds.data();
        }
        work->output = &scene.visible[j];
        work->rangeCount = SetupParallelForJobCount(work->ranges, int64_t(size), 256);
        if (GetJobQueue() == nullptr)
        {
            for (int32_t r = 0; r < work->rangeCount; ++r)
                CullListRangeJob(work, uint32_t(r));
            CombineListRanges(work);
            continue;
        }
        ScheduleJobForEach(results.listFences[j], &CullListRangeJob, work, uint32_t(work->rangeCount), &CombineListRanges);
    }
}
