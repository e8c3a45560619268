// Particle drawing: billboard vertices for 10,000 view-aligned particles (36-byte layout) against a
// plain reference loop that only places the four corners, and through other forms (facing with 3D
// rotation, stretched, horizontal, view-aligned in a draw order, view-aligned with flips and a
// grid sheet), and the draw-order sort of 10k and 100k
// keys against std::sort; nanoseconds per particle. Also one view's preparation of 50 systems of
// 1,000 particles on the null device with 1, 2 and all job workers (preparation and jobs apart),
// and mesh particles: 500 copies of a 300-vertex mesh, vertices a second.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleSystemRenderer.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/particles/ParticleBillboards.h"
#include "engine/particles/ParticleMeshGeometry.h"
#include "engine/particles/ParticleSorting.h"
#include "engine/particles/ParticleSystemParticles.h"

namespace
{
constexpr uint32_t kBillboardParticles = 10000;

void FillParticles(ParticleSystemParticles& particles, uint32_t count)
{
    particles.Resize(count);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> spread(-10.0f, 10.0f);
    for (uint32_t i = 0; i < count; ++i)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            particles.position[axis][i] = spread(random);
            particles.velocity[axis][i] = spread(random);
            particles.animatedVelocity[axis][i] = 0.0f;
        }
        particles.rotation[2][i] = spread(random);
        particles.size[0][i] = 1.0f;
        particles.agePercent[i] = 50.0f;
        particles.invStartLifetime[i] = 1.0f;
        particles.randomSeed[i] = i;
        particles.color[i] = ColorRGBA32{255, 255, 255, 255};
    }
}

void BillboardJob(benchmark::State& state)
{
    ParticleSystemParticles particles(kMemParticles);
    FillParticles(particles, kBillboardParticles);
    std::vector<BillboardVertex> vertices(kBillboardParticles * 4);
    BillboardInput input;
    input.particles = &particles;
    input.count = kBillboardParticles;
    const ParticleViewBlock view;
    const BillboardSettings settings;
    for (auto _ : state)
    {
        GenerateBillboardGeometry(vertices.data(), view, settings, input);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBillboardParticles);
}

// 10,000 particles through one of the other forms (argument: 0 facing with 3D rotation, 1
// stretched, 2 horizontal, 3 view-aligned in reverse draw order, 4 view-aligned with flips and a
// 4 x 4 grid sheet).
void BillboardForms(benchmark::State& state)
{
    const int form = int(state.range(0));
    ParticleSystemParticles particles(kMemParticles);
    particles.uses3DRotation = form == 0;
    FillParticles(particles, kBillboardParticles);
    for (uint32_t i = 0; form == 0 && i < kBillboardParticles; ++i)
        particles.rotation[0][i] = 0.001f * float(i), particles.rotation[1][i] = -0.002f * float(i);
    std::vector<BillboardVertex> vertices(kBillboardParticles * 4);
    std::vector<ParticleSortPair> order(kBillboardParticles);
    std::vector<float> frames(kBillboardParticles);
    for (uint32_t i = 0; i < kBillboardParticles; ++i)
        order[i].index = kBillboardParticles - 1 - i, frames[i] = float(i % 16) / 16.0f;
    BillboardInput input;
    input.particles = &particles;
    input.count = kBillboardParticles;
    ParticleViewBlock view;
    BillboardSettings settings;
    const char* labels[] = {"facing 3D", "stretched", "horizontal", "draw order", "flip + sheet"};
    state.SetLabel(labels[form]);
    if (form == 0)
        settings.renderAlignment = 3;
    settings.renderMode = form == 1 ? 1 : form == 2 ? 2 : 0;
    if (form == 3)
        input.sortOrder = order.data();
    if (form == 4)
    {
        settings.flip = Vector3f(0.5f, 0.5f, 0.0f);
        view.flags = 4u | (4u << kParticleViewTilesYShift) | (1u << kParticleViewUVChannelShift) | kParticleViewSheetActive | kParticleViewFlipActive;
        view.sheetFrameCount = 16.0f;
        input.sheetFrames = frames.data();
    }
    for (auto _ : state)
    {
        GenerateBillboardGeometry(vertices.data(), view, settings, input);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBillboardParticles);
}

// Corners along the camera axes with the rotation: the least a billboard needs.
void BillboardScalarReference(benchmark::State& state)
{
    ParticleSystemParticles particles(kMemParticles);
    FillParticles(particles, kBillboardParticles);
    std::vector<BillboardVertex> vertices(kBillboardParticles * 4);
    const Vector3f right(1, 0, 0), up(0, 1, 0);
    for (auto _ : state)
    {
        BillboardVertex* out = vertices.data();
        for (uint32_t i = 0; i < kBillboardParticles; ++i)
        {
            const Vector3f p(particles.position[0][i], particles.position[1][i], particles.position[2][i]);
            const float h = particles.size[0][i] * 0.5f;
            const float s = std::sin(particles.rotation[2][i]), c = std::cos(particles.rotation[2][i]);
            const Vector3f r = (right * c - up * s) * h, u = (right * s + up * c) * h;
            const Vector3f corners[4] = {p - r + u, p + r + u, p + r - u, p - r - u};
            for (int j = 0; j < 4; ++j)
            {
                out->position = corners[j];
                out->normal = Vector3f(0, 0, -1);
                out->color = particles.color[i];
                out->u = float(j == 1 || j == 2);
                out->v = float(j < 2);
                ++out;
            }
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBillboardParticles);
}

std::vector<ParticleSortPair> RandomPairs(uint32_t count)
{
    std::mt19937 random(9);
    std::vector<ParticleSortPair> pairs(count);
    for (uint32_t i = 0; i < count; ++i)
        pairs[i] = ParticleSortPair{i, -float(random() % 1000000) * 0.01f};
    return pairs;
}

void SortPairs(benchmark::State& state)
{
    const uint32_t count = uint32_t(state.range(0));
    const std::vector<ParticleSortPair> source = RandomPairs(count);
    std::vector<ParticleSortPair> pairs;
    for (auto _ : state)
    {
        pairs = source;
        SortParticlePairs(pairs.data(), count, true);
        benchmark::DoNotOptimize(pairs.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

void StdSortPairs(benchmark::State& state)
{
    const uint32_t count = uint32_t(state.range(0));
    const std::vector<ParticleSortPair> source = RandomPairs(count);
    std::vector<ParticleSortPair> pairs;
    for (auto _ : state)
    {
        pairs = source;
        std::sort(pairs.begin(), pairs.end(), [](const ParticleSortPair& a, const ParticleSortPair& b) { return a.key < b.key; });
        benchmark::DoNotOptimize(pairs.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
void StartRendererObjectModel()
{
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    Renderer::RegisterClass("Core");
    Mesh::RegisterClass("Core");
    ParticleSystem::RegisterClass("ParticleSystem");
    ParticleSystemRenderer::RegisterClass("ParticleSystem");
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    GetMessageHandler().BuildSupportMatrix();
    CallTypePostInitializeCallbacks();
}

// 50 renderers of 1,000 particles: PrepareGeometry and the device's jobs, per view.
void PrepareFiftySystems(benchmark::State& state)
{
    const int workers = int(state.range(0));
    InitializeJobQueuesWithWorkers(workers);
    StartRendererObjectModel();
    GfxDeviceNull device;
    GfxDevice* previous = GetGfxDevice();
    SetGfxDevice(&device);
    std::vector<BaseRenderer*> renderers;
    for (int i = 0; i < 50; ++i)
    {
        GameObject* owner = CreateGameObject("Particles", {"Transform", "ParticleSystem", "ParticleSystemRenderer"});
        owner->QueryComponent<ParticleSystem>()->EmitParticlesExternal(1000);
        renderers.push_back(owner->QueryComponent<ParticleSystemRenderer>());
    }
    double prepare = 0.0, jobs = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        ParticleSystemRenderer::PrepareGeometry(renderers.data(), int(renderers.size()), RendererUpdateCameraData());
        const auto prepared = std::chrono::steady_clock::now();
        device.EndAllGeometryJobs();
        const auto done = std::chrono::steady_clock::now();
        prepare += std::chrono::duration<double, std::micro>(prepared - start).count();
        jobs += std::chrono::duration<double, std::micro>(done - prepared).count();
        RecycleTransientGeometryBuffers(device);
    }
    // Main-thread preparation and the wait for the jobs after it, microseconds a view.
    state.counters["prepare_us"] = benchmark::Counter(prepare, benchmark::Counter::kAvgIterations);
    state.counters["jobs_us"] = benchmark::Counter(jobs, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(int64_t(state.iterations()) * 50 * 1000);
    SetGfxDevice(previous);
    CleanupObjectRegistry();
    ShutdownJobQueues();
}

// 500 mesh particles of a 300-vertex mesh (normals, one coordinate pair), world aligned with 3D
// rotations: vertices a second of the generator.
void MeshParticles(benchmark::State& state)
{
    StartRendererObjectModel();
    constexpr uint32_t kParticles = 500, kVertices = 300;
    Mesh* mesh = NewObject<Mesh>(kMemTempAlloc);
    mesh->ResetToDefaults();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<Vector3f> positions(kVertices), normals(kVertices);
    std::vector<float> uvs(2 * kVertices);
    std::vector<uint32_t> indices(kVertices);
    for (uint32_t v = 0; v < kVertices; ++v)
    {
        positions[v] = Vector3f(unit(random), unit(random), unit(random));
        normals[v] = Normalize(Vector3f(unit(random), unit(random), 1.5f));
        uvs[2 * v] = 0.5f + 0.5f * unit(random);
        uvs[2 * v + 1] = 0.5f + 0.5f * unit(random);
        indices[v] = v;
    }
    mesh->SetPositions(positions.data(), kVertices);
    mesh->SetNormals(normals.data(), kVertices);
    mesh->SetUvChannel(0, uvs.data(), 2, kVertices);
    mesh->SetSubMeshCount(1, false);
    mesh->SetIndices(0, 0, indices.data(), kVertices, true, 0);

    ParticleSystemParticles particles(kMemTempAlloc);
    FillParticles(particles, kParticles);
    particles.Add3DRotation();
    for (uint32_t i = 0; i < kParticles; ++i)
        for (int axis = 0; axis < 3; ++axis)
            particles.rotation[axis][i] = 3.0f * unit(random);
    std::vector<ColorRGBA32> colors(kParticles, ColorRGBA32(255, 255, 255, 255));
    std::vector<uint16_t> sourceIndices(indices.begin(), indices.end());
    ParticleMeshTable table;
    table.meshCount = 1;
    table.records[0].meshData = &mesh->GetSharedMeshData();
    table.records[0].vertexCount = kVertices;
    table.records[0].indexCount = kVertices;
    table.records[0].indices = sourceIndices.data();
    table.totalVertexCount = table.totalIndexCount = kParticles * kVertices;
    table.indexFormat = 1;
    MeshParticleInput input;
    input.meshes = &table;
    input.particles = &particles;
    input.count = kParticles;
    input.colors = colors.data();
    input.vertexLimit = UINT32_MAX;
    MeshParticleSettings settings;
    const uint8_t streams[] = {ParticleSystemVertexStream::Position, ParticleSystemVertexStream::Normal, ParticleSystemVertexStream::Color, ParticleSystemVertexStream::UV, kVertexStreamEnd};
    std::memcpy(settings.streams, streams, sizeof(streams));
    settings.texCoordCount = 1;
    settings.renderAlignment = kParticleAlignWorld;
    std::vector<uint8_t> vertices(size_t(table.totalVertexCount) * 36);
    std::vector<uint32_t> out(table.totalIndexCount);
    const ParticleViewBlock view;
    for (auto _ : state)
    {
        GenerateMeshParticleGeometry(input, view, settings, false, vertices.data(), out.data());
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles * kVertices);
    DestroyObject(mesh);
    CleanupObjectRegistry();
}
} // namespace

BENCHMARK(MeshParticles)->Unit(benchmark::kMicrosecond);
BENCHMARK(PrepareFiftySystems)->Arg(1)->Arg(2)->Arg(int(std::max(1u, std::thread::hardware_concurrency())))->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BillboardJob)->Unit(benchmark::kMicrosecond);
BENCHMARK(BillboardForms)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BillboardScalarReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(SortPairs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StdSortPairs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
