#include "engine/gfx/gles/DataBufferGLES.h"
#include <algorithm>
#include "engine/core/logging/LogAssert.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"

namespace
{
DataBufferPoolGLES* s_DataBufferPool = nullptr;

constexpr GLenum kDataBufferGLUsages[kDataBufferUsageCount] = {
    GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_STREAM_DRAW, GL_STATIC_COPY, GL_STATIC_DRAW, GL_DYNAMIC_DRAW,
    GL_STREAM_DRAW, GL_STATIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW, GL_DYNAMIC_DRAW,
};

GLenum DataBufferGLUsage(uint32_t usage)
{
    if (usage < kDataBufferUsageCount)
        return kDataBufferGLUsages[usage];
    PrintConsole("ERROR: Invalid DataBufferGLES usage: %d\n", int(usage));
    return GL_DYNAMIC_DRAW;
}

// Sizes of usages that are written whole every time are matched exactly.
bool IsExactDataBufferUsage(uint32_t usage)
{
    return usage == kDataBufferDynamicVertex || usage == kDataBufferDynamicIndex || usage == kDataBufferCompute;
}
} // namespace

BufferTarget DataBufferKindGLES(uint32_t usage)
{
    const GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    const BufferTarget fallback = gles.hasCopyBuffer ? kCopyWriteBuffer : kArrayBuffer;
    if (usage <= kDataBufferStreamVertex || usage >= kDataBufferUsageCount)
        return gles.typedBufferTargets ? kArrayBuffer : fallback;
    if (usage >= kDataBufferStaticIndex && usage <= kDataBufferStreamIndex)
        return gles.typedBufferTargets ? kElementArrayBuffer : (gles.hasCopyBuffer ? kCopyWriteBuffer : kElementArrayBuffer);
    return fallback;
}

DataBufferGLES::DataBufferGLES(DataBufferPoolGLES& owner, uint64_t bytes, uint32_t use, bool clear)
    : pool(&owner), size(bytes), usage(use), glUsage(DataBufferGLUsage(use))
{
    if (clear)
    {
        Recreate(size, nullptr);
        gGL->ClearBuffer(name, Kind(), 0, int64_t(size));
    }
}

DataBufferGLES::~DataBufferGLES()
{
    if (name != 0)
        gGL->DeleteBuffer(name);
}

void DataBufferGLES::Recreate(uint64_t newSize, const void* data)
{
    if (name == 0)
        name = gGL->CreateBuffer(Kind(), int64_t(newSize), data, glUsage);
    else
        gGL->BufferData(name, Kind(), int64_t(newSize), data, glUsage);
    size = newSize;
    allocatedFrame = pool->frame;
    allocated = true;
}

void DataBufferGLES::EnsureSize(uint64_t request)
{
    if (!allocated || size < request)
        Recreate(request, nullptr);
}

void DataBufferGLES::Upload(uint64_t offset, uint64_t length, const void* data)
{
    if (!allocated)
    {
        if (offset == 0 && length == size)
        {
            Recreate(size, data);
            return;
        }
        Recreate(size, nullptr);
    }
    if (data != nullptr)
        gGL->BufferSubData(name, Kind(), int64_t(offset), int64_t(length), data);
    modifiedFrame = pool->frame;
}

void* DataBufferGLES::Map(uint64_t offset, uint64_t length, GLbitfield access)
{
    if (!allocated)
        Recreate(size, nullptr);
    mappedReadOnly = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0;
    return gGL->MapBuffer(name, Kind(), int64_t(offset), int64_t(length), access);
}

void DataBufferGLES::FlushMapped(uint64_t offset, uint64_t length)
{
    if (GetGraphicsCapsGLES().hasMapBufferRange)
        gGL->FlushMappedBuffer(name, Kind(), int64_t(offset), int64_t(length));
}

void DataBufferGLES::Unmap()
{
    gGL->UnmapBuffer(name, Kind());
    if (!mappedReadOnly)
        modifiedFrame = pool->frame;
}

void DataBufferGLES::CopyFrom(const DataBufferGLES& source, uint64_t readOffset, uint64_t writeOffset, uint64_t length)
{
    if (!allocated)
        Recreate(size, nullptr);
    gGL->CopyBuffer(source.name, name, int64_t(readOffset), int64_t(writeOffset), int64_t(length));
    modifiedFrame = pool->frame;
}

void DataBufferGLES::MarkModified()
{
    modifiedFrame = pool->frame;
}

void DataBufferGLES::MarkUsed()
{
    usedFrame = pool->frame;
}

bool DataBufferGLES::IsInFlight() const
{
    return pool->frame >= usedFrame && pool->finishedFrame < usedFrame;
}

void DataBufferGLES::Release()
{
    pool->Release(this);
}

DataBufferPoolGLES& DataBufferPoolGLES::Get()
{
    if (s_DataBufferPool == nullptr)
        s_DataBufferPool = new DataBufferPoolGLES();
    return *s_DataBufferPool;
}

void DataBufferPoolGLES::Destroy()
{
    delete s_DataBufferPool;
    s_DataBufferPool = nullptr;
}

DataBufferPoolGLES::~DataBufferPoolGLES()
{
    Clear();
}

DataBufferGLES* DataBufferPoolGLES::Acquire(uint64_t request, uint32_t usage, bool clear)
{
    const uint64_t minimum = GetGraphicsCapsGLES().bufferAlignment;
    const bool exact = IsExactDataBufferUsage(usage);
    const uint64_t search = exact ? request : std::max(request, minimum);
    const uint64_t allowance = exact ? request : std::max((request * 3) >> 1, minimum);
    if (usage < kDataBufferUsageCount)
    {
        auto found = free[usage].lower_bound(search);
        if (found != free[usage].end() && found->first <= allowance)
        {
            DataBufferGLES* buffer = found->second;
            free[usage].erase(found);
            if (clear)
            {
                // A buffer released before its first upload has no storage to zero yet.
                if (!buffer->allocated)
                    buffer->Recreate(buffer->size, nullptr);
                gGL->ClearBuffer(buffer->name, buffer->Kind(), 0, int64_t(request));
            }
            return buffer;
        }
    }
    return new DataBufferGLES(*this, search, usage, clear);
}

void DataBufferPoolGLES::Release(DataBufferGLES* buffer)
{
    if (buffer == nullptr)
        return;
    // Buffers of an invalid usage have no free list to wait in.
    if (buffer->usage >= kDataBufferUsageCount)
        delete buffer;
    else if (buffer->IsInFlight())
        pending.push_back(buffer);
    else
        free[buffer->usage].emplace(buffer->size, buffer);
}

void DataBufferPoolGLES::AdvanceFrame()
{
    if (GetGraphicsCapsGLES().isES3OrDesktop)
    {
        while (!fences.empty() && gGL->gl.glClientWaitSync(fences.front().sync, 0, 0) == GL_ALREADY_SIGNALED)
        {
            finishedFrame = fences.front().frame;
            gGL->gl.glDeleteSync(fences.front().sync);
            fences.pop_front();
        }
        fences.push_back({gGL->gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), frame});
    }
    else
        ++finishedFrame;
    ++frame;

    for (size_t i = 0; i < pending.size();)
    {
        DataBufferGLES* buffer = pending[i];
        if (buffer->IsInFlight())
        {
            ++i;
            continue;
        }
        free[buffer->usage].emplace(buffer->size, buffer);
        pending[i] = pending.back();
        pending.pop_back();
    }
    if (frame % 10 == 0)
        Evict();
}

void DataBufferPoolGLES::Evict()
{
    // Big buffers go after about 9 unused frames, small ones after about 59.
    for (auto& buffers : free)
        for (auto it = buffers.begin(); it != buffers.end();)
        {
            DataBufferGLES* buffer = it->second;
            const float age = float(frame - buffer->usedFrame);
            const float score = age + std::min(float(buffer->size) * (1.0f / 6000.0f), 50.0f);
            if (score >= 59.0f && !buffer->IsInFlight())
            {
                delete buffer;
                it = buffers.erase(it);
            }
            else
                ++it;
        }
}

void DataBufferPoolGLES::Clear()
{
    for (const Fence& fence : fences)
        gGL->gl.glDeleteSync(fence.sync);
    fences.clear();
    for (DataBufferGLES* buffer : pending)
        delete buffer;
    pending.clear();
    for (auto& buffers : free)
    {
        for (auto& entry : buffers)
            delete entry.second;
        buffers.clear();
    }
}

void DataBufferPoolGLES::Abandon()
{
    for (DataBufferGLES* buffer : pending)
        buffer->name = 0;
    for (auto& buffers : free)
        for (auto& entry : buffers)
            entry.second->name = 0;
    // Sync objects died with the context too.
    fences.clear();
    Clear();
}
