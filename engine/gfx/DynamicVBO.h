// The device's streaming geometry for draws built on the CPU (immediate mode, batches, sprites):
// a chunk is acquired with room for some vertices and indices, written, committed with the counts
// actually written, then drawn. Chunks live in per-thread scratch buffers, so reserving one takes
// no lock; quads are turned into triangles when the device cannot draw them. Renderers may also
// take whole transient buffers, which come back at the end of the frame.
// The threaded device client hands out its own kind, which streams the chunk to the render thread.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/gfx/GfxDeviceTypes.h"

enum ScratchBufferKind : uint32_t
{
    kScratchVertex = 1,
    kScratchIndex = 2,
};

// The device's memory behind its dynamic chunk buffers (the Metal back end's draw scratch memory):
// it points a chunk buffer at a fresh region of size bytes and hands it back, null when it has no
// memory. Deleted with the handle that holds it.
class DynamicVBOScratchMemory
{
public:
    virtual ~DynamicVBOScratchMemory() = default;
    virtual GfxBuffer* AllocateFromScratch(GfxBuffer* buffer, uint32_t size) = 0;
};

// A buffer to draw from. Not concrete: the scratch buffer of that kind of whichever thread runs
// the draw (its current chunk). Concrete: this very buffer.
struct ScratchBufferHandle
{
    GfxBuffer* buffer = nullptr;
    bool concrete = false;
    uint32_t kind = 0;
    DynamicVBOScratchMemory* scratchMemory = nullptr;   // the device's memory behind the buffer, where it has one
    void* mapped = nullptr;               // write pointer of a transient buffer
    uint32_t size = 0;                    // bytes of a transient buffer as handed out
};

struct DynamicVBOChunk
{
    void* vertices = nullptr;
    void* indices = nullptr;
};

class DynamicVBO
{
public:
    // Quad indices converted per indexed chunk have no limit; converted non-indexed quads are drawn
    // this many vertices at a time, all batches reading the same indices.
    static constexpr uint32_t kMaxQuadVerticesPerDraw = 16384;

    explicit DynamicVBO(GfxDevice& device) : m_Device(device) {}
    virtual ~DynamicVBO();
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // Write pointers for up to maxVertices vertices (and maxIndices indices of indexSize bytes when
    // maxIndices is not 0). False, with both pointers null, when the device gives no memory or when
    // quads the device cannot draw come with indices other than 16-bit.
    virtual bool AcquireChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexSize, uint32_t maxIndices, int topology, void** vertices,
                              void** indices);
    bool AcquireChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexSize, uint32_t maxIndices, int topology, DynamicVBOChunk& chunk)
    {
        return AcquireChunk(vertexStride, maxVertices, indexSize, maxIndices, topology, &chunk.vertices, &chunk.indices);
    }
    bool GetChunkUInt16(uint32_t vertexStride, uint32_t maxVertices, uint32_t maxIndices, int topology, DynamicVBOChunk& chunk)
    {
        return AcquireChunk(vertexStride, maxVertices, 2, maxIndices, topology, chunk);
    }
    // Ends the open chunk with what was written; counts above the acquired room are clamped.
    virtual void CommitChunk(uint32_t vertexCount, uint32_t indexCount);
    // Draws the last committed chunk; nothing when it holds no vertices (or indices, when indexed).
    virtual void DrawCommittedChunk(VertexDeclaration* declaration);
    // Deletes this device's scratch buffers of every thread; the next reservation makes new ones.
    virtual void ReleaseThreadBuffers();

    int GetTopology() const { return m_Topology; }

private:
    void ConvertQuads();
    bool ReserveIndices(uint32_t count, uint32_t size, void** out);
    void Clear();

    ScratchBufferHandle m_VertexHandle;
    ScratchBufferHandle m_IndexHandle;
    uint32_t m_VertexStride = 0;
    uint32_t m_IndexSize = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_IndexCount = 0;
    int32_t m_Topology = -1;
    bool m_Indexed = false;
    bool m_Open = false;
    GfxDevice& m_Device;
    std::vector<uint16_t> m_QuadStaging;
};

// Reserves count × stride bytes in the calling thread's scratch buffer of a kind and returns that
// buffer (null when the device made none); the chunk's start is GetScratchChunkOffset.
GfxBuffer* ReserveScratchChunk(GfxDevice& device, uint32_t kind, uint32_t count, uint32_t stride);
// The same, as a handle naming the thread's buffer of that kind (not concrete).
ScratchBufferHandle GetThreadScratchChunk(GfxDevice& device, uint32_t kind, uint32_t count, uint32_t stride);
// Reserves through the device's GetScratchChunk and describes the chunk for geometry jobs and draws:
// its buffer and start, or only its kind when the reservation went to a render thread.
ScratchChunk GetScratchChunkRecord(GfxDevice& device, uint32_t kind, uint32_t count, uint32_t stride);
// The chunk as the thread that runs the jobs or the draw has it (a chunk with a buffer as it is).
ScratchChunk ResolveScratchChunk(const ScratchChunk& chunk);
// Byte offset of the calling thread's current chunk of the handle's kind (0 for a concrete handle).
uint64_t GetScratchChunkOffset(const ScratchBufferHandle& handle);
// The executing thread's buffer for a handle that is not concrete; others as they are.
ScratchBufferHandle ResolveScratchHandle(const ScratchBufferHandle& handle);
// 1: every chunk starts at offset 0 (the device keeps old contents safe); 2: chunks follow each
// other until the buffer is full. Decided by the first reservation of the process.
int GetScratchMode();
bool SupportsScratchBuffers(const GfxDevice& device);

// A whole buffer of at least byteSize bytes, mapped for writing (EndTransientGeometryWrite before
// drawing), handed back at the device's frame end.
ScratchBufferHandle AllocateTransientGeometryBuffer(GfxDevice& device, uint32_t kind, uint32_t byteSize);
void EndTransientGeometryWrite(GfxDevice& device, ScratchBufferHandle& handle, uint32_t bytesWritten);
// The buffers handed out this frame go back to the free pool.
void RecycleTransientGeometryBuffers(GfxDevice& device);
// Frees the device's transient buffers and its threads' scratch buffers; the next device decides
// the scratch mode anew.
void ReleaseAllScratchBuffers(GfxDevice& device);
