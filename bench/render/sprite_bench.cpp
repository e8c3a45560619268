// Sprite geometry on the CPU: batching 2,000 quad sprites' vertices into one buffer with
// BatchTransformVertices against a plain copy of the same bytes, and sliced and tiled mesh
// generation.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>
#include "engine/render/sprites/BatchTransformVertices.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/sprites/Sprite.h"
#include "engine/render/sprites/SpriteRenderNodes.h"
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

// 2,000 quad sprite nodes of one mask through DrawSpriteRenderNodeList on the null device.
void BM_DrawSpriteRenderNodeList(benchmark::State& state)
{
    static GfxDeviceNull device;
    if (GetGfxDevice() == nullptr)
        SetGfxDevice(&device);
    Sprite* sprite = new Sprite(kMemBaseObject);
    sprite->GetSpriteRenderData().settingsRaw |= kSpritePreparableWithoutTexture;
    sprite->GetSpriteRenderData().GenerateQuadMesh(Rectf(0, 0, 32, 32), Vector2f(0, 0), 100.0f);
    sprite->PrepareRenderData();
    std::vector<SpriteRenderNodeData> data(kSprites);
    RenderNodeQueue queue;
    queue.nodes.resize_initialized(kSprites);
    std::vector<uint32_t> order(kSprites);
    for (size_t i = 0; i < kSprites; ++i)
    {
        data[i] = SpriteRenderNodeData{sprite->GetRenderData().gpuData, sprite->GetRenderData().mesh, {1, 1, 1, 1}, 0, 0, 0, nullptr};
        queue.nodes[i].drawData = &data[i];
        queue.nodes[i].worldMatrix.Get(0, 3) = float(i);
        order[i] = uint32_t(i);
    }
    int32_t draws = 0;
    for (auto _ : state)
    {
        const int32_t before = GetGfxDevice()->GetFrameStats().drawCalls;
        DrawSpriteRenderNodeList(queue, order.data(), uint32_t(kSprites), 0x11, true);
        draws = GetGfxDevice()->GetFrameStats().drawCalls - before;
    }
    state.counters["draws"] = double(draws);
    for (RenderNode& node : queue.nodes)
        node.drawData = nullptr;
    delete sprite;
}
BENCHMARK(BM_DrawSpriteRenderNodeList)->Unit(benchmark::kMillisecond);
} // namespace
