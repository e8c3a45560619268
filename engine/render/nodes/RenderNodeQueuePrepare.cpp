#include "engine/render/nodes/RenderNodeQueuePrepare.h"
#include <algorithm>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/jobs/ParallelFor.h"
#include "engine/core/memory/Memory.h"
#include "engine/render/lod/LODGroupManager.h"
#include "engine/render/nodes/BaseRenderer.h"
#include "engine/render/probes/ReflectionProbeAnchorManager.h"

struct RenderNodeQueuePrepareContext
{
    RenderNodeQueue* queue;
    const IndexList* visibleLists;
    const SceneNodeListView* nodeLists;
    const LODDataSet* lodDataSets;
    uint32_t flags;
    const LightProbeContext* lightProbes;
    const RenderNodeProviders* providers;
    uint32_t reservedCount;
    uint32_t preparedCountAtStart;
    int jobCount;
    ParallelForRange ranges[kMaxParallelForJobs];
    RenderNodeQueueJobState jobs[kMaxParallelForJobs];
    PagedBuffer* allocators[kMaxParallelForJobs];
    JobFence fence;
};

namespace
{
struct RenderNodeCallbacks
{
    RenderNodeFillFunction mainThreadFill;
    RenderNodeFillFunction jobFill;
};
RenderNodeCallbacks s_Callbacks[kRenderNodeCallbackTypes];

struct Projector
{
    RenderNodeProjectorFunction function;
    void* userData;
};
std::vector<Projector> s_Projectors;

uint32_t TypeOf(const SceneNode& node)
{
    return node.renderer->GetRendererKind() % kRenderNodeCallbackTypes;
}

bool IsDisabled(const SceneNode& node)
{
    return (node.flags & kSceneNodeDisabled) != 0 || node.renderer == nullptr;
}

// The end of the run of entries from the cursor whose renderers share the first one's type.
int32_t RunEnd(const RenderNodeQueueJobState& state)
{
    uint32_t type = TypeOf(state.CurrentNode());
    int32_t end = state.cursor + 1;
    while (end < state.end)
    {
        const SceneNode& node = state.nodes[state.visibleIndices[end]];
        if (IsDisabled(node) || TypeOf(node) != type)
            break;
        ++end;
    }
    return end;
}

void DefaultJobFill(RenderNodeQueueJobState& state)
{
    for (int32_t end = RunEnd(state); state.cursor < end; ++state.cursor)
        if ((state.CurrentNode().flags & kSceneNodeDisabled) == 0)
            DeferRenderNodeToMainThread(state);
}

// Through the renderer's own fill; the node array grows when a renderer writes past the reserve.
void DefaultMainThreadFill(RenderNodeQueueJobState& state)
{
    RenderNodeQueue& queue = *state.queue;
    for (int32_t end = RunEnd(state); state.cursor < end; ++state.cursor)
    {
        BaseRenderer* renderer = state.CurrentNode().renderer;
        if (state.outputIndex >= queue.nodes.size())
            queue.nodes.resize_initialized(state.outputIndex + 1);
        RenderNodeFillContext fill;
        fill.lodFade = SceneNodeLODFade(state.CurrentNode(), state.lodDataSets);
        fill.nodeIndex = state.outputIndex;
        fill.allocator = state.allocator;
        fill.lightProbes = state.lightProbes;
        uint32_t last = renderer->FillRenderNode(queue, fill);
        if (last != ~0u)
            state.outputIndex = last + 1;
    }
}

void LoadList(RenderNodeQueueJobState& state, int list)
{
    const RenderNodeQueuePrepareContext& context = *state.context;
    state.listIndex = list;
    state.visibleIndices = context.visibleLists[list].indices;
    state.visibleCount = context.visibleLists[list].count;
    state.nodes = context.nodeLists[list].nodes;
    state.bounds = context.nodeLists[list].bounds;
    state.nodeCount = context.nodeLists[list].count;
}

void FillRun(RenderNodeQueueJobState& state, bool mainThread)
{
    while (state.cursor < state.end)
    {
        // A node disabled after culling may name a destroyed renderer: never follow it.
        if (IsDisabled(state.CurrentNode()))
        {
            ++state.cursor;
            continue;
        }
        const RenderNodeCallbacks& callbacks = s_Callbacks[TypeOf(state.CurrentNode())];
        if (mainThread)
            (callbacks.mainThreadFill != nullptr ? callbacks.mainThreadFill : DefaultMainThreadFill)(state);
        else
            (callbacks.mainThreadFill != nullptr && callbacks.jobFill != nullptr ? callbacks.jobFill : DefaultJobFill)(state);
    }
}

void PrepareJob(void* userData, uint32_t jobIndex)
{
    RenderNodeQueuePrepareContext& context = *static_cast<RenderNodeQueuePrepareContext*>(userData);
    RenderNodeQueueJobState& state = context.jobs[jobIndex];
    const int64_t first = context.ranges[jobIndex].first;
    const int64_t last = first + context.ranges[jobIndex].count;
    int64_t listStart = 0;
    for (int list = 0; list < kRenderNodeQueueLists; ++list)
    {
        const int64_t listEnd = listStart + context.visibleLists[list].count;
        if (listEnd > first && listStart < last)
        {
            LoadList(state, list);
            state.cursor = int32_t(std::max(first, listStart) - listStart);
            state.end = int32_t(std::min(last, listEnd) - listStart);
            FillRun(state, false);
        }
        listStart = listEnd;
    }
}

// Moves nodes from the end of the last jobs into the holes the earlier jobs left, so the written
// nodes end contiguous from the first prepared position (in another order).
void CombineJobs(void* userData)
{
    RenderNodeQueuePrepareContext& context = *static_cast<RenderNodeQueuePrepareContext*>(userData);
    RenderNode* nodes = context.queue->nodes.data();
    const int64_t base = context.preparedCountAtStart;
    auto start = [&](int job) { return base + context.ranges[job].first; };
    int64_t ends[kMaxParallelForJobs];
    for (int j = 0; j < context.jobCount; ++j)
        ends[j] = context.jobs[j].outputIndex;
    int hole = 0;
    int donor = context.jobCount - 1;
    while (hole < donor)
    {
        if (ends[hole] >= start(hole + 1))
            ++hole;
        else if (ends[donor] == start(donor))
            --donor;
        else
            nodes[ends[hole]++] = nodes[--ends[donor]];
    }
    int64_t written = 0;
    for (int j = 0; j < context.jobCount; ++j)
        written += ends[j] - start(j);
    context.queue->preparedCount = uint32_t(base + written);
}
} // namespace

float SceneNodeLODFade(const SceneNode& node, const LODDataSet* sets)
{
    const uint32_t group = node.flags & kSceneNodeLODGroupMask;
    if (group == 0 || node.lodLevelMask == 0 || sets == nullptr || sets[node.lodDataIndex].fades == nullptr)
        return 0.0f;
    const LODDataSet& set = sets[node.lodDataIndex];
    return ComputeLODFade(node.lodLevelMask, set.activeLevelMasks[group], set.fades[group]);
}

void RegisterRenderNodeCallbacks(uint32_t rendererType, RenderNodeFillFunction mainThreadFill, RenderNodeFillFunction jobFill)
{
    s_Callbacks[rendererType % kRenderNodeCallbackTypes] = RenderNodeCallbacks{mainThreadFill, jobFill};
}

void DeferRenderNodeToMainThread(RenderNodeQueueJobState& state)
{
    state.deferred.push_back(state.listIndex);
    state.deferred.push_back(state.cursor);
}

void AddRenderNodeProjector(RenderNodeProjectorFunction function, void* userData)
{
    s_Projectors.push_back(Projector{function, userData});
}

void RemoveRenderNodeProjector(RenderNodeProjectorFunction function, void* userData)
{
    std::erase_if(s_Projectors, [&](const Projector& p) { return p.function == function && p.userData == userData; });
}

uint32_t GetRenderNodeProjectorCount()
{
    return uint32_t(s_Projectors.size());
}

namespace
{
class ProjectorNodeProvider : public RenderNodeProvider
{
public:
    explicit ProjectorNodeProvider(const Projector& projector) : m_Projector(projector) {}
    uint32_t AddRenderNodes(RenderNodeQueue& queue, uint32_t nodeIndex, void*) override
    {
        // A projector disabled (or destroyed) since the cull adds nothing.
        const auto same = [&](const Projector& p) { return p.function == m_Projector.function && p.userData == m_Projector.userData; };
        if (std::none_of(s_Projectors.begin(), s_Projectors.end(), same))
            return nodeIndex;
        if (nodeIndex >= queue.nodes.size())
            queue.nodes.resize_initialized(nodeIndex + 1);
        return nodeIndex + m_Projector.function(queue, nodeIndex, m_Projector.userData);
    }
    void Release() override { REDER_DELETE(this, kMemTempJobAlloc); }

private:
    Projector m_Projector;
};
} // namespace

void CollectRenderNodeProjectors(RenderNodeProviders& providers)
{
    for (const Projector& projector : s_Projectors)
        providers.push_back(REDER_NEW(ProjectorNodeProvider, kMemTempJobAlloc)(projector));
}

uint32_t InvokeRenderNodeProviders(const RenderNodeProviders& providers, RenderNodeQueue& queue, uint32_t nodeIndex, void* arguments)
{
    for (RenderNodeProvider* provider : providers)
        nodeIndex = provider->AddRenderNodes(queue, nodeIndex, arguments);
    return nodeIndex;
}

void ReleaseRenderNodeProviders(RenderNodeProviders& providers)
{
    for (RenderNodeProvider* provider : providers)
        provider->Release();
    providers.clear_and_free();
}

constexpr int64_t kRenderNodesPerJob = 128;

RenderNodeQueuePrepareContext* PrepareRenderNodeQueue(RenderNodeQueue& queue, const IndexList* visibleLists, const SceneNodeListView* nodeLists,
                                                      const LODDataSet* lodDataSets, uint32_t expectedIntermediateNodes, uint32_t flags,
                                                      const JobFence* dependency, const LightProbeContext* lightProbes,
                                                      const RenderNodeProviders* providers)
{
    // Nodes take their probe boxes from the anchors' current positions.
    if (ReflectionProbeAnchorManager* anchors = ReflectionProbeAnchorManager::Get())
        anchors->Update();
    int64_t visible = 0;
    for (int list = 0; list < kRenderNodeQueueLists; ++list)
        visible += visibleLists[list].count;
    if (visible == 0 && expectedIntermediateNodes == 0)
        return nullptr;
    // Per-draw lightmap and probe data only when the preparation asks for it.
    if ((flags & kRenderNodeQueueLightmapData) == 0)
        lightProbes = nullptr;

    RenderNodeQueuePrepareContext* context = REDER_NEW(RenderNodeQueuePrepareContext, kMemTempJobAlloc)();
    context->queue = &queue;
    context->visibleLists = visibleLists;
    context->nodeLists = nodeLists;
    context->lodDataSets = lodDataSets;
    context->flags = flags;
    context->lightProbes = lightProbes;
    context->providers = providers;
    context->preparedCountAtStart = queue.preparedCount;
    uint32_t projectors = (flags & kRenderNodeQueueProjectors) != 0 && providers != nullptr ? uint32_t(providers->size()) : 0;
    context->reservedCount = queue.preparedCount + uint32_t(visible) + expectedIntermediateNodes + projectors;
    queue.nodes.resize_initialized(context->reservedCount);
    context->jobCount = visible == 0 ? 0 : SetupParallelForJobCount(context->ranges, visible, kRenderNodesPerJob);
    for (int j = 0; j < context->jobCount; ++j)
    {
        RenderNodeQueueJobState& state = context->jobs[j];
        state.context = context;
        state.queue = &queue;
        state.outputIndex = uint32_t(context->preparedCountAtStart + context->ranges[j].first);
        state.lodDataSets = lodDataSets;
        state.lightProbes = lightProbes;
        state.deferred.set_memory_label(kMemTempJobAlloc);
        context->allocators[j] = REDER_NEW(PagedBuffer, kMemTempJobAlloc)(queue.pages);
        state.allocator = context->allocators[j];
    }
    if (context->jobCount == 0)
        return context;
    // A queue smaller than one job's share is filled on this thread: waking a worker for it costs
    // more than the fill.
    if (GetJobQueue() == nullptr || visible < kRenderNodesPerJob)
    {
        if (dependency != nullptr)
            SyncFenceNoClear(*dependency);
        for (int j = 0; j < context->jobCount; ++j)
            PrepareJob(context, uint32_t(j));
        CombineJobs(context);
    }
    else if (dependency != nullptr)
    {
        ScheduleJobForEachDepends(context->fence, &PrepareJob, context, uint32_t(context->jobCount), *dependency, &CombineJobs);
    }
    else
    {
        ScheduleJobForEach(context->fence, &PrepareJob, context, uint32_t(context->jobCount), &CombineJobs);
    }
    return context;
}

bool FinishRenderNodeQueue(RenderNodeQueuePrepareContext* context, const dynamic_array<BaseRenderer*>* intermediateRenderers)
{
    if (context == nullptr)
        return false;
    SyncFence(context->fence);
    RenderNodeQueue& queue = *context->queue;

    RenderNodeQueueJobState main;
    main.context = context;
    main.queue = &queue;
    main.lodDataSets = context->lodDataSets;
    main.lightProbes = context->lightProbes;
    main.outputIndex = queue.preparedCount;
    PagedBuffer mainAllocator(queue.pages);
    main.allocator = &mainAllocator;
    for (int j = 0; j < context->jobCount; ++j)
    {
        const dynamic_array<int32_t>& deferred = context->jobs[j].deferred;
        for (size_t d = 0; d < deferred.size(); d += 2)
        {
            LoadList(main, deferred[d]);
            main.cursor = deferred[d + 1];
            main.end = main.cursor + 1;
            FillRun(main, true);
        }
    }
    if (intermediateRenderers != nullptr)
        for (BaseRenderer* renderer : *intermediateRenderers)
        {
            if (main.outputIndex >= queue.nodes.size())
                queue.nodes.resize_initialized(main.outputIndex + 1);
            RenderNodeFillContext fill;
            fill.nodeIndex = main.outputIndex;
            fill.allocator = &mainAllocator;
            fill.lightProbes = main.lightProbes;
            uint32_t last = renderer->FillRenderNode(queue, fill);
            if (last != ~0u)
                main.outputIndex = last + 1;
        }
    queue.preparedCount = main.outputIndex;
    queue.extraCount = 0;
    if ((context->flags & kRenderNodeQueueProjectors) != 0 && context->providers != nullptr)
        queue.extraCount = InvokeRenderNodeProviders(*context->providers, queue, queue.preparedCount, nullptr) - queue.preparedCount;
    queue.nodes.resize_initialized(queue.preparedCount + queue.extraCount);

    for (int j = 0; j < context->jobCount; ++j)
        REDER_DELETE(context->allocators[j], kMemTempJobAlloc);
    bool changed = queue.nodes.size() != context->preparedCountAtStart;
    REDER_DELETE(context, kMemTempJobAlloc);
    return changed;
}
