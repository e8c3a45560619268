// Buffers of the Metal device: storage in scratch slices, writes, compute data and counters,
// buffer copies, and waiting for GPU writes before the CPU reads.
#include <cstring>
#include <new>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/metal/AsyncReadbackMetal.h"
#include "engine/gfx/metal/BufferMetal.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"

namespace
{
BufferMetal* AsBufferMetal(GfxBuffer* buffer)
{
    return static_cast<BufferMetal*>(buffer);
}

void CloseBufferWriteMetal(BufferMetal& buffer)
{
    buffer.writeOffset = -1;
    buffer.writeSize = -1;
    buffer.movedDuringWrite = false;
}

// Other engine code reads a device buffer's bytes through its data pointer.
void SyncBufferDataPointerMetal(BufferMetal& buffer)
{
    uint8_t* contents = buffer.Contents();
    buffer.data = contents != nullptr ? contents + buffer.dataOffset : nullptr;
}
} // namespace

GfxBuffer* GfxDeviceMetalBase::CreateBuffer(const GfxBufferDesc& desc)
{
    BufferMetal* buffer = REDER_NEW(BufferMetal, kMemGfxDevice)();
    buffer->desc = desc;
    return buffer;
}

void GfxDeviceMetalBase::ReleaseBufferStorage(BufferMetal& buffer)
{
    buffer.allocation = ScratchAllocation();
    CloseBufferWriteMetal(buffer);
    buffer.pendingWrite.Reset();
    buffer.pendingCounterWrite.Reset();
    buffer.dataOffset = 0;
    buffer.scratch.reset();
    buffer.data = nullptr;
    if ((buffer.desc.target & kGfxBufferTargetComputeMask) != 0)
    {
        auto found = m_ComputeBuffers.find(buffer.desc.bufferID);
        if (found != m_ComputeBuffers.end() && found->second == &buffer)
            m_ComputeBuffers.erase(found);
    }
}

// A chunk buffer has no storage of its own: the scratch memory points it at slices of the current
// device's draw scratch buffer.
GfxBuffer* GfxDeviceMetalBase::CreateScratchBuffer(DynamicVBOScratchMemory** out, uint32_t, uint32_t target, int)
{
    GfxDeviceMetalBase* device = GetCurrentGfxDeviceMetal();
    if (device == nullptr)
        device = this;
    MetalDynamicVBOScratchMemory* memory = new MetalDynamicVBOScratchMemory(device->GetDrawScratch());
    GfxBufferDesc desc;
    desc.target = target;
    desc.usage = 1;
    desc.stride = 1;
    BufferMetal* buffer = AsBufferMetal(CreateBuffer(desc));
    buffer->ownsStorage = false;
    buffer->allocation = memory->GetAllocation();
    buffer->desc.size = buffer->allocation.size;
    if (out != nullptr)
        *out = memory;
    else
        delete memory;
    return buffer;
}

void GfxDeviceMetalBase::InitBuffer(GfxBuffer* gfxBuffer, const void* data, int)
{
    if (gfxBuffer == nullptr)
        return;
    BufferMetal& buffer = *AsBufferMetal(gfxBuffer);
    ReleaseBufferStorage(buffer);
    buffer.ownsStorage = true;
    uint64_t size = buffer.desc.size;
    if (size == 0)
    {
        PrintConsole("Metal: buffer with 0 size was requested\n");
        size = 1;
    }
    const uint32_t target = buffer.desc.target;
    const bool compute = (target & kGfxBufferTargetComputeMask) != 0;
    buffer.hasCounter = (target & kGfxBufferTargetCounterMask) != 0;
    buffer.ringBuffered = compute || (buffer.desc.usage != 0 && buffer.desc.usage != 4);
    if (compute)
    {
        buffer.dataOffset = 4;
        size += 4;
    }
    const int32_t kind = compute ? 4 : (buffer.desc.usage == 4 ? 6 : 1);
    buffer.scratch = std::make_unique<MetalScratchBuffer>(kind, uint32_t(size), buffer.ringBuffered ? 16 : 1, buffer.ringBuffered ? 4 : 1,
                                                          m_FrameClock, m_RetiredScratchChunks);
    if (data == nullptr || !buffer.ringBuffered || buffer.desc.usage == 4)
        buffer.scratch->Allocate(uint32_t(size), &buffer.allocation, 1);
    if (data != nullptr)
    {
        uint8_t* bytes = static_cast<uint8_t*>(BeginBufferWrite(&buffer, 0, size_t(size)));
        if (bytes != nullptr)
        {
            if (compute)
                std::memset(bytes, 0, 4);
            std::memcpy(bytes + buffer.dataOffset, data, buffer.desc.size);
        }
        buffer.allocation.frame = GetFrameCounter();
        CloseBufferWriteMetal(buffer);
    }
    SyncBufferDataPointerMetal(buffer);
    if (compute)
    {
        SetBufferName(&buffer, FormatString("Compute_%d", int(buffer.desc.bufferID)).c_str());
        m_ComputeBuffers[buffer.desc.bufferID] = &buffer;
    }
    if (data != nullptr)
        CountBufferUpload(buffer, buffer.desc.size);
    LinkBuffer(&buffer);
}

void GfxDeviceMetalBase::UpdateBufferRanges(GfxBuffer* gfxBuffer, const void* data, int)
{
    if (gfxBuffer == nullptr)
        return;
    BufferMetal& buffer = *AsBufferMetal(gfxBuffer);
    if (data != nullptr && buffer.ownsStorage && buffer.scratch)
    {
        if (uint8_t* bytes = static_cast<uint8_t*>(BeginBufferWrite(&buffer, size_t(buffer.dataOffset), buffer.desc.size)))
            std::memcpy(bytes, data, buffer.desc.size);
        buffer.allocation.frame = GetFrameCounter();
        CloseBufferWriteMetal(buffer);
    }
    CountBufferUpload(buffer, buffer.desc.size);
}

void* GfxDeviceMetalBase::BeginBufferWrite(GfxBuffer* gfxBuffer, size_t offset, size_t size)
{
    if (gfxBuffer == nullptr)
        return nullptr;
    BufferMetal& buffer = *AsBufferMetal(gfxBuffer);
    const uint64_t extent = buffer.ownsStorage && buffer.scratch ? buffer.scratch->GetChunkSize() : buffer.allocation.size;
    if (size == 0)
        size = offset < extent ? size_t(extent - offset) : 0;
    if (offset > extent || size > extent - offset)
    {
        ErrorString(FormatString("Metal: buffer write of %zu bytes at offset %zu is outside the buffer's %llu bytes", size, offset,
                                 static_cast<unsigned long long>(extent)).c_str());
        return nullptr;
    }
    if (buffer.ringBuffered && buffer.ownsStorage && buffer.scratch &&
        (!buffer.allocation.buffer || !(buffer.allocation.frame < GetLastCompletedFrame())))
    {
        buffer.scratch->Update();
        ScratchAllocation moved;
        if (buffer.scratch->Allocate(uint32_t(extent), &moved, 1) != nullptr || moved.buffer)
        {
            if (buffer.allocation.buffer && moved.chunkContents != nullptr && buffer.Contents() != nullptr)
                std::memcpy(moved.chunkContents + moved.offset, buffer.Contents(),
                            buffer.allocation.size < moved.size ? buffer.allocation.size : moved.size);
            buffer.allocation = moved;
            buffer.movedDuringWrite = true;
            if (!buffer.name.empty())
                buffer.allocation.buffer->setLabel(buffer.name.c_str());
        }
    }
    SyncBufferDataPointerMetal(buffer);
    buffer.writeOffset = int64_t(offset);
    buffer.writeSize = int64_t(size);
    uint8_t* contents = buffer.Contents();
    return contents != nullptr ? contents + offset : nullptr;
}

void GfxDeviceMetalBase::EndBufferWrite(GfxBuffer* gfxBuffer, size_t bytesWritten)
{
    if (gfxBuffer == nullptr)
        return;
    BufferMetal& buffer = *AsBufferMetal(gfxBuffer);
    buffer.allocation.frame = GetFrameCounter();
    CloseBufferWriteMetal(buffer);
    CountBufferUpload(buffer, bytesWritten);
}

void GfxDeviceMetalBase::DeleteBuffer(GfxBuffer* gfxBuffer)
{
    if (gfxBuffer == nullptr)
        return;
    BufferMetal* buffer = AsBufferMetal(gfxBuffer);
    UnlinkBuffer(buffer);
    ReleaseBufferStorage(*buffer);
    REDER_DELETE(buffer, kMemGfxDevice);
}

void GfxDeviceMetal::SetBufferName(GfxBuffer* gfxBuffer, const char* name)
{
    if (gfxBuffer == nullptr)
        return;
    BufferMetal& buffer = *AsBufferMetal(gfxBuffer);
    if (name != nullptr)
        buffer.name = core::string(name);
    if (buffer.allocation.buffer && !buffer.name.empty())
        buffer.allocation.buffer->setLabel(buffer.name.c_str());
}

void* GfxDeviceMetalBase::GetNativeBufferPointer(GfxBuffer* gfxBuffer)
{
    if (gfxBuffer == nullptr)
        return nullptr;
    BufferMetal& buffer = *AsBufferMetal(gfxBuffer);
    buffer.allocation.frame = GetFrameCounter();
    MTLBuffer* native = buffer.allocation.buffer.Get();
    if (native != nullptr)
    {
        native->retain();
        MetalAutorelease(native);
    }
    return native;
}

BufferMetal* GfxDeviceMetalBase::GetComputeBuffer(ComputeBufferID id) const
{
    auto found = m_ComputeBuffers.find(id);
    return found != m_ComputeBuffers.end() ? found->second : nullptr;
}

void GfxDeviceMetalBase::WaitForGPUWrite(BufferMetal& buffer, MetalRef<MTLCommandBuffer>& pending)
{
    if (!pending)
        return;
    if (pending->status() < MTLCommandBufferStatusCommitted)
    {
        EndCurrentRenderPass(true);
        buffer.gpuWritten = false;
        m_Context.SubmitCommandBuffer(0);
        m_Context.EnsureCommandBuffer();
    }
    if (pending->status() <= MTLCommandBufferStatusScheduled)
        pending->waitUntilCompleted();
    if (buffer.gpuWritten)
    {
        EndCurrentRenderPass(true);
        m_Context.SubmitCommandBuffer(2);
        m_Context.EnsureCommandBuffer();
        buffer.gpuWritten = false;
    }
    pending.Reset();
}

// Script values: offset and size are checked against the data before anything is touched.
static bool CheckComputeRangeMetal(const BufferMetal& buffer, size_t size, size_t offset, const char* what)
{
    if (offset <= buffer.desc.size && size <= buffer.desc.size - offset)
        return true;
    ErrorString(FormatString("Metal: %s of %zu bytes at offset %zu is outside the buffer's %llu bytes", what, size, offset, static_cast<unsigned long long>(buffer.desc.size)).c_str());
    return false;
}

void GfxDeviceMetal::UpdateComputeBuffer(GfxBuffer* gfxBuffer, const void* data, size_t size, size_t offset)
{
    if (gfxBuffer == nullptr || data == nullptr)
        return;
    BufferMetal& buffer = *AsBufferMetal(gfxBuffer);
    if (!CheckComputeRangeMetal(buffer, size, offset, "SetData"))
        return;
    WaitForGPUWrite(buffer, buffer.pendingWrite);
    WaitForGPUWrite(buffer, buffer.pendingCounterWrite);
    if (uint8_t* bytes = static_cast<uint8_t*>(BeginBufferWrite(&buffer, offset + size_t(buffer.dataOffset), size)))
        std::memcpy(bytes, data, size);
    buffer.allocation.frame = GetFrameCounter();
    CloseBufferWriteMetal(buffer);
}

void GfxDeviceMetal::GetComputeBufferData(GfxBuffer* gfxBuffer, void* destination, size_t size, size_t offset)
{
    if (gfxBuffer == nullptr || destination == nullptr)
        return;
    BufferMetal& buffer = *AsBufferMetal(gfxBuffer);
    if (!CheckComputeRangeMetal(buffer, size, offset, "GetData"))
        return;
    WaitForGPUWrite(buffer, buffer.pendingWrite);
    const uint8_t* contents = buffer.Contents();
    if (contents == nullptr || buffer.allocation.size < buffer.dataOffset + offset + size)
        return;
    std::memcpy(destination, contents + buffer.dataOffset + offset, size);
}

void GfxDeviceMetal::SetComputeBufferCounterValue(GfxBuffer* gfxBuffer, int value)
{
    if (gfxBuffer == nullptr || !AsBufferMetal(gfxBuffer)->hasCounter)
        return;
    BufferMetal& buffer = *AsBufferMetal(gfxBuffer);
    WaitForGPUWrite(buffer, buffer.pendingCounterWrite);
    if (uint8_t* bytes = static_cast<uint8_t*>(BeginBufferWrite(&buffer, 0, 4)))
        std::memcpy(bytes, &value, 4);
    buffer.allocation.frame = GetFrameCounter();
    CloseBufferWriteMetal(buffer);
}

void GfxDeviceMetal::CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, int destinationOffset)
{
    if (source == nullptr || destination == nullptr)
        return;
    BufferMetal& from = *AsBufferMetal(source);
    BufferMetal& to = *AsBufferMetal(destination);
    if (destinationOffset < 0 || uint64_t(destinationOffset) + 4 > to.desc.size || !from.allocation.buffer || !to.allocation.buffer)
    {
        ErrorString("Metal: CopyCount destination offset is outside the buffer");
        return;
    }
    EndCurrentRenderPass(true);
    MTLBlitCommandEncoder* blit = m_Context.GetBlitEncoder();
    if (blit == nullptr)
        return;
    blit->copyFromBuffer(from.allocation.buffer.Get(), from.allocation.offset, to.allocation.buffer.Get(),
                         to.allocation.offset + to.dataOffset + uint64_t(destinationOffset), 4);
    blit->endEncoding();
    to.pendingWrite.Reset(m_Context.GetCommandBuffer());
    to.gpuWritten = true;
}

void GfxDeviceMetal::CopyBuffer(GfxBuffer* source, GfxBuffer* destination)
{
    if (source == nullptr || destination == nullptr)
        return;
    BufferMetal& from = *AsBufferMetal(source);
    BufferMetal& to = *AsBufferMetal(destination);
    // A copy reads and writes the source's size: a smaller destination would be overrun.
    if (from.desc.size != to.desc.size)
    {
        ErrorString("Metal: CopyBuffer needs buffers of the same size");
        return;
    }
    if (!from.allocation.buffer || !to.allocation.buffer)
        return;
    EndCurrentRenderPass(true);
    MTLBlitCommandEncoder* blit = m_Context.GetBlitEncoder();
    if (blit == nullptr)
        return;
    blit->copyFromBuffer(from.allocation.buffer.Get(), from.allocation.offset + from.dataOffset, to.allocation.buffer.Get(),
                         to.allocation.offset + to.dataOffset, from.desc.size);
    blit->endEncoding();
    to.pendingWrite.Reset(m_Context.GetCommandBuffer());
    to.gpuWritten = true;
}

static_assert(sizeof(AsyncReadbackDataMetal) <= 16, "a read-back record fits one block of the device's pool");

GfxAsyncReadbackData* GfxDeviceMetalBase::CreateAsyncReadbackData()
{
    void* block = m_AsyncDataPool.Allocate(sizeof(AsyncReadbackDataMetal));
    return block != nullptr ? new (block) AsyncReadbackDataMetal() : nullptr;
}

void GfxDeviceMetalBase::DeleteAsyncReadbackData(GfxAsyncReadbackData* data)
{
    if (data == nullptr)
        return;
    WaitAsyncReadbackMetal(*data, 1);
    static_cast<AsyncReadbackDataMetal*>(data)->~AsyncReadbackDataMetal();
    m_AsyncDataPool.Deallocate(data);
}

void GfxDeviceMetalBase::RequestAsyncReadback(GfxAsyncReadbackData* data, const AsyncReadbackRequest& request)
{
    if (data != nullptr)
        RequestAsyncReadbackMetal(*static_cast<AsyncReadbackDataMetal*>(data), request, *this);
}

void GfxDeviceMetalBase::UpdateAsyncReadbackData(GfxAsyncReadbackData* data, bool wait)
{
    if (data != nullptr)
        WaitAsyncReadbackMetal(*data, wait ? 1u : 0u);
}
