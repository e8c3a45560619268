// Device buffers: a CPU copy that every write goes through, and a pooled GL buffer that each
// upload fills. A buffer the GPU may still read is swapped for another one instead of waited for.
#include <algorithm>
#include <cstring>
#include "engine/core/memory/Memory.h"
#include "engine/gfx/gles/DataBufferGLES.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"

namespace
{
struct BufferGLES : GfxBuffer
{
    DataBufferGLES* gpu = nullptr;
    uint32_t usage = kDataBufferStaticVertex;
    size_t pendingOffset = 0;   // of the write between BeginBufferWrite and EndBufferWrite
};

// Index data by mode (static, dynamic, streamed), else vertex data.
uint32_t BufferUsageGLES(const GfxBufferDesc& desc)
{
    static constexpr uint32_t kIndexUsages[3] = {kDataBufferStaticIndex, kDataBufferDynamicIndex, kDataBufferStreamIndex};
    static constexpr uint32_t kVertexUsages[3] = {kDataBufferStaticVertex, kDataBufferDynamicVertex, kDataBufferStreamVertex};
    const uint32_t mode = desc.usage >= 0 && desc.usage <= 2 ? uint32_t(desc.usage) : 1;
    if (desc.target & kGfxBufferTargetIndex)
        return kIndexUsages[mode];
    if (desc.target & kGfxBufferTargetVertex)
        return kVertexUsages[mode];
    return kDataBufferStaticVertex;
}
} // namespace

uint32_t GetBufferNameGLES(const GfxBuffer* buffer)
{
    const BufferGLES* record = static_cast<const BufferGLES*>(buffer);
    return record != nullptr && record->gpu != nullptr ? record->gpu->name : 0;
}

void MarkBufferUsedGLES(GfxBuffer* buffer)
{
    BufferGLES* record = static_cast<BufferGLES*>(buffer);
    if (record != nullptr && record->gpu != nullptr)
        record->gpu->MarkUsed();
}

GfxBuffer* GfxDeviceGLES::CreateBuffer(const GfxBufferDesc& desc)
{
    BufferGLES* buffer = REDER_NEW(BufferGLES, kMemGfxDevice)();
    buffer->desc = desc;
    buffer->usage = BufferUsageGLES(desc);
    if (desc.size != 0)
    {
        buffer->data = static_cast<uint8_t*>(REDER_MALLOC_ALIGNED(kMemGfxDevice, desc.size, 16));
        std::memset(buffer->data, 0, desc.size);
    }
    return buffer;
}

void GfxDeviceGLES::UploadBuffer(GfxBuffer* buffer, size_t offset, size_t size)
{
    BufferGLES& record = *static_cast<BufferGLES*>(buffer);
    if (record.data == nullptr || size == 0)
        return;
    if (record.gpu == nullptr || record.gpu->IsInFlight() || record.gpu->size < record.desc.size)
    {
        // A fresh buffer receives the whole copy, not only the written window.
        if (record.gpu != nullptr)
            record.gpu->Release();
        record.gpu = DataBufferPoolGLES::Get().Acquire(record.desc.size, record.usage, false);
        offset = 0;
        size = record.desc.size;
    }
    record.gpu->Upload(offset, size, record.data + offset);
}

void GfxDeviceGLES::InitBuffer(GfxBuffer* buffer, const void* data, int)
{
    if (buffer == nullptr)
        return;
    if (data != nullptr && buffer->data != nullptr)
    {
        std::memcpy(buffer->data, data, buffer->desc.size);
        CountBufferUpload(*buffer, buffer->desc.size);
    }
    UploadBuffer(buffer, 0, buffer->desc.size);
    LinkBuffer(buffer);
}

void GfxDeviceGLES::UpdateBufferRanges(GfxBuffer* buffer, const void* data, int)
{
    if (buffer == nullptr || data == nullptr || buffer->data == nullptr)
        return;
    std::memcpy(buffer->data, data, buffer->desc.size);
    CountBufferUpload(*buffer, buffer->desc.size);
    UploadBuffer(buffer, 0, buffer->desc.size);
}

void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    // Every mode writes into the CPU copy, so callers always get a pointer to write through.
    if (buffer == nullptr || buffer->data == nullptr)
        return nullptr;
    const size_t total = buffer->desc.size;
    if (size == 0)
        size = total - (offset < total ? offset : total);
    if (offset > total || size > total - offset)
        return nullptr;
    static_cast<BufferGLES*>(buffer)->pendingOffset = offset;
    return buffer->data + offset;
}

void GfxDeviceGLES::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (buffer == nullptr)
        return;
    CountBufferUpload(*buffer, bytesWritten);
    BufferGLES& record = *static_cast<BufferGLES*>(buffer);
    const size_t offset = record.pendingOffset;
    if (offset <= record.desc.size)
        UploadBuffer(buffer, offset, std::min<size_t>(bytesWritten, record.desc.size - offset));
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    BufferGLES* record = static_cast<BufferGLES*>(buffer);
    UnlinkBuffer(buffer);
    if (record->gpu != nullptr)
        record->gpu->Release();
    if (record->data != nullptr)
        REDER_FREE(kMemGfxDevice, record->data);
    REDER_DELETE(record, kMemGfxDevice);
}

void GfxDeviceGLES::SetBufferName(GfxBuffer* buffer, const char* name)
{
    const uint32_t glName = GetBufferNameGLES(buffer);
    if (glName != 0 && name != nullptr)
        m_Api.SetObjectLabel(0, glName, name);
}

void* GfxDeviceGLES::GetNativeBufferPointer(GfxBuffer* buffer)
{
    // The GL name stands in for a pointer, as native plug-ins expect.
    return reinterpret_cast<void*>(uintptr_t(GetBufferNameGLES(buffer)));
}
