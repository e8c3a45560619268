// Filling a render-node queue from culled node lists, mostly in jobs: each renderer kind registers
// a job fill and a main-thread fill; jobs write their nodes from their range start and defer what
// they cannot fill to the main thread; a combine closes the gaps between jobs, and the finish
// fills the deferred nodes, intermediate renderers and projectors on the main thread.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/memory/PageAllocator.h"
#include "engine/render/nodes/RenderNode.h"
#include "engine/render/scene/SceneNode.h"

inline constexpr int kRenderNodeQueueLists = 5;
inline constexpr int kRenderNodeCallbackTypes = 16;

enum RenderNodeQueueFlags : uint32_t
{
    kRenderNodeQueueProjectors = 1,
    kRenderNodeQueueLightmapData = 2,
};

struct LightProbeContext;
struct RenderNodeQueuePrepareContext;

// One job's view of its work; fill functions read the node at visibleIndices[cursor] of the
// loaded list and advance cursor and outputIndex themselves.
struct RenderNodeQueueJobState
{
    RenderNodeQueue* queue = nullptr;
    uint32_t outputIndex = 0;
    int32_t cursor = 0;
    int32_t end = 0;
    int32_t listIndex = 0;
    const int32_t* visibleIndices = nullptr;
    int32_t visibleCount = 0;
    const SceneNode* nodes = nullptr;
    const AABB* bounds = nullptr;
    int32_t nodeCount = 0;
    const LODDataSet* lodDataSets = nullptr;
    PagedBuffer* allocator = nullptr;
    // The probes renderers interpolate their lighting from while filling; null: none.
    const LightProbeContext* lightProbes = nullptr;
    // (list index, position) pairs for the main thread.
    dynamic_array<int32_t> deferred;
    RenderNodeQueuePrepareContext* context = nullptr;

    const SceneNode& CurrentNode() const { return nodes[visibleIndices[cursor]]; }
};

typedef void (*RenderNodeFillFunction)(RenderNodeQueueJobState& state);

// Both null for a kind without its own fills (the default fills then serve it).
// The fade a node of a LOD group draws with for the camera's selection in its data set; 0
// outside any group or without a selection.
float SceneNodeLODFade(const SceneNode& node, const LODDataSet* sets);
void RegisterRenderNodeCallbacks(uint32_t rendererType, RenderNodeFillFunction mainThreadFill, RenderNodeFillFunction jobFill);
void DeferRenderNodeToMainThread(RenderNodeQueueJobState& state);

// Projectors append one node each that redraws queue nodes inside their frustum; the function
// answers the number of nodes added.
typedef uint32_t (*RenderNodeProjectorFunction)(RenderNodeQueue& queue, uint32_t nextIndex, void* userData);
void AddRenderNodeProjector(RenderNodeProjectorFunction function, void* userData);
void RemoveRenderNodeProjector(RenderNodeProjectorFunction function, void* userData);
uint32_t GetRenderNodeProjectorCount();

// What one cull's results hold of something that adds nodes to their queue once it is filled.
class RenderNodeProvider
{
public:
    virtual ~RenderNodeProvider() = default;
    // Adds nodes from nodeIndex on; answers the index after the last one added.
    virtual uint32_t AddRenderNodes(RenderNodeQueue& queue, uint32_t nodeIndex, void* arguments) = 0;
    virtual void Release() = 0;
};
typedef dynamic_array<RenderNodeProvider*> RenderNodeProviders;
// The enabled projectors, each as a provider of its own (in temporary job memory).
void CollectRenderNodeProjectors(RenderNodeProviders& providers);
// Each provider in order, the next starting where the one before stopped; answers the index after
// the last node added.
uint32_t InvokeRenderNodeProviders(const RenderNodeProviders& providers, RenderNodeQueue& queue, uint32_t nodeIndex, void* arguments);
// Each provider's release, then the array.
void ReleaseRenderNodeProviders(RenderNodeProviders& providers);

// The five first lists become nodes; with kRenderNodeQueueProjectors the providers add theirs
// after them (the sixth never does here). Null when there is nothing to do;
// the jobs wait for dependency when it is set. Nodes take their light-probe lighting from
// lightProbes, which stays alive and unchanged until the queue is finished.
RenderNodeQueuePrepareContext* PrepareRenderNodeQueue(RenderNodeQueue& queue, const IndexList* visibleLists, const SceneNodeListView* nodeLists,
                                                      const LODDataSet* lodDataSets, uint32_t expectedIntermediateNodes, uint32_t flags,
                                                      const JobFence* dependency, const LightProbeContext* lightProbes = nullptr,
                                                      const RenderNodeProviders* providers = nullptr);
// Intermediate renderers each fill one node after the others. True when the queue's node count
// changed; false for a null context.
bool FinishRenderNodeQueue(RenderNodeQueuePrepareContext* context, const dynamic_array<BaseRenderer*>* intermediateRenderers);
