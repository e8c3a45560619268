// One view's strips of one renderer kind (lines or trails): the job descriptions and the kind's
// job data in one temporary block, each strip at the next multiple of its stride in one transient
// vertex buffer, one geometry job per strip. The device frees the block when the jobs are done.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/render/loops/RenderNodeDraw.h"

class GfxDevice;

class StripBatch
{
public:
    StripBatch(int capacity, size_t jobDataSize);
    // Frees the block unless the device took it.
    ~StripBatch();
    StripBatch(const StripBatch&) = delete;
    StripBatch& operator=(const StripBatch&) = delete;

    // The next strip's job data (filled before Add) and an added strip's.
    template<class JobData>
    JobData& NextJob() { return JobAt<JobData>(m_Count); }
    template<class JobData>
    JobData& JobAt(int index) { return *reinterpret_cast<JobData*>(m_JobData + size_t(index) * m_JobDataSize); }

    // Places the strip with the job data filled last.
    void Add(LineGeometry& geometry, uint32_t stride, uint64_t vertices, bool lightingData);
    int GetCount() const { return m_Count; }
    // One buffer for every strip and the jobs; false without strips or without a buffer: the
    // strips are emptied, nothing is scheduled and the caller drops what its job data hold. The
    // device calls SETUP, when given, with the jobs' fence (GfxDevice::ScheduleGeometryJobs).
    bool Schedule(GfxDevice& device, GeometryJobFunction job, GeometryJobSetupFunction setup = nullptr);

private:
    void* m_Block;
    GeometryJobDesc* m_Descs;
    uint8_t* m_JobData;
    size_t m_JobDataSize;
    int m_Count = 0;
    uint64_t m_Bytes = 0;
    dynamic_array<LineGeometry*> m_Strips;
};
