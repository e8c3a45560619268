#include "engine/render/probes/ReflectionProbeCulling.h"
#include <cmath>
#include "engine/core/geometry/Intersection.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/jobs/ParallelFor.h"
#include "engine/render/culling/CullResults.h"

namespace
{
struct ProbeCullingWork
{
    CullingParameters parameters;
    ProbeDataSet* probes;
    const uint32_t* candidates;
    uint32_t* visible;
    size_t* visibleCount;
    ParallelForRange ranges[kMaxParallelForJobs];
    int rangeCount;
    // Per range: the visible indices it found, written at the front of its own part of visible.
    size_t found[kMaxParallelForJobs];
};

bool IsProbeVisible(const CullingParameters& parameters, const ProbeGPUData& probe, const AABB& bounds)
{
    const Matrix4x4f& m = probe.probeToWorld;
    Vector3f axes[3];
    for (int c = 0; c < 3; ++c)
    {
        Vector3f axis(m.Get(0, c), m.Get(1, c), m.Get(2, c));
        const float length = std::sqrt(Dot(axis, axis));
        axes[c] = length > 0.0f ? axis / length : axis;
    }
    const Vector3f p(m.Get(0, 3), m.Get(1, 3), m.Get(2, 3));
    Plane planes[6];
    const int count = parameters.planeCount < 6 ? parameters.planeCount : 6;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& n = parameters.planes[i].normal;
        const Vector3f rotated(Dot(axes[0], n), Dot(axes[1], n), Dot(axes[2], n));
        const float length = std::sqrt(Dot(rotated, rotated));
        const float s = length > 0.0f ? 1.0f / length : 0.0f;
        planes[i] = Plane(rotated * s, s * (parameters.planes[i].distance + Dot(n, p) - Dot(rotated, p)));
    }
    return IntersectAABBPlanes(bounds, planes, count);
}

void CullProbeRange(void* userData, uint32_t rangeIndex)
{
    ProbeCullingWork& work = *static_cast<ProbeCullingWork*>(userData);
    const ParallelForRange& range = work.ranges[rangeIndex];
    size_t found = 0;
    Mutex::AutoLock lock(work.probes->mutex);
    for (int64_t i = range.first; i < range.first + range.count; ++i)
    {
        const uint32_t index = work.candidates[i];
        if (index >= work.probes->gpu.size())
            continue;
        if (IsProbeVisible(work.parameters, work.probes->gpu[index], work.probes->bounds[index]))
            work.visible[size_t(range.first) + found++] = index;
    }
    work.found[rangeIndex] = found;
}

void CombineProbeRanges(void* userData)
{
    ProbeCullingWork* work = static_cast<ProbeCullingWork*>(userData);
    size_t total = 0;
    for (int r = 0; r < work->rangeCount; ++r)
    {
        const uint32_t* from = work->visible + work->ranges[r].first;
        for (size_t i = 0; i < work->found[r]; ++i)
            work->visible[total++] = from[i];
    }
    *work->visibleCount = total;
    delete work;
}
} // namespace

void ScheduleReflectionProbeCullingJob(JobFence& fence, const JobFence& dependency, const CullingParameters& parameters, ProbeDataSet& probes,
                                       const uint32_t* candidates, size_t count, uint32_t* visible, size_t* visibleCount)
{
    ProbeCullingWork* work = new ProbeCullingWork();
    work->parameters = parameters;
    work->probes = &probes;
    work->candidates = candidates;
    work->visible = visible;
    work->visibleCount = visibleCount;
    work->rangeCount = SetupParallelForJobCount(work->ranges, int64_t(count), 16);
    if (work->rangeCount == 0)
    {
        *visibleCount = 0;
        delete work;
        return;
    }
    // Without a job queue (tools, tests, a player started without workers) the ranges run here.
    if (GetJobQueue() == nullptr)
    {
        SyncFenceNoClear(dependency);
        for (int r = 0; r < work->rangeCount; ++r)
            CullProbeRange(work, uint32_t(r));
        CombineProbeRanges(work);
        return;
    }
    ScheduleJobForEachDepends(fence, CullProbeRange, work, uint32_t(work->rangeCount), dependency, CombineProbeRanges);
}

void CopyVisibleReflectionProbes(dynamic_array<VisibleReflectionProbe>& out, ProbeDataSet& probes, const uint32_t* visible, size_t visibleCount,
                                 const uint32_t* marked, size_t markedCount)
{
    Mutex::AutoLock lock(probes.mutex);
    out.reserve(out.size() + visibleCount);
    dynamic_array<uint8_t> isMarked(probes.gpu.size(), uint8_t(0), kMemTempAlloc);
    for (size_t i = 0; i < markedCount; ++i)
        if (marked[i] < isMarked.size())
            isMarked[marked[i]] = 1;
    for (size_t i = 0; i < visibleCount; ++i)
    {
        const uint32_t index = visible[i];
        if (index >= probes.gpu.size())
            continue;
        VisibleReflectionProbe& record = out.emplace_back();
        record.probe = probes.gpu[index];
        record.bounds = probes.bounds[index];
        record.index = index;
        record.marked = isMarked[index];
    }
}
