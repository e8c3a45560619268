// The threaded device on the null back end: the main thread's cost of a draw with state changes,
// recorded for the render thread (mode 2) against calling the back end (mode 0), 2,000 draws a
// frame ("ns/draw", main-thread CPU time); how many commands the render thread executes per
// second; and how long the main thread stalls writing a 5 MiB upload through the ring
// ("stall ms", time spent waiting for room); and the main thread's cost of a geometry job and the
// draw of its chunk ("ns/draw"), scheduled by the render thread in mode 2.
#include <benchmark/benchmark.h>
#include <vector>
#include "engine/core/memory/Memory.h"
#include "engine/core/profiler/TickClock.h"
#include "engine/gfx/GeometryJobs.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/gfx/threaded/GfxCommands.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"
#include "engine/gfx/threaded/GfxDeviceWorker.h"

namespace
{
constexpr int kDrawsPerFrame = 2000;

void DrawFrames(benchmark::State& state, GfxThreadingMode mode)
{
    GfxDevice* device = CreateGfxDeviceClientOver(mode, REDER_NEW(GfxDeviceNull, kMemGfxDevice)());
    GfxBufferDesc desc;
    desc.size = 4096;
    desc.target = kGfxBufferTargetVertex;
    desc.stride = 32;
    GfxBuffer* buffer = device->CreateBuffer(desc);
    device->InitBuffer(buffer, nullptr, 0);
    GfxBlendState opaque, additive;
    additive.targets[0].destinationBlend = 1;
    const DeviceBlendState* blends[2] = {device->CreateBlendState(opaque), device->CreateBlendState(additive)};
    GfxBuffer* streams[1] = {buffer};
    const int strides[1] = {32};
    DrawBuffersRange range;
    range.vertexCount = 6;
    Matrix4x4f world;
    world.SetIdentity();
    for (auto _ : state)
    {
        device->BeginFrame();
        for (int i = 0; i < kDrawsPerFrame; ++i)
        {
            device->SetBlendState(blends[i & 1]);
            world[12] = float(i);
            device->SetWorldMatrix(world);
            device->DrawBuffers(nullptr, 2, streams, strides, 1, &range, 1, nullptr);
        }
        device->EndFrame();
        device->PresentFrame();
    }
    state.counters["ns/draw"] = benchmark::Counter(double(kDrawsPerFrame), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    device->DeleteBuffer(buffer);
    if (mode == 0)
        REDER_DELETE(device, kMemGfxDevice);
    else
        REDER_DELETE(static_cast<GfxDeviceClient*>(device), kMemGfxDevice);
}

void BM_DrawsDirect(benchmark::State& state)
{
    DrawFrames(state, 0);
}
BENCHMARK(BM_DrawsDirect)->Unit(benchmark::kMicrosecond);

void BM_DrawsRecordedForTheRenderThread(benchmark::State& state)
{
    DrawFrames(state, 2);
}
BENCHMARK(BM_DrawsRecordedForTheRenderThread)->Unit(benchmark::kMicrosecond);

void WriteBenchQuad(GeometryJobDesc* desc)
{
    float* out = static_cast<float*>(desc->vertexOut);
    for (uint32_t i = 0; i < desc->vertexCount * 3; ++i)
        out[i] = float(i);
}

// 500 jobs a frame, each filling four vertices of one shared buffer that its draw then reads.
void DrawJobGeometryFrames(benchmark::State& state, GfxThreadingMode mode)
{
    constexpr int kJobs = 500;
    GfxDevice* device = CreateGfxDeviceClientOver(mode, REDER_NEW(GfxDeviceNull, kMemGfxDevice)());
    GfxBufferDesc desc;
    desc.size = kJobs * 48;
    desc.target = kGfxBufferTargetVertex;
    desc.stride = 12;
    GfxBuffer* buffer = device->CreateBuffer(desc);
    device->InitBuffer(buffer, nullptr, 0);
    std::vector<GeometryJobDesc> jobs(kJobs);
    DrawBuffersRange range;
    range.vertexCount = 4;
    for (auto _ : state)
    {
        device->BeginFrame();
        for (int i = 0; i < kJobs; ++i)
        {
            ScratchChunk chunk;
            chunk.buffer = buffer;
            chunk.offsetWord = uint64_t(i) * 48;
            jobs[size_t(i)] = GeometryJobDesc();
            jobs[size_t(i)].vertexCount = 4;
            jobs[size_t(i)].vertexStride = 12;
            int fence = AllocGeometryJobFence(true);
            device->ScheduleGeometryJobs(fence, WriteBenchQuad, nullptr, nullptr, &jobs[size_t(i)], 1, &chunk, nullptr);
            device->DrawBuffersWithOffsets(&chunk, 12, nullptr, 2, fence, &range, 1, nullptr);
        }
        EndFrameGraphicsJobs(*device);
        device->EndFrame();
        device->PresentFrame();
    }
    state.counters["ns/draw"] = benchmark::Counter(double(kJobs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    device->DeleteBuffer(buffer);
    if (mode == 0)
        REDER_DELETE(device, kMemGfxDevice);
    else
        REDER_DELETE(static_cast<GfxDeviceClient*>(device), kMemGfxDevice);
}

void BM_JobGeometryDirect(benchmark::State& state)
{
    DrawJobGeometryFrames(state, 0);
}
BENCHMARK(BM_JobGeometryDirect)->Unit(benchmark::kMicrosecond);

void BM_JobGeometryScheduledByTheRenderThread(benchmark::State& state)
{
    DrawJobGeometryFrames(state, 2);
}
BENCHMARK(BM_JobGeometryScheduledByTheRenderThread)->Unit(benchmark::kMicrosecond);

// 10,000 commands of a frame's usual mix, executed from memory by a worker on the null device.
void BM_RenderThreadCommands(benchmark::State& state)
{
    GfxDeviceNull* real = REDER_NEW(GfxDeviceNull, kMemGfxDevice)();
    GfxDeviceWorker worker(nullptr);
    worker.SetRealDevice(real);
    constexpr int kCommands = 10000;
    ThreadedStreamBuffer writer(ThreadedStreamBuffer::kModeGrowable, 0, kMemTempAlloc);
    Matrix4x4f world;
    world.SetIdentity();
    for (int i = 0; i < kCommands - 1; i += 3)
    {
        writer.WriteValueType<uint32_t>(kGfxCmdSetViewport);
        writer.WriteValueType(RectInt{0, 0, 64, 64});
        writer.WriteValueType<uint32_t>(kGfxCmdSetWorldMatrix);
        writer.WriteValueType(world);
        writer.WriteValueType<uint32_t>(kGfxCmdDrawProcedural);
        const int32_t values[3] = {kPrimitiveTriangles, 6, 1};
        writer.WriteValueType(values);
    }
    writer.WriteValueType<uint32_t>(kGfxCmdEndNestedStream);
    for (auto _ : state)
    {
        ThreadedStreamBuffer reader(writer.GetReadBuffer(), writer.GetAllocatedSize());
        worker.ExecuteStream(reader);
    }
    state.counters["commands/s"] = benchmark::Counter(double(kCommands), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RenderThreadCommands)->Unit(benchmark::kMicrosecond);

// A 5 MiB texture copied into the ring per iteration while the render thread consumes it.
void BM_FiveMebibyteUploadStall(benchmark::State& state)
{
    GfxDeviceClient* client = static_cast<GfxDeviceClient*>(CreateGfxDeviceClientOver(2, REDER_NEW(GfxDeviceNull, kMemGfxDevice)()));
    std::vector<uint8_t> pixels(5 * 1024 * 1024, 0x3C);
    uint64_t stalled = 0;
    for (auto _ : state)
    {
        client->BeginFrameStats();   // restarts the wait counter
        client->UploadTexture2D(9, 2, pixels.data(), int(pixels.size()), 1024, 1280, 4, 1, 0);
        stalled += GfxDeviceClient::GetStreamWaitTicks();
        client->EndFrameStats();
        client->SubmitAndWait();
    }
    state.counters["stall ms"] = benchmark::Counter(TicksToSeconds(stalled) * 1000.0 / double(state.iterations()));
    REDER_DELETE(client, kMemGfxDevice);
}
BENCHMARK(BM_FiveMebibyteUploadStall)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
