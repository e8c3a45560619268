#include "engine/materials/ComputeBuffer.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"

namespace
{
// The capability bit the back ends set when they run compute programs.
constexpr uint32_t kComputeBufferCapsBit = 1u << 14;
}

ComputeBuffer::ComputeBuffer(uint64_t count, uint64_t stride, uint32_t type) : m_Count(count), m_Stride(stride), m_Type(type)
{
    CreateGpuBuffer();
}

ComputeBuffer::~ComputeBuffer()
{
    ReleaseGpuBuffer();
    if (m_ComputeBufferID != 0 && GetRealGfxDevice() != nullptr)
        GetRealGfxDevice()->FreeComputeBufferID(m_ComputeBufferID);
}

uint32_t ComputeBuffer::GetTargetFlags(uint32_t type)
{
    uint32_t target = 0;
    if (type & kComputeBufferRaw)
        target |= 0x20;
    if (type & kComputeBufferAppend)
        target |= 0x40;
    if (type & kComputeBufferCounter)
        target |= 0x80;
    if (type & kComputeBufferIndirectArgs)
        target |= 0x100;
    if ((type & (kComputeBufferRaw | kComputeBufferIndirectArgs)) == 0)
        target |= 0x10;
    return target;
}

void ComputeBuffer::CreateGpuBuffer()
{
    if ((GetGraphicsCaps().shaderCaps & kComputeBufferCapsBit) == 0)
        return;
    // The device describes sizes in 32 bits; a larger (or overflowing) request is refused.
    const uint64_t size = m_Count * m_Stride;
    if ((m_Stride != 0 && size / m_Stride != m_Count) || size > UINT32_MAX || m_Stride > UINT32_MAX)
    {
        ErrorString(FormatString("ComputeBuffer of %llu elements of %llu bytes is too large; no device buffer was created.", (unsigned long long)m_Count,
                                 (unsigned long long)m_Stride)
                        .c_str());
        return;
    }
    if (m_ComputeBufferID == 0)
        m_ComputeBufferID = GetRealGfxDevice()->CreateComputeBufferID();
    GfxBufferDesc desc;
    desc.size = uint32_t(size);
    desc.target = GetTargetFlags(m_Type);
    desc.stride = uint32_t(m_Stride);
    desc.bufferID = m_ComputeBufferID;   // kernels find the device buffer by it
    GfxDevice& device = *GetGfxDevice();
    m_GfxBuffer = device.CreateBuffer(desc);
    device.InitBuffer(m_GfxBuffer, nullptr, 0);
}

void ComputeBuffer::ReleaseGpuBuffer()
{
    if (m_GfxBuffer == nullptr)
        return;
    GetGfxDevice()->DeleteBuffer(m_GfxBuffer);
    m_GfxBuffer = nullptr;
}

void ComputeBuffer::SetData(GfxDevice& device, const void* data, uint64_t size, uint64_t offset)
{
    if (data == nullptr || size == 0 || GetComputeBufferID() == 0)
        return;
    device.UpdateComputeBuffer(m_GfxBuffer, data, size_t(size), size_t(offset));
}

void ComputeBuffer::SetCounterValue(uint32_t value)
{
    if (GetComputeBufferID() == 0 || !HasCounter())
        return;
    GetGfxDevice()->SetComputeBufferCounterValue(m_GfxBuffer, int(value));
}

void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t dstOffsetBytes)
{
    if (source == nullptr || destination == nullptr || source->GetComputeBufferID() == 0 || destination->GetComputeBufferID() == 0)
        return;
    // A misaligned offset would write the counter across two words: nothing is copied.
    if (dstOffsetBytes % 4 != 0)
    {
        WarningString("dstOffsetBytes must be a multiple of 4");
        return;
    }
    if (source->HasCounter())
        GetGfxDevice()->CopyComputeBufferCount(source->m_GfxBuffer, destination->m_GfxBuffer, int(dstOffsetBytes));
}
