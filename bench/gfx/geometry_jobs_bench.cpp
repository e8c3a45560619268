// A frame of 1,000 geometry jobs of 300 vertices each on the null device: fences handed out on
// the main thread, jobs writing into one shared vertex buffer, every draw ending its job, and the
// frame's end finishing the rest. Reported per job ("ns/job"), on the synchronous queue (jobs run
// inline) and on the worker queue.
#include <benchmark/benchmark.h>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/memory/MemoryManager.h"
#include "engine/core/startup/RuntimeInitialize.h"
#include "engine/gfx/GeometryJobs.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/shaders/ShaderPropertyName.h"

namespace
{
constexpr int kJobs = 1000;
constexpr uint32_t kVertices = 300;
constexpr uint32_t kStride = 24;   // position and colour

struct Vertex
{
    float x, y, z;
    float r, g, b;
};
static_assert(sizeof(Vertex) == kStride);

void WriteStrip(GeometryJobDesc* desc)
{
    Vertex* out = static_cast<Vertex*>(desc->vertexOut);
    const float base = float(desc->userData);
    for (uint32_t i = 0; i < desc->vertexCount; ++i)
        out[i] = {base + float(i), float(i & 1), 0.0f, 1.0f, 1.0f, 1.0f};
}

void RunFrames(benchmark::State& state)
{
    GfxDeviceNull device;
    GfxBufferDesc bufferDesc;
    bufferDesc.size = kJobs * kVertices * kStride;
    bufferDesc.target = kGfxBufferTargetVertex;
    bufferDesc.stride = kStride;
    GfxBuffer* shared = device.CreateBuffer(bufferDesc);
    device.InitBuffer(shared, nullptr, 0);

    std::vector<GeometryJobDesc> descs(kJobs);
    std::vector<ScratchChunk> chunks(kJobs);
    std::vector<int> fences(kJobs);
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangleStrip;
    range.vertexCount = kVertices;
    for (auto _ : state)
    {
        for (int i = 0; i < kJobs; ++i)
        {
            fences[size_t(i)] = AllocGeometryJobFence(true);
            descs[size_t(i)] = GeometryJobDesc{};
            descs[size_t(i)].vertexCount = kVertices;
            descs[size_t(i)].vertexStride = kStride;
            descs[size_t(i)].userData = uint64_t(i);
            chunks[size_t(i)].buffer = shared;
            chunks[size_t(i)].offsetWord = uint64_t(i) * kVertices * kStride;
            device.ScheduleGeometryJobs(fences[size_t(i)], WriteStrip, nullptr, nullptr, &descs[size_t(i)], 1, &chunks[size_t(i)], nullptr);
        }
        for (int i = 0; i < kJobs; ++i)
            device.DrawBuffersWithOffsets(&chunks[size_t(i)], kStride, nullptr, 2, fences[size_t(i)], &range, 1, nullptr);
        EndFrameGraphicsJobs(device);
        device.ResetFrameStats();
    }
    state.counters["ns/job"] = benchmark::Counter(double(kJobs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    device.DeleteBuffer(shared);
}

void BM_GeometryJobsInline(benchmark::State& state)
{
    InitializeSynchronousJobQueues();
    RunFrames(state);
    ShutdownJobQueues();
}
BENCHMARK(BM_GeometryJobsInline)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GeometryJobsOnWorkers(benchmark::State& state)
{
    InitializeJobQueues();
    RunFrames(state);
    StopJobQueueWorkers();
    ShutdownJobQueues();
}
BENCHMARK(BM_GeometryJobsOnWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    InitializeMainThreadMemory();
    RunRuntimeStaticInitialise();
    CreateShaderPropertyNameTable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyShaderPropertyNameTable();
    return 0;
}
