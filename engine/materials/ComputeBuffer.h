// A GPU buffer that compute kernels read and write: count elements of a fixed stride, a type given
// as flags, the device buffer and the compute buffer ID that kernels and commands bind it by.
#pragma once
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"

class GfxDevice;

enum ComputeBufferType : uint32_t
{
    kComputeBufferRaw = 1,
    kComputeBufferAppend = 2,    // has a hidden counter
    kComputeBufferCounter = 4,   // has a hidden counter
    kComputeBufferIndirectArgs = 0x100,
};

class ComputeBuffer
{
public:
    ComputeBuffer(uint64_t count, uint64_t stride, uint32_t type);
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;

    void CreateGpuBuffer();
    void ReleaseGpuBuffer();
    void SetData(GfxDevice& device, const void* data, uint64_t size, uint64_t offset);
    void SetCounterValue(uint32_t value);
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t dstOffsetBytes);
    // The device buffer's target flags for a type.
    static uint32_t GetTargetFlags(uint32_t type);

    uint64_t GetCount() const { return m_Count; }
    uint64_t GetStride() const { return m_Stride; }
    uint32_t GetType() const { return m_Type; }
    GfxBuffer* GetGfxBuffer() const { return m_GfxBuffer; }
    // 0 while the buffer has no device buffer: such a buffer cannot be bound.
    ComputeBufferID GetComputeBufferID() const { return m_GfxBuffer != nullptr ? m_ComputeBufferID : 0; }

private:
    bool HasCounter() const { return (m_Type & (kComputeBufferAppend | kComputeBufferCounter)) != 0; }

    uint64_t m_Count;
    uint64_t m_Stride;
    ComputeBufferID m_ComputeBufferID = 0;
    uint32_t m_Type;
    GfxBuffer* m_GfxBuffer = nullptr;
};
