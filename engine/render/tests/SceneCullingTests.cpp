#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/render/culling/CullResults.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/renderer/RendererScene.h"

namespace
{
class CulledRenderer : public BaseRenderer
{
public:
    explicit CulledRenderer(uint32_t kind) : BaseRenderer(kind) {}
    uint32_t FillRenderNode(RenderNodeQueue&, const RenderNodeFillContext&) override { return ~0u; }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    InstanceID GetMaterialID(int) const override { return 0; }
    void OnWillRenderObject() override
    {
        ++messages;
        sceneLockedDuringMessage = GetRendererScene().IsLocked();
        if (reaction)
            reaction();
    }

    int messages = 0;
    bool sceneLockedDuringMessage = false;
    std::function<void()> reaction;
};

// Intermediate-style node lists of our own renderers, culled by a camera looking along +z.
struct CulledLists
{
    std::vector<std::unique_ptr<CulledRenderer>> renderers;
    std::vector<SceneNode> nodes[kCullListCount];
    std::vector<AABB> bounds[kCullListCount];

    CulledRenderer& Add(int list, float z, uint32_t flags, uint32_t kind = kRendererMesh)
    {
        renderers.push_back(std::make_unique<CulledRenderer>(kind));
        SceneNode node;
        node.renderer = renderers.back().get();
        node.flags = flags;
        nodes[list].push_back(node);
        bounds[list].emplace_back(Vector3f(0, 0, z), Vector3f(0.5f, 0.5f, 0.5f));
        return *renderers.back();
    }
    void Setup(CullResults& results)
    {
        SceneCullingParameters& parameters = results.sceneCullingParameters;
        parameters.planes[0] = Plane(Vector3f(0, 0, 1), 0.0f);
        parameters.planeCount = 1;
        for (int list = kCullListSceneIntermediate; list < kCullListCount; ++list)
            parameters.renderers[list] = SceneNodeListView{nodes[list].data(), bounds[list].data(), int32_t(nodes[list].size())};
    }
};

void CountUpdate(BaseRenderer* const*, int, const RendererUpdateCameraData&) {}

void UseWorkers(int workers)
{
    StopJobQueueWorkers();
    ShutdownJobQueues();
    InitializeJobQueuesWithWorkers(workers);
}
} // namespace

class SceneCulling : public testing::Test
{
protected:
    void SetUp() override { UseWorkers(0); }
    void TearDown() override
    {
        StopJobQueueWorkers();
        ShutdownJobQueues();
    }
};

TEST_F(SceneCulling, ACallbackNodeOfAKindWithUpdateCallbacksLandsInBothLists)
{
    GetRendererUpdateCallbacks(kRendererLine).RegisterCallback(&CountUpdate);
    CulledLists lists;
    CulledRenderer& line = lists.Add(kCullListSceneIntermediate, 5, kSceneNodeNeedsCullCallback, kRendererLine);
    CulledRenderer& plainLine = lists.Add(kCullListSceneIntermediate, 5, 0, kRendererLine);
    CulledRenderer& mesh = lists.Add(kCullListSceneIntermediate, 5, kSceneNodeNeedsCullCallback);
    lists.Add(kCullListSceneIntermediate, 5, 0);
    lists.Add(kCullListSceneIntermediate, -5, kSceneNodeNeedsCullCallback, kRendererLine);   // behind
    {
        CullResults results;
        lists.Setup(results);
        CullScene(results);
        ASSERT_EQ(results.willRenderObject.size(), 2u);
        EXPECT_EQ(results.willRenderObject[0].renderer, &line);
        EXPECT_EQ(results.willRenderObject[1].renderer, &mesh);
        const VisibleRenderersByKind& byKind = results.GetVisibleRenderersByKind();
        ASSERT_EQ(byKind.counts[kRendererLine], 2);
        EXPECT_EQ(byKind.renderers[kRendererLine][0], &line);
        EXPECT_EQ(byKind.renderers[kRendererLine][1], &plainLine);
        EXPECT_EQ(byKind.counts[kRendererMesh], 0);
    }
    EXPECT_EQ(line.messages, 1);
    EXPECT_EQ(mesh.messages, 1);
    EXPECT_TRUE(line.sceneLockedDuringMessage);
    EXPECT_FALSE(GetRendererScene().IsLocked());
    GetRendererUpdateCallbacks(kRendererLine).UnregisterCallback(&CountUpdate);
}

TEST_F(SceneCulling, GatheredRenderersComeOutInListJobAndPositionOrderWithAnyWorkerCount)
{
    CulledLists lists;
    std::vector<BaseRenderer*> expected;
    // 600 visible nodes: two gathering jobs with workers, one without.
    for (int i = 0; i < 800; ++i)
    {
        // Every fourth node behind the camera, every third without the callback bit.
        bool visible = i % 4 != 0;
        bool wants = i % 3 != 0;
        CulledRenderer& renderer = lists.Add(kCullListSceneIntermediate, visible ? 5.0f : -5.0f, wants ? kSceneNodeNeedsCullCallback : 0u);
        if (visible && wants)
            expected.push_back(&renderer);
    }
    for (int i = 0; i < 10; ++i)
        expected.push_back(&lists.Add(kCullListCameraIntermediate, 5, kSceneNodeNeedsCullCallback));
    for (int workers : {0, 3})
    {
        SCOPED_TRACE(workers);
        UseWorkers(workers);
        {
            CullResults results;
            lists.Setup(results);
            CullScene(results);
            EXPECT_EQ(results.visible[kCullListSceneIntermediate].count, 600);
            std::vector<BaseRenderer*> gathered;
            for (const WillRenderObjectEntry& entry : results.willRenderObject)
                gathered.push_back(entry.renderer);
            EXPECT_EQ(gathered, expected);
        }
    }
}

TEST_F(SceneCulling, EmptyListsGiveEmptyResultsAndNoLightsLeaveTheLightFlagsClear)
{
    CulledLists lists;
    CullResults results;
    lists.Setup(results);
    results.sceneCullingParameters.cullLights = true;
    results.cullLights = true;
    results.cullShadowCasters = true;
    CullScene(results);
    for (const IndexList& visible : results.visible)
        EXPECT_EQ(visible.count, 0);
    EXPECT_TRUE(results.willRenderObject.empty());
    EXPECT_TRUE(results.activeLights.lights.empty());
    EXPECT_FALSE(results.activeLights.hasMainLight);
    EXPECT_FALSE(results.activeLights.directionalShadows);
    EXPECT_TRUE(results.shadowRecords.empty());
    EXPECT_TRUE(results.shadowCasters.empty());
}

TEST_F(SceneCulling, SpotAndPointLightsAreFinishedBehindTheLightCullingFence)
{
    UseWorkers(3);
    // 48 point lights along +z, every fourth one behind the camera.
    std::vector<LightData*> added;
    for (int i = 0; i < 48; ++i)
    {
        LightData* light = new LightData();
        light->type = kLightPoint;
        light->range = 1.0f;
        light->localToWorld.SetTranslate(Vector3f(0, 0, i % 4 == 0 ? -50.0f : float(i + 2)));
        Matrix4x4f::InvertAffine(light->localToWorld, light->worldToLocal);
        light->Precalculate();
        GetLightManager()->AddLight(light);
        light->Release();
        added.push_back(light);
    }
    CulledLists lists;
    CullResults results;
    lists.Setup(results);
    results.sceneCullingParameters.cullLights = true;
    results.lightContext.planes = results.sceneCullingParameters.planes;
    results.lightContext.planeCount = 1;
    results.lightContext.fullScreenRects = true;
    CullScene(results);
    EXPECT_NE(results.lightCullingFence.group, nullptr) << "the pass returns with the light culling scheduled";
    results.SyncFences();
    ASSERT_EQ(results.activeLights.visiblePointCount, 36);
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(results.activeLights.lights[size_t(i)].light, added[size_t(i + i / 3 + 1)]) << "in light order";
    ASSERT_EQ(results.lightIndexMap.size(), 48u) << "one index per collected light, culled or not";
    for (size_t i = 0; i < 48; ++i)
        EXPECT_EQ(results.lightIndexMap[i], int32_t(i));
    for (LightData* light : added)
        GetLightManager()->RemoveLight(light);
}

// The casters of shadowed spot and point lights are culled by a job behind the light culling: the
// cull returns with both scheduled, and every shadowed light has its record once they are done.
TEST_F(SceneCulling, ShadowCastersAreCulledBehindTheLightCullingWithoutWaitingForIt)
{
    UseWorkers(3);
    std::vector<LightData*> added;
    for (int i = 0; i < 48; ++i)
    {
        LightData* light = new LightData();
        light->type = kLightPoint;
        light->range = 1.0f;
        light->shadowType = 1;
        light->localToWorld.SetTranslate(Vector3f(0, 0, float(i + 2)));
        Matrix4x4f::InvertAffine(light->localToWorld, light->worldToLocal);
        light->Precalculate();
        GetLightManager()->AddLight(light);
        light->Release();
        added.push_back(light);
    }
    CulledLists lists;
    lists.Add(kCullListSceneIntermediate, 5.0f, 0u);
    CullResults results;
    lists.Setup(results);
    results.sceneCullingParameters.cullLights = true;
    results.lightContext.planes = results.sceneCullingParameters.planes;
    results.lightContext.planeCount = 1;
    results.lightContext.fullScreenRects = true;
    results.cullShadowCasters = true;
    results.hasShadowCullData = true;
    results.shadowCullData.shadowDistance = 100.0f;
    results.lightView.shadowsPossible = true;
    results.lightView.shadowDistance = 100.0f;
    CullScene(results);
    EXPECT_NE(results.lightCullingFence.group, nullptr);
    EXPECT_NE(results.shadowCasterCullFence.group, nullptr) << "the casters follow the light culling as a job";
    results.SyncFences();
    size_t shadowed = 0;
    for (const ActiveLight& light : results.activeLights.lights)
        shadowed += light.castsShadows ? 1 : 0;
    EXPECT_GT(shadowed, 0u);
    ASSERT_EQ(results.shadowCasters.size(), shadowed);
    for (const ShadowCasterCull& cull : results.shadowCasters)
        EXPECT_TRUE(results.activeLights.lights[size_t(cull.activeLightIndex)].castsShadows);
    for (LightData* light : added)
        GetLightManager()->RemoveLight(light);
}

uint32_t AddNoNode(RenderNodeQueue&, uint32_t, void*)
{
    return 0;
}

// The cull takes the projectors enabled when it ends as its results' node providers; a second
// cull over the same results replaces them.
TEST_F(SceneCulling, TheCullKeepsTheEnabledProjectorsAsItsNodeProviders)
{
    int projector = 0;
    AddRenderNodeProjector(&AddNoNode, &projector);
    CulledLists lists;
    CullResults results;
    lists.Setup(results);
    CullScene(results);
    EXPECT_EQ(results.renderNodeProviders.size(), 1u);
    CullScene(results);
    EXPECT_EQ(results.renderNodeProviders.size(), 1u);
    RemoveRenderNodeProjector(&AddNoNode, &projector);
}

TEST_F(SceneCulling, OnlyVisibleShadowCastingLightsGetShadowRecords)
{
    LightData shadowed;
    shadowed.shadowType = 1;
    LightData unshadowed;
    struct Case
    {
        LightData* light;
        bool visible;
        bool castsShadows;
        int32_t expectedIndex;
    };
    const Case cases[] = {
        {&shadowed, true, true, 0},
        {&shadowed, true, false, -1},    // shadows out of range
        {&shadowed, false, true, -1},    // only there for its shadows elsewhere
        {&unshadowed, true, true, -1},   // shadow type none
        {&shadowed, true, true, 1},
    };
    ActiveLights lights;
    for (const Case& c : cases)
    {
        ActiveLight light;
        light.light = c.light;
        light.visible = c.visible;
        light.castsShadows = c.castsShadows;
        lights.lights.push_back(light);
    }
    std::vector<ShadowRecord> records;
    AssignShadowIndices(lights, 0, lights.lights.size(), records);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lights.lights[i].shadowMapIndex, cases[i].expectedIndex) << i;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].lightIndex, 0);
    EXPECT_EQ(records[1].lightIndex, 4);
    EXPECT_TRUE(records[0].receiverBounds.IsEmpty());
    lights.lights.clear();   // the records hold no references here
}

TEST_F(SceneCulling, ARendererRemovedByAnEarlierMessageGetsNone)
{
    CulledLists lists;
    CulledRenderer& first = lists.Add(kCullListSceneIntermediate, 5, kSceneNodeNeedsCullCallback);
    CulledRenderer& second = lists.Add(kCullListSceneIntermediate, 5, kSceneNodeNeedsCullCallback);
    CulledRenderer& third = lists.Add(kCullListSceneIntermediate, 5, kSceneNodeNeedsCullCallback);
    // As the scene does for a removal while locked: the node is disabled and stays in place.
    first.reaction = [&]() { lists.nodes[kCullListSceneIntermediate][1].flags |= kSceneNodeDisabled; };
    CullResults results;
    lists.Setup(results);
    CullScene(results);
    EXPECT_EQ(lists.nodes[kCullListSceneIntermediate].size(), 3u);
    EXPECT_EQ(first.messages, 1);
    EXPECT_EQ(second.messages, 0);
    EXPECT_EQ(third.messages, 1);
}
