// Sprite geometry on the CPU: batching 2,000 quad sprites' vertices into one buffer with
// BatchTransformVertices against a plain copy of the same bytes, and sliced and tiled mesh
// generation.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>
#include "engine/render/sprites/BatchTransformVertices.h"
#include "engine/render/sprites/SpriteTiling.h"

namespace
{
constexpr size_t kSprites = 2000;
constexpr size_t kVertices = kSprites * 4;

struct QuadVertex
{
    float position[3];
    float uv[2];
};

std::vector<QuadVertex> MakeQuads()
{
    std::vector<QuadVertex> vertices(kVertices);
    for (size_t i = 0; i < kVertices; ++i)
        vertices[i] = {{float(i & 1), float((i >> 1) & 1), 0}, {float(i & 1), float((i >> 1) & 1)}};
    return vertices;
}

// Position, colour and UV per vertex, as sprite batches write them.
void BM_BatchTransformSpriteQuads(benchmark::State& state)
{
    const std::vector<QuadVertex> source = MakeQuads();
    std::vector<uint32_t> out(kVertices * 6);
    Matrix4x4f matrix;
    matrix.Get(0, 3) = 3;
    for (auto _ : state)
    {
        for (size_t s = 0; s < kSprites; ++s)
            BatchTransformVertices(out.data() + s * 4 * 6, matrix, 4, &source[s * 4], sizeof(QuadVertex), source[s * 4].uv, sizeof(QuadVertex), 8,
                                   kBatchWriteColor | kBatchNegateConstants, 0xFFFFFFFF);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kSprites));
}
BENCHMARK(BM_BatchTransformSpriteQuads);

void BM_MemcpySpriteQuads(benchmark::State& state)
{
    const std::vector<QuadVertex> source = MakeQuads();
    std::vector<uint32_t> out(kVertices * 6);
    for (auto _ : state)
    {
        std::memcpy(out.data(), source.data(), source.size() * sizeof(QuadVertex));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kSprites));
}
BENCHMARK(BM_MemcpySpriteQuads);

void BM_CountTiledGeometry(benchmark::State& state)
{
    SpriteSlice slices[9];
    const int32_t count = ComputeSpriteSlices(Vector4f(0.1f, 0.1f, 0.1f, 0.1f), Vector2f(-5, -5), Vector2f(10, 10), Vector2f(1, 1), slices);
    for (auto _ : state)
    {
        uint64_t vertices = 0, indices = 0;
        CountSlicedTiledGeometry(0.5f, 2, true, slices, count, vertices, indices);
        benchmark::DoNotOptimize(vertices);
    }
}
BENCHMARK(BM_CountTiledGeometry);
} // namespace
