// The dynamic vertex buffer the threaded client hands out: chunks are written into main-thread
// staging memory and streamed to the render thread at commit, where the back end's own
// DynamicVBO takes a real chunk, copies the bytes in and draws it. Without a render thread (and
// outside a recording) every call goes to the back end's DynamicVBO directly.
#pragma once
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/gfx/DynamicVBO.h"

class GfxDeviceClient;
class GfxDeviceWorker;
class ThreadedStreamBuffer;

// The chunk as it travels in the stream (command 10133).
struct alignas(8) DynamicChunkRecord
{
    uint32_t vertexStride;
    uint32_t indexStride;
    uint32_t vertexCount;
    uint32_t indexCount;
    int32_t renderMode;   // -1: no valid chunk
    uint32_t hasIndices;
};

class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client);

    bool AcquireChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexStride, uint32_t maxIndices, int renderMode, void** vertices,
                      void** indices) override;
    void CommitChunk(uint32_t vertexCount, uint32_t indexCount) override;
    void DrawCommittedChunk(VertexDeclaration* declaration) override;
    void ReleaseThreadBuffers() override;

    // Render thread: command 10133 (the chunk's bytes into a real chunk), 10134 and 10135.
    static void RunChunkCommand(GfxDevice& real, ThreadedStreamBuffer& stream);
    static void RunDrawCommand(GfxDevice& real, ThreadedStreamBuffer& stream);

private:
    DynamicVBO& RealVBO();

    GfxDeviceClient& m_Client;
    dynamic_array<uint8_t, 32> m_VertexStaging;
    dynamic_array<uint8_t, 32> m_IndexStaging;
    DynamicChunkRecord m_Chunk{};
    uint32_t m_MaxVertices = 0;
    uint32_t m_MaxIndices = 0;
};
