// 10,000-particle bursts placed by the shape module (sphere, cone, box, a textured rectangle and
// triangle placement on a textured 20,000-triangle mesh), particles per millisecond, against a plain one-particle-at-a-time sphere with the standard
// library's sine, cosine and cube root; and per-particle trail vertices for 1,000 particles of 20
// recorded points each, vertices per second.
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>
#include "engine/particles/ParticleSystemParticles.h"
#include "engine/particles/ParticleTrailGeometry.h"
#include "engine/particles/ShapeModule.h"
#include "engine/particles/TrailModule.h"
#include "engine/render/lines/LineBuilder.h"

namespace
{
constexpr size_t kBurst = 10000;

void ResetBurst(ParticleSystemParticles& particles)
{
    for (size_t i = 0; i < kBurst; ++i)
        for (int c = 0; c < 3; ++c)
        {
            particles.position[c][i] = 0.0f;
            particles.velocity[c][i] = c == 2 ? 1.0f : 0.0f;
        }
}

void BM_ShapeBurst(benchmark::State& state)
{
    ShapeModule module(kMemTempAlloc);
    module.type = int32_t(state.range(0));
    module.radiusThickness = 0.5f;
    if (module.type == kShapeRectangle)
    {
        module.cachedTexture = 1;
        module.cachedTextureWidth = module.cachedTextureHeight = 64;
        module.texturePixels.resize_initialized(64 * 64, ColorRGBA32(200, 100, 50, 255));
        module.m_TextureBilinearFiltering = true;
    }
    ParticleSystemParticles particles(kMemTempAlloc);
    particles.Reserve(kBurst);
    particles.Resize(kBurst);
    EmitterAxes axes{{Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}};
    for (auto _ : state)
    {
        state.PauseTiming();
        ResetBurst(particles);
        state.ResumeTiming();
        module.ApplyShape(particles, Vector3f(1, 1, 1), ShapeEmitTiming(), axes, 0, false, kBurst);
        benchmark::DoNotOptimize(particles.position[0].data());
    }
    state.counters["particles_per_ms"] = benchmark::Counter(double(kBurst) / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
}

// Triangle placement on a 100 × 100 grid of 20,000 triangles with texture coordinates, sampled
// from a 64 × 64 texture.
void BM_ShapeBurstMesh(benchmark::State& state)
{
    constexpr uint32_t kSide = 101;
    struct GridVertex
    {
        Vector3f position;
        float u, v;
    };
    std::vector<GridVertex> vertices;
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
            vertices.push_back(GridVertex{Vector3f(float(x), float(y), std::sin(float(x * y) * 0.01f)), float(x) / 100.0f, float(y) / 100.0f});
    std::vector<uint32_t> indices;
    for (uint32_t y = 0; y + 1 < kSide; ++y)
        for (uint32_t x = 0; x + 1 < kSide; ++x)
        {
            const uint32_t a = y * kSide + x;
            indices.insert(indices.end(), {a, a + 1, a + kSide, a + 1, a + kSide + 1, a + kSide});
        }
    const ShapeSubMesh sub{0, uint32_t(indices.size()), kShapeMeshTriangles};
    ShapeMeshGeometry geometry;
    geometry.positions = ShapeVertexChannel{reinterpret_cast<const uint8_t*>(vertices.data()), sizeof(GridVertex)};
    geometry.uvs[0] = ShapeVertexChannel{reinterpret_cast<const uint8_t*>(&vertices[0].u), sizeof(GridVertex)};
    geometry.vertexCount = uint32_t(vertices.size());
    geometry.indices = reinterpret_cast<const uint8_t*>(indices.data());
    geometry.indexBytes = uint32_t(indices.size() * 4);
    geometry.indices32 = true;
    geometry.subMeshes = &sub;
    geometry.subMeshCount = 1;

    ShapeModule module(kMemTempAlloc);
    module.type = kShapeMesh;
    module.placementMode = 2;
    module.cachedTexture = 1;
    module.cachedTextureWidth = module.cachedTextureHeight = 64;
    module.texturePixels.resize_initialized(64 * 64, ColorRGBA32(200, 100, 50, 255));
    module.PrepareMeshData(geometry, 0);
    module.AcquireMeshData(&geometry);
    ParticleSystemParticles particles(kMemTempAlloc);
    particles.Reserve(kBurst);
    particles.Resize(kBurst);
    EmitterAxes axes{{Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}};
    for (auto _ : state)
    {
        state.PauseTiming();
        ResetBurst(particles);
        for (size_t i = 0; i < kBurst; ++i)
            particles.color[i] = ColorRGBA32(255, 255, 255, 255);
        state.ResumeTiming();
        module.ApplyShape(particles, Vector3f(1, 1, 1), ShapeEmitTiming(), axes, 0, false, kBurst);
        benchmark::DoNotOptimize(particles.position[0].data());
    }
    state.counters["particles_per_ms"] = benchmark::Counter(double(kBurst) / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
}

// The same sphere, one particle at a time with the standard library.
void BM_ShapeBurstScalarSphere(benchmark::State& state)
{
    ParticleSystemParticles particles(kMemTempAlloc);
    particles.Reserve(kBurst);
    particles.Resize(kBurst);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (auto _ : state)
    {
        state.PauseTiming();
        ResetBurst(particles);
        state.ResumeTiming();
        for (size_t i = 0; i < kBurst; ++i)
        {
            const float theta = unit(random) * 6.2831855f;
            const float z = 2.0f * unit(random) - 1.0f;
            const float s = std::sqrt(std::max(1.0f - z * z, 0.0f));
            const float distance = std::cbrt(0.125f * unit(random) + 0.875f);
            const float d[3] = {s * std::cos(theta), s * std::sin(theta), z};
            for (int c = 0; c < 3; ++c)
            {
                particles.position[c][i] += d[c] * distance;
                particles.velocity[c][i] = d[c];
            }
        }
        benchmark::DoNotOptimize(particles.position[0].data());
    }
    state.counters["particles_per_ms"] = benchmark::Counter(double(kBurst) / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TrailGeometry(benchmark::State& state)
{
    constexpr size_t kParticles = 1000;
    constexpr int kPoints = 20;
    TrailModule trail(kMemTempAlloc);
    trail.enabled = true;
    ParticleSystemParticles particles(kMemTempAlloc);
    particles.AddTrailHistory();
    particles.Reserve(kParticles);
    particles.Resize(kParticles);
    particles.trailHistory.SetCapacity(kParticles, 32);
    for (size_t i = 0; i < kParticles; ++i)
    {
        particles.size[0][i] = 0.3f;
        particles.agePercent[i] = 50.0f;
        particles.invStartLifetime[i] = 1.0f;
        particles.randomSeed[i] = uint32_t(i);
        particles.color[i] = ColorRGBA32(255, 255, 255, 255);
        for (int k = 0; k < kPoints; ++k)
            particles.trailHistory.AddPoint(i, ParticleTrailPoint{Vector3f(float(i), float(k) * 0.1f, std::sin(float(k))), float(k)});
        for (int c = 0; c < 3; ++c)
            particles.position[c][i] = float(i) * (c == 0 ? 1.0f : 0.0f);
    }
    trail.trailTime = float(kPoints);
    TrailGeometryInput input;
    input.particles = &particles;
    input.trail = &trail;
    const size_t count = CountTrailVertices(trail, particles);
    std::vector<LineVertex> vertices(count);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(GenerateTrailGeometry(input, vertices.data(), count));
    }
    state.counters["vertices_per_second"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK(BM_ShapeBurst)->Arg(kShapeSphere)->Arg(kShapeCone)->Arg(kShapeBox)->Arg(kShapeRectangle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShapeBurstMesh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShapeBurstScalarSphere)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrailGeometry)->Unit(benchmark::kMicrosecond);
