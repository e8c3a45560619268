#include "engine/gfx/GeometryJobs.h"
#include "engine/gfx/DynamicVBO.h"
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>
#include "engine/core/jobs/JobBatchDispatcher.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/threads/CurrentThread.h"
#include "engine/core/threads/ReadWriteSpinLock.h"
#include "engine/core/memory/TempAllocScope.h"
#include "engine/core/text/StringFormat.h"
#include "engine/core/threads/SpinLock.h"
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GpuQueryManager.h"

namespace
{
constexpr size_t kSlotGrowth = 128;
constexpr int kJobsPerBatch = 64;

// What finishing a slot does: commit mapped buffer writes, or upload temporary memory to a
// compute buffer.
enum GeometryJobKind : uint8_t
{
    kGeometryJobBufferWrites = 0,
    kGeometryJobComputeBufferUpload = 1,
};

// What a scheduled job needs while it runs; owned by its slot until the slot is finished.
struct GeometryJobContext
{
    GeometryJobFunction jobFunction;
    GeometryJobCombineFunction combineFunction;
    GeometryJobDesc* descs;
    int count;
    BufferWriteJobFunction writeFunction;
    BufferWriteOutput* writeOutput;
    ComputeBufferUploadJobFunction uploadFunction;
    ComputeBufferUploadOutput* uploadOutput;
};

// For kind 1 the vertex side names the compute buffer and its byte count; the job fills the
// upload memory.
struct GeometryJobSlot
{
    GeometryJobKind kind;
    GfxDevice* device;
    JobFence fence;
    GfxBuffer* vertexBuffer;
    GfxBuffer* indexBuffer;
    void* uploadMemory;
    uint32_t vertexBytes;
    uint32_t indexBytes;
    GeometryJobContext* context;
    bool pending;
    bool unwritten; // the device could not map the fence's buffers: nothing to draw
};

struct GeometryJobTable
{
    std::vector<GeometryJobSlot> slots;
    std::vector<int32_t> remap;
    int32_t provisionalCounter = 0;   // main thread only
    std::atomic<int32_t> nextSlot{0};
    ReadWriteSpinLock arraysLock;     // readers against growth
    SpinLock finishLock;              // growth and finishing
};

GeometryJobTable& Table()
{
    static GeometryJobTable* s_Table = new GeometryJobTable();
    return *s_Table;
}

void GrowTo(std::vector<GeometryJobSlot>& slots, size_t needed)
{
    if (slots.size() >= needed)
        return;
    const size_t size = (needed + kSlotGrowth - 1) / kSlotGrowth * kSlotGrowth;
    slots.resize(size, GeometryJobSlot{});
}

// The slot of a fence, giving a provisional fence its slot on first sight; -1 for "no job", whose
// work is then done at once.
int32_t ResolveForScheduling(int32_t fence)
{
    if (fence == -1 || fence == kNoGeometryJob)
        return -1;
    GeometryJobTable& table = Table();
    int32_t slot = fence;
    if (uint32_t(fence) & kProvisionalGeometryJobBit)
    {
        const size_t provisional = size_t(uint32_t(fence) & ~kProvisionalGeometryJobBit);
        {
            SpinLock::AutoLock finish(table.finishLock);
            if (table.remap.size() <= provisional)
            {
                ReadWriteSpinLock::AutoWriteLock write(table.arraysLock);
                table.remap.resize(provisional + 1, -1);
            }
        }
        ReadWriteSpinLock::AutoReadLock read(table.arraysLock);
        if (table.remap[provisional] < 0)
            table.remap[provisional] = table.nextSlot.fetch_add(1);
        slot = table.remap[provisional];
    }
    SpinLock::AutoLock finish(table.finishLock);
    if (table.slots.size() <= size_t(slot))
    {
        ReadWriteSpinLock::AutoWriteLock write(table.arraysLock);
        GrowTo(table.slots, size_t(slot) + 1);
    }
    return slot;
}

// Commits a slot's writes; called with the finish lock held, after its job is done.
void FinishSlot(GeometryJobSlot& slot)
{
    if (slot.kind == kGeometryJobComputeBufferUpload)
    {
        if (slot.vertexBuffer != nullptr)
            slot.device->UpdateComputeBuffer(slot.vertexBuffer, slot.uploadMemory, slot.vertexBytes, 0);
        REDER_FREE(kMemTempJobAlloc, slot.uploadMemory);
    }
    if (slot.kind == kGeometryJobBufferWrites && slot.vertexBuffer != nullptr)
        slot.device->EndBufferWrite(slot.vertexBuffer, slot.vertexBytes);
    if (slot.kind == kGeometryJobBufferWrites && slot.indexBuffer != nullptr)
        slot.device->EndBufferWrite(slot.indexBuffer, slot.indexBytes);
    delete slot.context;
    slot = GeometryJobSlot{};
}

void RunGeometryJob(void* userData, uint32_t index)
{
    GeometryJobContext* context = static_cast<GeometryJobContext*>(userData);
    context->jobFunction(&context->descs[index]);
}

void RunBufferWriteJob(void* userData)
{
    GeometryJobContext* context = static_cast<GeometryJobContext*>(userData);
    context->writeFunction(context->writeOutput);
}

void RunComputeBufferUploadJob(void* userData)
{
    GeometryJobContext* context = static_cast<GeometryJobContext*>(userData);
    context->uploadFunction(context->uploadOutput);
}

void CombineGeometryJobs(void* userData)
{
    GeometryJobContext* context = static_cast<GeometryJobContext*>(userData);
    if (context->combineFunction != nullptr)
        context->combineFunction(context->descs, context->count);
}

bool IsSlotPending(GeometryJobTable& table, int32_t slotIndex)
{
    ReadWriteSpinLock::AutoReadLock read(table.arraysLock);
    return size_t(slotIndex) < table.slots.size() && table.slots[size_t(slotIndex)].pending;
}

// Waits for a slot's job, if one is pending, and commits it.
void FinishPendingSlot(GeometryJobTable& table, int32_t slotIndex)
{
    JobFence jobFence;
    {
        ReadWriteSpinLock::AutoReadLock read(table.arraysLock);
        if (size_t(slotIndex) >= table.slots.size() || !table.slots[size_t(slotIndex)].pending)
            return;
        jobFence = table.slots[size_t(slotIndex)].fence;
    }
    SyncFence(jobFence);
    ReadWriteSpinLock::AutoReadLock read(table.arraysLock);
    SpinLock::AutoLock finish(table.finishLock);
    GeometryJobSlot& slot = table.slots[size_t(slotIndex)];
    if (slot.pending)
        FinishSlot(slot);
}

uint32_t AlignUp(uint32_t value, uint32_t alignment)
{
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}
} // namespace

int32_t AllocGeometryJobFence(bool allowProvisional)
{
    GeometryJobTable& table = Table();
    if (allowProvisional && CurrentThread::IsMainThread())
        return int32_t(uint32_t(table.provisionalCounter++) | kProvisionalGeometryJobBit);
    ReadWriteSpinLock::AutoReadLock read(table.arraysLock);
    return table.nextSlot.fetch_add(1);
}

int32_t ResolveGeometryJobFence(int32_t fence)
{
    if (fence == -1 || fence == kNoGeometryJob)
        return -1;
    if (!(uint32_t(fence) & kProvisionalGeometryJobBit))
        return fence;
    GeometryJobTable& table = Table();
    const size_t provisional = size_t(uint32_t(fence) & ~kProvisionalGeometryJobBit);
    ReadWriteSpinLock::AutoReadLock read(table.arraysLock);
    return provisional < table.remap.size() ? table.remap[provisional] : -1;
}

bool IsGeometryJobUnwritten(int32_t fence)
{
    const int32_t slotIndex = ResolveGeometryJobFence(fence);
    if (slotIndex < 0)
        return false;
    GeometryJobTable& table = Table();
    ReadWriteSpinLock::AutoReadLock read(table.arraysLock);
    return size_t(slotIndex) < table.slots.size() && table.slots[size_t(slotIndex)].unwritten;
}

void ResetGeometryJobProvisionalCounter()
{
    Table().provisionalCounter = 0;
}

void DestroyGeometryJobTable()
{
    GeometryJobTable& table = Table();
    ReadWriteSpinLock::AutoWriteLock write(table.arraysLock);
    std::vector<GeometryJobSlot>().swap(table.slots);
    std::vector<int32_t>().swap(table.remap);
    table.provisionalCounter = 0;
    table.nextSlot = 0;
}

void GfxDevice::ScheduleGeometryJobs(int fence, GeometryJobFunction jobFunction, GeometryJobCombineFunction combineFunction,
                                     GeometryJobSetupFunction setupFunction, GeometryJobDesc* descs, int count, const ScratchChunk* vertices,
                                     const ScratchChunk* indices)
{
    if (count <= 0 || jobFunction == nullptr)
    {
        if (setupFunction != nullptr)
            setupFunction(JobFence());
        return;
    }
    const ScratchChunk vertexChunk = vertices != nullptr ? ResolveScratchChunk(*vertices) : ScratchChunk();
    const ScratchChunk indexChunk = indices != nullptr ? ResolveScratchChunk(*indices) : ScratchChunk();
    vertices = vertices != nullptr ? &vertexChunk : nullptr;
    indices = indices != nullptr ? &indexChunk : nullptr;
    uint32_t vertexBytes = 0, indexBytes = 0;
    for (int i = 0; i < count; ++i)
    {
        vertexBytes = AlignUp(vertexBytes, descs[i].vertexStride) + descs[i].vertexCount * descs[i].vertexStride;
        indexBytes = AlignUp(indexBytes, descs[i].indexStride) + descs[i].indexCount * descs[i].indexStride;
    }
    auto map = [&](const ScratchChunk* chunk, uint32_t bytes) -> uint8_t* {
        if (chunk == nullptr || chunk->buffer == nullptr || bytes == 0)
            return nullptr;
        if (chunk->mapped != nullptr)
            return static_cast<uint8_t*>(chunk->mapped);
        return static_cast<uint8_t*>(BeginBufferWrite(chunk->buffer, size_t(chunk->offsetWord), bytes));
    };
    uint8_t* vertexOut = map(vertices, vertexBytes);
    uint8_t* indexOut = map(indices, indexBytes);
    // Geometry that has no room is written by no job: each runs with null pointers, so it only
    // drops what it holds, and draws under the fence draw nothing.
    if ((vertexBytes != 0 && vertexOut == nullptr) || (indexBytes != 0 && indexOut == nullptr))
    {
        ErrorString(FormatString("ScheduleGeometryJobs: %u vertex and %u index bytes do not fit their buffers", vertexBytes, indexBytes).c_str());
        if (vertexOut != nullptr && vertices->mapped == nullptr)
            EndBufferWrite(vertices->buffer, 0);
        if (indexOut != nullptr && indices->mapped == nullptr)
            EndBufferWrite(indices->buffer, 0);
        const int32_t slotIndex = ResolveForScheduling(fence);
        if (slotIndex >= 0)
        {
            FinishPendingSlot(Table(), slotIndex);
            ReadWriteSpinLock::AutoReadLock read(Table().arraysLock);
            Table().slots[size_t(slotIndex)].unwritten = true;
        }
        if (setupFunction != nullptr)
            setupFunction(JobFence());
        for (int i = 0; i < count; ++i)
        {
            descs[i].vertexOut = nullptr;
            descs[i].indexOut = nullptr;
            jobFunction(&descs[i]);
        }
        if (combineFunction != nullptr)
            combineFunction(descs, count);
        return;
    }
    uint32_t vertexOffset = 0, indexOffset = 0;
    for (int i = 0; i < count; ++i)
    {
        vertexOffset = AlignUp(vertexOffset, descs[i].vertexStride);
        indexOffset = AlignUp(indexOffset, descs[i].indexStride);
        descs[i].vertexOut = vertexOut != nullptr ? vertexOut + vertexOffset : nullptr;
        descs[i].indexOut = indexOut != nullptr ? indexOut + indexOffset : nullptr;
        vertexOffset += descs[i].vertexCount * descs[i].vertexStride;
        indexOffset += descs[i].indexCount * descs[i].indexStride;
    }

    GeometryJobContext* context = new GeometryJobContext{jobFunction, combineFunction, descs, count, nullptr, nullptr, nullptr, nullptr};
    GeometryJobTable& table = Table();
    const int32_t slotIndex = ResolveForScheduling(fence);
    GeometryJobSlot filled{};
    filled.device = this;
    filled.vertexBuffer = vertexOut != nullptr && vertices->mapped == nullptr ? vertices->buffer : nullptr;
    filled.indexBuffer = indexOut != nullptr && indices->mapped == nullptr ? indices->buffer : nullptr;
    filled.vertexBytes = vertexBytes;
    filled.indexBytes = indexBytes;
    filled.context = context;
    filled.pending = true;

    if (GetJobQueue() == nullptr || slotIndex < 0)
    {
        // No workers (or no fence to wait on later): the same steps inline, then the slot is
        // finished at once.
        if (setupFunction != nullptr)
            setupFunction(JobFence());
        for (int i = 0; i < count; ++i)
            jobFunction(&descs[i]);
        CombineGeometryJobs(context);
        ReadWriteSpinLock::AutoReadLock read(table.arraysLock);
        SpinLock::AutoLock finish(table.finishLock);
        FinishSlot(filled);
        return;
    }
    // Fences taken on the main thread may meet a slot whose job from before the last frame end is
    // still pending: that job is finished first, never dropped.
    FinishPendingSlot(table, slotIndex);
    JobFence jobFence;
    ScheduleJobForEach(jobFence, RunGeometryJob, context, uint32_t(count), CombineGeometryJobs);
    filled.fence = jobFence;
    {
        ReadWriteSpinLock::AutoReadLock read(table.arraysLock);
        table.slots[size_t(slotIndex)] = filled;
    }
    if (setupFunction != nullptr)
        setupFunction(jobFence);
}

void GfxDevice::ScheduleBufferWriteJobs(BufferWriteJobFunction jobFunction, const BufferWriteJob* jobs, int count)
{
    GeometryJobTable& table = Table();
    // Jobs go to the workers in batches; what is left is kicked when the dispatcher goes.
    std::optional<JobBatchDispatcher> dispatcher;
    if (GetJobQueue() != nullptr)
        dispatcher.emplace(0, kJobsPerBatch);
    for (int i = 0; i < count; ++i)
    {
        const BufferWriteJob& job = jobs[i];
        if (jobFunction == nullptr || job.output == nullptr)
            continue;
        void* vertexWrite = job.vertexBuffer != nullptr ? BeginBufferWrite(job.vertexBuffer, job.vertexOffset, job.vertexSize) : nullptr;
        void* indexWrite = job.indexBuffer != nullptr ? BeginBufferWrite(job.indexBuffer, job.indexOffset, job.indexSize) : nullptr;
        // A range outside its buffer runs no job rather than one writing through null.
        if ((job.vertexBuffer != nullptr && vertexWrite == nullptr) || (job.indexBuffer != nullptr && indexWrite == nullptr))
        {
            ErrorString(FormatString("ScheduleBufferWriteJobs: job %d writes outside its buffers", i).c_str());
            if (vertexWrite != nullptr)
                EndBufferWrite(job.vertexBuffer, 0);
            if (indexWrite != nullptr)
                EndBufferWrite(job.indexBuffer, 0);
            continue;
        }
        *job.output = BufferWriteOutput{vertexWrite, indexWrite, job.vertexSize, job.indexSize};
        GeometryJobSlot filled{};
        filled.device = this;
        filled.vertexBuffer = job.vertexBuffer;
        filled.indexBuffer = job.indexBuffer;
        filled.vertexBytes = job.vertexSize;
        filled.indexBytes = job.indexSize;
        filled.pending = true;
        const int32_t slotIndex = ResolveForScheduling(job.fence);
        if (GetJobQueue() == nullptr || slotIndex < 0)
        {
            jobFunction(job.output);
            ReadWriteSpinLock::AutoReadLock read(table.arraysLock);
            SpinLock::AutoLock finish(table.finishLock);
            FinishSlot(filled);
            continue;
        }
        // A slot still pending may be one of this call's: its batch goes out before the wait.
        if (IsSlotPending(table, slotIndex))
        {
            dispatcher->KickJobs();
            FinishPendingSlot(table, slotIndex);
        }
        filled.context = new GeometryJobContext{nullptr, nullptr, nullptr, 0, jobFunction, job.output, nullptr, nullptr};
        dispatcher->ScheduleJobDepends(filled.fence, RunBufferWriteJob, filled.context, JobFence());
        ReadWriteSpinLock::AutoReadLock read(table.arraysLock);
        table.slots[size_t(slotIndex)] = filled;
    }
}

void GfxDevice::ScheduleComputeBufferUploadJobs(ComputeBufferUploadJobFunction jobFunction, GeometryJobSetupFunction setupFunction,
                                                const ComputeBufferUploadJob* uploads, int count)
{
    GeometryJobTable& table = Table();
    std::optional<JobBatchDispatcher> dispatcher;
    if (GetJobQueue() != nullptr)
        dispatcher.emplace(0, kJobsPerBatch);
    for (int i = 0; i < count; ++i)
    {
        const ComputeBufferUploadJob& upload = uploads[i];
        if (jobFunction == nullptr || upload.output == nullptr)
            continue;
        GeometryJobSlot filled{};
        filled.kind = kGeometryJobComputeBufferUpload;
        filled.device = this;
        filled.vertexBuffer = upload.buffer;
        filled.vertexBytes = upload.size;
        filled.uploadMemory = REDER_MALLOC_ALIGNED(kMemTempJobAlloc, upload.size, 16);
        filled.pending = true;
        *upload.output = ComputeBufferUploadOutput{filled.uploadMemory, upload.size};
        const int32_t slotIndex = ResolveForScheduling(upload.fence);
        if (GetJobQueue() == nullptr || slotIndex < 0)
        {
            if (setupFunction != nullptr)
                setupFunction(JobFence());
            jobFunction(upload.output);
            ReadWriteSpinLock::AutoReadLock read(table.arraysLock);
            SpinLock::AutoLock finish(table.finishLock);
            FinishSlot(filled);
            continue;
        }
        if (IsSlotPending(table, slotIndex))
        {
            dispatcher->KickJobs();
            FinishPendingSlot(table, slotIndex);
        }
        filled.context = new GeometryJobContext{nullptr, nullptr, nullptr, 0, nullptr, nullptr, jobFunction, upload.output};
        dispatcher->ScheduleJobDepends(filled.fence, RunComputeBufferUploadJob, filled.context, JobFence());
        {
            ReadWriteSpinLock::AutoReadLock read(table.arraysLock);
            table.slots[size_t(slotIndex)] = filled;
        }
        if (setupFunction != nullptr)
            setupFunction(filled.fence);
    }
}

void GfxDevice::EndGeometryJob(int* fence)
{
    if (fence == nullptr || *fence == -1 || *fence == kNoGeometryJob)
        return;
    const int32_t slotIndex = ResolveGeometryJobFence(*fence);
    *fence = kNoGeometryJob;
    if (slotIndex < 0)
        return;
    FinishPendingSlot(Table(), slotIndex);
}

void GfxDevice::EndAllGeometryJobs()
{
    GeometryJobTable& table = Table();
    std::vector<GeometryJobSlot> pending;
    {
        ReadWriteSpinLock::AutoWriteLock write(table.arraysLock);
        // Every slot, not only those below the counter: a fence taken on the main thread while the
        // render thread reset the counter lands above it.
        table.nextSlot = 0;
        for (size_t i = 0; i < table.slots.size(); ++i)
        {
            if (table.slots[i].pending)
                pending.push_back(table.slots[i]);
            table.slots[i] = GeometryJobSlot{};
        }
        std::fill(table.remap.begin(), table.remap.end(), -1);
    }
    for (GeometryJobSlot& slot : pending)
    {
        SyncFence(slot.fence);
        SpinLock::AutoLock finish(table.finishLock);
        FinishSlot(slot);
    }
}

void GfxDevice::EndGraphicsJobs()
{
    for (size_t i = m_PendingJobFences.size(); i-- > 0;)
    {
        if (m_PendingJobFences[i].group != nullptr)
            SyncFence(m_PendingJobFences[i]);
    }
    m_PendingJobFences.clear();
    CollectGpuQueryResults();
}

void GfxDevice::DrawBuffersWithOffsets(const ScratchChunk* vertices, int vertexStride, const ScratchChunk* indices, int indexStride,
                                       int geometryFence, const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration)
{
    if (IsGeometryJobUnwritten(geometryFence))
        return;
    int fence = geometryFence;
    EndGeometryJob(&fence);
    const ScratchChunk vertexChunk = vertices != nullptr ? ResolveScratchChunk(*vertices) : ScratchChunk();
    const ScratchChunk indexChunk = indices != nullptr ? ResolveScratchChunk(*indices) : ScratchChunk();
    vertices = vertices != nullptr ? &vertexChunk : nullptr;
    indices = indices != nullptr ? &indexChunk : nullptr;
    GfxBuffer* streams[2] = {vertices != nullptr ? vertices->buffer : nullptr, nullptr};
    int strides[2] = {vertexStride, 0};
    int streamCount = 1;
    const uint64_t vertexOffset = vertices != nullptr ? vertices->offsetWord : 0;
    const uint64_t indexOffset = indices != nullptr ? indices->offsetWord : 0;
    GfxBuffer* indexBuffer = indices != nullptr ? indices->buffer : nullptr;
    // Channels the declaration reads from stream 1 have no data in the chunk: they come from the
    // shared default vertex data, enough of it for the highest vertex drawn.
    auto addDefaultStream = [&](const DrawBuffersRange* drawn) {
        if (declaration == nullptr || !declaration->m_StreamUsed[1])
            return;
        int64_t highest = 0;
        for (int i = 0; i < rangeCount; ++i)
            highest = std::max(highest, int64_t(drawn[i].baseVertex) + int64_t(drawn[i].firstVertex) + int64_t(drawn[i].vertexCount));
        streams[1] = GetDefaultVertexBuffer(0, int(std::min<int64_t>(highest, INT32_MAX)));
        strides[1] = GetDefaultVertexStreamStride(0);
        streamCount = 2;
    };
    if (vertexOffset == 0 && indexOffset == 0)
    {
        addDefaultStream(ranges);
        DrawBuffers(indexBuffer, indexStride, streams, strides, streamCount, ranges, rangeCount, declaration);
        return;
    }
    TempAllocScope copy(sizeof(DrawBuffersRange) * size_t(rangeCount), alignof(DrawBuffersRange));
    DrawBuffersRange* rebased = copy.Get<DrawBuffersRange>();
    for (int i = 0; i < rangeCount; ++i)
    {
        rebased[i] = ranges[i];
        rebased[i].firstIndexByte += uint32_t(indexOffset);
        const uint32_t firstVertex = vertexStride > 0 ? uint32_t(vertexOffset / uint64_t(vertexStride)) : 0;
        if (indexBuffer != nullptr)
            rebased[i].baseVertex += int32_t(firstVertex);
        else
            rebased[i].firstVertex += firstVertex;
    }
    addDefaultStream(rebased);
    DrawBuffers(indexBuffer, indexStride, streams, strides, streamCount, rebased, rangeCount, declaration);
}
