// One view's particle geometry: preparation on the main thread, one geometry job per renderer and
// one for the shared quad list, and the render node that draws a renderer's range.
#include <algorithm>
#include <cstring>
#include "engine/core/memory/Memory.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GeometryJobs.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/objects/GameObject.h"
#include "engine/particles/ParticleBillboards.h"
#include "engine/particles/ParticleGeometryPlan.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/loops/RenderNodeDraw.h"
#include "engine/render/mesh/MeshVertexFormat.h"

namespace
{
// Position, normal, colour, uv0: the 36-byte billboard vertex.
constexpr uint32_t kBillboardVertexChannels = 27;
StaticVertexFormat s_BillboardVertexFormat(kBillboardVertexChannels);

// What one billboard job reads; it holds the system's storage until it ends.
struct ParticleJobData
{
    ParticleSystemParticles* particles = nullptr;
    ParticleSystemModules* modules = nullptr;
    ColorRGBA32* colors = nullptr;
    ParticleViewBlock view;
    BillboardSettings settings;
    uint32_t count = 0;
    uint16_t sortMode = 0;
};


void WriteQuadIndices(uint16_t* out, uint32_t quads)
{
    for (uint32_t q = 0; q < quads; ++q)
    {
        const uint16_t base = uint16_t(4 * q);
        const uint16_t pattern[6] = {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3)};
        std::memcpy(out + 6 * q, pattern, sizeof(pattern));
    }
}

void ParticleGeometryJob(GeometryJobDesc* desc)
{
    ParticleJobData* job = reinterpret_cast<ParticleJobData*>(uintptr_t(desc->userData));
    if (job == nullptr)
    {
        if (desc->indexOut != nullptr)
            WriteQuadIndices(static_cast<uint16_t*>(desc->indexOut), desc->indexCount / 6);
        return;
    }
    const ParticleSystemParticles& particles = *job->particles;
    ParticleSortPair* order = nullptr;
    if (job->sortMode >= kParticleSortByDistance && job->sortMode <= kParticleSortYoungestInFront)
    {
        order = static_cast<ParticleSortPair*>(REDER_MALLOC(kMemTempJobAlloc, sizeof(ParticleSortPair) * ((job->count + 3) & ~3u)));
        ParticleSortInput sort;
        sort.count = job->count;
        sort.positionX = particles.position[0].data();
        sort.positionY = particles.position[1].data();
        sort.positionZ = particles.position[2].data();
        sort.agePercent = particles.agePercent.data();
        sort.inverseStartLifetime = particles.invStartLifetime.data();
        sort.viewFromSimulation = job->view.worldToCamera * job->view.simulationToWorld;
        sort.nearDistance = job->view.nearDistance;
        sort.orthographic = (job->view.flags & kParticleViewOrthographic) != 0;
        SortParticles(sort, job->sortMode, order);
    }
    if (desc->vertexOut != nullptr)
    {
        BillboardInput input;
        input.particles = &particles;
        input.count = job->count;
        input.colors = job->colors;
        input.sortOrder = order;
        GenerateBillboardGeometry(static_cast<BillboardVertex*>(desc->vertexOut), job->view, job->settings, input);
    }
    if (order != nullptr)
        REDER_FREE(kMemTempJobAlloc, order);
    REDER_FREE(kMemTempJobAlloc, job->colors);
    ParticleSystem::ReleaseParticles(job->particles, job->modules);
}

void ReleaseParticleJobBlock(GeometryJobDesc* descs, int)
{
    REDER_FREE(kMemTempJobAlloc, descs);
}

ParticleViewBlock BuildViewBlock(const ParticleSystem& system, const RendererUpdateCameraData& camera, bool shadowView)
{
    ParticleViewBlock view;
    view.worldToCamera = camera.worldToView;
    Matrix4x4f::InvertAffine(camera.worldToView, view.cameraToWorld);
    view.simulationToWorld = system.GetState().simulationMatrix;
    const Matrix4x4f depth = camera.worldToView * view.simulationToWorld;
    for (int column = 0; column < 4; ++column)
        view.depthPlane[column] = depth.Get(2, column);
    view.nearDistance = camera.nearClip;
    if (camera.orthographic)
        view.flags |= kParticleViewOrthographic;
    if (shadowView)
        view.flags |= kParticleViewShadowCaster;
    return view;
}

void DrawParticleRenderNode(const RenderNodeQueue& queue, uint32_t nodeIndex, uint32_t channels, int subMeshIndex)
{
    const RenderNode& node = queue.nodes[nodeIndex];
    const ParticleRenderData* data = static_cast<const ParticleRenderData*>(node.drawData);
    GfxDevice* device = GetGfxDevice();
    MeshVertexFormat* format = s_BillboardVertexFormat.GetVertexFormat();
    if (data == nullptr || device == nullptr || format == nullptr || data->sharedQuads == 0)
        return;
    device->SetWorldMatrixAndType(Matrix4x4f().SetIdentity(), 0);
    ApplyRenderNodeProperties(*device, node, subMeshIndex);
    const uint64_t quads = (uint64_t(data->particleCount) + 3) & ~uint64_t(3);
    dynamic_array<ParticleQuadDraw> draws(kMemTempAlloc);
    draws.resize_uninitialized(size_t(quads / data->sharedQuads + 1));
    const size_t drawCount = SplitParticleQuadDraws(quads, data->sharedQuads, draws.data());
    dynamic_array<DrawBuffersRange> ranges(kMemTempAlloc);
    const uint32_t firstVertex = data->vertexByteOffset / std::max(data->vertexStride, 1u);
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
    device->DrawBuffersWithOffsets(&data->vertexChunk, int(data->vertexStride), &data->indexChunk, 2, data->geometryFence, ranges.data(),
                                   int(ranges.size()), format->GetVertexDeclaration(*device, channels, nullptr));
}
} // namespace

void ParticleSystemRenderer::PrepareGeometry(BaseRenderer* const* renderers, int count, const RendererUpdateCameraData& camera)
{
    GfxDevice* device = GetGfxDevice();
    if (count <= 0 || device == nullptr)
        return;
    dynamic_array<ParticleSystemRenderer*> prepared(kMemTempAlloc);
    dynamic_array<ParticleSystem*> systems(kMemTempAlloc);
    dynamic_array<ParticleGeometryRequest> requests(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
    {
        ParticleSystemRenderer* renderer = dynamic_cast<ParticleSystemRenderer*>(renderers[i]);
        if (renderer == nullptr)
            continue;
        GameObject* owner = renderer->GetGameObjectPtr();
        ParticleSystem* system = owner != nullptr ? owner->QueryComponent<ParticleSystem>() : nullptr;
        renderer->m_RenderData.particleCount = 0;
        if (system == nullptr)
            continue;
        system->SyncJobs(false);
        const uint32_t n = uint32_t(std::min<size_t>(system->GetParticleCount(), UINT32_MAX));
        renderer->UpdateVertexStreamLayout(false);
        // Mesh particles, trails and custom streams are drawn by later work; billboards here.
        if (n == 0 || renderer->m_RenderMode >= kParticleRenderMesh || renderer->m_Layout.vertexStride != sizeof(BillboardVertex))
            continue;
        renderer->m_RenderData.particleCount = n;
        ParticleGeometryRequest request;
        request.particleCount = n;
        request.vertexStride = renderer->m_Layout.vertexStride;
        request.renderMode = renderer->m_RenderMode;
        prepared.push_back(renderer);
        systems.push_back(system);
        requests.push_back(request);
    }
    if (prepared.empty())
        return;

    dynamic_array<ParticleGeometryRange> ranges(kMemTempAlloc);
    ranges.resize_uninitialized(requests.size());
    const ParticleGeometryPlan plan = PlanParticleGeometry(requests.data(), requests.size(), ranges.data());
    ScratchBufferHandle vertices, indices;
    if (plan.vertexBytes <= UINT32_MAX && plan.indexBytes <= UINT32_MAX)
    {
        vertices = AllocateTransientGeometryBuffer(*device, kScratchVertex, uint32_t(plan.vertexBytes));
        indices = AllocateTransientGeometryBuffer(*device, kScratchIndex, uint32_t(plan.indexBytes));
    }
    if (vertices.buffer == nullptr || indices.buffer == nullptr)
    {
        for (ParticleSystemRenderer* renderer : prepared)
            renderer->m_RenderData.particleCount = 0;
        return;
    }
    EndTransientGeometryWrite(*device, vertices, 0);
    EndTransientGeometryWrite(*device, indices, 0);
    ScratchChunk vertexChunk, indexChunk;
    vertexChunk.buffer = vertices.buffer;
    indexChunk.buffer = indices.buffer;

    const size_t jobCount = prepared.size() + 1;
    void* block = REDER_MALLOC(kMemTempJobAlloc, (sizeof(GeometryJobDesc) + sizeof(ParticleJobData)) * jobCount);
    GeometryJobDesc* descs = static_cast<GeometryJobDesc*>(block);
    ParticleJobData* jobs = reinterpret_cast<ParticleJobData*>(descs + jobCount);
    const int32_t fence = AllocGeometryJobFence(true);
    for (size_t i = 0; i < prepared.size(); ++i)
    {
        ParticleSystemRenderer& renderer = *prepared[i];
        ParticleSystem& system = *systems[i];
        const uint32_t n = requests[i].particleCount;
        ParticleJobData& job = *new (&jobs[i]) ParticleJobData();
        job.particles = system.AcquireParticles();
        job.modules = &system.GetModules();
        job.count = n;
        job.sortMode = renderer.m_SortMode;
        job.colors = static_cast<ColorRGBA32*>(REDER_MALLOC(kMemTempJobAlloc, sizeof(ColorRGBA32) * ((n + 3) & ~3u)));
        system.EvaluateRenderColors(job.colors, false, nullptr);
        job.view = BuildViewBlock(system, camera, camera.isShadowView != 0);
        job.settings.renderMode = renderer.m_RenderMode;
        job.settings.renderAlignment = renderer.m_RenderAlignment;
        job.settings.pivot = renderer.m_Pivot;
        job.settings.flip = renderer.m_Flip;
        job.settings.shadowBias = renderer.m_ShadowBias;
        job.settings.cameraVelocityScale = renderer.m_CameraVelocityScale;
        job.settings.velocityScale = renderer.m_VelocityScale;
        job.settings.lengthScale = renderer.m_LengthScale;
        job.settings.allowRoll = renderer.m_AllowRoll;
        if (SqrMagnitude(renderer.m_Flip) > 0.0f)
            job.view.flags |= kParticleViewFlipActive;

        GeometryJobDesc& desc = descs[i];
        desc = GeometryJobDesc();
        desc.vertexCount = uint32_t(ranges[i].vertexCount);
        desc.vertexStride = ranges[i].vertexStride;
        desc.indexStride = 2;
        desc.userData = uint64_t(reinterpret_cast<uintptr_t>(&job));

        ParticleRenderData& data = renderer.m_RenderData;
        data.vertexByteOffset = uint32_t(ranges[i].vertexByteOffset);
        data.indexByteOffset = uint32_t(ranges[i].indexByteOffset);
        data.vertexStride = ranges[i].vertexStride;
        data.sharedQuads = plan.sharedQuads;
        data.geometryFence = fence;
        data.vertexChunk = vertexChunk;
        data.indexChunk = indexChunk;
    }
    GeometryJobDesc& quadList = descs[prepared.size()];
    quadList = GeometryJobDesc();
    quadList.indexCount = 6 * plan.sharedQuads;
    quadList.vertexStride = 1;
    quadList.indexStride = 2;
    device->ScheduleGeometryJobs(fence, ParticleGeometryJob, ReleaseParticleJobBlock, nullptr, descs, int(jobCount), &vertexChunk, &indexChunk);
}

uint32_t ParticleSystemRenderer::FillRenderNode(RenderNodeQueue& queue, const RenderNodeFillContext& context)
{
    if (m_RenderData.particleCount == 0)
        return ~0u;
    const uint32_t index = Renderer::FillRenderNode(queue, context);
    RenderNode& node = queue.nodes[index];
    auto* data = static_cast<ParticleRenderData*>(context.allocator->Reserve(int32_t(sizeof(ParticleRenderData))));
    *data = m_RenderData;
    node.drawData = data;
    node.drawCallback = DrawParticleRenderNode;
    node.callbackKind[0] = 1;
    return index;
}
