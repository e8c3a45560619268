// The component that draws the particles of the ParticleSystem on its GameObject: render mode,
// sorting, size limits, alignment, pivot, flip, vertex streams and up to four particle meshes.
// Each frame the geometry preparation fills its draw record and the render nodes copy it.
#pragma once
#include <cstdint>
#include <cstring>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/Vector3.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/objects/PPtr.h"
#include "engine/objects/Serialize.h"
#include "engine/particles/ParticleGeometryPlan.h"
#include "engine/particles/ParticleMeshGeometry.h"
#include "engine/particles/ParticleVertexStreams.h"
#include "engine/render/loops/RenderNodeDraw.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/renderer/Renderer.h"

class MeshVertexFormat;
class ParticleSystem;
class ParticleSystemParticles;
class ComputeBuffer;
class UVModule;
struct RendererUpdateContext;
struct RendererQueueFillContext;
struct SceneNode;
struct RenderNodeBatchEntry;

enum ParticleRenderMode : uint16_t
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretch = 1,
    kParticleRenderHorizontalBillboard = 2,
    kParticleRenderVerticalBillboard = 3,
    kParticleRenderMesh = 4,
    kParticleRenderNone = 5,
};

enum ParticleSortMode : uint16_t
{
    kParticleSortNone = 0,
    kParticleSortByDistance = 1,
    kParticleSortOldestInFront = 2,
    kParticleSortYoungestInFront = 3,
};

enum ParticleRenderAlignment : int32_t
{
    kParticleAlignView = 0,
    kParticleAlignWorld = 1,
    kParticleAlignLocal = 2,
    kParticleAlignFacing = 3,
    kParticleAlignVelocity = 4,
};

// Written by the geometry preparation each frame, copied into the render nodes.
struct ParticleRenderData
{
    uint32_t vertexByteOffset = 0;
    uint32_t indexByteOffset = 0;
    uint32_t particleCount = 0;
    ParticleMeshTable meshes;
    uint32_t vertexStride = 0;
    uint32_t trailVertexCount = 0;
    uint32_t trailVertexByteOffset = 0;
    bool trailLightingData = false;
    int32_t instancingFence = -1;
    int32_t geometryFence = -1;
    int32_t trailFence = -1;
    uint32_t spriteTexture = 0;
    uint32_t spriteBatchKey = 0;
    ScratchChunk vertexChunk;
    ScratchChunk indexChunk;
    // Quads of the shared index list the draws slice the particles into.
    uint32_t sharedQuads = 0;
    // The layout the vertices were written in; the node copy adds the mode and the mask.
    MeshVertexFormat* vertexFormat = nullptr;
    uint16_t renderMode = 0;
    int32_t maskInteraction = 0;
    // The trail strips, drawn with the second material.
    LineGeometry trailGeometry;
    // Instanced mesh particles: the meshes drawn and the buffer of their instance records.
    Mesh* instancedMeshes[kMaxParticleMeshes] = {};
    ComputeBufferID instanceBuffer = 0;
};

// A particle system's box (centre, extent in simulation space) as the renderer's world and local
// bounds. World simulation keeps the box and takes it back through worldToLocal; otherwise view
// aligned billboards widen each axis of the matrix to the largest system scale, so the box holds
// quads turned towards any camera.
struct ParticleRendererBounds
{
    AABB world;
    AABB local;
};
ParticleRendererBounds ComputeParticleRendererBounds(const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal, const Vector3f& centre,
                                                     const Vector3f& extent, bool worldSimulation, bool viewAligned, const Vector3f& systemScale);

// The shared vertex format of a stream layout (null when it declares no channel).
MeshVertexFormat* GetParticleVertexFormat(const ParticleVertexStreamLayout& layout);
// The stored form's old stream mask, bit by bit, as stream lists.
void ConvertVertexStreamMask(uint32_t mask, uint8_t (&streams)[kVertexStreamListBytes]);
// Triangle lists from a strip, degenerate triangles dropped, odd ones turned back.
void ConvertStripToTriangles(const uint32_t* strip, size_t count, dynamic_array<uint32_t>& out);
// Ends an instancing job of the records of an instance buffer (any copy of its fence), so the
// records are in the buffer; the fence reads -1 afterwards.
void EndParticleInstancingJob(int32_t& fence);

struct ParticleSystemModules;

// A geometry job's per-particle arrays, in one temporary block: colours (by particle), sheet
// frames when the texture sheet animates, the draw order when the renderer sorts. Freed on every
// way out of the job's generation.
struct ParticleSystemGeometryScratch
{
    ColorRGBA32* colors = nullptr;
    float* sheetFrames = nullptr;
    ParticleSortPair* sortOrder = nullptr;

    ParticleSystemGeometryScratch() = default;
    ~ParticleSystemGeometryScratch() { Release(); }
    ParticleSystemGeometryScratch(const ParticleSystemGeometryScratch&) = delete;
    ParticleSystemGeometryScratch& operator=(const ParticleSystemGeometryScratch&) = delete;

    void Allocate(uint32_t count, bool withSheetFrames, bool withSortOrder);
    void Release();
};

// The editor hints of the stored form: toggles and the alignment, the pivot and flip vectors.
inline constexpr uint32_t kParticleRendererToggleMetaFlag = 0x800000;
inline constexpr uint32_t kParticleRendererVectorMetaFlag = 0x200000;

class ParticleSystemRenderer : public Renderer
{
    REDER_DECLARE_CLASS(ParticleSystemRenderer, Renderer)
    REDER_DECLARE_TRANSFER()
public:
    explicit ParticleSystemRenderer(MemLabelId label);

    void AwakeAfterLoad(AwakeMode mode) override;
    // A system that is not to be drawn stops following its transform; drawn again, its bounds
    // are recomputed.
    void SetVisibleFlag(bool allowed) override;
    // A culled system resumes when seen; unseen, it may pause by its culling mode.
    void BecameVisible() override;
    void BecameInvisible() override;
    // "_MaskInteractionEnabled" in the renderer's own property block: 1 when the particles
    // interact with sprite masks.
    void UpdateMaskInteractionProperty();
    void CleanupBeforeDestroy() override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void QueueUpdate() override;
    // Material 0's shader decides the stream layout: changing it makes the layout again.
    void SetMaterial(InstanceID material, int index) override;
    uint32_t FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context) override;
    // Nodes batch when these agree: stream layout, trail kind, sprite texture, mesh index size and
    // instancing, mask.
    uint32_t ComputeBatchKey(const ParticleRenderData& data, bool instancing) const;

    // One view's particle geometry: every renderer's ranges in one vertex and one index chunk, one
    // geometry job each and one for the shared quad list.
    static void PrepareGeometry(BaseRenderer* const* renderers, int count, const RendererUpdateCameraData& camera);
    // The prepared renderers' particle jobs, in one vertex and one index chunk.
    static void ScheduleParticleJobs(GfxDevice& device, const dynamic_array<ParticleSystemRenderer*>& prepared, const dynamic_array<ParticleSystem*>& systems,
                                     const dynamic_array<ParticleGeometryRequest>& requests, dynamic_array<ParticleMeshTable>& meshTables,
                                     const RendererUpdateCameraData& camera);
    // One trail job for each system with trails to draw.
    static void PrepareTrailGeometry(GfxDevice& device, ParticleSystemRenderer* const* renderers, ParticleSystem* const* systems, size_t count,
                                     const RendererUpdateCameraData& camera);
    // Job side, before a generator: the camera velocity and the fixed axes into camera space, the
    // normal bend, the draw order when sorting, and the particles' colours and sheet frames.
    static void BeginGeometryJob(const ParticleSystemModules& modules, ParticleSystemGeometryScratch& scratch, const ParticleSystemParticles& particles,
                                 uint32_t count, uint16_t sortMode, ParticleViewBlock& view, const BillboardSettings& settings);
    // Every listed node's particle ranges in one device call (trail-material items draw none),
    // with the first node's mask stencil state; the single-node form lists one.
    static void DrawBillboardParticles(const RenderNodeQueue& queue, const RenderNodeBatchEntry* items, int count, uint32_t channels);
    static void DrawParticleRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channels, int subMeshIndex);
    // Every listed node's mesh particles (trail-material items draw their trails) in one call.
    static void DrawMeshParticles(const RenderNodeQueue& queue, const RenderNodeBatchEntry* items, int count, uint32_t channels);
    static void DrawMeshParticleRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channels, int subMeshIndex);

    // The renderer-update callback: the system's particle box as the local and world bounds.
    void UpdateBounds(RendererUpdateContext& context, const Matrix4x4f& matrix, uint32_t transformType);

    void ResetSettings();
    void UpdateCachedMeshes();
    // A mesh we use is going away: the slots that cache it are cleared, the others kept.
    void OnMeshDeleted(const MessageData& data);
    int GetMeshCount() const;
    int GetCachedMeshCount() const;
    Mesh* GetCachedMesh(int index) const { return m_CachedMeshes[index]; }
    const dynamic_array<uint32_t>& GetStripIndices(int index) const { return m_StripIndices[index]; }
    const Vector3f& GetMeshBoundsMin() const { return m_MeshBoundsMin; }
    const Vector3f& GetMeshBoundsMax() const { return m_MeshBoundsMax; }
    static int PickMeshIndex(int meshCount, uint32_t particleSeed);
    // The leading usable meshes with a reference on each one's geometry, their index data and the
    // vertex and index totals of the particles that fit under the index limit. False when the
    // output needs 32-bit indices the device lacks.
    bool PrepareMeshRecords(ParticleMeshTable& table, const ParticleSystemParticles& particles, uint32_t count);

    // The layout the jobs use; rebuilt when the key was cleared or when forced.
    void UpdateVertexStreamLayout(bool force);
    const ParticleVertexStreamLayout& GetVertexStreamLayout() const { return m_Layout; }
    // The shared vertex format of the current layout.
    MeshVertexFormat* GetVertexFormat() const { return m_VertexFormat; }
    void InvalidateVertexStreamLayout() { m_Layout.key = 0; }
    bool CanUseProceduralInstancing() const;
    // Instanced meshes: each mesh's instance count, the record stride and record size, the instance
    // buffer (replaced once the GPU is done with it when too small or of another stride), the mesh
    // colour flag and the sheet's texture shift.
    void PrepareInstancedMeshData(ParticleMeshTable& table, const ParticleSystemParticles& particles, uint32_t count, uint32_t viewFlags,
                                  const UVModule& uv, uint16_t& recordSize);
    ComputeBuffer* GetInstanceBuffer() const { return m_InstanceBuffer; }
    // Waits for the instancing job of the last preparation; its records then are in the buffer.
    void EndInstancingJob();

    static void InitializeClass();
    static void CleanupClass();

private:
    template<bool Deferred>
    static uint32_t PrepareNodes(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count, uint32_t& consumed,
                                 uint32_t outputIndex);

public:

    // The three stencil states of masked batches (off, inside, outside), made on the device's
    // initialise event and forgotten on its shutdown; the device owns them.
    static void CreateMaskStencilStates();
    static void ReleaseMaskStencilStates();
    // Null for a device that is not the one they were made on.
    static const DeviceStencilState* GetMaskStencilState(const GfxDevice& device, int32_t interaction);

    // The render-node queue's fills of kind-7 renderers; the deferred form runs on job threads and
    // hands renderers whose materials are not ready back to the main thread.
    static uint32_t PrepareRenderNodes(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count, uint32_t& consumed,
                                       uint32_t outputIndex);
    static uint32_t PrepareRenderNodesDeferred(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count,
                                               uint32_t& consumed, uint32_t outputIndex);
    // The particle part of a node: the copy of the render data and the draw callbacks.
    void FillParticleNode(RenderNode& node, PagedBuffer& allocator) const;

    ParticleRenderData& GetRenderData() { return m_RenderData; }
    const ParticleRenderData& GetRenderData() const { return m_RenderData; }

    uint16_t m_RenderMode = kParticleRenderBillboard;
    uint16_t m_SortMode = kParticleSortNone;
    float m_MinParticleSize = 0.0f;
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    float m_NormalDirection = 1.0f;
    float m_ShadowBias = 0.0f;
    int32_t m_RenderAlignment = kParticleAlignView;
    Vector3f m_Pivot{0.0f, 0.0f, 0.0f};
    Vector3f m_Flip{0.0f, 0.0f, 0.0f};
    bool m_UseCustomVertexStreams = false;
    bool m_EnableGPUInstancing = true;
    bool m_ApplyActiveColorSpace = true;
    bool m_AllowRoll = true;
    uint8_t m_VertexStreams[kVertexStreamListBytes] = {};
    PPtr<Mesh> m_Mesh[kMaxParticleMeshes];
    int32_t m_MaskInteraction = 0;

private:
    void ReleaseCachedMeshes();
    void ReleaseInstanceBuffer();
    bool IsDrawableParticleMesh(const Mesh& mesh, const dynamic_array<uint32_t>& strip);
    template<class TransferFunction>
    void TransferVertexStreams(TransferFunction& transfer);
    template<class TransferFunction>
    void ConvertOldVersions(TransferFunction& transfer, uint16_t renderModeBefore, bool instancingBefore);

    ParticleVertexStreamLayout m_Layout;
    MeshVertexFormat* m_VertexFormat = nullptr;
    Vector3f m_MeshBoundsMin;
    Vector3f m_MeshBoundsMax;
    Mesh* m_CachedMeshes[kMaxParticleMeshes] = {};
    dynamic_array<uint32_t> m_StripIndices[kMaxParticleMeshes];
    bool m_InvalidMeshReported = false;
    ComputeBuffer* m_InstanceBuffer = nullptr;
    ParticleRenderData m_RenderData;
};

template<class TransferFunction>
void ParticleSystemRenderer::TransferVertexStreams(TransferFunction& transfer)
{
    int32_t count = 0;
    while (count < kMaxParticleVertexStreams && m_VertexStreams[count] != kVertexStreamEnd)
        ++count;
    if (!transfer.BeginArray("m_VertexStreams", "vector", count, 0))
        return;
    if constexpr (TransferFunction::kIsBuildingTypeTree)
    {
        uint8_t element = 0;
        transfer.Transfer(element, "data");
    }
    else if constexpr (TransferFunction::kIsReading)
    {
        // The list is fixed: the first 45 stored streams fill it, the rest are read and dropped.
        if (IsStoredCountPlausible(transfer, count, 1, "m_VertexStreams"))
        {
            int32_t kept = 0;
            for (int32_t i = 0; i < count; ++i)
            {
                uint8_t stream = 0;
                transfer.Transfer(stream, "data");
                if (kept < kMaxParticleVertexStreams)
                    m_VertexStreams[kept++] = stream;
            }
            m_VertexStreams[kept] = kVertexStreamEnd;
        }
        m_Layout.key = 0;
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
            transfer.Transfer(m_VertexStreams[i], "data");
    }
    transfer.EndArray();
    transfer.Align();
}

template<class TransferFunction>
void ParticleSystemRenderer::ConvertOldVersions(TransferFunction& transfer, uint16_t renderModeBefore, bool instancingBefore)
{
    if (transfer.IsVersionSmallerOrEqual(5))
        m_ApplyActiveColorSpace = false;
    if (transfer.IsVersionSmallerOrEqual(4))
    {
        m_EnableGPUInstancing = false;
        if (m_RenderMode != renderModeBefore || m_EnableGPUInstancing != instancingBefore)
            m_Layout.key = 0;
    }
    if (transfer.IsVersionSmallerOrEqual(3) && m_RenderMode == kParticleRenderMesh)
        m_RenderAlignment = kParticleAlignLocal;
    if (transfer.IsVersionSmallerOrEqual(3) && m_RenderMode == kParticleRenderStretch)
        m_Pivot = m_Pivot * 0.5f;
    if (transfer.IsVersionSmallerOrEqual(2))
    {
        int32_t mask = 27;
        transfer.Transfer(mask, "m_VertexStreamMask");
        ConvertVertexStreamMask(uint32_t(mask), m_VertexStreams);
        if (transfer.IsVersionSmallerOrEqual(1) && mask != 27)
            m_UseCustomVertexStreams = true;
        m_Layout.key = 0;
    }
}

template<class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    const uint16_t renderModeBefore = m_RenderMode;
    const bool instancingBefore = m_EnableGPUInstancing;
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_SortMode, "m_SortMode");
    transfer.Transfer(m_MinParticleSize, "m_MinParticleSize");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_ShadowBias, "m_ShadowBias");
    transfer.Transfer(m_RenderAlignment, "m_RenderAlignment", kParticleRendererToggleMetaFlag);
    transfer.Transfer(m_Pivot, "m_Pivot", kParticleRendererVectorMetaFlag);
    transfer.Transfer(m_Flip, "m_Flip", kParticleRendererVectorMetaFlag);
    transfer.Transfer(m_UseCustomVertexStreams, "m_UseCustomVertexStreams", kParticleRendererToggleMetaFlag);
    transfer.Transfer(m_EnableGPUInstancing, "m_EnableGPUInstancing", kParticleRendererToggleMetaFlag);
    transfer.Transfer(m_ApplyActiveColorSpace, "m_ApplyActiveColorSpace", kParticleRendererToggleMetaFlag);
    transfer.Transfer(m_AllowRoll, "m_AllowRoll", kParticleRendererToggleMetaFlag);
    transfer.Align();
    TransferVertexStreams(transfer);
    static const char* const kMeshNames[kMaxParticleMeshes] = {"m_Mesh", "m_Mesh1", "m_Mesh2", "m_Mesh3"};
    for (int i = 0; i < kMaxParticleMeshes; ++i)
        transfer.Transfer(m_Mesh[i], kMeshNames[i]);
    transfer.Transfer(m_MaskInteraction, "m_MaskInteraction");
    if constexpr (TransferFunction::kIsReading)
    {
        if (m_RenderMode != renderModeBefore || m_EnableGPUInstancing != instancingBefore)
            m_Layout.key = 0;
        ConvertOldVersions(transfer, renderModeBefore, instancingBefore);
    }
}
