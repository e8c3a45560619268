#include "engine/render/lines/StripBatch.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GeometryJobs.h"
#include "engine/gfx/GfxDevice.h"

namespace
{
// The block starts with the job descriptions.
void ReleaseGeometryJobData(GeometryJobDesc* descs, int)
{
    REDER_FREE(kMemTempJobAlloc, descs);
}
} // namespace

StripBatch::StripBatch(int capacity, size_t jobDataSize) : m_JobDataSize(jobDataSize), m_Strips(kMemTempAlloc)
{
    m_Block = REDER_MALLOC(kMemTempJobAlloc, (sizeof(GeometryJobDesc) + jobDataSize) * size_t(capacity > 0 ? capacity : 1));
    m_Descs = static_cast<GeometryJobDesc*>(m_Block);
    m_JobData = reinterpret_cast<uint8_t*>(m_Descs + capacity);
    m_Strips.reserve(size_t(capacity > 0 ? capacity : 0));
}

StripBatch::~StripBatch()
{
    if (m_Block != nullptr)
        REDER_FREE(kMemTempJobAlloc, m_Block);
}

void StripBatch::Add(LineGeometry& geometry, uint32_t stride, uint64_t vertices, bool lightingData)
{
    GeometryJobDesc& desc = m_Descs[m_Count];
    desc = GeometryJobDesc();
    desc.vertexCount = uint32_t(vertices);
    desc.vertexStride = stride;
    desc.indexStride = 2;
    desc.userData = uint64_t(reinterpret_cast<uintptr_t>(m_JobData + size_t(m_Count) * m_JobDataSize));
    m_Bytes = (m_Bytes + stride - 1) / stride * stride;
    geometry.byteOffset = int32_t(m_Bytes);
    geometry.vertexCount = int32_t(vertices);
    geometry.hasNormalsAndTangents = lightingData;
    m_Bytes += stride * vertices;
    m_Strips.push_back(&geometry);
    ++m_Count;
}

bool StripBatch::Schedule(GfxDevice& device, GeometryJobFunction job, GeometryJobSetupFunction setup)
{
    ScratchBufferHandle buffer;
    // A batch past 4 GiB cannot be one buffer.
    if (m_Count > 0 && m_Bytes <= UINT32_MAX)
        buffer = AllocateTransientGeometryBuffer(device, kScratchVertex, uint32_t(m_Bytes));
    // A buffer the device cannot map gets no jobs: the strips draw nothing.
    if (m_Count == 0 || buffer.buffer == nullptr || buffer.mapped == nullptr)
    {
        for (LineGeometry* strip : m_Strips)
            strip->vertexCount = 0;
        return false;
    }
    // The device maps the buffer for the jobs and ends the write once they are done.
    EndTransientGeometryWrite(device, buffer, 0);
    ScratchChunk chunk;
    chunk.buffer = buffer.buffer;
    const int32_t fence = AllocGeometryJobFence(true);
    for (LineGeometry* strip : m_Strips)
    {
        strip->chunk = chunk;
        strip->geometryFence = fence;
    }
    device.ScheduleGeometryJobs(fence, job, ReleaseGeometryJobData, setup, m_Descs, m_Count, &chunk, nullptr);
    m_Block = nullptr;
    return true;
}
