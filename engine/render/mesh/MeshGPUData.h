// The device buffers of one geometry (a mesh or a sprite): an index buffer and one vertex buffer per
// VertexData stream, shared by reference with the render nodes that draw it. The record that owns
// its buffers deletes them at its last release; a record made by Unshare takes the ownership over,
// so a release of the old one never deletes buffers the new one still binds.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/memory/MemLabel.h"
#include "engine/render/mesh/MeshBuffers.h"

class MeshVertexFormat;

class MeshGPUData
{
public:
    explicit MeshGPUData(MemLabelId label) : m_Label(label) {}
    MeshGPUData(const MeshGPUData&) = delete;
    MeshGPUData& operator=(const MeshGPUData&) = delete;

    // A copy binding the same buffers, count 1; the copy owns the buffers from now on.
    MeshGPUData* Unshare();
    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Acquires: a holder that finds itself the only one may change the data, after every read
    // the released holders made of it.
    int GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }
    // Drops a reference; at zero an owning record deletes its buffers (through the device) and frees
    // itself. Null is ignored.
    static void Release(MeshGPUData* data);

    void ReleaseBuffers();
    void ReleaseIndexBuffer();
    void ReleaseVertexBuffer(int stream);
    // Replaces the contents in place when the description is equal and the usage updatable, else
    // deletes the buffer and creates a new one filled with the data.
    void SetIndexBuffer(const GfxBufferDesc& desc, const void* data, int flags);

    GfxBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    // Takes a buffer made elsewhere (the asynchronous upload) in place of the current one.
    void AdoptIndexBuffer(GfxBuffer* buffer)
    {
        ReleaseIndexBuffer();
        m_IndexBuffer = buffer;
    }
    const MeshVertexBufferSlot& GetVertexBuffer(int stream) const { return m_VertexBuffers[stream]; }
    void SetVertexBuffer(int stream, GfxBuffer* buffer, uint32_t stride) { m_VertexBuffers[stream] = {buffer, stride}; }
    MeshVertexFormat* GetVertexFormat() const { return m_VertexFormat; }
    void SetVertexFormat(MeshVertexFormat* format) { m_VertexFormat = format; }
    MemLabelId GetMemoryLabel() const { return m_Label; }
    bool OwnsBuffers() const { return m_OwnsBuffers; }

    static bool IsUpdatableUsage(int32_t usage) { return usage == 1 || usage == 2 || usage == 4; }
    static bool DescEquals(const GfxBufferDesc& a, const GfxBufferDesc& b);

private:
    MemLabelId m_Label;
    std::atomic<int32_t> m_RefCount{1};
    GfxBuffer* m_IndexBuffer = nullptr;
    MeshVertexBufferSlot m_VertexBuffers[kMaxVertexStreams];
    MeshVertexFormat* m_VertexFormat = nullptr;
    bool m_OwnsBuffers = true;
};

// Deletes a buffer and frees its compute ID; null is ignored.
void DeleteMeshBuffer(GfxBuffer* buffer);
