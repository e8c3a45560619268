// Per-frame GPU data (constants, dynamic geometry, tessellation data) is carved from large Metal
// buffers: slices of a current chunk, a new chunk when it is full or from an earlier frame, and
// chunks reused only once the GPU finished the frame that used them. The number of chunks a frame
// takes is measured so that idle chunks are slowly given back.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/metal/MetalApi.h"

struct ScratchChunkMetal
{
    int32_t kind;
    MTLBuffer* buffer;   // retained; null when it could not be made
    int32_t frame;       // frame counter when it last became current
    uint32_t used;
    uint32_t size;
    uint8_t* contents;
};

struct ScratchAllocation
{
    MetalRef<MTLBuffer> buffer;
    MTLStorageMode storageMode = MTLStorageModeShared;
    uint8_t* chunkContents = nullptr;
    uint32_t offset = 0;
    uint32_t size = 0;
    int32_t frame = 0;
};

// The device's frame counter and the number of the last frame the GPU completed: a chunk stamped
// with frame F is free again once the completed number is above F.
struct MetalFrameClock
{
    const std::atomic<int32_t>* frameCounter;
    const std::atomic<int32_t>* completedFrame;

    int32_t Frame() const { return frameCounter->load(std::memory_order_relaxed); }
    bool IsReusable(const ScratchChunkMetal& chunk) const { return chunk.frame < completedFrame->load(std::memory_order_acquire); }
};

typedef std::deque<ScratchChunkMetal*> RetiredScratchChunks;

class MetalScratchBuffer
{
public:
    // kind 0 draw data, 5 tessellation, 1, 4 and 6 dynamic buffers (6 is write-combined). Chunks
    // left in use at destruction go to `retired`.
    MetalScratchBuffer(int32_t kind, uint32_t chunkSize, uint32_t freeListLimit, uint32_t minimumKept, const MetalFrameClock& clock,
                       RetiredScratchChunks& retired);
    virtual ~MetalScratchBuffer();
    MetalScratchBuffer(const MetalScratchBuffer&) = delete;
    MetalScratchBuffer& operator=(const MetalScratchBuffer&) = delete;

    // The slice's CPU address (null when the slice has none or no buffer could be made; the
    // allocation is then left alone). alignment 0 means none.
    uint8_t* Allocate(uint32_t size, ScratchAllocation* allocation, uint32_t alignment);
    // Once per frame: measures the last frame's chunks, every 60 frames gives back idle ones and
    // lets the heap reuse the tracked heap buffers.
    void Update();
    // True when the allocation's buffer comes from the heap; it is then made aliasable at the next
    // update.
    bool TrackHeapBuffer(const ScratchAllocation& allocation);
    // Size of the heap made at the first heap chunk (kind 5 only, on devices with heaps).
    void SetHeapSize(uint32_t size) { m_HeapSize = size; }

    uint32_t GetChunkSize() const { return m_ChunkSize; }
    size_t GetFreeListLength() const { return m_FreeList.size(); }
    uint32_t GetTarget() const { return m_Target; }
    const ScratchChunkMetal* GetCurrentChunk() const { return m_Current; }
    MTLHeap* GetHeap() const { return m_Heap.Get(); }

private:
    void TakeNextChunk(uint32_t size);
    void MakeChunkBuffer(ScratchChunkMetal& chunk, uint32_t size);
    void Trim(int count);   // with the lock held
    void FreeChunk(ScratchChunkMetal* chunk);

    int32_t m_Kind;
    int32_t m_NameCounter = -1;
    int32_t m_LastUpdatedFrame = -1;
    uint32_t m_ChunkSize;
    uint32_t m_FreeListLimit;
    uint32_t m_MinimumKept;
    uint32_t m_Target = 0;
    uint32_t m_WindowFrames = 0, m_WindowChunks = 0;
    uint32_t m_ChunksThisFrame = 0;
    uint32_t m_Average = 0;
    double m_WindowStart;
    int32_t m_TrimBound;
    int32_t m_TrimCounter = 0;
    ScratchChunkMetal* m_Current = nullptr;
    std::deque<ScratchChunkMetal*> m_FreeList;
    MetalRef<MTLHeap> m_Heap;
    uint32_t m_HeapSize;
    std::deque<MetalRef<MTLBuffer>> m_Aliasable;
    MetalFrameClock m_Clock;
    RetiredScratchChunks& m_Retired;
    std::mutex m_Mutex;
};

// Frees the retired chunks: all with force, else only the ones the GPU is done with and only on
// frames that are multiples of 10.
void FreeRetiredScratchChunks(RetiredScratchChunks& retired, const MetalFrameClock& clock, bool force);

// The draw scratch buffer as the dynamic vertex buffer's memory: each chunk is a 64-byte aligned
// slice of it, written into the chunk buffer (a BufferMetal without storage of its own).
class MetalDynamicVBOScratchMemory final : public DynamicVBOScratchMemory
{
public:
    explicit MetalDynamicVBOScratchMemory(MetalScratchBuffer& scratch) : m_Scratch(scratch) {}

    // False, with the current allocation kept, when the scratch buffer has no memory for it.
    bool Allocate(uint32_t size);
    GfxBuffer* AllocateFromScratch(GfxBuffer* buffer, uint32_t size) override;
    const ScratchAllocation& GetAllocation() const { return m_Allocation; }
    uint32_t GetLastSize() const { return m_LastSize; }

private:
    MetalScratchBuffer& m_Scratch;
    ScratchAllocation m_Allocation;   // holds its buffer: the slice stays valid while it is current
    uint32_t m_LastSize = 0;
};
