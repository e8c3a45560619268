// What canvas renderers hand to batching and what batching hands to drawing: the fixed-size
// record of one renderer (or one nested-canvas marker), the canvas's list of them, and the
// batches, draw calls and GPU buffers one build produces. Renderers write the records on the main
// thread; batch jobs read them; the main thread waits for the jobs before it writes again.
#pragma once
#include <atomic>
#include <cstdint>
#include <limits>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"
#include "engine/render/mesh/SharedMeshData.h"

struct GfxBuffer;
class ShaderPropertySheet;

namespace UI
{
inline constexpr int kMaxCanvasMaterials = 8;

// A box kept as min and max; empty is min +inf, max -inf.
struct MinMaxBox
{
    Vector3f min{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    Vector3f max{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};

    bool IsEmpty() const { return !(min.x <= max.x && min.y <= max.y && min.z <= max.z); }
    void Encapsulate(const Vector3f& p);
    void Encapsulate(const MinMaxBox& other);
};
// The box taken through the matrix: all eight corners, then min and max.
MinMaxBox TransformMinMax(const MinMaxBox& box, const Matrix4x4f& matrix);

struct CanvasRenderList;

// A renderer's link to its record in a canvas's list.
struct RenderRegistration
{
    CanvasRenderList* m_List = nullptr;
    int32_t m_RenderDataIndex = -1;
    int32_t m_RegistrationIndex = -1;
    int32_t m_AbsoluteDepth = -1;

    bool IsRegistered() const { return m_List != nullptr; }
};

struct RenderData
{
    int32_t m_MaterialIDs[kMaxCanvasMaterials] = {};
    SubMesh m_SubMeshes[kMaxCanvasMaterials] = {};
    int32_t m_SubMeshCount = 0;
    int32_t m_TextureID = 0;
    int32_t m_AlphaTextureID = 0;
    Vector4f m_TexelSize{0, 0, 0, 0};
    SharedMeshGeometry* m_SharedMesh = nullptr; // a reference of its own
    int32_t m_Index = 0;
    Matrix4x4f m_Transform = Matrix4x4f::identity;
    MinMaxBox m_LocalBounds;
    MinMaxBox m_CanvasBounds;
    Vector4f m_RectMinNegMax{0, 0, 0, 0};
    Vector4f m_RectMaxNegMin{0, 0, 0, 0};
    ColorRGBAf m_Color{1, 1, 1, 1};
    float m_InheritedAlpha = 1.0f;
    Vector4f m_ClipRect{0, 0, 0, 0};
    uint8_t m_IsAlphaOnlyTexture = 0;
    uint8_t m_RectClipping = 0;
    uint8_t m_IsCanvasMarker = 0;
    uint8_t m_Coplanar = 1;
    uint8_t m_Cull = 0;
    uint8_t m_CullTransparentMesh = 0;

    // m_CanvasBounds, both rect forms and m_Coplanar from m_LocalBounds and m_Transform.
    void UpdateCanvasBounds();
    void SetSharedMesh(SharedMeshGeometry* mesh);
};

enum CanvasListFlags : uint16_t
{
    kListRebatch = 2,
    kListRecollect = 4,
};

struct CanvasRenderList
{
    Matrix4x4f m_RootWorldToLocal = Matrix4x4f::identity;
    dynamic_array<RenderRegistration*> m_Registrations;
    dynamic_array<RenderData> m_RenderData;
    uint32_t m_VertexCount = 0;
    uint32_t m_IndexCount = 0;
    uint16_t m_DirtyFlags = 0;
    // The owning canvas's batch fence: its collect job reads the records until it completes.
    JobFence* m_BatchFence = nullptr;

    // Appends a default record for the registration.
    void Register(RenderRegistration& registration);
    // Drops the record's mesh and forgets the registration, after the batch job.
    void Release(RenderRegistration& registration);
    // Detaches every registration, drops every mesh reference, empties both arrays, after the
    // batch job.
    void Clear();
    void WaitForBatchJob();
    RenderData& RecordOf(const RenderRegistration& registration) { return m_RenderData[size_t(registration.m_RenderDataIndex)]; }
};

// The canvas's device buffers; the canvas holds one reference, every batch renderer made from
// them one more.
struct CanvasGeometryBuffers
{
    std::atomic<int32_t> refCount{1};
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexBytes = 0;
    uint32_t indexBytes = 0;

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the buffers with the last reference.
    static void Release(CanvasGeometryBuffers* buffers);
};

struct CanvasBatch
{
    int32_t isCanvasMarker = 0;
    int32_t materialID = 0;
    int32_t firstDrawCall = 0;
    int32_t drawCallCount = 0;
};

struct CanvasDrawCall
{
    ShaderPropertySheet* sheet = nullptr; // counted
    int32_t primitive = -1;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

struct CanvasBatchOutput
{
    dynamic_array<CanvasBatch> m_Batches;
    dynamic_array<CanvasDrawCall> m_DrawCalls;
    int32_t m_UsedDrawCalls = 0;
    MinMaxBox m_Bounds;
    CanvasGeometryBuffers* m_GeometryBuffers = nullptr;
    uint32_t m_ChannelMask = 0;
    JobFence m_BatchFence;
    int32_t m_GeometryJobFence = -1;

    // The buffers are kept while only the canvas holds them and they are large enough.
    void EnsureGeometryBuffers(uint32_t vertexCount, uint32_t indexCount, uint32_t channelFlags);
    // Drops every sheet and the buffers (after the geometry job), frees both arrays.
    void Release();
};

// Vertex stride and channel mask of the canvas vertex for the additional-channel flags
// (1 uv1, 2 uv2, 4 uv3, 8 normal, 16 tangent).
uint32_t CanvasVertexStride(uint32_t channelFlags);
uint32_t CanvasChannelMask(uint32_t channelFlags);
uint32_t CanvasVertexStrideForMask(uint32_t channelMask);
} // namespace UI
