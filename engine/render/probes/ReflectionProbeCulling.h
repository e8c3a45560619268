// Reflection probes against a camera: a job per range of candidate probes tests each probe's box
// against the camera planes turned into the probe's rotation; a combine step packs the visible
// indices. The copy then appends the visible probes to the culling results.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/jobs/JobTypes.h"
#include "engine/core/math/AABB.h"
#include "engine/render/probes/ReflectionProbes.h"

struct CullingParameters;

struct VisibleReflectionProbe
{
    ProbeGPUData probe;
    AABB bounds;
    uint64_t index = 0;
    uint8_t marked = 0;
};

// visible needs room for count indices; visibleCount is written by the combine step, so both stay
// untouched until fence is synced.
void ScheduleReflectionProbeCullingJob(JobFence& fence, const JobFence& dependency, const CullingParameters& parameters, ProbeDataSet& probes,
                                       const uint32_t* candidates, size_t count, uint32_t* visible, size_t* visibleCount);
void CopyVisibleReflectionProbes(dynamic_array<VisibleReflectionProbe>& out, ProbeDataSet& probes, const uint32_t* visible, size_t visibleCount,
                                 const uint32_t* marked, size_t markedCount);
