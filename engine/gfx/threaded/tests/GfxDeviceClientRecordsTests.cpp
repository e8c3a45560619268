#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include "engine/core/gles/VertexAttributesGLES.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GeometryJobs.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GpuFencePool.h"
#include "engine/gfx/GpuQueryManager.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/SharedGfxData.h"
#include "engine/gfx/threaded/GfxCommands.h"
#include "engine/gfx/threaded/GfxDeviceWorker.h"
#include "engine/gfx/threaded/tests/ThreadedDeviceFixture.h"

namespace
{
// A back end that makes compute constant buffers and keeps what plug-ins, constant uploads and
// resource bindings handed it.
struct RecordsCapturingDevice : RecordingGfxDevice
{
    void CreateComputeConstantBuffers(int count, const int* sizes, ConstantBufferHandle* out) override
    {
        RecordingGfxDevice::CreateComputeConstantBuffers(count, sizes, out);
        for (int i = 0; i < count; ++i)
            out[i].object = &backEnds[i];
    }
    void UpdateComputeConstantBuffers(int count, ConstantBufferHandle* handles, int dirtyMask, const uint8_t* data, const int* sizes,
                                      const int* offsets, const int* bindPoints) override
    {
        RecordingGfxDevice::UpdateComputeConstantBuffers(count, handles, dirtyMask, data, sizes, offsets, bindPoints);
        updated.assign(handles, handles + count);
        updateBytes.assign(data, data + offsets[count - 1] + sizes[count - 1]);
    }
    void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* handles) override
    {
        RecordingGfxDevice::DestroyComputeConstantBuffers(count, handles);
        destroyed.assign(handles, handles + count);
    }
    void UpdateComputeResources(const ComputeResourceBindings& bindings) override
    {
        RecordingGfxDevice::UpdateComputeResources(bindings);
        textureLast = bindings.textureValues[3][bindings.textureCount - 1];
        bufferWord = bindings.bufferWords[bindings.bufferCount - 1];
        randomWriteByte = bindings.randomWriteBytes[bindings.randomWriteCount - 1];
        randomWriteBinding = bindings.randomWriteBindings[0];
        randomWriteWord = bindings.randomWriteWords[bindings.randomWriteCount - 1];
        secondCount = bindings.secondCount;
    }
    void SetConstantBufferData(ConstantBufferHandle handle, const void* data, int size) override
    {
        RecordingGfxDevice::SetConstantBufferData(handle, data, size);
        constants.emplace_back(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    }
    void IssuePluginEvent(GfxPluginCallback callback, void* data) override
    {
        RecordingGfxDevice::IssuePluginEvent(callback, data);
        eventParams = data != nullptr ? *static_cast<GfxPluginEventParams*>(data) : GfxPluginEventParams{};
    }
    void IssuePluginCustomTextureUpdate(GfxTextureUpdateCallback, GfxTextureUpdateParams* params) override
    {
        updateRecord.assign(reinterpret_cast<const uint8_t*>(params), reinterpret_cast<const uint8_t*>(params) + (params != nullptr ? 40 : 0));
    }

    int backEnds[16] = {};
    std::vector<ConstantBufferHandle> updated, destroyed;
    std::vector<uint8_t> updateBytes;
    uint32_t textureLast = 0;
    uint64_t bufferWord = 0;
    uint8_t randomWriteByte = 0;
    int32_t randomWriteBinding = 0;
    uint64_t randomWriteWord = 0;
    int32_t secondCount = -1;
    std::vector<std::vector<uint8_t>> constants;
    GfxPluginEventParams eventParams{};
    std::vector<uint8_t> updateRecord;
};

void RecordsFillStrip(GeometryJobDesc* desc)
{
    for (uint32_t i = 0; i < desc->vertexCount * 3; ++i)
        static_cast<float*>(desc->vertexOut)[i] = float(i);
}

// Geometry filled by a job, drawn from a chunk at an offset, and an indirect draw.
void DrawJobGeometry(GfxDevice& device)
{
    GfxBufferDesc desc;
    desc.size = 96;
    desc.target = kGfxBufferTargetVertex;
    desc.stride = 12;
    GfxBuffer* buffer = device.CreateBuffer(desc);
    device.InitBuffer(buffer, nullptr, 0);
    ScratchChunk chunk;
    chunk.buffer = buffer;
    chunk.offsetWord = 24;
    GeometryJobDesc job;
    job.vertexCount = 4;
    job.vertexStride = 12;
    int fence = AllocGeometryJobFence(true);
    device.ScheduleGeometryJobs(fence, RecordsFillStrip, nullptr, nullptr, &job, 1, &chunk, nullptr);
    DrawBuffersRange range;
    range.vertexCount = 4;
    device.DrawBuffersWithOffsets(&chunk, 12, nullptr, 2, fence, &range, 1, nullptr);
    GfxBuffer* streams[1] = {buffer};
    device.DrawBuffersIndirect(nullptr, streams, 1, nullptr, kPrimitiveTriangles, 9, 16);
    device.EndAllGeometryJobs();
    device.DeleteBuffer(buffer);
}

std::vector<std::string> JobGeometryTrace(int mode)
{
    InitializeSynchronousJobQueues();
    ThreadedDevice<> device(mode);
    DrawJobGeometry(*device.device);
    device.Drain();
    ShutdownJobQueues();
    std::vector<std::string> trace = ComparableTrace(*device.recorder, {"BeginBufferWrite", "EndBufferWrite", "DrawBuffers", "DrawBuffersIndirect"});
    trace.push_back("offset draws " + std::to_string(device.recorder->TraceOf({"DrawBuffersWithOffsets"}).size()));
    return trace;
}

int s_RecordsPluginEvents = 0;
void CountRecordsPluginEvent(int, void*)
{
    ++s_RecordsPluginEvents;
}

struct RestoreTestScratch : GfxDeviceAsyncCommand::ArgScratch
{
    RestoreTestScratch() : ArgScratch(kMemGfxDevice) {}
    ~RestoreTestScratch() override { ++s_ScratchesDestroyed; }
    static inline int s_ScratchesDestroyed = 0;
};
} // namespace

namespace
{
// Keeps every vertex stream of the GPU skinning calls it receives.
struct SkinCapturingDevice : RecordingGfxDevice
{
    void SkinOnGPU(const VertexStreamSource* streams, int streamCount, SkinPoseBuffer* poses, uint64_t channelLayout, int vertexCount,
                   int bonesPerVertex, GfxBuffer* destination, uint32_t flags, bool flush) override
    {
        RecordingGfxDevice::SkinOnGPU(streams, streamCount, poses, channelLayout, vertexCount, bonesPerVertex, destination, flags, flush);
        for (int i = 0; i < streamCount; ++i)
            skinStreams.push_back({streams[i].buffer, streams[i].stride});
    }
    std::vector<std::pair<GfxBuffer*, uint32_t>> skinStreams;
};
} // namespace

TEST(GfxDeviceClientRecords, GpuSkinningArrivesWithEveryStreamAsInDirectMode)
{
    GfxBuffer source, second, output;
    const VertexStreamSource streams[2] = {{&source, 40}, {&second, 12}};
    SkinPoseBuffer* poses = reinterpret_cast<SkinPoseBuffer*>(&output + 1);
    std::vector<std::string> traces[3];
    for (int mode = 0; mode < 3; ++mode)
    {
        ThreadedDevice<SkinCapturingDevice> device(mode);
        device.device->SkinOnGPU(streams, 2, poses, 0x1234567890ull, 300, 4, &output, 7, true);
        device.device->SkinOnGPU(nullptr, 0, poses, 0, 0, 1, &output, 0, false);
        device.Drain();
        traces[mode] = ComparableTrace(*device.recorder, {"SkinOnGPU"});
        const std::vector<std::pair<GfxBuffer*, uint32_t>> expected = {{&source, 40}, {&second, 12}};
        EXPECT_EQ(device.recorder->skinStreams, expected) << "mode " << mode;
    }
    ASSERT_EQ(traces[0].size(), 2u);
    EXPECT_NE(traces[0][0].find("2, #"), std::string::npos) << traces[0][0];
    EXPECT_NE(traces[0][0].find("78187493520, 300, 4, #"), std::string::npos) << traces[0][0];
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_EQ(traces[0], traces[2]);
}

TEST(GfxDeviceClientRecords, AsyncUploadStepsRunOnTheRenderThreadWithTheirSettings)
{
    AsyncUploadSettings settings;
    settings.bufferSizeMB = 32;
    settings.persistentBuffer = false;
    int request = 0, data = 0;
    std::vector<std::string> traces[3];
    for (int mode = 0; mode < 3; ++mode)
    {
        ThreadedDevice<> device(mode);
        device.device->ProcessAsyncUploads(2, &settings);
        device.device->WaitForAsyncUpload(reinterpret_cast<AsyncUploadRequest*>(&request), &data, &settings);
        settings.bufferSizeMB = 64;   // the recorded copy keeps the value of the call
        device.Drain();
        settings.bufferSizeMB = 32;
        traces[mode] = ComparableTrace(*device.recorder, {"ProcessAsyncUploads", "WaitForAsyncUpload"});
    }
    const std::vector<std::string> expected = {"ProcessAsyncUploads(2, {32 MB})", "WaitForAsyncUpload(#1, #2, {32 MB})"};
    EXPECT_EQ(traces[0], expected);
    EXPECT_EQ(traces[1], expected);
    EXPECT_EQ(traces[2], expected);
}

TEST(GfxDeviceClientRecords, JobGeometryDrawsWithOffsetsAsInDirectMode)
{
    const std::vector<std::string> direct = JobGeometryTrace(0);
    // A client ends the job on the main thread, where it was scheduled, before handing the draw on:
    // the back end gets the job's write, then the draw rebased to the chunk's offset.
    ASSERT_EQ(5u, direct.size());
    EXPECT_EQ("BeginBufferWrite(#1, 24, 48)", direct[0]);
    EXPECT_NE(std::string::npos, direct[2].find("firstVertex 2 vertices 4")) << direct[2];
    EXPECT_EQ("offset draws 1", direct[4]);
    EXPECT_EQ(direct, JobGeometryTrace(1));
    EXPECT_EQ(direct, JobGeometryTrace(2));
}

TEST(GfxDeviceClientRecords, QueriesHoldAReferenceUntilTheRenderThreadRanTheirCommands)
{
    ThreadedDevice<> device(2);
    GpuQueryRecord* query = TakeGpuQueryRecord();
    device.client->RunOnDeviceThread(&RenderThreadGate::Hold);
    device.client->BeginQuery(query, 1);
    device.client->SetQueryEventTag(3);
    device.client->EndQuery(query, 0);
    EXPECT_EQ(2, query->pendingCommands.load());
    EXPECT_EQ(3, query->references.load());
    RenderThreadGate::Release();
    device.Drain();
    EXPECT_EQ(0, query->pendingCommands.load());
    EXPECT_EQ(1, query->references.load());
    EXPECT_EQ(0u, device.recorder->TraceOf({"ReleaseQuery"}).size());
    EXPECT_EQ(std::vector<std::string>({"BeginQuery(#1, 1)", "SetQueryEventTag(3)", "EndQuery(#1, 0)"}),
              device.recorder->TraceOf({"BeginQuery", "SetQueryEventTag", "EndQuery"}));

    ReleaseGpuQueryRecord(query, device.client->GetRealDevice());
    EXPECT_EQ(1u, device.recorder->TraceOf({"ReleaseQuery"}).size()) << "the last reference releases the native query";
    EXPECT_EQ(query, TakeGpuQueryRecord()) << "and pools the record";
    ReleaseGpuQueryRecord(query, device.client->GetRealDevice());
}

TEST(GfxDeviceClientRecords, QueuedFenceCommandsHoldAReferenceUntilTheRenderThreadRanThem)
{
    ThreadedDevice<> device(2);
    const bool savedFences = GetGraphicsCaps().hasGPUFences;
    GetGraphicsCaps().hasGPUFences = true;
    CreateGpuFencePoolIfSupported(device.client->GetRealDevice());
    GpuFence* fence = GetGpuFencePool()->CreateFence();
    device.client->RunOnDeviceThread(&RenderThreadGate::Hold);
    device.client->InsertGPUFence(fence, 1);
    device.client->WaitOnGPUFence(fence, 1);
    EXPECT_EQ(3, fence->references.load());
    RenderThreadGate::Release();
    device.Drain();
    EXPECT_EQ(1, fence->references.load()) << "only the pending list's reference is left";
    EXPECT_EQ(std::vector<std::string>({"InsertGPUFence(#1, 1)", "WaitOnGPUFence(#1, 1)"}),
              device.recorder->TraceOf({"InsertGPUFence", "WaitOnGPUFence"}));
    // The recorder's fences always pass: the frame's end returns the node.
    GetGpuFencePool()->Update();
    EXPECT_EQ(2, fence->generation.load());
    DestroyGpuFencePool();
    GetGraphicsCaps().hasGPUFences = savedFences;
}

TEST(GfxDeviceClientRecords, ScratchConstantBlocksMoveToTheRenderThreadWithTheirFence)
{
    ThreadedDevice<RecordsCapturingDevice> device(2);
    void* blocks[3] = {};
    const size_t sizes[3] = {16, 0, 32};
    device.client->AllocConstantBufferScratch(blocks, sizes, 3);
    ASSERT_NE(nullptr, blocks[0]);
    EXPECT_EQ(nullptr, blocks[1]);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(blocks[2]) % 16);
    std::memset(blocks[0], 0xA1, 16);
    std::memset(blocks[2], 0xB2, 32);
    int buffers[3] = {};
    const ConstantBufferHandle handles[3] = {{&buffers[0]}, {&buffers[1]}, {&buffers[2]}};
    const int byteSizes[3] = {16, 0, 32};
    JobFence fence;
    fence.version = 4;
    device.client->UpdateConstantBuffersScratch(fence, blocks, handles, byteSizes, 3);
    EXPECT_TRUE(fence == JobFence()) << "the fence moved into the command";
    EXPECT_EQ(nullptr, blocks[0]) << "so did the blocks";
    device.Drain();
    ASSERT_EQ(2u, device.recorder->constants.size()) << "an empty block uploads nothing";
    EXPECT_EQ(std::vector<uint8_t>(16, 0xA1), device.recorder->constants[0]);
    EXPECT_EQ(std::vector<uint8_t>(32, 0xB2), device.recorder->constants[1]);
}

TEST(GfxDeviceClientRecords, ComputeConstantBuffersLiveInCellsTheRenderThreadFills)
{
    ThreadedDevice<RecordsCapturingDevice> device(2);
    GfxDeviceClient& client = *device.client;
    ConstantBufferHandle handles[16] = {};
    int sizes[16], offsets[16], bindPoints[16];
    for (int i = 0; i < 16; ++i)
    {
        sizes[i] = 4;
        offsets[i] = 4 * i;
        bindPoints[i] = i;
    }
    client.CreateComputeConstantBuffers(16, sizes, handles);
    ASSERT_NE(nullptr, handles[15].object);
    uint8_t data[64];
    for (int i = 0; i < 64; ++i)
        data[i] = uint8_t(i);
    client.UpdateComputeConstantBuffers(16, handles, 0x8001, data, sizes, offsets, bindPoints);
    client.DestroyComputeConstantBuffers(16, handles);
    for (const ConstantBufferHandle& handle : handles)
        EXPECT_EQ(nullptr, handle.object);
    device.Drain();
    ASSERT_EQ(16u, device.recorder->updated.size());
    ASSERT_EQ(16u, device.recorder->destroyed.size());
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(&device.recorder->backEnds[i], device.recorder->updated[size_t(i)].object) << i;
        EXPECT_EQ(&device.recorder->backEnds[i], device.recorder->destroyed[size_t(i)].object) << i;
    }
    EXPECT_EQ(std::vector<uint8_t>(data, data + 64), device.recorder->updateBytes);
}

TEST(GfxDeviceClientRecords, ComputeBindingsArriveWhole)
{
    ThreadedDevice<RecordsCapturingDevice> device(2);
    const uint32_t textures[3] = {1, 2, 3};
    const uint64_t words[3] = {0x1122334455667788ull, 2, 0xFFFFFFFF00000001ull};
    const uint32_t values[3] = {4, 5, 6};
    const uint8_t bytes[3] = {7, 8, 9};
    const int32_t randomWriteBindings[3] = {-1, 2, 3};
    ComputeResourceBindings bindings;
    bindings.textureCount = 3;
    for (const uint32_t*& array : bindings.textureValues)
        array = textures;
    bindings.bufferCount = 3;
    for (const uint32_t*& array : bindings.bufferValues)
        array = values;
    bindings.bufferWords = words;
    bindings.randomWriteCount = 3;
    for (const uint32_t*& array : bindings.randomWriteValues)
        array = values;
    bindings.randomWriteBytes = bytes;
    bindings.randomWriteBindings = randomWriteBindings;
    bindings.randomWriteWords = words;
    device.client->UpdateComputeResources(bindings);
    device.Drain();
    const RecordsCapturingDevice& received = *device.recorder;
    EXPECT_EQ(0, received.secondCount) << "an empty group";
    EXPECT_EQ(3u, received.textureLast);
    EXPECT_EQ(words[2], received.bufferWord) << "8-byte values after 4-byte ones";
    EXPECT_EQ(9, received.randomWriteByte);
    EXPECT_EQ(-1, received.randomWriteBinding);
    EXPECT_EQ(words[2], received.randomWriteWord) << "after three padded bytes";
}

TEST(GfxDeviceClientRecords, PluginRecordsAreCopiedAndNameTheBackEndsSurface)
{
    s_RecordsPluginEvents = 0;
    ThreadedDevice<RecordsCapturingDevice> device(2);
    GfxDeviceClient& client = *device.client;
    RenderSurfaceBase* color = client.CreateRenderColorSurface(40, 16, 16, 1, 1, 2, 8, 0);
    GfxPluginEventParams params{5, color, {6, 7}};
    client.IssuePluginEvent(&CountRecordsPluginEvent, &params);
    params.value = 99;   // the caller may reuse its record at once
    client.IssuePluginEvent(&CountRecordsPluginEvent, nullptr);
    // A layout-1 record is 40 bytes: the copy reads no further.
    std::vector<uint8_t> layout1(40, 0x3C);
    layout1[0] = 1;
    client.IssuePluginCustomTextureUpdate([](int, void*) {}, reinterpret_cast<GfxTextureUpdateParams*>(layout1.data()));
    device.Drain();
    EXPECT_EQ(layout1, device.recorder->updateRecord);
    EXPECT_EQ(2, s_RecordsPluginEvents);
    EXPECT_EQ(0u, device.recorder->eventParams.value) << "the last event had no record";
    const std::vector<std::string> events = device.recorder->TraceOf({"IssuePluginEvent"});
    ASSERT_EQ(2u, events.size());
    EXPECT_NE(std::string::npos, events[1].find("null")) << events[1];
    client.IssuePluginEvent(&CountRecordsPluginEvent, &params);
    device.Drain();
    EXPECT_EQ(99u, device.recorder->eventParams.value);
    EXPECT_EQ(ResolveToBackEndSurface(color), device.recorder->eventParams.surface);
    EXPECT_EQ(7u, device.recorder->eventParams.extra[1]);
    client.DestroyRenderSurface(color);
    device.Drain();
}

TEST(GfxCommandStream, StateRestoreRunsAsynchronousCommandsAndReleasesTheirScratch)
{
    RestoreTestScratch::s_ScratchesDestroyed = 0;
    ThreadedStreamBuffer writer(ThreadedStreamBuffer::kModeGrowable, 0, kMemTempAlloc);
    GfxDeviceWorker worker(nullptr);
    RecordingGfxDevice* recorder = REDER_NEW(RecordingGfxDevice, kMemGfxDevice)();
    worker.SetRealDevice(recorder);
    RestoreTestScratch* scratches[2] = {REDER_NEW(RestoreTestScratch, kMemGfxDevice)(), REDER_NEW(RestoreTestScratch, kMemGfxDevice)()};
    scratches[1]->AddRef();   // someone else still holds the second
    GfxCmdRestoreStateAndExecuteAsync record{};
    record.count = 2;
    record.function = [](GfxDeviceAsyncCommand::ArgScratch* scratch, const GfxDeviceAsyncCommand::Arg*) { EXPECT_NE(nullptr, scratch->device); };
    recorder->SaveDeviceState(record.state);
    record.state.forcedCullMode = 2;
    record.sRGBWrite = 1;
    writer.WriteValueType<uint32_t>(kGfxCmdRestoreStateAndExecuteAsync);
    writer.WriteValueType(record);
    for (RestoreTestScratch* scratch : scratches)
        writer.WriteValueType<GfxDeviceAsyncCommand::ArgScratch*>(scratch);
    writer.WriteValueType<uint32_t>(kGfxCmdEndNestedStream);
    ThreadedStreamBuffer reader(writer.GetReadBuffer(), writer.GetAllocatedSize());
    worker.ExecuteStream(reader);
    EXPECT_EQ(std::vector<std::string>({"RestoreDeviceState({mask 3 invert 0 cull 2})", "SetSRGBWrite(true)"}),
              recorder->TraceOf({"RestoreDeviceState", "SetSRGBWrite"}));
    EXPECT_EQ(1u, recorder->TraceOf({"ExecuteAsync"}).size());
    EXPECT_EQ(1, RestoreTestScratch::s_ScratchesDestroyed);
    SharedGfxData::Release(scratches[1]);
}

TEST(GfxDeviceClientRecords, EndingAJobRecordsItOnceAndLeavesAHandleNamingNoJob)
{
    ThreadedDevice<> device(2);
    struct Case
    {
        int handle;
        int after;
        size_t recorded;
    };
    const Case cases[] = {{5, kNoGeometryJob, 1}, {int(kProvisionalGeometryJobBit | 3u), -1, 1}, {-1, -1, 0}, {kNoGeometryJob, kNoGeometryJob, 0}};
    for (const Case& c : cases)
    {
        device.recorder->ClearTrace();
        int handle = c.handle;
        device.client->EndGeometryJob(&handle);
        EXPECT_EQ(c.after, handle) << c.handle;
        device.client->EndGeometryJob(&handle);
        device.Drain();
        EXPECT_EQ(c.recorded, device.recorder->TraceOf({"EndGeometryJob"}).size()) << c.handle;
    }
}

namespace
{
GeometryJobDesc* s_CombinedDescs = nullptr;
int s_CombinedCount = 0;
void FreeCombinedBlock(GeometryJobDesc* descs, int count)
{
    s_CombinedDescs = descs;
    s_CombinedCount = count;
    REDER_FREE(kMemTempJobAlloc, descs);
}
} // namespace

// A combine function frees the block its caller scheduled: through a client it must get that very
// block, not the render thread's copy (which the render thread frees itself).
TEST(GfxDeviceClientRecords, ACombineFunctionGetsTheCallersDescriptionsInEveryMode)
{
    for (int mode : {0, 1, 2})
    {
        InitializeSynchronousJobQueues();
        ThreadedDevice<> device(mode);
        GfxBufferDesc bufferDesc;
        bufferDesc.size = 96;
        bufferDesc.target = kGfxBufferTargetVertex;
        bufferDesc.stride = 12;
        GfxBuffer* buffer = device.device->CreateBuffer(bufferDesc);
        device.device->InitBuffer(buffer, nullptr, 0);
        ScratchChunk chunk;
        chunk.buffer = buffer;
        auto* descs = static_cast<GeometryJobDesc*>(REDER_MALLOC(kMemTempJobAlloc, 2 * sizeof(GeometryJobDesc)));
        for (int i = 0; i < 2; ++i)
        {
            descs[i] = GeometryJobDesc();
            descs[i].vertexCount = 2;
            descs[i].vertexStride = 12;
        }
        s_CombinedDescs = nullptr;
        LogCapture log;
        device.device->ScheduleGeometryJobs(AllocGeometryJobFence(true), RecordsFillStrip, FreeCombinedBlock, nullptr, descs, 2, &chunk, nullptr);
        device.device->EndAllGeometryJobs();
        device.Drain();
        EXPECT_EQ(s_CombinedDescs, descs) << mode;
        EXPECT_EQ(s_CombinedCount, 2) << mode;
        EXPECT_EQ(log.Count(), 0u) << mode << ": " << (log.Count() != 0 ? log.Messages()[0] : "");
        device.device->DeleteBuffer(buffer);
        device.Drain();
        ShutdownJobQueues();
    }
}

namespace
{
// Notes buffer writes the back end finishes off the render thread.
struct EndWriteThreadDevice : RecordingGfxDevice
{
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override
    {
        RecordingGfxDevice::EndBufferWrite(buffer, bytesWritten);
        if (!IsRealGfxDeviceThread())
            ++offThreadEnds;
    }
    std::atomic<int> offThreadEnds{0};
};
Semaphore& RenderThreadArrived()
{
    static Semaphore s_Arrived;
    return s_Arrived;
}
void ArriveAndHold(GfxDevice* device, bool onDeviceThread)
{
    if (onDeviceThread)
        RenderThreadArrived().Signal();
    RenderThreadGate::Hold(device, onDeviceThread);
}
} // namespace

// Provisional fences count again from 0 each main-thread frame, and the render thread forgets the
// slots they name at its own frame end. Jobs into memory that is already mapped therefore go
// through the stream too: scheduled on the main thread while the render thread is a frame behind,
// the next frame's first fence would name the slot of this frame's pending job, and the main
// thread would finish that job's buffer write on the back end the render thread drives.
TEST(GfxDeviceClientRecords, JobsIntoMappedMemoryAreScheduledInStreamOrder)
{
    InitializeSynchronousJobQueues();
    {
        ThreadedDevice<EndWriteThreadDevice> device(2);
        GfxBufferDesc desc;
        desc.size = 48;
        desc.target = kGfxBufferTargetVertex;
        desc.stride = 12;
        GfxBuffer* buffer = device.client->CreateBuffer(desc);
        device.client->InitBuffer(buffer, nullptr, 0);
        GeometryJobDesc job;
        job.vertexCount = 4;
        job.vertexStride = 12;
        ScratchChunk unmapped;
        unmapped.buffer = buffer;
        device.client->ScheduleGeometryJobs(AllocGeometryJobFence(true), RecordsFillStrip, nullptr, nullptr, &job, 1, &unmapped, nullptr);
        // The render thread has mapped the buffer and left the job pending; the main thread ends
        // its frame and starts the next.
        device.client->RunOnDeviceThread(&ArriveAndHold);
        RenderThreadArrived().WaitForSignal();
        device.client->EndAllGeometryJobs();
        ResetGeometryJobProvisionalCounter();
        std::vector<float> memory(12);
        ScratchChunk mapped;
        mapped.buffer = buffer;
        mapped.mapped = memory.data();
        GeometryJobDesc next = job;
        device.client->ScheduleGeometryJobs(AllocGeometryJobFence(true), RecordsFillStrip, nullptr, nullptr, &next, 1, &mapped, nullptr);
        RenderThreadGate::Release();
        device.client->EndAllGeometryJobs();
        device.Drain();
        EXPECT_EQ(0, device.recorder->offThreadEnds.load());
        EXPECT_EQ(11.0f, memory[11]) << "the job wrote the mapped memory";
        EXPECT_EQ(1u, device.recorder->TraceOf({"EndBufferWrite"}).size());
        device.client->DeleteBuffer(buffer);
        device.Drain();
    }
    ShutdownJobQueues();
}
