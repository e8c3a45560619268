// The device buffers of one geometry: an index buffer and one vertex buffer per VertexData stream.
#pragma once
#include <cstdint>
#include "engine/core/memory/MemLabel.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/render/mesh/VertexData.h"

struct MeshVertexBufferSlot
{
    GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

class MeshBuffers
{
public:
    explicit MeshBuffers(MemLabelId label) : m_Label(label) {}
    // Releases nothing: the owner calls ReleaseAll while the device is there.
    ~MeshBuffers() = default;
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;

    void ReleaseAll();
    void ReleaseIndexBuffer();
    void ReleaseVertexBuffer(int stream);
    // Overwrites a matching dynamic buffer in place, else replaces the buffer.
    void SetIndexBuffer(const GfxBufferDesc& desc, const void* data, int flags);

    GfxBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    const MeshVertexBufferSlot& GetVertexBuffer(int stream) const { return m_VertexBuffers[stream]; }
    void SetVertexBuffer(int stream, GfxBuffer* buffer, uint32_t stride) { m_VertexBuffers[stream] = {buffer, stride}; }
    VertexDeclaration* GetVertexFormat() const { return m_VertexFormat; }
    void SetVertexFormat(VertexDeclaration* format) { m_VertexFormat = format; }
    MemLabelId GetMemoryLabel() const { return m_Label; }

    void Retain() { ++m_RefCount; }
    // True when that was the last reference.
    bool Release() { return --m_RefCount == 0; }

private:
    MemLabelId m_Label;
    int32_t m_RefCount = 1;
    GfxBuffer* m_IndexBuffer = nullptr;
    MeshVertexBufferSlot m_VertexBuffers[kMaxVertexStreams];
    VertexDeclaration* m_VertexFormat = nullptr;
};
