#include "engine/gfx/metal/MetalScratchBuffer.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/system/TimeTicks.h"
#include "engine/core/text/StringFormat.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/BufferMetal.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/MetalClasses.h"

namespace
{
double ScratchSecondsNowMetal()
{
    return double(GetCurrentTimeTicks()) * 1e-7;
}

void FreeScratchChunkMetal(ScratchChunkMetal* chunk)
{
    if (chunk->buffer != nullptr)
        chunk->buffer->release();
    REDER_DELETE(chunk, kMemGfxDevice);
}
} // namespace

MetalScratchBuffer::MetalScratchBuffer(int32_t kind, uint32_t chunkSize, uint32_t freeListLimit, uint32_t minimumKept, const MetalFrameClock& clock,
                                       RetiredScratchChunks& retired)
    : m_Kind(kind), m_ChunkSize(chunkSize), m_FreeListLimit(freeListLimit), m_MinimumKept(minimumKept), m_WindowStart(ScratchSecondsNowMetal()),
      m_TrimBound(int32_t(freeListLimit)), m_HeapSize(chunkSize), m_Clock(clock), m_Retired(retired)
{
}

MetalScratchBuffer::~MetalScratchBuffer()
{
    for (ScratchChunkMetal* chunk : m_FreeList)
        FreeScratchChunkMetal(chunk);
    m_FreeList.clear();
    if (m_Current != nullptr)
    {
        // The GPU may still read it: the device frees it once that frame completed.
        if (m_Clock.IsReusable(*m_Current))
            FreeScratchChunkMetal(m_Current);
        else
            m_Retired.push_back(m_Current);
        m_Current = nullptr;
    }
}

void MetalScratchBuffer::MakeChunkBuffer(ScratchChunkMetal& chunk, uint32_t size)
{
    uint64_t length = m_ChunkSize;
    if (size > m_ChunkSize)
    {
        length = 1;
        while (length < size)
            length *= 2;
    }
    if (chunk.buffer != nullptr)
        chunk.buffer->release();   // command buffers keep the buffers they use alive
    MTLDevice* device = HostMetalDevice();
    chunk.buffer = nullptr;
    chunk.size = 0;
    chunk.contents = nullptr;
    if (device == nullptr || length > UINT32_MAX)
        return;
    // Tessellation data never reaches the CPU: it lives in a volatile private heap when there is one.
    if (m_Kind == 5 && GetGraphicsCaps().metal.hasHeaps && GetMetalClass(kMTLHeapDescriptorClass) != nullptr)
    {
        if (!m_Heap)
        {
            MTLHeapDescriptor descriptor;
            descriptor.size = device->heapBufferSizeAndAlignWithLength(m_HeapSize, MTLResourceStorageModePrivate).size;
            descriptor.storageMode = MTLStorageModePrivate;
            m_Heap = MetalRef<MTLHeap>::Adopt(device->newHeapWithDescriptor(descriptor));
            if (m_Heap)
            {
                m_Heap->setPurgeableState(MTLPurgeableStateVolatile);
                m_Heap->setLabel(FormatString("HeapScratchBuffer%d", m_Kind).c_str());
            }
        }
        if (m_Heap)
            chunk.buffer = m_Heap->newBufferWithLength(length, MTLResourceStorageModePrivate);
    }
    if (chunk.buffer == nullptr)
        chunk.buffer = device->newBufferWithLength(length, m_Kind == 6 ? uint64_t(MTLResourceCPUCacheModeWriteCombined) : uint64_t(0));
    if (chunk.buffer == nullptr)
        return;
    ++m_NameCounter;
    chunk.buffer->setLabel(FormatString("ScratchBuffer%d_%i", m_Kind, m_NameCounter).c_str());
    chunk.size = uint32_t(chunk.buffer->length());
    chunk.contents = chunk.buffer->storageMode() != MTLStorageModePrivate ? static_cast<uint8_t*>(chunk.buffer->contents()) : nullptr;
}

void MetalScratchBuffer::TakeNextChunk(uint32_t size)
{
    if (m_Current != nullptr)
        m_FreeList.push_back(m_Current);
    m_Current = nullptr;
    const size_t count = m_FreeList.size();
    ScratchChunkMetal* removed = nullptr;
    if ((m_Target == 0 || count >= m_Target) && !m_FreeList.empty() && m_Clock.IsReusable(*m_FreeList.front()))
    {
        removed = m_FreeList.front();
        m_FreeList.pop_front();
        if (removed->size >= size)
            m_Current = removed;
    }
    if (m_Current == nullptr)
    {
        if (count < m_FreeListLimit)
        {
            if (removed != nullptr)
                m_FreeList.push_front(removed);
            m_Current = REDER_NEW(ScratchChunkMetal, kMemGfxDevice)();
            m_Current->kind = m_Kind;
            MakeChunkBuffer(*m_Current, size);
        }
        else
        {
            if (removed == nullptr)
            {
                removed = m_FreeList.front();
                m_FreeList.pop_front();
            }
            MakeChunkBuffer(*removed, size);
            m_Current = removed;
        }
    }
    m_Current->used = 0;
    m_Current->frame = m_Clock.Frame();
    ++m_ChunksThisFrame;
}

uint8_t* MetalScratchBuffer::Allocate(uint32_t size, ScratchAllocation* allocation, uint32_t alignment)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto aligned = [alignment](uint64_t used) { return alignment != 0 ? (used + alignment - 1) / alignment * alignment : used; };
    uint64_t used = aligned(m_Current != nullptr ? m_Current->used : 0);
    if (m_Current == nullptr || m_Current->frame != m_Clock.Frame() || m_Current->size < used + size)
    {
        TakeNextChunk(size);
        used = 0;
    }
    // No buffer could be made: an empty request fits the empty chunk but has nothing to point at.
    if (m_Current->buffer == nullptr || m_Current->size < used + size)
        return nullptr;
    if (allocation != nullptr)
    {
        allocation->buffer = MetalRef<MTLBuffer>(m_Current->buffer);
        allocation->storageMode = m_Current->buffer->storageMode();
        allocation->chunkContents = m_Current->contents;
        allocation->offset = uint32_t(used);
        allocation->size = size;
        allocation->frame = m_Clock.Frame();
    }
    m_Current->used = uint32_t(used + size);
    return m_Current->contents != nullptr ? m_Current->contents + used : nullptr;
}

void MetalScratchBuffer::Trim(int count)
{
    for (auto it = m_FreeList.begin(); it != m_FreeList.end() && count > 0;)
    {
        if (m_FreeList.size() <= m_MinimumKept || (m_Target != 0 && m_FreeList.size() <= m_Target))
            break;
        if (!m_Clock.IsReusable(**it))
        {
            ++it;
            continue;
        }
        FreeScratchChunkMetal(*it);
        it = m_FreeList.erase(it);
        --count;
    }
}

void MetalScratchBuffer::Update()
{
    const int32_t frame = m_Clock.Frame();
    if (m_LastUpdatedFrame == frame)
        return;
    m_LastUpdatedFrame = frame;
    // Another thread may allocate meanwhile (a threaded device's transient geometry): the chunk
    // count, the target and the free list are shared with Allocate.
    std::lock_guard<std::mutex> lock(m_Mutex);
    const double now = ScratchSecondsNowMetal();
    if (now - m_WindowStart >= 10.0)
    {
        m_WindowStart = now;
        m_WindowFrames = 0;
        m_WindowChunks = 0;
    }
    if (m_ChunksThisFrame != 0)
    {
        ++m_WindowFrames;
        m_WindowChunks += m_ChunksThisFrame;
        m_ChunksThisFrame = 0;
        m_Average = uint32_t(float(m_WindowChunks) / float(m_WindowFrames) + 0.5f);
        m_Target = 3 * m_Average;
    }
    if (++m_TrimCounter >= 60)
    {
        int32_t reusable = 0;
        for (const ScratchChunkMetal* chunk : m_FreeList)
            reusable += m_Clock.IsReusable(*chunk) ? 1 : 0;
        m_TrimBound = reusable < m_TrimBound ? reusable : m_TrimBound;
        if (m_TrimBound >= 2)
            Trim((m_TrimBound - 1) / 3 > 1 ? (m_TrimBound - 1) / 3 : 1);
        m_TrimBound = int32_t(m_FreeListLimit);
        m_TrimCounter = 0;
    }
    for (MetalRef<MTLBuffer>& buffer : m_Aliasable)
        buffer->makeAliasable();
    m_Aliasable.clear();
}

bool MetalScratchBuffer::TrackHeapBuffer(const ScratchAllocation& allocation)
{
    if (!GetGraphicsCaps().metal.hasHeaps || !allocation.buffer || allocation.buffer->heap() == nullptr)
        return false;
    for (const MetalRef<MTLBuffer>& buffer : m_Aliasable)
    {
        if (buffer.Get() == allocation.buffer.Get())
            return true;
    }
    m_Aliasable.push_back(allocation.buffer);
    return true;
}

void FreeRetiredScratchChunks(RetiredScratchChunks& retired, const MetalFrameClock& clock, bool force)
{
    if (!force && clock.Frame() % 10 != 0)
        return;
    for (auto it = retired.begin(); it != retired.end();)
    {
        if (force || clock.IsReusable(**it))
        {
            FreeScratchChunkMetal(*it);
            it = retired.erase(it);
        }
        else
            ++it;
    }
}

bool MetalDynamicVBOScratchMemory::Allocate(uint32_t size)
{
    ScratchAllocation next;
    m_Scratch.Allocate(size, &next, 64);
    if (!next.buffer)
        return false;
    m_Allocation = next;   // lets the previous buffer go
    m_LastSize = size;
    return true;
}

GfxBuffer* MetalDynamicVBOScratchMemory::AllocateFromScratch(GfxBuffer* gfxBuffer, uint32_t size)
{
    if (gfxBuffer == nullptr || !Allocate(size))
        return nullptr;
    BufferMetal& buffer = *static_cast<BufferMetal*>(gfxBuffer);
    buffer.allocation = m_Allocation;
    buffer.desc.size = size;
    buffer.data = buffer.Contents();
    return gfxBuffer;
}
