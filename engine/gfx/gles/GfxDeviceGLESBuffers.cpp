// Device buffers: a CPU copy that every write goes through, and a pooled GL buffer that each
// upload fills. A buffer the GPU may still read is swapped for another one instead of waited for.
// Also single-pass stereo's constant blocks.
#include <algorithm>
#include <cstring>
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/BufferGLES.h"
#include "engine/gfx/gles/DataBufferGLES.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"

namespace
{
// Compute buffers (where the context computes), else index data by mode (static, dynamic,
// streamed, GPU-written, dynamic), else vertex data; GPU-written vertex data has a usage of its own.
uint32_t BufferUsageGLES(const GfxBufferDesc& desc)
{
    const bool compute = (desc.target & kGfxBufferTargetComputeMask) != 0;
    if (compute)
        return (GetGraphicsCaps().shaderCaps & kFeatureCompute) != 0 ? kDataBufferCompute : kDataBufferStaticVertex;
    static constexpr uint32_t kIndexUsages[5] = {kDataBufferStaticIndex, kDataBufferDynamicIndex, kDataBufferStreamIndex, kDataBufferDynamicIndex,
                                                 kDataBufferDynamicIndex};
    static constexpr uint32_t kVertexUsages[5] = {kDataBufferStaticVertex, kDataBufferDynamicVertex, kDataBufferStreamVertex, kDataBufferGPUVertex,
                                                  kDataBufferDynamicVertex};
    const uint32_t mode = desc.usage >= 0 && desc.usage <= 4 ? uint32_t(desc.usage) : 1;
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

DataBufferGLES* BufferGLES::EnsureDataBuffer(DataBufferGLES*& slot, size_t size, uint32_t slotUsage)
{
    if (slot == nullptr || slot->size < size || slot->IsInFlight())
    {
        if (slot != nullptr)
            slot->Release();
        slot = DataBufferPoolGLES::Get().Acquire(size, slotUsage, (desc.target & kGfxBufferTargetComputeMask) != 0);
    }
    if (usage == kDataBufferGPUVertex)
        slot->EnsureSize(size);
    return slot;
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

namespace
{
// The CPU copy, made again (zeroed) when a static write freed it.
uint8_t* StagingOf(BufferGLES& record)
{
    if (record.data == nullptr && record.desc.size != 0)
    {
        record.data = static_cast<uint8_t*>(REDER_MALLOC_ALIGNED(kMemGfxDevice, record.desc.size, 16));
        std::memset(record.data, 0, record.desc.size);
        record.stagingPartial = record.gpu != nullptr;
    }
    return record.data;
}

void FreeStaging(BufferGLES& record)
{
    REDER_FREE(kMemGfxDevice, record.data);
    record.data = nullptr;
}
} // namespace

void GfxDeviceGLES::UploadBuffer(GfxBuffer* buffer, size_t offset, size_t size)
{
    BufferGLES& record = *static_cast<BufferGLES*>(buffer);
    if (record.data == nullptr || size == 0)
        return;
    const DataBufferGLES* held = record.gpu;
    record.EnsureDataBuffer(record.gpu, record.desc.size, record.usage);
    if (record.gpu != held && record.stagingPartial && held != nullptr)
    {
        // The released storage waits in the pool while the GPU reads it, so it can still be copied.
        record.gpu->CopyFrom(*held, 0, 0, std::min<uint64_t>(held->size, record.desc.size));
    }
    else if (record.gpu != held)
    {
        // A fresh buffer receives the whole copy, not only the written window.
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
    if ((buffer->desc.target & kGfxBufferTargetComputeMask) != 0)
        RegisterComputeBuffer(*static_cast<BufferGLES*>(buffer));
    LinkBuffer(buffer);
}

void GfxDeviceGLES::UpdateBufferRanges(GfxBuffer* buffer, const void* data, int)
{
    if (buffer == nullptr || data == nullptr || StagingOf(*static_cast<BufferGLES*>(buffer)) == nullptr)
        return;
    static_cast<BufferGLES*>(buffer)->stagingPartial = false;
    std::memcpy(buffer->data, data, buffer->desc.size);
    CountBufferUpload(*buffer, buffer->desc.size);
    UploadBuffer(buffer, 0, buffer->desc.size);
}

namespace
{
// Dynamic, streamed and mode-4 buffers are written through a mapping when the driver maps well;
// null for the other modes.
void* MapBufferWriteGLES(BufferGLES& record, size_t offset, size_t size)
{
    constexpr GLbitfield kUnsynchronizedWrite = GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
    GLbitfield access;
    switch (record.desc.usage)
    {
        case 1: access = kUnsynchronizedWrite | GL_MAP_INVALIDATE_RANGE_BIT; break;
        case 2:
            // A stream restarts at offset 0 in fresh storage, leaving the old one to the GPU.
            if (offset == 0 && record.gpu != nullptr)
            {
                record.gpu->Release();
                record.gpu = DataBufferPoolGLES::Get().Acquire(record.desc.size, record.usage, false);
            }
            access = kUnsynchronizedWrite;
            break;
        case 4: access = kUnsynchronizedWrite; break;
        default: return nullptr;
    }
    if (record.gpu == nullptr || record.gpu->size < offset + size)
    {
        // Storage made from the CPU copy keeps the bytes outside the written range.
        if (record.gpu != nullptr)
            record.gpu->Release();
        record.gpu = DataBufferPoolGLES::Get().Acquire(record.desc.size, record.usage, false);
        record.gpu->Upload(0, record.desc.size, record.data);
    }
    return record.gpu->Map(offset, size, access);
}
} // namespace

void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    if (buffer == nullptr || buffer->desc.size == 0)
        return nullptr;
    const size_t total = buffer->desc.size;
    if (size == 0)
        size = total - (offset < total ? offset : total);
    if (offset > total || size > total - offset)
        return nullptr;
    BufferGLES& record = *static_cast<BufferGLES*>(buffer);
    record.pendingOffset = offset;
    record.mappedLength = 0;
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    if (gles.mapDynamicBuffers && gles.hasMapBufferRange && size != 0)
    {
        // With mapping on, a mode that cannot be mapped gets no pointer; callers skip the write.
        void* mapped = MapBufferWriteGLES(record, offset, size);
        record.mappedLength = mapped != nullptr ? size : 0;
        return mapped;
    }
    return StagingOf(record) + offset;
}

void GfxDeviceGLES::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (buffer == nullptr)
        return;
    CountBufferUpload(*buffer, bytesWritten);
    BufferGLES& record = *static_cast<BufferGLES*>(buffer);
    if (record.mappedLength != 0)
    {
        // Flushed relative to the mapped range; a longer claim than was mapped is cut.
        record.gpu->FlushMapped(0, std::min(bytesWritten, record.mappedLength));
        record.gpu->Unmap();
        record.mappedLength = 0;
        return;
    }
    const size_t offset = record.pendingOffset;
    if (offset <= record.desc.size)
        UploadBuffer(buffer, offset, std::min<size_t>(bytesWritten, record.desc.size - offset));
    // A static buffer's bytes live in GL from now on; without buffer copies a later write into
    // fresh storage could not keep the rest, so the copy stays.
    if (record.desc.usage == 0 && record.gpu != nullptr && GetGraphicsCapsGLES().hasCopyBuffer)
        FreeStaging(record);
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    BufferGLES* record = static_cast<BufferGLES*>(buffer);
    UnlinkBuffer(buffer);
    UnregisterComputeBuffer(*record);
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

namespace
{
uint64_t ConstantBufferKeyGLES(ConstantBufferHandle handle)
{
    return uint64_t(reinterpret_cast<uintptr_t>(handle.object));
}
} // namespace

void GfxDeviceGLES::SetConstantBufferData(ConstantBufferHandle handle, const void* data, int size)
{
    const uint64_t key = ConstantBufferKeyGLES(handle);
    if (key == 0 || size < 0)
        return;
    m_ConstantBuffers.FindOrCreate(key, data, uint32_t(size));
}

void GfxDeviceGLES::ChangeConstantBuffers(const ConstantBufferHandle* oldHandles, const ConstantBufferHandle* newHandles, int count, int flags)
{
    for (int i = 0; i < count && oldHandles != nullptr && newHandles != nullptr; ++i)
    {
        const uint64_t from = ConstantBufferKeyGLES(oldHandles[i]);
        const uint64_t to = ConstantBufferKeyGLES(newHandles[i]);
        if (from == to || to == 0)
            continue;
        const uint32_t source = m_ConstantBuffers.Find(from);
        const uint32_t destination = m_ConstantBuffers.FindOrCreateClean(to);
        if (source != ConstantBufferManagerGLES::kNotFound)
            m_ConstantBuffers.MoveBindingSlot(source, destination);
    }
    programVariantKey = flags;
}

void GfxDeviceGLES::SetStereoConstantBuffers(int nameA, int nameB, int nameTarget, int size)
{
    m_ConstantBuffers.SetStereoVariants(uint32_t(nameA), uint32_t(nameB), uint32_t(nameTarget), uint32_t(size));
}

void GfxDeviceGLES::SetupConstantBuffer(int slot, int32_t name, uint32_t size, const void* data)
{
    // Slots are the stereo support's few fixed blocks.
    if (slot < 0 || slot >= 16)
        return;
    if (size_t(slot) >= stereoConstantBuffers.size())
        stereoConstantBuffers.resize(size_t(slot) + 1, -1);
    stereoConstantBuffers[size_t(slot)] = int32_t(m_ConstantBuffers.FindOrCreate((uint64_t(size) << 32) | uint32_t(name), data, size));
}

void GfxDeviceGLES::SetMatrixBlock(int slot, const void* data)
{
    constexpr uint32_t kStereoGlobalsSize = 1088;
    if (slot >= 0 && size_t(slot) < stereoConstantBuffers.size() && data != nullptr)
        m_ConstantBuffers.SetData(uint32_t(stereoConstantBuffers[size_t(slot)]), 0, data, kStereoGlobalsSize);
}

void GfxDeviceGLES::SetMatrix(int slot, uint32_t offset, const Matrix4x4f& value)
{
    if (slot >= 0 && size_t(slot) < stereoConstantBuffers.size())
        m_ConstantBuffers.SetData(uint32_t(stereoConstantBuffers[size_t(slot)]), offset, value.m_Data, sizeof(value.m_Data));
}

void GfxDeviceGLES::SetVector(int slot, uint32_t offset, const Vector4f& value)
{
    if (slot >= 0 && size_t(slot) < stereoConstantBuffers.size())
        m_ConstantBuffers.SetData(uint32_t(stereoConstantBuffers[size_t(slot)]), offset, &value, sizeof(value));
}

// Stereo programs read the ordinary camera from the stereo support's single-view block.
void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& view)
{
    GfxDevice::SetViewMatrix(view);
    const Matrix4x4f* matrices = m_BuiltinParams.matrices;
    GetSinglePassStereoState().MirrorViewMatrices(matrices[kShaderMatView], matrices[kShaderMatInvView], matrices[kShaderMatViewProj]);
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& projection)
{
    GfxDevice::SetProjectionMatrix(projection);
    GetSinglePassStereoState().MirrorViewMatrix(kStereoProjection, m_BuiltinParams.matrices[kShaderMatProj]);
}

void GfxDeviceGLES::UpdateViewProjectionMatrix()
{
    GfxDevice::UpdateViewProjectionMatrix();
    GetSinglePassStereoState().MirrorViewMatrix(kStereoViewProjection, m_BuiltinParams.matrices[kShaderMatViewProj]);
}
