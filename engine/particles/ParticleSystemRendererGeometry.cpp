// One view's particle geometry: preparation on the main thread, one geometry job per renderer and
// one for the shared quad list, and the render nodes that draw the renderers' ranges.
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/core/color/ColorUtility.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/memory/TempAllocScope.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GeometryJobs.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/render/mesh/SharedMeshData.h"
#include "engine/render/mesh/MeshRenderingData.h"
#include "engine/render/mesh/MeshBuffers.h"
#include "engine/materials/ComputeBuffer.h"
#include "engine/objects/GameObject.h"
#include "engine/particles/ParticleBillboards.h"
#include "engine/particles/ParticleDeviceGeometryPool.h"
#include "engine/particles/ParticleGeometryPlan.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemManager.h"
#include "engine/particles/ParticleSystemModules.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/particles/ParticleTrailGeometry.h"
#include "engine/render/lines/LineBuilder.h"
#include "engine/render/lines/StripBatch.h"
#include "engine/particles/modules/UVModule.h"
#include "engine/render/loops/RenderNodeDraw.h"
#include "engine/render/mesh/MeshVertexFormat.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/renderer/RendererScene.h"
#include "engine/render/renderer/RendererUpdateManager.h"
#include "engine/render/sprites/SpriteRenderNodes.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
constexpr int32_t kLinearColorSpace = 1;
constexpr uint32_t kTrailMaterialIndex = 1;

// What one billboard job reads; it holds the system's storage until it ends.
struct ParticleSystemGeometryJob
{
    ParticleSystemParticles* particles = nullptr;
    ParticleSystemModules* modules = nullptr;
    // Filled by the job itself before its generator runs.
    ColorRGBA32* colors = nullptr;
    float* sheetFrames = nullptr;
    // A copy of the sprite table, taken on the main thread.
    SpriteUVEntry* sprites = nullptr;
    uint32_t spriteCount = 0;
    bool spriteMode = false;
    ParticleViewBlock view;
    BillboardSettings settings;
    uint32_t count = 0;
    uint16_t sortMode = 0;
    // Custom streams: the effective list, the record size and the vertex stride.
    bool customStreams = false;
    uint8_t streams[kVertexStreamListBytes] = {};
    uint16_t recordSize = 0;
    uint16_t vertexStride = 0;
    // Mesh particles: the meshes (holding a reference on each one's geometry) and the settings.
    ParticleMeshTable meshes;
    MeshParticleSettings meshSettings;
    uint32_t vertexLimit = 65535;
};

void ReleaseMeshReferences(ParticleMeshTable& table)
{
    for (int k = 0; k < table.meshCount; ++k)
        if (table.records[k].meshData != nullptr)
            SharedGfxData::Release(table.records[k].meshData);
    table.meshCount = 0;
}

void GenerateMeshParticles(const ParticleSystemGeometryJob& job, const ParticleSortPair* order, void* vertexOut, void* indexOut)
{
    MeshParticleInput input;
    input.meshes = &job.meshes;
    input.particles = job.particles;
    input.count = job.count;
    input.colors = job.colors;
    input.sheetFrames = job.sheetFrames;
    input.sortOrder = order;
    input.spriteMode = job.spriteMode;
    input.sprites = job.sprites;
    input.spriteCount = job.spriteCount;
    input.vertexLimit = job.vertexLimit;
    GenerateMeshParticleGeometry(input, job.view, job.meshSettings, job.meshes.proceduralInstancing, vertexOut, indexOut);
}

void WriteQuadIndices(uint16_t* out, uint32_t quads)
{
    for (uint32_t q = 0; q < quads; ++q)
    {
        const uint16_t base = uint16_t(4 * q);
        const uint16_t pattern[6] = {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3)};
        std::memcpy(out + 6 * q, pattern, sizeof(pattern));
    }
}

// A value the generator writes into a listed stream's slot of the vertex's record copy.
void WriteSlot(uint8_t* record, const uint8_t* base, const uint8_t* slot, const void* value, size_t bytes)
{
    if (slot != nullptr)
        std::memcpy(record + (slot - base), value, bytes);
}

// The custom layout: the front channels the list names, then the particle's record with the
// per-vertex and per-particle slots filled in.
void WriteCustomVertices(uint8_t* out, const ParticleSystemGeometryJob& job, const BillboardVertex* vertices, const BillboardExtras* extras, uint32_t slots,
                         const uint8_t* records, const StreamSlotTable& table)
{
    const bool normal = table.slots[ParticleSystemVertexStream::Normal] != nullptr;
    const bool tangent = table.slots[ParticleSystemVertexStream::Tangent] != nullptr;
    const bool color = table.slots[ParticleSystemVertexStream::Color] != nullptr;
    const uint32_t recordSize = job.recordSize;
    for (uint32_t i = 0; i < slots; ++i)
    {
        const BillboardExtras& extra = extras[i];
        const float speed = Magnitude(extra.velocity);
        for (int j = 0; j < 4; ++j)
        {
            const BillboardVertex& v = vertices[4 * i + j];
            uint8_t* w = out;
            std::memcpy(w, &v.position, 12), w += 12;
            if (normal)
                std::memcpy(w, &v.normal, 12), w += 12;
            if (tangent)
                std::memcpy(w, extra.tangent, 16), w += 16;
            if (color)
                std::memcpy(w, &v.color, 4), w += 4;
            if (recordSize != 0)
            {
                std::memcpy(w, records + size_t(extra.particle) * recordSize, recordSize);
                const float uv[2] = {v.u, v.v};
                const float vertexIndex = float(j);
                WriteSlot(w, records, table.slots[ParticleSystemVertexStream::UV], uv, 8);
                WriteSlot(w, records, table.slots[ParticleSystemVertexStream::UV2], extra.uv2[j], 8);
                WriteSlot(w, records, table.slots[ParticleSystemVertexStream::Center], &extra.centre, 12);
                WriteSlot(w, records, table.slots[ParticleSystemVertexStream::VertexIndex], &vertexIndex, 4);
                WriteSlot(w, records, table.slots[ParticleSystemVertexStream::Velocity], &extra.velocity, 12);
                WriteSlot(w, records, table.slots[ParticleSystemVertexStream::Speed], &speed, 4);
            }
            out += job.vertexStride;
        }
    }
}

// Slots of billboards staged on the stack at a time before they go into the custom layout.
constexpr uint32_t kCustomBillboardSlots = 64;

void GenerateCustomBillboards(uint8_t* out, const ParticleSystemGeometryJob& job, BillboardInput input)
{
    const uint32_t slots = (job.count + 3) & ~3u;
    // At least one byte: the slot table marks the front streams present with the record pointer.
    TempAllocScope recordBlock(std::max<size_t>(size_t(slots) * job.recordSize, 1), 16);
    uint8_t* records = recordBlock.Get<uint8_t>();
    StreamSlotTable table;
    const ParticleStreamSource source = MakeParticleStreamSource(*job.particles, job.count, job.sheetFrames, job.view.sheetFrameCount);
    FillCustomStreamRecords(job.streams, records, job.recordSize, source, table, false);
    BillboardVertex vertices[4 * kCustomBillboardSlots];
    BillboardExtras extras[kCustomBillboardSlots];
    input.extras = extras;
    for (uint32_t first = 0; first < slots; first += kCustomBillboardSlots)
    {
        input.firstSlot = first;
        input.slotCount = std::min(kCustomBillboardSlots, slots - first);
        GenerateBillboardGeometry(vertices, job.view, job.settings, input);
        WriteCustomVertices(out + size_t(first) * 4 * job.vertexStride, job, vertices, extras, input.slotCount, records, table);
    }
}

// The job's set-up, then mesh particles or billboards; the scratch goes on every way out.
void GenerateParticleGeometry(ParticleSystemGeometryJob& job, void* vertexOut, void* indexOut)
{
    const ParticleSystemParticles& particles = *job.particles;
    const UVModule& uv = job.modules->uv;
    const bool withSheetFrames = uv.enabled && (uv.tilesX > 1 || uv.tilesY > 1 || uv.mode == kUVModeSprites);
    ParticleSystemGeometryScratch scratch;
    scratch.Allocate(job.count, withSheetFrames, job.sortMode >= kParticleSortByDistance && job.sortMode <= kParticleSortYoungestInFront);
    ParticleSystemRenderer::BeginGeometryJob(*job.modules, scratch, particles, job.count, job.sortMode, job.view, job.settings);
    job.colors = scratch.colors;
    job.sheetFrames = scratch.sheetFrames;
    const ParticleSortPair* order = scratch.sortOrder;
    if (job.meshes.meshCount > 0)
        GenerateMeshParticles(job, order, vertexOut, indexOut);
    else
    {
        BillboardInput input;
        input.particles = &particles;
        input.count = job.count;
        input.colors = job.colors;
        input.sheetFrames = job.sheetFrames;
        input.sortOrder = order;
        input.spriteMode = job.spriteMode;
        input.sprites = job.sprites;
        input.spriteCount = job.spriteCount;
        if (job.customStreams)
            GenerateCustomBillboards(static_cast<uint8_t*>(vertexOut), job, input);
        else
            GenerateBillboardGeometry(static_cast<BillboardVertex*>(vertexOut), job.view, job.settings, input);
    }
    job.colors = nullptr;
    job.sheetFrames = nullptr;
}

// The job's arrays, its mesh references and its hold on the storage.
void ReleaseParticleGeometryJob(ParticleSystemGeometryJob& job)
{
    REDER_FREE(kMemTempJobAlloc, job.sprites);
    job.sprites = nullptr;
    ReleaseMeshReferences(job.meshes);
    ParticleSystem::ReleaseParticles(job.particles, job.modules);
    job.particles = nullptr;
}

void ParticleGeometryJobMain(GeometryJobDesc* desc)
{
    ParticleSystemGeometryJob* job = reinterpret_cast<ParticleSystemGeometryJob*>(uintptr_t(desc->userData));
    if (job == nullptr)
    {
        if (desc->indexOut != nullptr)
            WriteQuadIndices(static_cast<uint16_t*>(desc->indexOut), desc->indexCount / 6);
        return;
    }
    if (desc->vertexOut != nullptr)
        GenerateParticleGeometry(*job, desc->vertexOut, desc->indexOut);
    ReleaseParticleGeometryJob(*job);
}

void ParticleGeometryJobFree(GeometryJobDesc* descs, int count)
{
    // Jobs the device never ran (their geometry did not fit) still hold what they were given.
    for (int i = 0; i < count; ++i)
    {
        ParticleSystemGeometryJob* job = reinterpret_cast<ParticleSystemGeometryJob*>(uintptr_t(descs[i].userData));
        if (job != nullptr && job->particles != nullptr)
            ReleaseParticleGeometryJob(*job);
    }
    REDER_FREE(kMemTempJobAlloc, descs);
}

// Clamp coefficients: at camera depth z the smallest world size is z x slope + offset.
void SetSizeLimits(ParticleViewBlock& view, const ParticleSystemRenderer& renderer, const RendererUpdateCameraData& camera)
{
    const float scale = std::max(view.systemScale.x, 1e-5f);
    const float tMin = renderer.m_MinParticleSize / scale, tMax = renderer.m_MaxParticleSize / scale;
    const float width = camera.frustumWidthAtFar;
    view.minSlope = view.maxSlope = view.minOffset = view.maxOffset = 0.0f;
    float& minimum = camera.orthographic ? view.minOffset : view.minSlope;
    float& maximum = camera.orthographic ? view.maxOffset : view.maxSlope;
    const float factor = camera.orthographic ? width : -width / camera.farClip;
    minimum = tMin * factor;
    maximum = tMax * factor;
    if (!std::isfinite(minimum))
        minimum = 0.0f;
    if (!std::isfinite(maximum))
    {
        view.maxSlope = 0.0f;
        view.maxOffset = -1.0f;
    }
}

MeshParticleSettings CopyMeshSettings(const ParticleSystemRenderer& renderer, const BillboardSettings& copied, const ParticleVertexStreamLayout& layout)
{
    MeshParticleSettings settings;
    settings.renderAlignment = copied.renderAlignment;
    settings.pivot = renderer.m_Pivot;
    settings.flip = renderer.m_Flip;
    settings.meshBoundsMin = renderer.GetMeshBoundsMin();
    settings.meshBoundsMax = renderer.GetMeshBoundsMax();
    settings.customStreams = renderer.m_UseCustomVertexStreams;
    std::memcpy(settings.streams, layout.streams, sizeof(settings.streams));
    settings.recordSize = layout.recordSize;
    settings.texCoordCount = layout.texCoordStreamCount;
    settings.rollAngle = copied.rollAngle;
    return settings;
}

// Texture-sheet bits and the frame count.
void SetSheetFlags(ParticleViewBlock& view, const UVModule& uv)
{
    const int tilesX = uv.enabled ? std::clamp(uv.tilesX, 1, 1023) : 1;
    const int tilesY = uv.enabled ? std::clamp(uv.tilesY, 1, 511) : 1;
    const bool spriteMode = uv.enabled && uv.mode == kUVModeSprites;
    const uint32_t mask = uint32_t(uv.uvChannelMask) & 0x3Fu;
    view.flags = (view.flags & ~0x3FFFFFFu) | uint32_t(tilesX) | (uint32_t(tilesY) << kParticleViewTilesYShift) | (mask << kParticleViewUVChannelShift);
    view.sheetFrameCount = spriteMode ? float(uv.spriteUVTable.size()) : float(tilesX * tilesY);
    if (mask != 0 && uv.enabled && (tilesX > 1 || tilesY > 1 || spriteMode))
        view.flags |= kParticleViewSheetActive;
}

// Particles turned towards their start direction are drawn in the system's local frame.
bool AlignsToDirection(const ParticleSystem& system)
{
    const ShapeModule& shape = system.GetModules().shape;
    return shape.enabled && shape.alignToDirection;
}

ParticleViewBlock BuildViewBlock(const ParticleSystem& system, const ParticleSystemRenderer& renderer, const RendererUpdateCameraData& camera)
{
    const ParticleSystemState& state = system.GetState();
    const ParticleSystemReadOnlyState& settings = system.GetReadOnlyState();
    const ParticleSystemModules& modules = system.GetModules();
    ParticleViewBlock view;
    view.worldToCamera = camera.worldToView;
    Matrix4x4f::InvertAffine(camera.worldToView, view.cameraToWorld);
    // World-space particles already hold world positions.
    if (settings.moveWithTransform == kSimulationSpaceWorld)
        view.simulationToWorld.SetIdentity();
    else
        view.simulationToWorld = state.simulationMatrix;
    view.systemRotation = state.emitterRotation;
    const Matrix4x4f depth = camera.worldToView * view.simulationToWorld;
    for (int column = 0; column < 4; ++column)
        view.depthPlane[column] = depth.Get(2, column);
    view.cameraVelocity = camera.velocity; // into camera space in the job
    view.systemScale = state.localScale;
    view.nearDistance = camera.nearClip;
    SetSizeLimits(view, renderer, camera);
    SetSheetFlags(view, modules.uv);
    if (renderer.m_ApplyActiveColorSpace && GetActiveColorSpace() == kLinearColorSpace)
        view.flags |= kParticleViewLinearColors;
    if (camera.orthographic)
        view.flags |= kParticleViewOrthographic;
    if (camera.isShadowView != 0)
        view.flags |= kParticleViewShadowCaster;
    if (SqrMagnitude(renderer.m_Flip) > 0.0f)
        view.flags |= kParticleViewFlipActive;
    if (settings.moveWithTransform == kSimulationSpaceLocal && settings.scalingMode == 0)
        view.flags |= kParticleViewScaledSimulation;
    if (AlignsToDirection(system))
        view.flags |= kParticleViewAlignToDirection;
    return view;
}

int32_t EffectiveAlignment(const ParticleSystem& system, const ParticleSystemRenderer& renderer)
{
    return AlignsToDirection(system) ? int32_t(kParticleAlignLocal) : renderer.m_RenderAlignment;
}

BillboardSettings CopySettings(const ParticleSystem& system, const ParticleSystemRenderer& renderer)
{
    BillboardSettings settings;
    settings.renderMode = renderer.m_RenderMode;
    settings.renderAlignment = EffectiveAlignment(system, renderer);
    settings.pivot = renderer.m_Pivot;
    settings.flip = renderer.m_Flip;
    settings.shadowBias = renderer.m_ShadowBias;
    settings.cameraVelocityScale = renderer.m_CameraVelocityScale;
    settings.velocityScale = renderer.m_VelocityScale;
    settings.lengthScale = renderer.m_LengthScale;
    settings.normalDirection = renderer.m_NormalDirection;
    settings.allowRoll = renderer.m_AllowRoll;
    return settings;
}

// The texture sheet's flip pair moves to the renderer (once the system's jobs are done with it).
void TakeSheetFlips(ParticleSystem& system, ParticleSystemRenderer& renderer)
{
    UVModule& uv = system.GetModules().uv;
    if (uv.flipU == 0.0f && uv.flipV == 0.0f)
        return;
    renderer.m_Flip.x = uv.flipU;
    renderer.m_Flip.y = uv.flipV;
    system.SyncJobs(true);
    uv.flipU = uv.flipV = 0.0f;
}

// The texture sheet's sprite data for the job (the renderer's sprite texture comes with it).
void PrepareSpriteData(ParticleSystemGeometryJob& job, ParticleSystemRenderer& renderer, ParticleSystem& system)
{
    UVModule& uv = system.GetModules().uv;
    renderer.GetRenderData().spriteTexture = uint32_t(uv.BuildSpriteUVTable());
    job.spriteMode = uv.enabled && uv.mode == kUVModeSprites;
    job.spriteCount = job.spriteMode ? uint32_t(uv.spriteUVTable.size()) : 0;
    if (job.spriteCount == 0)
        return;
    job.sprites = static_cast<SpriteUVEntry*>(REDER_MALLOC(kMemTempJobAlloc, job.spriteCount * sizeof(SpriteUVEntry)));
    std::memcpy(job.sprites, uv.spriteUVTable.data(), job.spriteCount * sizeof(SpriteUVEntry));
}
} // namespace

void ParticleSystemGeometryScratch::Allocate(uint32_t count, bool withSheetFrames, bool withSortOrder)
{
    Release();
    if (count == 0)
        return;
    const uint64_t n = (uint64_t(count) + 3) & ~uint64_t(3);
    const uint64_t bytes = (withSheetFrames ? 12 : 8) * n + (withSortOrder ? 8 * n : 0);
    uint8_t* block = static_cast<uint8_t*>(REDER_MALLOC_ALIGNED(kMemTempJobAlloc, size_t(bytes), 16));
    colors = reinterpret_cast<ColorRGBA32*>(block);
    sheetFrames = withSheetFrames ? reinterpret_cast<float*>(block + 4 * n) : nullptr;
    sortOrder = withSortOrder ? reinterpret_cast<ParticleSortPair*>(block + (withSheetFrames ? 8 : 4) * n) : nullptr;
}

void ParticleSystemGeometryScratch::Release()
{
    if (colors != nullptr)
        REDER_FREE(kMemTempJobAlloc, colors);
    colors = nullptr;
    sheetFrames = nullptr;
    sortOrder = nullptr;
}

void ParticleSystemRenderer::BeginGeometryJob(const ParticleSystemModules& modules, ParticleSystemGeometryScratch& scratch,
                                              const ParticleSystemParticles& particles, uint32_t count, uint16_t sortMode, ParticleViewBlock& view,
                                              const BillboardSettings& settings)
{
    view.cameraVelocity = view.worldToCamera.MultiplyVector3(view.cameraVelocity);
    if (scratch.sortOrder != nullptr)
    {
        ParticleSortInput sort;
        sort.count = count;
        sort.positionX = particles.position[0].data();
        sort.positionY = particles.position[1].data();
        sort.positionZ = particles.position[2].data();
        sort.agePercent = particles.agePercent.data();
        sort.inverseStartLifetime = particles.invStartLifetime.data();
        sort.viewFromSimulation = view.worldToCamera * view.simulationToWorld;
        sort.nearDistance = view.nearDistance;
        sort.orthographic = (view.flags & kParticleViewOrthographic) != 0;
        SortParticles(sort, sortMode, scratch.sortOrder);
    }
    if (scratch.colors != nullptr)
        ParticleSystem::EvaluateRenderColors(particles, modules, scratch.colors, (view.flags & kParticleViewLinearColors) != 0, scratch.sheetFrames);
    // Frames of the spare slots repeat the last particle's.
    const size_t n = (size_t(count) + 3) & ~size_t(3);
    if (scratch.sheetFrames != nullptr && count != 0)
        for (size_t i = count; i < n; ++i)
            scratch.sheetFrames[i] = scratch.sheetFrames[count - 1];
    // The fixed axes of horizontal and vertical quads.
    Vector3f axis1(-1.0f, 0.0f, 0.0f), axis2(0.0f, 0.0f, 1.0f);
    if (settings.renderMode == kParticleRenderVerticalBillboard)
    {
        axis2 = Vector3f(0.0f, 1.0f, 0.0f);
        const Vector3f side = Cross(axis2, view.worldToCamera.GetAxisZ());
        const float lengthSquared = SqrMagnitude(side);
        axis1 = lengthSquared <= 1e-30f ? Vector3f(0.0f, 0.0f, 0.0f) : side / std::sqrt(lengthSquared);
    }
    view.axis1 = view.worldToCamera.MultiplyVector3(axis1);
    view.axis2 = view.worldToCamera.MultiplyVector3(axis2);
    const float bend = std::cos(settings.normalDirection * 90.0f * 0.017453292f);
    view.normalBend = bend * (settings.renderMode == kParticleRenderBillboard ? 0.70710677f : 1.0f);
}

namespace
{

struct GeometryChunks
{
    ScratchChunk vertices, indices;
    bool pooled = false;
};

ScratchChunk DynamicChunk(GfxDevice& device, uint32_t kind, uint64_t bytes)
{
    ScratchChunk chunk;
    if (bytes > UINT32_MAX)
        return chunk;
    ScratchBufferHandle handle = AllocateTransientGeometryBuffer(device, kind, uint32_t(bytes));
    EndTransientGeometryWrite(device, handle, 0);
    chunk.buffer = handle.buffer;
    return chunk;
}

// Pooled buffers when the pool has them, else the device's dynamic buffers.
GeometryChunks AcquireChunks(GfxDevice& device, uint64_t vertexBytes, uint64_t indexBytes)
{
    GeometryChunks chunks;
    ParticleGeometryBufferPool* pool = GetParticleGeometryPool(device);
    ParticleGeometryChunk vertices, indices;
    if (pool != nullptr)
    {
        vertices = pool->Acquire(kParticleVertexBuffer, vertexBytes);
        indices = pool->Acquire(kParticleIndexBuffer, indexBytes);
    }
    chunks.pooled = vertices.valid && indices.valid;
    // Dynamic chunks in whole steps, so that frames of slightly different sizes share buffers.
    const auto roundUp = [](uint64_t bytes, uint64_t step) { return (bytes + step - 1) / step * step; };
    if (vertices.valid)
        chunks.vertices.buffer = static_cast<GfxBuffer*>(vertices.buffer), chunks.vertices.mapped = vertices.writePointer;
    else
        chunks.vertices = DynamicChunk(device, kScratchVertex, roundUp(vertexBytes, 65536));
    if (indices.valid)
        chunks.indices.buffer = static_cast<GfxBuffer*>(indices.buffer), chunks.indices.mapped = indices.writePointer;
    else
        chunks.indices = DynamicChunk(device, kScratchIndex, roundUp(indexBytes, 2048));
    return chunks;
}

struct TrailJobData
{
    TrailGeometryInput input;
    ParticleSystemParticles* particles;
    ParticleSystemModules* modules;
};

void ParticleGeometryJobTrail(GeometryJobDesc* desc)
{
    TrailJobData& job = *reinterpret_cast<TrailJobData*>(uintptr_t(desc->userData));
    if (desc->vertexOut != nullptr)
        GenerateTrailGeometry(job.input, desc->vertexOut, desc->vertexCount);
    ParticleSystem::ReleaseParticles(job.particles, job.modules);
}

// The largest start size a trail's width follows: with 3D sizes the mean of the axes a mesh
// (three) or a quad (two) spans.
float TrailSizeScale(const ParticleSystem& system, bool meshMode)
{
    const InitialModule& initial = system.GetModules().initial;
    const float x = std::max(MinMaxCurveValueRange(initial.startSize).second, 0.0f);
    if (!system.GetParticles().uses3DSize)
        return x;
    const float y = std::max(MinMaxCurveValueRange(initial.startSizeY).second, 0.0f);
    const float z = std::max(MinMaxCurveValueRange(initial.startSizeZ).second, 0.0f);
    return meshMode ? std::cbrt(x * y * z) : std::sqrt(x * y);
}

const ShaderPropertySheet& SpriteTextureSheet(uint32_t texture)
{
    static ShaderPropertySheet sheet(kMemRenderer);
    static const int32_t mainTex = GetShaderPropertyID("_MainTex");
    sheet.Clear(true);
    sheet.SetTexture(mainTex, int32_t(texture), 2, 0);
    return sheet;
}
} // namespace

namespace
{
// The block of one instanced job: the device fills the upload output before the job runs; the job
// record follows the header in the same allocation.
struct InstancedJobHeader
{
    ComputeBufferUploadOutput output;
    ParticleSystemGeometryJob* job;
};

// Runs on the device's workers: the records go into the upload memory, which finishing the job
// copies into the renderer's instance buffer.
void ParticleGeometryJobInstanced(ComputeBufferUploadOutput* output)
{
    InstancedJobHeader* header = reinterpret_cast<InstancedJobHeader*>(output);
    ParticleSystemGeometryJob& job = *header->job;
    GenerateParticleGeometry(job, output->data, nullptr);
    ReleaseParticleGeometryJob(job);
    job.~ParticleSystemGeometryJob();
    REDER_FREE(kMemTempJobAlloc, header);
}

// Instanced mesh particles: the job record for the records of the renderer's instance buffer; the
// draw then needs neither vertex nor index chunk. Without a buffer nothing is scheduled.
void PrepareInstancedJob(ParticleSystemRenderer& renderer, ParticleSystem& system, ParticleMeshTable& table, uint32_t count,
                         const RendererUpdateCameraData& camera, dynamic_array<ComputeBufferUploadJob>& instanced)
{
    TakeSheetFlips(system, renderer);
    void* block = REDER_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(InstancedJobHeader) + sizeof(ParticleSystemGeometryJob), 16);
    InstancedJobHeader* header = new (block) InstancedJobHeader{};
    header->job = new (static_cast<uint8_t*>(block) + sizeof(InstancedJobHeader)) ParticleSystemGeometryJob();
    ParticleSystemGeometryJob& job = *header->job;
    job.count = count;
    job.sortMode = renderer.m_SortMode;
    job.view = BuildViewBlock(system, renderer, camera);
    job.settings = CopySettings(system, renderer);
    if (!renderer.m_AllowRoll)
        job.settings.rollAngle = CalcCameraRollAngle(camera.rotation, job.view.cameraToWorld.GetAxisZ());
    PrepareSpriteData(job, renderer, system);
    job.meshSettings = CopyMeshSettings(renderer, job.settings, renderer.GetVertexStreamLayout());
    renderer.PrepareInstancedMeshData(table, system.GetParticles(), count, job.view.flags, system.GetModules().uv, job.meshSettings.recordSize);
    job.meshes = table;
    ParticleRenderData& data = renderer.GetRenderData();
    data.meshes = table;
    ComputeBuffer* buffer = renderer.GetInstanceBuffer();
    data.instanceBuffer = buffer != nullptr ? buffer->GetComputeBufferID() : 0;
    for (int k = 0; k < table.meshCount; ++k)
        data.instancedMeshes[k] = renderer.GetCachedMesh(k);
    job.particles = system.AcquireParticles();
    job.modules = &system.GetModules();
    const size_t bytes = size_t(count) * table.instanceStride;
    if (data.instanceBuffer == 0 || bytes == 0)
    {
        ReleaseParticleGeometryJob(job);
        job.~ParticleSystemGeometryJob();
        REDER_FREE(kMemTempJobAlloc, block);
        return;
    }
    data.instancingFence = AllocGeometryJobFence(false);
    ComputeBufferUploadJob upload;
    upload.fence = data.instancingFence;
    upload.output = &header->output;
    upload.buffer = buffer->GetGfxBuffer();
    upload.size = uint32_t(bytes);
    instanced.push_back(upload);
}

// Float positions, triangles (strips come converted) and no index past the vertices.
bool HasValidParticleGeometry(const Mesh& mesh, const dynamic_array<uint32_t>& strip)
{
    const SharedMeshGeometry& shared = mesh.GetSharedMeshData();
    const VertexData& vertices = shared.GetVertexData();
    const ChannelInfo& position = vertices.GetChannel(kMeshChannelPosition);
    if (!vertices.HasChannel(kMeshChannelPosition) || position.format != kVertexFmtFloat32 || position.GetComponents() < 3 || shared.m_SubMeshes.empty())
        return false;
    const uint32_t vertexCount = vertices.GetVertexCount();
    if (!strip.empty())
        return std::all_of(strip.begin(), strip.end(), [&](uint32_t index) { return index < vertexCount; });
    const SubMesh& subMesh = shared.m_SubMeshes[0];
    const uint64_t end = subMesh.firstByte + uint64_t(subMesh.indexCount) * shared.GetIndexElementSize();
    if (subMesh.topology != 0 || end > shared.m_IndexBuffer.size())
        return false;
    for (uint32_t i = 0; i < subMesh.indexCount; ++i)
        if (shared.GetIndexAt(subMesh.firstByte + i * shared.GetIndexElementSize()) >= vertexCount)
            return false;
    return true;
}
} // namespace

bool ParticleSystemRenderer::IsDrawableParticleMesh(const Mesh& mesh, const dynamic_array<uint32_t>& strip)
{
    if (HasValidParticleGeometry(mesh, strip))
        return true;
    if (!m_InvalidMeshReported)
        WarningStringObject(FormatString("Mesh %s cannot be drawn by particle system %s: it needs float positions and triangle indices within its vertices",
                                         mesh.GetName(), GetName())
                                .c_str(),
                            GetInstanceID());
    m_InvalidMeshReported = true;
    return false;
}

bool ParticleSystemRenderer::PrepareMeshRecords(ParticleMeshTable& table, const ParticleSystemParticles& particles, uint32_t count)
{
    const bool procedural = table.proceduralInstancing;
    table = ParticleMeshTable();
    table.proceduralInstancing = procedural;
    const bool wideIndices = GetGraphicsCaps().has32BitIndexBuffer;
    bool wideOutput = false;
    for (int k = 0; k < kMaxParticleMeshes; ++k)
    {
        Mesh* mesh = m_CachedMeshes[k];
        if (mesh == nullptr || !mesh->HasVertexData() || !IsDrawableParticleMesh(*mesh, m_StripIndices[k]))
            break;
        ParticleMeshRecord& record = table.records[k];
        record.meshData = mesh->AcquireSharedMeshData();
        record.vertexCount = record.meshData->GetVertexCount();
        if (!m_StripIndices[k].empty())
        {
            record.indexFormat = kMeshIndexFormat32;
            record.indexCount = uint32_t(m_StripIndices[k].size());
            record.indices = m_StripIndices[k].data();
        }
        else
        {
            const SubMesh& subMesh = record.meshData->m_SubMeshes[0];
            record.indexFormat = record.meshData->m_IndexFormat;
            record.indexCount = subMesh.indexCount;
            record.indices = record.meshData->m_IndexBuffer.data() + subMesh.firstByte;
        }
        wideOutput = wideOutput || record.indexFormat == kMeshIndexFormat32 || (wideIndices && uint64_t(record.vertexCount) * count > 65535);
        ++table.meshCount;
    }
    table.indexFormat = wideOutput ? 1u : 0u;
    if (table.meshCount == 0 || procedural)
        return true;

    const uint64_t limit = wideIndices ? UINT32_MAX : 65535u;
    uint64_t vertices = 0, indices = 0;
    uint32_t kept = 0;
    for (; kept < count; ++kept)
    {
        const int k = table.meshCount > 1 ? PickMeshIndex(table.meshCount, particles.randomSeed[kept]) : 0;
        const ParticleMeshRecord& record = table.records[k];
        if (vertices + record.vertexCount >= limit || indices + record.indexCount > UINT32_MAX)
            break;
        vertices += record.vertexCount;
        indices += record.indexCount;
    }
    if (kept < count && vertices != 0)
    {
        const uint64_t wanted = std::max<uint64_t>(limit + 1, uint64_t(count) * table.records[0].vertexCount);
        WarningStringObject(FormatString("Mesh particle system has too many vertices - some particles will be ignored (%llu exceeds limit of %llu)",
                                         (unsigned long long)wanted, (unsigned long long)limit)
                                .c_str(),
                            GetInstanceID());
    }
    table.totalVertexCount = uint32_t(vertices);
    table.totalIndexCount = uint32_t(indices);
    return !(wideOutput && !wideIndices);
}

void ParticleSystemRenderer::PrepareGeometry(BaseRenderer* const* renderers, int count, const RendererUpdateCameraData& camera)
{
    // Systems moved since their update build from where they are now; the renderers were told already.
    bool systemUpdated = ParticleSystem::UpdateAllTransforms(false);
    GfxDevice* device = GetGfxDevice();
    if (count <= 0 || device == nullptr)
        return;
    dynamic_array<ParticleSystemRenderer*> prepared(kMemTempAlloc), trailed(kMemTempAlloc);
    dynamic_array<ParticleSystem*> systems(kMemTempAlloc), trailSystems(kMemTempAlloc);
    dynamic_array<ParticleGeometryRequest> requests(kMemTempAlloc);
    dynamic_array<ParticleMeshTable> meshTables(kMemTempAlloc);
    dynamic_array<ComputeBufferUploadJob> instanced(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
    {
        ParticleSystemRenderer* renderer = dynamic_cast<ParticleSystemRenderer*>(renderers[i]);
        if (renderer == nullptr)
            continue;
        GameObject* owner = renderer->GetGameObjectPtr();
        ParticleSystem* system = owner != nullptr ? owner->QueryComponent<ParticleSystem>() : nullptr;
        ParticleRenderData& data = renderer->m_RenderData;
        renderer->EndInstancingJob();
        data.particleCount = 0;
        data.meshes = ParticleMeshTable();
        data.instanceBuffer = 0;
        if (system == nullptr)
            continue;
        systemUpdated = systemUpdated || system->IsJobPending();
        system->SyncJobs(false);
        const uint32_t n = uint32_t(std::min<size_t>(system->GetParticleCount(), UINT32_MAX));
        const bool meshMode = renderer->m_RenderMode == kParticleRenderMesh;
        const bool procedural = meshMode && renderer->CanUseProceduralInstancing();
        // A material that gained or lost its instancing pass changes the layout too.
        if (n != 0 || renderer->m_Layout.key == 0)
            renderer->UpdateVertexStreamLayout(procedural != renderer->m_Layout.instanced);
        if (n == 0 || renderer->m_Layout.vertexStride == 0 || (meshMode && (renderer->m_CachedMeshes[0] == nullptr || !renderer->m_CachedMeshes[0]->HasVertexData())))
            continue;
        data.particleCount = n;
        trailed.push_back(renderer);
        trailSystems.push_back(system);
        ParticleGeometryRequest request;
        request.particleCount = n;
        request.vertexStride = renderer->m_Layout.vertexStride;
        request.renderMode = renderer->m_RenderMode;
        ParticleMeshTable table;
        table.proceduralInstancing = procedural;
        if (table.proceduralInstancing)
        {
            renderer->PrepareMeshRecords(table, system->GetParticles(), n);
            if (table.meshCount != 0)
                PrepareInstancedJob(*renderer, *system, table, n, camera, instanced);
            continue;
        }
        if (meshMode)
        {
            if (!renderer->PrepareMeshRecords(table, system->GetParticles(), n))
            {
                WarningStringObject("Trying to render a mesh with 32 bit indices, but only 16 bit indices are supported on this platform.",
                                    renderer->GetInstanceID());
                ReleaseMeshReferences(table);
            }
            if (table.meshCount == 0 || table.totalIndexCount == 0)
            {
                ReleaseMeshReferences(table);
                continue;
            }
            request.meshVertexCount = table.totalVertexCount;
            request.meshIndexCount = table.totalIndexCount;
            request.meshIndexSize = table.indexFormat == 1 ? 4 : 2;
        }
        // Nothing to draw, or a stored mode no generator knows.
        if (renderer->m_RenderMode >= kParticleRenderNone)
            continue;
        prepared.push_back(renderer);
        systems.push_back(system);
        requests.push_back(request);
        meshTables.push_back(table);
    }
    if (!trailed.empty())
        PrepareTrailGeometry(*device, trailed.data(), trailSystems.data(), trailed.size(), camera);
    if (!prepared.empty())
        ScheduleParticleJobs(*device, prepared, systems, requests, meshTables, camera);
    if (!instanced.empty())
    {
        // The device tells the fence of each upload job as it schedules it. The uploads belong to
        // the device that owns the buffers, so finishing one (on its thread) updates them there.
        for (size_t k = 0; k < instanced.size(); ++k)
            ParticleSystemAddGeometryJobs();
        GfxDevice* owner = GetRealGfxDevice() != nullptr ? GetRealGfxDevice() : device;
        owner->ScheduleComputeBufferUploadJobs(ParticleGeometryJobInstanced, ParticleSystemGeometryJobsScheduled, instanced.data(), int(instanced.size()));
    }
    // A system finished its update only now: the renderers' bounds must catch up before culling reads them.
    if (systemUpdated)
        GetRendererUpdateManager().UpdateKind(GetRendererScene(), kRendererParticleSystem);
}

void ParticleSystemRenderer::ScheduleParticleJobs(GfxDevice& device, const dynamic_array<ParticleSystemRenderer*>& prepared,
                                                  const dynamic_array<ParticleSystem*>& systems, const dynamic_array<ParticleGeometryRequest>& requests,
                                                  dynamic_array<ParticleMeshTable>& meshTables, const RendererUpdateCameraData& camera)
{

    dynamic_array<ParticleGeometryRange> ranges(kMemTempAlloc);
    ranges.resize_uninitialized(requests.size());
    const ParticleGeometryPlan plan = PlanParticleGeometry(requests.data(), requests.size(), ranges.data());
    const GeometryChunks chunks = AcquireChunks(device, plan.vertexBytes, plan.indexBytes);
    if (chunks.vertices.buffer == nullptr || chunks.indices.buffer == nullptr)
    {
        for (size_t i = 0; i < prepared.size(); ++i)
        {
            prepared[i]->m_RenderData.particleCount = 0;
            ReleaseMeshReferences(meshTables[i]);
        }
        return;
    }

    const size_t jobCount = prepared.size() + 1;
    void* block = REDER_MALLOC(kMemTempJobAlloc, (sizeof(GeometryJobDesc) + sizeof(ParticleSystemGeometryJob)) * jobCount);
    GeometryJobDesc* descs = static_cast<GeometryJobDesc*>(block);
    ParticleSystemGeometryJob* jobs = reinterpret_cast<ParticleSystemGeometryJob*>(descs + jobCount);
    // Dynamic buffers are handed back at the frame's end: their jobs must finish in it.
    const int32_t fence = AllocGeometryJobFence(chunks.pooled);
    for (size_t i = 0; i < prepared.size(); ++i)
    {
        ParticleSystemRenderer& renderer = *prepared[i];
        ParticleSystem& system = *systems[i];
        TakeSheetFlips(system, renderer);
        ParticleSystemGeometryJob& job = *new (&jobs[i]) ParticleSystemGeometryJob();
        job.count = requests[i].particleCount;
        job.sortMode = renderer.m_SortMode;
        job.view = BuildViewBlock(system, renderer, camera);
        job.settings = CopySettings(system, renderer);
        if (!renderer.m_AllowRoll)
            job.settings.rollAngle = CalcCameraRollAngle(camera.rotation, job.view.cameraToWorld.GetAxisZ());
        PrepareSpriteData(job, renderer, system);
        const ParticleVertexStreamLayout& layout = renderer.m_Layout;
        job.customStreams = renderer.m_UseCustomVertexStreams;
        std::memcpy(job.streams, layout.streams, sizeof(job.streams));
        job.recordSize = layout.recordSize;
        job.vertexStride = layout.vertexStride;
        job.meshes = meshTables[i];
        job.meshSettings = CopyMeshSettings(renderer, job.settings, layout);
        job.vertexLimit = GetGraphicsCaps().has32BitIndexBuffer ? UINT32_MAX : 65535u;
        job.particles = system.AcquireParticles();
        job.modules = &system.GetModules();

        GeometryJobDesc& desc = descs[i];
        desc = GeometryJobDesc();
        desc.vertexCount = uint32_t(ranges[i].vertexCount);
        desc.vertexStride = ranges[i].vertexStride;
        desc.indexCount = uint32_t(ranges[i].indexCount);
        desc.indexStride = ranges[i].indexSize;
        desc.userData = uint64_t(reinterpret_cast<uintptr_t>(&job));

        ParticleRenderData& data = renderer.m_RenderData;
        data.vertexByteOffset = uint32_t(ranges[i].vertexByteOffset);
        data.indexByteOffset = uint32_t(ranges[i].indexByteOffset);
        data.vertexStride = ranges[i].vertexStride;
        data.sharedQuads = plan.sharedQuads;
        data.meshes = meshTables[i];
        data.geometryFence = fence;
        data.vertexChunk = chunks.vertices;
        data.indexChunk = chunks.indices;
        data.vertexFormat = renderer.GetVertexFormat();
    }
    GeometryJobDesc& quadList = descs[prepared.size()];
    quadList = GeometryJobDesc();
    quadList.indexCount = 6 * plan.sharedQuads;
    quadList.vertexStride = 1;
    quadList.indexStride = 2;
    ParticleSystemAddGeometryJobs();
    device.ScheduleGeometryJobs(fence, ParticleGeometryJobMain, ParticleGeometryJobFree, ParticleSystemGeometryJobsScheduled, descs, int(jobCount),
                                &chunks.vertices, &chunks.indices);
    ParticleSystemAddGeometryFence(fence);
}

void ParticleSystemRenderer::PrepareTrailGeometry(GfxDevice& device, ParticleSystemRenderer* const* renderers, ParticleSystem* const* systems,
                                                  size_t count, const RendererUpdateCameraData& camera)
{
    StripBatch batch(int(count), sizeof(TrailJobData));
    for (size_t i = 0; i < count; ++i)
    {
        ParticleSystemRenderer& renderer = *renderers[i];
        ParticleSystem& system = *systems[i];
        renderer.m_RenderData.trailGeometry.vertexCount = 0;
        const TrailModule& trail = system.GetModules().trail;
        const size_t vertices = CountTrailVertices(trail, system.GetParticles());
        const uint32_t stride = trail.generateLightingData ? sizeof(LineLitVertex) : sizeof(LineVertex);
        if (vertices == 0 || uint64_t(vertices) * stride > UINT32_MAX)
            continue;
        const ParticleSystemReadOnlyState& settings = system.GetReadOnlyState();
        const ParticleViewBlock view = BuildViewBlock(system, renderer, camera);
        const bool worldPoints = trail.worldSpace && trail.mode == kTrailModePerParticle && settings.moveWithTransform != kSimulationSpaceWorld;
        TrailJobData& job = *new (&batch.NextJob<TrailJobData>()) TrailJobData();
        job.particles = system.AcquireParticles();
        job.modules = &system.GetModules();
        TrailGeometryInput& input = job.input;
        input.particles = job.particles;
        input.trail = &job.modules->trail;
        input.modules = job.modules;
        input.meshMode = renderer.m_RenderMode == kParticleRenderMesh;
        input.pointsToCamera = worldPoints ? camera.worldToView : camera.worldToView * view.simulationToWorld;
        input.cameraToWorld = view.cameraToWorld;
        input.systemMatrix = system.GetState().simulationMatrix;
        input.systemScale = system.GetState().localScale;
        input.shadowBias = camera.isShadowView != 0 ? trail.shadowBias : 0.0f;
        input.worldPoints = worldPoints;
        if (trail.sizeAffectsWidth)
            input.sizeScale = TrailSizeScale(system, renderer.m_RenderMode == kParticleRenderMesh);
        batch.Add(renderer.m_RenderData.trailGeometry, stride, vertices, trail.generateLightingData);
    }
    if (batch.Schedule(device, ParticleGeometryJobTrail, ParticleSystemGeometryJobsScheduled))
    {
        ParticleSystemAddGeometryJobs();
        for (size_t i = 0; i < count; ++i)
            if (renderers[i]->m_RenderData.trailGeometry.vertexCount != 0)
            {
                ParticleSystemAddGeometryFence(renderers[i]->m_RenderData.trailGeometry.geometryFence);
                break;
            }
        return;
    }
    for (int i = 0; i < batch.GetCount(); ++i)
    {
        TrailJobData& job = batch.JobAt<TrailJobData>(i);
        ParticleSystem::ReleaseParticles(job.particles, job.modules);
    }
}

uint32_t ParticleSystemRenderer::ComputeBatchKey(const ParticleRenderData& data, bool instancing) const
{
    const uint32_t trailKey = data.trailLightingData ? ~0u : 0u;
    const uint32_t h = ((((m_Layout.key * 33u) ^ trailKey) * 33u ^ data.spriteTexture) * 33u) ^ data.spriteBatchKey;
    // Mesh batches also share their index size and instancing; masked ones their stencil state.
    uint32_t batchingClass = 1;
    if (data.renderMode == kParticleRenderMesh)
        batchingClass = (instancing ? 12u : 0u) + (data.meshes.indexFormat == 1 ? 0u : 1u);
    return (h * 33u) ^ (batchingClass | uint32_t(data.maskInteraction) << 8);
}

uint32_t ParticleSystemRenderer::FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context)
{
    if (m_RenderData.particleCount == 0)
        return ~0u;
    const uint32_t index = Renderer::FillRenderNode(queue, context);
    FillParticleNode(queue.nodes[index], *context.allocator);
    return index;
}

void ParticleSystemRenderer::FillParticleNode(RenderNode& node, PagedBuffer& allocator) const
{
    auto* data = static_cast<ParticleRenderData*>(allocator.Reserve(int32_t(sizeof(ParticleRenderData))));
    *data = m_RenderData;
    data->renderMode = m_RenderMode;
    data->maskInteraction = m_MaskInteraction;
    node.drawData = data;
    node.sortBias = m_SortingFudge;
    const bool meshMode = m_RenderMode == kParticleRenderMesh;
    node.drawCallback = meshMode ? DrawMeshParticleRenderNode : DrawParticleRenderNode;
    SetRenderNodeEntryListCallback(node, meshMode ? DrawMeshParticles : DrawBillboardParticles, ComputeBatchKey(*data, m_EnableGPUInstancing));
}

template<bool Deferred>
uint32_t ParticleSystemRenderer::PrepareNodes(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count, uint32_t& consumed,
                                              uint32_t outputIndex)
{
    consumed = 0;
    for (; consumed < count; ++consumed)
    {
        const SceneNode& entry = entries[consumed];
        if ((entry.flags & kSceneNodeDisabled) != 0)
            continue;
        if (entry.renderer == nullptr || entry.renderer->GetRendererKind() != kRendererParticleSystem)
            break;
        auto& renderer = static_cast<ParticleSystemRenderer&>(*entry.renderer);
        if (renderer.m_RenderData.particleCount == 0)
            continue;
        if constexpr (Deferred)
        {
            if (!AreMaterialsReadyForThreadedFill(renderer))
            {
                if (context.mainThreadFallback != nullptr)
                    context.mainThreadFallback->push_back(&renderer);
                continue;
            }
        }
        RenderNode& node = context.queue->nodes[outputIndex];
        renderer.FillQueuedNode<Deferred>(node, *context.allocator, context.lightProbes, renderer.GetMaterialCount());
        renderer.FillParticleNode(node, *context.allocator);
        ++outputIndex;
    }
    return outputIndex;
}

uint32_t ParticleSystemRenderer::PrepareRenderNodes(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count,
                                                    uint32_t& consumed, uint32_t outputIndex)
{
    return PrepareNodes<false>(context, entries, count, consumed, outputIndex);
}

uint32_t ParticleSystemRenderer::PrepareRenderNodesDeferred(const RendererQueueFillContext& context, const SceneNode* entries, uint32_t count,
                                                            uint32_t& consumed, uint32_t outputIndex)
{
    return PrepareNodes<true>(context, entries, count, consumed, outputIndex);
}

void ParticleSystemRenderer::DrawParticleRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channels, int subMeshIndex)
{
    const RenderNodeBatchEntry entry{nodeIndex, subMeshIndex};
    DrawBillboardParticles(queue, &entry, 1, channels);
}

void ParticleSystemRenderer::DrawMeshParticleRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channels, int subMeshIndex)
{
    const RenderNodeBatchEntry entry{nodeIndex, subMeshIndex};
    DrawMeshParticles(queue, &entry, 1, channels);
}

namespace
{
// Sets up a batch's draw: true when it was the trail material's, whose strips are then drawn.
bool SameStripChunk(const LineGeometry& a, const LineGeometry& b)
{
    return a.chunk.buffer == b.chunk.buffer && a.chunk.kind == b.chunk.kind && a.chunk.offsetWord == b.chunk.offsetWord &&
           a.hasNormalsAndTangents == b.hasNormalsAndTangents;
}

// The batch's trail strips in one device call per chunk they were written to (one, when the
// strips of a frame share a chunk), with the first drawn node's properties.
void DrawTrailStrips(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeBatchEntry* items, int count, uint32_t channels)
{
    dynamic_array<const LineGeometry*> strips(kMemTempAlloc);
    strips.reserve(size_t(count));
    for (int item = 0; item < count; ++item)
    {
        const RenderNode& node = queue.nodes[items[item].nodeIndex];
        const ParticleRenderData* data = static_cast<const ParticleRenderData*>(node.drawData);
        if (data == nullptr || data->trailGeometry.vertexCount == 0)
            continue;
        if (strips.empty())
            ApplyRenderNodeProperties(device, node, items[item].subMeshIndex);
        else if (!SameStripChunk(*strips[0], data->trailGeometry))
        {
            DrawLineGeometries(device, strips.data(), int(strips.size()), channels);
            strips.clear();
        }
        strips.push_back(&data->trailGeometry);
    }
    DrawLineGeometries(device, strips.data(), int(strips.size()), channels);
}

bool BeginParticleBatch(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeBatchEntry* items, int count, uint32_t channels)
{
    const RenderNode& first = queue.nodes[items[0].nodeIndex];
    device.SetWorldMatrixAndType(Matrix4x4f().SetIdentity(), 0);
    // The mask holds for the trails as for the particles.
    if (const auto* firstData = static_cast<const ParticleRenderData*>(first.drawData); firstData != nullptr && firstData->maskInteraction != 0)
    {
        // A device that sent no initialise event has no states of ours: take them from its cache.
        if (const DeviceStencilState* state = ParticleSystemRenderer::GetMaskStencilState(device, firstData->maskInteraction))
            device.SetStencilState(state, 1);
        else
            SetSpriteMaskStencilState(device, firstData->maskInteraction);
    }
    // A batch draws one material: the trail material's items are trail strips.
    if (uint32_t(items[0].subMeshIndex) == kTrailMaterialIndex)
    {
        DrawTrailStrips(device, queue, items, count, channels);
        return true;
    }
    ApplyRenderNodeProperties(device, first, items[0].subMeshIndex);
    return false;
}

const ParticleRenderData* ParticleItemData(const RenderNodeQueue& queue, const RenderNodeBatchEntry& item)
{
    const ParticleRenderData* data = static_cast<const ParticleRenderData*>(queue.nodes[item.nodeIndex].drawData);
    if (data == nullptr || uint32_t(item.subMeshIndex) == kTrailMaterialIndex || data->particleCount == 0 || data->vertexStride == 0)
        return nullptr;
    return data;
}

// One device call for a batch's ranges, from the chunks of its first drawn node.
void DrawParticleRanges(GfxDevice& device, const ParticleRenderData* reference, const dynamic_array<DrawBuffersRange>& ranges, int indexSize,
                        uint32_t channels)
{
    MeshVertexFormat* format = reference != nullptr ? reference->vertexFormat : nullptr;
    if (ranges.empty() || format == nullptr)
        return;
    device.DrawBuffersWithOffsets(&reference->vertexChunk, int(reference->vertexStride), &reference->indexChunk, indexSize, reference->geometryFence,
                                  ranges.data(), int(ranges.size()), format->GetVertexDeclaration(device, channels, nullptr));
}

uint32_t FirstVertexOf(const ParticleRenderData& data)
{
    return uint32_t((uint64_t(data.vertexByteOffset) + data.vertexStride - 1) / data.vertexStride);
}
} // namespace

namespace
{
// One instanced draw per mesh, each from the first instance of its run in the records.
void DrawInstancedMeshParticles(GfxDevice& device, const ParticleRenderData& data, uint32_t channels)
{
    // The records land in the buffer when their job is ended.
    int32_t fence = data.instancingFence;
    EndParticleInstancingJob(fence);
    static const int32_t uvShift = GetShaderPropertyID("reder_ParticleUVShiftData");
    static const int32_t useMeshColors = GetShaderPropertyID("reder_ParticleUseMeshColors");
    static const int32_t instanceData = GetShaderPropertyID("reder_ParticleInstanceData");
    static const int32_t baseInstance = GetShaderPropertyID("reder_BaseInstanceID");
    if (data.instanceBuffer == 0)
        return;
    ShaderPropertySheet sheet(kMemTempAlloc);
    const float* shift = data.meshes.uvShift;
    sheet.SetVector(uvShift, Vector4f(shift[0], shift[1], shift[2], shift[3]));
    sheet.SetFloat(useMeshColors, data.meshes.useMeshColors ? 1.0f : 0.0f);
    sheet.SetBuffer(instanceData, int32_t(data.instanceBuffer));
    uint32_t base = 0;
    for (int k = 0; k < data.meshes.meshCount; ++k)
    {
        const uint32_t instances = data.meshes.records[k].instanceCount;
        Mesh* mesh = data.instancedMeshes[k];
        MeshBuffers buffers;
        MeshDrawRange range;
        if (instances != 0 && mesh != nullptr)
        {
            mesh->CreateGPUBuffersIfDirty();
            const MeshRenderingData rendering(*mesh, nullptr, nullptr, nullptr);
            if (rendering.GetDrawBuffers(buffers, channels, 0, range))
            {
                sheet.SetFloat(baseInstance, float(base) + 0.5f);
                device.SetShaderPropertiesCopied(sheet);
                DrawMeshBuffers(device, buffers, range, instances, base);
            }
        }
        base += instances;
    }
}
} // namespace

void ParticleSystemRenderer::DrawMeshParticles(const RenderNodeQueue& queue, const RenderNodeBatchEntry* items, int count, uint32_t channels)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || count <= 0 || BeginParticleBatch(*device, queue, items, count, channels))
        return;
    const ParticleRenderData* reference = nullptr;
    dynamic_array<DrawBuffersRange> ranges(kMemTempAlloc);
    ranges.reserve(size_t(count));
    for (int item = 0; item < count; ++item)
    {
        const ParticleRenderData* data = ParticleItemData(queue, items[item]);
        if (data == nullptr)
            continue;
        if (data->spriteTexture != 0)
            device->SetShaderPropertiesCopied(SpriteTextureSheet(data->spriteTexture));
        if (data->meshes.proceduralInstancing)
        {
            DrawInstancedMeshParticles(*device, *data, channels);
            continue;
        }
        if (data->meshes.totalIndexCount == 0)
            continue;
        if (reference == nullptr)
            reference = data;
        DrawBuffersRange range;
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = data->indexByteOffset;
        range.indexCount = data->meshes.totalIndexCount;
        range.baseVertex = int32_t(FirstVertexOf(*data));
        range.vertexCount = data->meshes.totalVertexCount;
        ranges.push_back(range);
    }
    DrawParticleRanges(*device, reference, ranges, reference != nullptr && reference->meshes.indexFormat == 1 ? 4 : 2, channels);
}

void ParticleSystemRenderer::DrawBillboardParticles(const RenderNodeQueue& queue, const RenderNodeBatchEntry* items, int count, uint32_t channels)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr || count <= 0 || BeginParticleBatch(*device, queue, items, count, channels))
        return;
    const ParticleRenderData* reference = nullptr;
    dynamic_array<DrawBuffersRange> ranges(kMemTempAlloc);
    ranges.reserve(size_t(2 * count));
    dynamic_array<ParticleQuadDraw> draws(kMemTempAlloc);
    for (int item = 0; item < count; ++item)
    {
        const ParticleRenderData* data = ParticleItemData(queue, items[item]);
        if (data == nullptr || data->renderMode >= kParticleRenderNone || data->sharedQuads == 0)
            continue;
        if (data->spriteTexture != 0)
            device->SetShaderPropertiesCopied(SpriteTextureSheet(data->spriteTexture));
        if (reference == nullptr)
            reference = data;
        // Slices of at most the shared list's quads, each starting at the list.
        const uint32_t firstVertex = FirstVertexOf(*data);
        draws.resize_uninitialized(size_t(data->particleCount / data->sharedQuads + 1));
        const size_t drawCount = SplitParticleQuadDraws(data->particleCount, data->sharedQuads, draws.data());
        for (size_t i = 0; i < drawCount; ++i)
        {
            DrawBuffersRange range;
            range.topology = kPrimitiveTriangles;
            range.firstIndexByte = data->indexByteOffset;
            range.indexCount = 6 * draws[i].quadCount;
            range.baseVertex = int32_t(firstVertex + draws[i].baseVertex);
            range.vertexCount = 4 * draws[i].quadCount;
            ranges.push_back(range);
        }
    }
    DrawParticleRanges(*device, reference, ranges, 2, channels);
}
