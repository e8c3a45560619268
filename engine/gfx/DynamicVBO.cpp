#include "engine/gfx/DynamicVBO.h"
#include <algorithm>
#include "engine/gfx/GfxDevice.h"

DynamicVBO::~DynamicVBO()
{
    ReleaseThreadBuffers();
}

bool DynamicVBO::Reserve(GfxBuffer*& buffer, uint32_t target, uint32_t stride, uint64_t bytes)
{
    if (bytes > 0xFFFFFFFFull)
        return false;
    if (buffer != nullptr && buffer->desc.size >= bytes && buffer->desc.stride == stride)
        return true;
    if (buffer != nullptr)
        m_Device.DeleteBuffer(buffer);
    GfxBufferDesc desc;
    desc.size = uint32_t(bytes);
    desc.target = target;
    desc.stride = stride;
    desc.usage = 2;
    buffer = m_Device.CreateBuffer(desc);
    if (buffer != nullptr)
        m_Device.InitBuffer(buffer, nullptr, 0);
    return buffer != nullptr;
}

bool DynamicVBO::AcquireChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexStride, uint32_t maxIndices, int renderMode,
                              void** vertices, void** indices)
{
    if (m_ChunkOpen || vertexStride == 0 || maxVertices == 0)
        return false;
    const uint64_t vertexBytes = uint64_t(vertexStride) * maxVertices;
    const uint64_t indexBytes = uint64_t(indexStride) * maxIndices;
    if (!Reserve(m_VertexBuffer, kGfxBufferTargetVertex, vertexStride, vertexBytes))
        return false;
    if (indexBytes != 0 && !Reserve(m_IndexBuffer, kGfxBufferTargetIndex, indexStride, indexBytes))
        return false;
    void* vertexOut = m_Device.BeginBufferWrite(m_VertexBuffer, 0, size_t(vertexBytes));
    void* indexOut = indexBytes != 0 ? m_Device.BeginBufferWrite(m_IndexBuffer, 0, size_t(indexBytes)) : nullptr;
    if (vertexOut == nullptr || (indexBytes != 0 && indexOut == nullptr))
        return false;
    *vertices = vertexOut;
    if (indices != nullptr)
        *indices = indexOut;
    m_ChunkOpen = true;
    m_VertexStride = vertexStride;
    m_IndexStride = indexBytes != 0 ? indexStride : 0;
    m_MaxVertices = maxVertices;
    m_MaxIndices = indexBytes != 0 ? maxIndices : 0;
    m_RenderMode = renderMode;
    m_VertexCount = m_IndexCount = 0;
    return true;
}

void DynamicVBO::CommitChunk(uint32_t vertexCount, uint32_t indexCount)
{
    if (!m_ChunkOpen)
        return;
    m_VertexCount = std::min(vertexCount, m_MaxVertices);
    m_IndexCount = std::min(indexCount, m_MaxIndices);
    m_Device.EndBufferWrite(m_VertexBuffer, size_t(m_VertexCount) * m_VertexStride);
    if (m_IndexStride != 0)
        m_Device.EndBufferWrite(m_IndexBuffer, size_t(m_IndexCount) * m_IndexStride);
    m_ChunkOpen = false;
}

void DynamicVBO::DrawCommittedChunk(VertexDeclaration* declaration)
{
    if (m_ChunkOpen || m_VertexCount == 0)
        return;
    DrawBuffersRange range;
    range.topology = m_RenderMode;
    range.indexCount = m_IndexStride != 0 ? m_IndexCount : 0;
    range.vertexCount = m_VertexCount;
    GfxBuffer* streams[1] = {m_VertexBuffer};
    const int strides[1] = {int(m_VertexStride)};
    m_Device.DrawBuffers(m_IndexStride != 0 ? m_IndexBuffer : nullptr, m_IndexStride != 0 ? int(m_IndexStride) : 2, streams, strides, 1, &range, 1,
                         declaration);
}

void DynamicVBO::ReleaseThreadBuffers()
{
    if (m_VertexBuffer != nullptr)
        m_Device.DeleteBuffer(m_VertexBuffer);
    if (m_IndexBuffer != nullptr)
        m_Device.DeleteBuffer(m_IndexBuffer);
    m_VertexBuffer = m_IndexBuffer = nullptr;
    m_ChunkOpen = false;
}
