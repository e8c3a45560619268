#include "engine/gfx/threaded/ThreadedDynamicVBO.h"
#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/threaded/GfxCommands.h"
#include "engine/gfx/threaded/GfxDeviceClient.h"

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& client)
    : DynamicVBO(client), m_Client(client), m_VertexStaging(kMemDefault), m_IndexStaging(kMemDefault)
{
}

DynamicVBO& ThreadedDynamicVBO::RealVBO()
{
    return m_Client.GetRealDevice().GetDynamicVBO();
}

bool ThreadedDynamicVBO::AcquireChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexStride, uint32_t maxIndices, int renderMode,
                                      void** vertices, void** indices)
{
    if (!m_Client.IsSerializing())
        return RealVBO().AcquireChunk(vertexStride, maxVertices, indexStride, maxIndices, renderMode, vertices, indices);
    *vertices = nullptr;
    if (indices != nullptr)
        *indices = nullptr;
    m_Chunk = DynamicChunkRecord{vertexStride, indexStride, 0, 0, renderMode, maxIndices != 0};
    m_MaxVertices = maxVertices;
    m_MaxIndices = maxIndices;
    const uint64_t vertexBytes = uint64_t(vertexStride) * maxVertices;
    const uint64_t indexBytes = uint64_t(indexStride) * maxIndices;
    bool ok = vertexBytes != 0 && vertexBytes <= 0x7FFFFFFF && indexBytes <= 0x7FFFFFFF && (maxIndices == 0 || indices != nullptr);
    if (ok)
    {
        m_VertexStaging.resize_uninitialized(size_t(vertexBytes));
        *vertices = m_VertexStaging.data();
        if (indexBytes != 0)
        {
            m_IndexStaging.resize_uninitialized(size_t(indexBytes));
            *indices = m_IndexStaging.data();
        }
    }
    if (!ok)
    {
        m_Chunk = DynamicChunkRecord{0, 0, 0, 0, -1, 0};
        m_VertexStaging.clear_and_free();
        m_IndexStaging.clear_and_free();
    }
    return ok;
}

void ThreadedDynamicVBO::CommitChunk(uint32_t vertexCount, uint32_t indexCount)
{
    if (!m_Client.IsSerializing())
        return RealVBO().CommitChunk(vertexCount, indexCount);
    if (vertexCount > m_MaxVertices || indexCount > m_MaxIndices)
    {
        // More than the staging holds would stream bytes from past its end.
        ErrorString(FormatString("DynamicVBO: committed %u vertices and %u indices into a chunk of %u and %u", vertexCount, indexCount, m_MaxVertices,
                                 m_MaxIndices)
                        .c_str());
        vertexCount = std::min(vertexCount, m_MaxVertices);
        indexCount = std::min(indexCount, m_MaxIndices);
    }
    m_Chunk.vertexCount = vertexCount;
    m_Chunk.indexCount = indexCount;
    if (m_Chunk.renderMode >= 0 && vertexCount != 0 && (indexCount != 0 || m_IndexStaging.empty()))
    {
        ThreadedStreamBuffer& stream = m_Client.GetCurrentStream();
        m_Client.WriteCommand(kGfxCmdDynamicChunk);
        m_Client.Write(m_Chunk);
        stream.WriteStreamingData(m_VertexStaging.data(), int32_t(vertexCount * m_Chunk.vertexStride), 4, kGfxStreamChunkSize);
        if (indexCount != 0)
            stream.WriteStreamingData(m_IndexStaging.data(), int32_t(indexCount * m_Chunk.indexStride), 4, kGfxStreamChunkSize);
        m_Client.Publish();
    }
    else
    {
        m_Chunk.vertexCount = 0;
    }
    m_VertexStaging.clear_and_free();
    m_IndexStaging.clear_and_free();
}

void ThreadedDynamicVBO::DrawCommittedChunk(VertexDeclaration* declaration)
{
    // An instanced draw brackets its count, so the back end's count is 0 between draws whatever
    // order live and recorded streams run in.
    const int32_t instances = m_Client.GetInstanceCount();
    if (!m_Client.IsSerializing())
    {
        GfxDevice& real = m_Client.GetRealDevice();
        real.SetInstancingState(nullptr, nullptr, nullptr, 0, instances);
        RealVBO().DrawCommittedChunk(declaration);
        real.SetInstancingState(nullptr, nullptr, nullptr, 0, 0);
        return;
    }
    m_Client.BeforeDrawCall();
    if (m_Chunk.vertexCount == 0)
        return;
    if (instances != 0)
    {
        m_Client.WriteCommand(kGfxCmdDynamicInstances);
        m_Client.Write<int32_t>(instances);
    }
    m_Client.WriteCommand(kGfxCmdDynamicDraw);
    m_Client.Write(declaration);
    if (instances != 0)
    {
        m_Client.WriteCommand(kGfxCmdDynamicInstances);
        m_Client.Write<int32_t>(0);
    }
    m_Client.Publish();
}

void ThreadedDynamicVBO::ReleaseThreadBuffers()
{
    if (!m_Client.IsSerializing())
        return RealVBO().ReleaseThreadBuffers();
    m_Client.WriteCommand(kGfxCmdDynamicFrameEnd);
    m_Client.Publish();
}

void ThreadedDynamicVBO::RunChunkCommand(GfxDevice& real, ThreadedStreamBuffer& stream)
{
    const DynamicChunkRecord chunk = stream.ReadValueType<DynamicChunkRecord>();
    void* vertices = nullptr;
    void* indices = nullptr;
    bool acquired = false;
    DynamicVBO& vbo = real.GetDynamicVBO();
    // A lost device takes no chunk; the bytes are still read so the stream stays in step.
    if (real.IsValidState())
        acquired = vbo.AcquireChunk(chunk.vertexStride, chunk.vertexCount, chunk.indexStride, chunk.indexCount, chunk.renderMode, &vertices,
                                    chunk.indexCount != 0 ? &indices : nullptr);
    stream.ReadStreamingData(acquired ? vertices : nullptr, int32_t(chunk.vertexCount * chunk.vertexStride), 4, kGfxStreamChunkSize);
    if (chunk.indexCount != 0)
        stream.ReadStreamingData(acquired ? indices : nullptr, int32_t(chunk.indexCount * chunk.indexStride), 4, kGfxStreamChunkSize);
    if (acquired)
        vbo.CommitChunk(chunk.vertexCount, chunk.indexCount);
}

void ThreadedDynamicVBO::RunDrawCommand(GfxDevice& real, ThreadedStreamBuffer& stream)
{
    VertexDeclaration* declaration = stream.ReadValueType<VertexDeclaration*>();
    if (real.IsValidState())
        real.GetDynamicVBO().DrawCommittedChunk(declaration);
}
