#include "engine/render/mesh/MeshGPUData.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"

void DeleteMeshBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    const ComputeBufferID id = buffer->desc.bufferID;
    GetGfxDevice()->DeleteBuffer(buffer);
    if (id != 0)
        GetGfxDevice()->FreeComputeBufferID(id);
}

bool MeshGPUData::DescEquals(const GfxBufferDesc& a, const GfxBufferDesc& b)
{
    return a.size == b.size && a.target == b.target && a.stride == b.stride && a.usage == b.usage && a.bufferID == b.bufferID;
}

MeshGPUData* MeshGPUData::Unshare()
{
    MeshGPUData* copy = REDER_NEW(MeshGPUData, m_Label)(m_Label);
    copy->m_IndexBuffer = m_IndexBuffer;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        copy->m_VertexBuffers[s] = m_VertexBuffers[s];
    copy->m_VertexFormat = m_VertexFormat;
    copy->m_OwnsBuffers = m_OwnsBuffers;
    m_OwnsBuffers = false;
    return copy;
}

void MeshGPUData::Release(MeshGPUData* data)
{
    if (data == nullptr)
        return;
    if (data->m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (data->m_OwnsBuffers)
        data->ReleaseBuffers();
    const MemLabelId label = data->m_Label;
    REDER_DELETE(data, label);
}

void MeshGPUData::ReleaseBuffers()
{
    ReleaseIndexBuffer();
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        ReleaseVertexBuffer(stream);
    m_VertexFormat = nullptr;
}

void MeshGPUData::ReleaseIndexBuffer()
{
    DeleteMeshBuffer(m_IndexBuffer);
    m_IndexBuffer = nullptr;
}

void MeshGPUData::ReleaseVertexBuffer(int stream)
{
    DeleteMeshBuffer(m_VertexBuffers[stream].buffer);
    m_VertexBuffers[stream] = {};
}

void MeshGPUData::SetIndexBuffer(const GfxBufferDesc& desc, const void* data, int flags)
{
    GfxDevice& device = *GetGfxDevice();
    if (m_IndexBuffer != nullptr && DescEquals(m_IndexBuffer->desc, desc) && IsUpdatableUsage(desc.usage))
    {
        device.UpdateBufferRanges(m_IndexBuffer, data, flags);
        return;
    }
    ReleaseIndexBuffer();
    m_IndexBuffer = device.CreateBuffer(desc);
    if (m_IndexBuffer != nullptr)
        device.InitBuffer(m_IndexBuffer, data, flags);
}
