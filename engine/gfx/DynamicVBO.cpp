#include "engine/gfx/DynamicVBO.h"
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GpuBufferPool.h"
#include "engine/gfx/GraphicsCaps.h"

namespace
{
constexpr int kScratchModeUndecided = 5;
constexpr int kScratchModeAppend = 2;
constexpr int kScratchModeRestart = 1;

// One per thread that ever reserved scratch memory; records live until the process ends.
struct ThreadScratchBuffers
{
    GfxDevice* device = nullptr;   // whose buffers the handles hold
    ScratchBufferHandle vertex;
    ScratchBufferHandle index;
    uint64_t vertexStart = 0;
    uint64_t indexStart = 0;
    uint64_t vertexEnd = 0;
    uint64_t indexEnd = 0;
};

struct TransientBuffer
{
    GfxDevice* device;
    ScratchBufferHandle handle;
};

std::atomic<int> s_ScratchMode{kScratchModeUndecided};
std::mutex s_ThreadRecordsMutex;   // guards the list only, never a reservation
std::vector<std::unique_ptr<ThreadScratchBuffers>> s_ThreadRecords;   // owns every thread's record
thread_local ThreadScratchBuffers* t_ThreadRecord = nullptr;
// Main thread only: renderers take transient buffers while preparing, the frame end recycles them.
std::vector<TransientBuffer> s_TransientsThisFrame;
std::vector<TransientBuffer> s_FreeTransients;
std::vector<GfxDevice*> s_DevicesWithFrameHook;

ThreadScratchBuffers& GetThreadScratchBuffers()
{
    if (t_ThreadRecord == nullptr)
    {
        std::lock_guard<std::mutex> lock(s_ThreadRecordsMutex);
        s_ThreadRecords.push_back(std::make_unique<ThreadScratchBuffers>());
        t_ThreadRecord = s_ThreadRecords.back().get();
    }
    return *t_ThreadRecord;
}

bool IsGLESRenderer(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore;
}

int DecideScratchMode(const GfxDevice& device)
{
    int expected = kScratchModeUndecided;
    if (s_ScratchMode.compare_exchange_strong(expected, kScratchModeAppend))
    {
        const bool restart = IsGLESRenderer(device.GetRenderer()) || SupportsScratchBuffers(device);
        s_ScratchMode.store(restart ? kScratchModeRestart : kScratchModeAppend);
    }
    return s_ScratchMode.load();
}

uint64_t RoundUp(uint64_t value, uint64_t multiple)
{
    return multiple == 0 ? value : (value + multiple - 1) / multiple * multiple;
}

GfxBuffer* CreateThreadScratchBuffer(GfxDevice& device, ScratchBufferHandle& handle, uint32_t kind, uint64_t bytes, int mode)
{
    const uint64_t minimum = kind == kScratchVertex ? 0x100000 : 0x20000;
    const uint64_t size = RoundUp(std::max(bytes, minimum), kind == kScratchVertex ? 0x10000 : 0x800);
    if (size > 0xFFFFFFFFull)
        return nullptr;
    GfxBuffer* buffer = device.CreateScratchBuffer(&handle.scratchMemory, uint32_t(size), kind == kScratchVertex ? kGfxBufferTargetVertex : kGfxBufferTargetIndex, mode);
    if (buffer != nullptr && handle.scratchMemory == nullptr)
        device.InitBuffer(buffer, nullptr, 0);
    return buffer;
}

void DeleteHandleBuffer(GfxDevice& device, ScratchBufferHandle& handle)
{
    if (handle.buffer != nullptr)
        device.DeleteBuffer(handle.buffer);
    delete handle.scratchMemory;
    handle = ScratchBufferHandle();
}

void ReleaseThreadBuffersOf(GfxDevice& device)
{
    std::lock_guard<std::mutex> lock(s_ThreadRecordsMutex);
    for (const std::unique_ptr<ThreadScratchBuffers>& record : s_ThreadRecords)
    {
        if (record->device != &device)
            continue;
        DeleteHandleBuffer(device, record->vertex);
        DeleteHandleBuffer(device, record->index);
        record->vertexStart = record->indexStart = record->vertexEnd = record->indexEnd = 0;
        record->device = nullptr;
    }
}

// Phase 0 runs on the main thread with the device the renderers took the buffers from; phase 1
// runs on the render thread with the device behind it when the device is threaded. A transient's
// contents go to the render thread in stream order, so reusing it from the next frame on is safe.
void RecycleAtFrameEnd(GfxDevice* device, int phase)
{
    if (phase == 0)
        RecycleTransientGeometryBuffers(*device);
}
} // namespace

int GetScratchMode()
{
    return s_ScratchMode.load();
}

bool SupportsScratchBuffers(const GfxDevice& device)
{
    return device.GetRenderer() == kGfxRendererMetal;
}

GfxBuffer* ReserveScratchChunk(GfxDevice& device, uint32_t kind, uint32_t count, uint32_t stride)
{
    ThreadScratchBuffers& record = GetThreadScratchBuffers();
    if (record.device != &device)
    {
        // Buffers of another device stay with it; it frees them when it goes.
        record = ThreadScratchBuffers();
        record.device = &device;
    }
    ScratchBufferHandle& handle = kind == kScratchVertex ? record.vertex : record.index;
    uint64_t& start = kind == kScratchVertex ? record.vertexStart : record.indexStart;
    uint64_t& end = kind == kScratchVertex ? record.vertexEnd : record.indexEnd;
    const uint64_t bytes = uint64_t(count) * stride;
    const int mode = handle.buffer == nullptr ? DecideScratchMode(device) : s_ScratchMode.load();
    uint64_t current = end;
    if (handle.buffer == nullptr)
    {
        handle.buffer = CreateThreadScratchBuffer(device, handle, kind, bytes, mode);
        handle.kind = kind;
        current = 0;
    }
    if (handle.buffer == nullptr)
        return nullptr;
    const uint64_t rounded = RoundUp(current, stride);
    const uint64_t size = handle.buffer->desc.size;
    uint64_t chunkStart = rounded;
    if (mode == kScratchModeRestart || handle.scratchMemory != nullptr || rounded + bytes > size)
    {
        if (handle.scratchMemory != nullptr)
        {
            // The chunk is a fresh region of the device's memory; the buffer may change.
            if (bytes > 0xFFFFFFFFull)
                return nullptr;
            handle.buffer = handle.scratchMemory->AllocateFromScratch(handle.buffer, uint32_t(bytes));
            if (handle.buffer == nullptr)
            {
                DeleteHandleBuffer(device, handle);
                return nullptr;
            }
        }
        else if (bytes > size)
        {
            DeleteHandleBuffer(device, handle);
            handle.buffer = CreateThreadScratchBuffer(device, handle, kind, bytes, mode);
            handle.kind = kind;
            if (handle.buffer == nullptr)
                return nullptr;
        }
        chunkStart = 0;
    }
    start = chunkStart;
    end = chunkStart + bytes;
    return handle.buffer;
}

ScratchBufferHandle GetThreadScratchChunk(GfxDevice& device, uint32_t kind, uint32_t count, uint32_t stride)
{
    ScratchBufferHandle handle;
    handle.buffer = ReserveScratchChunk(device, kind, count, stride);
    handle.kind = kind;
    return handle;
}

ScratchChunk GetScratchChunkRecord(GfxDevice& device, uint32_t kind, uint32_t count, uint32_t stride)
{
    ScratchChunk chunk;
    chunk.kind = kind;
    chunk.buffer = device.GetScratchChunk(kind, count, stride);
    if (chunk.buffer != nullptr)
    {
        ScratchBufferHandle handle;
        handle.kind = kind;
        chunk.offsetWord = GetScratchChunkOffset(handle);
    }
    return chunk;
}

ScratchChunk ResolveScratchChunk(const ScratchChunk& chunk)
{
    if (chunk.buffer != nullptr || chunk.kind == 0)
        return chunk;
    ScratchBufferHandle handle;
    handle.kind = uint32_t(chunk.kind);
    ScratchChunk resolved = chunk;
    resolved.buffer = ResolveScratchHandle(handle).buffer;
    resolved.offsetWord = resolved.buffer != nullptr ? GetScratchChunkOffset(handle) : 0;
    return resolved;
}

uint64_t GetScratchChunkOffset(const ScratchBufferHandle& handle)
{
    if (handle.concrete || handle.kind == 0 || t_ThreadRecord == nullptr)
        return 0;
    return handle.kind == kScratchVertex ? t_ThreadRecord->vertexStart : t_ThreadRecord->indexStart;
}

ScratchBufferHandle ResolveScratchHandle(const ScratchBufferHandle& handle)
{
    if (handle.concrete || handle.kind == 0)
        return handle;
    ThreadScratchBuffers& record = GetThreadScratchBuffers();
    ScratchBufferHandle resolved = handle.kind == kScratchVertex ? record.vertex : record.index;
    resolved.concrete = false;
    return resolved;
}

ScratchBufferHandle AllocateTransientGeometryBuffer(GfxDevice& device, uint32_t kind, uint32_t byteSize)
{
    const uint64_t size = RoundUp(std::max<uint64_t>(byteSize, 1), kind == kScratchVertex ? 0x10000 : 0x800);
    ScratchBufferHandle handle;
    handle.concrete = true;
    handle.kind = kind;
    if (size > 0xFFFFFFFFull)
        return handle;
    const uint32_t target = kind == kScratchVertex ? kGfxBufferTargetVertex : kGfxBufferTargetIndex;
    // Devices with scratch memory: the first free buffer of the kind, which takes a fresh region
    // of that memory below; else a new one. Others: the device's buffer pool.
    auto it = std::find_if(s_FreeTransients.begin(), s_FreeTransients.end(),
                           [&](const TransientBuffer& entry) { return entry.device == &device && entry.handle.kind == kind && entry.handle.scratchMemory != nullptr; });
    if (!SupportsScratchBuffers(device))
    {
        handle.buffer = GpuBufferPool::Get(device, uint32_t(size), target);
        if (handle.buffer == nullptr)
            return handle;
    }
    else if (it != s_FreeTransients.end())
    {
        handle = it->handle;
        s_FreeTransients.erase(it);
    }
    else
    {
        handle.buffer = device.CreateScratchBuffer(&handle.scratchMemory, uint32_t(size), target, 1);
        if (handle.buffer == nullptr)
        {
            delete handle.scratchMemory;
            handle.scratchMemory = nullptr;
            return handle;
        }
        if (handle.scratchMemory == nullptr)
            device.InitBuffer(handle.buffer, nullptr, 0);
    }
    // A buffer over scratch memory takes a fresh region of it each time it is handed out.
    if (handle.scratchMemory != nullptr)
    {
        GfxBuffer* chunk = handle.scratchMemory->AllocateFromScratch(handle.buffer, uint32_t(size));
        if (chunk == nullptr)
        {
            s_FreeTransients.push_back(TransientBuffer{&device, handle});
            handle.buffer = nullptr;
            handle.scratchMemory = nullptr;
            return handle;
        }
        handle.buffer = chunk;
    }
    // Behind a render thread the region's size reaches the buffer there: the main thread keeps its own.
    handle.size = handle.scratchMemory != nullptr ? uint32_t(size) : uint32_t(handle.buffer->desc.size);
    handle.mapped = device.MapScratchBuffer(0, handle.buffer, handle.size);
    if (std::find(s_DevicesWithFrameHook.begin(), s_DevicesWithFrameHook.end(), &device) == s_DevicesWithFrameHook.end())
    {
        device.RegisterFrameCallback(&RecycleAtFrameEnd);
        s_DevicesWithFrameHook.push_back(&device);
    }
    s_TransientsThisFrame.push_back(TransientBuffer{&device, handle});
    return handle;
}

void EndTransientGeometryWrite(GfxDevice& device, ScratchBufferHandle& handle, uint32_t bytesWritten)
{
    if (handle.buffer == nullptr || handle.mapped == nullptr)
        return;
    device.EndBufferWrite(handle.buffer, std::min<uint32_t>(bytesWritten, handle.size));
    handle.mapped = nullptr;
}

void RecycleTransientGeometryBuffers(GfxDevice& device)
{
    GpuBufferPool::Collect(device);
    for (auto it = s_TransientsThisFrame.begin(); it != s_TransientsThisFrame.end();)
    {
        if (it->device != &device)
        {
            ++it;
            continue;
        }
        TransientBuffer entry = *it;
        entry.handle.mapped = nullptr;
        if (entry.handle.scratchMemory != nullptr)
            s_FreeTransients.push_back(entry);
        else
            GpuBufferPool::Release(device, entry.handle.buffer);
        it = s_TransientsThisFrame.erase(it);
    }
}

void ReleaseAllScratchBuffers(GfxDevice& device)
{
    RecycleTransientGeometryBuffers(device);
    for (auto it = s_FreeTransients.begin(); it != s_FreeTransients.end();)
    {
        if (it->device != &device)
        {
            ++it;
            continue;
        }
        DeleteHandleBuffer(device, it->handle);
        it = s_FreeTransients.erase(it);
    }
    GpuBufferPool::Clear(device);
    s_DevicesWithFrameHook.erase(std::remove(s_DevicesWithFrameHook.begin(), s_DevicesWithFrameHook.end(), &device), s_DevicesWithFrameHook.end());
    ReleaseThreadBuffersOf(device);
    s_ScratchMode.store(kScratchModeUndecided);
}

DynamicVBO::~DynamicVBO()
{
    ReleaseAllScratchBuffers(m_Device);
}

void DynamicVBO::Clear()
{
    m_VertexHandle = ScratchBufferHandle();
    m_IndexHandle = ScratchBufferHandle();
    m_VertexStride = m_IndexSize = m_VertexCount = m_IndexCount = 0;
    m_Topology = -1;
    m_Indexed = false;
    m_Open = false;
    m_QuadStaging = std::vector<uint16_t>();
}

bool DynamicVBO::ReserveIndices(uint32_t count, uint32_t size, void** out)
{
    m_IndexHandle = GetThreadScratchChunk(m_Device, kScratchIndex, count, size);
    *out = m_IndexHandle.buffer != nullptr
               ? m_Device.BeginBufferWrite(m_IndexHandle.buffer, size_t(GetScratchChunkOffset(m_IndexHandle)), size_t(count) * size)
               : nullptr;
    // No write begun: none to end.
    if (*out == nullptr)
        m_IndexHandle = ScratchBufferHandle();
    return *out != nullptr;
}

bool DynamicVBO::AcquireChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexSize, uint32_t maxIndices, int topology, void** vertices,
                              void** indices)
{
    if (m_Open)
        CommitChunk(0, 0);
    Clear();
    *vertices = nullptr;
    if (indices != nullptr)
        *indices = nullptr;
    m_VertexStride = vertexStride;
    m_VertexCount = maxVertices;
    m_IndexSize = indexSize;
    m_IndexCount = maxIndices;
    m_Topology = topology;
    m_Indexed = maxIndices != 0;
    m_Open = true;

    const uint64_t vertexBytes = uint64_t(vertexStride) * maxVertices;
    uint64_t indexBytes = uint64_t(indexSize) * maxIndices;
    bool ok = vertexBytes <= 0xFFFFFFFFull && indexBytes <= 0xFFFFFFFFull && (maxIndices == 0 || indices != nullptr);
    void* indexOut = nullptr;
    if (ok && topology == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuads)
    {
        // The caller's quad indices wait in memory of ours; commit turns them into triangles.
        ok = maxIndices == 0 || indexSize == 2;
        if (ok && maxIndices != 0)
        {
            m_QuadStaging.resize(maxIndices);
            indexOut = m_QuadStaging.data();
        }
        indexBytes = 0;
    }
    void* vertexOut = nullptr;
    if (ok && vertexBytes != 0)
    {
        m_VertexHandle = GetThreadScratchChunk(m_Device, kScratchVertex, maxVertices, vertexStride);
        if (m_VertexHandle.buffer != nullptr)
            vertexOut = m_Device.BeginBufferWrite(m_VertexHandle.buffer, size_t(GetScratchChunkOffset(m_VertexHandle)), size_t(vertexBytes));
        ok = vertexOut != nullptr;
    }
    if (ok && indexBytes != 0)
        ok = ReserveIndices(maxIndices, indexSize, &indexOut);
    if (!ok)
    {
        // End the writes that did begin, then go back to idle.
        if (vertexOut == nullptr)
            m_VertexHandle = ScratchBufferHandle();
        CommitChunk(0, 0);
        Clear();
        return false;
    }
    *vertices = vertexOut;
    if (indices != nullptr)
        *indices = indexOut;
    return true;
}

void DynamicVBO::CommitChunk(uint32_t vertexCount, uint32_t indexCount)
{
    if (!m_Open)
        return;
    m_Open = false;
    m_VertexCount = std::min(vertexCount, m_VertexCount);
    m_IndexCount = std::min(indexCount, m_IndexCount);
    if (m_VertexHandle.buffer != nullptr)
        m_Device.EndBufferWrite(m_VertexHandle.buffer, size_t(m_VertexCount) * m_VertexStride);
    if (m_Topology == kPrimitiveQuads && !GetGraphicsCaps().hasNativeQuads)
    {
        ConvertQuads();
        m_QuadStaging = std::vector<uint16_t>();
        return;
    }
    if (m_IndexHandle.buffer != nullptr)
        m_Device.EndBufferWrite(m_IndexHandle.buffer, size_t(m_IndexCount) * m_IndexSize);
}

// Every whole quad (a, b, c, d) becomes the triangles (a, b, c) and (a, c, d); a trailing partial
// quad is dropped, and a chunk without a whole quad draws nothing.
void DynamicVBO::ConvertQuads()
{
    const bool fromIndices = !m_QuadStaging.empty();
    const uint32_t quads = (fromIndices ? m_IndexCount : m_VertexCount) / 4;
    m_Topology = kPrimitiveTriangles;
    m_IndexSize = 2;
    if (quads == 0)
    {
        m_VertexCount = m_IndexCount = 0;
        return;
    }
    // Non-indexed quads draw in batches that all read the first batch's indices.
    const uint32_t written = fromIndices ? quads : std::min(quads, kMaxQuadVerticesPerDraw / 4);
    void* out = nullptr;
    if (!ReserveIndices(written * 6, 2, &out))
    {
        m_VertexCount = m_IndexCount = 0;
        return;
    }
    uint16_t* dst = static_cast<uint16_t*>(out);
    for (uint32_t q = 0; q < written; ++q)
    {
        uint16_t a, b, c, d;
        if (fromIndices)
        {
            a = m_QuadStaging[q * 4];
            b = m_QuadStaging[q * 4 + 1];
            c = m_QuadStaging[q * 4 + 2];
            d = m_QuadStaging[q * 4 + 3];
        }
        else
        {
            a = uint16_t(q * 4);
            b = uint16_t(q * 4 + 1);
            c = uint16_t(q * 4 + 2);
            d = uint16_t(q * 4 + 3);
        }
        const uint16_t triangles[6] = {a, b, c, a, c, d};
        std::copy(triangles, triangles + 6, dst + q * 6);
    }
    m_Device.EndBufferWrite(m_IndexHandle.buffer, size_t(written) * 12);
    m_IndexCount = quads * 6;
}

void DynamicVBO::DrawCommittedChunk(VertexDeclaration* declaration)
{
    if (m_Open || m_Topology < 0 || m_VertexCount == 0 || m_VertexHandle.buffer == nullptr || (m_IndexHandle.buffer != nullptr && m_IndexCount == 0))
        return;
    const uint64_t offset = GetScratchChunkOffset(m_VertexHandle);
    const uint64_t stride = m_VertexStride != 0 ? m_VertexStride : 1;
    const uint32_t firstSlot = uint32_t((offset + stride - 1) / stride);
    GfxBuffer* streams[2] = {m_VertexHandle.buffer, nullptr};
    int strides[2] = {int(m_VertexStride), 0};
    int streamCount = 1;
    // Channels the declaration reads from stream 1 are not in the chunk: they come from the
    // device's default vertex data, enough of it for every slot up to the chunk's end.
    if (declaration != nullptr && declaration->m_StreamUsed[1])
    {
        streams[1] = m_Device.GetDefaultVertexBuffer(0, int(std::min<uint64_t>(uint64_t(firstSlot) + m_VertexCount, INT32_MAX)));
        strides[1] = GfxDevice::GetDefaultVertexStreamStride(0);
        streamCount = 2;
    }
    GfxBuffer* indexBuffer = m_IndexHandle.buffer;
    DrawBuffersRange range;
    range.topology = m_Topology;
    range.vertexCount = m_VertexCount;
    range.reserved0 = uint32_t(std::max(m_Device.GetInstanceCount(), 0));
    if (indexBuffer == nullptr)
    {
        range.firstVertex = firstSlot;
        m_Device.DrawBuffers(nullptr, 2, streams, strides, streamCount, &range, 1, declaration);
        return;
    }
    range.firstIndexByte = uint32_t(GetScratchChunkOffset(m_IndexHandle));
    range.baseVertex = int32_t(firstSlot);
    if (m_Indexed)
    {
        range.indexCount = m_IndexCount;
        m_Device.DrawBuffers(indexBuffer, int(m_IndexSize), streams, strides, streamCount, &range, 1, declaration);
        return;
    }
    for (uint32_t drawn = 0; drawn < m_VertexCount;)
    {
        const uint32_t batch = std::min(m_VertexCount - drawn, kMaxQuadVerticesPerDraw);
        range.vertexCount = batch;
        range.indexCount = batch / 4 * 6;
        range.baseVertex = int32_t(firstSlot + drawn);
        m_Device.DrawBuffers(indexBuffer, 2, streams, strides, streamCount, &range, 1, declaration);
        drawn += batch;
    }
}

void DynamicVBO::ReleaseThreadBuffers()
{
    ReleaseThreadBuffersOf(m_Device);
    m_VertexHandle = ScratchBufferHandle();
    m_IndexHandle = ScratchBufferHandle();
}
