#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/FixedSizeBlockAllocator.h"
#include "engine/core/memory/PageAllocator.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/materials/Material.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/culling/IntermediateRendererLists.h"
#include "engine/render/mesh/MeshVertexFormat.h"
#include "engine/render/mesh/VertexData.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBatchRenderer.h"
#include "engine/ui/CanvasManager.h"

namespace
{
const char* const kClipKeyword = "REDER_UI_CLIP_RECT";
constexpr uint64_t kDefaultSceneCullMask = 0x8000000000000000ull;

// The keyword as the batch needs it while a node or a draw is prepared; Restore puts it back.
struct ClipKeywordScope
{
    ClipKeywordScope(Material& material, bool clipping) : m_Material(material), m_WasEnabled(material.IsKeywordEnabled(kClipKeyword))
    {
        if (clipping && !m_WasEnabled)
            material.EnableKeyword(kClipKeyword);
        else if (!clipping && m_WasEnabled)
            material.DisableKeyword(kClipKeyword);
        m_Changed = clipping != m_WasEnabled;
    }
    ~ClipKeywordScope()
    {
        if (!m_Changed)
            return;
        if (m_WasEnabled)
            m_Material.EnableKeyword(kClipKeyword);
        else
            m_Material.DisableKeyword(kClipKeyword);
    }
    ClipKeywordScope(const ClipKeywordScope&) = delete;
    ClipKeywordScope& operator=(const ClipKeywordScope&) = delete;

    Material& m_Material;
    bool m_WasEnabled;
    bool m_Changed = false;
};

MeshVertexFormat* CanvasVertexFormat(uint32_t channelMask)
{
    ChannelInfoArray layout{};
    BuildChannelLayout(layout, &kDefaultVertexChannelFormats, channelMask, 0);
    return GetMeshVertexFormatManager().GetVertexFormat(layout);
}

Material* MaterialOf(InstanceID id)
{
    return ObjectCast<Material>(ResolveInstanceID(id));
}

// The "CanvasBatchIntermediateRenderer" pool, made at start-up and emptied at shut-down; renderers
// are made and destroyed on the main thread only.
FixedSizeBlockAllocator s_CanvasBatchIntermediateRenderer;

void CreateCanvasBatchRendererPool(void*)
{
    s_CanvasBatchIntermediateRenderer.Init(kMemRenderer, int32_t(sizeof(CanvasBatchIntermediateRenderer)), 16384,
                                           int32_t(alignof(CanvasBatchIntermediateRenderer)));
}

void DestroyCanvasBatchRendererPool(void*) { s_CanvasBatchIntermediateRenderer.FreeAllPages(); }

RuntimeInitializeAndCleanup s_CanvasBatchRendererPoolLifetime(CreateCanvasBatchRendererPool, DestroyCanvasBatchRendererPool);
} // namespace

namespace UI
{
void DrawCanvasDrawCalls(GfxDevice& device, GfxBuffer* vertexBuffer, GfxBuffer* indexBuffer, uint32_t channelMask, uint32_t passChannels,
                         const CanvasDrawCall* drawCalls, int32_t count)
{
    if (vertexBuffer == nullptr || indexBuffer == nullptr)
        return;
    MeshVertexFormat* format = CanvasVertexFormat(channelMask);
    const uint32_t requested = passChannels != 0 ? (passChannels & channelMask) | 1u : channelMask;
    VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(device, requested, nullptr) : nullptr;
    const int stride = int(CanvasVertexStrideForMask(channelMask));
    for (int32_t i = 0; i < count; ++i)
    {
        const CanvasDrawCall& drawCall = drawCalls[i];
        if (drawCall.sheet != nullptr)
            device.SetShaderPropertiesCopied(*drawCall.sheet);
        DrawBuffersRange range;
        range.topology = drawCall.primitive < 0 ? 0 : drawCall.primitive;
        range.firstIndexByte = drawCall.firstIndexByte;
        range.indexCount = drawCall.indexCount;
        range.baseVertex = int32_t(drawCall.baseVertex);
        range.firstVertex = drawCall.firstVertex;
        range.vertexCount = drawCall.vertexCount;
        device.DrawBuffers(indexBuffer, &vertexBuffer, &stride, 1, &range, 1, declaration);
    }
}

uint32_t CanvasVertexStrideForMask(uint32_t mask)
{
    uint32_t flags = 0;
    if (mask & 2u)
        flags |= 8;
    if (mask & 4u)
        flags |= 16;
    if (mask & 32u)
        flags |= 1;
    if (mask & 64u)
        flags |= 2;
    if (mask & 128u)
        flags |= 4;
    return CanvasVertexStride(flags);
}
} // namespace UI

CanvasBatchIntermediateRenderer::~CanvasBatchIntermediateRenderer()
{
    ReleaseDrawCalls();
    UnlinkFromCanvas();
}

void* CanvasBatchIntermediateRenderer::operator new(size_t size) noexcept { return s_CanvasBatchIntermediateRenderer.Allocate(size); }

void CanvasBatchIntermediateRenderer::operator delete(void* block) { s_CanvasBatchIntermediateRenderer.Deallocate(block); }

CanvasBatchIntermediateRenderer* CanvasBatchIntermediateRenderer::Create(UI::Canvas* canvas, UI::CanvasGeometryBuffers* buffers, uint32_t channelMask,
                                                                         const Matrix4x4f& matrix, uint16_t emissionIndex, const AABB& bounds,
                                                                         InstanceID materialID, int layer, Camera* camera, bool clipping)
{
    CanvasBatchIntermediateRenderer* renderer = new CanvasBatchIntermediateRenderer();
    if (renderer == nullptr)
        return nullptr;
    renderer->m_Canvas = canvas;
    if (canvas != nullptr)
        canvas->GetBatchRenderers().push_back(renderer);
    renderer->m_EmissionIndex = emissionIndex;
    renderer->m_Clipping = clipping ? 1 : 0;
    renderer->m_Buffers = buffers;
    if (buffers != nullptr)
        buffers->AddRef();
    renderer->m_ChannelMask = channelMask;
    renderer->Initialize(matrix, bounds, materialID, layer, 0, false);
    SceneNodeList& list = camera != nullptr ? *GetCameraIntermediateRenderers(camera->GetInstanceID(), true) : GetSceneIntermediateRenderers();
    const GameObject* owner = canvas != nullptr ? canvas->GetGameObjectPtr() : nullptr;
    if (!IntermediateRenderers::Add(list, *renderer, owner != nullptr ? owner->GetSceneCullingMask() : kDefaultSceneCullMask))
    {
        delete renderer;
        return nullptr;
    }
    return renderer;
}

void CanvasBatchIntermediateRenderer::AddDrawCall(const UI::CanvasDrawCall& drawCall)
{
    m_DrawCalls.push_back(drawCall);
    if (drawCall.sheet != nullptr)
        drawCall.sheet->AddRef();
}

void CanvasBatchIntermediateRenderer::ReleaseDrawCalls()
{
    for (UI::CanvasDrawCall& drawCall : m_DrawCalls)
        if (drawCall.sheet != nullptr)
            drawCall.sheet->Release();
    m_DrawCalls.clear();
    UI::CanvasGeometryBuffers::Release(m_Buffers);
    m_Buffers = nullptr;
}

void CanvasBatchIntermediateRenderer::UnlinkFromCanvas()
{
    if (m_Canvas == nullptr)
        return;
    auto& renderers = m_Canvas->GetBatchRenderers();
    renderers.erase(std::remove(renderers.begin(), renderers.end(), this), renderers.end());
    m_Canvas = nullptr;
}

uint32_t CanvasBatchIntermediateRenderer::FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context)
{
    if (m_DrawCalls.empty() || m_Buffers == nullptr)
        return ~0u;
    Material* material = MaterialOf(m_Material);
    if (material == nullptr)
        return ~0u;
    uint32_t index;
    {
        ClipKeywordScope keyword(*material, m_Clipping != 0);
        index = IntermediateRenderer::FillRenderNode(queue, context);
    }
    RenderNode& node = queue.nodes[index];
    auto* data = static_cast<UI::CanvasBatchNodeData*>(context.allocator->Reserve(int32_t(sizeof(UI::CanvasBatchNodeData))));
    auto* copies = static_cast<UI::CanvasDrawCall*>(context.allocator->Reserve(int32_t(sizeof(UI::CanvasDrawCall) * m_DrawCalls.size())));
    if (data == nullptr || copies == nullptr)
        return ~0u;
    for (size_t i = 0; i < m_DrawCalls.size(); ++i)
    {
        copies[i] = m_DrawCalls[i];
        if (copies[i].sheet != nullptr)
            copies[i].sheet->AddRef();
    }
    *data = UI::CanvasBatchNodeData{m_Buffers->vertexBuffer, m_Buffers->indexBuffer, m_ChannelMask, int32_t(m_DrawCalls.size()), copies, m_EmissionIndex};
    node.drawData = data;
    // The canvas order: the sort's last tie-break between batches at the same distance.
    node.afterProxyVolumeIndex = m_EmissionIndex;
    node.drawCallback = &DrawCallback;
    node.cleanupCallback = &CleanupCallback;
    return index;
}

void CanvasBatchIntermediateRenderer::DrawCallback(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t passChannels, int)
{
    const auto* data = static_cast<const UI::CanvasBatchNodeData*>(queue.nodes[nodeIndex].drawData);
    GfxDevice* device = GetGfxDevice();
    if (data == nullptr || device == nullptr)
        return;
    UI::DrawCanvasDrawCalls(*device, data->vertexBuffer, data->indexBuffer, data->channelMask, passChannels, data->drawCalls, data->drawCallCount);
}

void CanvasBatchIntermediateRenderer::CleanupCallback(RenderNodeQueue& queue, uint32_t nodeIndex)
{
    auto* data = static_cast<UI::CanvasBatchNodeData*>(queue.nodes[nodeIndex].drawData);
    if (data == nullptr)
        return;
    for (int32_t i = 0; i < data->drawCallCount; ++i)
        if (data->drawCalls[i].sheet != nullptr)
            data->drawCalls[i].sheet->Release();
    data->drawCallCount = 0;
}

namespace UI
{
void Canvas::WaitForBatches()
{
    SyncFence(m_BatchOutput.m_BatchFence);
    if (m_BatchOutput.m_GeometryJobFence != -1)
        if (GfxDevice* device = GetGfxDevice())
            device->EndGeometryJob(&m_BatchOutput.m_GeometryJobFence);
    m_BatchOutput.m_GeometryJobFence = -1;
}

void Canvas::EmitBatches(Camera* camera, uint16_t& counter, bool force)
{
    WaitForBatches();
    if (camera != nullptr && !force && !camera->IsAddedToManager())
        return;
    Transform* rootTransform = GetRootCanvas().GetTransformPtr();
    const Matrix4x4f matrix = rootTransform != nullptr ? rootTransform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    const int layer = GetGameObjectPtr() != nullptr ? int(GetGameObject().GetLayer()) : 0;
    size_t nested = 0;
    for (const CanvasBatch& batch : m_BatchOutput.m_Batches)
    {
        if (batch.isCanvasMarker != 0)
        {
            if (nested < m_NestedCanvases.size())
                m_NestedCanvases[nested++]->EmitBatches(camera, counter, force);
            continue;
        }
        ++counter;
        EmitBatch(batch, matrix, layer, camera, counter);
    }
    if (m_BatchOutput.m_Batches.empty())
        for (Canvas* child : m_NestedCanvases)
            child->EmitBatches(camera, counter, force);
}

void Canvas::EmitBatch(const CanvasBatch& batch, const Matrix4x4f& matrix, int layer, Camera* camera, uint16_t emissionIndex)
{
    const MinMaxBox bounds = GetSortingRoot().GetBounds();
    const float inf = std::numeric_limits<float>::infinity();
    if ((bounds.min.x == inf && bounds.min.y == inf && bounds.min.z == inf) || (bounds.max.x == -inf && bounds.max.y == -inf && bounds.max.z == -inf))
        return;
    const Vector3f center = (bounds.min + bounds.max) * 0.5f;
    const Vector3f extent = (bounds.max - bounds.min) * 0.5f;
    CanvasBatchIntermediateRenderer* renderer =
        CanvasBatchIntermediateRenderer::Create(this, m_BatchOutput.m_GeometryBuffers, m_BatchOutput.m_ChannelMask, matrix, emissionIndex,
                                                AABB(center, extent), batch.materialID, layer, camera, BatchUsesClipRect(batch));
    if (renderer == nullptr)
        return;
    const Canvas& sortingRoot = GetSortingRoot();
    const uint32_t key = (uint32_t(int32_t(sortingRoot.GetSortingLayerValue()) + 32768) << 16) | uint32_t(int32_t(sortingRoot.GetSortingOrder()) + 32768);
    renderer->SetSortingWord(0xFFFFF00000000000ull | key);
    for (int32_t i = 0; i < batch.drawCallCount; ++i)
        renderer->AddDrawCall(m_BatchOutput.m_DrawCalls[size_t(batch.firstDrawCall + i)]);
}

bool Canvas::BatchUsesClipRect(const CanvasBatch& batch) const
{
    static const int32_t useClipRect = GetShaderPropertyID("_UseClipRect");
    for (int32_t i = 0; i < batch.drawCallCount; ++i)
    {
        const ShaderPropertySheet* sheet = m_BatchOutput.m_DrawCalls[size_t(batch.firstDrawCall + i)].sheet;
        if (sheet == nullptr)
            continue;
        const int index = sheet->FindProperty(useClipRect, kShaderPropFloat);
        if (index >= 0 && sheet->GetFloat(index) != 0.0f)
            return true;
    }
    return false;
}

Matrix4x4f Canvas::GetOverlayMatrix()
{
    const Vector2f size = GetDisplaySize(GetTargetDisplay());
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, size.x, 0.0f, size.y, -1000.0f, 1000.0f);
    Transform* rootTransform = GetRootCanvas().GetTransformPtr();
    m_OverlayMatrix = rootTransform != nullptr ? ortho * rootTransform->GetLocalToWorldMatrix() : ortho;
    return m_OverlayMatrix;
}

void Canvas::SetOverlayMatrices()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    device->SetProjectionMatrix(GetOverlayMatrix());
    device->SetViewMatrix(Matrix4x4f::identity);
    device->SetWorldMatrix(Matrix4x4f::identity);
}

void Canvas::DrawOverlay()
{
    WaitForBatches();
    size_t nested = 0;
    for (const CanvasBatch& batch : m_BatchOutput.m_Batches)
    {
        if (batch.isCanvasMarker != 0)
        {
            if (nested < m_NestedCanvases.size())
                m_NestedCanvases[nested++]->DrawOverlay();
            continue;
        }
        SetOverlayMatrices();
        if (m_BatchOutput.m_GeometryBuffers != nullptr)
            DrawOverlayBatch(batch);
    }
    if (m_BatchOutput.m_Batches.empty())
        for (Canvas* child : m_NestedCanvases)
            child->DrawOverlay();
}

void Canvas::DrawOverlayBatch(const CanvasBatch& batch)
{
    Material* material = MaterialOf(batch.materialID);
    GfxDevice* device = GetGfxDevice();
    // Without the global state (a player that never made it) a pass sees only the material's values.
    static ShaderPassContext s_LocalContext;
    ShaderPassContext* context = GetGlobalShaderPassContext() != nullptr ? GetGlobalShaderPassContext() : &s_LocalContext;
    if (material == nullptr || device == nullptr)
        return;
    ClipKeywordScope keyword(*material, BatchUsesClipRect(batch));
    const CanvasGeometryBuffers& buffers = *m_BatchOutput.m_GeometryBuffers;
    const int passCount = material->GetPassCount();
    for (int pass = 0; pass < passCount; ++pass)
    {
        const int32_t channels = material->SetPass(pass, *context);
        if (channels == -1)
            continue;
        DrawCanvasDrawCalls(*device, buffers.vertexBuffer, buffers.indexBuffer, m_BatchOutput.m_ChannelMask, uint32_t(channels),
                            m_BatchOutput.m_DrawCalls.data() + batch.firstDrawCall, batch.drawCallCount);
    }
}
} // namespace UI
