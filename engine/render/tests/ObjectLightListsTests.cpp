#include <gtest/gtest.h>
#include <memory>
#include "engine/core/jobs/JobQueue.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/lighting/ObjectLightLists.h"

namespace
{
// Renderers are unit boxes; lights are built per group and kept alive by the fixture.
struct ObjectLightListsFixture : ::testing::Test
{
    std::vector<std::unique_ptr<LightData>> lightData;
    std::vector<LightCullRecord> records;
    ObjectLightListLights lights;
    std::vector<RendererCullRecord> renderers;

    LightCullRecord& AddLight(int group, LightType type, const Vector3f& position, float range = 10.0f)
    {
        lightData.push_back(std::make_unique<LightData>());
        LightData& light = *lightData.back();
        light.type = type;
        light.range = range;
        light.spotAngle = 90.0f;
        light.localToWorld.SetTranslate(position);
        Matrix4x4f::InvertAffine(light.localToWorld, light.worldToLocal);
        LightCullRecord record;
        record.light = &light;
        record.worldBox = AABB(position, Vector3f(range, range, range));
        record.boundingSphere = Sphere(position, range);
        // Keep the groups consecutive: insert after the last light of this group.
        uint32_t at = 0;
        for (int g = 0; g <= group; ++g)
            at += lights.groupCounts[g];
        records.insert(records.begin() + at, record);
        ++lights.groupCounts[group];
        lights.lights = records.data();
        return records[at];
    }

    RendererCullRecord& AddRenderer(const Vector3f& position)
    {
        RendererCullRecord renderer;
        renderer.localToWorld.SetTranslate(position);
        renderer.localBox = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        renderer.worldBox = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        renderers.push_back(renderer);
        return renderers.back();
    }

    PerObjectLightIndices Build(int path = 1, int maxRenderTargets = 8)
    {
        PerObjectLightIndices out;
        BuildPerObjectLightLists(path, maxRenderTargets, renderers.data(), static_cast<uint32_t>(renderers.size()), lights, out);
        SyncFence(out.fence);
        return out;
    }

    static std::vector<int32_t> List(const PerObjectLightIndices& table, size_t i)
    {
        std::vector<int32_t> result;
        for (int32_t e = GetObjectLightListStart(table, i); e < GetObjectLightListStart(table, i + 1); ++e)
            result.push_back(table.entries[e].lightIndex);
        return result;
    }
};

TEST_F(ObjectLightListsFixture, NoLightsOrNoRenderersBuildNothing)
{
    AddRenderer(Vector3f(0, 0, 0));
    PerObjectLightIndices out = Build();
    EXPECT_TRUE(out.offsets.empty());
    renderers.clear();
    AddLight(0, kLightDirectional, Vector3f(0, 0, 0));
    EXPECT_TRUE(Build().offsets.empty());
}

TEST_F(ObjectLightListsFixture, KeysRankShadowsRenderModeAndDistance)
{
    AddRenderer(Vector3f(0, 0, 0));
    AddLight(0, kLightDirectional, Vector3f(0, 0, 0));
    lightData.back()->shadowType = 1;                    // 0: 16
    AddLight(0, kLightDirectional, Vector3f(0, 0, 0));   // 1: 1
    AddLight(1, kLightPoint, Vector3f(0, 0, 5)).renderMode = 1; // 2: 1 / (1 + 25 × 25 / 100) + 1000
    AddLight(1, kLightPoint, Vector3f(0, 0, 1)).importance = 900.0f; // 3: 900 / 1.25 = 720
    AddLight(1, kLightPoint, Vector3f(0, 0, 2)).renderMode = 2; // 4: -1000 + 0.5
    PerObjectLightIndices out = Build();
    ASSERT_EQ(out.offsets.size(), 2u);
    EXPECT_EQ(List(out, 0), (std::vector<int32_t>{2, 3, 0, 1, 4}));
    EXPECT_FLOAT_EQ(out.entries[2].key, 16.0f);
    EXPECT_FLOAT_EQ(out.entries[3].key, 1.0f);
    EXPECT_FLOAT_EQ(out.entries[1].key, 720.0f);
    EXPECT_EQ(out.offsets[1], 5);
}

TEST_F(ObjectLightListsFixture, LightsReachOnlyWhatTheirShapeCovers)
{
    AddRenderer(Vector3f(0, 0, 5));   // in front of the spot, inside the point light
    AddRenderer(Vector3f(0, 0, -5));  // behind the spot
    AddRenderer(Vector3f(30, 0, 0));  // beyond both
    AddLight(1, kLightSpot, Vector3f(0, 0, 0));
    AddLight(2, kLightPoint, Vector3f(0, 0, 8), 4.0f);
    PerObjectLightIndices out = Build();
    EXPECT_EQ(List(out, 0).size(), 2u);
    EXPECT_TRUE(List(out, 1).empty());
    EXPECT_TRUE(List(out, 2).empty());
}

TEST_F(ObjectLightListsFixture, LightsKeptForShadowsFlagTheOffset)
{
    AddRenderer(Vector3f(0, 0, 0));
    AddRenderer(Vector3f(0, 0, 0));
    renderers[0].layer = 3;
    AddLight(4, kLightPoint, Vector3f(0, 0, 1)).cullingMask = 1u << 3;
    PerObjectLightIndices out = Build();
    EXPECT_NE(static_cast<uint32_t>(out.offsets[0]) & kObjectLightListInvisibleBit, 0u);
    EXPECT_EQ(List(out, 0), (std::vector<int32_t>{0}));
    // The culling mask leaves the layer-0 renderer out, so its list is empty and unflagged.
    EXPECT_EQ(out.offsets[1], 1);
    EXPECT_EQ(out.offsets[2], 1);
}

TEST_F(ObjectLightListsFixture, BakedLightsSkipOnlyLightmappedRenderers)
{
    for (uint16_t index : {uint16_t(0), kLightmapIndexNotLightmapped, kNoLightmapIndex})
        AddRenderer(Vector3f(0, 0, 0)).lightmapIndex = index;
    AddLight(0, kLightDirectional, Vector3f(0, 0, 0)).baked = 1;
    PerObjectLightIndices out = Build();
    EXPECT_TRUE(List(out, 0).empty());
    EXPECT_EQ(List(out, 1).size(), 1u);
    EXPECT_EQ(List(out, 2).size(), 1u);
}

TEST_F(ObjectLightListsFixture, DeferredPathsListOnlyRenderersThatNeedForwardLights)
{
    const ObjectLightListMaterial opaque;
    ObjectLightListMaterial transparent;
    transparent.renderQueue = 3000;
    ObjectLightListMaterial noDeferredPass;
    noDeferredPass.deferredShadingPass = -1;
    struct Case { uint16_t lightmap; uint32_t flags; const ObjectLightListMaterial* material; int maxTargets; bool listed; };
    const Case cases[] = {
        {kNoLightmapIndex, 0, &opaque, 8, false},
        {0, 0, &opaque, 4, true},   // lightmapped on a 4-target device
        {0, 0, &opaque, 8, false},
        {kNoLightmapIndex, 1u << 16, &opaque, 8, true},
        {kNoLightmapIndex, 0, &transparent, 8, true},
        {kNoLightmapIndex, 0, &noDeferredPass, 8, true},
    };
    AddLight(0, kLightDirectional, Vector3f(0, 0, 0));
    for (const Case& c : cases)
    {
        renderers.clear();
        RendererCullRecord& r = AddRenderer(Vector3f(0, 0, 0));
        r.lightmapIndex = c.lightmap;
        r.rendererFlags = c.flags;
        r.materials = c.material;
        r.materialCount = 1;
        PerObjectLightIndices out = Build(3, c.maxTargets);
        EXPECT_EQ(List(out, 0).size(), c.listed ? 1u : 0u) << c.lightmap << " " << c.flags << " " << c.maxTargets;
    }
}

TEST_F(ObjectLightListsFixture, JobsCombineToTheSameTables)
{
    for (int i = 0; i < 300; ++i)
        AddRenderer(Vector3f(float(i % 20), 0, float(i / 20)));
    for (int i = 0; i < 6; ++i)
        AddLight(i < 2 ? 0 : (i < 4 ? 2 : 4), i < 2 ? kLightDirectional : kLightPoint, Vector3f(float(i * 3), 0, 2), 4.0f);
    const PerObjectLightIndices inline_ = Build();
    InitializeJobQueuesWithWorkers(3);
    const PerObjectLightIndices jobs = Build();
    ShutdownJobQueues();
    EXPECT_EQ(jobs.offsets, inline_.offsets);
    ASSERT_EQ(jobs.entries.size(), inline_.entries.size());
    for (size_t e = 0; e < jobs.entries.size(); ++e)
        EXPECT_FLOAT_EQ(jobs.entries[e].key, inline_.entries[e].key);
}

TEST(ObjectProbeLists, OverlapFixedProbesAndFallback)
{
    RendererCullRecord renderers[4];
    for (RendererCullRecord& r : renderers)
        r.worldBox = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    renderers[1].fixedProbeID = 7;
    renderers[2].fixedProbeID = 99; // matches nothing
    renderers[3].probeUsage = 0;
    // Probe 0 and 1 touch the box on a face; probe 2 is apart; probe 3 is fixed probe 7, far away.
    const ObjectLightListProbe probes[4] = {{AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), 1},
                                            {AABB(Vector3f(0, -3, 0), Vector3f(2, 2, 2)), 2},
                                            {AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)), 3},
                                            {AABB(Vector3f(50, 0, 0), Vector3f(1, 1, 1)), 7}};
    PerObjectProbeIndices out;
    BuildPerObjectReflectionProbeLists(renderers, 4, probes, 4, out);
    SyncFence(out.fence);
    EXPECT_EQ(out.offsets, (std::vector<int32_t>{0, 2, 3, 5, 5}));
    EXPECT_EQ(out.entries, (std::vector<int32_t>{0, 1, 3, 0, 1}));

    PerObjectProbeIndices none;
    BuildPerObjectReflectionProbeLists(renderers, 4, probes, 0, none);
    EXPECT_TRUE(none.offsets.empty());
}

}  // namespace
