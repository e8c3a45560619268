#include <vector>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/scenes/SceneLoadCallbacks.h"
#include "engine/player/scenes/SceneManager.h"
#include "engine/render/nodes/RenderNode.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/scenelighting/LightProbes.h"
#include "engine/render/scenelighting/LightmapMerging.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "gtest/gtest.h"

namespace
{
class RecordingGI : public SceneLightmapGI
{
public:
    void ReloadScene(int32_t scene) override { reloaded.push_back(scene); }
    void SyncSceneSystems(int32_t scene, const EnlightenSceneMapping& mapping) override
    {
        synced.push_back(scene);
        systemsAfterSync = mapping.m_Systems.size();
    }
    std::vector<int32_t> reloaded, synced;
    size_t systemsAfterSync = 0;
};

class LightmapMergingTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (LightmapSettings* settings : m_Managers)
            DestroyObject(settings);
    }
    LightmapSettings* Manager(size_t lightmaps, int32_t scene)
    {
        LightmapSettings* settings = NewObject<LightmapSettings>(kMemDefault);
        m_Managers.push_back(settings);
        dynamic_array<LightmapData> list(kMemTempAlloc);
        list.resize_initialized(lightmaps);
        settings->AppendLightmaps(scene, list);
        return settings;
    }
    static dynamic_array<RendererData*> Pointers(std::vector<RendererData>& renderers)
    {
        dynamic_array<RendererData*> list(kMemTempAlloc);
        for (RendererData& data : renderers)
            list.push_back(&data);
        return list;
    }
    static std::vector<RendererData> Renderers(std::initializer_list<uint16_t> staticIndices)
    {
        std::vector<RendererData> renderers;
        for (uint16_t index : staticIndices)
        {
            RendererData data;
            data.lightmapIndex = index;
            renderers.push_back(data);
        }
        return renderers;
    }
    std::vector<LightmapSettings*> m_Managers;
};

TEST(LightmapIndexShiftTest, ReservedAndLowIndicesStay)
{
    const LightmapIndexShift down{2, -2};
    const struct
    {
        uint16_t in, out;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {7, 5}, {0xFFFD, 0xFFFB}, {0xFFFE, 0xFFFE}, {0xFFFF, 0xFFFF}};
    for (const auto& c : cases)
        EXPECT_EQ(ApplyLightmapIndexShift(c.in, down), c.out) << c.in;
    EXPECT_EQ(ApplyLightmapIndexShift(9, LightmapIndexShift{0, 0}), 9);
}

TEST_F(LightmapMergingTest, AdditiveLoadAppendsAndUnloadCutsOut)
{
    LightmapSettings* active = Manager(5, 1);
    LightmapSettings* loaded = Manager(3, 2);
    std::vector<RendererData> scene = Renderers({0, 2, 0xFFFF});
    RecordingGI gi;
    MergeLoadedSceneLightmaps(2, 1, active, loaded, Pointers(scene), &gi);
    EXPECT_EQ(scene[0].lightmapIndex, 5);
    EXPECT_EQ(scene[1].lightmapIndex, 7);
    EXPECT_EQ(scene[2].lightmapIndex, 0xFFFF);
    EXPECT_EQ(scene[2].lightmapIndexDynamic, 0xFFFF);
    EXPECT_EQ(active->GetLightmaps().size(), 8u);
    const SceneRange& range = active->GetSceneRanges().back();
    EXPECT_EQ(range.sceneHandle, 2);
    EXPECT_EQ(range.start, 5);
    EXPECT_EQ(range.count, 3);
    EXPECT_EQ(gi.reloaded, std::vector<int32_t>{2});

    // The last-loaded scene goes: its lightmaps leave, nobody moves.
    std::vector<RendererData> remaining = Renderers({0, 4});
    RemoveUnloadedSceneLightmaps(2, active, Pointers(remaining), &gi);
    EXPECT_EQ(active->GetLightmaps().size(), 5u);
    EXPECT_EQ(remaining[1].lightmapIndex, 4);
    EXPECT_TRUE(gi.synced.empty()); // no GI range for the scene
}

TEST_F(LightmapMergingTest, UnloadingAnEarlierSceneMovesLaterIndicesDown)
{
    LightmapSettings* active = Manager(2, 1);
    LightmapSettings* loaded = Manager(3, 2);
    std::vector<RendererData> scene = Renderers({0, 2});
    MergeLoadedSceneLightmaps(2, 1, active, loaded, Pointers(scene), nullptr);
    std::vector<RendererData> remaining = Renderers({2, 4, 0xFFFE, 0xFFFF});
    RemoveUnloadedSceneLightmaps(1, active, Pointers(remaining), nullptr);
    EXPECT_EQ(remaining[0].lightmapIndex, 0);
    EXPECT_EQ(remaining[1].lightmapIndex, 2);
    EXPECT_EQ(remaining[2].lightmapIndex, 0xFFFE);
    EXPECT_EQ(remaining[3].lightmapIndex, 0xFFFF);
    EXPECT_EQ(active->GetSceneRanges()[0].start, 0);
}

TEST_F(LightmapMergingTest, ModeMismatchWarnsAndKeepsTheActiveMode)
{
    LightmapSettings* active = Manager(1, 1);
    LightmapSettings* loaded = Manager(1, 2);
    loaded->SetLightmapsMode(0);
    std::vector<RendererData> scene = Renderers({0});
    LogCapture log;
    MergeLoadedSceneLightmaps(2, 1, active, loaded, Pointers(scene), nullptr);
    EXPECT_TRUE(log.HasMessage(
        "The loaded level has a different lightmaps mode than the current one. Current: Directional. Loaded: Non-Directional. Will use: Directional."));
    EXPECT_EQ(active->GetLightmapsMode(), 1);
    EXPECT_EQ(active->GetLightmaps().size(), 2u);
}

TEST_F(LightmapMergingTest, ReplacingAndGIOnlyModes)
{
    LightmapSettings* active = Manager(4, 1);
    RecordingGI gi;
    std::vector<RendererData> scene = Renderers({1});
    MergeLoadedSceneLightmaps(7, 0, active, active, Pointers(scene), &gi);
    ASSERT_EQ(active->GetSceneRanges().size(), 1u);
    EXPECT_EQ(active->GetSceneRanges()[0].sceneHandle, 7);
    EXPECT_EQ(active->GetSceneRanges()[0].count, 4);
    EXPECT_EQ(scene[0].lightmapIndex, 1);

    LightmapSettings* loaded = Manager(2, 8);
    MergeLoadedSceneLightmaps(8, 3, active, loaded, Pointers(scene), &gi);
    EXPECT_EQ(active->GetLightmaps().size(), 4u);
    EXPECT_EQ(scene[0].lightmapIndex, 1);
    EXPECT_EQ(gi.reloaded, (std::vector<int32_t>{7, 8}));
}

TEST_F(LightmapMergingTest, RefusedAppendLeavesTheNewSceneWithoutLightmaps)
{
    LightmapSettings* active = Manager(65000, 1);
    LightmapSettings* loaded = Manager(600, 2);
    std::vector<RendererData> scene = Renderers({0, 599});
    scene[0].lightmapIndexDynamic = 0;
    LogCapture log;
    MergeLoadedSceneLightmaps(2, 1, active, loaded, Pointers(scene), nullptr);
    EXPECT_TRUE(log.HasMessage("Can't append 600 lightmaps, since that would exceed the 65533 lightmaps limit. "));
    EXPECT_EQ(scene[0].lightmapIndex, 0xFFFF);
    EXPECT_EQ(scene[1].lightmapIndex, 0xFFFF);
    EXPECT_EQ(scene[0].lightmapIndexDynamic, 0); // no atlases yet: nothing to move past
    EXPECT_EQ(active->GetLightmaps().size(), 65000u);
}

TEST_F(LightmapMergingTest, GIMappingMergesAndSyncsOnUnload)
{
    LightmapSettings* active = Manager(0, 1);
    LightmapSettings* loaded = Manager(0, 2);
    EnlightenSceneMapping& mapping = loaded->GetEnlightenSceneMapping();
    EnlightenSystemInformation system;
    system.rendererSize = 1;
    mapping.m_Systems.push_back(system);
    mapping.m_Renderers.push_back(EnlightenRendererInformation());
    mapping.m_SystemAtlases.push_back(EnlightenSystemAtlasInformation());
    std::vector<RendererData> scene = Renderers({0xFFFF});
    scene[0].lightmapIndexDynamic = 0;
    RecordingGI gi;
    MergeLoadedSceneLightmaps(2, 1, active, loaded, Pointers(scene), &gi);
    EXPECT_EQ(active->GetEnlightenSceneMapping().m_Systems.size(), 1u);
    EXPECT_EQ(active->GetEnlightenSceneMapping().FindSceneRange(2), 0);
    RemoveUnloadedSceneLightmaps(2, active, {}, &gi);
    EXPECT_EQ(gi.synced, std::vector<int32_t>{2});
    EXPECT_EQ(gi.systemsAfterSync, 0u);

    // The next active scene's settings take over the merged lightmaps but keep their own mode.
    LightmapSettings* next = Manager(0, 3);
    next->SetLightmapsMode(0);
    active->AppendLightmaps(4, dynamic_array<LightmapData>(2, LightmapData(), kMemTempAlloc));
    HandOverLightmapsOnActiveSceneChange(active, next);
    EXPECT_EQ(next->GetLightmaps().size(), 2u);
    EXPECT_EQ(next->GetLightmapsMode(), 0);
}

TEST_F(LightmapMergingTest, UnloadHandlerShiftsTheLiveRenderersOfTheActiveManager)
{
    LightmapSettings* active = Manager(2, 1);
    active->AppendLightmaps(2, dynamic_array<LightmapData>(3, LightmapData(), kMemTempAlloc));
    Renderer* renderer = NewObject<MeshRenderer>();
    renderer->GetRenderDataInternal().rendererData.lightmapIndex = 3;
    SetGameManagerByIndex(kManagerLightmapSettings, active);
    GetGlobalCallbacks().sceneUnloaded.InvokeCallbacks(1);
    SetGameManagerByIndex(kManagerLightmapSettings, nullptr);
    EXPECT_EQ(renderer->GetRenderDataInternal().rendererData.lightmapIndex, 1);
    EXPECT_EQ(active->GetLightmaps().size(), 3u);
    DestroyObject(renderer);
}

TEST_F(LightmapMergingTest, SceneLoadListMergesAnAdditiveSceneIntoTheActiveManager)
{
    LightmapSettings* active = Manager(5, 1);
    LightmapSettings* loaded = Manager(3, 2);
    Renderer* renderer = NewObject<MeshRenderer>();
    renderer->GetRenderDataInternal().rendererData.lightmapIndex = 2;
    SetGameManagerByIndex(kManagerLightmapSettings, active);
    LoadedSceneData scene;
    scene.levelManagers.push_back(loaded->GetInstanceID());
    scene.objects.push_back(renderer->GetInstanceID());
    scene.objects.push_back(InstanceID(999999)); // destroyed while the scene was awoken
    GetSceneLoadCallbacks().sceneLoaded.InvokeCallbacks(2, scene, kLoadSceneAdditive);
    SetGameManagerByIndex(kManagerLightmapSettings, nullptr);
    EXPECT_EQ(active->GetLightmaps().size(), 8u);
    EXPECT_EQ(renderer->GetRenderDataInternal().rendererData.lightmapIndex, 7);
    DestroyObject(renderer);
}

TEST_F(LightmapMergingTest, AnAdditiveSceneWithProbesButNoLightmapsReplacesTheActiveProbes)
{
    LightmapSettings* active = Manager(2, 1);
    LightProbes& own = *NewObject<LightProbes>();
    LightProbes& empty = *NewObject<LightProbes>();
    LightProbes& brought = *NewObject<LightProbes>();
    LightProbeTetrahedralization one;
    one.positions.push_back(Vector3f(0, 0, 0));
    one.hullRays.push_back(Vector3f(0, 0, 0));
    own.SetData(one, dynamic_array<ProbeSetIndex>(kMemTempAlloc));
    brought.SetData(one, dynamic_array<ProbeSetIndex>(kMemTempAlloc));
    active->SetLightProbes(&own);
    const dynamic_array<RendererData*> none(kMemTempAlloc);

    LightmapSettings* withEmptySet = Manager(0, 2);
    withEmptySet->SetLightProbes(&empty);
    MergeLoadedSceneLightmaps(2, 1, active, withEmptySet, none, nullptr);
    EXPECT_EQ(active->GetLightProbes(), &own);

    LightmapSettings* withProbes = Manager(0, 3);
    withProbes->SetLightProbes(&brought);
    MergeLoadedSceneLightmaps(3, 1, active, withProbes, none, nullptr);
    EXPECT_EQ(active->GetLightProbes(), &brought);
    EXPECT_EQ(active->GetLightmaps().size(), 2u);
    for (LightProbes* probes : {&own, &empty, &brought})
        DestroyObject(probes);
}

}  // namespace
