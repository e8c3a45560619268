#include <cmath>
#include <limits>
#include <gtest/gtest.h>
#include "engine/core/jobs/JobQueue.h"
#include "engine/render/camera/CameraCullingParameters.h"
#include "engine/render/lighting/ShadowCasterCulling.h"
#include "engine/render/nodes/BaseRenderer.h"

namespace
{
TEST(ShadowCullData, SphereOffsetFadeAndLightShadowData)
{
    EXPECT_EQ(CalculateShadowSphereOffset(false, 180.0f), 0.0f);
    EXPECT_EQ(CalculateShadowSphereOffset(false, 200.0f), 0.0f);
    EXPECT_FLOAT_EQ(CalculateShadowSphereOffset(false, 90.0f), 0.2f);
    EXPECT_FLOAT_EQ(CalculateShadowSphereOffset(true, 60.0f), 0.4f);

    CameraCullingParameters parameters;
    parameters.position = Vector3f(1, 2, 3);
    parameters.cameraProperties.cameraToWorld.SetIdentity();
    parameters.cameraProperties.clipToWorld.SetIdentity();
    ShadowCullCamera camera;
    ShadowCullData data;
    SetupShadowCullData(parameters, camera, nullptr, 0, 40.0f, data);
    EXPECT_EQ(data.shadowCullRadius, 1e15f);
    EXPECT_FALSE(data.useSphereCulling);
    Vector4f centerAndType;
    float distance = 0.0f, fade = 0.0f;
    GetShadowFadeCenterAndType(data, centerAndType, distance, fade);
    EXPECT_EQ(centerAndType.w, 0.0f);
    EXPECT_EQ(fade, 40.0f);

    // Stable fit: the sphere moves along the camera's forward axis (-z in camera space).
    camera.orthographic = true;
    SetupShadowCullData(parameters, camera, nullptr, 1, 40.0f, data);
    EXPECT_TRUE(data.useSphereCulling);
    EXPECT_FLOAT_EQ(data.shadowCullRadius, 24.0f);
    EXPECT_FLOAT_EQ(data.shadowCullCenter.z, 3.0f - 16.0f);

    const Vector4f none = CalculateLightShadowData(100.0f, 0.75f, 40.0f, 0.0f);
    EXPECT_FLOAT_EQ(none.x, 0.25f);
    EXPECT_EQ(none.y, std::numeric_limits<float>::infinity());
    EXPECT_EQ(none.z, 0.0f);
    EXPECT_EQ(none.w, 1.0f);
    const Vector4f faded = CalculateLightShadowData(100.0f, 1.0f, 40.0f, 40.0f);
    EXPECT_FLOAT_EQ(faded.y, 2.5f);
    EXPECT_FLOAT_EQ(faded.z, 1.0f / 8.0f);
    EXPECT_FLOAT_EQ(faded.w, -32.0f / 8.0f);
}

// A unit cube frustum: clip space is world space.
struct CasterPlanesFixture : ::testing::Test
{
    Plane planes[6] = {Plane(Vector3f(1, 0, 0), 1), Plane(Vector3f(-1, 0, 0), 1), Plane(Vector3f(0, 1, 0), 1),
                       Plane(Vector3f(0, -1, 0), 1), Plane(Vector3f(0, 0, 1), 1), Plane(Vector3f(0, 0, -1), 1)};
    bool skip[6] = {};
    CasterCullingPlanes out;

    void Run(LightType type, const Vector3f& lightVector)
    {
        CalculateCasterCullingPlanes(true, planes, Matrix4x4f::identity, Vector3f(0, 0, -5), type, lightVector, skip, 1.0f, 1.0f, out);
    }
    bool HasPlane(const Plane& p) const
    {
        for (int i = 0; i < out.count; ++i)
            if (CompareApproximately(out.planes[i].normal, p.normal, 1e-5f) && std::fabs(out.planes[i].distance - p.distance) < 1e-5f)
                return true;
        return false;
    }
};

TEST_F(CasterPlanesFixture, DirectionalParallelToASidePlaneBuildsNoEdgeOnIt)
{
    // Along +z: parallel to all four side planes, so only the far plane faces it.
    Run(kLightDirectional, Vector3f(0, 0, 1));
    EXPECT_EQ(out.count, 1);
    EXPECT_TRUE(HasPlane(planes[5]));

    // Tilted toward +x: the right plane faces it too and the edges between facing and
    // non-facing side planes appear.
    Run(kLightDirectional, Normalize(Vector3f(0.5f, 0, 1)));
    EXPECT_GT(out.count, 2);
    EXPECT_LE(out.count, kShadowCullingMaxPlanes);
}

TEST_F(CasterPlanesFixture, PointLightNearAPlaneKeepsItWithoutEdgesAndMovesIt)
{
    // Within 0.01 inside the left plane: kept, unusable for edges.
    Run(kLightPoint, Vector3f(-0.995f, 0, 0));
    EXPECT_EQ(out.count, 6);
    // Slightly outside: the plane moves onto the light.
    Run(kLightPoint, Vector3f(-1.005f, 0, 0));
    EXPECT_TRUE(HasPlane(Plane(Vector3f(1, 0, 0), 1.005f)));
}

TEST_F(CasterPlanesFixture, NeverMoreThanTenPlanes)
{
    // A point light outside a corner: three planes drop out and many edges qualify.
    for (float x : {-3.0f, 3.0f})
        for (float y : {-3.0f, 0.5f, 3.0f})
        {
            Run(kLightPoint, Vector3f(x, y, 0.2f));
            EXPECT_LE(out.count, kShadowCullingMaxPlanes);
        }
}

TEST(ShadowCasterCulling, RangesLayerDistancesAndDependencyFence)
{
    EXPECT_EQ(CalculateCasterRangeCount(10000, 8), 3);
    EXPECT_EQ(CalculateCasterRangeCount(10000, 0), 1);

    LightData light;
    light.hasLayerShadowDistances = true;
    light.layerShadowCullDistances[3] = 20.0f;
    float camera[32] = {};
    camera[5] = 7.0f;
    float out[32];
    CombineLayerShadowDistances(camera, light, out);
    EXPECT_EQ(out[3], 20.0f);
    EXPECT_EQ(out[4], 0.0f);
    EXPECT_EQ(out[5], 7.0f);

    // A shadowed light with nothing to cull completes with the dependency fence.
    LightData* directional = new LightData();
    directional->type = kLightDirectional;
    ActiveLights lights;
    lights.lights.push_back(ActiveLight());
    lights.lights[0].light = directional;
    lights.lights[0].type = kLightDirectional;
    lights.lights[0].castsShadows = true;
    ShadowCullData data;
    data.shadowDistance = 10.0f;
    data.shadowRangeFar = 10.0f;
    ShadowCasterScene scene;
    scene.wantBounds = true;
    JobFence dependency;
    std::vector<ShadowCasterCull> culls;
    CullShadowCasters(lights, data, scene, dependency, culls);
    ASSERT_EQ(culls.size(), 1u);
    EXPECT_TRUE(culls[0].fence == dependency);
    EXPECT_TRUE(culls[0].casterBounds.IsEmpty());
}

// A range of lights appends only its own shadowed lights' records and keeps the earlier ones.
TEST(ShadowCasterCulling, ALightRangeAppendsItsShadowedLightsRecords)
{
    ActiveLights lights;
    for (bool shadowed : {true, false, true, true})
    {
        ActiveLight active;
        active.light = new LightData();
        active.light->type = kLightDirectional;
        active.type = kLightDirectional;
        active.castsShadows = shadowed;
        lights.lights.push_back(active);
    }
    ShadowCullData data;
    data.shadowDistance = 10.0f;
    data.shadowRangeFar = 10.0f;
    ShadowCasterScene scene;
    std::vector<ShadowCasterCull> culls;
    CullShadowCastersRange(0, 2, lights, data, scene, JobFence(), culls);
    CullShadowCastersRange(2, 9, lights, data, scene, JobFence(), culls);
    ASSERT_EQ(culls.size(), 3u);
    EXPECT_EQ(culls[0].activeLightIndex, 0);
    EXPECT_EQ(culls[1].activeLightIndex, 2);
    EXPECT_EQ(culls[2].activeLightIndex, 3);
    scene.renderingPath = 0;
    CullShadowCastersRange(0, 4, lights, data, scene, JobFence(), culls);
    EXPECT_EQ(culls.size(), 3u) << "a camera without a rendering path culls nothing";
}

class CasterSceneRenderer : public BaseRenderer
{
public:
    CasterSceneRenderer() : BaseRenderer(kRendererMesh) {}
    uint32_t FillRenderNode(RenderNodeQueue&, const RenderNodeFillContext& context) override { return context.nodeIndex; }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialID(int) const override { return 0; }
};

TEST(ShadowCasterCulling, PointLightKeepsCastersInItsSphereAcrossRanges)
{
    LightData* point = new LightData();
    point->type = kLightPoint;
    point->range = 5.0f;
    ActiveLights lights;
    lights.lights.push_back(ActiveLight());
    ActiveLight& active = lights.lights[0];
    active.light = point;
    active.type = kLightPoint;
    active.castsShadows = true;
    active.boundingSphere = {Vector3f::zero, 5.0f};

    ShadowCullData data;
    data.shadowDistance = 100.0f;
    data.shadowRangeFar = 100.0f;
    data.orthographic = true;
    const float big = 1000.0f;
    Plane planes[6] = {Plane(Vector3f(1, 0, 0), big), Plane(Vector3f(-1, 0, 0), big), Plane(Vector3f(0, 1, 0), big),
                       Plane(Vector3f(0, -1, 0), big), Plane(Vector3f(0, 0, 1), big), Plane(Vector3f(0, 0, -1), big)};
    std::copy(planes, planes + 6, data.shadowCullPlanes);

    std::vector<AABB> bounds;
    CasterSceneRenderer renderer;
    std::vector<SceneNode> nodes(10000);
    for (int i = 0; i < 10000; ++i)
    {
        bounds.push_back(AABB(Vector3f(i % 2 ? 2.0f : 50.0f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)));
        nodes[size_t(i)].renderer = &renderer;
        nodes[size_t(i)].flags = 1u << kSceneNodeCastShadowsShift;
    }
    ShadowCasterScene scene;
    scene.lists[0] = {nodes.data(), bounds.data(), 10000};
    scene.lists[3] = {nodes.data(), bounds.data(), 5000};
    scene.wantBounds = true;
    // Without a queue, then on a synchronous one and on three workers; the ranges must combine
    // in order whoever runs them.
    for (int workers : {-1, 0, 3})
    {
        SCOPED_TRACE(workers);
        if (workers >= 0)
            InitializeJobQueuesWithWorkers(workers);
        std::vector<ShadowCasterCull> culls;
        CullShadowCasters(lights, data, scene, JobFence(), culls);
        SyncShadowCasterCulls(culls);
        ASSERT_EQ(culls.size(), 1u);
        const std::vector<uint32_t>& visible = culls[0].visible[0];
        ASSERT_EQ(visible.size(), 5000u);
        for (size_t k = 0; k < visible.size(); ++k)
            ASSERT_EQ(visible[k], 2 * k + 1);
        EXPECT_EQ(culls[0].visible[3].size(), 2500u);
        EXPECT_EQ(culls[0].casterBounds.m_Min.x, 1.5f);
        EXPECT_EQ(culls[0].casterBounds.m_Max.x, 2.5f);
        if (workers >= 0)
            ShutdownJobQueues();
    }

    // The scene's custom callback runs on each range after the built-in tests; a camera without
    // a rendering path culls nothing.
    scene.customCull = [](const AABB*, uint32_t* indices, int32_t& count, void*) {
        int32_t kept = 0;
        for (int32_t k = 0; k < count; ++k)
            if (indices[k] % 4 == 1)
                indices[kept++] = indices[k];
        count = kept;
    };
    std::vector<ShadowCasterCull> culls;
    CullShadowCasters(lights, data, scene, JobFence(), culls);
    ASSERT_EQ(culls.size(), 1u);
    EXPECT_EQ(culls[0].visible[0].size(), 2500u);
    EXPECT_EQ(culls[0].visible[0][1], 5u);
    scene.renderingPath = 0;
    CullShadowCasters(lights, data, scene, JobFence(), culls);
    EXPECT_TRUE(culls.empty());
}

// Casters go through the same node tests as the camera's renderers: scene mask, disabled nodes,
// the LOD levels shown to the camera, then the light's filter (here a spot's frustum).
TEST(ShadowCasterCulling, CastersPassTheCamerasNodeTestsAndTheLightsFilter)
{
    LightData* spot = new LightData();
    spot->type = kLightSpot;
    spot->range = 10.0f;
    spot->spotAngle = 60.0f;
    // Looking down +z from the origin.
    spot->localToWorld.SetIdentity();
    spot->worldToLocal.SetIdentity();
    ActiveLights lights;
    lights.lights.push_back(ActiveLight());
    lights.lights[0].light = spot;
    lights.lights[0].type = kLightSpot;
    lights.lights[0].castsShadows = true;
    ShadowCullData data;
    data.shadowDistance = 100.0f;
    data.shadowRangeFar = 100.0f;
    data.orthographic = true;
    const float big = 1000.0f;
    Plane planes[6] = {Plane(Vector3f(1, 0, 0), big), Plane(Vector3f(-1, 0, 0), big), Plane(Vector3f(0, 1, 0), big),
                       Plane(Vector3f(0, -1, 0), big), Plane(Vector3f(0, 0, 1), big), Plane(Vector3f(0, 0, -1), big)};
    std::copy(planes, planes + 6, data.shadowCullPlanes);

    CasterSceneRenderer renderer;
    renderer.GetRendererData().worldMatrix.SetTranslate(Vector3f(0, 0, 5));
    renderer.GetRendererData().localBounds = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    std::vector<SceneNode> nodes(6);
    std::vector<AABB> bounds(6, AABB(Vector3f(0, 0, 5), Vector3f(0.5f, 0.5f, 0.5f)));
    for (SceneNode& node : nodes)
    {
        node.renderer = &renderer;
        node.flags = 1u << kSceneNodeCastShadowsShift;
    }
    nodes[1].sceneMask = 1;                               // another scene
    nodes[2].flags |= kSceneNodeDisabled;
    nodes[3].flags = (nodes[3].flags & ~kSceneNodeLODGroupMask) | 1u;   // LOD group 1 ...
    nodes[3].lodLevelMask = 2;                            // ... level 1, not shown
    nodes[4].flags = (nodes[4].flags & ~kSceneNodeLODGroupMask) | 1u;
    nodes[4].lodLevelMask = 1;                            // level 0, shown
    bounds[5] = AABB(Vector3f(0, 0, -5), Vector3f(0.5f, 0.5f, 0.5f));   // behind the spot
    const uint8_t activeLevels[2] = {0, 1};
    const LODDataSet lod{activeLevels, nullptr};
    ShadowCasterScene scene;
    scene.lists[0] = {nodes.data(), bounds.data(), 6};
    scene.lodDataSets = &lod;
    std::vector<ShadowCasterCull> culls;
    CullShadowCasters(lights, data, scene, JobFence(), culls);
    SyncShadowCasterCulls(culls);
    ASSERT_EQ(culls.size(), 1u);
    EXPECT_EQ(culls[0].visible[0], (std::vector<uint32_t>{0, 4}));
}

// A light whose shadows from lightmapped renderers are baked leaves those renderers out.
TEST(ShadowCasterCulling, LightsWithBakedShadowsSkipLightmappedCasters)
{
    LightData* point = new LightData();
    point->type = kLightPoint;
    point->range = 5.0f;
    ActiveLights lights;
    lights.lights.push_back(ActiveLight());
    lights.lights[0].light = point;   // the set takes the new light's only reference
    lights.lights[0].type = kLightPoint;
    lights.lights[0].castsShadows = true;
    lights.lights[0].boundingSphere = {Vector3f::zero, 5.0f};
    ShadowCullData data;
    data.shadowDistance = 100.0f;
    data.shadowRangeFar = 100.0f;
    data.orthographic = true;
    const float big = 1000.0f;
    Plane planes[6] = {Plane(Vector3f(1, 0, 0), big), Plane(Vector3f(-1, 0, 0), big), Plane(Vector3f(0, 1, 0), big),
                       Plane(Vector3f(0, -1, 0), big), Plane(Vector3f(0, 0, 1), big), Plane(Vector3f(0, 0, -1), big)};
    std::copy(planes, planes + 6, data.shadowCullPlanes);
    CasterSceneRenderer plain, lightmapped;
    lightmapped.GetRendererData().rendererData.lightmapIndex = 0;
    std::vector<SceneNode> nodes(2);
    nodes[0].renderer = &plain;
    nodes[1].renderer = &lightmapped;
    for (SceneNode& node : nodes)
        node.flags = 1u << kSceneNodeCastShadowsShift;
    std::vector<AABB> bounds(2, AABB(Vector3f(1, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)));
    ShadowCasterScene scene;
    scene.lists[0] = {nodes.data(), bounds.data(), 2};
    struct Case
    {
        int32_t bakeType, mixedMode, bakedShadowIndex, casterMode;
        bool sceneFlag;
        size_t casters;
    };
    const Case kCases[] = {
        {0, 0, -1, 0, true, 2},   // real-time: no baked shadows
        {1, 1, 0, 0, false, 1},   // mixed, mode 1
        {2, 0, 0, 0, false, 1},   // baked
        {1, 0, 0, 1, false, 1},   // mixed, non-lightmapped casters only
        {1, 0, 0, 2, true, 2},    // mixed, every caster
        {1, 0, 0, 0, true, 1},    // mixed, left to the scene
        {1, 0, 0, 0, false, 2},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.bakeType << c.mixedMode << c.bakedShadowIndex << c.casterMode << c.sceneFlag);
        point->bakingOutput.lightmapBakeType = c.bakeType;
        point->bakingOutput.mixedLightingMode = c.mixedMode;
        point->bakedShadowIndex = c.bakedShadowIndex;
        point->shadowCasterMode = c.casterMode;
        scene.skipLightmappedCasters = c.sceneFlag;
        std::vector<ShadowCasterCull> culls;
        CullShadowCasters(lights, data, scene, JobFence(), culls);
        SyncShadowCasterCulls(culls);
        ASSERT_EQ(culls.size(), 1u);
        EXPECT_EQ(culls[0].visible[0].size(), c.casters);
    }
}

TEST(ShadowCascades, CasterInsideTheFirstSplitSphereGetsOnlyThatCascade)
{
    ShadowCullData data;
    const float big = 1000.0f;
    Plane planes[6] = {Plane(Vector3f(1, 0, 0), big), Plane(Vector3f(-1, 0, 0), big), Plane(Vector3f(0, 1, 0), big),
                       Plane(Vector3f(0, -1, 0), big), Plane(Vector3f(0, 0, 1), big), Plane(Vector3f(0, 0, -1), 5.0f)};
    std::copy(planes, planes + 6, data.shadowCullPlanes);
    ShadowCascade cascades[1] = {{Vector3f(0, 0, 0), 100.0f, 0.0f, 10.0f}};
    std::vector<AABB> casters = {AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), AABB(Vector3f(500, 0, 0), Vector3f(1, 1, 1))};
    std::vector<uint32_t> masks;
    CalculateCascadeCasterMasks(masks, casters, cascades, 1, Matrix4x4f::identity, data, kLightDirectional);
    EXPECT_EQ(masks[0], 1u);
    EXPECT_EQ(masks[1], 0u);
}
TEST(ShadowCascades, SplitCastersByMaskListsEachCasterInEverySplitItTouches)
{
    std::vector<std::vector<uint32_t>> splits;
    SplitCastersByMask(splits, {1u, 6u, 0u, 3u}, {10, 11, 12, 13}, 3);
    ASSERT_EQ(splits.size(), 3u);
    EXPECT_EQ(splits[0], (std::vector<uint32_t>{10, 13}));
    EXPECT_EQ(splits[1], (std::vector<uint32_t>{11, 13}));
    EXPECT_EQ(splits[2], (std::vector<uint32_t>{11}));
}

class CasterRenderer : public BaseRenderer
{
public:
    explicit CasterRenderer(uint32_t kind) : BaseRenderer(kind) {}
    uint32_t FillRenderNode(RenderNodeQueue&, const RenderNodeFillContext&) override { return ~0u; }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialID(int) const override { return 0; }
};

std::vector<std::pair<int, uint8_t>> s_CasterUpdates;

void RecordCasterUpdate(BaseRenderer* const*, int count, const RendererUpdateCameraData& data)
{
    s_CasterUpdates.push_back({count, data.isShadowView});
}

TEST(ShadowCasterCulling, CasterUpdatesGoToTheKindsWithCallbacksAsAShadowView)
{
    CasterRenderer line(kRendererLine), mesh(kRendererMesh);
    std::vector<BaseRenderer*> renderers = {&line, &mesh, &line, nullptr};
    ShadowCasterCull cull;
    cull.visible[0] = {0, 1, 3};
    cull.visible[2] = {2};
    auto lookup = [](int, uint32_t index, void* user) { return (*static_cast<std::vector<BaseRenderer*>*>(user))[index]; };
    s_CasterUpdates.clear();
    GetRendererUpdateCallbacks(kRendererLine).RegisterCallback(RecordCasterUpdate);
    UpdateShadowCasterRenderers(cull, lookup, &renderers, RendererUpdateCameraData());
    GetRendererUpdateCallbacks(kRendererLine).UnregisterCallback(RecordCasterUpdate);
    // Both line casters in one call; the mesh kind has no callback and the missing renderer is skipped.
    EXPECT_EQ(s_CasterUpdates, (std::vector<std::pair<int, uint8_t>>{{2, 1}}));
}
} // namespace
