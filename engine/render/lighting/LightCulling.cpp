#include "engine/render/lighting/LightCulling.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/geometry/FrustumGeometry.h"
#include "engine/core/geometry/Intersection.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/jobs/ParallelFor.h"
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/render/lighting/ShadowCullData.h"

void ActiveLights::Clear()
{
    for (ActiveLight& active : lights)
        active.light->Release();
    lights.clear();
    extraLights.clear();
}

void ActiveLights::CopyFrom(const ActiveLights& other)
{
    Clear();
    lights = other.lights;
    for (ActiveLight& active : lights)
        active.light->AddRef();
    extraLights = other.extraLights;
    hasMainLight = other.hasMainLight;
    directionalCount = other.directionalCount;
    visibleSpotCount = other.visibleSpotCount;
    visiblePointCount = other.visiblePointCount;
    offscreenSpotCount = other.offscreenSpotCount;
    offscreenPointCount = other.offscreenPointCount;
    directionalShadows = other.directionalShadows;
    directionalMixedSubtractive = other.directionalMixedSubtractive;
    localMixedSubtractive = other.localMixedSubtractive;
}

GatheredLights::~GatheredLights()
{
    for (LightData* light : lights)
        light->Release();
}

void RegisterLightTypeCallback(LightTypeCallback callback)
{
    GetGlobalCallbacks().lightTypeCulling.RegisterCallback(callback);
}

void UnregisterLightTypeCallback(LightTypeCallback callback)
{
    CallbackArray<const LightCullingView&, LightType, std::vector<ActiveLight>&>& callbacks = GetGlobalCallbacks().lightTypeCulling;
    if (callbacks.IsRegistered(callback))
        callbacks.UnregisterCallback(callback);
}

bool IsLightRelevant(const LightData& light, uint32_t cullingMask)
{
    if (GetLightBakeKind(light) == 2 || (light.cullingMask & cullingMask) == 0 || light.intensity < 0.001f)
        return false;
    return IsLightValid(light);
}

void GatherLightsForCulling(const std::vector<LightData*>& lightList, const LightCullingView& view, GatheredLights& out)
{
    LightManager* manager = GetLightManager();
    for (size_t i = 0; i < lightList.size(); ++i)
    {
        LightData* light = lightList[i];
        if (!IsLightRelevant(*light, view.cullingMask) || (light->sceneCullMask & view.sceneCullMask) == 0)
            continue;
        if (light->type == kLightDirectional)
        {
            out.directional.push_back(light);
            continue;
        }
        if (light->type != kLightSpot && light->type != kLightPoint)
        {
            ErrorStringObject("Unsupported light type", light->instanceID);
            continue;
        }
        // A light moved since the manager's last pass (by an OnPreCull script, say) is culled where
        // it stands now; the manager's list may then hold a fresh record for it.
        if (manager != nullptr && &manager->GetLights() == &lightList && !manager->IsTransformUnchanged(light))
        {
            manager->ProcessChangedTransforms();
            light = lightList[i];
        }
        float radius = light->range;
        if (light->type == kLightSpot)
            radius *= light->spotBoundingSphereFactor;
        out.spheres.push_back({light->GetPosition(), radius});
        light->AddRef();
        out.lights.push_back(light);
        out.shadowFlags.push_back(light->HasShadows() ? 1 : 0);
    }
}

namespace
{
// The light volume as polygons: a point light's cube, a spot light's base quad and four sides.
int BuildLightVolume(const LightData& light, Vector3f points[24], uint8_t counts[6])
{
    if (light.type == kLightSpot)
    {
        Vector3f p[5];
        CalculateSpotLightPyramid(light.localToWorld, light.range, light.spotCotangent, p);
        const Vector3f polygons[16] = {p[1], p[2], p[3], p[4], p[0], p[1], p[2], p[0], p[2], p[3], p[0], p[3], p[4], p[0], p[4], p[1]};
        std::copy(polygons, polygons + 16, points);
        const uint8_t spotCounts[5] = {4, 3, 3, 3, 3};
        std::copy(spotCounts, spotCounts + 5, counts);
        return 5;
    }
    const Vector3f c = light.GetPosition();
    const float r = light.range;
    Vector3f corner[8];
    for (int i = 0; i < 8; ++i)
        corner[i] = c + Vector3f((i & 1) ? r : -r, (i & 2) ? r : -r, (i & 4) ? r : -r);
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (int f = 0; f < 6; ++f)
    {
        for (int k = 0; k < 4; ++k)
            points[f * 4 + k] = corner[faces[f][k]];
        counts[f] = 4;
    }
    return 6;
}

struct CullRange
{
    std::vector<int32_t> visible;
    std::vector<int32_t> fade;
    std::vector<float> fadeValues;
};

void CullLightRange(const GatheredLights& lights, const LightCullingContext& context, int64_t first, int64_t count, CullRange& range,
                    LightCullingOutput& out)
{
    for (int64_t j = first; j < first + count; ++j)
    {
        out.eyeMasks[j] = 0;
        const LightSphere& sphere = lights.spheres[j];
        const float d = DistanceOutsidePlanes(sphere.center, context.planes, context.planeCount);
        const float r = sphere.radius;
        if (d < r)
        {
            range.visible.push_back(int32_t(j));
            if (context.fullScreenRects)
            {
                const int eyes = context.stereo ? 2 : 1;
                for (int eye = 0; eye < eyes; ++eye)
                {
                    out.screenRects[j * 2 + eye] = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
                    out.eyeMasks[j] |= 1u << eye;
                }
            }
            else
            {
                CalculateLightScreenRects(context, *lights.lights[j], &out.screenRects[j * 2], out.eyeMasks[j]);
            }
        }
        else if (d < 2.0f * r)
        {
            range.fade.push_back(int32_t(j));
            range.fadeValues.push_back(1.0f - (d - r) / r);
        }
    }
}

struct LightCullingWork
{
    const GatheredLights* lights;
    const LightCullingContext* context;
    LightCullingOutput* out;
    int rangeCount;
    ParallelForRange ranges[kMaxParallelForJobs];
    CullRange results[kMaxParallelForJobs];
};

void CullLightRangeJob(void* userData, uint32_t index)
{
    LightCullingWork& work = *static_cast<LightCullingWork*>(userData);
    CullLightRange(*work.lights, *work.context, work.ranges[index].first, work.ranges[index].count, work.results[index], *work.out);
}

// In range order, so the light order does not depend on the workers.
void CombineLightCulling(void* userData)
{
    LightCullingWork& work = *static_cast<LightCullingWork*>(userData);
    LightCullingOutput& out = *work.out;
    for (int i = 0; i < work.rangeCount; ++i)
    {
        const CullRange& range = work.results[i];
        out.visibleIndices.insert(out.visibleIndices.end(), range.visible.begin(), range.visible.end());
        out.fadeIndices.insert(out.fadeIndices.end(), range.fade.begin(), range.fade.end());
        out.fadeValues.insert(out.fadeValues.end(), range.fadeValues.begin(), range.fadeValues.end());
    }
    REDER_DELETE(&work, kMemTempJobAlloc);
}
} // namespace

bool CalculateLightScreenRects(const LightCullingContext& context, const LightData& light, Rectf rects[2], uint32_t& eyeMask)
{
    Vector3f points[24];
    uint8_t counts[6];
    const int polygons = BuildLightVolume(light, points, counts);
    const int eyes = context.stereo ? 2 : 1;
    for (int eye = 0; eye < eyes; ++eye)
    {
        const MinMaxAABB box = CalculateClipSpaceBounds(points, counts, polygons, context.worldToClip[eye]);
        if (box.IsEmpty())
        {
            rects[eye] = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
            continue;
        }
        rects[eye] = Rectf((box.m_Min.x + 1.0f) * 0.5f, (box.m_Min.y + 1.0f) * 0.5f, (box.m_Max.x - box.m_Min.x) * 0.5f,
                           (box.m_Max.y - box.m_Min.y) * 0.5f);
        eyeMask |= 1u << eye;
    }
    return eyeMask != 0;
}

void ScheduleLightCullingJob(JobFence& fence, const JobFence& dependency, const GatheredLights& lights, const LightCullingContext& context,
                             LightCullingOutput& out)
{
    const int64_t count = int64_t(lights.lights.size());
    out.visibleIndices.clear();
    out.fadeIndices.clear();
    out.fadeValues.clear();
    out.screenRects.assign(size_t(count) * 2, Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    out.eyeMasks.assign(size_t(count), 0u);
    if (count == 0)
        return;
    LightCullingWork* work = REDER_NEW(LightCullingWork, kMemTempJobAlloc)();
    work->lights = &lights;
    work->context = &context;
    work->out = &out;
    work->rangeCount = SetupParallelForJobCount(work->ranges, count, 16);
    if (GetJobQueue() != nullptr && work->rangeCount > 1)
    {
        ScheduleJobForEachDepends(fence, &CullLightRangeJob, work, uint32_t(work->rangeCount), dependency, &CombineLightCulling);
        return;
    }
    SyncFenceNoClear(dependency);
    for (int i = 0; i < work->rangeCount; ++i)
        CullLightRangeJob(work, uint32_t(i));
    CombineLightCulling(work);
}

int FindMainLightIndex(LightData* const* lights, int count)
{
    int best = -1;
    float bestScore = -1.0f;
    for (int i = 0; i < count; ++i)
    {
        const LightData& light = *lights[i];
        float score = light.GetLuminance();
        if (light.HasShadows())
            score *= 16.0f;
        if (light.lightmappingMode != 2 && score > bestScore)
        {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

LightData* FindBrightestDirectionalLight(const std::vector<LightData*>& lightList, bool onlyRelevant, uint64_t sceneCullMask)
{
    std::vector<LightData*> candidates;
    for (LightData* light : lightList)
    {
        if (light->type != kLightDirectional || (light->sceneCullMask & sceneCullMask) == 0)
            continue;
        if (onlyRelevant && !IsLightRelevant(*light, 0xFFFFFFFFu))
            continue;
        candidates.push_back(light);
    }
    const int index = FindMainLightIndex(candidates.data(), int(candidates.size()));
    return index >= 0 ? candidates[size_t(index)] : nullptr;
}

namespace
{
bool IsMixedSubtractive(const LightData& light)
{
    return light.bakingOutput.lightmapBakeType == 1 && light.bakingOutput.mixedLightingMode == 2;
}

void AppendDirectional(LightData* light, ActiveLights& out)
{
    ActiveLight active;
    light->AddRef();
    active.light = light;
    active.visible = true;
    active.castsShadows = true;
    active.bakingOutput = light->bakingOutput;
    active.bakeKind = GetLightBakeKind(*light);
    active.cullingMask = light->cullingMask;
    const float inf = std::numeric_limits<float>::infinity();
    active.bounds = AABB(Vector3f::zero, Vector3f(inf, inf, inf));
    active.screenRects[0] = active.screenRects[1] = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    active.lightmappingMode = light->lightmappingMode;
    active.type = light->type;
    active.position = light->GetPosition();
    active.range = light->range;
    active.luminance = light->GetLuminance();
    out.lights.push_back(active);
    out.directionalShadows |= light->HasShadows();
    out.directionalMixedSubtractive |= IsMixedSubtractive(*light);
}
} // namespace

void SetupDirectionalActiveLights(const std::vector<LightData*>& directional, ActiveLights& out)
{
    out.directionalShadows = false;
    out.directionalMixedSubtractive = false;
    out.localMixedSubtractive = false;
    const int main = FindMainLightIndex(directional.data(), int(directional.size()));
    out.hasMainLight = main >= 0;
    if (main >= 0)
        AppendDirectional(directional[main], out);
    for (int i = 0; i < int(directional.size()); ++i)
    {
        if (i != main)
            AppendDirectional(directional[i], out);
    }
    out.directionalCount = int32_t(out.lights.size());
}

void SetupActiveLight(const LightCullingView& view, LightData& light, const LightSphere& sphere, const Rectf* rects, bool stereo,
                      bool visible, ActiveLight& out, float fade)
{
    light.AddRef();
    out.light = &light;
    out.bakingOutput = light.bakingOutput;
    out.bakeKind = GetLightBakeKind(light);
    out.cullingMask = light.cullingMask;
    out.lightmappingMode = light.lightmappingMode;
    out.type = light.type;
    out.screenRects[0] = out.screenRects[1] = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    if (rects != nullptr)
    {
        out.screenRects[0] = rects[0];
        if (stereo)
            out.screenRects[1] = rects[1];
    }
    out.boundingSphere = sphere;
    out.position = light.GetPosition();
    out.range = light.GetRangeOrArea();
    out.luminance = light.GetLuminance();
    out.fade = fade;

    const float c = view.viewPlane.GetDistanceToPoint(sphere.center);
    const float radius = sphere.radius;
    float tNear = c - radius;
    if (light.type == kLightSpot)
    {
        Vector3f p[5];
        CalculateSpotLightPyramid(light.localToWorld, light.range, light.spotCotangent, p);
        float mn = std::numeric_limits<float>::infinity();
        float mx = -mn;
        MinMaxAABB box;
        for (const Vector3f& point : p)
        {
            const float t = view.viewPlane.GetDistanceToPoint(point);
            mn = std::min(mn, t);
            mx = std::max(mx, t);
            box.Encapsulate(point);
        }
        out.intersectsNear = view.nearDistance * 1.001f >= mn;
        out.intersectsFar = view.farDistance * 0.999f <= mx;
        tNear = std::max(tNear, mn);
        if (tNear > view.farDistance)
        {
            visible = false;
            out.screenRects[0] = out.screenRects[1] = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
        }
        out.bounds = box.ToAABB();
    }
    else
    {
        out.bounds = AABB(sphere.center, Vector3f(radius, radius, radius));
        out.intersectsNear = c - 1.27f * radius <= view.nearDistance * 1.001f;
        out.intersectsFar = c + 1.27f * radius >= view.farDistance * 0.999f;
    }
    out.visible = visible;
    out.offscreen = !visible;

    out.castsShadows = false;
    if (tNear < view.shadowDistance && view.shadowsPossible)
    {
        out.castsShadows = visible;
        if (visible && view.useSphereCulling)
        {
            const float reach = radius + std::sqrt(view.shadowCullSquaredRadius);
            out.castsShadows = SqrMagnitude(sphere.center - view.shadowCullCenter) <= reach * reach &&
                               (view.shadowCullData == nullptr ||
                                PassesShadowCasterCullingTest(*view.shadowCullData, out.bounds));
        }
    }
}

void InvokeLightTypeCallbacks(const LightCullingView& view, LightType type, std::vector<ActiveLight>& extra)
{
    GetGlobalCallbacks().lightTypeCulling.InvokeCallbacks(view, type, extra);
}

void CollectExtraLights(const LightCullingView& view, ExtraLights& out)
{
    const LightType types[2] = {kLightSpot, kLightPoint};
    for (int t = 0; t < 2; ++t)
    {
        InvokeLightTypeCallbacks(view, types[t], out.byType[t]);
        for (const ActiveLight& active : out.byType[t])
            active.light->AddRef();
    }
}

ExtraLights::~ExtraLights()
{
    for (std::vector<ActiveLight>& extra : byType)
        for (ActiveLight& active : extra)
            active.light->Release();
}

void BuildPointAndSpotActiveLights(const LightCullingView& view, const GatheredLights& lights, const LightCullingOutput& culled,
                                   bool stereo, ActiveLights& out)
{
    ExtraLights extra;
    CollectExtraLights(view, extra);
    BuildPointAndSpotActiveLights(view, lights, culled, stereo, extra, out);
}

void BuildPointAndSpotActiveLights(const LightCullingView& view, const GatheredLights& lights, const LightCullingOutput& culled,
                                   bool stereo, ExtraLights& extraLights, ActiveLights& out)
{
    struct Offscreen
    {
        int32_t index;
        float fade;
    };
    std::vector<Offscreen> offscreen;
    for (size_t i = 0; i < culled.fadeIndices.size(); ++i)
        offscreen.push_back({culled.fadeIndices[i], culled.fadeValues[i]});

    const LightType types[2] = {kLightSpot, kLightPoint};
    for (LightType type : types)
    {
        int32_t appended = 0;
        for (int32_t j : culled.visibleIndices)
        {
            LightData& light = *lights.lights[j];
            if (light.type != type)
                continue;
            if (culled.eyeMasks[j] == 0)
            {
                offscreen.push_back({j, 1.0f});
                continue;
            }
            ActiveLight active;
            SetupActiveLight(view, light, lights.spheres[j], &culled.screenRects[size_t(j) * 2], stereo, true, active, 1.0f);
            active.eyeMask = culled.eyeMasks[j];
            out.lights.push_back(active);
            out.localMixedSubtractive |= IsMixedSubtractive(light);
            ++appended;
        }
        // The set takes over the references the extra lights hold.
        std::vector<ActiveLight>& extra = extraLights.byType[type == kLightSpot ? 0 : 1];
        for (ActiveLight& active : extra)
        {
            out.lights.push_back(active);
            out.extraLights.push_back(active.light);
            ++appended;
        }
        extra.clear();
        (type == kLightSpot ? out.visibleSpotCount : out.visiblePointCount) = appended;
    }
    for (LightType type : types)
    {
        int32_t appended = 0;
        for (const Offscreen& entry : offscreen)
        {
            LightData& light = *lights.lights[entry.index];
            if (light.type != type)
                continue;
            ActiveLight active;
            SetupActiveLight(view, light, lights.spheres[entry.index], nullptr, stereo, false, active, entry.fade);
            out.lights.push_back(active);
            ++appended;
        }
        (type == kLightSpot ? out.offscreenSpotCount : out.offscreenPointCount) = appended;
    }
}

void CullLightsForCamera(const std::vector<LightData*>& lightList, const LightCullingView& view, const LightCullingContext& context,
                         ActiveLights& out)
{
    out.Clear();
    GatheredLights gathered;
    GatherLightsForCulling(lightList, view, gathered);
    LightCullingOutput culled;
    JobFence fence;
    ScheduleLightCullingJob(fence, JobFence(), gathered, context, culled);
    SyncFence(fence);
    SetupDirectionalActiveLights(gathered.directional, out);
    LightCullingView withContext = view;
    withContext.context = &context;
    BuildPointAndSpotActiveLights(withContext, gathered, culled, context.stereo, out);
}
