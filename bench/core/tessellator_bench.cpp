// The tessellator on its two callers' typical loads: the traced outline of a 512 x 512 sprite of
// noisy alpha (non-zero rule, triangles, as the tight sprite mesh asks) and a polygon collider of
// 100 concave 50-point paths (odd rule, convex polygons of up to 8 vertices). Times are per
// Tessellate call, contours added included; the counters give the input and output sizes.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <vector>
#include "engine/core/outline/OutlineGenerator.h"
#include "engine/core/tessellator/Tessellator.h"

namespace
{
// Blobs of smooth noise with speckle: many outlines, holes and islands.
const OutlineGenerator& NoisyOutline()
{
    static const OutlineGenerator generator = [] {
        constexpr int kSize = 512;
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0);
        uint32_t state = 12345;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                state = state * 1664525u + 1013904223u;
                const float smooth = std::sin(float(x) * 0.05f) * std::cos(float(y) * 0.045f) + 0.5f * std::sin(float(x + y) * 0.11f);
                const float speckle = float(state >> 24) / 255.0f - 0.5f;
                pixels[(size_t(y) * kSize + size_t(x)) * 4 + 3] = smooth + 0.6f * speckle > 0.1f ? 255 : 0;
            }
        OutlineGenerator g;
        g.Generate(pixels.data(), kSize, kSize, 0, true, 1, 1, 0.0f, 1.0f);
        return g;
    }();
    return generator;
}

void BM_TessellateTracedOutline(benchmark::State& state)
{
    const OutlineGenerator& generator = NoisyOutline();
    size_t points = 0;
    for (const OutlinePath& path : generator.GetPaths())
        points += path.vertices.size();
    int32_t elements = 0;
    for (auto _ : state)
    {
        Tessellator tess;
        for (const OutlinePath& path : generator.GetPaths())
            tess.AddContour(2, path.vertices.data(), sizeof(OutlineVertex), int32_t(path.vertices.size()));
        tess.Tessellate(kTessWindingNonZero, 0, 3, 2);
        elements = tess.GetElementCount();
        benchmark::DoNotOptimize(tess.GetElements());
    }
    state.counters["paths"] = double(generator.GetPaths().size());
    state.counters["points"] = double(points);
    state.counters["triangles"] = double(elements);
}
BENCHMARK(BM_TessellateTracedOutline)->Unit(benchmark::kMillisecond);

// 100 star-shaped paths of 50 points on a 10 x 10 grid, neighbours overlapping.
std::vector<std::vector<float>> ColliderPaths()
{
    std::vector<std::vector<float>> paths;
    for (int i = 0; i < 100; ++i)
    {
        std::vector<float> path;
        const float cx = float(i % 10) * 1.6f, cy = float(i / 10) * 1.6f;
        for (int k = 0; k < 50; ++k)
        {
            const float angle = 6.2831853f * float(k) / 50.0f;
            const float radius = (k & 1) ? 0.45f : 1.0f + 0.1f * std::sin(float(i + k));
            path.push_back(cx + radius * std::cos(angle));
            path.push_back(cy + radius * std::sin(angle));
        }
        paths.push_back(path);
    }
    return paths;
}

void BM_TessellateColliderPaths(benchmark::State& state)
{
    const std::vector<std::vector<float>> paths = ColliderPaths();
    int32_t elements = 0;
    for (auto _ : state)
    {
        Tessellator tess;
        for (const std::vector<float>& path : paths)
            tess.AddContour(2, path.data(), 2 * sizeof(float), int32_t(path.size() / 2));
        tess.Tessellate(kTessWindingOdd, 0, 8, 2);
        elements = tess.GetElementCount();
        benchmark::DoNotOptimize(tess.GetElements());
    }
    state.counters["polygons"] = double(elements);
}
BENCHMARK(BM_TessellateColliderPaths)->Unit(benchmark::kMillisecond);
}
