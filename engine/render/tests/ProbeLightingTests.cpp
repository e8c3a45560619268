#include <gtest/gtest.h>
#include <limits>
#include "engine/core/jobs/JobQueue.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/objects/GameManager.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/loops/DrawBatcher.h"
#include "engine/render/loops/PerObjectState.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/render/probes/LightProbeProxyVolume.h"
#include "engine/render/renderer/MeshRenderer.h"
#include "engine/render/scenelighting/LightProbes.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/shaders/ShaderPropertySheet.h"

namespace
{
// SH whose every coefficient is the value, so sums read off coefficient 0.
SphericalHarmonicsL2 Flat(float value)
{
    SphericalHarmonicsL2 sh;
    for (float& c : sh.sh)
        c = value;
    return sh;
}

float First(const SphericalHarmonicsL2& sh)
{
    return sh.sh[0];
}
} // namespace

class ProbeLightingTest : public testing::Test
{
protected:
    ProbeLightingTest()
    {
        m_Cells.positions.resize_initialized(5);
        m_Cells.hullRays.resize_initialized(5);
        Tetrahedron outer;
        outer.indices[0] = 0, outer.indices[1] = 1, outer.indices[2] = 2, outer.indices[3] = -1;
        Tetrahedron inner;
        inner.indices[0] = 0, inner.indices[1] = 1, inner.indices[2] = 2, inner.indices[3] = 3;
        m_Cells.tetrahedra.push_back(outer);
        m_Cells.tetrahedra.push_back(inner);
        for (int i = 0; i < 4; ++i)
            m_Baked[i] = Flat(float(1 << i));   // 1, 2, 4, 8
        m_Realtime[0] = Flat(10.0f);
        m_Set.tetrahedralization = &m_Cells;
        m_Set.bakedSH = m_Baked;
        m_Set.bakedCount = 4;
        m_Set.realtimeSH = m_Realtime;
        m_Set.realtimeCount = 1;
        m_Set.occlusion = m_Occlusion;
        m_Set.occlusionCount = 4;
    }
    ProbeInterpolation Cell(int index, float w0, float w1, float w2, float w3)
    {
        ProbeInterpolation record;
        record.index = index;
        record.isTetrahedron = true;
        record.weights[0] = w0, record.weights[1] = w1, record.weights[2] = w2, record.weights[3] = w3;
        return record;
    }

    LightProbeTetrahedralization m_Cells;
    SphericalHarmonicsL2 m_Baked[4];
    SphericalHarmonicsL2 m_Realtime[1];
    LightProbeOcclusion m_Occlusion[4];
    LightProbeSetView m_Set;
};

TEST_F(ProbeLightingTest, ProbeSHByMode)
{
    LightProbeContext context;
    context.Init(SphericalHarmonicsL2(), 2.0f, &m_Set);
    struct Case
    {
        int probe, mode;
        float expected;
    };
    const Case cases[] = {
        {1, 2, 2.0f},  {9, 2, 0.0f},                  // baked only; past the baked array
        {0, 3, 20.0f}, {1, 3, 0.0f},                  // real-time times the output scale; past its array
        {0, 4, 21.0f}, {1, 4, 2.0f}, {-1, 4, 0.0f},   // both
        {0, 1, 0.0f},                                 // not a probe mode
    };
    for (const Case& c : cases)
    {
        SphericalHarmonicsL2 sh = Flat(99.0f);
        context.GetProbeSH(c.probe, c.mode, sh);
        EXPECT_EQ(c.expected, First(sh)) << c.probe << " mode " << c.mode;
    }
    m_Set.realtimeSH = nullptr;
    context.Init(SphericalHarmonicsL2(), 2.0f, &m_Set);
    SphericalHarmonicsL2 sh;
    context.GetProbeSH(0, 3, sh);
    EXPECT_EQ(SphericalHarmonicsL2(), sh) << "mode 3 without real-time data";
}

TEST_F(ProbeLightingTest, InterpolationSumsTheCellsProbes)
{
    LightProbeContext context;
    context.Init(SphericalHarmonicsL2(), 1.0f, &m_Set);
    SphericalHarmonicsL2 sh;
    context.InterpolateSH(Cell(0, 0.5f, 0.25f, 0.25f, 1.0f), 2, sh);
    EXPECT_EQ(0.5f + 0.5f + 1.0f, First(sh)) << "an outer cell reads three probes";
    context.InterpolateSH(Cell(1, 0.25f, 0.25f, 0.25f, 0.25f), 2, sh);
    EXPECT_EQ(0.25f * 15.0f, First(sh));
    context.InterpolateSH(Cell(2, 1, 0, 0, 0), 2, sh);
    EXPECT_EQ(SphericalHarmonicsL2(), sh) << "a cell past the array";
    ProbeInterpolation single;
    InitProbeInterpolation(3, single);
    context.InterpolateSH(single, 2, sh);
    EXPECT_EQ(8.0f, First(sh));

    ProbeInterpolation found;
    LightProbeContext empty;
    empty.Init(SphericalHarmonicsL2(), 1.0f, nullptr);
    EXPECT_FALSE(empty.FindTetrahedron(Vector3f(0, 0, 0), 0, found));
    EXPECT_EQ(-1, found.index);
    EXPECT_EQ(nullptr, empty.interpolate);
    EXPECT_NE(nullptr, context.interpolate) << "renderers interpolate through the probe set";
}

TEST_F(ProbeLightingTest, OcclusionOfALightAndOfTheShadowMaskChannels)
{
    m_Occlusion[0] = {{3, 5, -1, -1}, {0.5f, 0.25f, 0, 0}, {1, 2, -1, -1}};
    m_Occlusion[1] = {{3, -1, -1, -1}, {0.0f, 0, 0, 0}, {1, -1, -1, -1}};
    LightProbeContext context;
    context.Init(SphericalHarmonicsL2(), 1.0f, &m_Set);
    ProbeInterpolation single;
    InitProbeInterpolation(0, single);
    EXPECT_EQ(0.5f, context.GetLightOcclusion(single, 3));
    EXPECT_EQ(1.0f, context.GetLightOcclusion(single, 4)) << "a light the probe does not list";
    EXPECT_EQ(1.0f, context.GetLightOcclusion(single, -1));
    // Probe 2 lists nothing and counts 1.
    const ProbeInterpolation cell = Cell(0, 0.5f, 0.25f, 0.25f, 0);
    EXPECT_EQ(0.5f * 0.5f + 0.25f * 0.0f + 0.25f * 1.0f, context.GetLightOcclusion(cell, 3));
    EXPECT_EQ(1.0f, context.GetLightOcclusion(Cell(7, 1, 0, 0, 0), 3)) << "an invalid cell";

    EXPECT_EQ(Vector4f(1, 0.5f, 0.25f, 1), context.GetProbesOcclusion(single));
    EXPECT_EQ(Vector4f(1, 0.25f, 0.125f, 1), context.GetProbesOcclusion(cell));
    EXPECT_EQ(Vector4f(1, 1, 1, 1), context.GetProbesOcclusion(Cell(7, 1, 0, 0, 0)));
}

TEST_F(ProbeLightingTest, TheSceneContextReadsTheLoadedProbesAndTheirRealtimeCoefficients)
{
    LightmapSettings* settings = NewObject<LightmapSettings>(kMemDefault);
    settings->GetGISettings().m_IndirectOutputScale = 2.0f;
    LightProbeContext context;
    context.Init(settings, nullptr);
    EXPECT_EQ(0, context.flags);
    EXPECT_EQ(nullptr, context.interpolate);

    LightProbes& probes = *NewObject<LightProbes>();
    probes.SetData(m_Cells, dynamic_array<ProbeSetIndex>(kMemTempAlloc));
    LightProbes::Coefficients realtime(kMemTempAlloc);
    realtime.resize_initialized(5, Flat(3.0f));
    probes.SetRealtimeCoefficients(&realtime);
    settings->SetLightProbes(&probes);
    context.Init(settings, nullptr);
    EXPECT_EQ(kContextHasLightProbes | kContextHasProbeData, context.flags);
    SphericalHarmonicsL2 sh;
    context.GetProbeSH(4, 3, sh);
    EXPECT_EQ(6.0f, First(sh));
    context.GetProbeSH(4, 2, sh);
    EXPECT_EQ(0.0f, First(sh)) << "no baked coefficients were given";
    LightProbes::Coefficients baked(kMemTempAlloc);
    baked.resize_initialized(5, Flat(2.0f));
    ASSERT_TRUE(probes.SetBakedCoefficients(baked));
    context.Init(settings, nullptr);
    context.GetProbeSH(4, 2, sh);
    EXPECT_EQ(2.0f, First(sh)) << "the set's baked lighting";
    context.GetProbeSH(4, 4, sh);
    EXPECT_EQ(8.0f, First(sh)) << "baked plus scaled real-time";
    probes.SetRealtimeCoefficients(nullptr);
    DestroyObject(settings);
    DestroyObject(&probes);
}

TEST_F(ProbeLightingTest, ANodesProbeOcclusionForTheGBuffer)
{
    m_Occlusion[0] = {{3, -1, -1, -1}, {0.5f, 0, 0, 0}, {0, -1, -1, -1}};
    LightProbeContext context;
    context.Init(SphericalHarmonicsL2(), 1.0f, &m_Set);
    ShaderPropertySheet* block = new ShaderPropertySheet(kMemRenderer);
    block->SetVector(int32_t(0x40000000u | uint32_t(GetPerObjectBuiltinIndices().probesOcclusion)), Vector4f(0.25f, 1, 1, 1));
    RenderNode node;
    node.lightProbeReference = 0;
    EXPECT_EQ(Vector4f(0, 0, 0, 0), GetNodeProbesOcclusion(context, node, 4, false)) << "occlusion probes do not apply";
    EXPECT_EQ(Vector4f(0, 0, 0, 0), GetNodeProbesOcclusion(context, node, 1, true)) << "ambient only";
    LightProbeContext noProbes;
    noProbes.Init(SphericalHarmonicsL2(), 1.0f, nullptr);
    EXPECT_EQ(Vector4f(1, 1, 1, 1), GetNodeProbesOcclusion(noProbes, node, 5, true)) << "custom SH without the property: the probes";
    node.customProperties.pointer = block;
    node.customProperties.hashWord = 2;
    EXPECT_EQ(Vector4f(0.25f, 1, 1, 1), GetNodeProbesOcclusion(context, node, 5, true));
    block->Release();
}

class ProbeVolumeTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        RenderShaderTest::SetUp();
        m_JobState = {&m_Device, nullptr};
    }
    Vector4f DeviceVector(int index) { return m_Device.GetBuiltinParams().vectors[index]; }

    DrawJobState m_JobState;
    RenderNodeQueue m_Queue;
};

TEST_F(ProbeVolumeTest, TheVolumeStateFollowsTheRecordAndProbeMode)
{
    DrawBatcher batcher(m_JobState, m_Queue, false, false, false);
    const PerObjectBuiltinIndices& builtins = GetPerObjectBuiltinIndices();
    LightProbeProxyVolumeRecord record;
    record.textures[0] = 11;
    record.textures[1] = 12;
    record.texelValue = 0.25f;
    record.center = Vector3f(1, 1, 1);
    record.extent = Vector3f(2, 4, 0.5f);
    record.localSpace = 0;
    ProbeVolumeTracker tracker;
    tracker.Init(batcher, LightProbeProxyVolumeRecord());
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), DeviceVector(builtins.probeVolumeMin).x) << "no volume: an unbounded box";
    EXPECT_EQ(Vector4f(0, 1, 1, 0), DeviceVector(builtins.probeVolumeParams));
    EXPECT_TRUE(tracker.NeedsApply(-1, 1));
    EXPECT_FALSE(tracker.NeedsApply(-1, 4));

    tracker.Apply(0, record, 3, true);
    EXPECT_EQ(Vector4f(-1, -3, 0.5f, 0), DeviceVector(builtins.probeVolumeMin));
    EXPECT_EQ(Vector4f(0.25f, 0.125f, 1, 0), DeviceVector(builtins.probeVolumeSizeInv));
    EXPECT_EQ(Vector4f(1, 0, 0.25f, 0), DeviceVector(builtins.probeVolumeParams));
    EXPECT_EQ(12, m_Device.GetBuiltinParams().textures[builtins.probeVolumeSH].textureID) << "mode 3 reads the second texture";
    EXPECT_FALSE(tracker.NeedsApply(0, 3));

    record.extent = Vector3f(0, 0, 0);
    tracker.Apply(0, record, 2, true);
    EXPECT_EQ(Vector4f(1, 1, 1, 0), DeviceVector(builtins.probeVolumeSizeInv)) << "a flat volume";
    EXPECT_EQ(11, m_Device.GetBuiltinParams().textures[builtins.probeVolumeSH].textureID);
}

TEST_F(ProbeVolumeTest, ARendererFindsTheVolumeOnItsGameObjectOnlyWhenItUsesOne)
{
    GameObject* gameObject = CreateGameObject("Volume", {"Transform", "MeshRenderer"});
    MeshRenderer& renderer = *gameObject->QueryComponent<MeshRenderer>();
    uint32_t& flags = renderer.GetRendererData().rendererData.m_RendererFlags;
    flags = (flags & ~kRendererLightProbeUsageMask) | (kLightProbeUsageProxyVolume << kRendererLightProbeUsageShift);
    const GraphicsCaps saved = GetGraphicsCaps();
    GetGraphicsCaps().rendererID = 16;
    GetGraphicsCaps().has3DTexture = true;
    GetGraphicsCaps().formatCaps[52] = ~0u;
    LightmapSettings* lightmaps = Track(NewObject<LightmapSettings>(kMemDefault));
    lightmaps->SetLightProbes(Track(NewObject<LightProbes>()));
    SetGameManagerByIndex(kManagerLightmapSettings, lightmaps);
    GraphicsSettings* graphics = Track(NewObject<GraphicsSettings>());
    for (TierGraphicsSettings* tier : {&graphics->m_TierSettings_Tier1, &graphics->m_TierSettings_Tier2, &graphics->m_TierSettings_Tier3})
        tier->enableLPPV = true;
    SetGameManagerByIndex(kManagerGraphicsSettings, graphics);
    LightProbeProxyVolumeManager::Create();
    LightProbeProxyVolumeManager& manager = *GetLightProbeProxyVolumeManager();
    EXPECT_EQ(-1, GetLightProbeProxyVolumeIndex(&manager, renderer)) << "volumes off until the manager's update";
    manager.Update();
    ASSERT_TRUE(manager.IsEnabled());
    EXPECT_EQ(-1, GetLightProbeProxyVolumeIndex(&manager, renderer)) << "no volume on it or its override";
    GameObject* other = CreateGameObject("Other", {"Transform"});
    {
        LightProbeProxyVolume first(*other);
        LightProbeProxyVolume own(*gameObject);
        EXPECT_EQ(1, GetLightProbeProxyVolumeIndex(&manager, renderer));

        // A node using it gets the volume's textures and box, enabled.
        InitializeSynchronousJobQueues();   // the volumes' coefficients are filled by jobs
        manager.Update();
        LightProbeProxyVolumeSnapshot snapshot;
        manager.CopySnapshot(snapshot);
        DrawBatcher batcher(m_JobState, m_Queue, false, false, false);
        ProbeVolumeTracker tracker;
        tracker.Init(batcher, LightProbeProxyVolumeRecord());
        RenderNode node;
        node.lightProbeProxyVolumeIndex = 1;
        tracker.SetProbeVolume(&snapshot, node, 2);
        const PerObjectBuiltinIndices& builtins = GetPerObjectBuiltinIndices();
        const LightProbeProxyVolumeShaderData& volume = manager.GetShaderData()[1];
        EXPECT_EQ(1.0f, DeviceVector(builtins.probeVolumeParams).x);
        EXPECT_EQ(int32_t(volume.combinedTexture), m_Device.GetBuiltinParams().textures[builtins.probeVolumeSH].textureID);
        EXPECT_EQ(volume.boxCenter.x - volume.boxExtent.x, DeviceVector(builtins.probeVolumeMin).x);
        node.lightProbeProxyVolumeIndex = 0xFFFF;
        tracker.SetProbeVolume(&snapshot, node, 2);
        EXPECT_EQ(0.0f, DeviceVector(builtins.probeVolumeParams).x) << "no volume: the default state";
        ShutdownJobQueues();
        flags = (flags & ~kRendererLightProbeUsageMask) | (kLightProbeUsageBlendProbes << kRendererLightProbeUsageShift);
        EXPECT_EQ(-1, GetLightProbeProxyVolumeIndex(&manager, renderer)) << "blend probes";
        EXPECT_EQ(-1, GetLightProbeProxyVolumeIndex(nullptr, renderer));
    }
    DestroyObjectHighLevel(other);
    LightProbeProxyVolumeManager::Destroy();
    GetGraphicsCaps() = saved;
    SetGameManagerByIndex(kManagerLightmapSettings, nullptr);
    SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
    DestroyObjectHighLevel(gameObject);
}
