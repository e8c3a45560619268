#include "engine/render/renderer/MeshRenderer.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/objects/MessageHandler.h"
#include "engine/objects/TransformValues.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(MeshRenderer, "MeshRenderer", "", 23, kTypeConcrete, MeshRenderer::InitializeClass, nullptr,
                                     MeshRenderer::CleanupClass)
REDER_IMPLEMENT_TRANSFER(MeshRenderer)

MessageId kOnDidModifyMeshBounds("OnDidModifyMeshBounds", 0);
MessageId kOnDidModifyMesh("OnDidModifyMesh", 0);
MessageId kOnDidModifyMeshDelete("OnDidModifyMeshDelete", 0, &Mesh::s_TypeRecord);

namespace
{
MeshRendererMeshResolver s_MeshResolver = nullptr;
MeshRendererNodeCallbacks s_NodeCallbacks;
std::atomic<int> s_MeshRenderersInScene{0};

struct MeshRendererUpdateContext : RendererUpdateContext
{
    Renderer** deferred = nullptr;
    uint32_t capacity = 0;
    std::atomic<uint32_t> deferredCount{0};
};

MeshRendererUpdateContext* MakeMeshContext(RendererScene* scene, uint32_t capacity, MemLabelId label)
{
    // The identity transform must exist before jobs may ask for it.
    Renderer::GetIdentityTransform();
    MeshRendererUpdateContext* context = REDER_NEW(MeshRendererUpdateContext, label)();
    context->sceneBounds = scene != nullptr ? scene->GetBounds() : nullptr;
    context->capacity = capacity;
    if (capacity != 0)
        context->deferred = static_cast<Renderer**>(MallocWithLabel(sizeof(Renderer*) * capacity, alignof(Renderer*), label, kAllocateOptionNone,
                                                                    __FILE__, __LINE__));
    return context;
}

RendererUpdateContext* MakeMeshContextForAll(RendererScene* scene, MemLabelId label)
{
    return MakeMeshContext(scene, uint32_t(std::max(MeshRenderer::GetCountInScene(), 0)), label);
}

RendererUpdateContext* MakeMeshContextForOne(RendererScene* scene, Renderer&, MemLabelId label)
{
    return MakeMeshContext(scene, 1, label);
}

void ApplyTransformOf(RendererUpdateContext& context, Renderer& renderer, Transform& transform)
{
    TransformAccess access = transform.GetTransformAccessNoSync();
    Matrix4x4f matrix = CalculateLocalToWorldMatrix(*access.hierarchy, access.index);
    ApplyRendererTransform(context, renderer, matrix, access.hierarchy->GetWorldTransformType(access.index));
}

void UpdateMeshTransforms(RendererUpdateContext& baseContext, const TransformAccess* accesses, uint32_t count)
{
    MeshRendererUpdateContext& context = static_cast<MeshRendererUpdateContext&>(baseContext);
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransformAccess& access = accesses[i];
        Transform* transform = access.hierarchy->m_Transforms[access.index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        MeshRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<MeshRenderer>() : nullptr;
        if (renderer == nullptr)
            continue;
        Transform* rendering = transform;
        if (renderer->IsStaticBatched())
        {
            rendering = renderer->GetTransformForRendering();
            // Another hierarchy may be written by another job: the main thread finishes it.
            if (rendering != nullptr && rendering->GetHierarchy() != access.hierarchy && rendering != Renderer::GetIdentityTransform())
            {
                uint32_t slot = context.deferredCount.fetch_add(1, std::memory_order_relaxed);
                if (slot < context.capacity)
                    context.deferred[slot] = renderer;
                continue;
            }
        }
        if (rendering == nullptr)
            continue;
        ApplyTransformOf(context, *renderer, *rendering);
    }
}

void FinishMeshContext(RendererUpdateContext* baseContext, MemLabelId label)
{
    MeshRendererUpdateContext* context = static_cast<MeshRendererUpdateContext*>(baseContext);
    uint32_t count = std::min(context->deferredCount.load(), context->capacity);
    for (uint32_t i = 0; i < count; ++i)
    {
        Renderer& renderer = *context->deferred[i];
        Transform* root = renderer.GetTransformForRendering();
        if (root != nullptr)
        {
            TransformAccess access = root->GetTransformAccess();
            ApplyRendererTransform(*context, renderer, root->GetLocalToWorldMatrix(), access.hierarchy->GetWorldTransformType(access.index));
        }
    }
    if (context->deferred != nullptr)
        FreeWithLabel(context->deferred, label);
    REDER_DELETE(context, label);
}
} // namespace

void SetMeshRendererMeshResolver(MeshRendererMeshResolver resolver)
{
    s_MeshResolver = resolver;
}

MeshRendererMeshResolver GetMeshRendererMeshResolver()
{
    return s_MeshResolver;
}

MeshRendererMeshSource* ResolveMeshRendererMesh(InstanceID mesh)
{
    return mesh != 0 && s_MeshResolver != nullptr ? s_MeshResolver(mesh) : nullptr;
}

void SetMeshRendererNodeCallbacks(const MeshRendererNodeCallbacks& callbacks)
{
    s_NodeCallbacks = callbacks;
}

const MeshRendererNodeCallbacks& GetMeshRendererNodeCallbacks()
{
    return s_NodeCallbacks;
}

MeshRenderer::MeshRenderer(MemLabelId label) : Renderer(label, kRendererMesh)
{
}

MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::InitializeClass()
{
    RegisterMessageMethod<MeshRenderer, &MeshRenderer::OnDidModifyMesh>(kOnDidModifyMeshBounds);
    RegisterMessageMethod<MeshRenderer, &MeshRenderer::OnDidModifyMesh>(kOnDidModifyMesh);
    RegisterMessageMethod<MeshRenderer, &MeshRenderer::OnDidModifyMeshDelete>(kOnDidModifyMeshDelete);
    RendererUpdateCallbacksOfKind callbacks;
    callbacks.makeAll = MakeMeshContextForAll;
    callbacks.makeOne = MakeMeshContextForOne;
    callbacks.finish = FinishMeshContext;
    callbacks.update = UpdateMeshTransforms;
    GetRendererUpdateManager().RegisterKind(kRendererMesh, callbacks);
    RegisterRenderNodeCallbacks(kRendererMesh, &FillRenderNodesOfKind<kRendererMesh, &FillQueueMainThread, false>,
                                &FillRenderNodesOfKind<kRendererMesh, &FillQueueJob, true>);
}

void MeshRenderer::CleanupClass()
{
    GetRendererUpdateManager().UnregisterKind(kRendererMesh);
    RegisterRenderNodeCallbacks(kRendererMesh, nullptr, nullptr);
}

int MeshRenderer::GetCountInScene()
{
    return s_MeshRenderersInScene.load(std::memory_order_relaxed);
}

void MeshRenderer::CleanupBeforeDestroy()
{
    if (m_CachedMesh != nullptr)
        m_CachedMesh->RemoveUser(*this);
    if (m_CachedAdditionalMesh != nullptr)
        m_CachedAdditionalMesh->RemoveUser(*this);
    m_CachedMesh = nullptr;
    m_CachedAdditionalMesh = nullptr;
    Super::CleanupBeforeDestroy();
}

void MeshRenderer::AwakeAfterLoad(AwakeMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::OnAddedToScene()
{
    Super::OnAddedToScene();
    s_MeshRenderersInScene.fetch_add(1, std::memory_order_relaxed);
}

void MeshRenderer::OnRemovedFromScene()
{
    Super::OnRemovedFromScene();
    s_MeshRenderersInScene.fetch_sub(1, std::memory_order_relaxed);
}

InstanceID MeshRenderer::GetStaticBatchMeshID() const
{
    return m_CachedMesh != nullptr && IsStaticBatched() ? m_CachedMesh->GetMeshInstanceID() : 0;
}

void MeshRenderer::SetSharedMesh(InstanceID mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::SetAdditionalVertexStreams(InstanceID mesh)
{
    m_AdditionalVertexStreams.instanceID = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    MeshRendererMeshSource* mesh = ResolveMeshRendererMesh(m_Mesh);
    if (mesh != m_CachedMesh)
    {
        // A batch made for another mesh no longer applies.
        if (m_CachedMesh != nullptr)
        {
            ClearStaticBatchInfo();
            m_CachedMesh->RemoveUser(*this);
        }
        m_CachedMesh = mesh;
        if (mesh != nullptr)
            mesh->AddUser(*this);
    }
    MeshRendererMeshSource* additional = ResolveMeshRendererMesh(m_AdditionalVertexStreams.instanceID);
    if (additional != m_CachedAdditionalMesh)
    {
        if (m_CachedAdditionalMesh != nullptr)
            m_CachedAdditionalMesh->RemoveUser(*this);
        m_CachedAdditionalMesh = additional;
        if (additional != nullptr)
            additional->AddUser(*this);
    }
    UpdateLocalBounds();
}

AABB MeshRenderer::ComputeMeshBounds() const
{
    StaticBatchInfo batch = GetStaticBatchInfo();
    int subMeshes = m_CachedMesh->GetSubMeshCount();
    // A stored range may be stale: only sub-meshes the mesh has are read.
    int first = std::min<int>(batch.firstSubMesh, subMeshes);
    int count = std::min<int>(batch.subMeshCount, subMeshes - first);
    if (batch.subMeshCount == 0)
        return m_CachedMesh->GetLocalBounds();
    if (count <= 0)
        return AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    if (count == 1)
        return m_CachedMesh->GetSubMeshBounds(first);
    const float inf = std::numeric_limits<float>::infinity();
    Vector3f minimum(inf, inf, inf);
    Vector3f maximum(-inf, -inf, -inf);
    for (int i = first; i < first + count; ++i)
    {
        AABB bounds = m_CachedMesh->GetSubMeshBounds(i);
        for (int axis = 0; axis < 3; ++axis)
        {
            minimum[axis] = std::min(minimum[axis], bounds.GetCenter()[axis] - bounds.GetExtent()[axis]);
            maximum[axis] = std::max(maximum[axis], bounds.GetCenter()[axis] + bounds.GetExtent()[axis]);
        }
    }
    return AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
}

void MeshRenderer::UpdateLocalBounds()
{
    m_Data.localBounds = m_CachedMesh != nullptr ? ComputeMeshBounds() : AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    MarkTransformDirty();
}

void MeshRenderer::OnDidModifyMesh(const MessageData&)
{
    UpdateLocalBounds();
}

void MeshRenderer::OnDidModifyMeshDelete(const MessageData&)
{
    m_CachedMesh = nullptr;
    m_CachedAdditionalMesh = nullptr;
    UpdateLocalBounds();
}

void MeshRenderer::FillMeshPart(RenderNode& node, PagedBuffer& allocator, MeshRendererMeshSource* additional)
{
    // Statically batched draws of equal geometry merge.
    node.geometryID = m_CachedMesh->GetGeometryID();
    node.drawData = m_CachedMesh->FillRenderData(allocator, additional);
    node.drawCallback = s_NodeCallbacks.draw;
    node.drawBatchCallback = s_NodeCallbacks.drawBatch;
    node.cleanupCallback = s_NodeCallbacks.cleanup;
}

uint32_t MeshRenderer::FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context)
{
    if (m_CachedMesh == nullptr)
        return ~0u;
    if (m_CachedMesh->HasPendingDeviceChanges())
        m_CachedMesh->CreateGPUBuffersIfDirty();
    uint32_t index = Renderer::FillRenderNode(queue, context);
    FillMeshPart(queue.nodes[index], *context.allocator, m_CachedAdditionalMesh);
    return index;
}

template<bool JobForm>
uint32_t MeshRenderer::FillQueue(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count, uint32_t& consumed,
                                 uint32_t outputIndex)
{
    consumed = 0;
    for (; consumed < count; ++consumed)
    {
        const SceneNode& entry = entries[consumed];
        if ((entry.flags & kSceneNodeDisabled) != 0)
            continue;
        if (entry.renderer == nullptr || entry.renderer->GetRendererKind() != kRendererMesh)
            break;
        MeshRenderer& renderer = static_cast<MeshRenderer&>(*entry.renderer);
        MeshRendererMeshSource* mesh = renderer.m_CachedMesh;
        if (mesh == nullptr)
            continue;
        MeshRendererMeshSource* additional = renderer.IsStaticBatched() ? nullptr : renderer.m_CachedAdditionalMesh;
        if constexpr (JobForm)
        {
            bool pending = mesh->HasPendingDeviceChanges() || (additional != nullptr && additional->HasPendingDeviceChanges());
            if (pending || !AreMaterialsReadyForThreadedFill(renderer))
            {
                if (context.mainThreadFallback != nullptr)
                    context.mainThreadFallback->push_back(&renderer);
                continue;
            }
        }
        else
        {
            if (mesh->HasPendingDeviceChanges())
                mesh->CreateGPUBuffersIfDirty();
            if (additional != nullptr && additional->HasPendingDeviceChanges())
                additional->CreateGPUBuffersIfDirty();
        }

        RenderNode& node = context.queue->nodes[outputIndex];
        renderer.FillQueuedNode<JobForm>(node, *context.allocator, context.lightProbes, renderer.GetMaterialCount());
        node.lodMask = entry.lodLevelMask;
        renderer.FillMeshPart(node, *context.allocator, additional);
        node.meshDataWord = (renderer.m_NodeFlagInvert == 0 ? 1u : 0u) | (renderer.IsStaticBatched() ? 0u : 2u);
        ++outputIndex;
    }
    return outputIndex;
}

uint32_t MeshRenderer::FillQueueMainThread(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count,
                                           uint32_t& consumed, uint32_t outputIndex)
{
    return FillQueue<false>(context, entries, count, consumed, outputIndex);
}

uint32_t MeshRenderer::FillQueueJob(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count,
                                    uint32_t& consumed, uint32_t outputIndex)
{
    return FillQueue<true>(context, entries, count, consumed, outputIndex);
}
