// Fewer draws: the per-instance fill of 10,000 render nodes with spherical harmonics and both
// object matrices (time per fill); 1,000 meshes of 300 vertices dynamically batched in a frame on
// the null device, geometry jobs inline and on workers ("draws" per frame); and half conversion
// through the engine's table against the processor's F16C instructions ("s/value").
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>
#include <immintrin.h>
#include "engine/core/jobs/JobQueue.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/render/batching/DrawCallBatching.h"
#include "engine/render/batching/InstancedProperties.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
void BM_InstancedFill10000(benchmark::State& state)
{
    constexpr int kInstances = 10000;
    // One structure per instance: SH (7 float4), occlusion, both matrices and a colour.
    dynamic_array<InstancedProperty> entries(kMemTempAlloc);
    const char* shNames[] = {"reder_SHArArray", "reder_SHAgArray", "reder_SHAbArray", "reder_SHBrArray", "reder_SHBgArray", "reder_SHBbArray", "reder_SHCArray"};
    int offset = 0;
    for (const char* name : shNames)
    {
        AddInstancedProperty(entries, GetShaderPropertyID(name), 0, kShaderParamFloat, 1, 4, 272, offset);
        offset += 16;
    }
    AddInstancedProperty(entries, GetShaderPropertyID("reder_ObjectToWorldArray"), 0, kShaderParamFloat, 4, 4, 272, offset);
    AddInstancedProperty(entries, GetShaderPropertyID("reder_WorldToObjectArray"), 0, kShaderParamFloat, 4, 4, 272, offset + 64);
    AddInstancedProperty(entries, GetShaderPropertyID("_Color"), 0, kShaderParamFloat, 1, 4, 272, offset + 128);
    uint32_t groups = 0;
    FindInstancedPropertyGroups(entries.data(), entries.size(), groups);

    std::vector<RenderNode> nodes(kInstances);
    std::vector<InstanceEntry> instanceEntries(size_t(kInstances) * 8);
    for (uint32_t i = 0; i < uint32_t(kInstances); ++i)
    {
        nodes[i].worldMatrix.Get(0, 3) = float(i);
        InstanceEntry* own = &instanceEntries[size_t(i) * 8];
        own[0].words[0] = i;
        own[0].words[1] = 0;
        for (int k = 1; k < 8; ++k)
            for (float& value : own[k].values)
                value = 0.1f * float(k);
    }
    ShaderPropertySheet material(kMemTempAlloc);
    material.SetVector(GetShaderPropertyID("_Color"), Vector4f(1, 0.5f, 0.25f, 1));
    std::vector<uint8_t> buffer(size_t(kInstances) * 272);
    uint8_t* buffers[] = {buffer.data()};
    const InstancingLayoutView layout{entries.data(), entries.size(), groups};
    InstancedNodeBatch batch;
    batch.entries = instanceEntries.data();
    batch.entriesPerInstance = 8;
    batch.nodes = nodes.data();
    for (auto _ : state)
    {
        FillInstancedPropertiesFromRenderNodes(layout, buffers, 0, kInstances, &material, batch);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_InstancedFill10000)->Unit(benchmark::kMillisecond);

// 1,000 meshes of 300 vertices (position, normal, tangent) and 98 triangles each.
void RunDynamicBatchFrames(benchmark::State& state)
{
    constexpr int kMeshes = 1000;
    constexpr uint32_t kVertices = 300, kIndices = 294;
    std::vector<uint8_t> vertices(kVertices * 40, 0);
    std::vector<uint16_t> indices(kIndices);
    for (uint32_t i = 0; i < kIndices; ++i)
        indices[i] = uint16_t(i % kVertices);
    BatchSubMesh subMesh;
    subMesh.indexCount = kIndices;
    subMesh.vertexCount = kVertices;
    BatchMeshData mesh;
    mesh.channels[0] = {0, 0, 0, 3};
    mesh.channels[1] = {0, 12, 0, 3};
    mesh.channels[2] = {0, 24, 0, 4};
    mesh.streamStrides[0] = 40;
    mesh.vertexCount = kVertices;
    mesh.packedStream0 = HasPackedStream0Layout(mesh.channels);
    mesh.vertices = vertices.data();
    mesh.indices = indices.data();
    mesh.subMeshes = &subMesh;
    mesh.subMeshCount = 1;
    RenderNodeQueue queue;
    std::vector<BatchNodeEntry> entries(kMeshes);
    for (uint32_t i = 0; i < uint32_t(kMeshes); ++i)
    {
        RenderNode& node = queue.nodes.emplace_back();
        node.rendererData.m_RendererFlags = kRendererMesh;
        node.drawData = &mesh;
        node.worldMatrix.Get(0, 3) = float(i);
        entries[i] = {i, 0};
    }
    BatchRun run;
    run.queue = &queue;
    run.entries = entries.data();
    run.count = kMeshes;
    run.channelMask = 0x7;

    GfxDeviceNull device;
    int draws = 0;
    for (auto _ : state)
    {
        RenderBatchedMeshes(device, run);
        EndFrameGraphicsJobs(device);
        draws = device.GetFrameStats().drawCalls;
        device.ResetFrameStats();
    }
    state.counters["draws"] = double(draws);
}

void BM_DynamicBatch1000Inline(benchmark::State& state)
{
    InitializeSynchronousJobQueues();
    RunDynamicBatchFrames(state);
    ShutdownJobQueues();
}
BENCHMARK(BM_DynamicBatch1000Inline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DynamicBatch1000OnWorkers(benchmark::State& state)
{
    InitializeJobQueues();
    RunDynamicBatchFrames(state);
    StopJobQueueWorkers();
    ShutdownJobQueues();
}
BENCHMARK(BM_DynamicBatch1000OnWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<float> HalfBenchValues()
{
    std::vector<float> values(4096);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = (float(i) - 2048.0f) * 0.37f;
    return values;
}

void BM_HalfTable(benchmark::State& state)
{
    const std::vector<float> values = HalfBenchValues();
    std::vector<uint16_t> out(values.size());
    for (auto _ : state)
    {
        for (size_t i = 0; i < values.size(); ++i)
            out[i] = InstancedFloatToHalf(values[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["s/value"] = benchmark::Counter(double(values.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HalfTable);

__attribute__((target("f16c"))) void ConvertWithF16C(const float* values, uint16_t* out, size_t count)
{
    for (size_t i = 0; i + 8 <= count; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_cvtps_ph(_mm256_loadu_ps(values + i), _MM_FROUND_TO_NEAREST_INT));
}

void BM_HalfF16C(benchmark::State& state)
{
    if (!__builtin_cpu_supports("f16c"))
    {
        state.SkipWithError("no F16C on this processor");
        return;
    }
    const std::vector<float> values = HalfBenchValues();
    std::vector<uint16_t> out(values.size());
    for (auto _ : state)
    {
        ConvertWithF16C(values.data(), out.data(), values.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["s/value"] = benchmark::Counter(double(values.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HalfF16C);
} // namespace
