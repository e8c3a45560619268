#include "engine/render/renderer/LineRenderer.h"
#include <algorithm>
#include <cmath>
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GeometryJobs.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/TransformValues.h"
#include "engine/render/lines/LineBuilder.h"
#include "engine/render/lines/StripBatch.h"
#include "engine/render/nodes/RenderNodeQueuePrepare.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/serialize/FieldRenameRegistry.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(LineRenderer, "LineRenderer", "", 120, kTypeConcrete, LineRenderer::InitializeClass, nullptr,
                                     LineRenderer::CleanupClass)
REDER_IMPLEMENT_TRANSFER(LineRenderer)

void LineRenderer::GeometryJob(GeometryJobDesc* desc)
{
    LineGeometryJobData& job = *reinterpret_cast<LineGeometryJobData*>(uintptr_t(desc->userData));
    if (desc->vertexOut != nullptr)
        LineBuilder::Build(desc->vertexOut, desc->vertexCount, *job.parameters, job.alignment, job.viewToWorld, job.positions->points.data(),
                           nullptr, job.positionCount, job.loop, job.shadowBias);
    job.positions->Release();
    job.parameters->Release();
}

void LineRenderer::UpdateTransformInfos(RendererUpdateContext& context, const TransformAccess* accesses, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransformAccess& access = accesses[i];
        Transform* transform = access.hierarchy->m_Transforms[access.index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        LineRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<LineRenderer>() : nullptr;
        if (renderer == nullptr)
            continue;
        Matrix4x4f matrix = CalculateLocalToWorldMatrix(*access.hierarchy, access.index);
        const uint32_t type = access.hierarchy->GetWorldTransformType(access.index);
        renderer->UpdateTransformInfo(context, matrix, type);
    }
}

uint32_t LineRenderer::PrepareRenderNodes(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count, uint32_t& consumed,
                                          uint32_t outputIndex)
{
    return FillStripQueue<LineRenderer, kRendererLine, false>(context, entries, count, consumed, outputIndex);
}

uint32_t LineRenderer::PrepareRenderNodesThreaded(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count,
                                                  uint32_t& consumed, uint32_t outputIndex)
{
    return FillStripQueue<LineRenderer, kRendererLine, true>(context, entries, count, consumed, outputIndex);
}

AABB TransformStripBox(const Matrix4x4f& matrix, const Vector3f& centre, const Vector3f& extent)
{
    Vector3f out;
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = std::fabs(matrix.Get(axis, 0)) * extent.x + std::fabs(matrix.Get(axis, 1)) * extent.y + std::fabs(matrix.Get(axis, 2)) * extent.z;
    return AABB(matrix.MultiplyPoint3(centre), out);
}

LinePositions* LinePositions::Create(MemLabelId label)
{
    return REDER_NEW(LinePositions, label)(label);
}

LinePositions* LinePositions::Unshare(LinePositions* record)
{
    if (record->refCount.load(std::memory_order_acquire) == 1)
        return record;
    LinePositions* copy = REDER_NEW(LinePositions, record->label)(*record);
    record->Release();
    return copy;
}

void LinePositions::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        const MemLabelId owner = label;
        REDER_DELETE(this, owner);
    }
}

LineVertexCounts CountLineVertices(uint32_t pointCount, bool loop, const LineParameters& params)
{
    LineVertexCounts counts;
    if (pointCount < 2)
    {
        counts.positions = pointCount;
        return counts;
    }
    counts.positions = loop ? pointCount + 1 : pointCount;
    // 64 bits: large script counts would overflow 32 before the size check.
    const uint64_t p = counts.positions;
    const uint64_t corners = uint64_t(std::max(params.numCornerVertices, 0));
    counts.vertices = 2 * p + 2 * corners * (p + (loop ? 1 : 0) - 2);
    if (!loop && params.numCapVertices > 0)
        counts.vertices += 4 * uint64_t(params.numCapVertices) + 8;
    return counts;
}

void ComputeGeometryViewMatrices(const RendererUpdateCameraData& camera, Matrix4x4f& view, Matrix4x4f& viewToWorld)
{
    view = camera.worldToView;
    if (camera.orthographic)
    {
        Matrix4x4f nearShift;
        nearShift.SetTranslate(Vector3f(0.0f, 0.0f, camera.nearClip));
        view = nearShift * view;
    }
    Matrix4x4f::InvertAffine(view, viewToWorld);
}

Matrix4x4f InvertAlignmentViewer(const Matrix4x4f& viewerToWorld)
{
    const Vector3f x = viewerToWorld.GetAxisX(), y = viewerToWorld.GetAxisY(), z = viewerToWorld.GetAxisZ();
    const float meanSquared = (SqrMagnitude(x) + SqrMagnitude(y) + SqrMagnitude(z)) / 3.0f;
    Matrix4x4f inverse;
    if (meanSquared < 1e-30f)
        return inverse.SetZero();
    const float r = 1.0f / std::sqrt(meanSquared);
    Matrix4x4f normalised;
    normalised.SetBasis(x * r, y * r, z * r);
    if (std::fabs(normalised.GetDeterminant()) <= 1e-6f)
    {
        Matrix4x4f::Invert(viewerToWorld, inverse);
        return inverse;
    }
    // Rows are the normalised axes scaled once more by r: the inverse of a scaled rotation.
    inverse.SetBasisTransposed(x * (r * r), y * (r * r), z * (r * r));
    inverse.SetPosition(-inverse.MultiplyVector3(viewerToWorld.GetPosition()));
    return inverse;
}

LineRenderer::LineRenderer(MemLabelId label) : Renderer(label, kRendererLine)
{
    m_Data.rendererData.m_RendererFlags &= ~kStripClearedRendererFlags;
    m_Parameters = LineParameters::Create(label);
    m_Positions = LinePositions::Create(label);
    m_Geometry.geometryFence = -1;
}

LineRenderer::~LineRenderer()
{
    m_Parameters->Release();
    m_Positions->Release();
}

void LineRenderer::AwakeAfterLoad(AwakeMode mode)
{
    Renderer::AwakeAfterLoad(mode);
    MarkTransformDirty();
}

void LineRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    GetWritableParameters().Validate();
}

void LineRenderer::ResetToDefaults()
{
    Renderer::ResetToDefaults();
    m_UseWorldSpace = true;
    m_Positions = LinePositions::Unshare(m_Positions);
    m_Positions->points.clear();
    m_Positions->points.push_back(Vector3f(0.0f, 0.0f, 0.0f));
    m_Positions->points.push_back(Vector3f(0.0f, 0.0f, 1.0f));
    GetWritableParameters().Reset();
}

LineParameters& LineRenderer::GetWritableParameters()
{
    m_Parameters = LineParameters::Unshare(m_Parameters);
    return *m_Parameters;
}

void LineRenderer::SetPositionCount(int count)
{
    if (count < 0)
    {
        ErrorStringObject("LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!", GetInstanceID());
        count = 0;
    }
    m_Positions = LinePositions::Unshare(m_Positions);
    m_Positions->points.resize_initialized(size_t(count), Vector3f(0.0f, 0.0f, 0.0f));
    MarkTransformDirty();
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    m_Positions = LinePositions::Unshare(m_Positions);
    if (index < 0 || size_t(index) >= m_Positions->points.size())
        ErrorStringObject("LineRenderer.SetPosition index out of bounds!", GetInstanceID());
    else
        m_Positions->points[size_t(index)] = position;
    MarkTransformDirty();
}

void LineRenderer::SetStartWidth(float width)
{
    GetWritableParameters().SetStartWidth(width);
}

void LineRenderer::SetEndWidth(float width)
{
    GetWritableParameters().SetEndWidth(width);
}

void LineRenderer::SetUseWorldSpace(bool on)
{
    m_UseWorldSpace = on;
    MarkTransformDirty();
}

LineVertexCounts LineRenderer::GetVertexCounts() const
{
    return CountLineVertices(uint32_t(m_Positions->points.size()), m_Loop, *m_Parameters);
}

void LineRenderer::UpdateTransformInfo(RendererUpdateContext& context, const Matrix4x4f& matrix, uint32_t transformType)
{
    const dynamic_array<Vector3f>& points = m_Positions->points;
    AABB local, world;
    if (points.empty())
    {
        world = AABB(matrix.GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
        local = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    }
    else
    {
        Vector3f lo = points[0], hi = points[0];
        for (const Vector3f& point : points)
            for (int axis = 0; axis < 3; ++axis)
            {
                lo[axis] = std::min(lo[axis], point[axis]);
                hi[axis] = std::max(hi[axis], point[axis]);
            }
        const float halfWidth = m_Parameters->widthMultiplier * 0.5f;
        const Vector3f centre = (hi + lo) * 0.5f;
        const Vector3f extent = (hi - lo) * 0.5f + Vector3f(halfWidth, halfWidth, halfWidth);
        if (m_UseWorldSpace)
        {
            world = AABB(centre, extent);
            Matrix4x4f inverse;
            Matrix4x4f::InvertAffine(matrix, inverse);
            local = TransformStripBox(inverse, centre, extent);
        }
        else
        {
            local = AABB(centre, extent);
            world = TransformStripBox(matrix, centre, extent);
        }
    }
    m_Data.localBounds = local;
    ApplyRendererTransform(context, *this, matrix, transformType);
    // The point box itself, not the local box taken back through the matrix.
    m_Data.worldBounds = world;
    if (m_SceneSlot != -1 && context.sceneBounds != nullptr)
        context.sceneBounds[m_SceneSlot] = world;
}

void LineRenderer::QueueUpdate()
{
    m_Geometry.vertexCount = 0;
    BaseRenderer::QueueUpdate();
}

void LineRenderer::PrepareGeometry(BaseRenderer* const* renderers, int count, const RendererUpdateCameraData& camera)
{
    GfxDevice* device = GetGfxDevice();
    if (count <= 0 || device == nullptr)
        return;
    Matrix4x4f view, viewToWorld;
    ComputeGeometryViewMatrices(camera, view, viewToWorld);

    StripBatch batch(count, sizeof(LineGeometryJobData));
    for (int i = 0; i < count; ++i)
    {
        // Kind 6 renderers that are not components of this class (intermediate ones) have no strip here.
        LineRenderer* component = dynamic_cast<LineRenderer*>(renderers[i]);
        if (component == nullptr)
            continue;
        LineRenderer& line = *component;
        line.m_Geometry.vertexCount = 0;
        const LineVertexCounts counts = line.GetVertexCounts();
        if (counts.positions < 2 || counts.vertices == 0)
            continue;
        const LineParameters& params = *line.m_Parameters;
        const uint32_t stride = params.generateLightingData ? kLineVertexStrideWithNormals : kLineVertexStride;
        if (counts.vertices * stride > kMaxLineVertexBytes)
        {
            WarningStringObject("Attempting to render too many vertices in a LineRenderer. Reduce position count, or corner vertex count.",
                                line.GetInstanceID());
            continue;
        }

        LineGeometryJobData& job = batch.NextJob<LineGeometryJobData>();
        line.SetupGeometryJobData(job, view, viewToWorld, counts.positions, camera.isShadowView);
        job.parameters->AddRef();
        job.positions->AddRef();

        batch.Add(line.m_Geometry, stride, counts.vertices, params.generateLightingData);
    }
    if (batch.Schedule(*device, GeometryJob))
        return;
    for (int i = 0; i < batch.GetCount(); ++i)
    {
        batch.JobAt<LineGeometryJobData>(i).parameters->Release();
        batch.JobAt<LineGeometryJobData>(i).positions->Release();
    }
}

void LineRenderer::SetupGeometryJobData(LineGeometryJobData& job, const Matrix4x4f& view, const Matrix4x4f& viewToWorld, uint32_t positionCount,
                                        bool shadowView) const
{
    job.parameters = m_Parameters;
    job.positions = m_Positions;
    job.positionCount = positionCount;
    job.shadowBias = shadowView ? m_Parameters->shadowBias : 0.0f;
    job.loop = m_Loop;
    if (m_Parameters->alignment == kLineAlignmentTransformZ)
    {
        const Matrix4x4f& m = m_Data.worldMatrix;
        const Vector3f extent = m_Data.worldBounds.GetExtent();
        const float reach = 1.0f + std::max(extent.x, std::max(extent.y, extent.z));
        job.viewToWorld.SetPositionAndBasis(m.GetPosition() - m.GetAxisZ() * reach, m.GetAxisX(), m.GetAxisY(), -m.GetAxisZ());
        job.alignment = InvertAlignmentViewer(job.viewToWorld);
    }
    else
    {
        job.alignment = view;
        job.viewToWorld = viewToWorld;
    }
    if (!m_UseWorldSpace)
        job.alignment = job.alignment * m_Data.worldMatrix;
}

void FillStripNode(RenderNode& node, PagedBuffer& allocator, const LineGeometry& geometry, uint32_t kindFlags)
{
    const uint32_t customFlags = (geometry.hasNormalsAndTangents ? 1u : 0u) | kindFlags;
    auto* data = static_cast<LineGeometry*>(allocator.Reserve(int32_t(sizeof(LineGeometry))));
    *data = geometry;
    node.drawData = data;
    node.drawCallback = DrawLineRenderNode;
    node.callbackKind[0] = 1;
    node.callbackKind[1] = customFlags;
}

uint32_t LineRenderer::FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context)
{
    if (m_Geometry.vertexCount == 0)
        return ~0u;
    const uint32_t index = Renderer::FillRenderNode(queue, context);
    FillStripNode(queue.nodes[index], *context.allocator, m_Geometry, kLineNodeFlags);
    return index;
}

void LineRenderer::InitializeClass()
{
    RegisterFieldRename("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
    RendererUpdateCallbacksOfKind callbacks;
    callbacks.makeAll = MakeDefaultRendererUpdateContext;
    callbacks.makeOne = MakeDefaultRendererUpdateContextForOne;
    callbacks.finish = FinishDefaultRendererUpdateContext;
    callbacks.update = UpdateTransformInfos;
    GetRendererUpdateManager().RegisterKind(kRendererLine, callbacks);
    RegisterRenderNodeCallbacks(kRendererLine, &FillRenderNodesOfKind<kRendererLine, &PrepareRenderNodes, false>,
                                &FillRenderNodesOfKind<kRendererLine, &PrepareRenderNodesThreaded, true>);
    GetRendererUpdateCallbacks(kRendererLine).RegisterCallback(PrepareGeometry);
}

void LineRenderer::CleanupClass()
{
    GetRendererUpdateCallbacks(kRendererLine).UnregisterCallback(PrepareGeometry);
    RegisterRenderNodeCallbacks(kRendererLine, nullptr, nullptr);
    GetRendererUpdateManager().UnregisterKind(kRendererLine);
}
