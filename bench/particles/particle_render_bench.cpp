// Particle drawing: billboard vertices for 10,000 view-aligned particles (36-byte layout) against a
// plain reference loop that only places the four corners, and the draw-order sort of 10k and 100k
// keys against std::sort; nanoseconds per particle.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <random>
#include <vector>
#include "engine/particles/ParticleBillboards.h"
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
} // namespace

BENCHMARK(BillboardJob)->Unit(benchmark::kMicrosecond);
BENCHMARK(BillboardScalarReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(SortPairs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StdSortPairs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
