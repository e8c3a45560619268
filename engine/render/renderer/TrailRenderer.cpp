#include "engine/render/renderer/TrailRenderer.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GeometryJobs.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/DelayedCallManager.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/TimeManager.h"
#include "engine/objects/TransformChangeDispatch.h"
#include "engine/objects/TransformValues.h"
#include "engine/render/lines/LineBuilder.h"
#include "engine/render/lines/StripBatch.h"
#include "engine/render/nodes/RenderNodeQueuePrepare.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/serialize/TransferImplement.h"

REDER_IMPLEMENT_CLASS_WITH_CALLBACKS(TrailRenderer, "TrailRenderer", "", 96, kTypeConcrete, TrailRenderer::InitializeClass, nullptr,
                                     TrailRenderer::CleanupClass)
REDER_IMPLEMENT_TRANSFER(TrailRenderer)

namespace
{
constexpr uint32_t kTranslationRotationScale = 7;
int32_t s_AddPointSystem = -1;

uint64_t AddPointBit()
{
    return s_AddPointSystem < 0 ? 0 : uint64_t(1) << s_AddPointSystem;
}

const float kEmptyBoxEdge = std::numeric_limits<float>::infinity();
} // namespace

TrailPoints* TrailPoints::Create(MemLabelId label)
{
    return REDER_NEW(TrailPoints, label)(label);
}

TrailPoints* TrailPoints::Unshare(TrailPoints* record)
{
    if (record->refCount.load(std::memory_order_acquire) == 1)
        return record;
    TrailPoints* copy = REDER_NEW(TrailPoints, record->label)(*record);
    record->Release();
    return copy;
}

void TrailPoints::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        const MemLabelId owner = label;
        REDER_DELETE(this, owner);
    }
}

TrailRenderer::TrailRenderer(MemLabelId label)
    : Renderer(label, kRendererTrail), m_PointBoxMin(kEmptyBoxEdge, kEmptyBoxEdge, kEmptyBoxEdge), m_PointBoxMax(-kEmptyBoxEdge, -kEmptyBoxEdge, -kEmptyBoxEdge)
{
    m_Data.rendererData.m_RendererFlags &= ~kStripClearedRendererFlags;
    m_Points = TrailPoints::Create(label);
    m_Parameters = LineParameters::Create(label);
    m_Geometry.geometryFence = -1;
}

TrailRenderer::~TrailRenderer()
{
    m_Parameters->Release();
    m_Points->Release();
}

void TrailRenderer::CheckConsistency()
{
    GetWritableParameters().Validate();
}

void TrailRenderer::ResetToDefaults()
{
    Renderer::ResetToDefaults();
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    GetWritableParameters().Reset();
    ClearPoints();
}

void TrailRenderer::ClearPoints()
{
    m_Points = TrailPoints::Unshare(m_Points);
    m_Points->ring.clear_and_free();
    m_Head = m_Tail = m_PointCount = 0;
    m_PointBoxMin = Vector3f(kEmptyBoxEdge, kEmptyBoxEdge, kEmptyBoxEdge);
    m_PointBoxMax = Vector3f(-kEmptyBoxEdge, -kEmptyBoxEdge, -kEmptyBoxEdge);
}

void TrailRenderer::SetAutodestruct(bool on)
{
    m_Autodestruct = on;
    if (!on)
        m_HadPoints = false;
}

LineParameters& TrailRenderer::GetWritableParameters()
{
    m_Parameters = LineParameters::Unshare(m_Parameters);
    return *m_Parameters;
}

void TrailRenderer::OnAddedToScene()
{
    Renderer::OnAddedToScene();
    // A trail joining the scene records from its next move, not from where it was before.
    SetLastMatrixFrame(-1);
    Transform* transform = GetGameObject().GetTransform();
    if (transform != nullptr && s_AddPointSystem != -1)
    {
        TransformAccess access = transform->GetTransformAccess();
        GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, s_AddPointSystem, true);
    }
}

void TrailRenderer::OnRemovedFromScene()
{
    Renderer::OnRemovedFromScene();
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (transform != nullptr && s_AddPointSystem != -1)
    {
        TransformAccess access = transform->GetTransformAccess();
        if (access.hierarchy != nullptr)
            GetTransformChangeDispatch().SetSystemInterested(*access.hierarchy, access.index, s_AddPointSystem, false);
    }
}

void TrailRenderer::AddPoint(const Vector3f& position, float time)
{
    m_Points = TrailPoints::Unshare(m_Points);
    dynamic_array<TrailPoint>& ring = m_Points->ring;
    const int32_t size = int32_t(ring.size());
    if (m_PointCount == size)
    {
        // Full: the ring grows by one, its points moved to the front in age order.
        dynamic_array<TrailPoint> ordered(kMemTempAlloc);
        ordered.resize_uninitialized(size_t(m_PointCount));
        for (int32_t i = 0; i < m_PointCount; ++i)
            ordered[size_t(i)] = ring[size_t((m_Tail + i) % size)];
        ring.push_back(TrailPoint());
        for (int32_t i = 0; i < m_PointCount; ++i)
            ring[size_t(i)] = ordered[size_t(i)];
        m_Tail = 0;
        m_Head = m_PointCount;
    }
    else
    {
        m_Head = (m_Head + 1) % size;
    }
    ring[size_t(m_Head)] = TrailPoint{position, time, m_Emitting};
    ++m_PointCount;
}

void TrailRenderer::AddPointIfFarEnough(const Vector3f& position, float time)
{
    if (m_PointCount > 0)
    {
        const Vector3f& newest = m_Points->ring[size_t(m_Head)].position;
        if (!(m_MinVertexDistance * m_MinVertexDistance < SqrMagnitude(position - newest)))
            return;
    }
    AddPoint(position, time);
}

void TrailRenderer::RemoveExpiredPoints(bool renderTime, float now)
{
    bool removed = true;
    while (removed)
    {
        removed = false;
        const int32_t size = int32_t(m_Points->ring.size());
        if (m_PointCount >= 2)
        {
            // The oldest point lives until its successor expires: the strip's end slides along it.
            if (m_Points->ring[size_t((m_Tail + 1) % size)].time + m_Time < now)
                removed = true;
        }
        else if (m_PointCount == 1)
        {
            if (now > m_Points->ring[size_t(m_Tail)].time + m_Time)
                removed = true;
        }
        else
        {
            if (renderTime && m_Autodestruct && m_HadPoints && IsWorldPlaying() &&
                GetGameManagerByIndex(kManagerDelayedCallManager) != nullptr)
            {
                // Once: the destroy is pending from here on.
                m_HadPoints = false;
                DestroyObjectAfterDelay(GetGameObject(), -100.0f);
            }
            return;
        }
        if (removed)
        {
            m_Points = TrailPoints::Unshare(m_Points);
            m_Tail = (m_Tail + 1) % size;
            --m_PointCount;
            m_BoundsDirty = true;
        }
    }
    if (m_PointCount > 0)
        m_HadPoints = true;
}

void TrailRenderer::ExtendPointBox(const Vector3f& point)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        m_PointBoxMin[axis] = std::min(m_PointBoxMin[axis], point[axis]);
        m_PointBoxMax[axis] = std::max(m_PointBoxMax[axis], point[axis]);
    }
}

void TrailRenderer::UpdateTransformInfo(RendererUpdateContext& context, const Matrix4x4f& matrix, uint32_t transformType, bool addPoint, float now)
{
    if (addPoint)
    {
        if (m_PointCount == 0 && GetLastMatrixFrame() != -1)
        {
            AddPoint(m_Data.worldMatrix.GetPosition(), now);
            ExtendPointBox(m_Data.worldMatrix.GetPosition());
        }
        AddPointIfFarEnough(matrix.GetPosition(), now);
        RemoveExpiredPoints(false, now);
        if (m_BoundsDirty)
        {
            m_PointBoxMin = Vector3f(kEmptyBoxEdge, kEmptyBoxEdge, kEmptyBoxEdge);
            m_PointBoxMax = Vector3f(-kEmptyBoxEdge, -kEmptyBoxEdge, -kEmptyBoxEdge);
            for (int32_t i = 0; i < m_PointCount; ++i)
                ExtendPointBox(GetPoint(i).position);
            m_BoundsDirty = false;
        }
        else if (m_PointCount > 0)
        {
            ExtendPointBox(m_Points->ring[size_t(m_Head)].position);
        }
    }

    Vector3f lo = m_PointBoxMin, hi = m_PointBoxMax;
    if (lo.x > hi.x)
        lo = hi = Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f position = matrix.GetPosition();
    for (int axis = 0; axis < 3; ++axis)
    {
        lo[axis] = std::min(lo[axis], position[axis]);
        hi[axis] = std::max(hi[axis], position[axis]);
    }
    const float halfWidth = m_Parameters->widthMultiplier * 0.5f;
    const Vector3f centre = (hi + lo) * 0.5f;
    const Vector3f extent = (hi - lo) * 0.5f + Vector3f(halfWidth, halfWidth, halfWidth);
    Matrix4x4f inverse;
    Matrix4x4f::InvertAffine(matrix, inverse);
    m_Data.localBounds = TransformStripBox(inverse, centre, extent);
    ApplyRendererTransform(context, *this, matrix, transformType);
    m_Data.worldBounds = AABB(centre, extent);
    if (m_SceneSlot != -1 && context.sceneBounds != nullptr)
        context.sceneBounds[m_SceneSlot] = m_Data.worldBounds;
}

LineVertexCounts TrailRenderer::GetVertexCounts() const
{
    if (m_PointCount == 0)
        return LineVertexCounts();
    return CountLineVertices(uint32_t(m_PointCount) + 1, false, *m_Parameters);
}

void TrailRenderer::BuildStripPositions(const TrailGeometryJobData& job, Vector3f* positions, float* widthFactors)
{
    const uint32_t p = job.positionCount;
    const dynamic_array<TrailPoint>& ring = job.points->ring;
    const size_t size = ring.size();
    positions[0] = job.currentPosition;
    widthFactors[0] = job.emitting ? 1.0f : 0.0f;
    // Position p - 1 is the oldest point (the tail), position 1 the newest.
    for (uint32_t k = 0; k + 1 < p; ++k)
    {
        const TrailPoint& point = ring[(size_t(job.tail) + k) % size];
        positions[p - 1 - k] = point.position;
        widthFactors[p - 1 - k] = point.emitting ? 1.0f : 0.0f;
    }
    if (p >= 3)
    {
        const float oldest = ring[size_t(job.tail)].time;
        const float next = ring[(size_t(job.tail) + 1) % size].time;
        const float s = std::clamp((job.now - job.lifetime - oldest) / std::max(next - oldest, 1e-9f), 0.0f, 1.0f);
        positions[p - 1] = positions[p - 1] + (positions[p - 2] - positions[p - 1]) * s;
    }
}

void TrailRenderer::GeometryJob(GeometryJobDesc* desc)
{
    TrailGeometryJobData& job = *reinterpret_cast<TrailGeometryJobData*>(uintptr_t(desc->userData));
    if (desc->vertexOut != nullptr)
    {
        dynamic_array<Vector3f> positions(kMemTempJobAlloc);
        dynamic_array<float> widths(kMemTempJobAlloc);
        positions.resize_uninitialized(job.positionCount);
        widths.resize_uninitialized(job.positionCount);
        BuildStripPositions(job, positions.data(), widths.data());
        LineBuilder::Build(desc->vertexOut, desc->vertexCount, *job.parameters, job.alignment, job.viewToWorld, positions.data(), widths.data(),
                           job.positionCount, false, job.shadowBias);
    }
    job.points->Release();
    job.parameters->Release();
}

void TrailRenderer::UpdateTransformInfos(RendererUpdateContext& context, const TransformAccess* accesses, uint32_t count)
{
    const float now = CurrentTime();
    const uint64_t addPoint = AddPointBit();
    for (uint32_t i = 0; i < count; ++i)
    {
        const TransformAccess& access = accesses[i];
        Transform* transform = access.hierarchy->m_Transforms[access.index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        TrailRenderer* renderer = gameObject != nullptr ? gameObject->QueryComponent<TrailRenderer>() : nullptr;
        if (renderer == nullptr)
            continue;
        // The add-point system's change is taken here, with the renderer's own.
        uint64_t& changed = access.hierarchy->m_ChangedMasks[access.index];
        const bool moved = (changed & addPoint) != 0;
        changed &= ~addPoint;
        Matrix4x4f matrix = CalculateLocalToWorldMatrix(*access.hierarchy, access.index);
        const uint32_t type = access.hierarchy->GetWorldTransformType(access.index);
        renderer->UpdateTransformInfo(context, matrix, type, moved, now);
    }
}

uint32_t TrailRenderer::PrepareRenderNodes(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count, uint32_t& consumed,
                                           uint32_t outputIndex)
{
    return FillStripQueue<TrailRenderer, kRendererTrail, false>(context, entries, count, consumed, outputIndex);
}

uint32_t TrailRenderer::PrepareRenderNodesThreaded(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count,
                                                   uint32_t& consumed, uint32_t outputIndex)
{
    return FillStripQueue<TrailRenderer, kRendererTrail, true>(context, entries, count, consumed, outputIndex);
}

void TrailRenderer::SetupGeometryJobData(TrailGeometryJobData& job, const Matrix4x4f& view, const Matrix4x4f& viewToWorld, uint32_t positionCount,
                                         float now, bool shadowView) const
{
    job.parameters = m_Parameters;
    job.points = m_Points;
    job.positionCount = positionCount;
    job.tail = m_Tail;
    job.currentPosition = m_Data.worldMatrix.GetPosition();
    job.now = now;
    job.lifetime = m_Time;
    job.shadowBias = shadowView ? m_Parameters->shadowBias : 0.0f;
    job.emitting = m_Emitting;
    if (m_Parameters->alignment == kLineAlignmentTransformZ)
    {
        // Points are world positions: the viewer sits on the Z axis past the point box, the renderer's own position left out.
        const Matrix4x4f& m = m_Data.worldMatrix;
        const Vector3f half = m_PointBoxMin.x <= m_PointBoxMax.x ? (m_PointBoxMax - m_PointBoxMin) * 0.5f : Vector3f(0, 0, 0);
        const float reach = 1.0f + std::max(half.x, std::max(half.y, half.z));
        job.viewToWorld.SetPositionAndBasis(m.GetAxisZ() * reach, m.GetAxisX(), m.GetAxisY(), m.GetAxisZ());
        job.alignment = InvertAlignmentViewer(job.viewToWorld);
    }
    else
    {
        job.alignment = view;
        job.viewToWorld = viewToWorld;
    }
}

void TrailRenderer::QueueUpdate()
{
    m_Geometry.vertexCount = 0;
    BaseRenderer::QueueUpdate();
}

void TrailRenderer::PrepareGeometry(BaseRenderer* const* renderers, int count, const RendererUpdateCameraData& camera)
{
    GfxDevice* device = GetGfxDevice();
    if (count <= 0 || device == nullptr)
        return;
    Matrix4x4f view, viewToWorld;
    ComputeGeometryViewMatrices(camera, view, viewToWorld);

    StripBatch batch(count, sizeof(TrailGeometryJobData));
    const float now = CurrentTime();
    for (int i = 0; i < count; ++i)
    {
        // Kind 5 renderers that are not components of this class (intermediate ones) have no strip here.
        TrailRenderer* component = dynamic_cast<TrailRenderer*>(renderers[i]);
        if (component == nullptr)
            continue;
        TrailRenderer& trail = *component;
        trail.m_Geometry.vertexCount = 0;
        trail.RemoveExpiredPoints(true, now);
        const LineVertexCounts counts = trail.GetVertexCounts();
        if (counts.vertices == 0)
            continue;
        const LineParameters& params = *trail.m_Parameters;
        // No size limit for trails: only a batch past one buffer's reach (StripBatch) is refused.
        const uint32_t stride = params.generateLightingData ? kLineVertexStrideWithNormals : kLineVertexStride;

        TrailGeometryJobData& job = batch.NextJob<TrailGeometryJobData>();
        trail.SetupGeometryJobData(job, view, viewToWorld, counts.positions, now, camera.isShadowView);
        job.parameters->AddRef();
        job.points->AddRef();

        batch.Add(trail.m_Geometry, stride, counts.vertices, params.generateLightingData);
    }
    if (batch.Schedule(*device, GeometryJob))
        return;
    for (int i = 0; i < batch.GetCount(); ++i)
    {
        batch.JobAt<TrailGeometryJobData>(i).parameters->Release();
        batch.JobAt<TrailGeometryJobData>(i).points->Release();
    }
}

uint32_t TrailRenderer::FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context)
{
    if (m_Geometry.vertexCount == 0)
        return ~0u;
    const uint32_t index = Renderer::FillRenderNode(queue, context);
    FillStripNode(queue.nodes[index], *context.allocator, m_Geometry, kTrailNodeFlags);
    return index;
}

float TrailRenderer::CurrentTime()
{
    return GetGameManagerByIndex(kManagerTimeManager) != nullptr ? float(GetTimeManager().GetCurTime()) : 0.0f;
}

void TrailRenderer::InitializeClass()
{
    s_AddPointSystem = GetTransformChangeDispatch().RegisterSystem("gTrailRendererAddPointSystem", kTranslationRotationScale);
    RendererUpdateCallbacksOfKind callbacks;
    callbacks.makeAll = MakeDefaultRendererUpdateContext;
    callbacks.makeOne = MakeDefaultRendererUpdateContextForOne;
    callbacks.finish = FinishDefaultRendererUpdateContext;
    callbacks.update = UpdateTransformInfos;
    GetRendererUpdateManager().RegisterKind(kRendererTrail, callbacks, AddPointBit());
    RegisterRenderNodeCallbacks(kRendererTrail, &FillRenderNodesOfKind<kRendererTrail, &PrepareRenderNodes, false>,
                                &FillRenderNodesOfKind<kRendererTrail, &PrepareRenderNodesThreaded, true>);
    GetRendererUpdateCallbacks(kRendererTrail).RegisterCallback(PrepareGeometry);
}

void TrailRenderer::CleanupClass()
{
    GetRendererUpdateCallbacks(kRendererTrail).UnregisterCallback(PrepareGeometry);
    RegisterRenderNodeCallbacks(kRendererTrail, nullptr, nullptr);
    GetRendererUpdateManager().UnregisterKind(kRendererTrail);
    if (s_AddPointSystem != -1)
        GetTransformChangeDispatch().UnregisterSystem(s_AddPointSystem);
    s_AddPointSystem = -1;
}
