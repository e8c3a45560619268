// A strip through a list of points set from scripts, for ropes, beams and similar effects. It has
// no mesh: each time a camera or a shadow-casting light is about to draw it, one batch for all
// line renderers of that view places every strip in one transient vertex buffer and the device's
// geometry jobs build them there; the node draws its range as a triangle strip.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector3.h"
#include "engine/render/lines/LineParameters.h"
#include "engine/render/loops/RenderNodeDraw.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/renderer/Renderer.h"

struct RendererUpdateContext;

// The points, shared with geometry jobs in flight like LineParameters (copy on write).
struct LinePositions
{
    explicit LinePositions(MemLabelId label_) : label(label_), points(label_) {}
    LinePositions(const LinePositions& other) : label(other.label), points(other.points) {}
    LinePositions& operator=(const LinePositions&) = delete;

    static LinePositions* Create(MemLabelId label);
    static LinePositions* Unshare(LinePositions* record);
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    MemLabelId label;
    std::atomic<int32_t> refCount{1};
    dynamic_array<Vector3f> points;
};

// BaseRenderer flag bits a strip renderer starts without.
inline constexpr uint32_t kStripClearedRendererFlags = 0x3EC00;
// A box taken through a matrix: centre transformed, extent through the absolute 3x3 part.
AABB TransformStripBox(const Matrix4x4f& matrix, const Vector3f& centre, const Vector3f& extent);

// Strips larger than this many bytes are refused.
inline constexpr uint64_t kMaxLineVertexBytes = 104857600;

// Strip positions p and vertices v of n points; nothing (v = 0) below two points.
struct LineVertexCounts
{
    uint32_t positions = 0;
    uint64_t vertices = 0;
};
LineVertexCounts CountLineVertices(uint32_t pointCount, bool loop, const LineParameters& params);
// The camera's view for strip building (an orthographic view moved to its near plane) and its inverse.
void ComputeGeometryViewMatrices(const RendererUpdateCameraData& camera, Matrix4x4f& view, Matrix4x4f& viewToWorld);
// The inverse of a viewer's matrix whose axes may be scaled, as transform-aligned strips use it.
Matrix4x4f InvertAlignmentViewer(const Matrix4x4f& viewerToWorld);

// The strip part of a node: the geometry record, the line draw callback, the lighting-data bit and
// the kind's flags.
inline constexpr uint32_t kLineNodeFlags = 0x0C;
inline constexpr uint32_t kTrailNodeFlags = 0x0A;
void FillStripNode(RenderNode& node, PagedBuffer& allocator, const LineGeometry& geometry, uint32_t kindFlags);

// The per-kind queue fill of line and trail renderers: a node for each strip built for this view.
// The job form leaves renderers whose materials are not ready to the main thread.
template<class Strip, uint32_t Kind, bool JobForm>
uint32_t FillStripQueue(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count, uint32_t& consumed, uint32_t outputIndex)
{
    consumed = 0;
    for (; consumed < count; ++consumed)
    {
        const SceneNode& entry = entries[consumed];
        if ((entry.flags & kSceneNodeDisabled) != 0)
            continue;
        if (entry.renderer == nullptr || entry.renderer->GetRendererKind() != Kind)
            break;
        Strip& renderer = static_cast<Strip&>(*entry.renderer);
        if (renderer.GetGeometry().vertexCount == 0)
            continue;
        if constexpr (JobForm)
        {
            if (!BaseRenderer::AreMaterialsReadyForThreadedFill(renderer))
            {
                if (context.mainThreadFallback != nullptr)
                    context.mainThreadFallback->push_back(&renderer);
                continue;
            }
        }
        renderer.template FillStripRenderNode<JobForm>(context.queue->nodes[outputIndex], *context.allocator, context.lightProbes);
        ++outputIndex;
    }
    return outputIndex;
}

// What one geometry job builds; it holds a reference on both records until it ends.
struct LineGeometryJobData
{
    LineParameters* parameters;
    LinePositions* positions;
    Matrix4x4f alignment;
    Matrix4x4f viewToWorld;
    uint32_t positionCount;
    float shadowBias;
    bool loop;
};

class LineRenderer : public Renderer
{
    REDER_DECLARE_CLASS(LineRenderer, Renderer)
    REDER_DECLARE_TRANSFER()
public:
    explicit LineRenderer(MemLabelId label);
    ~LineRenderer() override;

    void AwakeAfterLoad(AwakeMode mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    uint32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context) override;
    void QueueUpdate() override;

    // Script operations.
    void SetPositionCount(int count);
    int GetPositionCount() const { return int(m_Positions->points.size()); }
    void SetPosition(int index, const Vector3f& position);
    Vector3f GetPosition(int index) const { return m_Positions->points[size_t(index)]; }
    void SetStartWidth(float width);
    void SetEndWidth(float width);
    void SetUseWorldSpace(bool on);
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetLoop(bool on) { m_Loop = on; }
    bool GetLoop() const { return m_Loop; }

    const LineParameters& GetParameters() const { return *m_Parameters; }
    float GetWidthMultiplier() const { return m_Parameters->widthMultiplier; }
    // Copy on write: a job or another renderer holding the record keeps its value.
    void SetWidthMultiplier(float value) { GetWritableParameters().widthMultiplier = value; }
    // Private to this renderer from here on: jobs in flight keep the old version.
    LineParameters& GetWritableParameters();
    const LinePositions& GetPositionsRecord() const { return *m_Positions; }
    const LineGeometry& GetGeometry() const { return m_Geometry; }
    LineVertexCounts GetVertexCounts() const;

    // Bounds, matrices and scene bounds from the world matrix (the renderer update manager's job).
    void UpdateTransformInfo(RendererUpdateContext& context, const Matrix4x4f& matrix, uint32_t transformType);
    // The renderer update manager's batch job over lines whose transforms changed.
    static void UpdateTransformInfos(RendererUpdateContext& context, const TransformAccess* accesses, uint32_t count);
    // One batch for the line renderers of a view: counts, one transient buffer, one job each.
    static void PrepareGeometry(BaseRenderer* const* renderers, int count, const RendererUpdateCameraData& camera);
    // The job's records and matrices for this renderer and view.
    void SetupGeometryJobData(LineGeometryJobData& job, const Matrix4x4f& view, const Matrix4x4f& viewToWorld, uint32_t positionCount,
                              bool shadowView) const;
    static void GeometryJob(GeometryJobDesc* desc);
    // The queue fill of kind 6 on the main thread and on job threads.
    static uint32_t PrepareRenderNodes(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count, uint32_t& consumed,
                                       uint32_t outputIndex);
    static uint32_t PrepareRenderNodesThreaded(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count,
                                               uint32_t& consumed, uint32_t outputIndex);
    // A queued node: the common part (materials, properties, probes) and the strip.
    template<bool JobForm>
    void FillStripRenderNode(RenderNode& node, PagedBuffer& allocator, const LightProbeContext* lightProbes)
    {
        FillQueuedNode<JobForm>(node, allocator, lightProbes, GetMaterialCount());
        FillStripNode(node, allocator, m_Geometry, kLineNodeFlags);
    }

    static void InitializeClass();
    static void CleanupClass();
    // The animation module's binding of "m_Parameters.widthMultiplier": made when that module
    // starts and freed at engine clean-up (both live with the module, which lies above this one).
    static void InitializeAnimationBindings();
    static void CleanupAnimationBindings();

private:
    bool m_UseWorldSpace = true;
    bool m_Loop = false;
    LineParameters* m_Parameters = nullptr;
    LinePositions* m_Positions = nullptr;
    LineGeometry m_Geometry;
};

template<class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    if constexpr (TransferFunction::kIsReading)
        m_Positions = LinePositions::Unshare(m_Positions);
    TransferArray(transfer, m_Positions->points, "m_Positions", sizeof(Vector3f));
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
        m_Parameters = LineParameters::Unshare(m_Parameters);
    transfer.Transfer(*m_Parameters, "m_Parameters");
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
    transfer.Transfer(m_Loop, "m_Loop");
}
