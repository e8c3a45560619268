// Every GPU buffer of the OpenGL ES back end: a GL buffer with its size, usage and the frames
// of its last allocation, write and use. Released buffers go back to one process-wide pool,
// which keeps them while the GPU may still read them (fences, or a fixed frame latency without
// them), hands them out again for requests of a similar size and deletes long-unused ones.
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <vector>
#include "engine/gfx/gles/ApiGLES.h"

// 0-2 static, dynamic, streamed vertex data; 3 vertex data written by the GPU; 4-6 static,
// dynamic, streamed index data; 7 unused; 8 uniform buffers; 9 compute buffers and their
// counters; 10 the random-write counter scratch.
enum DataBufferUsageGLES : uint32_t
{
    kDataBufferStaticVertex, kDataBufferDynamicVertex, kDataBufferStreamVertex, kDataBufferGPUVertex,
    kDataBufferStaticIndex, kDataBufferDynamicIndex, kDataBufferStreamIndex, kDataBufferUnused7,
    kDataBufferUniform, kDataBufferCompute, kDataBufferCounterScratch, kDataBufferUsageCount
};

// The binding-cache kind a usage binds through; an invalid usage binds as dynamic vertex data.
BufferTarget DataBufferKindGLES(uint32_t usage);

class DataBufferPoolGLES;

class DataBufferGLES
{
public:
    // With clear, the storage is made at once and zeroed.
    DataBufferGLES(DataBufferPoolGLES& pool, uint64_t size, uint32_t usage, bool clear);
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    void Recreate(uint64_t newSize, const void* data);
    void EnsureSize(uint64_t request);
    // A whole write into a buffer without storage makes the storage from the data in one call.
    void Upload(uint64_t offset, uint64_t length, const void* data);
    void* Map(uint64_t offset, uint64_t length, GLbitfield access);
    void FlushMapped(uint64_t offset, uint64_t length);
    void Unmap();
    void CopyFrom(const DataBufferGLES& source, uint64_t readOffset, uint64_t writeOffset, uint64_t length);
    void MarkModified();
    void MarkUsed();
    bool IsInFlight() const;
    // Back to the pool; the caller must not use the buffer afterwards.
    void Release();

    BufferTarget Kind() const { return DataBufferKindGLES(usage); }

    DataBufferPoolGLES* pool;
    uint32_t name = 0;
    uint64_t size;
    uint32_t usage;
    GLenum glUsage;
    bool allocated = false;
    bool mappedReadOnly = false;
    uint32_t allocatedFrame = 0, modifiedFrame = 0, usedFrame = 0;
};

class DataBufferPoolGLES
{
public:
    // The process's pool, made on first use; Destroy deletes its buffers and forgets it.
    static DataBufferPoolGLES& Get();
    static void Destroy();

    DataBufferPoolGLES() = default;
    ~DataBufferPoolGLES();
    DataBufferPoolGLES(const DataBufferPoolGLES&) = delete;
    DataBufferPoolGLES& operator=(const DataBufferPoolGLES&) = delete;

    DataBufferGLES* Acquire(uint64_t size, uint32_t usage, bool clear);
    void Release(DataBufferGLES* buffer);
    // Once per frame, from the device's frame end.
    void AdvanceFrame();
    // Deletes every pooled buffer; Abandon forgets them without GL calls (the context is gone).
    void Clear();
    void Abandon();

    size_t FreeCount(uint32_t usage) const { return free[usage].size(); }
    size_t PendingCount() const { return pending.size(); }

    uint32_t frame = 4;
    uint32_t finishedFrame = 0;

private:
    struct Fence
    {
        GLsync sync;
        uint32_t frame;
    };
    void Evict();

    std::vector<DataBufferGLES*> pending;
    std::multimap<uint64_t, DataBufferGLES*> free[kDataBufferUsageCount];
    std::list<Fence> fences;
};
