#include <gtest/gtest.h>
#include <cstring>
#include <future>
#include <numeric>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GeometryJobs.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/BufferMetal.h"
#include "engine/gfx/metal/tests/MetalTestSupport.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"

class BufferMetalTest : public MetalDeviceTest
{
protected:
    BufferMetal* Make(uint32_t size, uint32_t target, int32_t usage, const void* data, ComputeBufferID id = 0)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = target;
        desc.usage = usage;
        desc.bufferID = id;
        BufferMetal* buffer = static_cast<BufferMetal*>(device->CreateBuffer(desc));
        device->InitBuffer(buffer, data, 0);
        return buffer;
    }
};

TEST_F(BufferMetalTest, ComputeBuffersKeepTheirCounterInFrontOfTheData)
{
    std::vector<uint8_t> data(64);
    std::iota(data.begin(), data.end(), uint8_t(1));
    BufferMetal* buffer = Make(64, kGfxBufferTargetStructured | kGfxBufferTargetCounter, 1, data.data(), 7);
    EXPECT_EQ(68u, buffer->allocation.size);
    EXPECT_EQ(4u, buffer->dataOffset);
    EXPECT_EQ(buffer, device->GetComputeBuffer(7));
    EXPECT_EQ("Compute_7", buffer->allocation.buffer->label());
    const uint8_t* slice = buffer->Contents();
    EXPECT_EQ(0, slice[0] | slice[1] | slice[2] | slice[3]) << "the counter starts at 0";
    EXPECT_EQ(0, std::memcmp(slice + 4, data.data(), 64));

    uint8_t read[8] = {};
    device->GetComputeBufferData(buffer, read, 8, 0);
    EXPECT_EQ(0, std::memcmp(read, data.data(), 8)) << "offset 0 reads from byte 4";
    device->SetComputeBufferCounterValue(buffer, 42);
    int32_t counter = 0;
    std::memcpy(&counter, buffer->Contents(), 4);
    EXPECT_EQ(42, counter);

    // Script offsets and sizes outside the data, including ones that would wrap, touch nothing.
    LogCapture capture;
    const uint8_t junk[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    device->UpdateComputeBuffer(buffer, junk, 8, 60);
    device->UpdateComputeBuffer(buffer, junk, 8, SIZE_MAX - 4);
    uint8_t untouched[8] = {};
    device->GetComputeBufferData(buffer, untouched, 8, SIZE_MAX - 2);
    EXPECT_EQ(3u, capture.Count());
    EXPECT_EQ(0, std::memcmp(buffer->Contents() + 4 + 56, data.data() + 56, 8));
    EXPECT_EQ(0, untouched[0]);

    device->DeleteBuffer(buffer);
    EXPECT_EQ(nullptr, device->GetComputeBuffer(7));
}

TEST_F(BufferMetalTest, DynamicBuffersMoveWhileTheGPUMayReadThemAndStaticOnesDoNot)
{
    const uint8_t initial[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    BufferMetal* dynamic = Make(16, kGfxBufferTargetVertex, 1, initial);
    uint8_t* first = static_cast<uint8_t*>(device->BeginBufferWrite(dynamic, 4, 4));
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(dynamic->movedDuringWrite);
    first[0] = 50;
    device->EndBufferWrite(dynamic, 4);
    const MTLBuffer* firstBuffer = dynamic->allocation.buffer.Get();
    uint8_t* second = static_cast<uint8_t*>(device->BeginBufferWrite(dynamic, 8, 4));
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second - 4) << "a second write in the frame takes another slice";
    EXPECT_NE(firstBuffer, dynamic->allocation.buffer.Get());
    second[0] = 60;
    device->EndBufferWrite(dynamic, 4);
    const uint8_t* bytes = dynamic->Contents();
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 50, 6, 7, 8, 60, 10}), std::vector<uint8_t>(bytes, bytes + 10));
    EXPECT_EQ(bytes, dynamic->data) << "the engine reads the current slice";

    BufferMetal* fixed = Make(16, kGfxBufferTargetVertex, 0, initial);
    const uint8_t* before = fixed->Contents();
    EXPECT_EQ(before + 4, device->BeginBufferWrite(fixed, 4, 4));
    device->EndBufferWrite(fixed, 4);
    EXPECT_EQ(before, fixed->Contents());

    // Size 0 writes to the end; a range outside the buffer gets nothing.
    BufferMetal* hundred = Make(100, kGfxBufferTargetVertex, 0, nullptr);
    ASSERT_NE(nullptr, device->BeginBufferWrite(hundred, 16, 0));
    EXPECT_EQ(84, hundred->writeSize);
    device->EndBufferWrite(hundred, 0);
    LogCapture capture;
    EXPECT_EQ(nullptr, device->BeginBufferWrite(hundred, 101, 0));
    EXPECT_EQ(nullptr, device->BeginBufferWrite(hundred, 90, 20));
    EXPECT_EQ(2u, capture.Count());
    for (BufferMetal* buffer : {dynamic, fixed, hundred})
        device->DeleteBuffer(buffer);
}

TEST_F(BufferMetalTest, GPUCopiesAreWaitedForBeforeTheCPUReads)
{
    std::vector<uint8_t> data(32, 7);
    BufferMetal* source = Make(32, kGfxBufferTargetStructured, 1, data.data(), 1);
    BufferMetal* destination = Make(32, kGfxBufferTargetStructured, 1, nullptr, 2);
    BufferMetal* small = Make(16, kGfxBufferTargetStructured, 1, nullptr, 3);
    MetalStandInSetGPUMode(MetalGPUMode::Paused);
    device->CopyBuffer(source, destination);
    EXPECT_TRUE(destination->gpuWritten);

    // Paused GPU: the read commits the copy and must wait; run the GPU from another thread.
    std::thread gpu([] {
        while (!MetalStandInCompleteNext())
            std::this_thread::yield();
    });
    std::vector<uint8_t> read(32);
    device->GetComputeBufferData(destination, read.data(), 32, 0);
    gpu.join();
    EXPECT_EQ(data, read);
    EXPECT_FALSE(destination->pendingWrite);
    MetalStandInSetGPUMode(MetalGPUMode::Immediate);

    LogCapture capture;
    device->CopyBuffer(source, small);
    EXPECT_TRUE(capture.HasMessage("Metal: CopyBuffer needs buffers of the same size"));
    EXPECT_FALSE(small->pendingWrite);
    for (BufferMetal* buffer : {source, destination, small})
        device->DeleteBuffer(buffer);
}

namespace
{
int s_CombinedJobs = 0;

void FillQuadGeometry(GeometryJobDesc* desc)
{
    // A job whose geometry did not fit gets no memory and writes nothing.
    if (desc->vertexOut == nullptr || desc->indexOut == nullptr)
        return;
    for (uint32_t i = 0; i < desc->vertexCount * 3; ++i)
        static_cast<float*>(desc->vertexOut)[i] = float(i);
    for (uint32_t i = 0; i < desc->indexCount; ++i)
        static_cast<uint16_t*>(desc->indexOut)[i] = uint16_t(i);
}

// As the batchers do: the descriptions are job-temp memory the combine function frees.
void FreeQuadJobs(GeometryJobDesc* descs, int)
{
    ++s_CombinedJobs;
    REDER_FREE(kMemTempJobAlloc, descs);
}

GeometryJobDesc* MakeQuadJob(uint32_t vertexCount)
{
    auto* desc = new (REDER_MALLOC(kMemTempJobAlloc, sizeof(GeometryJobDesc))) GeometryJobDesc();
    desc->vertexCount = vertexCount;
    desc->vertexStride = 12;
    desc->indexCount = 6;
    desc->indexStride = 2;
    return desc;
}
} // namespace

// Dynamic batching writes its geometry into scratch chunks through jobs; a chunk without storage
// dropped every batch with an error, and a refused job kept its job-temp descriptions for good.
TEST_F(BufferMetalTest, ScratchChunksTakeGeometryJobsAndARefusedJobStillFreesItsDescriptions)
{
    s_CombinedJobs = 0;
    ScratchChunk vertices = GetScratchChunkRecord(*device, kScratchVertex, 4, 12);
    ScratchChunk indices = GetScratchChunkRecord(*device, kScratchIndex, 6, 2);
    ASSERT_NE(nullptr, vertices.buffer);
    ASSERT_NE(nullptr, indices.buffer);

    LogCapture capture;
    int fence = AllocGeometryJobFence(true);
    device->ScheduleGeometryJobs(fence, FillQuadGeometry, FreeQuadJobs, nullptr, MakeQuadJob(4), 1, &vertices, &indices);
    device->EndGeometryJob(&fence);
    EXPECT_EQ(0u, capture.Count());
    EXPECT_EQ(1, s_CombinedJobs);
    const float* written = reinterpret_cast<const float*>(static_cast<BufferMetal*>(vertices.buffer)->Contents());
    ASSERT_NE(nullptr, written);
    EXPECT_FLOAT_EQ(11.0f, written[11]);
    EXPECT_EQ(5, reinterpret_cast<const uint16_t*>(static_cast<BufferMetal*>(indices.buffer)->Contents())[5]);

    // 300 vertices do not fit the chunk: the job runs without memory, the descriptions go all the same.
    fence = AllocGeometryJobFence(false);
    device->ScheduleGeometryJobs(fence, FillQuadGeometry, FreeQuadJobs, nullptr, MakeQuadJob(300), 1, &vertices, &indices);
    device->EndGeometryJob(&fence);
    EXPECT_TRUE(capture.HasMessage("ScheduleGeometryJobs: 3600 vertex and 12 index bytes do not fit their buffers"));
    EXPECT_EQ(2, s_CombinedJobs);
    device->EndAllGeometryJobs();
}

// The dynamic vertex buffer's chunks are slices of the device's draw scratch buffer, written into
// one chunk buffer that has no storage of its own; each chunk of a frame takes a fresh slice.
TEST_F(BufferMetalTest, DynamicChunksAreSlicesOfTheDrawScratchBuffer)
{
    DynamicVBO& vbo = device->GetDynamicVBO();
    DynamicVBOChunk chunk;
    ASSERT_TRUE(vbo.AcquireChunk(16, 3, 2, 3, 0, chunk));
    std::memset(chunk.vertices, 0x11, 48);
    vbo.CommitChunk(3, 3);
    ScratchBufferHandle handle;
    handle.kind = kScratchVertex;
    const ScratchBufferHandle first = ResolveScratchHandle(handle);
    ASSERT_NE(nullptr, first.scratchMemory);
    const BufferMetal& buffer = *static_cast<BufferMetal*>(first.buffer);
    EXPECT_FALSE(buffer.ownsStorage);
    EXPECT_EQ(nullptr, buffer.scratch);
    EXPECT_EQ(48u, buffer.desc.size);
    const ScratchChunkMetal* drawChunk = device->GetDrawScratch().GetCurrentChunk();
    ASSERT_NE(nullptr, drawChunk);
    EXPECT_EQ(drawChunk->buffer, buffer.allocation.buffer.Get());
    EXPECT_EQ(0u, buffer.allocation.offset % 64);
    EXPECT_EQ(MTLStorageModeShared, buffer.allocation.storageMode);
    const uint32_t firstOffset = buffer.allocation.offset;
    EXPECT_EQ(0x11, buffer.Contents()[0]);

    ASSERT_TRUE(vbo.AcquireChunk(16, 3, 0, 0, 0, chunk));
    std::memset(chunk.vertices, 0x22, 48);
    vbo.CommitChunk(3, 0);
    EXPECT_EQ(first.buffer, ResolveScratchHandle(handle).buffer) << "the same chunk buffer";
    EXPECT_EQ(drawChunk->buffer, buffer.allocation.buffer.Get()) << "the same Metal buffer";
    EXPECT_GE(buffer.allocation.offset, firstOffset + 48) << "a fresh slice";
    EXPECT_EQ(0u, buffer.allocation.offset % 64);
    EXPECT_EQ(0x11, drawChunk->contents[firstOffset]) << "the first chunk is left for the GPU";
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

namespace
{
std::promise<void>* s_RenderThreadGate = nullptr;

void WaitAtRenderThreadGate(GfxDevice*, bool onDeviceThread)
{
    if (onDeviceThread)
        s_RenderThreadGate->get_future().wait();
}
} // namespace

// Behind a render thread, a transient buffer handed out again in the next frame is re-pointed at
// its new slice only after the render thread has written the last frame's bytes into the old one.
TEST(BufferMetalThreaded, AReusedTransientKeepsItsSliceUntilTheRenderThreadIsDoneWithIt)
{
    MetalStandInSetProfile(MetalDeviceProfile());
    GfxDeviceMetal* metal = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
    ASSERT_NE(nullptr, metal);
    auto* client = static_cast<GfxDeviceClient*>(CreateGfxDeviceClientOver(GfxThreadingMode(2), metal));
    ASSERT_TRUE(client->IsThreaded());
    auto drain = [client] {
        client->AcquireThreadOwnership();
        client->ReleaseThreadOwnership();
    };

    ScratchBufferHandle first = AllocateTransientGeometryBuffer(*client, kScratchVertex, 100);
    ASSERT_NE(nullptr, first.buffer);
    ASSERT_NE(nullptr, first.mapped);
    drain();
    const BufferMetal& buffer = *static_cast<BufferMetal*>(first.buffer);
    ASSERT_TRUE(buffer.allocation.buffer);
    MTLBuffer* metalBuffer = buffer.allocation.buffer.Get();
    const uint32_t firstOffset = buffer.allocation.offset;

    // The render thread is held before it writes this frame's bytes.
    std::promise<void> gate;
    s_RenderThreadGate = &gate;
    client->RunOnDeviceThread(&WaitAtRenderThreadGate);
    std::memset(first.mapped, 0xAA, 64);
    EndTransientGeometryWrite(*client, first, 64);
    client->ExecuteFrameCallbacks();
    ScratchBufferHandle second = AllocateTransientGeometryBuffer(*client, kScratchVertex, 100);
    ASSERT_EQ(first.buffer, second.buffer) << "the idle transient is handed out again";
    std::memset(second.mapped, 0xBB, 64);
    EndTransientGeometryWrite(*client, second, 64);
    gate.set_value();
    drain();
    s_RenderThreadGate = nullptr;

    ASSERT_EQ(metalBuffer, buffer.allocation.buffer.Get()) << "one frame: one chunk of the draw scratch buffer";
    EXPECT_GE(buffer.allocation.offset, firstOffset + 100) << "a fresh slice";
    const uint8_t* contents = static_cast<const uint8_t*>(metalBuffer->contents());
    EXPECT_EQ(0xAA, contents[firstOffset]) << "the first frame's bytes are in the first frame's slice";
    EXPECT_EQ(0xAA, contents[firstOffset + 63]);
    EXPECT_EQ(0xBB, contents[buffer.allocation.offset]);
    EXPECT_EQ(0xBB, contents[buffer.allocation.offset + 63]);
    REDER_DELETE(client, kMemGfxDevice);
    ResetGraphicsCaps();
}
