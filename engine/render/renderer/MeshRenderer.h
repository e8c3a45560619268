// The renderer of the mesh that the MeshFilter on its GameObject supplies, optionally with a second
// mesh whose vertex streams are added: its cached meshes, bounds from the mesh or from its
// static-batch sub-meshes, the transform update of its kind, and its render nodes, one at a time
// or in runs inside the camera's node queue.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/render/nodes/RenderNodeQueuePrepare.h"
#include "engine/render/renderer/MeshRendererMeshSource.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/render/renderer/RendererScene.h"
#include "engine/render/renderer/RendererUpdateManager.h"

extern MessageId kOnDidModifyMeshBounds;
extern MessageId kOnDidModifyMesh;
extern MessageId kOnDidModifyMeshDelete;

// A mesh reference stored as "PPtr<Mesh>".
struct MeshReference
{
    InstanceID instanceID = 0;
    static const char* GetTypeString() { return "PPtr<Mesh>"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer) { TransferInstanceID(transfer, instanceID, kReferenceMetaFlags); }
};

// What a run of visible entries is filled with.
struct RendererQueueFillContext
{
    RenderNodeQueue* queue = nullptr;
    PagedBuffer* allocator = nullptr;
    const LightProbeContext* lightProbes = nullptr; // set when the queue asks for light probes
    // Renderers the job form cannot fill; the main thread fills them afterwards.
    dynamic_array<Renderer*>* mainThreadFallback = nullptr;
};

// A run of entries of one kind; answers the next output index.
using RendererQueueFillFunction = uint32_t (*)(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count,
                                               uint32_t& consumed, uint32_t outputIndex);

// The node queue's fill of a job's range for renderers of one kind, one node at a time: disabled
// nodes are skipped, and a renderer the fill hands back goes to the main thread.
template<uint32_t Kind, RendererQueueFillFunction Fill, bool JobForm>
void FillRenderNodesOfKind(RenderNodeQueueJobState& state)
{
    dynamic_array<Renderer*> fallback(kMemTempJobAlloc);
    RendererQueueFillContext context;
    context.queue = state.queue;
    context.allocator = state.allocator;
    context.lightProbes = state.lightProbes;
    context.mainThreadFallback = &fallback;
    for (; state.cursor < state.end; ++state.cursor)
    {
        const SceneNode& node = state.CurrentNode();
        if ((node.flags & kSceneNodeDisabled) != 0)
            continue;
        if (node.renderer == nullptr || node.renderer->GetRendererKind() != Kind)
            return;
        if (!JobForm && state.outputIndex >= state.queue->nodes.size())
            state.queue->nodes.resize_initialized(state.outputIndex + 1);
        uint32_t consumed = 0;
        fallback.clear();
        const uint32_t first = state.outputIndex;
        state.outputIndex = Fill(context, &node, 1, consumed, state.outputIndex);
        if (!fallback.empty())
            DeferRenderNodeToMainThread(state);
        // A renderer in a cross-fading LOD group draws with its fade.
        if (const float fade = SceneNodeLODFade(node, state.lodDataSets); fade != 0.0f)
            for (uint32_t i = first; i < state.outputIndex; ++i)
                state.queue->nodes[i].lodFade = fade;
    }
}

class MeshRenderer : public Renderer
{
    REDER_DECLARE_CLASS(MeshRenderer, Renderer)
    REDER_DECLARE_TRANSFER()
public:
    explicit MeshRenderer(MemLabelId label);
    ~MeshRenderer() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeMode mode) override;
    void OnAddedToScene() override;
    void OnRemovedFromScene() override;
    uint32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context) override;
    InstanceID GetStaticBatchMeshID() const override;

    // The MeshFilter's mesh.
    void SetSharedMesh(InstanceID mesh);
    void SetSharedMesh(MeshRendererMeshSource* mesh) { SetSharedMesh(mesh != nullptr ? mesh->GetMeshInstanceID() : 0); }
    InstanceID GetSharedMesh() const { return m_Mesh; }
    void SetAdditionalVertexStreams(InstanceID mesh);
    InstanceID GetAdditionalVertexStreams() const { return m_AdditionalVertexStreams.instanceID; }
    MeshRendererMeshSource* GetCachedMesh() const { return m_CachedMesh; }
    MeshRendererMeshSource* GetCachedAdditionalMesh() const { return m_CachedAdditionalMesh; }
    void UpdateCachedMesh();
    void UpdateLocalBounds();

    void OnDidModifyMesh(const MessageData& data);
    void OnDidModifyMeshDelete(const MessageData& data);

    // Entries of one run while their renderer kind is 1; answers the next output index.
    static uint32_t FillQueueMainThread(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count,
                                        uint32_t& consumed, uint32_t outputIndex);
    static uint32_t FillQueueJob(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count,
                                 uint32_t& consumed, uint32_t outputIndex);

    static int GetCountInScene();
    static void InitializeClass();
    static void CleanupClass();

private:
    template<bool JobForm>
    static uint32_t FillQueue(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count, uint32_t& consumed,
                              uint32_t outputIndex);
    void FillMeshPart(RenderNode& node, PagedBuffer& allocator, MeshRendererMeshSource* additional);
    AABB ComputeMeshBounds() const;

    MeshRendererMeshSource* m_CachedMesh = nullptr;
    MeshRendererMeshSource* m_CachedAdditionalMesh = nullptr;
    uint8_t m_NodeFlagInvert = 0;
    InstanceID m_Mesh = 0;
    MeshReference m_AdditionalVertexStreams;
};

template<class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", 1);
}
