// The client's immediate mode, read-back, debug names, plug-in events, compute and procedural
// draws. Calls that return data wait for the render thread; the rest are plain recordings.
#include <algorithm>
#include <cstring>
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GpuFencePool.h"
#include "engine/gfx/GpuQueryManager.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/threaded/GfxCommands.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"
#include "engine/gfx/threaded/GfxDeviceWorker.h"

namespace
{
ComputeProgramHandle* ComputeCell(ComputeProgramHandle program)
{
    return static_cast<ComputeProgramHandle*>(program.object);
}
} // namespace

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateVertex(x, y, z);
    WriteCommand(kGfxCmdImmediateVertex);
    const float values[3] = {x, y, z};
    Write(values);
    Publish();
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateNormal(x, y, z);
    WriteCommand(kGfxCmdImmediateNormal);
    const float values[3] = {x, y, z};
    Write(values);
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateColor(r, g, b, a);
    WriteCommand(kGfxCmdImmediateColor);
    const float values[4] = {r, g, b, a};
    Write(values);
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateTexCoordAll(x, y, z);
    WriteCommand(kGfxCmdImmediateTexCoordAll);
    const float values[3] = {x, y, z};
    Write(values);
}

void GfxDeviceClient::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateTexCoord(unit, x, y, z);
    WriteCommand(kGfxCmdImmediateTexCoord);
    Write<uint32_t>(uint32_t(unit));
    const float values[3] = {x, y, z};
    Write(values);
}

void GfxDeviceClient::ImmediateBegin(int mode, uint32_t channelMask)
{
    if (!m_Serialize)
        return m_RealDevice->ImmediateBegin(mode, channelMask);
    WriteCommand(kGfxCmdImmediateBegin);
    Write<int32_t>(mode);
    Write<uint32_t>(channelMask);
    Publish();
}

void GfxDeviceClient::ImmediateEnd()
{
    BeforeDrawCall();
    if (!m_Serialize)
        return m_RealDevice->ImmediateEnd();
    WriteCommand(kGfxCmdImmediateEnd);
    Publish();
}

bool GfxDeviceClient::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (!m_Serialize)
        return m_RealDevice->CaptureScreenshot(left, bottom, width, height, rgba32);
    if (m_IsRecording)
        return RunNowWhileRecording([&](GfxDevice& real) { return real.CaptureScreenshot(left, bottom, width, height, rgba32); });
    struct Record
    {
        int32_t left, bottom, width, height;
        uint8_t* pixels;
        uint8_t* result;
    };
    uint8_t result = 0;
    WriteCommand(kGfxCmdCaptureScreenshot);
    Write(Record{left, bottom, width, height, rgba32, &result});
    PublishAndWaitForReply();
    return result != 0;
}

bool GfxDeviceClient::ReadPixels(ImageReference& image, int left, int bottom, int width, int height, int destinationX, int destinationY)
{
    if (!m_Serialize)
        return m_RealDevice->ReadPixels(image, left, bottom, width, height, destinationX, destinationY);
    if (m_IsRecording)
        return RunNowWhileRecording([&](GfxDevice& real) { return real.ReadPixels(image, left, bottom, width, height, destinationX, destinationY); });
    struct Record
    {
        ImageReference* image;
        int32_t values[6];
        uint8_t* result;
    };
    uint8_t result = 0;
    WriteCommand(kGfxCmdReadPixels);
    Write(Record{&image, {left, bottom, width, height, destinationX, destinationY}, &result});
    PublishAndWaitForReply();
    return result != 0;
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width, int height)
{
    if (!m_Serialize)
        return m_RealDevice->GrabIntoRenderTexture(ResolveToBackEndSurface(color), ResolveToBackEndSurface(depth), x, y, width, height);
    struct Record
    {
        RenderSurfaceBase* color;
        RenderSurfaceBase* depth;
        int32_t values[4];
    };
    WriteCommand(kGfxCmdGrabIntoRenderTexture);
    Write(Record{color, depth, {x, y, width, height}});
    Publish();
}

void GfxDeviceClient::BeforeDrawCall()
{
    if (!m_TrackingContents)
        return;
    for (RenderSurfaceBase* surface : m_BoundColors)
    {
        if (surface != nullptr && surface->proxyMarker != 0)
            static_cast<ClientSurfaceRecord*>(surface)->contentState = 2;
    }
    if (m_BoundDepth != nullptr && m_BoundDepth->proxyMarker != 0)
        static_cast<ClientSurfaceRecord*>(m_BoundDepth)->contentState = 2;
}

void GfxDeviceClient::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (!m_Serialize)
        return m_RealDevice->SetRenderSurfaceName(ResolveToBackEndSurface(surface), name);
    // A missing name travels as an empty one.
    if (name == nullptr)
        name = "";
    MarkNotReusable();
    WriteCommand(kGfxCmdSetRenderSurfaceName);
    Write(surface);
    Write<uint64_t>(std::strlen(name) + 1);
    WriteName(name);
}

void GfxDeviceClient::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (!m_Serialize)
        return m_RealDevice->SetBufferName(buffer, name);
    // A missing name travels as an empty one.
    if (name == nullptr)
        name = "";
    MarkNotReusable();
    WriteCommand(kGfxCmdSetBufferName);
    Write(buffer);
    Write<uint64_t>(std::strlen(name) + 1);
    WriteName(name);
}

void GfxDeviceClient::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (!m_Serialize)
        return m_RealDevice->SetGpuProgramName(program, name);
    // A missing name travels as an empty one.
    if (name == nullptr)
        name = "";
    MarkNotReusable();
    WriteCommand(kGfxCmdSetGpuProgramName);
    Write(program);
    Write<uint64_t>(std::strlen(name) + 1);
    WriteName(name);
    Publish();
}

// With a size the callback gets a copy of the bytes as they were at the call; without, the pointer.
void GfxDeviceClient::InsertCustomMarkerCallback(GfxPluginCallback callback, int eventId, void* data, int size)
{
    if (!m_Serialize)
        return m_RealDevice->InsertCustomMarkerCallback(callback, eventId, data, 0);
    const uint64_t bytes = data != nullptr && size > 0 ? uint64_t(size) : 0;
    WriteCommand(kGfxCmdInsertCustomMarkerCallback);
    Write(callback);
    Write<int32_t>(eventId);
    Write<uint64_t>(bytes);
    if (bytes == 0)
        Write(data);
    else if (void* target = m_CurrentStream->GetWritePointer(int32_t(bytes), 4))
        std::memcpy(target, data, size_t(bytes));
    Publish();
}

void GfxDeviceClient::IssuePluginEvent(GfxPluginCallback callback, void* data)
{
    if (!m_Serialize)
        return m_RealDevice->IssuePluginEvent(callback, data);
    WriteCommand(kGfxCmdIssuePluginEvent);
    Write(callback);
    Write<uint32_t>(data != nullptr);
    if (data != nullptr)
        Write(*static_cast<const GfxPluginEventParams*>(data));
    Publish();
}

void GfxDeviceClient::IssuePluginCustomTextureUpdate(GfxTextureUpdateCallback callback, GfxTextureUpdateParams* params)
{
    if (!m_Serialize)
        return m_RealDevice->IssuePluginCustomTextureUpdate(callback, params);
    // A zero layout byte stands for no record.
    struct alignas(8) Record
    {
        uint8_t bytes[kGfxTextureUpdateRecordSize];
    };
    Record record{};
    if (params != nullptr)
        std::memcpy(record.bytes, params, TextureUpdateRecordBytes(params));
    WriteCommand(kGfxCmdIssuePluginCustomTextureUpdate);
    Write(callback);
    Write(record);
    Publish();
}

void GfxDeviceClient::RunPluginCallbacks(int eventId)
{
    if (!m_Serialize)
        return m_RealDevice->RunPluginCallbacks(eventId);
    WriteCommand(kGfxCmdRunPluginCallbacks);
    Write<int32_t>(eventId);
    Publish();
}

void GfxDeviceClient::InvokePluginCallback(GfxPluginEventCallback callback, int eventId)
{
    if (!m_Serialize)
        return m_RealDevice->InvokePluginCallback(callback, eventId);
    WriteCommand(kGfxCmdInvokePluginCallback);
    Write(callback);
    Write<int32_t>(eventId);
    Publish();
}

void GfxDeviceClient::UpdateComputeBuffer(GfxBuffer* buffer, const void* data, size_t size, size_t offset)
{
    if (!m_Serialize)
        return m_RealDevice->UpdateComputeBuffer(buffer, data, size, offset);
    MarkNotReusable();
    WriteCommand(kGfxCmdUpdateComputeBuffer);
    Write(buffer);
    Write<uint64_t>(size);
    Write<uint64_t>(offset);
    WriteDataBlock(data, size, false);
}

void GfxDeviceClient::GetComputeBufferData(GfxBuffer* buffer, void* destination, size_t size, size_t offset)
{
    if (!m_Serialize)
        return m_RealDevice->GetComputeBufferData(buffer, destination, size, offset);
    if (m_IsRecording)
        return RunNowWhileRecording([&](GfxDevice& real) { real.GetComputeBufferData(buffer, destination, size, offset); });
    WriteCommand(kGfxCmdGetComputeBufferData);
    Write(buffer);
    Write<uint64_t>(size);
    Write<uint64_t>(offset);
    Write(destination);
    PublishAndWaitForReply();
}

void GfxDeviceClient::SetComputeBufferCounterValue(GfxBuffer* buffer, int value)
{
    if (!m_Serialize)
        return m_RealDevice->SetComputeBufferCounterValue(buffer, value);
    WriteCommand(kGfxCmdSetComputeBufferCounterValue);
    Write(buffer);
    Write<int32_t>(value);
}

void GfxDeviceClient::CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, int destinationOffset)
{
    if (!m_Serialize)
        return m_RealDevice->CopyComputeBufferCount(source, destination, destinationOffset);
    WriteCommand(kGfxCmdCopyComputeBufferCount);
    Write(source);
    Write(destination);
    Write<int32_t>(destinationOffset);
}

void GfxDeviceClient::CopyBuffer(GfxBuffer* source, GfxBuffer* destination)
{
    if (!m_Serialize)
        return m_RealDevice->CopyBuffer(source, destination);
    WriteCommand(kGfxCmdCopyBuffer);
    Write(source);
    Write(destination);
}

GfxAsyncReadbackData* GfxDeviceClient::CreateAsyncReadbackData()
{
    ThreadedAsyncReadbackData* record = REDER_NEW(ThreadedAsyncReadbackData, kMemGfxThread)();
    if (!m_Serialize)
    {
        record->backEnd = m_RealDevice->CreateAsyncReadbackData();
        return record;
    }
    WriteCommand(kGfxCmdCreateAsyncReadbackData);
    Write(record);
    Publish();
    return record;
}

void GfxDeviceClient::DeleteAsyncReadbackData(GfxAsyncReadbackData* data)
{
    ThreadedAsyncReadbackData* record = static_cast<ThreadedAsyncReadbackData*>(data);
    if (record == nullptr)
        return;
    if (!m_Serialize)
    {
        m_RealDevice->DeleteAsyncReadbackData(record->backEnd);
        REDER_DELETE(record, kMemGfxThread);
        return;
    }
    WriteCommand(kGfxCmdDeleteAsyncReadbackData);
    Write(record);
    Publish();
}

void GfxDeviceClient::RequestAsyncReadback(GfxAsyncReadbackData* data, const AsyncReadbackRequest& request)
{
    ThreadedAsyncReadbackData* record = static_cast<ThreadedAsyncReadbackData*>(data);
    if (record == nullptr)
        return;
    if (!m_Serialize)
    {
        m_RealDevice->RequestAsyncReadback(record->backEnd, request);
        record->status = record->backEnd != nullptr ? record->backEnd->status : 0x7FFFFFFF;
        return;
    }
    ++record->requestNumber;
    WriteCommand(kGfxCmdRequestAsyncReadback);
    Write(record);
    Write(request);
    Write<int32_t>(record->requestNumber);
    Publish();
    record->status = 1;
}

void GfxDeviceClient::UpdateAsyncReadbackData(GfxAsyncReadbackData* data, bool wait)
{
    ThreadedAsyncReadbackData* record = static_cast<ThreadedAsyncReadbackData*>(data);
    if (record == nullptr)
        return;
    if (!m_Serialize)
    {
        m_RealDevice->UpdateAsyncReadbackData(record->backEnd, wait);
        record->status = record->backEnd != nullptr ? record->backEnd->status : 0x7FFFFFFF;
        return;
    }
    if (m_IsRecording && wait)
        return RunNowWhileRecording([&](GfxDevice& real) {
            real.UpdateAsyncReadbackData(record->backEnd, true);
            record->status = record->backEnd != nullptr ? record->backEnd->status : 0x7FFFFFFF;
        });
    // Only the latest request counts: older results are ignored until the render thread caught up.
    auto takeLatest = [record] {
        if (record->completedRequest.load(std::memory_order_acquire) == record->requestNumber)
            record->status = record->renderThreadStatus.load(std::memory_order_acquire);
    };
    takeLatest();
    if (record->status != 1)
        return;
    WriteCommand(kGfxCmdUpdateAsyncReadbackData);
    Write(record);
    Write<uint32_t>(wait);
    Write<int32_t>(record->requestNumber);
    if (!wait)
        return Publish();
    PublishAndWaitForReply();
    takeLatest();
}

void GfxDeviceClient::SetRandomWriteTargetTexture(int index, TextureID id)
{
    m_RandomWriteTargetsBound = true;
    if (!m_Serialize)
        return m_RealDevice->SetRandomWriteTargetTexture(index, id);
    WriteCommand(kGfxCmdSetRandomWriteTargetTexture);
    Write<int32_t>(index);
    Write<uint32_t>(id);
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(int index, ComputeBufferID id)
{
    m_RandomWriteTargetsBound = true;
    if (!m_Serialize)
        return m_RealDevice->SetRandomWriteTargetBuffer(index, id);
    WriteCommand(kGfxCmdSetRandomWriteTargetBuffer);
    Write<int32_t>(index);
    Write<uint32_t>(id);
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    m_RandomWriteTargetsBound = false;
    if (!m_Serialize)
        return m_RealDevice->ClearRandomWriteTargets();
    WriteCommand(kGfxCmdClearRandomWriteTargets);
}

bool GfxDeviceClient::HasRandomWriteTargets()
{
    return GetGraphicsCaps().maxRandomWriteTargets > 0 && m_RandomWriteTargetsBound;
}

ComputeProgramHandle GfxDeviceClient::CreateComputeProgram(const uint8_t* code, size_t size, const char* name)
{
    // The cell the caller holds; the back end's program appears in it once created.
    ComputeProgramHandle* cell = REDER_NEW(ComputeProgramHandle, kMemGfxThread)();
    if (!m_Serialize)
    {
        *cell = m_RealDevice->CreateComputeProgram(code, size, name);
        return ComputeProgramHandle{cell};
    }
    MarkNotReusable();
    struct Record
    {
        ComputeProgramHandle* cell;
        uint64_t nameLength;
        uint64_t codeSize;
    };
    const uint64_t nameLength = name != nullptr ? std::strlen(name) + 1 : 0;
    WriteCommand(kGfxCmdCreateComputeProgram);
    Write(Record{cell, nameLength, size});
    if (name != nullptr)
        WriteName(name);
    WriteDataBlock(code, size, false);
    return ComputeProgramHandle{cell};
}

void GfxDeviceClient::DestroyComputeProgram(ComputeProgramHandle& program)
{
    ComputeProgramHandle* cell = ComputeCell(program);
    if (cell == nullptr)
        return;
    program.object = nullptr;
    if (!m_Serialize)
    {
        m_RealDevice->DestroyComputeProgram(*cell);
        REDER_DELETE(cell, kMemGfxThread);
        return;
    }
    MarkNotReusable();
    WriteCommand(kGfxCmdDestroyComputeProgram);
    Write(cell);
    Publish();
}

// The caller reads the filled records as soon as this returns: it waits for the render thread.
void GfxDeviceClient::ResolveComputeProgramResources(ComputeProgramHandle program, const ComputeKernelRecord* kernel, ComputeResources* resources,
                                                     ComputeBindings* bindings, bool preprocess)
{
    ComputeProgramHandle* cell = ComputeCell(program);
    if (cell == nullptr)
        return;
    if (!m_Serialize)
        return m_RealDevice->ResolveComputeProgramResources(*cell, kernel, resources, bindings, preprocess);
    if (m_IsRecording)
        return RunNowWhileRecording([&](GfxDevice& real) { real.ResolveComputeProgramResources(*cell, kernel, resources, bindings, preprocess); });
    struct Record
    {
        ComputeProgramHandle* cell;
        const ComputeKernelRecord* kernel;
        ComputeResources* resources;
        ComputeBindings* bindings;
        uint32_t preprocess;
    };
    WriteCommand(kGfxCmdResolveComputeProgramResources);
    Write(Record{cell, kernel, resources, bindings, preprocess});
    PublishAndWaitForReply();
}

void GfxDeviceClient::CreateComputeConstantBuffers(int count, const int* sizes, ConstantBufferHandle* out)
{
    count = std::clamp(count, 0, kGfxMaxComputeConstantBuffers);
    ComputeConstantBufferCell* cells[kGfxMaxComputeConstantBuffers] = {};
    for (int i = 0; i < count; ++i)
    {
        cells[i] = REDER_NEW(ComputeConstantBufferCell, kMemGfxThread)(ComputeConstantBufferCell{{}, sizes[i]});
        out[i].object = cells[i];
    }
    if (!m_Serialize)
    {
        ConstantBufferHandle created[kGfxMaxComputeConstantBuffers] = {};
        m_RealDevice->CreateComputeConstantBuffers(count, sizes, created);
        for (int i = 0; i < count; ++i)
            cells[i]->backEnd = created[i];
        return;
    }
    MarkNotReusable();
    WriteCommand(kGfxCmdCreateComputeConstantBuffers);
    Write<uint32_t>(uint32_t(count));
    for (int i = 0; i < count; ++i)
        Write(cells[i]);
    Publish();
}

void GfxDeviceClient::DestroyComputeConstantBuffers(int count, ConstantBufferHandle* handles)
{
    count = std::clamp(count, 0, kGfxMaxComputeConstantBuffers);
    if (!m_Serialize)
    {
        ConstantBufferHandle backEnds[kGfxMaxComputeConstantBuffers] = {};
        for (int i = 0; i < count; ++i)
        {
            if (auto* cell = static_cast<ComputeConstantBufferCell*>(handles[i].object))
            {
                backEnds[i] = cell->backEnd;
                REDER_DELETE(cell, kMemGfxThread);
            }
        }
        m_RealDevice->DestroyComputeConstantBuffers(count, backEnds);
    }
    else
    {
        MarkNotReusable();
        WriteCommand(kGfxCmdDestroyComputeConstantBuffers);
        Write<uint32_t>(uint32_t(count));
        for (int i = 0; i < count; ++i)
            Write(static_cast<ComputeConstantBufferCell*>(handles[i].object));
        Publish();
    }
    for (int i = 0; i < count; ++i)
        handles[i].object = nullptr;
}

void GfxDeviceClient::UpdateComputeConstantBuffers(int count, ConstantBufferHandle* handles, int dirtyMask, const uint8_t* data, const int* sizes,
                                                   const int* offsets, const int* bindPoints)
{
    count = std::clamp(count, 0, kGfxMaxComputeConstantBuffers);
    if (count == 0)
        return;
    if (!m_Serialize)
    {
        ConstantBufferHandle backEnds[kGfxMaxComputeConstantBuffers] = {};
        for (int i = 0; i < count; ++i)
        {
            if (const auto* cell = static_cast<const ComputeConstantBufferCell*>(handles[i].object))
                backEnds[i] = cell->backEnd;
        }
        return m_RealDevice->UpdateComputeConstantBuffers(count, backEnds, dirtyMask, data, sizes, offsets, bindPoints);
    }
    struct Entry
    {
        ComputeConstantBufferCell* cell;
        int32_t size;
        int32_t offset;
        int32_t bindPoint;
    };
    // The data holds every buffer's constants at its offset.
    uint64_t dataSize = 0;
    for (int i = 0; i < count; ++i)
        dataSize = std::max(dataSize, uint64_t(std::max(offsets[i], 0)) + uint64_t(std::max(sizes[i], 0)));
    WriteCommand(kGfxCmdUpdateComputeConstantBuffers);
    Write<uint32_t>(uint32_t(count));
    Write<int32_t>(dirtyMask);
    for (int i = 0; i < count; ++i)
        Write(Entry{static_cast<ComputeConstantBufferCell*>(handles[i].object), sizes[i], offsets[i], bindPoints[i]});
    Write<uint64_t>(data != nullptr ? dataSize : 0);
    if (data != nullptr && dataSize != 0)
        WriteDataBlock(data, dataSize, false);
    else
        Publish();
}

void GfxDeviceClient::UpdateComputeResources(const ComputeResourceBindings& bindings)
{
    if (!m_Serialize)
        return m_RealDevice->UpdateComputeResources(bindings);
    auto words = [this](const void* values, int count, size_t size) {
        const size_t bytes = size_t(std::max(count, 0)) * size;
        if (bytes == 0)
            return;
        if (void* destination = m_CurrentStream->GetWritePointer(int32_t(bytes), 4))
            std::memcpy(destination, values, bytes);
    };
    WriteCommand(kGfxCmdUpdateComputeResources);
    Write<int32_t>(bindings.textureCount);
    for (const uint32_t* values : bindings.textureValues)
        words(values, bindings.textureCount, 4);
    Write<int32_t>(bindings.secondCount);
    for (const uint32_t* values : bindings.secondValues)
        words(values, bindings.secondCount, 4);
    Write<int32_t>(bindings.bufferCount);
    for (const uint32_t* values : bindings.bufferValues)
        words(values, bindings.bufferCount, 4);
    words(bindings.bufferWords, bindings.bufferCount, 8);
    Write<int32_t>(bindings.randomWriteCount);
    for (const uint32_t* values : bindings.randomWriteValues)
        words(values, bindings.randomWriteCount, 4);
    words(bindings.randomWriteBytes, bindings.randomWriteCount, 1);
    words(bindings.randomWriteBindings, bindings.randomWriteCount, 4);
    words(bindings.randomWriteWords, bindings.randomWriteCount, 8);
}

void GfxDeviceClient::SetComputeProgram(ComputeProgramHandle program)
{
    ComputeProgramHandle* cell = ComputeCell(program);
    if (cell == nullptr)
        return;
    if (!m_Serialize)
        return m_RealDevice->SetComputeProgram(*cell);
    WriteCommand(kGfxCmdSetComputeProgram);
    Write(cell);
}

void GfxDeviceClient::DispatchCompute(ComputeProgramHandle program, int x, int y, int z)
{
    ComputeProgramHandle* cell = ComputeCell(program);
    if (cell == nullptr)
        return;
    if (!m_Serialize)
        return m_RealDevice->DispatchCompute(*cell, x, y, z);
    WriteCommand(kGfxCmdDispatchCompute);
    Write(cell);
    const int32_t values[3] = {x, y, z};
    Write(values);
    Publish();
}

void GfxDeviceClient::DispatchComputeIndirect(ComputeProgramHandle program, ComputeBufferID argsBuffer, int argsOffset)
{
    ComputeProgramHandle* cell = ComputeCell(program);
    if (cell == nullptr)
        return;
    if (!m_Serialize)
        return m_RealDevice->DispatchComputeIndirect(*cell, argsBuffer, argsOffset);
    WriteCommand(kGfxCmdDispatchComputeIndirect);
    Write(cell);
    Write<uint32_t>(argsBuffer);
    Write<int32_t>(argsOffset);
    Publish();
}

void GfxDeviceClient::ProcessAsyncUploads(int timeSliceMs, const AsyncUploadSettings* settings)
{
    if (!m_Serialize)
        return m_RealDevice->ProcessAsyncUploads(timeSliceMs, settings);
    WriteCommand(kGfxCmdProcessAsyncUploads);
    Write<int32_t>(timeSliceMs);
    Write(settings != nullptr ? *settings : AsyncUploadSettings{});
    Publish();
}

void GfxDeviceClient::WaitForAsyncUpload(AsyncUploadRequest* request, void* data, const AsyncUploadSettings* settings)
{
    if (!m_Serialize)
        return m_RealDevice->WaitForAsyncUpload(request, data, settings);
    WriteCommand(kGfxCmdWaitForAsyncUpload);
    Write(request);
    Write(data);
    Write(settings != nullptr ? *settings : AsyncUploadSettings{});
    Publish();
}

void GfxDeviceClient::SetQueryEventTag(int tag)
{
    if (!m_Serialize)
        return m_RealDevice->SetQueryEventTag(tag);
    WriteCommand(kGfxCmdSetQueryEventTag);
    Write<int32_t>(tag);
}

bool GfxDeviceClient::QueueFenceCommand(uint32_t command, GpuFence* fence, int stage)
{
    GpuFencePool* pool = GetGpuFencePool();
    if (!m_Serialize || fence == nullptr || pool == nullptr)
        return false;
    MarkNotReusable();
    pool->AddReference(fence);
    WriteCommand(command);
    Write(fence);
    Write<int32_t>(stage);
    Publish();
    return true;
}

void GfxDeviceClient::InsertGPUFence(GpuFence* fence, int stage)
{
    if (!QueueFenceCommand(kGfxCmdInsertGPUFence, fence, stage))
        m_RealDevice->InsertGPUFence(fence, stage);
}

void GfxDeviceClient::WaitOnGPUFence(GpuFence* fence, int stage)
{
    if (!QueueFenceCommand(kGfxCmdWaitOnGPUFence, fence, stage))
        m_RealDevice->WaitOnGPUFence(fence, stage);
}

void GfxDeviceClient::BeginQuery(void* query, int kind)
{
    if (!m_Serialize || query == nullptr)
        return m_RealDevice->BeginQuery(query, kind);
    // The command holds a reference; a replay would drop it twice.
    MarkNotReusable();
    GpuQueryRecord* record = static_cast<GpuQueryRecord*>(query);
    RetainGpuQueryRecord(record);
    record->pendingCommands.fetch_add(1, std::memory_order_relaxed);
    WriteCommand(kGfxCmdBeginQuery);
    Write(record);
    Write<int32_t>(kind);
    Publish();
}

void GfxDeviceClient::EndQuery(void* query, int kind)
{
    if (!m_Serialize || query == nullptr)
        return m_RealDevice->EndQuery(query, kind);
    MarkNotReusable();
    GpuQueryRecord* record = static_cast<GpuQueryRecord*>(query);
    RetainGpuQueryRecord(record);
    record->pendingCommands.fetch_add(1, std::memory_order_relaxed);
    WriteCommand(kGfxCmdEndQuery);
    Write(record);
    Write<int32_t>(kind);
}

void GfxDeviceClient::DrawProcedural(int topology, int vertexCount, int instanceCount)
{
    if (!m_Serialize)
        return m_RealDevice->DrawProcedural(topology, vertexCount, instanceCount);
    WriteCommand(kGfxCmdDrawProcedural);
    const int32_t values[3] = {topology, vertexCount, instanceCount};
    Write(values);
    Publish();
}

void GfxDeviceClient::DrawProceduralIndirect(int topology, ComputeBufferID argsBuffer, int argsOffset)
{
    if (!m_Serialize)
        return m_RealDevice->DrawProceduralIndirect(topology, argsBuffer, argsOffset);
    WriteCommand(kGfxCmdDrawProceduralIndirect);
    const int32_t values[3] = {topology, int32_t(argsBuffer), argsOffset};
    Write(values);
    Publish();
}

void GfxDeviceClient::DrawProceduralIndexed(int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int baseVertex)
{
    if (!m_Serialize)
        return m_RealDevice->DrawProceduralIndexed(topology, indexBuffer, indexCount, instanceCount, baseVertex);
    WriteCommand(kGfxCmdDrawProceduralIndexed);
    Write<int32_t>(topology);
    Write(indexBuffer);
    const int32_t values[3] = {indexCount, instanceCount, baseVertex};
    Write(values);
    Publish();
}

void GfxDeviceClient::DrawProceduralIndexedIndirect(int topology, GfxBuffer* indexBuffer, ComputeBufferID argsBuffer, int argsOffset)
{
    if (!m_Serialize)
        return m_RealDevice->DrawProceduralIndexedIndirect(topology, indexBuffer, argsBuffer, argsOffset);
    WriteCommand(kGfxCmdDrawProceduralIndexedIndirect);
    Write<int32_t>(topology);
    Write(indexBuffer);
    Write<uint32_t>(argsBuffer);
    Write<int32_t>(argsOffset);
    Publish();
}

void GfxDeviceClient::ClearBackBufferForLoading(bool clear)
{
    if (!m_Serialize)
        return m_RealDevice->ClearBackBufferForLoading(clear);
    WriteCommand(kGfxCmdClearBackBufferForLoading);
    Write<uint32_t>(clear);
}

void GfxDeviceClient::RestoreBackBufferAfterLoading(int value)
{
    if (!m_Serialize)
        return m_RealDevice->RestoreBackBufferAfterLoading(value);
    WriteCommand(kGfxCmdRestoreBackBufferAfterLoading);
    Write<int32_t>(value);
}

void GfxDeviceClient::SetSinglePassStereo(int mode)
{
    if (mode == m_SinglePassStereo)
        return;
    m_SinglePassStereo = mode;
    m_StateDirty = true;
    if (!m_Serialize)
        return m_RealDevice->SetSinglePassStereo(mode);
    WriteCommand(kGfxCmdSetSinglePassStereo);
    Write<int32_t>(mode);
}

void GfxDeviceClient::SetStereoActiveEye(int eye, int value)
{
    GfxDevice::SetStereoActiveEye(eye, value);
    if (!m_Serialize)
        return m_RealDevice->SetStereoActiveEye(eye, value);
    WriteCommand(kGfxCmdSetStereoActiveEye);
    Write<int32_t>(eye);
    Write<int32_t>(value);
    Publish();
}
