#include <gtest/gtest.h>
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/render/lighting/LightCulling.h"
#include "engine/render/lighting/ShadowCullData.h"

namespace
{
LightData* MakeLight(LightType type, const Vector3f& position, float range = 1.0f)
{
    LightData* light = new LightData();
    light->type = type;
    light->range = range;
    light->localToWorld.SetTranslate(position);
    Matrix4x4f::InvertAffine(light->localToWorld, light->worldToLocal);
    light->Precalculate();
    return light;
}

void CullLights(const GatheredLights& gathered, const LightCullingContext& context, LightCullingOutput& out)
{
    JobFence fence;
    ScheduleLightCullingJob(fence, JobFence(), gathered, context, out);
    SyncFence(fence);
}

// A camera at the origin looking down +z: planes x, y in [-10, 10], z in [0.3, 100].
struct CullFixture : ::testing::Test
{
    Plane planes[6] = {Plane(Vector3f(1, 0, 0), 10), Plane(Vector3f(-1, 0, 0), 10), Plane(Vector3f(0, 1, 0), 10),
                       Plane(Vector3f(0, -1, 0), 10), Plane(Vector3f(0, 0, 1), -0.3f), Plane(Vector3f(0, 0, -1), 100)};
    LightCullingView view;
    LightCullingContext context;
    std::vector<LightData*> list;

    CullFixture()
    {
        view.viewPlane = Plane(Vector3f(0, 0, 1), 0);
        view.nearDistance = 0.3f;
        view.farDistance = 100.0f;
        context.planes = planes;
        context.planeCount = 6;
        context.fullScreenRects = true;
    }
    ~CullFixture() override
    {
        for (LightData* light : list)
            light->Release();
    }
    LightData* Add(LightData* light)
    {
        list.push_back(light);
        return light;
    }
};

TEST_F(CullFixture, GatheringSkipsDimBakedAndAreaLights)
{
    Add(MakeLight(kLightPoint, Vector3f(0, 0, 5)))->intensity = 0.0009f;
    Add(MakeLight(kLightPoint, Vector3f(0, 0, 5)))->bakingOutput.lightmapBakeType = 2;
    LightData* area = Add(MakeLight(kLightRectangle, Vector3f(0, 0, 5)));
    // Area lights are baked-only by their kind; a mixed one is still refused before it reaches culling.
    area->bakingOutput.lightmapBakeType = 0;
    Add(MakeLight(kLightPoint, Vector3f(0, 0, 5)))->cullingMask = 0;
    LightData* kept = Add(MakeLight(kLightPoint, Vector3f(0, 0, 5)));

    GatheredLights gathered;
    GatherLightsForCulling(list, view, gathered);
    ASSERT_EQ(gathered.lights.size(), 1u);
    EXPECT_EQ(gathered.lights[0], kept);
    EXPECT_EQ(kept->refCount.load(), 2);
}

TEST_F(CullFixture, UnknownLightTypeIsReportedAndSkipped)
{
    LightData* odd = Add(MakeLight(LightType(5), Vector3f(0, 0, 5)));
    odd->instanceID = 42;
    LogCapture log;
    GatheredLights gathered;
    GatherLightsForCulling(list, view, gathered);
    EXPECT_TRUE(gathered.lights.empty());
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Records()[0].message, "Unsupported light type");
}

TEST_F(CullFixture, PointLightFadesOutsideAPlaneAndIsCulledAtTwoRadii)
{
    Add(MakeLight(kLightPoint, Vector3f(0, 0, 5), 2.0f));    // inside
    Add(MakeLight(kLightPoint, Vector3f(13, 0, 5), 2.0f));   // 3 = 1.5 radii outside x = 10
    Add(MakeLight(kLightPoint, Vector3f(14, 0, 5), 2.0f));   // 2 radii outside
    GatheredLights gathered;
    GatherLightsForCulling(list, view, gathered);
    LightCullingOutput out;
    CullLights(gathered, context, out);
    EXPECT_EQ(out.visibleIndices, std::vector<int32_t>{0});
    ASSERT_EQ(out.fadeIndices, std::vector<int32_t>{1});
    EXPECT_FLOAT_EQ(out.fadeValues[0], 0.5f);
}

TEST_F(CullFixture, ManyLightsCombineInRangeOrder)
{
    for (int i = 0; i < 64; ++i)
        Add(MakeLight(kLightPoint, Vector3f(i % 2 ? 0.0f : 50.0f, 0, 5), 1.0f));
    GatheredLights gathered;
    GatherLightsForCulling(list, view, gathered);
    LightCullingOutput out;
    CullLights(gathered, context, out);
    ASSERT_EQ(out.visibleIndices.size(), 32u);
    for (size_t i = 0; i < out.visibleIndices.size(); ++i)
        EXPECT_EQ(out.visibleIndices[i], int32_t(2 * i + 1));
}

TEST_F(CullFixture, SpotBeyondTheFarPlaneStaysButIsNotVisible)
{
    LightData* spot = Add(MakeLight(kLightSpot, Vector3f(0, 0, 101), 5.0f));
    GatheredLights gathered;
    GatherLightsForCulling(list, view, gathered);
    LightCullingOutput out;
    CullLights(gathered, context, out);
    ASSERT_EQ(out.visibleIndices.size(), 1u);
    ActiveLights active;
    BuildPointAndSpotActiveLights(view, gathered, out, false, active);
    ASSERT_EQ(active.lights.size(), 1u);
    EXPECT_EQ(active.lights[0].light, spot);
    EXPECT_FALSE(active.lights[0].visible);
    EXPECT_TRUE(active.lights[0].offscreen);
    EXPECT_EQ(active.lights[0].screenRects[0], Rectf(0, 0, 0, 0));
}

TEST_F(CullFixture, ActiveLightsAreOrderedByKindAndVisibility)
{
    Add(MakeLight(kLightPoint, Vector3f(0, 0, 5)));
    Add(MakeLight(kLightSpot, Vector3f(0, 0, 5)));
    Add(MakeLight(kLightPoint, Vector3f(11.5f, 0, 5)));   // fading
    Add(MakeLight(kLightDirectional, Vector3f::zero));
    ActiveLights active;
    CullLightsForCamera(list, view, context, active);
    ASSERT_EQ(active.lights.size(), 4u);
    EXPECT_EQ(active.lights[0].type, kLightDirectional);
    EXPECT_TRUE(active.hasMainLight);
    EXPECT_EQ(active.lights[1].type, kLightSpot);
    EXPECT_EQ(active.lights[2].type, kLightPoint);
    EXPECT_EQ(active.lights[3].light, list[2]);
    EXPECT_FLOAT_EQ(active.lights[3].fade, 0.5f);
    EXPECT_EQ(active.directionalCount, 1);
    EXPECT_EQ(active.visibleSpotCount, 1);
    EXPECT_EQ(active.visiblePointCount, 1);
    EXPECT_EQ(active.offscreenPointCount, 1);
    // The set holds its own reference on each light.
    EXPECT_EQ(list[0]->refCount.load(), 2);
    active.Clear();
    EXPECT_EQ(list[0]->refCount.load(), 1);
}

LightData* s_ExtraPoint = nullptr;
void AddExtraPoint(const LightCullingView&, LightType type, std::vector<ActiveLight>& extra)
{
    if (type != kLightPoint)
        return;
    ActiveLight active;
    active.light = s_ExtraPoint;
    active.type = kLightPoint;
    active.visible = true;
    extra.push_back(active);
}

TEST_F(CullFixture, TypeCallbacksAddVisibleLightsWithTheirOwnReference)
{
    Add(MakeLight(kLightPoint, Vector3f(0, 0, 5)));
    s_ExtraPoint = Add(MakeLight(kLightPoint, Vector3f(100, 0, 5)));
    s_ExtraPoint->intensity = 0.0f;   // never gathered itself
    RegisterLightTypeCallback(AddExtraPoint);
    ActiveLights active;
    CullLightsForCamera(list, view, context, active);
    UnregisterLightTypeCallback(AddExtraPoint);
    ASSERT_EQ(active.lights.size(), 2u);
    EXPECT_EQ(active.lights[1].light, s_ExtraPoint);
    EXPECT_EQ(active.visiblePointCount, 2);
    EXPECT_EQ(s_ExtraPoint->refCount.load(), 2);
}

TEST(MainLight, FirstOfEqualsWinsShadowsWeighSixteenAndModeTwoNeverWins)
{
    LightData a, b;
    LightData* two[2] = {&a, &b};
    EXPECT_EQ(FindMainLightIndex(two, 2), 0);

    b.shadowType = 1;
    b.intensity = 1.0f;
    a.intensity = 15.9f;
    EXPECT_EQ(FindMainLightIndex(two, 2), 1);
    a.intensity = 16.0f;   // a tie keeps the first
    EXPECT_EQ(FindMainLightIndex(two, 2), 0);

    a.lightmappingMode = 2;
    b.lightmappingMode = 2;
    EXPECT_EQ(FindMainLightIndex(two, 2), -1);
}

TEST(LightScreenRects, StereoLightSeenByOneEyeHasOneBitAndOneRect)
{
    LightCullingContext context;
    context.stereo = true;
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    // Looking down -z; the right eye is moved far to the side so the light is out of its view.
    Matrix4x4f leftView;
    leftView.SetIdentity();
    Matrix4x4f rightView;
    rightView.SetTranslate(Vector3f(-1000.0f, 0, 0));
    context.worldToClip[0] = projection;
    context.worldToClip[0] *= leftView;
    context.worldToClip[1] = projection;
    context.worldToClip[1] *= rightView;

    LightData* light = MakeLight(kLightPoint, Vector3f(0, 0, -10), 1.0f);
    Rectf rects[2];
    uint32_t mask = 0;
    EXPECT_TRUE(CalculateLightScreenRects(context, *light, rects, mask));
    EXPECT_EQ(mask, 1u);
    EXPECT_GT(rects[0].width, 0.0f);
    EXPECT_LT(rects[0].width, 1.0f);
    EXPECT_EQ(rects[1], Rectf(0, 0, 0, 0));
    light->Release();
}
} // namespace

namespace
{
TEST(LightList, BrightestDirectionalAndCopyOnWriteTransform)
{
    LightManager manager;
    LightData* dim = new LightData();
    dim->type = kLightDirectional;
    dim->intensity = 0.5f;
    LightData* bright = new LightData();
    bright->type = kLightDirectional;
    bright->intensity = 2.0f;
    bright->bakingOutput.lightmapBakeType = 2;   // baked only
    manager.AddLight(dim);
    manager.AddLight(bright);
    dim->Release();
    bright->Release();
    EXPECT_EQ(FindBrightestDirectionalLight(manager.GetLights(), false, ~0ull), bright);
    EXPECT_EQ(FindBrightestDirectionalLight(manager.GetLights(), true, ~0ull), dim);
    EXPECT_EQ(FindBrightestDirectionalLight(manager.GetLights(), false, 1ull), nullptr);

    // A record a job still reads is copied before the move; the job keeps the old matrices.
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(1, 2, 3));
    manager.UpdateSharedTransform(0, moved);
    EXPECT_EQ(manager.GetLights()[0], dim);   // unshared: changed in place
    dim->AddRef();
    moved.SetTranslate(Vector3f(4, 5, 6));
    manager.UpdateSharedTransform(0, moved);
    LightData* copy = manager.GetLights()[0];
    ASSERT_NE(copy, dim);
    EXPECT_EQ(dim->refCount.load(), 1);
    EXPECT_EQ(dim->GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(copy->GetPosition(), Vector3f(4, 5, 6));
    EXPECT_EQ(copy->worldToLocal.GetPosition(), Vector3f(-4, -5, -6));
    EXPECT_EQ(copy->intensity, 0.5f);
    dim->Release();
}
TEST_F(CullFixture, RangeJobsCombineInOrderOnWorkers)
{
    // 48 lights: every third one fades (1.5 radii outside the x plane), the rest are visible.
    for (int i = 0; i < 48; ++i)
        Add(MakeLight(kLightPoint, i % 3 == 0 ? Vector3f(11.5f, 0, 5) : Vector3f(0, 0, float(i + 1))));
    GatheredLights gathered;
    GatherLightsForCulling(list, view, gathered);
    LightCullingOutput inline_;
    CullLights(gathered, context, inline_);
    ASSERT_EQ(inline_.visibleIndices.size(), 32u);
    ASSERT_EQ(inline_.fadeIndices.size(), 16u);
    for (int workers : {0, 3})
    {
        SCOPED_TRACE(workers);
        InitializeJobQueuesWithWorkers(workers);
        LightCullingOutput jobs;
        JobFence fence;
        ScheduleLightCullingJob(fence, JobFence(), gathered, context, jobs);
        SyncFence(fence);
        ShutdownJobQueues();
        EXPECT_EQ(jobs.visibleIndices, inline_.visibleIndices);
        EXPECT_EQ(jobs.fadeIndices, inline_.fadeIndices);
        EXPECT_EQ(jobs.fadeValues, std::vector<float>(16, 0.5f));
        EXPECT_EQ(jobs.eyeMasks, inline_.eyeMasks);
    }
}
TEST_F(CullFixture, ShadowsNeedTheLitBoundsInsideTheShadowRange)
{
    // Sphere culling accepts everything; the camera's shadow range is x, y in [-10, 10], z in [0.3, 50].
    view.shadowsPossible = true;
    view.shadowDistance = 50.0f;
    view.useSphereCulling = true;
    view.shadowCullSquaredRadius = 1e6f;
    ShadowCullData data;
    std::copy(planes, planes + 6, data.shadowCullPlanes);
    data.shadowCullPlanes[5] = Plane(Vector3f(0, 0, -1), 50);
    struct Case
    {
        Vector3f position;
        bool withData;
        bool casts;
    };
    // A 30 degree spot down +z at x = 12 lights x in [10.66, 13.34]: outside the range.
    const Case cases[] = {{Vector3f(0, 0, 5), true, true}, {Vector3f(12, 0, 5), true, false}, {Vector3f(12, 0, 5), false, true}};
    for (const Case& c : cases)
    {
        LightData* spot = Add(MakeLight(kLightSpot, c.position, 5.0f));
        spot->spotAngle = 30.0f;
        spot->bakingOutput.occlusionMaskChannel = 2;
        spot->Precalculate();
        view.shadowCullData = c.withData ? &data : nullptr;
        ActiveLight active;
        SetupActiveLight(view, *spot, LightSphere{c.position, 5.0f}, nullptr, false, true, active, 1.0f);
        EXPECT_EQ(active.castsShadows, c.casts) << c.position.x << " " << c.withData;
        EXPECT_EQ(active.bakingOutput.occlusionMaskChannel, 2);
        spot->Release();
    }
}
} // namespace
