#include "engine/render/mesh/MeshBuffers.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"

namespace
{
void DeleteMeshBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    const ComputeBufferID id = buffer->desc.bufferID;
    GetGfxDevice()->DeleteBuffer(buffer);
    if (id != 0)
        GetGfxDevice()->FreeComputeBufferID(id);
}

bool MeshBufferDescEquals(const GfxBufferDesc& a, const GfxBufferDesc& b)
{
    return a.size == b.size && a.target == b.target && a.stride == b.stride && a.usage == b.usage && a.bufferID == b.bufferID;
}
} // namespace

void MeshBuffers::ReleaseAll()
{
    ReleaseIndexBuffer();
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        ReleaseVertexBuffer(stream);
    m_VertexFormat = nullptr;
}

void MeshBuffers::ReleaseIndexBuffer()
{
    DeleteMeshBuffer(m_IndexBuffer);
    m_IndexBuffer = nullptr;
}

void MeshBuffers::ReleaseVertexBuffer(int stream)
{
    DeleteMeshBuffer(m_VertexBuffers[stream].buffer);
    m_VertexBuffers[stream] = {};
}

void MeshBuffers::SetIndexBuffer(const GfxBufferDesc& desc, const void* data, int flags)
{
    GfxDevice& device = *GetGfxDevice();
    // Dynamic and streaming buffers take new contents in place.
    if (m_IndexBuffer != nullptr && MeshBufferDescEquals(m_IndexBuffer->desc, desc) && (desc.usage == 1 || desc.usage == 2))
    {
        device.UpdateBufferRanges(m_IndexBuffer, data, flags);
        return;
    }
    ReleaseIndexBuffer();
    m_IndexBuffer = device.CreateBuffer(desc);
    device.InitBuffer(m_IndexBuffer, data, flags);
}
