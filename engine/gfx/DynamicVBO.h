// The device's per-frame streaming buffer for geometry built on the fly (immediate mode, batches):
// a chunk is acquired with room for some vertices and indices, written, committed with the counts
// actually written, then drawn. Backed by device buffers that grow to the largest chunk asked for.
// The threaded device client hands out its own kind, which streams the chunk to the render thread.
#pragma once
#include <cstdint>
#include "engine/gfx/GfxDeviceTypes.h"

class DynamicVBO
{
public:
    explicit DynamicVBO(GfxDevice& device) : m_Device(device) {}
    virtual ~DynamicVBO();
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // Write pointers for up to maxVertices vertices (and maxIndices 16- or 32-bit indices when
    // indexStride is not 0); false when no chunk is available or one is already open.
    virtual bool AcquireChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexStride, uint32_t maxIndices, int renderMode,
                      void** vertices, void** indices);
    // Ends the open chunk with what was written; counts above the acquired room are clamped.
    virtual void CommitChunk(uint32_t vertexCount, uint32_t indexCount);
    // Draws the last committed chunk with its render mode; nothing when it holds no vertices.
    virtual void DrawCommittedChunk(VertexDeclaration* declaration);
    // Deletes the buffers through the device.
    virtual void ReleaseThreadBuffers();

private:
    bool Reserve(GfxBuffer*& buffer, uint32_t target, uint32_t stride, uint64_t bytes);

    GfxDevice& m_Device;
    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_IndexBuffer = nullptr;
    bool m_ChunkOpen = false;
    uint32_t m_VertexStride = 0, m_IndexStride = 0;
    uint32_t m_MaxVertices = 0, m_MaxIndices = 0;
    uint32_t m_VertexCount = 0, m_IndexCount = 0;
    int m_RenderMode = 0;
};
