#include <gtest/gtest.h>
#include "engine/core/startup/RuntimeInitialize.h"
#include <cstring>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GeometryJobs.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GpuProgramFactory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/TextureIDs.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"

namespace
{
class GfxDeviceBuffersTest : public testing::Test
{
protected:
    ~GfxDeviceBuffersTest() override { ResetGraphicsCaps(); }

    GfxBuffer* MakeBuffer(uint32_t size)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = kGfxBufferTargetVertex;
        GfxBuffer* buffer = device.CreateBuffer(desc);
        device.InitBuffer(buffer, nullptr, 0);
        return buffer;
    }

    RecordingGfxDevice device;
};

// Fills each vertex with its index and each index with 7.
int s_JobsWithoutMemory = 0;

void FillGeometry(GeometryJobDesc* desc)
{
    // A job whose geometry did not fit gets no memory and writes nothing.
    if (desc->vertexOut == nullptr && desc->vertexCount != 0)
    {
        ++s_JobsWithoutMemory;
        return;
    }
    for (uint32_t i = 0; i < desc->vertexCount; ++i)
        static_cast<float*>(desc->vertexOut)[i * 3] = float(i);
    for (uint32_t i = 0; i < desc->indexCount; ++i)
        static_cast<uint16_t*>(desc->indexOut)[i] = 7;
}

TEST_F(GfxDeviceBuffersTest, QuadIndicesAre16BitUpTo16384Quads)
{
    GfxBuffer* small = device.GetQuadIndexBuffer(16384);
    ASSERT_NE(nullptr, small);
    EXPECT_EQ(2u, small->desc.stride);
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(small->data);
    const uint16_t second[6] = {4, 5, 6, 4, 6, 7};
    EXPECT_EQ(0, std::memcmp(second, indices + 6, sizeof(second)));

    GetGraphicsCaps().has32BitIndexBuffer = false;
    EXPECT_EQ(nullptr, device.GetQuadIndexBuffer(16385));
    GetGraphicsCaps().has32BitIndexBuffer = true;
    GfxBuffer* large = device.GetQuadIndexBuffer(20000);
    ASSERT_NE(nullptr, large);
    EXPECT_EQ(4u, large->desc.stride);
    EXPECT_EQ(20000u * 24, large->desc.size);
    EXPECT_EQ(large, device.GetQuadIndexBuffer(16385));
}

TEST_F(GfxDeviceBuffersTest, QuadAndDefaultVertexCountsThatOverflowAreRefused)
{
    LogCapture capture;
    EXPECT_EQ(nullptr, device.GetQuadIndexBuffer(0x7FFFFFFF));
    EXPECT_EQ(nullptr, device.GetDefaultVertexBuffer(1, 0x7FFFFFFF));
    EXPECT_EQ(2u, capture.Count());
}

TEST_F(GfxDeviceBuffersTest, DefaultVertexBuffersGrowToAPowerOfTwo)
{
    GfxBuffer* colors = device.GetDefaultVertexBuffer(0, 1000);
    ASSERT_NE(nullptr, colors);
    EXPECT_EQ(1024, device.GetDefaultVertexBufferCapacity(0));
    EXPECT_EQ(16384u, colors->desc.size);
    const uint32_t first[4] = {0x00FF0000u, 0xFF0000FFu, 0xFFFFFFFFu, 0u};
    EXPECT_EQ(0, std::memcmp(first, colors->data + 16 * 1023, sizeof(first)));
    EXPECT_EQ(colors, device.GetDefaultVertexBuffer(0, 600));
}

TEST_F(GfxDeviceBuffersTest, RangesOutsideTheWrittenWindowAreSkipped)
{
    GfxBuffer* buffer = MakeBuffer(64);
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const GfxBufferRange ranges[] = {{0, 4, bytes}, {14, 4, bytes + 4}, {12, 4, bytes + 4}};
    LogCapture capture;
    device.UpdateBufferRangesMany(buffer, ranges, 3, 16, 32, 0);
    EXPECT_EQ(1u, capture.Count());
    EXPECT_EQ(0, std::memcmp(buffer->data + 16, bytes, 4));
    EXPECT_EQ(0, std::memcmp(buffer->data + 28, bytes + 4, 4));
    EXPECT_EQ(0, buffer->data[30 + 2]);
    device.DeleteBuffer(buffer);
}

// Without a job queue the jobs run inline at scheduling; with one they run as queued jobs and the
// slot stays pending until its draw ends it.
TEST_F(GfxDeviceBuffersTest, AProvisionalGeometryFenceResolvesToTheSlotGivenAtScheduling)
{
    for (bool queued : {false, true})
    {
        if (queued)
            InitializeSynchronousJobQueues();
        GfxBuffer* vertices = MakeBuffer(4 * 12);
        GfxBufferDesc indexDesc;
        indexDesc.size = 6 * 2;
        indexDesc.target = kGfxBufferTargetIndex;
        indexDesc.stride = 2;
        GfxBuffer* indices = device.CreateBuffer(indexDesc);
        device.InitBuffer(indices, nullptr, 0);

        int fence = AllocGeometryJobFence(true);
        EXPECT_NE(0u, uint32_t(fence) & kProvisionalGeometryJobBit);
        EXPECT_EQ(-1, ResolveGeometryJobFence(fence));

        GeometryJobDesc desc;
        desc.vertexCount = 4;
        desc.vertexStride = 12;
        desc.indexCount = 6;
        desc.indexStride = 2;
        ScratchChunk vertexChunk, indexChunk;
        vertexChunk.buffer = vertices;
        indexChunk.buffer = indices;
        device.ClearTrace();
        device.ScheduleGeometryJobs(fence, FillGeometry, nullptr, nullptr, &desc, 1, &vertexChunk, &indexChunk);
        const int32_t slot = ResolveGeometryJobFence(fence);
        EXPECT_GE(slot, 0);
        EXPECT_EQ(queued ? 0u : 2u, device.TraceOf({"EndBufferWrite"}).size());
        device.EndGeometryJob(&fence);
        EXPECT_EQ(kNoGeometryJob, fence);
        EXPECT_FLOAT_EQ(3.0f, reinterpret_cast<const float*>(vertices->data)[9]);
        EXPECT_EQ(7, reinterpret_cast<const uint16_t*>(indices->data)[5]);
        EXPECT_EQ(2u, device.TraceOf({"EndBufferWrite"}).size());

        int none = -1;
        device.EndGeometryJob(&none);
        EXPECT_EQ(-1, none);
        EndFrameGraphicsJobs(device);
        device.DeleteBuffer(vertices);
        device.DeleteBuffer(indices);
        if (queued)
            ShutdownJobQueues();
    }
}

TEST_F(GfxDeviceBuffersTest, DrawsFromBuffersOfTheirOwnKeepTheirRanges)
{
    GfxBuffer* vertices = MakeBuffer(64);
    ScratchChunk chunk;
    chunk.buffer = vertices;
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.vertexCount = 3;
    device.ClearTrace();
    device.DrawBuffersWithOffsets(&chunk, 12, nullptr, 2, kNoGeometryJob, &range, 1, nullptr);
    const std::vector<std::string> draws = device.TraceOf({"DrawBuffers"});
    ASSERT_EQ(1u, draws.size());
    EXPECT_NE(std::string::npos, draws[0].find("{topology 0 first 0 indices 0 base 0 firstVertex 0 vertices 3}")) << draws[0];

    chunk.offsetWord = 24;
    device.DrawBuffersWithOffsets(&chunk, 12, nullptr, 2, kNoGeometryJob, &range, 1, nullptr);
    EXPECT_NE(std::string::npos, device.TraceOf({"DrawBuffers"})[1].find("firstVertex 2 vertices 3"));

    // A declaration that reads stream 1 gets the default vertex data, sized for the rebased draw.
    VertexDeclaration declaration;
    declaration.m_StreamUsed[0] = declaration.m_StreamUsed[1] = 1;
    range.vertexCount = 100;
    device.DrawBuffersWithOffsets(&chunk, 12, nullptr, 2, kNoGeometryJob, &range, 1, &declaration);
    EXPECT_NE(std::string::npos, device.TraceOf({"DrawBuffers"})[2].find("&12, 2, {")) << "two streams";
    EXPECT_EQ(128, device.GetDefaultVertexBufferCapacity(0)) << "102 vertices round up to 128";
    device.DeleteBuffer(vertices);
}

TEST_F(GfxDeviceBuffersTest, TextureIDsStartAtElevenAndFreedOnesWait)
{
    ReleaseTextureIDs();
    const TextureID first = device.CreateTextureID();
    EXPECT_EQ(11u, first);
    device.FreeTextureID(first);
    EXPECT_EQ(12u, device.CreateTextureID());

    int native = 0;
    LogCapture capture;
    device.RegisterNativeTexture(0x100000, &native);
    EXPECT_TRUE(capture.HasMessage("Resource ID out of range in UpdateResource: 1048576 (max is 1048575)"));
    device.RegisterNativeTexture(0xFFFFF, &native);
    EXPECT_EQ(&native, GetResource(0xFFFFF));
    device.UnregisterNativeTexture(0xFFFFF);
    EXPECT_EQ(nullptr, GetResource(0xFFFFF));
    ReleaseTextureIDs();
}

// The engine's run-time clean-up empties the table even when no device was destroyed.
TEST_F(GfxDeviceBuffersTest, TheRunTimeCleanUpEmptiesTheResourceIdTable)
{
    int native = 0;
    UpdateResource(500, &native);
    ASSERT_EQ(&native, GetResource(500));
    RunRuntimeStaticCleanUp();
    EXPECT_EQ(nullptr, GetResource(500));
    RunRuntimeStaticInitialise();
}

TEST_F(GfxDeviceBuffersTest, UnsupportedOperationsSayso)
{
    LogCapture capture;
    device.CopyBuffer(nullptr, nullptr);
    GfxAsyncReadbackData* readback = device.CreateAsyncReadbackData();
    readback->status = 0;
    device.RequestAsyncReadback(readback, AsyncReadbackRequest());
    EXPECT_EQ(0x7FFFFFFF, readback->status);
    device.DeleteAsyncReadbackData(readback);
    EXPECT_TRUE(capture.HasMessage("CopyBuffer is not supported by this GfxDevice"));
    EXPECT_TRUE(capture.HasMessage("This GfxDevice does not support asynchronous readback"));
}

TEST_F(GfxDeviceBuffersTest, PluginEventsAndFrameCallbacksRunInOrder)
{
    static std::vector<std::string> s_Calls;
    s_Calls.clear();
    device.IssuePluginEvent([](int eventId, void*) { s_Calls.push_back("event " + std::to_string(eventId)); }, nullptr);
    device.RegisterFrameCallback([](GfxDevice*, int phase) { s_Calls.push_back("A" + std::to_string(phase)); });
    device.RegisterFrameCallback([](GfxDevice*, int phase) { s_Calls.push_back("B" + std::to_string(phase)); });
    device.ExecuteFrameCallbacks();
    EXPECT_EQ((std::vector<std::string>{"event 6", "A0", "A1", "B0", "B1"}), s_Calls);
}

TEST(GfxDeviceHelpersTests, AspectFitAndShaderLevel)
{
    const RectInt fitted = AspectFitRect(1920, 1080, 1000, 1000);
    EXPECT_EQ((RectInt{0, 219, 1000, 562}), fitted);
    EXPECT_EQ(RectInt{}, AspectFitRect(0, 1080, 1000, 1000));
    EXPECT_EQ((RectInt{219, 0, 562, 1000}), AspectFitRect(1080, 1920, 1000, 1000));
    EXPECT_EQ(45, GetShaderLevel(0x10CFEB));
    EXPECT_EQ(30, GetShaderLevel(0));   // no requirement bits count as level 2 of the table
    EXPECT_EQ(20, GetShaderLevel(1));
    EXPECT_EQ(50, GetShaderLevel(0x13DFEB));
}

TEST(GfxDeviceHelpersTests, BackBufferRectanglesAreFlippedAndClamped)
{
    RenderSurfaceBase surface = {};
    surface.height = 100;
    const RectInt rect{5, 10, 20, 30};
    EXPECT_EQ(rect, FlipRectForSurface(&surface, rect));
    surface.backBuffer = true;
    EXPECT_EQ((RectInt{5, 60, 20, 30}), FlipRectForSurface(&surface, rect));
    EXPECT_EQ((RectInt{5, 0, 20, 20}), FlipRectForSurface(&surface, RectInt{5, 80, 20, 30}));
}

TEST(GfxDeviceHelpersTests, DepthFallbackAndDecompressionFollowTheFormatCaps)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    for (int format : {90, 92, 94})
        caps.formatCaps[format] &= ~(1u << kUsageRender);
    EXPECT_EQ(94, GetSupportedDepthFormatFallback(2));
    EXPECT_EQ(0, GetSupportedDepthFormatFallback(0));
    caps.formatCaps[92] |= 1u << kUsageRender;
    EXPECT_EQ(92, GetSupportedDepthFormatFallback(1));
    EXPECT_EQ(4, GetDecompressionFormat(24));
    caps.formatCaps[48] |= 1u << kUsageSample;
    EXPECT_EQ(17, GetDecompressionFormat(24));
    EXPECT_EQ(4, GetDecompressionFormat(3));
    ResetGraphicsCaps();
}

TEST(GfxDeviceHelpersTests, MipSkipKeepsEightPixelsAndFitsTheMaximumSize)
{
    GetGraphicsCaps().maxTextureSize = 1024;
    EXPECT_EQ(2, GetMipSkipForLimit(2, 11, 1024, 1024, false));
    EXPECT_EQ(1, GetMipSkipForLimit(2, 11, 1024, 1024, true));
    EXPECT_EQ(2, GetMipSkipForLimit(9, 6, 32, 32, false));   // 8 pixels stay
    EXPECT_EQ(1, GetMipSkipForLimit(9, 2, 1024, 1024, false));   // clamped to the mip count
    EXPECT_EQ(2, GetMipSkipForLimit(0, 13, 4096, 4096, false));
    // Keeping one more level must not keep one above the maximum size.
    EXPECT_EQ(1, GetMipSkipForLimit(1, 12, 2048, 2048, true));

    // 2048 x 2048 RGBA32 (format 4) skipping two levels: 16 MiB + 4 MiB go, 512 x 512 is left.
    int width = 2048, height = 2048;
    uint64_t skipped = 0;
    EXPECT_TRUE(AccumulateSkippedMipSizes(2, 4, width, height, skipped));
    EXPECT_EQ(512, width);
    EXPECT_EQ(512, height);
    EXPECT_EQ(uint64_t(2048 * 2048 * 4 + 1024 * 1024 * 4), skipped);
    width = 4096, height = 16;
    EXPECT_FALSE(AccumulateSkippedMipSizes(1, 4, width, height, skipped));
    EXPECT_EQ(8, height);
    ResetGraphicsCaps();
}

TEST_F(GfxDeviceBuffersTest, GpuProgramsComeFromTheInstalledFactory)
{
    LogCapture capture;
    EXPECT_EQ(nullptr, device.CreateGpuProgram(3, "source"));
    EXPECT_TRUE(capture.HasMessage("GpuProgram creation error: shader program type is unrecognised"));
    SetGpuProgramFactory([](int32_t type, const char*) -> GpuProgram* { return type == 3 ? new GpuProgram(type) : nullptr; });
    GpuProgram* program = device.CreateGpuProgram(3, "source");
    ASSERT_NE(nullptr, program);
    EXPECT_EQ(3, program->GetType());
    device.DestroyGpuProgram(program);
    SetGpuProgramFactory(nullptr);
}

TEST_F(GfxDeviceBuffersTest, PluginCallbacksAreBracketedByStateInvalidation)
{
    device.ClearTrace();
    device.InvokePluginCallback([](int) {}, 5);
    EXPECT_EQ((std::vector<std::string>{"InvokePluginCallback(fn, 5)", "BeforePluginEvent()", "InvalidateState()", "AfterPluginEvent()",
                                        "InvalidateState()"}),
              device.GetTrace());
}

TEST_F(GfxDeviceBuffersTest, GeometryThatDoesNotFitItsBufferRunsItsJobWithoutMemory)
{
    s_JobsWithoutMemory = 0;
    GfxBuffer* vertices = MakeBuffer(100);
    GeometryJobDesc desc;
    desc.vertexCount = 300;
    desc.vertexStride = 12;
    ScratchChunk chunk;
    chunk.buffer = vertices;
    int fence = AllocGeometryJobFence(false);
    LogCapture capture;
    device.ScheduleGeometryJobs(fence, FillGeometry, nullptr, nullptr, &desc, 1, &chunk, nullptr);
    EXPECT_EQ(1u, capture.Count());
    EXPECT_EQ(nullptr, desc.vertexOut);
    EXPECT_EQ(1, s_JobsWithoutMemory);   // it only drops what it holds
    EXPECT_TRUE(IsGeometryJobUnwritten(fence));
    device.EndGeometryJob(&fence);
    device.EndAllGeometryJobs();
    device.DeleteBuffer(vertices);
}

TEST_F(GfxDeviceBuffersTest, BufferWriteJobsFillTheirRangesAndCommitWhenEnded)
{
    for (bool queued : {false, true})
    {
        if (queued)
            InitializeSynchronousJobQueues();
        GfxBuffer* vertices = MakeBuffer(64);
        BufferWriteOutput outputs[2];
        BufferWriteJob jobs[2];
        for (int i = 0; i < 2; ++i)
        {
            jobs[i].fence = AllocGeometryJobFence(true);
            jobs[i].output = &outputs[i];
            jobs[i].vertexBuffer = vertices;
            jobs[i].vertexOffset = uint32_t(16 * i);
            jobs[i].vertexSize = 16;
        }
        jobs[1].vertexOffset = 60;   // reaches past the buffer: refused
        LogCapture capture;
        device.ClearTrace();
        device.ScheduleBufferWriteJobs([](BufferWriteOutput* output) { std::memset(output->vertexWrite, 0xAB, output->vertexSize); }, jobs, 2);
        EXPECT_EQ(1u, capture.Count());
        for (BufferWriteJob& job : jobs)
            device.EndGeometryJob(&job.fence);
        EXPECT_EQ(0xAB, vertices->data[15]);
        EXPECT_EQ(0, vertices->data[16]);
        EXPECT_EQ(1u, device.TraceOf({"EndBufferWrite"}).size());
        EndFrameGraphicsJobs(device);
        device.DeleteBuffer(vertices);
        if (queued)
            ShutdownJobQueues();
    }
}
// A compute-buffer upload fills temporary memory in its job; ending the job uploads the bytes.
TEST_F(GfxDeviceBuffersTest, ComputeBufferUploadJobsUploadTheirMemoryWhenEnded)
{
    static int s_Setups;
    for (bool queued : {false, true})
    {
        if (queued)
            InitializeSynchronousJobQueues();
        s_Setups = 0;
        GfxBuffer* buffers[2] = {MakeBuffer(32), MakeBuffer(16)};
        ComputeBufferUploadOutput outputs[2];
        ComputeBufferUploadJob uploads[2];
        for (int i = 0; i < 2; ++i)
        {
            uploads[i].fence = AllocGeometryJobFence(true);
            uploads[i].output = &outputs[i];
            uploads[i].buffer = buffers[i];
            uploads[i].size = 32u >> i;
        }
        device.ScheduleComputeBufferUploadJobs([](ComputeBufferUploadOutput* output) { std::memset(output->data, 0xCD, output->size); },
                                               [](const JobFence&) { ++s_Setups; }, uploads, 2);
        EXPECT_EQ(2, s_Setups);
        EXPECT_EQ(16u, outputs[1].size);
        // Queued, nothing reaches the buffer before its job is ended.
        EXPECT_EQ(queued ? 0 : 0xCD, buffers[0]->data[0]);
        for (ComputeBufferUploadJob& upload : uploads)
            device.EndGeometryJob(&upload.fence);
        EXPECT_EQ(0xCD, buffers[0]->data[31]);
        EXPECT_EQ(0xCD, buffers[1]->data[15]);
        EndFrameGraphicsJobs(device);
        for (GfxBuffer* buffer : buffers)
            device.DeleteBuffer(buffer);
        if (queued)
            ShutdownJobQueues();
    }
}
} // namespace
