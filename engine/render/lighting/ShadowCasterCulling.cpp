#include "engine/render/lighting/ShadowCasterCulling.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/core/geometry/Intersection.h"
#include "engine/core/geometry/Primitives.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/jobs/ParallelFor.h"
#include "engine/render/camera/CameraCullingParameters.h"
#include "engine/render/culling/CullResults.h"

int CalculateCasterRangeCount(int64_t renderers, int workerCount)
{
    return ComputeParallelForJobCount(renderers, kMinCastersPerRange, workerCount);
}

void CombineLayerShadowDistances(const float camera[32], const LightData& light, float out[32])
{
    for (int i = 0; i < 32; ++i)
    {
        if (!light.hasLayerShadowDistances)
        {
            out[i] = camera[i];
            continue;
        }
        const float inf = std::numeric_limits<float>::infinity();
        const float a = camera[i] == 0.0f ? inf : camera[i];
        const float b = light.layerShadowCullDistances[i] == 0.0f ? inf : light.layerShadowCullDistances[i];
        const float m = std::min(a, b);
        out[i] = m == inf ? 0.0f : m;
    }
}

void CalculateLightCasterCullingParameters(const ActiveLight& light, const ShadowCullData& data, ShadowCasterCull& out)
{
    const Vector3f lightVector = light.type == kLightDirectional ? light.light->GetDirection() : light.light->GetPosition();
    const bool skip[6] = {};
    CalculateCasterCullingPlanes(data.orthographic, data.shadowCullPlanes, data.shadowRangeClipToWorld, data.cameraPosition, light.type,
                                 lightVector, skip, 1.0f, data.shadowDistance / data.shadowRangeFar, out.planes);
    out.cullingMask = data.cullingMask & light.light->cullingMask;
}

namespace
{
struct LightVolume
{
    LightType type;
    LightSphere sphere;
    Plane spotPlanes[6];
    float layerDistances[32];
};

void MakeLightVolume(const ActiveLight& light, const ShadowCullData& data, LightVolume& volume)
{
    volume.type = light.type;
    volume.sphere = light.boundingSphere;
    CombineLayerShadowDistances(data.layerCullDistances, *light.light, volume.layerDistances);
    if (light.type != kLightSpot)
        return;
    Matrix4x4f projection;
    projection.SetPerspective(light.light->spotAngle, 1.0f, 1e-4f, light.light->GetRangeOrArea());
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    projection *= flip;
    projection *= light.light->worldToLocal;
    ExtractProjectionPlanes(projection, volume.spotPlanes);
}

// One light's job data: everything its range jobs read, copied so the caller's snapshot may go,
// and each job's (list, range). All lists of a light are one job group whose combine step
// compacts every list, so the light's fence is that group's.
struct LightCasterWork
{
    ShadowCasterCull* cull;
    ShadowCullData data;
    LightVolume volume;
    // What the kernels read: the light's caster planes and masks, and its caster filter.
    SceneCullingParameters parameters;
    CasterCullValues values;
    CasterFilterInput filter;
    ShadowCasterList lists[kShadowCasterListCount];
    CustomCullingCallback customCull;
    void* customCullUserData;
    bool wantBounds;
    int rangeCount[kShadowCasterListCount];
    ParallelForRange ranges[kShadowCasterListCount][kMaxParallelForJobs];
    MinMaxAABB rangeBounds[kShadowCasterListCount][kMaxParallelForJobs];
    int jobCount;
    uint8_t jobList[kShadowCasterListCount * kMaxParallelForJobs];
    uint8_t jobRange[kShadowCasterListCount * kMaxParallelForJobs];
};

// The kernels' view of one light: its caster planes against the camera's masks, then the filter
// of its kind with the camera's shadow distance and the light's layer distances. Lightmapped
// casters are left out where the light's shadows from them are baked.
void SetupCasterKernels(LightCasterWork& work, const LightData& light, const ShadowCasterScene& scene)
{
    const CasterCullingPlanes& planes = work.cull->planes;
    SceneCullingParameters& parameters = work.parameters;
    std::copy(planes.planes, planes.planes + planes.count, parameters.planes);
    parameters.planeCount = planes.count;
    parameters.layerMask = work.cull->cullingMask;
    parameters.sceneMask = scene.sceneMask;
    parameters.layerDistanceMode = kLayerDistanceNone;
    parameters.lodDataSets = scene.lodDataSets;

    const ShadowCullData& data = work.data;
    CasterCullValues& values = work.values;
    values.eyePosition = data.cameraPosition;
    values.layerCullPlaneOffset = data.farPlaneBase;
    values.shadowDistancePlane = data.shadowCullPlanes[kCullingPlaneFar];
    values.shadowSphereCenter = data.shadowCullCenter;
    values.shadowSphereRadius = data.shadowCullRadius;
    values.shadowSphereSquaredRadius = data.shadowCullSquaredRadius;
    values.useSphereCulling = data.useSphereCulling;
    values.sphericalLayerCulling = data.layerCullSpherical;

    CasterFilterInput& filter = work.filter;
    filter.cullValues = &values;
    filter.layerCullDistances = work.volume.layerDistances;
    filter.layerMask = work.cull->cullingMask;
    filter.skipLightmapped = GetShadowCasterFilter(light, scene.skipLightmappedCasters);
    filter.sphereCenter = work.volume.sphere.center;
    filter.sphereRadius = work.volume.sphere.radius;
    std::copy(work.volume.spotPlanes, work.volume.spotPlanes + 6, filter.spotPlanes);
}

void CullCasterRangeJob(void* userData, uint32_t jobIndex)
{
    LightCasterWork& light = *static_cast<LightCasterWork*>(userData);
    const int listIndex = light.jobList[jobIndex];
    const int rangeIndex = light.jobRange[jobIndex];
    const ShadowCasterList& list = light.lists[listIndex];
    ParallelForRange& range = light.ranges[listIndex][rangeIndex];
    uint32_t* out = light.cull->visible[listIndex].data() + range.first;
    // The kernels write the survivors' absolute indices from the range's own first slot on.
    IndexList survivors{reinterpret_cast<int32_t*>(out), 0};
    CullSceneNodesByPlanes(survivors, light.parameters, light.parameters.lodDataSets, list.nodes, list.bounds, int32_t(range.first),
                           int32_t(range.first + range.count));
    if (light.volume.type == kLightPoint)
        CullShadowCastersBySphere(survivors, list.nodes, list.bounds, light.filter);
    else if (light.volume.type == kLightSpot)
        CullShadowCastersBySpotFrustum(survivors, list.nodes, list.bounds, light.filter);
    else
        CullShadowCastersByCameraDistance(survivors, list.nodes, list.bounds, light.filter);
    int32_t kept = survivors.count;
    if (light.customCull != nullptr)
        light.customCull(list.bounds, out, kept, light.customCullUserData);
    if (light.wantBounds && kept > 0)
    {
        float bounds[6];
        UnionBoundsOfNodes(list.bounds, IndexList{survivors.indices, kept}, bounds);
        light.rangeBounds[listIndex][rangeIndex] = MinMaxAABB(Vector3f(bounds[0], bounds[1], bounds[2]), Vector3f(bounds[3], bounds[4], bounds[5]));
    }
    range.count = kept;
}

void MergeMinMaxBounds(const MinMaxAABB* boxes, int count, MinMaxAABB& target)
{
    for (int i = 0; i < count; ++i)
    {
        if (boxes[i].IsEmpty())
            continue;
        target.Encapsulate(boxes[i].m_Min);
        target.Encapsulate(boxes[i].m_Max);
    }
}

// Per list, each range's survivors move down behind the previous ranges'; the range boxes make
// the light's caster bounds.
void CombineCasterRanges(void* userData)
{
    LightCasterWork* light = static_cast<LightCasterWork*>(userData);
    for (int list = 0; list < kShadowCasterListCount; ++list)
    {
        if (light->rangeCount[list] == 0)
            continue;
        std::vector<uint32_t>& visible = light->cull->visible[list];
        int64_t total = 0;
        for (int r = 0; r < light->rangeCount[list]; ++r)
        {
            const ParallelForRange& range = light->ranges[list][r];
            if (total != range.first)
                std::copy(visible.begin() + range.first, visible.begin() + range.first + range.count, visible.begin() + total);
            total += range.count;
        }
        visible.resize(size_t(total));
        if (light->wantBounds)
            MergeMinMaxBounds(light->rangeBounds[list], light->rangeCount[list], light->cull->casterBounds);
    }
    delete light;
}

int CountNonEmptyRendererLists(const ShadowCasterScene& scene)
{
    int count = 0;
    for (const ShadowCasterList& list : scene.lists)
        if (list.count > 0)
            ++count;
    return count;
}
} // namespace

void CullShadowCasters(const ActiveLights& lights, const ShadowCullData& data, const ShadowCasterScene& scene, JobFence dependency,
                       std::vector<ShadowCasterCull>& out)
{
    // Jobs of an earlier call may still write into the records.
    SyncShadowCasterCulls(out);
    out.clear();
    size_t shadowed = 0;
    for (const ActiveLight& light : lights.lights)
        shadowed += light.castsShadows ? 1 : 0;
    if (shadowed == 0 || scene.renderingPath == 0)
        return;
    out.reserve(shadowed);
    CullShadowCastersRange(0, lights.lights.size(), lights, data, scene, dependency, out);
}

void CullShadowCastersRange(size_t firstLight, size_t endLight, const ActiveLights& lights, const ShadowCullData& data,
                            const ShadowCasterScene& scene, JobFence dependency, std::vector<ShadowCasterCull>& out)
{
    endLight = std::min(endLight, lights.lights.size());
    if (scene.renderingPath == 0 || firstLight >= endLight)
        return;
    size_t shadowed = 0;
    for (size_t l = firstLight; l < endLight; ++l)
        shadowed += lights.lights[l].castsShadows ? 1 : 0;
    // Jobs keep pointers into the records: a record array that must grow waits for them first.
    if (out.size() + shadowed > out.capacity())
    {
        SyncShadowCasterCulls(out);
        out.reserve(out.size() + shadowed);
    }
    const bool work = CountNonEmptyRendererLists(scene) > 0;
    JobQueue* queue = GetJobQueue();
    for (size_t l = firstLight; l < endLight; ++l)
    {
        const ActiveLight& light = lights.lights[l];
        if (!light.castsShadows)
            continue;
        out.emplace_back();
        ShadowCasterCull& cull = out.back();
        cull.activeLightIndex = int32_t(l);
        cull.fence = dependency;
        CalculateLightCasterCullingParameters(light, data, cull);
        if (!work)
            continue;

        LightCasterWork* lightWork = new LightCasterWork();
        lightWork->cull = &cull;
        lightWork->data = data;
        MakeLightVolume(light, data, lightWork->volume);
        SetupCasterKernels(*lightWork, *light.light, scene);
        std::copy(scene.lists, scene.lists + kShadowCasterListCount, lightWork->lists);
        lightWork->customCull = scene.customCull;
        lightWork->customCullUserData = scene.customCullUserData;
        lightWork->wantBounds = scene.wantBounds;
        lightWork->jobCount = 0;
        for (int list = 0; list < kShadowCasterListCount; ++list)
        {
            const int32_t count = scene.lists[list].count;
            lightWork->rangeCount[list] = count > 0 ? SetupParallelForJobCount(lightWork->ranges[list], count, kMinCastersPerRange) : 0;
            if (count > 0)
                cull.visible[list].resize(size_t(count));
            for (int r = 0; r < lightWork->rangeCount[list]; ++r)
            {
                lightWork->jobList[lightWork->jobCount] = uint8_t(list);
                lightWork->jobRange[lightWork->jobCount] = uint8_t(r);
                ++lightWork->jobCount;
            }
        }
        if (queue == nullptr)
        {
            for (int j = 0; j < lightWork->jobCount; ++j)
                CullCasterRangeJob(lightWork, uint32_t(j));
            CombineCasterRanges(lightWork);
            cull.fence = JobFence();
            continue;
        }
        cull.fence = queue->ScheduleJobForEach(&CullCasterRangeJob, lightWork, uint32_t(lightWork->jobCount), &CombineCasterRanges, dependency,
                                               kJobFlagReleaseNow);
    }
}

void SyncShadowCasterCulls(std::vector<ShadowCasterCull>& culls)
{
    for (ShadowCasterCull& cull : culls)
        if (cull.fence.group != nullptr)
            SyncFence(cull.fence);
}

namespace
{
// How far a caster's shadow can reach along the light before it leaves the camera volume.
float CalculateSweepLength(const Plane planes[6], const Vector3f& center, const Vector3f& forward, float radius)
{
    float exit = std::numeric_limits<float>::infinity();
    int exitPlane = -1;
    for (int i = 0; i < 6; ++i)
    {
        const float facing = Dot(planes[i].normal, forward);
        if (facing >= 0.0f)
            continue;
        const float t = -planes[i].GetDistanceToPoint(center) / facing;
        if (t >= 0.0f && t < exit)
        {
            exit = t;
            exitPlane = i;
        }
    }
    if (exitPlane < 0)
        return 0.0f;
    const float s = std::min(std::fabs(planes[exitPlane].GetDistanceToPoint(center)) / (exit + 1e-4f), 0.9999f);
    return exit + radius / (s / std::sqrt(1.0f - s * s) + 1e-4f);
}
} // namespace

void CalculateCascadeCasterMasks(std::vector<uint32_t>& masks, const std::vector<AABB>& casters, const ShadowCascade* cascades,
                                 int cascadeCount, const Matrix4x4f& lightBasis, const ShadowCullData& data, LightType type)
{
    masks.assign(casters.size(), 0u);
    if (cascadeCount == 1 && type != kLightDirectional)
        return;
    const uint32_t all = (1u << cascadeCount) - 1u;
    const Vector3f ax = lightBasis.GetAxisX(), ay = lightBasis.GetAxisY(), az = lightBasis.GetAxisZ();
    std::vector<CasterCullingPlanes> cascadePlanes(static_cast<size_t>(cascadeCount));
    if (cascadeCount > 1)
    {
        for (int c = 0; c < cascadeCount; ++c)
        {
            Plane planes[6];
            std::copy(data.shadowCullPlanes, data.shadowCullPlanes + 6, planes);
            planes[kCullingPlaneNear].distance -= cascades[c].nearDistance - data.cameraNear;
            planes[kCullingPlaneFar].distance += cascades[c].farDistance - data.shadowDistance;
            bool skip[6] = {true, true, true, true, c == 0, c == cascadeCount - 1};
            CalculateCasterCullingPlanes(data.orthographic, planes, data.shadowRangeClipToWorld, data.cameraPosition, kLightDirectional, az,
                                         skip, cascades[c].nearDistance / data.projectionNear,
                                         cascades[c].farDistance / data.shadowRangeFar, cascadePlanes[size_t(c)]);
        }
    }
    for (size_t i = 0; i < casters.size(); ++i)
    {
        const AABB& box = casters[i];
        if (type != kLightDirectional)
        {
            masks[i] = all;
        }
        else
        {
            const Vector3f c = box.GetCenter();
            const float w = Magnitude(box.GetExtent());
            const float sweep = CalculateSweepLength(data.shadowCullPlanes, c, az, w);
            for (int k = 0; k < cascadeCount; ++k)
            {
                const Vector3f offset = c - cascades[k].splitCenter;
                const float h = Dot(offset, ax), v = Dot(offset, ay), depth = Dot(offset, az);
                const float reach = w + cascades[k].splitRadius;
                const float lateral = h * h + v * v;
                if (lateral > reach * reach || depth > std::sqrt(reach * reach - lateral))
                    continue;
                masks[i] |= 1u << k;
                // The swept sphere (the caster from c to c + sweep along the light) inside this split sphere.
                const float r = cascades[k].splitRadius;
                const bool startInside = Magnitude(offset) + w <= r;
                const bool endInside = Magnitude(offset + az * sweep) + w <= r;
                if (startInside && endInside)
                    break;
            }
        }
        if (cascadeCount > 1)
        {
            for (int k = 0; k < cascadeCount; ++k)
            {
                const CasterCullingPlanes& planes = cascadePlanes[size_t(k)];
                if ((masks[i] & (1u << k)) != 0 && !IntersectAABBPlanes(box, planes.planes, planes.count))
                    masks[i] &= ~(1u << k);
            }
        }
    }
}

void CalculatePointLightFaceMasks(std::vector<uint32_t>& masks, const std::vector<AABB>& casters, const Matrix4x4f faceViews[6],
                                  const Matrix4x4f faceProjections[6])
{
    Plane facePlanes[6][6];
    for (int f = 0; f < 6; ++f)
    {
        Matrix4x4f m = faceProjections[f];
        m *= faceViews[f];
        ExtractProjectionPlanes(m, facePlanes[f]);
    }
    masks.assign(casters.size(), 0u);
    for (size_t i = 0; i < casters.size(); ++i)
    {
        for (int f = 0; f < 6; ++f)
        {
            if (IntersectAABBPlaneMask(casters[i], facePlanes[f], 15u))
                masks[i] |= 1u << f;
        }
    }
}

void SplitCastersByMask(std::vector<std::vector<uint32_t>>& out, const std::vector<uint32_t>& masks, const std::vector<uint32_t>& casterIndices,
                        int splitCount)
{
    out.assign(size_t(std::max(splitCount, 0)), {});
    for (size_t i = 0; i < casterIndices.size() && i < masks.size(); ++i)
        for (int split = 0; split < splitCount && split < 32; ++split)
            if ((masks[i] & (1u << split)) != 0)
                out[size_t(split)].push_back(casterIndices[i]);
}

void UpdateShadowCasterRenderers(const ShadowCasterCull& cull, ShadowCasterRendererLookup lookup, void* userData,
                                 const RendererUpdateCameraData& shadowView)
{
    std::vector<BaseRenderer*> byKind[kRendererKindCount];
    bool anyCallbacks = false;
    bool wanted[kRendererKindCount];
    for (uint32_t kind = 0; kind < kRendererKindCount; ++kind)
    {
        wanted[kind] = GetRendererUpdateCallbacks(kind).GetCount() > 0;
        anyCallbacks |= wanted[kind];
    }
    if (!anyCallbacks || lookup == nullptr)
        return;
    for (int list = 0; list < kShadowCasterListCount; ++list)
    {
        for (uint32_t index : cull.visible[list])
        {
            BaseRenderer* renderer = lookup(list, index, userData);
            if (renderer == nullptr)
                continue;
            const uint32_t kind = renderer->GetRendererKind() % kRendererKindCount;
            if (wanted[kind])
                byKind[kind].push_back(renderer);
        }
    }
    VisibleRenderersByKind visible;
    for (uint32_t kind = 0; kind < kRendererKindCount; ++kind)
    {
        visible.renderers[kind] = byKind[kind].data();
        visible.counts[kind] = int(byKind[kind].size());
    }
    RendererUpdateCameraData view = shadowView;
    view.isShadowView = 1;
    InvokeRendererUpdateCallbacks(visible, view);
}
