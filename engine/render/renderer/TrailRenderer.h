// A strip behind a moving object. Whenever its transform moves it records the new world position
// with a time stamp (when far enough from the last one); points expire after m_Time seconds, the
// strip runs from the current position through the points, newest first, and its oldest end
// slides towards the next point as it ages. With autodestruct the GameObject goes once the trail
// has run empty. Geometry is built like a line's: one transient buffer and one job per trail.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/render/renderer/LineRenderer.h"

struct TrailPoint
{
    Vector3f position;
    float time = 0.0f;
    bool emitting = false;
};

// The point ring, shared with geometry jobs in flight (copy on write).
struct TrailPoints
{
    explicit TrailPoints(MemLabelId label_) : label(label_), ring(label_) {}
    TrailPoints(const TrailPoints& other) : label(other.label), ring(other.ring) {}
    TrailPoints& operator=(const TrailPoints&) = delete;

    static TrailPoints* Create(MemLabelId label);
    static TrailPoints* Unshare(TrailPoints* record);
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    MemLabelId label;
    std::atomic<int32_t> refCount{1};
    // Its size is the most points ever held at once.
    dynamic_array<TrailPoint> ring;
};

// What one trail's geometry job reads.
struct TrailGeometryJobData
{
    LineParameters* parameters;
    TrailPoints* points;
    Matrix4x4f alignment;
    Matrix4x4f viewToWorld;
    uint32_t positionCount;
    int32_t tail;
    Vector3f currentPosition;
    float now;
    float lifetime;
    float shadowBias;
    bool emitting;
};

// The five old colours of trails stored before the gradient existed.
struct StoredDeprecatedColors
{
    StoredColorRGBA32 colors[5];
    static const char* GetTypeString() { return "DeprecatedColors"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[5] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]", "m_Color[4]"};
        for (int i = 0; i < 5; ++i)
            transfer.Transfer(colors[i], kNames[i]);
    }
};

class TrailRenderer : public Renderer
{
    REDER_DECLARE_CLASS(TrailRenderer, Renderer)
    REDER_DECLARE_TRANSFER()
public:
    explicit TrailRenderer(MemLabelId label);
    ~TrailRenderer() override;

    void CheckConsistency() override;
    void ResetToDefaults() override;
    void OnAddedToScene() override;
    void OnRemovedFromScene() override;
    uint32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context) override;
    void QueueUpdate() override;

    // Script operations; a new time applies to points already recorded.
    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    bool GetAutodestruct() const { return m_Autodestruct; }
    void SetAutodestruct(bool on);
    bool GetEmitting() const { return m_Emitting; }
    void SetEmitting(bool on) { m_Emitting = on; }
    const LineParameters& GetParameters() const { return *m_Parameters; }
    LineParameters& GetWritableParameters();
    // The animated width: a copy is made first when jobs or other trails share the parameters.
    float GetWidthMultiplier() const { return m_Parameters->widthMultiplier; }
    void SetWidthMultiplier(float value) { GetWritableParameters().widthMultiplier = value; }

    int GetPointCount() const { return m_PointCount; }
    // Age order: 0 is the oldest live point.
    const TrailPoint& GetPoint(int age) const { return m_Points->ring[size_t((m_Tail + age) % int(m_Points->ring.size()))]; }
    size_t GetRingSize() const { return m_Points->ring.size(); }
    const LineGeometry& GetGeometry() const { return m_Geometry; }
    LineVertexCounts GetVertexCounts() const;

    void AddPoint(const Vector3f& position, float time);
    void AddPointIfFarEnough(const Vector3f& position, float time);
    // At render time an empty, armed trail with autodestruct hands its GameObject to the delayed destroy.
    void RemoveExpiredPoints(bool renderTime, float now);
    // The transform job: records a point when the transform moved (addPoint), then bounds and matrices.
    void UpdateTransformInfo(RendererUpdateContext& context, const Matrix4x4f& matrix, uint32_t transformType, bool addPoint, float now);
    // The strip's positions and width factors: the current position, then the points newest first,
    // the oldest slid towards the next by its age.
    static void BuildStripPositions(const TrailGeometryJobData& job, Vector3f* positions, float* widthFactors);
    // The renderer update manager's batch job: takes the add-point system's change with the renderer's own.
    static void UpdateTransformInfos(RendererUpdateContext& context, const TransformAccess* accesses, uint32_t count);
    static void PrepareGeometry(BaseRenderer* const* renderers, int count, const RendererUpdateCameraData& camera);
    // The job's records and matrices for this trail and view.
    void SetupGeometryJobData(TrailGeometryJobData& job, const Matrix4x4f& view, const Matrix4x4f& viewToWorld, uint32_t positionCount, float now,
                              bool shadowView) const;
    static void GeometryJob(GeometryJobDesc* desc);
    static uint32_t PrepareRenderNodes(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count, uint32_t& consumed,
                                       uint32_t outputIndex);
    static uint32_t PrepareRenderNodesThreaded(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count,
                                               uint32_t& consumed, uint32_t outputIndex);
    template<bool JobForm>
    void FillStripRenderNode(RenderNode& node, PagedBuffer& allocator, const LightProbeContext* lightProbes)
    {
        FillQueuedNode<JobForm>(node, allocator, lightProbes, GetMaterialCount());
        FillStripNode(node, allocator, m_Geometry, kTrailNodeFlags);
    }
    // The clock trails age by: the time manager's current time (0 without one).
    static float CurrentTime();

    static void InitializeClass();
    static void CleanupClass();

private:
    void ClearPoints();
    void ExtendPointBox(const Vector3f& point);

    bool m_BoundsDirty = true;
    bool m_HadPoints = false;
    TrailPoints* m_Points = nullptr;
    int32_t m_Head = 0;
    int32_t m_Tail = 0;
    int32_t m_PointCount = 0;
    Vector3f m_PointBoxMin;
    Vector3f m_PointBoxMax;
    LineParameters* m_Parameters = nullptr;
    float m_Time = 0.0f;
    float m_MinVertexDistance = 0.0f;
    bool m_Autodestruct = false;
    bool m_Emitting = true;
    LineGeometry m_Geometry;
};

template<class TransferFunction>
void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Time, "m_Time");
    if constexpr (TransferFunction::kIsReading)
        m_Parameters = LineParameters::Unshare(m_Parameters);
    transfer.Transfer(*m_Parameters, "m_Parameters");
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    transfer.Transfer(m_Emitting, "m_Emitting");
    if constexpr (TransferFunction::kIsReading)
    {
        if (transfer.IsVersionSmallerOrEqual(1))
        {
            float startWidth = 0.0f, endWidth = 0.0f;
            StoredDeprecatedColors colors;
            transfer.Transfer(startWidth, "m_StartWidth");
            transfer.Transfer(endWidth, "m_EndWidth");
            transfer.Transfer(colors, "m_Colors");
            m_Parameters->ConvertOldWidths(startWidth, endWidth);
            m_Parameters->ConvertOldColorRamp(colors.colors, 5);
        }
        if (!m_Autodestruct)
            m_HadPoints = false;
    }
}
