#include "engine/render/lighting/ObjectLightLists.h"
#include <algorithm>
#include "engine/core/geometry/Intersection.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/jobs/ParallelFor.h"
#include "engine/gfx/GfxDeviceMatrixHelpers.h"
#include "engine/render/lighting/LightConstants.h"
#include "engine/render/lighting/LightData.h"

namespace
{
// One range job's output: its entries and the offsets of its renderers, relative to its entries.
struct ListJobOutput
{
    std::vector<int32_t> offsets;
    std::vector<ObjectLightEntry> lightEntries;
    std::vector<int32_t> probeEntries;
};

struct LightListJobData
{
    int renderingPath;
    const RendererCullRecord* renderers;
    uint32_t rendererCount;
    ObjectLightListLights lights;
    std::vector<bool> needsList;
    ParallelForRange ranges[kMaxParallelForJobs];
    int rangeCount;
    ListJobOutput jobs[kMaxParallelForJobs];
    PerObjectLightIndices* output;
};

struct ProbeListJobData
{
    const RendererCullRecord* renderers;
    uint32_t rendererCount;
    const ObjectLightListProbe* probes;
    uint32_t probeCount;
    ParallelForRange ranges[kMaxParallelForJobs];
    int rangeCount;
    ListJobOutput jobs[kMaxParallelForJobs];
    PerObjectProbeIndices* output;
};

bool MaterialNeedsLights(const ObjectLightListMaterial& material, int renderingPath)
{
    const int32_t queue = material.renderQueue >= 0 ? material.renderQueue : material.shaderQueue;
    const int32_t pass = renderingPath == 2 ? material.legacyDeferredPass : material.deferredShadingPass;
    return queue > 2500 || pass == -1;
}

bool RendererNeedsLightList(const RendererCullRecord& renderer, int renderingPath, int maxRenderTargets, bool mainLightBaked)
{
    if (renderingPath < 2)
        return true;
    // Devices with few render targets draw lightmapped objects forward.
    if (maxRenderTargets <= 4 && static_cast<int16_t>(renderer.lightmapIndex) != -1)
        return true;
    if (mainLightBaked && renderer.lightmapIndex < kLightmapIndexNotLightmapped)
        return true;
    if ((renderer.rendererFlags & kRendererForcesLightListMask) != 0)
        return true;
    for (uint32_t m = 0; m < renderer.materialCount; ++m)
    {
        if (MaterialNeedsLights(renderer.materials[m], renderingPath))
            return true;
    }
    return false;
}

float LightRange(const LightData& light)
{
    return light.GetRangeOrArea();
}

bool SpotReachesRenderer(const LightCullRecord& record, const RendererCullRecord& renderer)
{
    if (!IntersectAABBAABB(record.worldBox, renderer.worldBox))
        return false;
    const LightData& light = *record.light;
    const float range = LightRange(light);
    const float zNear = std::max(range * 0.00001f, 0.0001f);
    const float zFar = std::max(range, zNear + 0.0001f);
    Matrix4x4f projection;
    projection.SetPerspective(light.spotAngle, 1.0f, zNear, zFar);
    // Light space looks down +z; the projection looks down -z.
    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    const Matrix4x4f localToClip = projection * flipZ * light.worldToLocal * renderer.localToWorld;
    Plane planes[6];
    ExtractProjectionPlanes(localToClip, planes);
    return IntersectAABBPlanes(renderer.localBox, planes, 6);
}

bool PointReachesRenderer(const LightCullRecord& record, const RendererCullRecord& renderer)
{
    return IntersectSphereAABB(record.boundingSphere, renderer.worldBox) &&
           IntersectSphereTransformedAABB(renderer.localBox, renderer.localToWorld, static_cast<int>(renderer.transformType), record.boundingSphere);
}

void AddLightForObject(const LightCullRecord& record, int32_t lightIndex, const RendererCullRecord& renderer, std::vector<ObjectLightEntry>& entries)
{
    const LightData& light = *record.light;
    float key = record.importance;
    if (light.type == kLightDirectional)
    {
        if (light.shadowType != 0)
            key *= 16.0f;
    }
    else
    {
        const float range = LightRange(light);
        const float d2[4] = {SqrMagnitude(renderer.worldBox.GetCenter() - light.GetPosition()), 0.0f, 0.0f, 0.0f};
        const float r2[4] = {range * range, 1.0f, 1.0f, 1.0f};
        float attenuation[4];
        LightAttenuateApprox4(d2, r2, attenuation);
        key *= attenuation[0];
    }
    key += GetLightRenderModeImportanceBias(record.renderMode);
    entries.push_back({lightIndex, key});
}

void PerObjectLightsJob(void* userData, uint32_t jobIndex)
{
    LightListJobData& data = *static_cast<LightListJobData*>(userData);
    const ParallelForRange& range = data.ranges[jobIndex];
    ListJobOutput& out = data.jobs[jobIndex];
    for (int64_t k = 0; k < range.count; ++k)
    {
        const size_t i = static_cast<size_t>(range.first + k);
        const int32_t start = static_cast<int32_t>(out.lightEntries.size());
        out.offsets[k] = start;
        if (!data.needsList[i])
            continue;
        const RendererCullRecord& renderer = data.renderers[i];
        const uint32_t layerBit = 1u << (renderer.layer & 31);
        const bool lightmapped = renderer.lightmapIndex <= 0xFFFD;
        bool invisibleAdded = false;
        int32_t lightIndex = 0;
        for (int group = 0; group < 5; ++group)
        {
            for (uint32_t g = 0; g < data.lights.groupCounts[group]; ++g, ++lightIndex)
            {
                const LightCullRecord& record = data.lights.lights[lightIndex];
                if ((lightmapped && record.baked != 0) || (record.cullingMask & layerBit) == 0)
                    continue;
                const LightType type = record.light->type;
                bool reaches = type == kLightDirectional;
                if (type == kLightPoint)
                    reaches = PointReachesRenderer(record, renderer);
                else if (type != kLightDirectional)
                    reaches = SpotReachesRenderer(record, renderer);
                if (!reaches)
                    continue;
                AddLightForObject(record, lightIndex, renderer, out.lightEntries);
                invisibleAdded |= group >= 3;
            }
        }
        std::sort(out.lightEntries.begin() + start, out.lightEntries.end(),
                  [](const ObjectLightEntry& a, const ObjectLightEntry& b) { return a.key > b.key; });
        if (invisibleAdded)
            out.offsets[k] = static_cast<int32_t>(static_cast<uint32_t>(start) | kObjectLightListInvisibleBit);
    }
}

void CombinePerObjectLights(void* userData)
{
    LightListJobData* data = static_cast<LightListJobData*>(userData);
    PerObjectLightIndices& output = *data->output;
    size_t total = 0;
    for (int j = 0; j < data->rangeCount; ++j)
        total += data->jobs[j].lightEntries.size();
    output.entries.clear();
    output.entries.reserve(total);
    output.offsets.assign(data->rendererCount + 1, 0);
    size_t at = 0;
    for (int j = 0; j < data->rangeCount; ++j)
    {
        const ListJobOutput& job = data->jobs[j];
        const uint32_t base = static_cast<uint32_t>(output.entries.size());
        for (const int32_t offset : job.offsets)
        {
            const uint32_t value = static_cast<uint32_t>(offset);
            output.offsets[at++] = static_cast<int32_t>((value & kObjectLightListInvisibleBit) | ((value & ~kObjectLightListInvisibleBit) + base));
        }
        output.entries.insert(output.entries.end(), job.lightEntries.begin(), job.lightEntries.end());
    }
    output.offsets[data->rendererCount] = static_cast<int32_t>(output.entries.size());
    delete data;
}

bool BoxesTouch(const AABB& a, const AABB& b)
{
    const Vector3f d = a.GetCenter() - b.GetCenter();
    const Vector3f e = a.GetExtent() + b.GetExtent();
    return std::fabs(d.x) <= e.x && std::fabs(d.y) <= e.y && std::fabs(d.z) <= e.z;
}

void PerObjectReflectionProbesJob(void* userData, uint32_t jobIndex)
{
    ProbeListJobData& data = *static_cast<ProbeListJobData*>(userData);
    const ParallelForRange& range = data.ranges[jobIndex];
    ListJobOutput& out = data.jobs[jobIndex];
    for (int64_t k = 0; k < range.count; ++k)
    {
        const RendererCullRecord& renderer = data.renderers[range.first + k];
        out.offsets[k] = static_cast<int32_t>(out.probeEntries.size());
        if (renderer.probeUsage == 0)
            continue;
        if (renderer.fixedProbeID != kNoFixedProbe)
        {
            const int64_t wanted = static_cast<int16_t>(renderer.fixedProbeID);
            const ObjectLightListProbe* end = data.probes + data.probeCount;
            const ObjectLightListProbe* found = std::find_if(data.probes, end, [&](const ObjectLightListProbe& p) { return p.identifier == wanted; });
            if (found != end)
            {
                out.probeEntries.push_back(static_cast<int32_t>(found - data.probes));
                continue;
            }
        }
        for (uint32_t p = 0; p < data.probeCount; ++p)
        {
            if (BoxesTouch(data.probes[p].worldBox, renderer.worldBox))
                out.probeEntries.push_back(static_cast<int32_t>(p));
        }
    }
}

void CombinePerObjectReflectionProbes(void* userData)
{
    ProbeListJobData* data = static_cast<ProbeListJobData*>(userData);
    PerObjectProbeIndices& output = *data->output;
    output.entries.clear();
    output.offsets.assign(data->rendererCount + 1, 0);
    size_t at = 0;
    for (int j = 0; j < data->rangeCount; ++j)
    {
        const ListJobOutput& job = data->jobs[j];
        const int32_t base = static_cast<int32_t>(output.entries.size());
        for (const int32_t offset : job.offsets)
            output.offsets[at++] = offset + base;
        output.entries.insert(output.entries.end(), job.probeEntries.begin(), job.probeEntries.end());
    }
    output.offsets[data->rendererCount] = static_cast<int32_t>(output.entries.size());
    delete data;
}

int SplitRenderers(ParallelForRange* ranges, uint32_t renderers, uint64_t otherCount, uint64_t pairsPerJob)
{
    const uint64_t jobsWanted = (renderers * otherCount + pairsPerJob - 1) / pairsPerJob;
    const int64_t minPerJob = jobsWanted == 0 ? 1 : std::max<int64_t>(static_cast<int64_t>(renderers / jobsWanted), 1);
    return SetupParallelForJobCount(ranges, renderers, minPerJob);
}

// Without a job queue the ranges and the combine step run here.
void RunOrSchedule(JobFence& fence, JobForEachFunction job, JobFunction combine, void* data, int rangeCount)
{
    if (GetJobQueue() == nullptr)
    {
        for (int j = 0; j < rangeCount; ++j)
            job(data, static_cast<uint32_t>(j));
        combine(data);
        return;
    }
    ScheduleJobForEach(fence, job, data, static_cast<uint32_t>(rangeCount), combine);
}
}

void BuildPerObjectLightLists(int renderingPath, int maxRenderTargets, const RendererCullRecord* renderers, uint32_t rendererCount,
                              const ObjectLightListLights& lights, PerObjectLightIndices& output)
{
    const uint32_t lightCount = lights.Total();
    if (rendererCount == 0 || lightCount == 0)
        return;
    SyncFence(output.fence);
    LightListJobData* data = new LightListJobData();
    data->renderingPath = renderingPath;
    data->renderers = renderers;
    data->rendererCount = rendererCount;
    data->lights = lights;
    data->output = &output;
    // The main light is the first directional one.
    const bool mainLightBaked = lights.groupCounts[0] > 0 && lights.lights[0].baked == 1;
    data->needsList.resize(rendererCount);
    for (uint32_t i = 0; i < rendererCount; ++i)
        data->needsList[i] = RendererNeedsLightList(renderers[i], renderingPath, maxRenderTargets, mainLightBaked);
    data->rangeCount = SplitRenderers(data->ranges, rendererCount, lightCount, 500);
    for (int j = 0; j < data->rangeCount; ++j)
    {
        data->jobs[j].offsets.resize(static_cast<size_t>(data->ranges[j].count));
        data->jobs[j].lightEntries.reserve(static_cast<size_t>(data->ranges[j].count) * 5);
    }
    RunOrSchedule(output.fence, PerObjectLightsJob, CombinePerObjectLights, data, data->rangeCount);
}

void BuildPerObjectReflectionProbeLists(const RendererCullRecord* renderers, uint32_t rendererCount, const ObjectLightListProbe* probes,
                                        uint32_t probeCount, PerObjectProbeIndices& output)
{
    if (rendererCount == 0 || probeCount == 0)
        return;
    SyncFence(output.fence);
    ProbeListJobData* data = new ProbeListJobData();
    data->renderers = renderers;
    data->rendererCount = rendererCount;
    data->probes = probes;
    data->probeCount = probeCount;
    data->output = &output;
    data->rangeCount = SplitRenderers(data->ranges, rendererCount, probeCount, 2000);
    for (int j = 0; j < data->rangeCount; ++j)
    {
        data->jobs[j].offsets.resize(static_cast<size_t>(data->ranges[j].count));
        data->jobs[j].probeEntries.reserve(static_cast<size_t>(data->ranges[j].count) * 2);
    }
    RunOrSchedule(output.fence, PerObjectReflectionProbesJob, CombinePerObjectReflectionProbes, data, data->rangeCount);
}
