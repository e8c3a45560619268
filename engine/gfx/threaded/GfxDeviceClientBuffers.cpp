// The client's buffers, draws, graphics-job hooks, shared-data releases and skinning. Buffers are
// created by the back end on the calling thread and named by address in later commands; writes
// into them travel through the stream as copies (range updates by reference when the caller's
// flags say so). Work that a render thread would do is queued only while it owns the back end:
// while this thread holds it, the stream has been drained and a queued command would make two
// threads drive the back end. Geometry jobs and dynamic batches are scheduled and built on the
// render thread, in stream order.
#include <algorithm>
#include <cstring>
#include "engine/core/gles/VertexAttributesGLES.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GeometryJobs.h"
#include "engine/gfx/threaded/GfxCommands.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"

uint64_t UpdateRangesStagingSize(const GfxBufferRange* ranges, int count)
{
    uint64_t total = 8 * uint64_t(count);
    for (int i = 0; i < count; ++i)
        total += ranges[i].size;
    return total;
}

GfxBuffer* GfxDeviceClient::CreateBuffer(const GfxBufferDesc& desc)
{
    return m_RealDevice->CreateBuffer(desc);
}

void GfxDeviceClient::InitBuffer(GfxBuffer* buffer, const void* data, int flags)
{
    if (!m_Serialize)
        return m_RealDevice->InitBuffer(buffer, data, flags);
    WriteCommand(kGfxCmdInitBuffer);
    Write(buffer);
    Write<uint32_t>(data != nullptr);
    Write<uint32_t>(uint32_t(flags));
    if (data != nullptr)
        WriteDataBlock(data, buffer->desc.size, (flags & 1) != 0);
    else
        Publish();
}

namespace
{
// The back end's scratch memory as the main thread holds it. A chunk is cut on the render thread
// in stream order: a reused buffer is re-pointed only after the commands that still write or draw
// its last region, and the region carries the frame stamp of the commands that use it.
class ClientScratchMemory final : public DynamicVBOScratchMemory
{
public:
    ClientScratchMemory(GfxDeviceClient& client, DynamicVBOScratchMemory* real) : m_Client(client), m_Real(real) {}
    ~ClientScratchMemory() override { m_Client.ScratchMemoryChunk(m_Real, nullptr, 0); }
    GfxBuffer* AllocateFromScratch(GfxBuffer* buffer, uint32_t size) override { return m_Client.ScratchMemoryChunk(m_Real, buffer, size); }

private:
    GfxDeviceClient& m_Client;
    DynamicVBOScratchMemory* m_Real;
};
} // namespace

GfxBuffer* GfxDeviceClient::CreateScratchBuffer(DynamicVBOScratchMemory** out, uint32_t size, uint32_t target, int mode)
{
    GfxBuffer* buffer = m_RealDevice->CreateScratchBuffer(out, size, target, mode);
    if (m_Threaded && out != nullptr && *out != nullptr)
        *out = new ClientScratchMemory(*this, *out);
    return buffer;
}

GfxBuffer* GfxDeviceClient::ScratchMemoryChunk(DynamicVBOScratchMemory* memory, GfxBuffer* buffer, uint32_t size)
{
    if (!m_Serialize)
    {
        if (buffer != nullptr)
            return memory->AllocateFromScratch(buffer, size);
        delete memory;
        return nullptr;
    }
    // The main thread cannot learn whether the region was found; a buffer without one draws nothing.
    WriteCommand(kGfxCmdScratchMemoryChunk);
    Write(GfxCmdScratchMemoryChunk{memory, buffer, size});
    Publish();
    return buffer;
}

void* GfxDeviceClient::MapScratchBuffer(size_t offset, GfxBuffer* buffer, size_t size)
{
    if (!m_Serialize)
        return m_RealDevice->MapScratchBuffer(offset, buffer, size);
    // The back end may make the buffer's storage only when it reaches InitBuffer in the stream
    // (Metal does): the write is staged and follows it, as every other buffer write does.
    return BeginBufferWrite(buffer, offset, size);
}

void* GfxDeviceClient::BeginWholeBufferWrite(GfxBuffer* buffer)
{
    return m_RealDevice->BeginWholeBufferWrite(buffer);
}

void GfxDeviceClient::UpdateBufferRanges(GfxBuffer* buffer, const void* data, int flags)
{
    if (!m_Serialize)
        return m_RealDevice->UpdateBufferRanges(buffer, data, flags);
    struct Record
    {
        GfxBuffer* buffer;
        uint32_t flags;
        uint32_t hasData;
    };
    WriteCommand(kGfxCmdUpdateBufferRanges);
    Write(Record{buffer, uint32_t(flags), data != nullptr});
    if (data != nullptr)
        WriteDataBlock(data, buffer->desc.size, (flags & 1) != 0);
    else
        Publish();
}

// Flags bit 0: the caller keeps the ranges array and its bytes until the render thread has run the
// command, so only the array's address travels; otherwise both are copied into the stream.
void GfxDeviceClient::UpdateBufferRangesMany(GfxBuffer* buffer, const GfxBufferRange* ranges, int count, uint32_t start, uint32_t end, uint32_t flags)
{
    if (!m_Serialize)
        return m_RealDevice->UpdateBufferRangesMany(buffer, ranges, count, start, end, flags);
    WriteCommand(kGfxCmdUpdateBufferRangesMany);
    Write(GfxCmdUpdateBufferRangesMany{buffer, flags, uint32_t(std::max(count, 0)), start, end});
    if (count <= 0)
        return Publish();
    if ((flags & 1) != 0)
        return WriteDataBlock(ranges, sizeof(GfxBufferRange) * uint64_t(count), true);
    const uint64_t total = UpdateRangesStagingSize(ranges, count);
    uint8_t stackBlock[kGfxStackStagingLimit];
    uint8_t* staging = StagingFitsStack(total) ? stackBlock : static_cast<uint8_t*>(REDER_MALLOC(kMemTempAlloc, size_t(total)));
    uint8_t* bytes = staging + 8 * size_t(count);
    for (int i = 0; i < count; ++i)
    {
        const uint32_t pair[2] = {ranges[i].offset, ranges[i].size};
        std::memcpy(staging + 8 * size_t(i), pair, 8);
        if (ranges[i].size != 0)
            std::memcpy(bytes, ranges[i].data, ranges[i].size);
        bytes += ranges[i].size;
    }
    Write<uint64_t>(total);
    WriteDataBlock(staging, total, false);
    if (staging != stackBlock)
        REDER_FREE(kMemTempAlloc, staging);
}

void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (!m_Serialize)
        return m_RealDevice->BeginBufferWrite(buffer, offset, size);
    if (offset == 0 && size == 0)
        size = buffer->desc.size;
    PendingBufferWrite& pending = m_PendingWrites[buffer];
    if (pending.data != nullptr)
        REDER_FREE(kMemGfxThread, pending.data);
    pending = PendingBufferWrite{REDER_MALLOC_ALIGNED(kMemGfxThread, std::max<size_t>(size, 1), 32), offset, size};
    return pending.data;
}

void GfxDeviceClient::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (!m_Serialize)
        return m_RealDevice->EndBufferWrite(buffer, bytesWritten);
    auto found = m_PendingWrites.find(buffer);
    if (found == m_PendingWrites.end())
        return;
    const PendingBufferWrite pending = found->second;
    m_PendingWrites.erase(found);
    if (bytesWritten > pending.size)
    {
        // Only the block handed out exists: sending more would read past it.
        ErrorString(FormatString("EndBufferWrite: %zu bytes written into a block of %zu", bytesWritten, pending.size).c_str());
        bytesWritten = pending.size;
    }
    if (bytesWritten != 0)
    {
        WriteCommand(kGfxCmdBufferWrite);
        Write(GfxCmdBufferWrite{buffer, pending.offset, bytesWritten});
        WriteDataBlock(pending.data, bytesWritten, false);
    }
    REDER_FREE(kMemGfxThread, pending.data);
}

void GfxDeviceClient::DeleteBuffer(GfxBuffer* buffer)
{
    auto found = m_PendingWrites.find(buffer);
    if (found != m_PendingWrites.end())
    {
        REDER_FREE(kMemGfxThread, found->second.data);
        m_PendingWrites.erase(found);
    }
    if (!m_Serialize)
        return m_RealDevice->DeleteBuffer(buffer);
    WriteCommand(kGfxCmdDeleteBuffer);
    Write(buffer);
    Publish();
}

void GfxDeviceClient::DrawUserPrimitives(int topology, int vertexCount, int stride, const void* vertices)
{
    if (!m_Serialize)
        return m_RealDevice->DrawUserPrimitives(topology, vertexCount, stride, vertices);
    // The caller's vertices are its own after the call: they travel as a copy.
    const uint64_t bytes = vertexCount > 0 && stride > 0 ? uint64_t(vertexCount) * uint64_t(stride) : 0;
    WriteCommand(kGfxCmdDrawUserPrimitives);
    Write<int32_t>(topology);
    Write<int32_t>(vertexCount);
    Write<int32_t>(stride);
    WriteDataBlock(vertices, bytes, false);
}

VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    return m_RealDevice->GetVertexDeclaration(channels);
}

void GfxDeviceClient::DrawBuffers(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexBuffers, const int* strides, int bufferCount,
                                  const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration)
{
    if (!m_Serialize)
        return m_RealDevice->DrawBuffers(indexBuffer, indexStride, vertexBuffers, strides, bufferCount, ranges, rangeCount, declaration);
    struct alignas(8) Record
    {
        GfxBuffer* indexBuffer;
        uint32_t indexStride;
        uint32_t streamCount;
        uint32_t rangeCount;
        VertexDeclaration* declaration;
    };
    WriteCommand(kGfxCmdDrawBuffers);
    Write(Record{indexBuffer, uint32_t(indexStride), uint32_t(std::max(bufferCount, 0)), uint32_t(std::max(rangeCount, 0)), declaration});
    for (int i = 0; i < bufferCount; ++i)
        Write(VertexStream{vertexBuffers[i], uint32_t(strides[i])});
    for (int i = 0; i < rangeCount; ++i)
        Write(ranges[i]);
    Publish();
}

void GfxDeviceClient::DrawBuffersIndirect(GfxBuffer* indexBuffer, GfxBuffer* const* vertexBuffers, int bufferCount, VertexDeclaration* declaration,
                                          int topology, ComputeBufferID argsBuffer, int argsOffset)
{
    if (!m_Serialize)
        return m_RealDevice->DrawBuffersIndirect(indexBuffer, vertexBuffers, bufferCount, declaration, topology, argsBuffer, argsOffset);
    struct alignas(8) Record
    {
        GfxBuffer* indexBuffer;
        uint32_t streamCount;
        VertexDeclaration* declaration;
        int32_t topology;
        uint32_t argsBuffer;
        int32_t argsOffset;
    };
    bufferCount = std::max(bufferCount, 0);
    WriteCommand(kGfxCmdDrawBuffersIndirect);
    Write(Record{indexBuffer, uint32_t(bufferCount), declaration, topology, argsBuffer, argsOffset});
    for (int i = 0; i < bufferCount; ++i)
        Write(VertexStream{vertexBuffers[i], 0});
    Publish();
}

GfxBuffer* GfxDeviceClient::GetScratchChunk(uint32_t kind, uint32_t count, uint32_t stride)
{
    if (!m_Serialize)
        return m_RealDevice->GetScratchChunk(kind, count, stride);
    WriteCommand(kGfxCmdGetScratchChunk);
    Write(GfxCmdGetScratchChunk{kind, count, stride});
    Publish();
    return nullptr;
}

void GfxDeviceClient::DrawBuffersWithOffsets(const ScratchChunk* vertices, int vertexStride, const ScratchChunk* indices, int indexStride,
                                             int geometryFence, const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration)
{
    if (!m_Serialize)
        return m_RealDevice->DrawBuffersWithOffsets(vertices, vertexStride, indices, indexStride, geometryFence, ranges, rangeCount, declaration);
    // The render thread ends the draw's job before drawing.
    int fence = geometryFence;
    rangeCount = std::max(rangeCount, 0);
    WriteCommand(kGfxCmdDrawBuffersWithOffsets);
    Write(GfxCmdDrawBuffersWithOffsets{vertices != nullptr ? *vertices : ScratchChunk(), uint64_t(int64_t(vertexStride)),
                                       indices != nullptr ? *indices : ScratchChunk(), uint64_t(int64_t(indexStride)), fence, uint64_t(rangeCount),
                                       declaration});
    for (int i = 0; i < rangeCount; ++i)
        Write(ranges[i]);
    Publish();
}

void GfxDeviceClient::ScheduleBufferWriteJobs(BufferWriteJobFunction jobFunction, const BufferWriteJob* jobs, int count)
{
    if (!m_Serialize)
        return m_RealDevice->ScheduleBufferWriteJobs(jobFunction, jobs, count);
    // The back end maps the buffers and the jobs write straight into them; their slots are the
    // back end's, so the render thread ends them.
    MarkNotReusable();
    struct alignas(8) Record
    {
        BufferWriteJobFunction jobFunction;
        uint32_t count;
    };
    count = std::max(count, 0);
    WriteCommand(kGfxCmdScheduleBufferWriteJobs);
    Write(Record{jobFunction, uint32_t(count)});
    for (int i = 0; i < count; ++i)
        Write(jobs[i]);
    Publish();
}

void GfxDeviceClient::ScheduleGeometryJobs(int fence, GeometryJobFunction jobFunction, GeometryJobCombineFunction combineFunction,
                                           GeometryJobSetupFunction setupFunction, GeometryJobDesc* descs, int count, const ScratchChunk* vertices,
                                           const ScratchChunk* indices)
{
    if (!m_Serialize)
        return m_RealDevice->ScheduleGeometryJobs(fence, jobFunction, combineFunction, setupFunction, descs, count, vertices, indices);
    // Also jobs into memory already mapped: provisional fences are resolved, and forgotten at the
    // frame's end, in the render thread's order only. Resolved here, the next frame's first fence
    // could name a slot of this frame that the render thread still has pending, and this thread
    // would finish that job's buffer write on the back end.
    MarkNotReusable();
    // Without a combine function the caller may let its descriptions go once it has ended the job,
    // which here only records the end: the render thread schedules and ends the jobs on a copy it
    // frees with the frame's jobs. A combine function owns the caller's descriptions (it frees them
    // with the job data behind them), so those go through as they are.
    count = std::max(count, 0);
    GeometryJobDesc* copy = combineFunction != nullptr ? descs : nullptr;
    if (count != 0 && combineFunction == nullptr)
    {
        copy = static_cast<GeometryJobDesc*>(REDER_MALLOC(kMemTempJobAlloc, sizeof(GeometryJobDesc) * size_t(count)));
        std::memcpy(static_cast<void*>(copy), descs, sizeof(GeometryJobDesc) * size_t(count));
    }
    WriteCommand(kGfxCmdScheduleGeometryJobs);
    Write(GfxCmdScheduleGeometryJobs{fence, jobFunction, combineFunction, setupFunction, copy, count, vertices != nullptr ? *vertices : ScratchChunk(),
                                     indices != nullptr ? *indices : ScratchChunk()});
    Publish();
}

void GfxDeviceClient::EndGeometryJob(int* fence)
{
    if (fence == nullptr || *fence == -1 || *fence == kNoGeometryJob)
        return;
    if (!m_Serialize)
        return m_RealDevice->EndGeometryJob(fence);
    MarkNotReusable();
    WriteCommand(kGfxCmdEndGeometryJob);
    Write<int32_t>(*fence);
    *fence |= kNoGeometryJob;
}

void GfxDeviceClient::EndAllGeometryJobs()
{
    if (!m_Serialize)
        return m_RealDevice->EndAllGeometryJobs();
    WriteCommand(kGfxCmdEndAllGeometryJobs);
    Publish();
}

// The batch is built on the render thread. Whether it opens there is not known here: with a
// batcher the caller goes on batching, and meshes of a batch that failed to open are dropped
// there, as the batcher drops them without a chunk.
bool GfxDeviceClient::BeginDynamicBatching(const VertexChannelsInfo& channels, int stride, uint32_t channelMask, int vertexCount, int indexCount,
                                           int topology)
{
    if (!m_Serialize)
        return m_RealDevice->BeginDynamicBatching(channels, stride, channelMask, vertexCount, indexCount, topology);
    if (GetGfxBatchingFunctions().beginDynamicBatching == nullptr)
        return false;
    WriteCommand(kGfxCmdBeginDynamicBatching);
    Write(GfxCmdBeginDynamicBatching{channels, stride, channelMask, vertexCount, indexCount, topology});
    return true;
}

void GfxDeviceClient::DynamicBatchMesh(const Matrix4x4f& matrix, const void* vertices, uint32_t firstVertex, uint32_t vertexCount,
                                       const uint16_t* indices, uint32_t indexCount)
{
    if (!m_Serialize)
        return m_RealDevice->DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount);
    // A replayed recording would read the mesh's arrays again, long after the caller let them go.
    MarkNotReusable();
    WriteCommand(kGfxCmdDynamicBatchMesh);
    Write(GfxCmdDynamicBatchMesh{matrix, vertices, firstVertex, vertexCount, indices, indexCount});
    Publish();
}

void GfxDeviceClient::EndDynamicBatching(int transformType)
{
    if (!m_Serialize)
        return m_RealDevice->EndDynamicBatching(transformType);
    WriteCommand(kGfxCmdEndDynamicBatching);
    Write<uint32_t>(uint32_t(transformType));
    Publish();
}

void GfxDeviceClient::AddBatchStatistics()
{
    if (!m_Serialize)
        return m_RealDevice->AddBatchStatistics();
    WriteCommand(kGfxCmdAddBatchStatistics);
}

void GfxDeviceClient::ReleaseSharedMeshData(SharedMeshData* data)
{
    if (!m_Serialize)
        return m_RealDevice->ReleaseSharedMeshData(data);
    WriteCommand(kGfxCmdReleaseSharedMeshData);
    Write(data);
}

void GfxDeviceClient::ReleaseSharedTextureData(SharedTextureData* data)
{
    if (!m_Serialize)
        return m_RealDevice->ReleaseSharedTextureData(data);
    WriteCommand(kGfxCmdReleaseSharedTextureData);
    Write(data);
}

void GfxDeviceClient::ReleaseAsyncCommandHeader(GfxDeviceAsyncCommand::ArgScratch* header)
{
    if (!m_Serialize)
        return m_RealDevice->ReleaseAsyncCommandHeader(header);
    WriteCommand(kGfxCmdReleaseAsyncCommandHeader);
    Write(header);
}

SkinPoseBuffer* GfxDeviceClient::CreateSkinPoseBuffer()
{
    return m_RealDevice->CreateSkinPoseBuffer();
}

void GfxDeviceClient::InitSkinPoseBuffer(SkinPoseBuffer* buffer)
{
    if (!m_Serialize)
        return m_RealDevice->InitSkinPoseBuffer(buffer);
    WriteCommand(kGfxCmdInitSkinPoseBuffer);
    Write(buffer);
    Publish();
}

void GfxDeviceClient::DeleteSkinPoseBuffer(SkinPoseBuffer* buffer)
{
    if (!m_Serialize)
        return m_RealDevice->DeleteSkinPoseBuffer(buffer);
    WriteCommand(kGfxCmdDeleteSkinPoseBuffer);
    Write(buffer);
    Publish();
}

void GfxDeviceClient::UpdateSkinPoseBuffer(SkinPoseBuffer* buffer, SkinPoseData* poses)
{
    if (!m_Serialize)
        return m_RealDevice->UpdateSkinPoseBuffer(buffer, poses);
    WriteCommand(kGfxCmdUpdateSkinPoseBuffer);
    Write(buffer);
    Write(poses);
    Publish();
}

void GfxDeviceClient::SkinOnGPU(const VertexStreamSource* streams, int streamCount, SkinPoseBuffer* poses, uint64_t channelLayout, int vertexCount,
                                int bonesPerVertex, GfxBuffer* destination, uint32_t flags, bool flush)
{
    if (!m_Serialize)
        return m_RealDevice->SkinOnGPU(streams, streamCount, poses, channelLayout, vertexCount, bonesPerVertex, destination, flags, flush);
    const uint32_t count = streams != nullptr && streamCount > 0 ? uint32_t(streamCount) : 0;
    WriteCommand(kGfxCmdSkinOnGPU);
    GfxCmdSkinOnGPU record{};
    record.streamCount = count;
    record.poses = poses;
    record.channelLayout = channelLayout;
    record.vertexCount = uint32_t(vertexCount);
    record.bonesPerVertex = uint32_t(bonesPerVertex);
    record.destination = destination;
    record.flags = flags;
    record.flush = flush ? 1 : 0;
    Write(record);
    for (uint32_t i = 0; i < count; ++i)
        Write(streams[i]);
    Publish();
}

void GfxDeviceClient::UpdateComputeSkinPoseBuffer(GfxBuffer* buffer, SkinPoseData* poses)
{
    if (!m_Serialize)
        return m_RealDevice->UpdateComputeSkinPoseBuffer(buffer, poses);
    WriteCommand(kGfxCmdUpdateComputeSkinPoseBuffer);
    Write(buffer);
    Write(poses);
    Publish();
}
