// The render thread's side of every command: read the payload exactly as the client wrote it,
// translate client records into back-end objects, call the back end, and hand results back.
#include <algorithm>
#include <climits>
#include <cstring>
#include <pthread.h>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/profiler/TickClock.h"
#include "engine/core/streambuffer/ThreadedStreamBuffer.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GpuFencePool.h"
#include "engine/gfx/GpuQueryManager.h"
#include "engine/gfx/SharedGfxData.h"
#include "engine/core/gles/VertexAttributesGLES.h"
#include "engine/gfx/threaded/GfxCommands.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"
#include "engine/gfx/threaded/GfxDeviceWorker.h"
#include "engine/gfx/threaded/ThreadedDisplayList.h"
#include "engine/gfx/threaded/ThreadedDynamicVBO.h"
#include "engine/shaders/ShaderPropertySheet.h"
#include "engine/shaders/ShaderValueBinding.h"

namespace
{
template<class T>
T ReadCommandValue(ThreadedStreamBuffer& stream)
{
    return stream.ReadValueType<T>();
}

bool ReadBoolCell(ThreadedStreamBuffer& stream)
{
    return ReadCommandValue<uint32_t>(stream) != 0;
}

RenderSurfaceBase* ReadCommandSurface(ThreadedStreamBuffer& stream)
{
    return ResolveToBackEndSurface(ReadCommandValue<RenderSurfaceBase*>(stream));
}

// The client's head goes to the back end's record before the back end looks at it.
void CopyHeadToBackEnd(RenderSurfaceBase* client)
{
    RenderSurfaceBase* backEnd = ResolveToBackEndSurface(client);
    if (backEnd == nullptr || backEnd == client)
        return;
    std::memcpy(static_cast<void*>(backEnd), client, sizeof(RenderSurfaceBase));
    backEnd->proxyMarker = 0;
}

const char* ReadCommandName(ThreadedStreamBuffer& stream, uint64_t length)
{
    const char* text = static_cast<const char*>(stream.GetReadPointer(int32_t(length), 4));
    return text != nullptr && length != 0 && text[length - 1] == '\0' ? text : "";
}

// A pass as the client wrote it, its attachments turned into back-end surfaces.
RenderPassSetup ReadRenderPassSetup(ThreadedStreamBuffer& stream)
{
    auto readIndices = [&stream]() {
        const uint64_t count = ReadCommandValue<uint64_t>(stream);
        std::vector<int32_t> indices(static_cast<size_t>(count), 0);
        if (const void* source = stream.GetReadPointer(int32_t(4 * count), 4); source != nullptr && count != 0)
            std::memcpy(indices.data(), source, size_t(4 * count));
        return indices;
    };
    RenderPassSetup setup;
    setup.subPasses.resize(size_t(ReadCommandValue<uint64_t>(stream)));
    for (RenderPassSubPass& subPass : setup.subPasses)
    {
        subPass.inputs = readIndices();
        subPass.colors = readIndices();
        subPass.readOnlyDepth = (ReadCommandValue<uint32_t>(stream) & 0xFF) != 0;
    }
    setup.attachments.resize(size_t(ReadCommandValue<uint64_t>(stream)));
    for (RenderPassAttachment& attachment : setup.attachments)
    {
        attachment = ReadCommandValue<RenderPassAttachment>(stream);
        RenderSurfaceBase* client = attachment.surface;
        attachment.surface = ResolveToBackEndSurface(client);
        if (attachment.surface != nullptr && attachment.surface != client)
            attachment.surface->resolveSurface = ResolveToBackEndSurface(client->resolveSurface);
    }
    setup.depthAttachment = ReadCommandValue<int32_t>(stream);
    return setup;
}

// Many ranges of one buffer from the copied staging block: the pair table, then the bytes.
void UpdateRangesFromStaging(GfxDevice& real, const GfxCmdUpdateBufferRangesMany& header, const uint8_t* block, uint64_t total)
{
    const uint32_t count = header.count;
    GfxBufferRange stackRanges[kGfxStackStagingLimit / sizeof(GfxBufferRange)];
    const bool onStack = 16 * uint64_t(count) + 8 <= uint64_t(kGfxStackStagingLimit);
    GfxBufferRange* ranges = onStack ? stackRanges : static_cast<GfxBufferRange*>(REDER_MALLOC(kMemDefault, sizeof(GfxBufferRange) * count));
    uint64_t bytesAt = 8 * uint64_t(count);
    bool fits = bytesAt <= total;
    for (uint32_t i = 0; i < count && fits; ++i)
    {
        uint32_t pair[2];
        std::memcpy(pair, block + 8 * size_t(i), 8);
        fits = pair[1] <= total - bytesAt;
        ranges[i] = GfxBufferRange{pair[0], pair[1], block + bytesAt};
        bytesAt += fits ? pair[1] : 0;
    }
    if (fits)
        real.UpdateBufferRangesMany(header.buffer, ranges, int(count), uint32_t(header.start), uint32_t(header.end), header.flags);
    else
        ErrorString("UpdateBufferRangesMany: the ranges do not fit their staging block");
    if (!onStack)
        REDER_FREE(kMemDefault, ranges);
}

// An array the client wrote at a 4-aligned position, copied out so 8-byte values are aligned.
template<class T>
const T* ReadCommandArray(ThreadedStreamBuffer& stream, int32_t count, dynamic_array<T>& storage)
{
    storage.resize_uninitialized(size_t(std::max(count, 0)));
    if (count <= 0)
        return nullptr;
    if (const void* source = stream.GetReadPointer(int32_t(sizeof(T)) * count, 4))
        std::memcpy(storage.data(), source, sizeof(T) * size_t(count));
    return storage.data();
}

// The client cells of a compute constant-buffer command (at most 16).
int ReadComputeCells(ThreadedStreamBuffer& stream, ComputeConstantBufferCell** cells)
{
    const int count = std::min<int>(int(ReadCommandValue<uint32_t>(stream)), kGfxMaxComputeConstantBuffers);
    for (int i = 0; i < count; ++i)
        cells[i] = ReadCommandValue<ComputeConstantBufferCell*>(stream);
    return count;
}

// A chunk named by kind alone is this thread's, reserved by an earlier command.
const ScratchChunk* ChunkOrNull(const ScratchChunk& chunk)
{
    return chunk.buffer != nullptr || chunk.kind != 0 ? &chunk : nullptr;
}
} // namespace

bool GfxDeviceWorker::GfxDeviceWorkerRunCommand(ThreadedStreamBuffer& stream)
{
    const uint32_t id = ReadCommandValue<uint32_t>(stream);
    bool stop = false;
    bool handled = RunStateCommand(id, stream) || RunResourceCommand(id, stream) || RunFrameCommand(id, stream, stop);
    if (!handled)
        ReportUnhandledCommand(int32_t(id), stream);
    m_LastCommand = int32_t(id);
    return stop;
}

bool GfxDeviceWorker::RunStateCommand(uint32_t id, ThreadedStreamBuffer& stream)
{
    GfxDevice& real = *m_RealDevice;
    switch (id)
    {
    case kGfxCmdInvalidateState: real.InvalidateState(); return true;
    case kGfxCmdSetMaxBufferedFrames: real.SetMaxBufferedFrames(ReadCommandValue<int32_t>(stream)); return true;
    case kGfxCmdClear:
    {
        const GfxCmdClear record = ReadCommandValue<GfxCmdClear>(stream);
        real.Clear(record.clearFlags, &record.color, record.depth, record.stencil);
        return true;
    }
    case kGfxCmdSetUserBackfaceMode: real.SetUserBackfaceMode(ReadBoolCell(stream)); return true;
    case kGfxCmdSetForcedCullMode: real.SetForcedCullMode(ReadCommandValue<int32_t>(stream)); return true;
    case kGfxCmdSetInvertProjection: real.SetInvertProjection(ReadBoolCell(stream)); return true;
    case kGfxCmdBlendBarrier: real.BlendBarrier(); return true;
    case kGfxCmdCreateBlendState:
    {
        ClientBlendState* state = ReadCommandValue<ClientBlendState*>(stream);
        state->real = real.CreateBlendState(state->desc);
        return true;
    }
    case kGfxCmdCreateDepthState:
    {
        ClientDepthState* state = ReadCommandValue<ClientDepthState*>(stream);
        state->real = real.CreateDepthState(state->desc);
        return true;
    }
    case kGfxCmdCreateStencilState:
    {
        ClientStencilState* state = ReadCommandValue<ClientStencilState*>(stream);
        state->real = real.CreateStencilState(state->desc);
        return true;
    }
    case kGfxCmdCreateRasterState:
    {
        ClientRasterState* state = ReadCommandValue<ClientRasterState*>(stream);
        state->real = real.CreateRasterState(state->desc);
        return true;
    }
    case kGfxCmdSetBlendState:
    {
        const ClientBlendState* state = ReadCommandValue<const ClientBlendState*>(stream);
        real.SetBlendState(state != nullptr ? state->real : nullptr);
        return true;
    }
    case kGfxCmdSetDepthState:
    {
        const ClientDepthState* state = ReadCommandValue<const ClientDepthState*>(stream);
        real.SetDepthState(state != nullptr ? state->real : nullptr);
        return true;
    }
    case kGfxCmdSetStencilState:
    {
        const ClientStencilState* state = ReadCommandValue<const ClientStencilState*>(stream);
        const int32_t reference = ReadCommandValue<int32_t>(stream);
        real.SetStencilState(state != nullptr ? state->real : nullptr, reference);
        return true;
    }
    case kGfxCmdSetRasterState:
    {
        const ClientRasterState* state = ReadCommandValue<const ClientRasterState*>(stream);
        real.SetRasterState(state != nullptr ? state->real : nullptr);
        return true;
    }
    case kGfxCmdSetSRGBWrite: real.SetSRGBWrite(ReadBoolCell(stream)); return true;
    case kGfxCmdSetWorldMatrix: real.SetWorldMatrix(ReadCommandValue<Matrix4x4f>(stream)); return true;
    case kGfxCmdSetViewMatrix: real.SetViewMatrix(ReadCommandValue<Matrix4x4f>(stream)); return true;
    case kGfxCmdSetProjectionMatrix: real.SetProjectionMatrix(ReadCommandValue<Matrix4x4f>(stream)); return true;
    case kGfxCmdUpdateViewProjectionMatrix: real.UpdateViewProjectionMatrix(); return true;
    case kGfxCmdSetStereoMatrix:
    {
        const int32_t eye = ReadCommandValue<int32_t>(stream);
        const int32_t kind = ReadCommandValue<int32_t>(stream);
        real.SetStereoMatrix(eye, kind, ReadCommandValue<Matrix4x4f>(stream));
        return true;
    }
    case kGfxCmdUpdateStereoViewProjection: real.UpdateStereoViewProjection(ReadCommandValue<int32_t>(stream)); return true;
    case kGfxCmdSetStereoEyeMask: real.SetStereoEyeMask(ReadCommandValue<int32_t>(stream)); return true;
    case kGfxCmdSaveStereoMatrices: real.SaveStereoMatrices(); return true;
    case kGfxCmdRestoreStereoMatrices: real.RestoreStereoMatrices(); return true;
    case kGfxCmdSetStereoScissorRects:
    {
        RectInt rects[2];
        rects[0] = ReadCommandValue<RectInt>(stream);
        rects[1] = ReadCommandValue<RectInt>(stream);
        real.SetStereoScissorRects(rects);
        return true;
    }
    case kGfxCmdSetStereoFollowsMatrices: real.SetStereoFollowsMatrices(ReadBoolCell(stream)); return true;
    case kGfxCmdSetOddNegativeScale: real.SetOddNegativeScale(ReadBoolCell(stream)); return true;
    case kGfxCmdSetViewport: real.SetViewport(ReadCommandValue<RectInt>(stream)); return true;
    case kGfxCmdSetStereoEyeRect:
    {
        const int32_t eye = ReadCommandValue<int32_t>(stream);
        real.SetStereoEyeRect(eye, ReadCommandValue<Vector4f>(stream));
        return true;
    }
    case kGfxCmdSetStereoTextureScaleOffsets:
    {
        const Vector4f values[2] = {ReadCommandValue<Vector4f>(stream), ReadCommandValue<Vector4f>(stream)};
        real.SetStereoTextureScaleOffsets(values);
        return true;
    }
    case kGfxCmdSetScissorRect: real.SetScissorRect(ReadCommandValue<RectInt>(stream)); return true;
    case kGfxCmdDisableScissor: real.DisableScissor(); return true;
    case kGfxCmdSetTextures:
    {
        const int32_t stage = ReadCommandValue<int32_t>(stream);
        const int32_t count = ReadCommandValue<int32_t>(stream);
        const void* bindings = stream.GetReadPointer(int32_t(sizeof(GfxTextureBinding)) * std::max(count, 0), 4);
        real.SetTextures(stage, count, static_cast<const GfxTextureBinding*>(bindings));
        return true;
    }
    case kGfxCmdSetSamplers:
    {
        const int32_t stage = ReadCommandValue<int32_t>(stream);
        const int32_t count = std::max(ReadCommandValue<int32_t>(stream), 0);
        dynamic_array<uint64_t> samplers(kMemTempAlloc);
        samplers.resize_uninitialized(size_t(count));
        if (const void* source = stream.GetReadPointer(8 * count, 4); source != nullptr && count != 0)
            std::memcpy(samplers.data(), source, 8 * size_t(count));
        real.SetSamplers(stage, count, samplers.data());
        return true;
    }
    case kGfxCmdSetTextureParams:
    {
        const TextureID texture = ReadCommandValue<uint32_t>(stream);
        real.SetTextureParams(texture, ReadCommandValue<GfxSamplerParams>(stream));
        return true;
    }
    case kGfxCmdSetShaderPropertiesCopied:
    {
        const uint64_t size = ReadCommandValue<uint64_t>(stream);
        const void* bytes = stream.GetReadPointer(int32_t(size), 4);
        ShaderPropertySheet sheet(kMemTempAlloc);
        if (bytes != nullptr && sheet.ReadFlattened(bytes, size_t(size)))
            real.SetShaderPropertiesCopied(sheet);
        return true;
    }
    case kGfxCmdSetShaderPropertiesShared:
    {
        ShaderPropertySheet* sheet = ReadCommandValue<ShaderPropertySheet*>(stream);
        real.SetShaderPropertiesShared(*sheet);
        sheet->Release();
        return true;
    }
    case kGfxCmdSetShaders:
    {
        const GfxCmdSetShaders record = ReadCommandValue<GfxCmdSetShaders>(stream);
        // The back end reads a size word and the constants per stage, as the direct path hands
        // them over; gathered, since a stage's block may have wrapped to the ring's start.
        dynamic_array<uint8_t> constants(kMemTempAlloc);
        for (int stage = 0; stage < 6; ++stage)
        {
            uint32_t size = 0;
            const void* data = nullptr;
            if (record.programs[stage] != nullptr)
            {
                size = ReadCommandValue<uint32_t>(stream);
                data = stream.GetReadPointer(int32_t(size), 4);
            }
            AppendStageValues(constants, data, data != nullptr ? size : 0);
        }
        if (GfxThreadableDevice* threadable = dynamic_cast<GfxThreadableDevice*>(m_RealDevice))
            threadable->SetShadersThreadable(record.programs, record.parameters, constants.data());
        real.ClearMatrixChangeFlags();
        return true;
    }
    case kGfxCmdDestroySubProgram: real.DestroySubProgram(ReadCommandValue<ShaderLabSubProgram*>(stream)); return true;
    case kGfxCmdSetConstantBufferData:
    {
        ConstantBufferHandle handle{ReadCommandValue<void*>(stream)};
        const uint64_t size = ReadCommandValue<uint64_t>(stream);
        if (size == 0)
            return real.SetConstantBufferData(handle, nullptr, 0), true;
        const void* data = ReadDataBlock(stream, size, false);
        real.SetConstantBufferData(handle, data, int(size));
        ReleaseDataBlock(stream);
        return true;
    }
    case kGfxCmdChangeConstantBuffers:
    {
        const uint64_t count = ReadCommandValue<uint64_t>(stream);
        dynamic_array<ConstantBufferHandle> handles(kMemTempAlloc);
        handles.resize_uninitialized(size_t(count) * 2);
        for (uint64_t i = 0; i < count * 2; ++i)
            handles[size_t(i)].object = ReadCommandValue<void*>(stream);
        const int32_t flags = ReadCommandValue<int32_t>(stream);
        real.ChangeConstantBuffers(handles.data(), handles.data() + count, int(count), flags);
        return true;
    }
    case kGfxCmdUpdateConstantBuffersScratch:
    {
        GfxCmdUpdateConstantBuffersScratch header = ReadCommandValue<GfxCmdUpdateConstantBuffersScratch>(stream);
        const size_t count = size_t(header.count);
        dynamic_array<void*> blocks(kMemTempAlloc), buffers(kMemTempAlloc);
        dynamic_array<uint64_t> sizes(kMemTempAlloc);
        for (size_t i = 0; i < count; ++i)
            blocks.push_back(ReadCommandValue<void*>(stream));
        for (size_t i = 0; i < count; ++i)
            buffers.push_back(ReadCommandValue<void*>(stream));
        for (size_t i = 0; i < count; ++i)
            sizes.push_back(ReadCommandValue<uint64_t>(stream));
        SyncFence(header.fence);
        for (size_t i = 0; i < count; ++i)
        {
            if (blocks[i] == nullptr)
                continue;
            real.SetConstantBufferData(ConstantBufferHandle{buffers[i]}, blocks[i], int(sizes[i]));
            REDER_FREE(kMemTempJobAlloc, blocks[i]);
        }
        return true;
    }
    case kGfxCmdSetStereoConstantBuffers:
    {
        struct Record
        {
            int32_t nameA, nameB, nameTarget;
            uint64_t size;
        };
        const Record record = ReadCommandValue<Record>(stream);
        real.SetStereoConstantBuffers(record.nameA, record.nameB, record.nameTarget, int(record.size));
        return true;
    }
    case kGfxCmdSetWireframe: real.SetWireframe(ReadBoolCell(stream)); return true;
    case kGfxCmdSetGlobalDepthBias:
    {
        const float bias = ReadCommandValue<float>(stream);
        real.SetGlobalDepthBias(bias, ReadCommandValue<float>(stream));
        return true;
    }
    default: return false;
    }
}

bool GfxDeviceWorker::RunResourceCommand(uint32_t id, ThreadedStreamBuffer& stream)
{
    GfxDevice& real = *m_RealDevice;
    switch (id)
    {
    case kGfxCmdEndAllGeometryJobs:
        real.EndAllGeometryJobs();
        for (void* descs : m_JobDescCopies)
            REDER_FREE(kMemTempJobAlloc, descs);
        m_JobDescCopies.clear();
        return true;
    case kGfxCmdEndGraphicsJobs: real.EndGraphicsJobs(); return true;
    case kGfxCmdEndGeometryJob:
    {
        int32_t fence = ReadCommandValue<int32_t>(stream);
        real.EndGeometryJob(&fence);
        return true;
    }
    case kGfxCmdScheduleBufferWriteJobs:
    {
        struct alignas(8) Record
        {
            BufferWriteJobFunction jobFunction;
            uint32_t count;
        };
        const Record r = ReadCommandValue<Record>(stream);
        dynamic_array<BufferWriteJob> jobs(kMemTempAlloc);
        for (uint32_t i = 0; i < r.count; ++i)
            jobs.push_back(ReadCommandValue<BufferWriteJob>(stream));
        real.ScheduleBufferWriteJobs(r.jobFunction, jobs.data(), int(r.count));
        return true;
    }
    case kGfxCmdScheduleGeometryJobs:
    {
        const GfxCmdScheduleGeometryJobs r = ReadCommandValue<GfxCmdScheduleGeometryJobs>(stream);
        if (r.descs != nullptr && r.combineFunction == nullptr)
            m_JobDescCopies.push_back(r.descs);
        real.ScheduleGeometryJobs(r.fence, r.jobFunction, r.combineFunction, r.setupFunction, r.descs, r.count, ChunkOrNull(r.vertices),
                                  ChunkOrNull(r.indices));
        PublishRead(stream);
        return true;
    }
    case kGfxCmdBeginDynamicBatching:
    {
        const GfxCmdBeginDynamicBatching r = ReadCommandValue<GfxCmdBeginDynamicBatching>(stream);
        real.BeginDynamicBatching(r.channels, r.stride, r.channelMask, r.vertexCount, r.indexCount, r.topology);
        return true;
    }
    case kGfxCmdDynamicBatchMesh:
    {
        const GfxCmdDynamicBatchMesh r = ReadCommandValue<GfxCmdDynamicBatchMesh>(stream);
        real.DynamicBatchMesh(r.matrix, r.vertices, r.firstVertex, r.vertexCount, r.indices, r.indexCount);
        return true;
    }
    case kGfxCmdEndDynamicBatching: real.EndDynamicBatching(int(ReadCommandValue<uint32_t>(stream))); return true;
    case kGfxCmdAddBatchStatistics: real.AddBatchStatistics(); return true;
    case kGfxCmdReleaseSharedMeshData:
    case kGfxCmdReleaseSharedTextureData:
    case kGfxCmdReleaseAsyncCommandHeader: SharedGfxData::Release(ReadCommandValue<SharedGfxData*>(stream)); return true;
    case kGfxCmdInitSkinPoseBuffer: real.InitSkinPoseBuffer(ReadCommandValue<SkinPoseBuffer*>(stream)); return true;
    case kGfxCmdDeleteSkinPoseBuffer: real.DeleteSkinPoseBuffer(ReadCommandValue<SkinPoseBuffer*>(stream)); return true;
    case kGfxCmdUpdateSkinPoseBuffer:
    {
        SkinPoseBuffer* buffer = ReadCommandValue<SkinPoseBuffer*>(stream);
        real.UpdateSkinPoseBuffer(buffer, ReadCommandValue<SkinPoseData*>(stream));
        return true;
    }
    case kGfxCmdSkinOnGPU:
    {
        const GfxCmdSkinOnGPU record = ReadCommandValue<GfxCmdSkinOnGPU>(stream);
        // The streams are read in place: 8-aligned, they stay valid until the next read.
        const int32_t bytes = int32_t(record.streamCount) * int32_t(sizeof(VertexStreamSource));
        const auto* streams = record.streamCount != 0 ? static_cast<const VertexStreamSource*>(stream.GetReadPointer(bytes, 8)) : nullptr;
        real.SkinOnGPU(streams, int(record.streamCount), record.poses, record.channelLayout, int(record.vertexCount), int(record.bonesPerVertex),
                       record.destination, record.flags, record.flush != 0);
        return true;
    }
    case kGfxCmdUpdateComputeSkinPoseBuffer:
    {
        GfxBuffer* buffer = ReadCommandValue<GfxBuffer*>(stream);
        real.UpdateComputeSkinPoseBuffer(buffer, ReadCommandValue<SkinPoseData*>(stream));
        return true;
    }
    case kGfxCmdCreateColorRenderSurfacePlatform:
    case kGfxCmdCreateDepthRenderSurfacePlatform:
    {
        const int32_t format = int32_t(ReadCommandValue<uint64_t>(stream));
        RenderSurfaceBase* client = ReadCommandValue<RenderSurfaceBase*>(stream);
        CopyHeadToBackEnd(client);
        RenderSurfaceBase* backEnd = ResolveToBackEndSurface(client);
        const bool created = id == kGfxCmdCreateColorRenderSurfacePlatform ? real.CreateColorRenderSurfacePlatform(backEnd, format)
                                                                           : real.CreateDepthRenderSurfacePlatform(backEnd, format);
        if (!created)
        {
            // The main thread may be reading the client's flags word right now: one atomic OR.
            __atomic_fetch_or(&client->flags, uint32_t(kSurfaceCreateFailed), __ATOMIC_RELAXED);
            if (backEnd != nullptr)
                backEnd->flags |= kSurfaceCreateFailed;
        }
        return true;
    }
    case kGfxCmdOnColorSurfaceReleasedToPool:
    {
        RenderSurfaceBase* surface = ReadCommandSurface(stream);
        real.OnColorSurfaceReleasedToPool(surface, ReadBoolCell(stream));
        return true;
    }
    case kGfxCmdOnDepthSurfaceReleasedToPool:
    {
        RenderSurfaceBase* surface = ReadCommandSurface(stream);
        real.OnDepthSurfaceReleasedToPool(surface, ReadBoolCell(stream));
        PublishRead(stream);
        return true;
    }
    case kGfxCmdOnColorSurfaceTakenFromPool:
    {
        RenderSurfaceBase* surface = ReadCommandSurface(stream);
        const int32_t a = ReadCommandValue<int32_t>(stream);
        const int32_t b = ReadCommandValue<int32_t>(stream);
        const bool flag = ReadBoolCell(stream);
        real.OnColorSurfaceTakenFromPool(surface, a, b, flag, ReadCommandValue<float>(stream));
        PublishRead(stream);
        return true;
    }
    case kGfxCmdOnDepthSurfaceTakenFromPool:
    {
        RenderSurfaceBase* surface = ReadCommandSurface(stream);
        const bool stencil = ReadBoolCell(stream);
        const int32_t a = ReadCommandValue<int32_t>(stream);
        const int32_t b = ReadCommandValue<int32_t>(stream);
        const bool flag = ReadBoolCell(stream);
        real.OnDepthSurfaceTakenFromPool(surface, stencil, a, b, flag, ReadCommandValue<float>(stream));
        PublishRead(stream);
        return true;
    }
    case kGfxCmdScaleRenderSurface:
    {
        RenderSurfaceBase* surface = ReadCommandSurface(stream);
        const float widthScale = ReadCommandValue<float>(stream);
        real.ScaleRenderSurface(surface, widthScale, ReadCommandValue<float>(stream));
        PublishRead(stream);
        return true;
    }
    case kGfxCmdSetSurfaceTextureID:
    {
        RenderSurfaceBase* client = ReadCommandValue<RenderSurfaceBase*>(stream);
        CopyHeadToBackEnd(client);
        real.SetSurfaceTextureID(ResolveToBackEndSurface(client), ReadCommandValue<uint32_t>(stream));
        return true;
    }
    case kGfxCmdDestroyRenderSurfacePlatform: real.DestroyRenderSurfacePlatform(ReadCommandSurface(stream)); return true;
    case kGfxCmdSetFrameScaleInfo:
        real.SetFrameScaleInfo(ReadCommandValue<const FrameScaleInfo*>(stream));
        PublishRead(stream);
        return true;
    case kGfxCmdDiscardContents:
    {
        RenderSurfaceBase* backEnd = ReadCommandSurface(stream);
        real.DiscardContents(&backEnd);
        return true;
    }
    case kGfxCmdSetRenderTargets:
    {
        GfxRenderTargetSetup setup = ReadCommandValue<GfxRenderTargetSetup>(stream);
        for (int i = 0; i < setup.colorCount && i < 8; ++i)
        {
            RenderSurfaceBase* backEnd = ResolveToBackEndSurface(setup.color[i]);
            if (backEnd != nullptr && backEnd != setup.color[i])
                backEnd->resolveSurface = ResolveToBackEndSurface(setup.color[i]->resolveSurface);
            setup.color[i] = backEnd != nullptr ? backEnd : real.GetBackBufferColorSurface();
        }
        RenderSurfaceBase* depth = ResolveToBackEndSurface(setup.depth);
        setup.depth = depth != nullptr ? depth : real.GetBackBufferDepthSurface();
        real.SetRenderTargets(setup);
        return true;
    }
    case kGfxCmdResolveColorSurface:
    {
        RenderSurfaceBase* source = ReadCommandSurface(stream);
        real.ResolveColorSurface(source, ReadCommandSurface(stream));
        return true;
    }
    case kGfxCmdResolveDepthIntoTexture:
    {
        RenderSurfaceBase* color = ReadCommandSurface(stream);
        real.ResolveDepthIntoTexture(color, ReadCommandSurface(stream));
        return true;
    }
    case kGfxCmdSetBackBufferColorDepthSurface:
    {
        RenderSurfaceBase* color = ReadCommandSurface(stream);
        RenderSurfaceBase* depth = ReadCommandSurface(stream);
        RenderSurfaceBase* colorRecord = ReadCommandSurface(stream);
        RenderSurfaceBase* depthRecord = ReadCommandSurface(stream);
        real.SetBackBufferColorDepthSurface(color, depth);
        if (colorRecord != nullptr && color != nullptr)
        {
            real.AliasRenderSurfacePlatform(colorRecord, color);
            colorRecord->backBuffer = true;
        }
        if (depthRecord != nullptr && depth != nullptr)
        {
            real.AliasRenderSurfacePlatform(depthRecord, depth);
            depthRecord->backBuffer = true;
        }
        return true;
    }
    case kGfxCmdSetSurfaceFlags:
    {
        RenderSurfaceBase* surface = ReadCommandSurface(stream);
        real.SetSurfaceFlags(surface, uint32_t(ReadCommandValue<uint64_t>(stream)));
        return true;
    }
    case kGfxCmdGenerateMips: real.GenerateMips(ReadCommandSurface(stream)); return true;
    case kGfxCmdAllocRenderSurface:
    {
        ClientSurfaceRecord* record = ReadCommandValue<ClientSurfaceRecord*>(stream);
        record->backEnd = real.AllocRenderSurface(ReadBoolCell(stream));
        return true;
    }
    case kGfxCmdAliasRenderSurfacePlatform:
    {
        RenderSurfaceBase* destination = ReadCommandSurface(stream);
        real.AliasRenderSurfacePlatform(destination, ReadCommandSurface(stream));
        return true;
    }
    case kGfxCmdDeallocRenderSurface:
    {
        RenderSurfaceBase* client = ReadCommandValue<RenderSurfaceBase*>(stream);
        real.DeallocRenderSurface(ResolveToBackEndSurface(client));
        REDER_FREE(kMemGfxThread, client);
        return true;
    }
    case kGfxCmdRegisterNativeTexture:
    {
        struct Record
        {
            uint32_t id;
            void* native;
            uint32_t extra;
        };
        const Record record = ReadCommandValue<Record>(stream);
        real.RegisterNativeTexture(record.id, record.native);
        return true;
    }
    case kGfxCmdUnregisterNativeTexture: real.UnregisterNativeTexture(ReadCommandValue<uint32_t>(stream)); return true;
    case kGfxCmdUploadTexture2DSubData:
    {
        int32_t f[9];
        std::memcpy(f, stream.GetReadPointer(sizeof(f), 4), sizeof(f));
        const uint8_t* data = static_cast<const uint8_t*>(ReadDataBlock(stream, uint64_t(std::max(f[2], 0)), (f[7] & 1) != 0));
        real.UploadTexture2DSubData(TextureID(f[0]), data, f[2], f[1], f[3], f[4], f[5], f[6], uint32_t(f[7]), f[8]);
        ReleaseDataBlock(stream);
        return true;
    }
    case kGfxCmdUploadTexture2D:
    {
        int32_t f[9];
        std::memcpy(f, stream.GetReadPointer(sizeof(f), 4), sizeof(f));
        const uint8_t* data = static_cast<const uint8_t*>(ReadDataBlock(stream, uint64_t(std::max(f[1], 0)), (f[8] & 1) != 0));
        real.UploadTexture2D(TextureID(f[0]), f[2], data, f[1], f[3], f[4], f[5], f[6], uint32_t(f[8]));
        ReleaseDataBlock(stream);
        return true;
    }
    case kGfxCmdUploadTexture3D:
    {
        int32_t f[8];
        std::memcpy(f, stream.GetReadPointer(sizeof(f), 4), sizeof(f));
        const uint8_t* data = static_cast<const uint8_t*>(ReadDataBlock(stream, uint64_t(std::max(f[1], 0)), (f[7] & 1) != 0));
        real.UploadTexture3D(TextureID(f[0]), data, f[1], f[2], f[3], f[4], f[5], f[6], uint32_t(f[7]));
        ReleaseDataBlock(stream);
        return true;
    }
    case kGfxCmdUpdateTextureRegion:
    {
        int32_t f[8];
        std::memcpy(f, stream.GetReadPointer(sizeof(f), 4), sizeof(f));
        const uint8_t* data = nullptr;
        if (f[6] > 0)
            data = static_cast<const uint8_t*>(ReadDataBlock(stream, uint64_t(f[6]), false));
        real.UpdateTextureRegion(TextureID(f[0]), f[1], f[2], f[3], f[4], f[5], data, f[6], f[7]);
        if (f[6] > 0)
            ReleaseDataBlock(stream);
        return true;
    }
    case kGfxCmdUploadTextureCube:
    {
        int32_t f[7];
        std::memcpy(f, stream.GetReadPointer(sizeof(f), 4), sizeof(f));
        const uint8_t* data = static_cast<const uint8_t*>(ReadDataBlock(stream, uint64_t(std::max(f[1], 0)), (f[6] & 1) != 0));
        real.UploadTextureCube(TextureID(f[0]), data, f[2], f[1], f[3], f[4], uint32_t(f[6]));
        ReleaseDataBlock(stream);
        return true;
    }
    case kGfxCmdUploadTexture2DArray:
    {
        struct Record
        {
            uint32_t id;
            uint64_t elementSize;
            int32_t width, height, count, format, mipCount;
            uint32_t flags;
        };
        const Record r = ReadCommandValue<Record>(stream);
        const uint8_t* data = static_cast<const uint8_t*>(ReadDataBlock(stream, r.elementSize * uint64_t(std::max(r.count, 0)), (r.flags & 1) != 0));
        real.UploadTexture2DArray(r.id, data, int(r.elementSize), r.width, r.height, r.count, r.format, r.mipCount, r.flags);
        ReleaseDataBlock(stream);
        return true;
    }
    case kGfxCmdUploadTextureCubeArray:
    {
        struct Record
        {
            uint32_t id;
            uint64_t faceSize;
            int32_t width, count, format, mipCount;
            uint32_t flags;
        };
        const Record r = ReadCommandValue<Record>(stream);
        const uint8_t* data = static_cast<const uint8_t*>(ReadDataBlock(stream, r.faceSize * uint64_t(std::max(r.count, 0)) * 6, (r.flags & 1) != 0));
        real.UploadTextureCubeArray(r.id, data, int(r.faceSize), r.width, r.count, r.format, r.mipCount, r.flags);
        ReleaseDataBlock(stream);
        return true;
    }
    case kGfxCmdDeleteTexture: real.DeleteTexture(ReadCommandValue<uint32_t>(stream)); return true;
    case kGfxCmdConvertTexture:
    {
        struct Record
        {
            int32_t values[5];
            uint64_t* result;
        };
        const Record r = ReadCommandValue<Record>(stream);
        *r.result = real.ConvertTexture(TextureID(r.values[0]), r.values[1], TextureID(r.values[2]), r.values[3]);
        m_ReplySemaphore.Signal();
        return true;
    }
    case kGfxCmdCopyTexture:
    {
        const uint32_t source = ReadCommandValue<uint32_t>(stream);
        real.CopyTexture(source, ReadCommandValue<uint32_t>(stream));
        return true;
    }
    case kGfxCmdCopyTextureElement:
    {
        int32_t f[6];
        std::memcpy(f, stream.GetReadPointer(sizeof(f), 4), sizeof(f));
        real.CopyTextureElement(TextureID(f[0]), f[1], f[2], TextureID(f[3]), f[4], f[5]);
        return true;
    }
    case kGfxCmdCopyTextureRegion:
    {
        int32_t f[12];
        std::memcpy(f, stream.GetReadPointer(sizeof(f), 4), sizeof(f));
        real.CopyTextureRegion(TextureID(f[0]), f[1], f[2], f[3], f[4], f[5], f[6], TextureID(f[7]), f[8], f[9], f[10], f[11]);
        return true;
    }
    case kGfxCmdSetTextureName:
    {
        const TextureID texture = ReadCommandValue<uint32_t>(stream);
        const uint32_t length = ReadCommandValue<uint32_t>(stream);
        real.SetTextureName(texture, ReadCommandName(stream, length));
        return true;
    }
    case kGfxCmdInitBuffer:
    {
        GfxBuffer* buffer = ReadCommandValue<GfxBuffer*>(stream);
        const bool hasData = ReadBoolCell(stream);
        const int32_t flags = ReadCommandValue<int32_t>(stream);
        if (!hasData)
            return real.InitBuffer(buffer, nullptr, flags), true;
        const void* data = ReadDataBlock(stream, buffer->desc.size, (flags & 1) != 0);
        real.InitBuffer(buffer, data, flags);
        ReleaseDataBlock(stream);
        return true;
    }
    case kGfxCmdDeleteBuffer: real.DeleteBuffer(ReadCommandValue<GfxBuffer*>(stream)); return true;
    case kGfxCmdUpdateBufferRanges:
    {
        struct Record
        {
            GfxBuffer* buffer;
            uint32_t flags;
            uint32_t hasData;
        };
        const Record r = ReadCommandValue<Record>(stream);
        if (r.hasData == 0)
            return real.UpdateBufferRanges(r.buffer, nullptr, int(r.flags)), true;
        const void* data = ReadDataBlock(stream, r.buffer->desc.size, (r.flags & 1) != 0);
        real.UpdateBufferRanges(r.buffer, data, int(r.flags));
        ReleaseDataBlock(stream);
        return true;
    }
    case kGfxCmdBufferWrite:
    {
        const GfxCmdBufferWrite r = ReadCommandValue<GfxCmdBufferWrite>(stream);
        const uint8_t* data = static_cast<const uint8_t*>(ReadDataBlock(stream, r.size, false));
        const uint64_t bufferSize = r.buffer->desc.size;
        // Written so that neither the sum nor the difference can wrap.
        if (r.offset > bufferSize || r.size > bufferSize - r.offset)
        {
            DebugStringToFile("Illegal offset/size in BeginBufferWrite()", "", 0, kError);
        }
        else if (void* target = real.BeginBufferWrite(r.buffer, size_t(r.offset), size_t(r.size)))
        {
            std::memcpy(target, data, size_t(r.size));
            real.EndBufferWrite(r.buffer, size_t(r.size));
        }
        ReleaseDataBlock(stream);
        return true;
    }
    case kGfxCmdUpdateBufferRangesMany:
    {
        const GfxCmdUpdateBufferRangesMany header = ReadCommandValue<GfxCmdUpdateBufferRangesMany>(stream);
        if (header.count == 0)
            return true;
        if (header.flags & 1)
        {
            const GfxBufferRange* ranges = static_cast<const GfxBufferRange*>(ReadDataBlock(stream, 16 * uint64_t(header.count), true));
            real.UpdateBufferRangesMany(header.buffer, ranges, int(header.count), uint32_t(header.start), uint32_t(header.end), header.flags);
            ReleaseDataBlock(stream);
            return true;
        }
        const uint64_t total = ReadCommandValue<uint64_t>(stream);
        const uint8_t* block = static_cast<const uint8_t*>(ReadDataBlock(stream, total, false));
        UpdateRangesFromStaging(real, header, block, total);
        ReleaseDataBlock(stream);
        return true;
    }
    case kGfxCmdDrawUserPrimitives:
    {
        const int32_t topology = ReadCommandValue<int32_t>(stream);
        const int32_t vertexCount = ReadCommandValue<int32_t>(stream);
        const int32_t stride = ReadCommandValue<int32_t>(stream);
        const uint64_t bytes = vertexCount > 0 && stride > 0 ? uint64_t(vertexCount) * uint64_t(stride) : 0;
        const void* vertices = ReadDataBlock(stream, bytes, false);
        real.DrawUserPrimitives(topology, vertexCount, stride, vertices);
        ReleaseDataBlock(stream);
        return true;
    }
    case kGfxCmdDrawBuffers:
    {
        struct alignas(8) Record
        {
            GfxBuffer* indexBuffer;
            uint32_t indexStride;
            uint32_t streamCount;
            uint32_t rangeCount;
            VertexDeclaration* declaration;
        };
        const Record r = ReadCommandValue<Record>(stream);
        dynamic_array<GfxBuffer*> buffers(kMemTempAlloc);
        dynamic_array<int> strides(kMemTempAlloc);
        dynamic_array<DrawBuffersRange> ranges(kMemTempAlloc);
        for (uint32_t i = 0; i < r.streamCount; ++i)
        {
            const VertexStream s = ReadCommandValue<VertexStream>(stream);
            buffers.push_back(s.buffer);
            strides.push_back(int(s.stride));
        }
        for (uint32_t i = 0; i < r.rangeCount; ++i)
            ranges.push_back(ReadCommandValue<DrawBuffersRange>(stream));
        real.DrawBuffers(r.indexBuffer, int(r.indexStride), buffers.data(), strides.data(), int(r.streamCount), ranges.data(), int(r.rangeCount),
                         r.declaration);
        return true;
    }
    case kGfxCmdDrawBuffersIndirect:
    {
        struct alignas(8) Record
        {
            GfxBuffer* indexBuffer;
            uint32_t streamCount;
            VertexDeclaration* declaration;
            int32_t topology;
            uint32_t argsBuffer;
            int32_t argsOffset;
        };
        const Record r = ReadCommandValue<Record>(stream);
        dynamic_array<GfxBuffer*> buffers(kMemTempAlloc);
        for (uint32_t i = 0; i < r.streamCount; ++i)
            buffers.push_back(ReadCommandValue<VertexStream>(stream).buffer);
        real.DrawBuffersIndirect(r.indexBuffer, buffers.data(), int(r.streamCount), r.declaration, r.topology, r.argsBuffer, r.argsOffset);
        PublishRead(stream);
        return true;
    }
    case kGfxCmdGetScratchChunk:
    {
        const GfxCmdGetScratchChunk r = ReadCommandValue<GfxCmdGetScratchChunk>(stream);
        real.GetScratchChunk(r.kind, uint32_t(r.count), uint32_t(r.stride));
        return true;
    }
    case kGfxCmdScratchMemoryChunk:
    {
        const GfxCmdScratchMemoryChunk r = ReadCommandValue<GfxCmdScratchMemoryChunk>(stream);
        if (r.buffer != nullptr)
            r.memory->AllocateFromScratch(r.buffer, uint32_t(r.size));
        else
            delete r.memory;
        return true;
    }
    case kGfxCmdDrawBuffersWithOffsets:
    {
        const GfxCmdDrawBuffersWithOffsets r = ReadCommandValue<GfxCmdDrawBuffersWithOffsets>(stream);
        dynamic_array<DrawBuffersRange> ranges(kMemTempAlloc);
        for (uint64_t i = 0; i < r.rangeCount; ++i)
            ranges.push_back(ReadCommandValue<DrawBuffersRange>(stream));
        real.DrawBuffersWithOffsets(ChunkOrNull(r.vertices), int(r.vertexStride), ChunkOrNull(r.indices), int(r.indexStride), r.geometryFence,
                                    ranges.data(), int(r.rangeCount), r.declaration);
        return true;
    }
    case kGfxCmdDynamicChunk: ThreadedDynamicVBO::RunChunkCommand(real, stream); return true;
    case kGfxCmdDynamicDraw: ThreadedDynamicVBO::RunDrawCommand(real, stream); return true;
    case kGfxCmdDynamicInstances: real.SetInstancingState(nullptr, nullptr, nullptr, 0, ReadCommandValue<int32_t>(stream)); return true;
    case kGfxCmdDynamicFrameEnd: real.GetDynamicVBO().ReleaseThreadBuffers(); return true;
    default: return false;
    }
}

void GfxDeviceWorker::CallDisplayList(ThreadedStreamBuffer& stream)
{
    ThreadedDisplayList* list = ReadCommandValue<ThreadedDisplayList*>(stream);
    const size_t patchBytes = list->GetPatchDataSize();
    if (patchBytes != 0)
    {
        if (const void* data = stream.GetReadPointer(int32_t(patchBytes), 4))
            list->ApplyPatchData(static_cast<const uint8_t*>(data));
    }
    ExecuteDisplayList(*list);
    list->Release();
}

bool GfxDeviceWorker::RunFrameCommand(uint32_t id, ThreadedStreamBuffer& stream, bool& stop)
{
    GfxDevice& real = *m_RealDevice;
    switch (id)
    {
    case kGfxCmdFlushPendingState: real.FlushPendingState(); return true;
    case kGfxCmdBeginFrame: real.BeginFrame(); return true;
    case kGfxCmdEndFrame: real.EndFrame(); return true;
    case kGfxCmdRunOnDeviceThread: ReadCommandValue<GfxDeviceThreadCallback>(stream)(&real, true); return true;
    case kGfxCmdPresentFrame:
    {
        const GfxCmdPresent present = ReadCommandValue<GfxCmdPresent>(stream);
        if (present.index == -1)
            real.PresentFrame();
        else
            real.PresentFrameIndexed(present.index);
        if (present.signal & 1)
            m_PresentSemaphore.Signal();
        std::atomic_thread_fence(std::memory_order_seq_cst);
        m_PresentedFrame.store(present.presentCounter, std::memory_order_release);
        PublishRead(stream);
        return true;
    }
    case kGfxCmdExecuteFrameCallbacks:
    {
        const uint64_t count = ReadCommandValue<uint64_t>(stream);
        for (uint64_t i = 0; i < count; ++i)
            ReadCommandValue<GfxFrameCallback>(stream)(&real, 1);
        return true;
    }
    case kGfxCmdHandleInvalidState:
    {
        uint8_t* result = ReadCommandValue<uint8_t*>(stream);
        *result = real.HandleInvalidState();
        m_ReplySemaphore.Signal();
        return true;
    }
    case kGfxCmdFinishRendering:
        real.FinishRendering();
        PublishRead(stream);
        return true;
    case kGfxCmdSubmitAndWait:
        real.SubmitAndWait();
        PublishRead(stream);
        m_ReplySemaphore.Signal();
        return true;
    case kGfxCmdInsertCPUFence:
    {
        m_CPUFence.store(NextCPUFence(m_CPUFence.load(std::memory_order_relaxed)), std::memory_order_release);
        m_FenceSemaphore.Signal();
        return true;
    }
    case kGfxCmdImmediateVertex:
    case kGfxCmdImmediateNormal:
    case kGfxCmdImmediateTexCoordAll:
    {
        float v[3];
        std::memcpy(v, stream.GetReadPointer(sizeof(v), 4), sizeof(v));
        if (id == kGfxCmdImmediateVertex)
            real.ImmediateVertex(v[0], v[1], v[2]);
        else if (id == kGfxCmdImmediateNormal)
            real.ImmediateNormal(v[0], v[1], v[2]);
        else
            real.ImmediateTexCoordAll(v[0], v[1], v[2]);
        return true;
    }
    case kGfxCmdImmediateColor:
    {
        float v[4];
        std::memcpy(v, stream.GetReadPointer(sizeof(v), 4), sizeof(v));
        real.ImmediateColor(v[0], v[1], v[2], v[3]);
        return true;
    }
    case kGfxCmdImmediateTexCoord:
    {
        const int32_t unit = ReadCommandValue<int32_t>(stream);
        float v[3];
        std::memcpy(v, stream.GetReadPointer(sizeof(v), 4), sizeof(v));
        real.ImmediateTexCoord(unit, v[0], v[1], v[2]);
        return true;
    }
    case kGfxCmdImmediateBegin:
    {
        const int32_t mode = ReadCommandValue<int32_t>(stream);
        real.ImmediateBegin(mode, ReadCommandValue<uint32_t>(stream));
        return true;
    }
    case kGfxCmdImmediateEnd: real.ImmediateEnd(); return true;
    case kGfxCmdCaptureScreenshot:
    {
        struct Record
        {
            int32_t left, bottom, width, height;
            uint8_t* pixels;
            uint8_t* result;
        };
        const Record r = ReadCommandValue<Record>(stream);
        *r.result = real.CaptureScreenshot(r.left, r.bottom, r.width, r.height, r.pixels);
        m_ReplySemaphore.Signal();
        return true;
    }
    case kGfxCmdReadPixels:
    {
        struct Record
        {
            ImageReference* image;
            int32_t values[6];
            uint8_t* result;
        };
        const Record r = ReadCommandValue<Record>(stream);
        *r.result = real.ReadPixels(*r.image, r.values[0], r.values[1], r.values[2], r.values[3], r.values[4], r.values[5]);
        m_ReplySemaphore.Signal();
        return true;
    }
    case kGfxCmdGrabIntoRenderTexture:
    {
        struct Record
        {
            RenderSurfaceBase* color;
            RenderSurfaceBase* depth;
            int32_t values[4];
        };
        const Record r = ReadCommandValue<Record>(stream);
        real.GrabIntoRenderTexture(ResolveToBackEndSurface(r.color), ResolveToBackEndSurface(r.depth), r.values[0], r.values[1], r.values[2], r.values[3]);
        return true;
    }
    case kGfxCmdSetActiveContext:
    case kGfxCmdAcquireBackBuffer:
    {
        if (id == kGfxCmdSetActiveContext)
            real.SetActiveContext(ReadCommandValue<void*>(stream));
        else
            real.AcquireBackBuffer(ReadCommandValue<int32_t>(stream));
        ClientSurfaceRecord* color = ReadCommandValue<ClientSurfaceRecord*>(stream);
        ClientSurfaceRecord* depth = ReadCommandValue<ClientSurfaceRecord*>(stream);
        color->backEnd = real.GetBackBufferColorSurface();
        depth->backEnd = real.GetBackBufferDepthSurface();
        if (id == kGfxCmdSetActiveContext)
            m_ReplySemaphore.Signal();
        return true;
    }
    case kGfxCmdResetFrameStats: real.ResetFrameStats(); return true;
    case kGfxCmdBeginFrameStats:
        real.BeginFrameStats();
        ResetStallTicks();
        return true;
    case kGfxCmdEndFrameStats:
    {
        // The render thread's own time, less what it spent waiting for the main thread.
        DeviceFrameStats& stats = real.GetFrameStats();
        stats.StopRenderThreadTimer();
        stats.renderThreadSeconds = float(double(stats.renderThreadSeconds) - TicksToSeconds(GetStallTicks()));
        return true;
    }
    case kGfxCmdSaveStats: real.SaveStats(); return true;
    case kGfxCmdRestoreStats: real.RestoreStats(); return true;
    case kGfxCmdSynchronizeStats:
    {
        std::lock_guard<std::mutex> lock(m_StatsMutex);
        m_StatsSnapshot = real.GetFrameStats();
        return true;
    }
    case kGfxCmdQuit:
        PublishRead(stream);
        m_ReplySemaphore.Signal();
        stop = true;
        return true;
    case kGfxCmdCallDisplayList: CallDisplayList(stream); return true;
    case kGfxCmdEndDisplayList:
        PublishRead(stream);
        stop = true;
        return true;
    case kGfxCmdAcquireOwnership:
        real.AcquireThreadOwnership();
        SetRealGfxDeviceThread(uint64_t(pthread_self()));
        m_OwnsDevice.store(true, std::memory_order_release);
        PublishRead(stream);
        m_ReplySemaphore.Signal();
        return true;
    case kGfxCmdReleaseOwnership:
        real.ReleaseThreadOwnership();
        m_OwnsDevice.store(false, std::memory_order_release);
        PublishRead(stream);
        m_ReplySemaphore.Signal();
        return true;
    case kGfxCmdRunPluginCallbacks: real.RunPluginCallbacks(ReadCommandValue<int32_t>(stream)); return true;
    case kGfxCmdInsertCustomMarkerCallback:
    {
        const GfxPluginCallback callback = ReadCommandValue<GfxPluginCallback>(stream);
        const int32_t eventId = ReadCommandValue<int32_t>(stream);
        const uint64_t size = ReadCommandValue<uint64_t>(stream);
        void* data = size != 0 ? const_cast<void*>(stream.GetReadPointer(int32_t(size), 4)) : ReadCommandValue<void*>(stream);
        real.InsertCustomMarkerCallback(callback, eventId, data, 0);
        return true;
    }
    case kGfxCmdInvokePluginCallback:
    {
        const GfxPluginEventCallback callback = ReadCommandValue<GfxPluginEventCallback>(stream);
        real.InvokePluginCallback(callback, ReadCommandValue<int32_t>(stream));
        return true;
    }
    case kGfxCmdUpdateComputeBuffer:
    {
        GfxBuffer* buffer = ReadCommandValue<GfxBuffer*>(stream);
        const uint64_t size = ReadCommandValue<uint64_t>(stream);
        const uint64_t offset = ReadCommandValue<uint64_t>(stream);
        const void* data = ReadDataBlock(stream, size, false);
        real.UpdateComputeBuffer(buffer, data, size_t(size), size_t(offset));
        ReleaseDataBlock(stream);
        return true;
    }
    case kGfxCmdGetComputeBufferData:
    {
        GfxBuffer* buffer = ReadCommandValue<GfxBuffer*>(stream);
        const uint64_t size = ReadCommandValue<uint64_t>(stream);
        const uint64_t offset = ReadCommandValue<uint64_t>(stream);
        real.GetComputeBufferData(buffer, ReadCommandValue<void*>(stream), size_t(size), size_t(offset));
        m_ReplySemaphore.Signal();
        return true;
    }
    case kGfxCmdSetComputeBufferCounterValue:
    {
        GfxBuffer* buffer = ReadCommandValue<GfxBuffer*>(stream);
        real.SetComputeBufferCounterValue(buffer, ReadCommandValue<int32_t>(stream));
        return true;
    }
    case kGfxCmdCopyComputeBufferCount:
    {
        GfxBuffer* source = ReadCommandValue<GfxBuffer*>(stream);
        GfxBuffer* destination = ReadCommandValue<GfxBuffer*>(stream);
        real.CopyComputeBufferCount(source, destination, ReadCommandValue<int32_t>(stream));
        return true;
    }
    case kGfxCmdCopyBuffer:
    {
        GfxBuffer* source = ReadCommandValue<GfxBuffer*>(stream);
        real.CopyBuffer(source, ReadCommandValue<GfxBuffer*>(stream));
        return true;
    }
    case kGfxCmdCreateAsyncReadbackData: ReadCommandValue<ThreadedAsyncReadbackData*>(stream)->backEnd = real.CreateAsyncReadbackData(); return true;
    case kGfxCmdDeleteAsyncReadbackData:
    {
        ThreadedAsyncReadbackData* record = ReadCommandValue<ThreadedAsyncReadbackData*>(stream);
        real.DeleteAsyncReadbackData(record->backEnd);
        REDER_DELETE(record, kMemGfxThread);
        return true;
    }
    case kGfxCmdRequestAsyncReadback:
    case kGfxCmdUpdateAsyncReadbackData:
    {
        ThreadedAsyncReadbackData* record = ReadCommandValue<ThreadedAsyncReadbackData*>(stream);
        AsyncReadbackRequest request;
        if (id == kGfxCmdRequestAsyncReadback)
            request = ReadCommandValue<AsyncReadbackRequest>(stream);
        const bool wait = id == kGfxCmdUpdateAsyncReadbackData && ReadBoolCell(stream);
        const int32_t number = ReadCommandValue<int32_t>(stream);
        if (id == kGfxCmdRequestAsyncReadback)
            real.RequestAsyncReadback(record->backEnd, request);
        else
            real.UpdateAsyncReadbackData(record->backEnd, wait);
        // The status first: the main thread reads the number, then the status it stands for.
        record->renderThreadStatus.store(record->backEnd != nullptr ? record->backEnd->status : 0x7FFFFFFF, std::memory_order_release);
        record->completedRequest.store(number, std::memory_order_release);
        if (wait)
            m_ReplySemaphore.Signal();
        return true;
    }
    case kGfxCmdSetRandomWriteTargetTexture:
    {
        const int32_t index = ReadCommandValue<int32_t>(stream);
        real.SetRandomWriteTargetTexture(index, ReadCommandValue<uint32_t>(stream));
        return true;
    }
    case kGfxCmdSetRandomWriteTargetBuffer:
    {
        const int32_t index = ReadCommandValue<int32_t>(stream);
        real.SetRandomWriteTargetBuffer(index, ReadCommandValue<uint32_t>(stream));
        return true;
    }
    case kGfxCmdClearRandomWriteTargets: real.ClearRandomWriteTargets(); return true;
    case kGfxCmdCreateComputeProgram:
    {
        struct Record
        {
            ComputeProgramHandle* cell;
            uint64_t nameLength;
            uint64_t codeSize;
        };
        const Record r = ReadCommandValue<Record>(stream);
        const char* name = r.nameLength != 0 ? ReadCommandName(stream, r.nameLength) : nullptr;
        const void* code = ReadDataBlock(stream, r.codeSize, false);
        *r.cell = real.CreateComputeProgram(static_cast<const uint8_t*>(code), size_t(r.codeSize), name);
        ReleaseDataBlock(stream);
        return true;
    }
    case kGfxCmdDestroyComputeProgram:
    {
        ComputeProgramHandle* cell = ReadCommandValue<ComputeProgramHandle*>(stream);
        real.DestroyComputeProgram(*cell);
        REDER_DELETE(cell, kMemGfxThread);
        return true;
    }
    case kGfxCmdResolveComputeProgramResources:
    {
        struct Record
        {
            ComputeProgramHandle* cell;
            const ComputeKernelRecord* kernel;
            ComputeResources* resources;
            ComputeBindings* bindings;
            uint32_t preprocess;
        };
        const Record r = ReadCommandValue<Record>(stream);
        real.ResolveComputeProgramResources(*r.cell, r.kernel, r.resources, r.bindings, r.preprocess != 0);
        m_ReplySemaphore.Signal();
        return true;
    }
    case kGfxCmdSetComputeProgram: real.SetComputeProgram(*ReadCommandValue<ComputeProgramHandle*>(stream)); return true;
    case kGfxCmdDispatchCompute:
    {
        ComputeProgramHandle* cell = ReadCommandValue<ComputeProgramHandle*>(stream);
        int32_t v[3];
        std::memcpy(v, stream.GetReadPointer(sizeof(v), 4), sizeof(v));
        real.DispatchCompute(*cell, v[0], v[1], v[2]);
        return true;
    }
    case kGfxCmdDispatchComputeIndirect:
    {
        ComputeProgramHandle* cell = ReadCommandValue<ComputeProgramHandle*>(stream);
        const uint32_t args = ReadCommandValue<uint32_t>(stream);
        real.DispatchComputeIndirect(*cell, args, ReadCommandValue<int32_t>(stream));
        return true;
    }
    case kGfxCmdDrawProcedural:
    case kGfxCmdDrawProceduralIndirect:
    {
        int32_t v[3];
        std::memcpy(v, stream.GetReadPointer(sizeof(v), 4), sizeof(v));
        if (id == kGfxCmdDrawProcedural)
            real.DrawProcedural(v[0], v[1], v[2]);
        else
            real.DrawProceduralIndirect(v[0], uint32_t(v[1]), v[2]);
        return true;
    }
    case kGfxCmdDrawProceduralIndexed:
    {
        const int32_t topology = ReadCommandValue<int32_t>(stream);
        GfxBuffer* indexBuffer = ReadCommandValue<GfxBuffer*>(stream);
        int32_t v[3];
        std::memcpy(v, stream.GetReadPointer(sizeof(v), 4), sizeof(v));
        real.DrawProceduralIndexed(topology, indexBuffer, v[0], v[1], v[2]);
        return true;
    }
    case kGfxCmdDrawProceduralIndexedIndirect:
    {
        const int32_t topology = ReadCommandValue<int32_t>(stream);
        GfxBuffer* indexBuffer = ReadCommandValue<GfxBuffer*>(stream);
        const uint32_t args = ReadCommandValue<uint32_t>(stream);
        real.DrawProceduralIndexedIndirect(topology, indexBuffer, args, ReadCommandValue<int32_t>(stream));
        return true;
    }
    case kGfxCmdDestroyGpuProgram: real.DestroyGpuProgram(ReadCommandValue<GpuProgram*>(stream)); return true;
    case kGfxCmdClearBackBufferForLoading: real.ClearBackBufferForLoading(ReadBoolCell(stream)); return true;
    case kGfxCmdRestoreBackBufferAfterLoading: real.RestoreBackBufferAfterLoading(ReadCommandValue<int32_t>(stream)); return true;
    case kGfxCmdSetSinglePassStereo: real.SetSinglePassStereo(ReadCommandValue<int32_t>(stream)); return true;
    case kGfxCmdSetStereoActiveEye:
    {
        const int32_t eye = ReadCommandValue<int32_t>(stream);
        real.SetStereoActiveEye(eye, ReadCommandValue<int32_t>(stream));
        return true;
    }
    case kGfxCmdBeginRenderPass:
        real.BeginRenderPass(ReadRenderPassSetup(stream));
        PublishRead(stream);
        return true;
    case kGfxCmdNextSubPass:
        real.NextSubPass();
        PublishRead(stream);
        return true;
    case kGfxCmdEndRenderPass:
        real.EndRenderPass();
        PublishRead(stream);
        return true;
    case kGfxCmdExecuteNestedStream:
    {
        ThreadedStreamBuffer* nested = ReadCommandValue<ThreadedStreamBuffer*>(stream);
        if (nested == nullptr)
            return true;
        ThreadedStreamBuffer* previous = m_CurrentStream;
        m_CurrentStream = nested;
        while (!GfxDeviceWorkerRunCommand(*nested))
        {
        }
        m_CurrentStream = previous;
        return true;
    }
    case kGfxCmdEndNestedStream: stop = true; return true;
    case kGfxCmdProgramRequests:
        ProcessProgramRequests(*m_ProgramRequests);
        ProcessProgramRequests(*m_OtherThreadRequests);
        return true;
    case kGfxCmdSetRenderSurfaceName:
    {
        RenderSurfaceBase* surface = ReadCommandSurface(stream);
        const uint64_t length = ReadCommandValue<uint64_t>(stream);
        real.SetRenderSurfaceName(surface, ReadCommandName(stream, length));
        return true;
    }
    case kGfxCmdSetBufferName:
    {
        GfxBuffer* buffer = ReadCommandValue<GfxBuffer*>(stream);
        const uint64_t length = ReadCommandValue<uint64_t>(stream);
        real.SetBufferName(buffer, ReadCommandName(stream, length));
        return true;
    }
    case kGfxCmdSetGpuProgramName:
    {
        GpuProgram* program = ReadCommandValue<GpuProgram*>(stream);
        const uint64_t length = ReadCommandValue<uint64_t>(stream);
        real.SetGpuProgramName(program, ReadCommandName(stream, length));
        return true;
    }
    case kGfxCmdSetQueryEventTag: real.SetQueryEventTag(ReadCommandValue<int32_t>(stream)); return true;
    case kGfxCmdProcessAsyncUploads:
    {
        const int32_t timeSlice = ReadCommandValue<int32_t>(stream);
        const AsyncUploadSettings settings = ReadCommandValue<AsyncUploadSettings>(stream);
        real.ProcessAsyncUploads(timeSlice, &settings);
        return true;
    }
    case kGfxCmdWaitForAsyncUpload:
    {
        AsyncUploadRequest* request = ReadCommandValue<AsyncUploadRequest*>(stream);
        void* data = ReadCommandValue<void*>(stream);
        const AsyncUploadSettings settings = ReadCommandValue<AsyncUploadSettings>(stream);
        real.WaitForAsyncUpload(request, data, &settings);
        return true;
    }
    case kGfxCmdBeginQuery:
    case kGfxCmdEndQuery:
    {
        GpuQueryRecord* record = ReadCommandValue<GpuQueryRecord*>(stream);
        const int32_t kind = ReadCommandValue<int32_t>(stream);
        if (id == kGfxCmdBeginQuery)
            real.BeginQuery(record, kind);
        else
            real.EndQuery(record, kind);
        record->pendingCommands.fetch_sub(1, std::memory_order_release);
        ReleaseGpuQueryRecord(record, real);
        PublishRead(stream);
        return true;
    }
    case kGfxCmdInsertGPUFence:
    case kGfxCmdWaitOnGPUFence:
    {
        GpuFence* fence = ReadCommandValue<GpuFence*>(stream);
        const int32_t stage = ReadCommandValue<int32_t>(stream);
        if (id == kGfxCmdInsertGPUFence)
            real.InsertGPUFence(fence, stage);
        else
            real.WaitOnGPUFence(fence, stage);
        if (GpuFencePool* pool = GetGpuFencePool())
            pool->Release(fence);
        PublishRead(stream);
        return true;
    }
    case kGfxCmdIssuePluginEvent:
    {
        const GfxPluginCallback callback = ReadCommandValue<GfxPluginCallback>(stream);
        if (ReadCommandValue<uint32_t>(stream) == 0)
            return real.IssuePluginEvent(callback, nullptr), true;
        GfxPluginEventParams params = ReadCommandValue<GfxPluginEventParams>(stream);
        params.surface = ResolveToBackEndSurface(params.surface);
        real.IssuePluginEvent(callback, &params);
        return true;
    }
    case kGfxCmdIssuePluginCustomTextureUpdate:
    {
        struct alignas(8) Record
        {
            uint8_t bytes[kGfxTextureUpdateRecordSize];
        };
        const GfxTextureUpdateCallback callback = ReadCommandValue<GfxTextureUpdateCallback>(stream);
        Record record = ReadCommandValue<Record>(stream);
        real.IssuePluginCustomTextureUpdate(callback, record.bytes[0] != 0 ? reinterpret_cast<GfxTextureUpdateParams*>(record.bytes) : nullptr);
        return true;
    }
    case kGfxCmdCreateComputeConstantBuffers:
    {
        ComputeConstantBufferCell* cells[kGfxMaxComputeConstantBuffers] = {};
        const int count = ReadComputeCells(stream, cells);
        int sizes[kGfxMaxComputeConstantBuffers] = {};
        for (int i = 0; i < count; ++i)
            sizes[i] = cells[i]->size;
        ConstantBufferHandle created[kGfxMaxComputeConstantBuffers] = {};
        real.CreateComputeConstantBuffers(count, sizes, created);
        for (int i = 0; i < count; ++i)
            cells[i]->backEnd = created[i];
        return true;
    }
    case kGfxCmdDestroyComputeConstantBuffers:
    {
        ComputeConstantBufferCell* cells[kGfxMaxComputeConstantBuffers] = {};
        const int count = ReadComputeCells(stream, cells);
        ConstantBufferHandle backEnds[kGfxMaxComputeConstantBuffers] = {};
        for (int i = 0; i < count; ++i)
        {
            if (cells[i] == nullptr)
                continue;
            backEnds[i] = cells[i]->backEnd;
            REDER_DELETE(cells[i], kMemGfxThread);
        }
        real.DestroyComputeConstantBuffers(count, backEnds);
        return true;
    }
    case kGfxCmdUpdateComputeConstantBuffers:
    {
        struct Entry
        {
            ComputeConstantBufferCell* cell;
            int32_t size;
            int32_t offset;
            int32_t bindPoint;
        };
        const int count = std::min<int>(int(ReadCommandValue<uint32_t>(stream)), kGfxMaxComputeConstantBuffers);
        const int32_t dirtyMask = ReadCommandValue<int32_t>(stream);
        ConstantBufferHandle backEnds[kGfxMaxComputeConstantBuffers] = {};
        int sizes[kGfxMaxComputeConstantBuffers] = {}, offsets[kGfxMaxComputeConstantBuffers] = {}, bindPoints[kGfxMaxComputeConstantBuffers] = {};
        for (int i = 0; i < count; ++i)
        {
            const Entry entry = ReadCommandValue<Entry>(stream);
            backEnds[i] = entry.cell != nullptr ? entry.cell->backEnd : ConstantBufferHandle();
            sizes[i] = entry.size;
            offsets[i] = entry.offset;
            bindPoints[i] = entry.bindPoint;
        }
        const uint64_t dataSize = ReadCommandValue<uint64_t>(stream);
        const void* data = dataSize != 0 ? ReadDataBlock(stream, dataSize, false) : nullptr;
        real.UpdateComputeConstantBuffers(count, backEnds, dirtyMask, static_cast<const uint8_t*>(data), sizes, offsets, bindPoints);
        if (data != nullptr)
            ReleaseDataBlock(stream);
        return true;
    }
    case kGfxCmdUpdateComputeResources:
    {
        ComputeResourceBindings bindings;
        // Eleven 32-bit arrays: four of textures, two of the second group, two of buffers, three of
        // random-write targets.
        std::vector<dynamic_array<uint32_t>> values(11, dynamic_array<uint32_t>(kMemTempAlloc));
        dynamic_array<uint64_t> bufferWords(kMemTempAlloc), randomWriteWords(kMemTempAlloc);
        dynamic_array<uint8_t> randomWriteBytes(kMemTempAlloc);
        dynamic_array<int32_t> randomWriteBindings(kMemTempAlloc);
        size_t next = 0;
        bindings.textureCount = ReadCommandValue<int32_t>(stream);
        for (const uint32_t*& array : bindings.textureValues)
            array = ReadCommandArray(stream, bindings.textureCount, values[next++]);
        bindings.secondCount = ReadCommandValue<int32_t>(stream);
        for (const uint32_t*& array : bindings.secondValues)
            array = ReadCommandArray(stream, bindings.secondCount, values[next++]);
        bindings.bufferCount = ReadCommandValue<int32_t>(stream);
        for (const uint32_t*& array : bindings.bufferValues)
            array = ReadCommandArray(stream, bindings.bufferCount, values[next++]);
        bindings.bufferWords = ReadCommandArray(stream, bindings.bufferCount, bufferWords);
        bindings.randomWriteCount = ReadCommandValue<int32_t>(stream);
        for (const uint32_t*& array : bindings.randomWriteValues)
            array = ReadCommandArray(stream, bindings.randomWriteCount, values[next++]);
        bindings.randomWriteBytes = ReadCommandArray(stream, bindings.randomWriteCount, randomWriteBytes);
        bindings.randomWriteBindings = ReadCommandArray(stream, bindings.randomWriteCount, randomWriteBindings);
        bindings.randomWriteWords = ReadCommandArray(stream, bindings.randomWriteCount, randomWriteWords);
        real.UpdateComputeResources(bindings);
        return true;
    }
    case kGfxCmdRestoreStateAndExecuteAsync:
    {
        const GfxCmdRestoreStateAndExecuteAsync r = ReadCommandValue<GfxCmdRestoreStateAndExecuteAsync>(stream);
        const int count = std::max(r.count, 0);
        dynamic_array<GfxDeviceAsyncCommand::ArgScratch*> scratches(kMemTempAlloc);
        for (int i = 0; i < count; ++i)
            scratches.push_back(ReadCommandValue<GfxDeviceAsyncCommand::ArgScratch*>(stream));
        real.RestoreDeviceState(r.state);
        real.SetSRGBWrite(r.sRGBWrite != 0);
        real.ExecuteAsync(count, r.function, scratches.data(), r.argument, r.dependsOn);
        for (GfxDeviceAsyncCommand::ArgScratch* scratch : scratches)
            SharedGfxData::Release(scratch);
        return true;
    }
    default: return false;
    }
}
