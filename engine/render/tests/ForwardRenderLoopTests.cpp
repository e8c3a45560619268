#include <algorithm>
#include <cstdio>
#include <map>
#include "engine/core/jobs/JobQueue.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/GameObjectUtility.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/player/QualitySettings.h"
#include "engine/render/camera/CameraCullingParameters.h"
#include "engine/render/loops/PerObjectState.h"
#include "engine/render/loops/SceneCullingKernels.h"
#include "engine/render/probes/LightProbeProxyVolume.h"
#include "engine/render/scenelighting/LightProbes.h"
#include "engine/render/camera/CameraShadowMapCache.h"
#include "engine/objects/TransformHierarchy.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/render/lighting/LightData.h"
#include "engine/render/scenelighting/LightmapBinding.h"
#include "engine/render/scenelighting/LightmapSettings.h"
#include "engine/render/shadows/ForwardShadows.h"
#include "engine/render/loops/DeferredRenderLoop.h"
#include "engine/render/tests/ForwardRenderLoopTestSupport.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/RenderTexture.h"

class ForwardRenderLoopTest : public ForwardLoopTest
{
protected:
    void TearDown() override
    {
        delete m_Loop;
        m_Loop = nullptr;
        ForwardLoopTest::TearDown();
    }
    // A loop prepared over the camera's opaque or transparent list.
    ForwardShaderRenderLoop& Prepare(bool opaque)
    {
        delete m_Loop;
        RenderLoopContext& context = MakeContext(*m_Camera);
        BuildRenderObjectLists(context);
        m_Loop = new ForwardShaderRenderLoop(context);
        m_Loop->Prepare(opaque ? context.opaque : context.transparent, m_Results, opaque);
        return *m_Loop;
    }
    // A transparent shader of a grab pass (into grabName, or unnamed when empty) then a drawing pass.
    Shader* GrabShader(const char* grabName)
    {
        SerializedShader parsed;
        parsed.m_Name = grabName[0] == '\0' ? "Test/Grab" : "Test/NamedGrab";
        SerializedSubShader& subShader = parsed.m_SubShaders.emplace_back();
        subShader.m_Tags.tags[g_ShaderTagQueue] = GetShaderTagID("Transparent");
        SerializedPass& grab = subShader.m_Passes.emplace_back();
        grab.m_Type = 2;
        grab.m_TextureName = grabName;
        SerializedPass& draw = subShader.m_Passes.emplace_back();
        for (int stage : {1, 2})
        {
            draw.m_ProgramMask |= 1u << stage;
            draw.m_Programs[stage].m_SubPrograms.emplace_back().m_GpuProgramType = 5;
        }
        Shader* shader = Track(NewObject<Shader>());
        shader->SetName(parsed.m_Name.c_str());
        *shader->GetParsedForm() = parsed;
        shader->Parse();
        shader->SelectSubShaders();
        return shader;
    }
    std::vector<int> PassTypesOf(const ForwardShaderRenderLoop& loop, int object) const
    {
        std::vector<int> types;
        for (const ForwardPassEntry& pass : loop.passes)
            if (pass.objectIndex == object)
                types.push_back(pass.GetPassType());
        return types;
    }
    // Draw lines of the recording device: "N" for node N, "extra Q" for an extra node at queue Q.
    std::vector<std::string> Draws() const
    {
        std::vector<std::string> draws;
        for (const std::string& line : m_Device.TraceOf({"DrawProcedural"}))
        {
            int kind = 0, value = 0, instances = 0;
            if (std::sscanf(line.c_str(), "DrawProcedural(%d, %d, %d)", &kind, &value, &instances) == 3)
                draws.push_back(kind == 0 ? std::to_string(value) : "extra " + std::to_string(value));
        }
        return draws;
    }

    Camera* m_Camera = nullptr;
    ForwardShaderRenderLoop* m_Loop = nullptr;
};

TEST_F(ForwardRenderLoopTest, PassesFollowTheLightingModeTheLightsAndTheMaterial)
{
    m_Camera = &MakeCamera("Main");
    Material* vertexLit = MakeMaterial(LitShader("Test/VertexLit", {{kPassVertex, kPassVertexLM, kPassAlways}}));
    RenderNode& lightmapped = AddNode(Vector3f(0, 0, 5), {vertexLit});
    lightmapped.rendererData.lightmapIndex = 0;
    AddNode(Vector3f(0, 0, 6), {vertexLit});
    // Without a vertex-lit subshader the object is skipped in vertex-lit mode.
    AddNode(Vector3f(0, 0, 7), {MakeMaterial(LitShader("Test/ForwardOnly", {{kPassForwardBase}}))});
    AddNode(Vector3f(0, 0, 8), {vertexLit});
    m_Results.renderingPath = 0;
    ForwardShaderRenderLoop& vertexLoop = Prepare(true);
    EXPECT_EQ(PassTypesOf(vertexLoop, 0), (std::vector<int>{kPassVertexLM, kPassAlways}));
    EXPECT_EQ(PassTypesOf(vertexLoop, 1), (std::vector<int>{kPassVertex, kPassAlways}));
    EXPECT_TRUE(PassTypesOf(vertexLoop, 2).empty());
    EXPECT_EQ(vertexLoop.GetLightRecord(2), nullptr);
    ASSERT_NE(vertexLoop.GetLightRecord(3), nullptr);
    EXPECT_EQ(vertexLoop.GetLightRecord(3), &vertexLoop.lightRecords[2]);
    EXPECT_EQ(PassTypesOf(vertexLoop, 3), (std::vector<int>{kPassVertex, kPassAlways}));
    // The chosen subshader is written back into the camera's list.
    EXPECT_EQ(m_Holder.current->opaque[0].subShaderIndex, 0);
    EXPECT_EQ(m_Holder.current->opaque[2].subShaderIndex, -1);
}

TEST_F(ForwardRenderLoopTest, AdditivePassesNeedALightAndDisabledPassesAreLeftOut)
{
    m_Camera = &MakeCamera("Main");
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(LitShader("Test/Lit", {{kPassForwardBase, kPassForwardAdd}}))});
    Material* noBase = MakeMaterial(LitShader("Test/Both", {{kPassAlways, kPassForwardBase}}));
    noBase->SetShaderPassEnabled(g_ShaderPassTypeTags[kPassForwardBase], false);
    AddNode(Vector3f(0, 0, 6), {noBase});
    AddNode(Vector3f(0, 0, 7), {MakeMaterial(LitShader("Test/Both2", {{kPassAlways, kPassForwardBase}}))});
    ForwardShaderRenderLoop& loop = Prepare(true);
    EXPECT_EQ(PassTypesOf(loop, 0), (std::vector<int>{kPassForwardBase}));
    EXPECT_EQ(PassTypesOf(loop, 1), (std::vector<int>{kPassAlways}));
    for (const ForwardPassEntry& pass : loop.passes)
    {
        const bool multi = pass.objectIndex == 2;
        EXPECT_EQ((pass.flags & kForwardPassMulti) != 0, multi) << pass.objectIndex;
        if (pass.objectIndex != 2)
        {
            EXPECT_NE(pass.flags & kForwardPassFirst, 0u);
        }
    }
}

TEST_F(ForwardRenderLoopTest, FirstPassesStayAheadOfSecondPassesInBothOrders)
{
    m_Camera = &MakeCamera("Main");
    Material* twoPass = MakeMaterial(LitShader("Test/TwoPass", {{kPassAlways, kPassForwardBase}}));
    Material* twoPassTransparent = MakeMaterial(LitShader("Test/TwoPassT", {{kPassAlways, kPassForwardBase}}, "Transparent"));
    for (float z : {9.0f, 5.0f, 7.0f})
    {
        AddNode(Vector3f(0, 0, z), {twoPass});
        AddNode(Vector3f(0, 0, z), {twoPassTransparent});
    }
    for (bool opaque : {true, false})
    {
        ForwardShaderRenderLoop& loop = Prepare(opaque);
        JobFence sorted = (opaque ? loop.ScheduleOpaqueSort(true) : loop.ScheduleTransparentSort(true));
        SyncFence(sorted);
        ASSERT_EQ(loop.passes.size(), 6u);
        for (int object = 0; object < 3; ++object)
        {
            auto first = std::find_if(loop.passes.begin(), loop.passes.end(), [&](const ForwardPassEntry& p) { return p.objectIndex == object; });
            ASSERT_NE(first, loop.passes.end());
            EXPECT_NE(first->flags & kForwardPassFirst, 0u) << opaque << " " << object;
        }
    }
}

TEST_F(ForwardRenderLoopTest, EqualTransparentDistancesSortByGroupWordThenByTheTieBreak)
{
    m_Camera = &MakeCamera("Main");
    Material* material = MakeMaterial(LitShader("Test/Transparent", {{kPassForwardBase}}, "Transparent"));
    AddNode(Vector3f(0, 0, 5), {material}).rendererData.m_SortingGroupKey = (2u << 12);
    AddNode(Vector3f(0, 0, 5), {material}).rendererData.m_SortingGroupKey = (1u << 12);
    // The tie-break is the node's own field (a canvas's emission index), not the renderer priority.
    for (uint16_t tieBreak : {2, 1})
    {
        RenderNode& node = AddNode(Vector3f(0, 0, 5), {material});
        node.afterProxyVolumeIndex = tieBreak;
        node.rendererData.rendererPriority = 3 - tieBreak;
    }
    ForwardShaderRenderLoop& loop = Prepare(false);
    JobFence sorted = loop.ScheduleTransparentSort(true);
    SyncFence(sorted);
    std::vector<int> order;
    for (const ForwardPassEntry& pass : loop.passes)
        order.push_back(int(loop.objects[size_t(pass.objectIndex)].nodeIndex));
    // Ungrouped words (0xFFFFF) sort after the groups.
    EXPECT_EQ(order, (std::vector<int>{1, 0, 3, 2}));
}

TEST_F(ForwardRenderLoopTest, ALightWhoseRangeLiesPastTheShadowDistanceGetsNoShadowRecord)
{
    m_Camera = &MakeCamera("Main");
    ForwardShaderRenderLoop& loop = Prepare(true);
    LightData far, near, sun;
    far.type = near.type = kLightPoint;
    far.range = near.range = 5.0f;
    far.localToWorld.SetTranslate(Vector3f(0, 0, 30));
    near.localToWorld.SetTranslate(Vector3f(0, 0, 22));
    sun.type = kLightDirectional;
    sun.localToWorld.SetTranslate(Vector3f(0, 0, 1000));
    ActiveLight lights[3];
    lights[0].light = &far;
    lights[1].light = &near;
    lights[2].light = &sun;
    lights[2].type = kLightDirectional;
    const AABB box(Vector3f(0, 0, 10), Vector3f(1, 1, 1));
    for (const ActiveLight& light : lights)
        loop.AddShadowReceiverBounds(box, light, 20.0f);
    loop.AddShadowReceiverBounds(AABB(Vector3f(0, 0, 12), Vector3f(1, 1, 1)), lights[1], 20.0f);
    ASSERT_EQ(loop.additionalShadows.size(), 2u);
    EXPECT_EQ(loop.additionalShadows[0].light, &lights[1]);
    EXPECT_EQ(loop.additionalShadows[1].light, &lights[2]);
    EXPECT_FLOAT_EQ(loop.additionalShadows[0].receiverBounds.m_Max.z, 13.0f);
    EXPECT_FLOAT_EQ(loop.additionalShadows[0].receiverBounds.m_Min.z, 9.0f);
}

TEST_F(ForwardRenderLoopTest, PassListsSplitIntoChunksOfAtLeastTheDeviceMinimum)
{
    struct Case
    {
        int passes, jobs;
        bool grab;
        std::vector<int> sizes;
    } cases[] = {
        {1000, 4, false, {251, 251, 251, 247}},
        {1000, 4, true, {1000}},
        {100, 4, false, {100}},
        {0, 4, false, {0}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<ForwardShaderRenderLoopScratch> chunks;
        SplitForwardPasses(c.passes, c.jobs, 128, c.grab, chunks);
        std::vector<int> sizes;
        for (const ForwardShaderRenderLoopScratch& chunk : chunks)
            sizes.push_back(chunk.end - chunk.begin);
        EXPECT_EQ(sizes, c.sizes) << c.passes;
        EXPECT_TRUE(chunks.back().last);
        EXPECT_EQ(std::count_if(chunks.begin(), chunks.end(), [](const ForwardShaderRenderLoopScratch& s) { return s.last; }), 1);
    }
}

TEST_F(ForwardRenderLoopTest, ExtraNodesRunOnceInTheChunkThatReachesTheirQueueAndTheRestAtTheEnd)
{
    m_Camera = &MakeCamera("Main");
    Material* material = MakeMaterial(LitShader("Test/Transparent", {{kPassForwardBase}}, "Transparent"));
    for (int i = 0; i < 300; ++i)
        AddNode(Vector3f(0, 0, 5), {material}, i < 151 ? 3000 : 4000);
    for (int queue : {2400, 2600, 3500, 4500})
        AddExtraNode(queue);
    ForwardShaderRenderLoop& loop = Prepare(false);
    JobFence sorted = loop.ScheduleTransparentSort(true);
    SyncFence(sorted);
    dynamic_array<ForwardShaderRenderLoopScratch> chunks;
    loop.BuildChunks(2, 128, false, chunks);
    ASSERT_EQ(chunks.size(), 2u);
    loop.ComputeChunkCallbackStarts(chunks);
    m_Device.ClearTrace();
    for (const ForwardShaderRenderLoopScratch& chunk : chunks)
        loop.DrawChunk(chunk);
    const std::vector<std::string> draws = Draws();
    ASSERT_EQ(draws.size(), 303u);
    // The opaque loop's extra node (2400) never runs here.
    EXPECT_EQ(draws[0], "extra 2600");
    EXPECT_EQ(draws[152], "extra 3500");
    EXPECT_EQ(draws[302], "extra 4500");
    EXPECT_EQ(std::count(draws.begin(), draws.end(), "extra 2600"), 1);
}

// A device that offers two draw jobs and counts what it is handed to run.
class TwoJobDevice : public RecordingGfxDevice
{
public:
    int GetRenderJobCount(int) override { return 2; }
    void ExecuteAsync(int count, GfxAsyncCommandFunction function, GfxDeviceAsyncCommand::ArgScratch** scratches,
                      const GfxDeviceAsyncCommand::Arg* argument, const JobFence& dependsOn) override
    {
        jobCounts.push_back(count);
        RecordingGfxDevice::ExecuteAsync(count, function, scratches, argument, dependsOn);
    }
    std::vector<int> jobCounts;
};

// The loop asks the device how many jobs to use and hands it one per chunk: the extra nodes still
// run once each at their queue, across the two jobs.
TEST_F(ForwardRenderLoopTest, DrawJobsGoToTheDeviceOnePerChunk)
{
    m_Camera = &MakeCamera("Main");
    Material* material = MakeMaterial(LitShader("Test/Transparent", {{kPassForwardBase}}, "Transparent"));
    for (int i = 0; i < 300; ++i)
        AddNode(Vector3f(0, 0, 5), {material}, i < 151 ? 3000 : 4000);
    for (int queue : {2600, 3500, 4500})
        AddExtraNode(queue);
    ForwardShaderRenderLoop& loop = Prepare(false);
    JobFence sorted = loop.ScheduleTransparentSort(true);
    TwoJobDevice device;
    SetGfxDevice(&device);
    loop.ScheduleDrawJobs(&device, sorted, false);
    SetGfxDevice(&m_Device);
    EXPECT_EQ(device.jobCounts, (std::vector<int>{2}));
    std::vector<std::string> draws;
    for (const std::string& line : device.TraceOf({"DrawProcedural"}))
        if (line.rfind("DrawProcedural(1,", 0) == 0)
            draws.push_back(line);
    EXPECT_EQ(draws, (std::vector<std::string>{"DrawProcedural(1, 2600, 1)", "DrawProcedural(1, 3500, 1)", "DrawProcedural(1, 4500, 1)"}));
    const std::vector<std::string> all = device.TraceOf({"DrawProcedural"});
    ASSERT_EQ(all.size(), 303u);
    // 3500 runs in the second job, right before the first object of queue 4000.
    EXPECT_EQ(all[152], "DrawProcedural(1, 3500, 1)");
}

TEST_F(ForwardRenderLoopTest, AnOpaqueLoopWithoutPassesStillRunsItsExtraNodes)
{
    m_Camera = &MakeCamera("Main");
    for (int queue : {2000, 2500, 3000})
        AddExtraNode(queue);
    ForwardShaderRenderLoop& loop = Prepare(true);
    dynamic_array<ForwardShaderRenderLoopScratch> chunks;
    loop.BuildChunks(1, 128, true, chunks);
    m_Device.ClearTrace();
    for (const ForwardShaderRenderLoopScratch& chunk : chunks)
        loop.DrawChunk(chunk);
    EXPECT_EQ(Draws(), (std::vector<std::string>{"extra 2000", "extra 2500"}));
}

TEST_F(ForwardRenderLoopTest, PointLightProjectionParamsUseTheClampedNearPlane)
{
    const Vector4f params = ComputeLightProjectionParams(20.0f, 0.05f, 0.25f);
    EXPECT_NEAR(params.x, -1.0049751f, 1e-6f);
    EXPECT_NEAR(params.y, -0.1004975f, 1e-6f);
    EXPECT_FLOAT_EQ(params.z, 0.25f);
    EXPECT_FLOAT_EQ(params.w, 0.97f);
    // A light's own near plane wins when it is farther.
    EXPECT_NEAR(ComputeLightProjectionParams(20.0f, 0.5f, 0.0f).y, 20.2f * 0.5f / (0.5f - 20.2f), 1e-6f);
}

TEST_F(ForwardRenderLoopTest, ALightWhoseMapIsInTheCameraCacheKeepsItAndOthersLoseTheirShadows)
{
    m_Camera = &MakeCamera("Main");
    ForwardShaderRenderLoop& loop = Prepare(true);
    LightData cachedLight, newLight;
    cachedLight.instanceID = 11;
    newLight.instanceID = 12;
    ActiveLight cached, uncached;
    cached.light = &cachedLight;
    uncached.light = &newLight;
    CachedShadowMap map;
    map.worldToShadow[0].SetTranslate(Vector3f(1, 2, 3));
    m_Camera->GetShadowMapCache().Insert(11, map);

    loop.mainShadow.light = &cached;
    loop.additionalShadows.emplace_back().light = &uncached;
    // Without the camera's shadow snapshot no new map can be rendered.
    CullResults results;
    EXPECT_EQ(loop.PrepareShadows(&cached, results), &cached);
    ASSERT_NE(loop.mainShadow.cached, nullptr);
    EXPECT_EQ(loop.mainShadow.worldToShadow.GetPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(loop.additionalShadows[0].cached, nullptr);
    EXPECT_EQ(loop.additionalShadows[0].prepared, nullptr);

    loop.mainShadow.light = &uncached;
    EXPECT_EQ(loop.PrepareShadows(&uncached, results), nullptr);
    EXPECT_EQ(m_Camera->GetShadowMapCache().GetCount(), 1u);
    m_Camera->GetShadowMapCache().Clear();
}

TEST_F(ForwardRenderLoopTest, ACameraFrameClearsOnceThenDrawsOpaqueNearFirstAndTransparentFarFirst)
{
    Camera& camera = MakeCamera("Main");
    camera.SetClearFlags(2);
    Material* opaque = MakeMaterial(LitShader("Test/Opaque", {{kPassForwardBase}}));
    Material* transparent = MakeMaterial(LitShader("Test/Transparent", {{kPassForwardBase}}, "Transparent"));
    AddNode(Vector3f(0, 0, 10), {opaque});        // B
    AddNode(Vector3f(0, 0, 5), {transparent});    // C
    AddNode(Vector3f(0, 0, 5), {opaque});         // A
    AddNode(Vector3f(0, 0, 10), {transparent});   // D
    m_Device.ClearTrace();
    camera.DoRenderPath(1, m_Results);
    const std::vector<std::string> trace = m_Device.TraceOf({"Clear", "SetViewMatrix", "SetWorldMatrix", "DrawProcedural"});
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& l) { return l.rfind("Clear(", 0) == 0; }), 1);
    auto clear = std::find_if(trace.begin(), trace.end(), [](const std::string& l) { return l.rfind("Clear(", 0) == 0; });
    auto firstDraw = std::find_if(trace.begin(), trace.end(), [](const std::string& l) { return l.rfind("Draw", 0) == 0; });
    ASSERT_LT(clear, firstDraw);
    ASSERT_NE(firstDraw, trace.end());
    EXPECT_NE(std::find_if(trace.begin(), firstDraw, [](const std::string& l) { return l.rfind("SetViewMatrix(", 0) == 0; }), firstDraw);

    std::vector<std::string> draws;
    for (auto line = firstDraw; line != trace.end(); ++line)
    {
        if (line->rfind("DrawProcedural", 0) != 0)
            continue;
        draws.push_back(*line);
        // Each draw comes right after its own world matrix.
        ASSERT_EQ((line - 1)->rfind("SetWorldMatrix(", 0), 0u);
        const RenderNode& node = Queue().nodes[size_t(std::stoi(line->substr(line->find(',') + 2)))];
        EXPECT_NE((line - 1)->find(std::to_string(int(node.worldMatrix.GetPosition().z))), std::string::npos) << *(line - 1);
    }
    EXPECT_EQ(draws, (std::vector<std::string>{DrawOf(2), DrawOf(0), DrawOf(3), DrawOf(1)}));
}

TEST_F(ForwardRenderLoopTest, MirroredNodesFlipTheWindingForTheirOwnDrawsOnly)
{
    m_Camera = &MakeCamera("Main");
    Material* material = MakeMaterial(LitShader("Test/Opaque", {{kPassForwardBase}}));
    AddNode(Vector3f(0, 0, 5), {material});
    AddNode(Vector3f(0, 0, 6), {material}).transformType = kTransformTypeOddNegativeScale;
    AddNode(Vector3f(0, 0, 7), {material}).transformType = kTransformTypeOddNegativeScale;
    ForwardShaderRenderLoop& loop = Prepare(true);
    JobFence sorted = loop.ScheduleOpaqueSort(true);
    SyncFence(sorted);
    dynamic_array<ForwardShaderRenderLoopScratch> chunks;
    loop.BuildChunks(1, 128, true, chunks);
    m_Device.ClearTrace();
    loop.DrawChunk(chunks[0]);
    EXPECT_EQ(m_Device.TraceOf({"SetUserBackfaceMode", "DrawProcedural"}),
              (std::vector<std::string>{DrawOf(0), "SetUserBackfaceMode(true)", DrawOf(1), DrawOf(2), "SetUserBackfaceMode(false)"}));
}

TEST_F(ForwardRenderLoopTest, BasePassesGetTheAmbientSHAndTheMainLightScaledByItsOcclusion)
{
    m_Camera = &MakeCamera("Main");
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(LitShader("Test/Lit", {{kPassForwardBase}}))});
    AddNode(Vector3f(0, 0, 6), {MakeMaterial(LitShader("Test/Unlit", {{kPassAlways}}))});
    LightData* sun = new LightData();
    sun->type = kLightDirectional;
    sun->shaderColor = ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f);
    ActiveLight& active = m_Results.activeLights.lights.emplace_back();
    active.light = sun;
    active.type = kLightDirectional;
    active.cullingMask = ~0u;
    m_Results.activeLights.hasMainLight = true;
    ForwardShaderRenderLoop& loop = Prepare(true);
    ASSERT_NE(loop.GetLightRecord(0), nullptr);
    EXPECT_EQ(loop.GetLightRecord(0)->mainLight->light, active.light);
    EXPECT_EQ(loop.GetLightRecord(0)->mainLight, &m_Results.sharedScene->activeLights.lights[0]) << "the shared scene's copy";
    EXPECT_GT(loop.GetLightRecord(0)->mainLightOcclusion, 0.0f);
    JobFence sorted = loop.ScheduleOpaqueSort(true);
    SyncFence(sorted);
    dynamic_array<ForwardShaderRenderLoopScratch> chunks;
    loop.BuildChunks(1, 128, true, chunks);

    int color = 0, shA = 0;
    ASSERT_TRUE(FindBuiltinVectorParam("_LightColor0", &color));
    ASSERT_TRUE(FindBuiltinVectorParam("reder_SHAr", &shA));
    // Draw the lit object alone: the unlit one after it resets the SH.
    ForwardShaderRenderLoopScratch first = chunks[0];
    first.end = 1;
    first.last = false;
    loop.DrawChunk(first);
    const Vector4f lightColor = m_Device.GetBuiltinParams().vectors[color];
    EXPECT_FLOAT_EQ(lightColor.x, 0.5f * loop.GetLightRecord(0)->mainLightOcclusion);
    EXPECT_FLOAT_EQ(lightColor.z, 1.0f * loop.GetLightRecord(0)->mainLightOcclusion);
    EXPECT_EQ(m_Device.GetBuiltinParams().vectors[shA], loop.GetLightRecord(0)->sh[0]);
    loop.DrawChunk(chunks[0]);
    Vector4f defaults[SphericalHarmonicsL2::kShaderConstantCount];
    GetDefaultSHConstants(defaults);
    EXPECT_EQ(m_Device.GetBuiltinParams().vectors[shA], defaults[0]);
    delete m_Loop;
    m_Loop = nullptr;
    m_Results.activeLights.Clear();
}

// Consecutive objects lit alike with one material share the pass set-up and go to the batcher as
// one batch; a different material applies its own pass and flushes the batch first.
TEST_F(ForwardRenderLoopTest, ObjectsLitAlikeWithOneMaterialShareOnePassApplication)
{
    m_Camera = &MakeCamera("Main");
    Material* first = MakeMaterial(LitShader("Test/First", {{kPassForwardBase}}));
    Material* second = MakeMaterial(LitShader("Test/Second", {{kPassForwardBase}}));
    AddNode(Vector3f(0, 0, 5), {first});
    AddNode(Vector3f(0, 0, 6), {first});
    AddNode(Vector3f(0, 0, 50), {second});
    ForwardShaderRenderLoop& loop = Prepare(true);
    JobFence sorted = loop.ScheduleOpaqueSort(true);
    SyncFence(sorted);
    dynamic_array<ForwardShaderRenderLoopScratch> chunks;
    loop.BuildChunks(1, 128, true, chunks);
    m_Device.ClearTrace();
    const uint64_t before = m_Device.GetFrameStats().passApplications;
    loop.DrawChunk(chunks[0]);
    EXPECT_EQ(m_Device.GetFrameStats().passApplications - before, 2u);
    std::vector<std::string> draws = m_Device.TraceOf({"DrawProcedural"});
    std::sort(draws.begin(), draws.end());
    EXPECT_EQ(draws, (std::vector<std::string>{DrawOf(0), DrawOf(1), DrawOf(2)}));
}

// What each lit draw saw: the light colour and position, and the vertex-light count.
struct LitDraw
{
    int node;
    Vector4f lightColor;
    Vector4f lightPosition;
    float vertexLights;
    Vector4f shadowData;
    Vector4f specCube0HDR;
    Vector4f occlusionSelector;
    int32_t shadowMask;
    float probeVolumeEnabled;
    int32_t probeVolumeTexture;
};

class ForwardLightsTest : public ForwardRenderLoopTest
{
protected:
    void TearDown() override
    {
        delete m_Loop;
        m_Loop = nullptr;
        m_Results.activeLights.Clear();
        s_Draws.clear();
        ForwardRenderLoopTest::TearDown();
    }
    // A point light of range 10 in the visible-point group; luminance ranks the lights.
    ActiveLight& AddPointLight(const Vector3f& position, const ColorRGBAf& color, float luminance)
    {
        LightData* light = new LightData();
        light->type = kLightPoint;
        light->range = 10.0f;
        light->localToWorld.SetTranslate(position);
        light->shaderColor = color;
        ActiveLight& active = m_Results.activeLights.lights.emplace_back();
        active.light = light;
        active.type = kLightPoint;
        active.visible = true;
        active.cullingMask = ~0u;
        active.position = position;
        active.range = 10.0f;
        active.bounds = AABB(position, Vector3f(10, 10, 10));
        active.boundingSphere = LightSphere{position, 10.0f};
        active.luminance = luminance;
        active.screenRects[0] = Rectf(0.25f, 0.25f, 0.5f, 0.5f);
        ++m_Results.activeLights.visiblePointCount;
        return active;
    }
    RenderNode& AddLitNode(const Vector3f& position, Material* material, int customQueue = -1)
    {
        RenderNode& node = AddNode(position, {material}, customQueue);
        node.drawCallback = RecordLitDraw;
        return node;
    }
    void DrawAll(ForwardShaderRenderLoop& loop)
    {
        JobFence sorted = loop.ScheduleOpaqueSort(true);
        SyncFence(sorted);
        dynamic_array<ForwardShaderRenderLoopScratch> chunks;
        loop.BuildChunks(1, 128, true, chunks);
        m_Device.ClearTrace();
        for (const ForwardShaderRenderLoopScratch& chunk : chunks)
            loop.DrawChunk(chunk);
    }
    static Vector4f Builtin(const char* name)
    {
        int index = 0;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        return GetGfxDevice()->GetBuiltinParams().vectors[index];
    }
    static void RecordLitDraw(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int)
    {
        const BuiltinShaderParamValues& params = GetGfxDevice()->GetBuiltinParams();
        const PerObjectBuiltinIndices& volume = GetPerObjectBuiltinIndices();
        s_Draws.push_back(LitDraw{int(nodeIndex), Builtin("_LightColor0"), Builtin("_WorldSpaceLightPos0"), Builtin("reder_VertexLightParams").x,
                                  Builtin("_LightShadowData"), Builtin("reder_SpecCube0_HDR"),
                                  Builtin("reder_OcclusionMaskSelector"), GetGfxDevice()->GetBuiltinParams().textures[kBuiltinTextureShadowMask].textureID,
                                  params.vectors[volume.probeVolumeParams].x, params.textures[volume.probeVolumeSH].textureID});
        GetGfxDevice()->DrawProcedural(0, int(nodeIndex), 1);
    }
    static inline std::vector<LitDraw> s_Draws;
};

// Two extra pixel lights: the base pass draws once, then the additive pass once per light, best
// light first, each with its own colour (the last one faded) and position, scissored to the
// light's screen rectangle and unscissored after.
TEST_F(ForwardLightsTest, AdditivePassesDrawOncePerPixelLightWithItsOwnConstants)
{
    m_Camera = &MakeCamera("Main");
    AddLitNode(Vector3f(0, 0, 5), MakeMaterial(LitShader("Test/Lit", {{kPassForwardBase, kPassForwardAdd}})));
    AddPointLight(Vector3f(1, 0, 5), ColorRGBAf(0.25f, 0, 0, 1), 1.0f);
    AddPointLight(Vector3f(-1, 0, 5), ColorRGBAf(0, 0.5f, 0, 1), 4.0f);
    ForwardShaderRenderLoop& loop = Prepare(true);
    const ForwardLightsBlock* record = loop.GetLightRecord(0);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->addLightCount, 2);
    EXPECT_EQ(PassTypesOf(loop, 0), (std::vector<int>{kPassForwardBase, kPassForwardAdd}));
    DrawAll(loop);

    ASSERT_EQ(s_Draws.size(), 3u);
    // No main light: the base pass sees no light colour.
    EXPECT_EQ(s_Draws[0].lightColor, Vector4f(0, 0, 0, 0));
    EXPECT_EQ(s_Draws[1].lightPosition, Vector4f(-1, 0, 5, 1));
    EXPECT_EQ(s_Draws[1].lightColor, Vector4f(0, 0.5f, 0, 1));
    EXPECT_EQ(s_Draws[2].lightPosition, Vector4f(1, 0, 5, 1));
    const float fade = record->lastAddLightFade;
    EXPECT_FLOAT_EQ(s_Draws[2].lightColor.x, 0.25f * fade);
    const std::vector<std::string> trace = m_Device.TraceOf({"SetScissorRect", "DisableScissor", "DrawProcedural"});
    ASSERT_GE(trace.size(), 7u);
    EXPECT_EQ(trace[0], DrawOf(0));
    for (int light = 0; light < 2; ++light)
    {
        EXPECT_EQ(trace[size_t(1 + light * 3)].rfind("SetScissorRect(", 0), 0u) << trace[size_t(1 + light * 3)];
        EXPECT_EQ(trace[size_t(2 + light * 3)], DrawOf(0));
        EXPECT_EQ(trace[size_t(3 + light * 3)], "DisableScissor()");
    }
}

// Each additive light binds its own cached map for a receiving object: the shadowed light with a
// map gets that map's shadow data, while a shadowed light without one draws unshadowed.
TEST_F(ForwardLightsTest, EachAdditiveLightBindsItsOwnCachedShadowMap)
{
    m_Camera = &MakeCamera("Main");
    AddLitNode(Vector3f(0, 0, 5), MakeMaterial(LitShader("Test/Lit", {{kPassForwardBase, kPassForwardAdd}})));
    AddPointLight(Vector3f(1, 0, 5), ColorRGBAf(0.25f, 0, 0, 1), 1.0f);
    AddPointLight(Vector3f(-1, 0, 5), ColorRGBAf(0, 0.5f, 0, 1), 4.0f);
    for (ActiveLight& light : m_Results.activeLights.lights)
    {
        light.light->shadowType = 1;
        light.light->shadowStrength = 1.0f;
    }
    ForwardShaderRenderLoop& loop = Prepare(true);
    ASSERT_EQ(loop.GetLightRecord(0)->addLightCount, 2);
    RenderTexture* map = Track(NewObject<RenderTexture>(kMemTexture));
    map->ResetToDefaults();
    CachedShadowMap cached;
    cached.shadowMap = map;
    cached.lightShadowData = Vector4f(0.25f, 2.0f, 0.5f, -4.0f);
    loop.loopFlags |= kForwardLoopShadows;
    loop.additionalShadows.clear();
    // The dimmer light (drawn second) has a map; the brighter one (drawn first) has none.
    for (ActiveLight& light : m_Results.sharedScene->activeLights.lights)
    {
        ShadowedLightRecord& record = loop.additionalShadows.emplace_back();
        record.light = &light;
        record.cached = light.luminance < 2.0f ? &cached : nullptr;
    }
    int shadowData = 0;
    ASSERT_TRUE(FindBuiltinVectorParam("_LightShadowData", &shadowData));
    m_Device.GetBuiltinParams().vectors[shadowData] = Vector4f(9, 9, 9, 9);
    DrawAll(loop);

    ASSERT_EQ(s_Draws.size(), 3u);
    EXPECT_EQ(s_Draws[1].lightPosition, Vector4f(-1, 0, 5, 1));
    EXPECT_EQ(s_Draws[1].shadowData, Vector4f(9, 9, 9, 9));
    EXPECT_EQ(s_Draws[2].lightPosition, Vector4f(1, 0, 5, 1));
    EXPECT_EQ(s_Draws[2].shadowData, cached.lightShadowData);
}

// An additive shadow-mask light selects its occlusion channel and binds the lightmapped node's
// baked shadow mask for its own draw.
TEST_F(ForwardLightsTest, AnAdditiveShadowMaskLightBindsTheNodesBakedMask)
{
    m_Camera = &MakeCamera("Main");
    RenderNode& node = AddLitNode(Vector3f(0, 0, 5), MakeMaterial(LitShader("Test/Lit", {{kPassForwardBase, kPassForwardAdd}})));
    node.rendererData.lightmapIndex = 0;
    AddPointLight(Vector3f(1, 0, 5), ColorRGBAf(0.25f, 0, 0, 1), 1.0f);
    LightBakingOutput& baking = m_Results.activeLights.lights[0].light->bakingOutput;
    baking.isBaked = true;
    baking.lightmapBakeType = 1;
    baking.mixedLightingMode = 2;
    baking.occlusionMaskChannel = 2;
    ForwardShaderRenderLoop& loop = Prepare(true);
    ASSERT_EQ(loop.GetLightRecord(0)->addLightCount, 1);
    LightmapSettingsSharedData lightmaps;
    lightmaps.referenceCount = 2;   // the test's own and the loop's
    lightmaps.lightmapTextureIDs.emplace_back().ids[2] = 77;
    loop.lightmapData = &lightmaps;
    DrawAll(loop);

    ASSERT_EQ(s_Draws.size(), 2u);
    EXPECT_EQ(s_Draws[1].occlusionSelector, Vector4f(0, 0, 1, 0));
    EXPECT_EQ(s_Draws[1].shadowMask, 77);
    delete m_Loop;
    m_Loop = nullptr;
    EXPECT_EQ(lightmaps.referenceCount.load(), 1);
}

int s_LightmapAtDraw = -1, s_DirectionalityAtDraw = -1;
void RecordLightmapDraw(const RenderNodeQueue&, uint32_t, uint32_t, int)
{
    const BuiltinShaderParamValues& params = GetGfxDevice()->GetBuiltinParams();
    s_LightmapAtDraw = params.textures[kBuiltinTextureLightmap].textureID;
    s_DirectionalityAtDraw = params.textures[kBuiltinTextureLightmapInd].textureID;
}

// A lightmapped node drawn forward samples the lightmap of its own index.
TEST_F(ForwardLightsTest, ALightmappedNodeDrawsWithItsLightmap)
{
    m_Camera = &MakeCamera("Main");
    RenderNode& node = AddLitNode(Vector3f(0, 0, 5), MakeMaterial(LitShader("Test/Lit", {{kPassForwardBase}})));
    node.rendererData.lightmapIndex = 1;
    node.drawCallback = RecordLightmapDraw;
    ForwardShaderRenderLoop& loop = Prepare(true);
    LightmapSettingsSharedData lightmaps;
    lightmaps.referenceCount = 2;   // the test's own and the loop's
    lightmaps.lightmapTextureIDs.emplace_back().ids[0] = 11;
    LightmapTextureIDs& second = lightmaps.lightmapTextureIDs.emplace_back();
    second.ids[0] = 55;
    second.ids[1] = 56;
    loop.lightmapData = &lightmaps;
    s_LightmapAtDraw = s_DirectionalityAtDraw = -1;
    DrawAll(loop);

    EXPECT_EQ(s_LightmapAtDraw, 55);
    EXPECT_EQ(s_DirectionalityAtDraw, 56);
    delete m_Loop;
    m_Loop = nullptr;
}

// With light probes in the scene, a node in a proxy volume draws its base pass and its shadowed
// light's additive pass with the volume, and the unshadowed light's pass with none.
TEST_F(ForwardLightsTest, AdditiveLightsWithShadowsUseTheNodesProxyVolumeAndOthersNone)
{
    LightmapSettings* settings = Track(NewObject<LightmapSettings>(kMemDefault));
    SetGameManagerByIndex(kManagerLightmapSettings, settings);
    LightProbes* probes = Track(NewObject<LightProbes>());
    LightProbeTetrahedralization cells;
    cells.positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    cells.hullRays.resize_initialized(cells.positions.size(), Vector3f(0, 0, 0));
    probes->SetData(cells, dynamic_array<ProbeSetIndex>(kMemTempAlloc));
    settings->SetLightProbes(probes);
    GraphicsSettings* graphics = Track(NewObject<GraphicsSettings>());
    for (TierGraphicsSettings* tier : {&graphics->m_TierSettings_Tier1, &graphics->m_TierSettings_Tier2, &graphics->m_TierSettings_Tier3})
        tier->enableLPPV = true;
    SetGameManagerByIndex(kManagerGraphicsSettings, graphics);
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    GetGraphicsCaps().rendererID = 16;
    GetGraphicsCaps().has3DTexture = true;
    GetGraphicsCaps().formatCaps[52] = ~0u;
    LightProbeProxyVolumeManager::Create();
    LightProbeProxyVolumeManager& manager = *GetLightProbeProxyVolumeManager();
    GameObject* holder = CreateGameObject("Volume", {"Transform"});
    {
        LightProbeProxyVolume volume(*holder);
        InitializeSynchronousJobQueues();   // the volume's coefficients are filled by jobs
        manager.Update();
        ASSERT_TRUE(manager.IsEnabled());
        const int32_t volumeTexture = int32_t(manager.GetShaderData()[0].combinedTexture);
        ASSERT_NE(volumeTexture, 0);

        m_Camera = &MakeCamera("Main");
        RenderNode& node = AddLitNode(Vector3f(0, 0, 5), MakeMaterial(LitShader("Test/Lit", {{kPassForwardBase, kPassForwardAdd}})));
        node.lightProbeProxyVolumeIndex = 0;
        ActiveLight& shadowed = AddPointLight(Vector3f(-1, 0, 5), ColorRGBAf(0, 0.5f, 0, 1), 4.0f);
        shadowed.light->shadowType = 1;
        shadowed.light->shadowStrength = 1.0f;
        AddPointLight(Vector3f(1, 0, 5), ColorRGBAf(0.25f, 0, 0, 1), 1.0f);
        // The loop reads the shared scene's copy, not the live manager.
        manager.CopySnapshot(m_Results.sharedScene->proxyVolumes);
        ForwardShaderRenderLoop& loop = Prepare(true);
        ASSERT_EQ(loop.GetLightRecord(0)->addLightCount, 2);
        ASSERT_TRUE(loop.sceneHasLightProbes);
        ASSERT_EQ(loop.proxyVolumes, &m_Results.sharedScene->proxyVolumes);
        LightProbeProxyVolumeManager::Destroy();
        DrawAll(loop);
        ShutdownJobQueues();

        ASSERT_EQ(s_Draws.size(), 3u);
        EXPECT_EQ(s_Draws[0].probeVolumeEnabled, 1.0f) << "base pass";
        EXPECT_EQ(s_Draws[0].probeVolumeTexture, volumeTexture);
        EXPECT_EQ(s_Draws[1].lightPosition, Vector4f(-1, 0, 5, 1));
        EXPECT_EQ(s_Draws[1].probeVolumeEnabled, 1.0f) << "the shadowed light";
        EXPECT_EQ(s_Draws[1].probeVolumeTexture, volumeTexture);
        EXPECT_EQ(s_Draws[2].lightPosition, Vector4f(1, 0, 5, 1));
        EXPECT_EQ(s_Draws[2].probeVolumeEnabled, 0.0f) << "the unshadowed light: no volume";
        EXPECT_EQ(s_Draws[2].probeVolumeTexture, 0);
    }
    DestroyObjectHighLevel(holder);
    GetGraphicsCaps() = savedCaps;
    SetGameManagerByIndex(kManagerLightmapSettings, nullptr);
    SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
}

// Each node draws with its own probe blend from the shared scene, even when it shares the
// material of the node before it; a node that uses no probes gets the sky's block.
TEST_F(ForwardLightsTest, EachNodeDrawsWithItsOwnReflectionProbes)
{
    m_Camera = &MakeCamera("Main");
    Material* material = MakeMaterial(LitShader("Test/Base", {{kPassForwardBase}}));
    const AABB box(Vector3f(0, 0, 0), Vector3f(100, 100, 100));
    for (float z : {5.0f, 6.0f, 7.0f})
    {
        RenderNode& node = AddLitNode(Vector3f(0, 0, z), material);
        node.reflectionProbeBox = box;
        node.reflectionProbeIndex = -1;   // no anchor
    }
    GiveNodesReflectionProbes();
    ForwardShaderRenderLoop& loop = Prepare(true);
    DrawAll(loop);

    ASSERT_EQ(s_Draws.size(), 3u);
    std::map<int, Vector4f> byNode;
    for (const LitDraw& draw : s_Draws)
        byNode[draw.node] = draw.specCube0HDR;
    EXPECT_EQ(byNode[0], Vector4f(2, 0, 0, 0));
    EXPECT_EQ(byNode[1], Vector4f(1, 1, 1, 1));
    EXPECT_EQ(byNode[2], Vector4f(3, 0, 0, 0));
}

// A light that reaches only the far node is additive for it alone; the near node, out of range,
// draws its base pass only.
TEST_F(ForwardLightsTest, EachNodeTakesOnlyTheLightsOfItsOwnList)
{
    m_Camera = &MakeCamera("Main");
    Material* lit = MakeMaterial(LitShader("Test/Lit", {{kPassForwardBase, kPassForwardAdd}}));
    AddLitNode(Vector3f(0, 0, 5), lit);
    AddLitNode(Vector3f(0, 0, 40), lit);
    AddPointLight(Vector3f(0, 0, 42), ColorRGBAf(1, 1, 1, 1), 1.0f);
    ForwardShaderRenderLoop& loop = Prepare(true);
    EXPECT_EQ(PassTypesOf(loop, 0), (std::vector<int>{kPassForwardBase}));
    EXPECT_EQ(PassTypesOf(loop, 1), (std::vector<int>{kPassForwardBase, kPassForwardAdd}));
    EXPECT_EQ(loop.GetLightRecord(0)->addLightCount, 0);
    EXPECT_EQ(loop.GetLightRecord(1)->addLightCount, 1);
}

// An extra node (a projector) between two lit objects draws with no light of the object before,
// and sets its passes up with the drawing job's copy of the shader properties.
TEST_F(ForwardLightsTest, ExtraNodesDrawWithoutTheLightsOfTheObjectBefore)
{
    m_Camera = &MakeCamera("Main");
    Material* lit = MakeMaterial(LitShader("Test/Lit", {{kPassForwardBase, kPassForwardAdd}}));
    AddLitNode(Vector3f(0, 0, 5), lit, 2000);
    AddLitNode(Vector3f(0, 0, 6), lit, 2400);
    AddPointLight(Vector3f(1, 0, 5), ColorRGBAf(0.25f, 0, 0, 1), 1.0f);
    AddExtraNode(2200);
    static Vector4f s_ExtraLightColor;
    static const ShaderPassContext* s_ExtraProperties;
    static bool s_ExtraSawKeyword;
    s_ExtraLightColor = Vector4f(9, 9, 9, 9);
    s_ExtraProperties = nullptr;
    s_ExtraSawKeyword = false;
    static const ShaderKeyword kMarker = GetOrCreateShaderKeyword("EXTRA_NODE_MARKER");
    SetRenderNodeExtraDrawCallback(
        Queue().nodes.back(),
        [](const RenderNodeQueue&, uint32_t, ShaderPassContext& properties)
        {
            s_ExtraLightColor = Builtin("_LightColor0");
            s_ExtraProperties = &properties;
            s_ExtraSawKeyword = properties.keywords.IsEnabled(kMarker);
        },
        2200);
    const bool ownsState = GetGlobalShaderPassContext() == nullptr;
    if (ownsState)
        CreateGlobalShaderState();
    ShaderPassContext* global = GetGlobalShaderPassContext();
    global->keywords.Enable(kMarker);
    ForwardShaderRenderLoop& loop = Prepare(true);
    DrawAll(loop);
    global->keywords.Disable(kMarker);
    if (ownsState)
        DestroyGlobalShaderState();
    EXPECT_EQ(s_ExtraLightColor, Vector4f(0, 0, 0, 0));
    EXPECT_NE(s_ExtraProperties, nullptr);
    EXPECT_NE(s_ExtraProperties, global);
    EXPECT_TRUE(s_ExtraSawKeyword);
}

// On the deferred shading path only nodes the forward loop may draw get a light list: a shader
// without a deferred pass, or a transparent queue; a G-buffer opaque gets none.
TEST_F(ForwardLightsTest, ADeferredCamerasListsGoOnlyToNodesWithoutADeferredPass)
{
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    GetGraphicsCaps().maxMRTs = 8;
    GetGraphicsCaps().hasDeferredShading = true;
    m_Camera = &MakeCamera("Main");
    Material* forwardOnly = MakeMaterial(LitShader("Test/ForwardOnly", {{kPassForwardBase, kPassForwardAdd}}));
    Material* deferred = MakeMaterial(LitShader("Test/Deferred", {{kPassForwardBase, kPassForwardAdd, kPassTypeDeferred}}));
    AddLitNode(Vector3f(0, 0, 5), forwardOnly);
    AddLitNode(Vector3f(0, 0, 6), deferred);
    AddLitNode(Vector3f(0, 0, 7), deferred, 3000);
    AddPointLight(Vector3f(0, 0, 6), ColorRGBAf(1, 1, 1, 1), 1.0f);
    m_Results.renderingPath = 3;
    MakeContext(*m_Camera);
    PerObjectLightIndices& lists = m_Results.sharedScene->lightLists;
    SyncFence(lists.fence);
    std::vector<int32_t> counts;
    for (uint32_t node = 0; node < 3; ++node)
        counts.push_back(GetObjectLightListStart(lists, node + 1) - GetObjectLightListStart(lists, node));
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 0, 1}));
    GetGraphicsCaps() = savedCaps;
}

// Every node the deferred shading loop sends forward keeps the lights that reach it: its light
// list and the loop's routing read the main light's baked mark and the device's target count alike.
TEST_F(ForwardLightsTest, NodesTheDeferredLoopSendsForwardKeepTheirLights)
{
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    GetGraphicsCaps().hasDeferredShading = true;
    m_Camera = &MakeCamera("Main");
    Material* deferred = MakeMaterial(LitShader("Test/Deferred", {{kPassForwardBase, kPassForwardAdd, kPassTypeDeferred}}));
    const uint16_t lightmaps[3] = {0, kLightmapIndexDynamicOnly, kLightmapIndexNone};
    for (int i = 0; i < 3; ++i)
        AddLitNode(Vector3f(0, 0, 5.0f + float(i)), deferred).rendererData.lightmapIndex = lightmaps[i];
    LightData* sun = new LightData();
    sun->type = kLightDirectional;
    ActiveLight& main = m_Results.activeLights.lights.emplace_back();
    main.light = sun;
    main.type = kLightDirectional;
    main.cullingMask = ~0u;
    m_Results.activeLights.hasMainLight = true;
    m_Results.activeLights.directionalCount = 1;
    AddPointLight(Vector3f(0, 0, 6), ColorRGBAf(1, 1, 1, 1), 1.0f);
    m_Results.renderingPath = 3;

    struct Case
    {
        const char* name;
        int maxMRTs;
        int32_t lightmappingMode;
        int32_t bakeKind;
        bool shadowMask;
        std::vector<bool> forward;
    };
    const Case cases[] = {
        {"mixed, direct light baked", 8, 1, 1, false, {true, false, false}},
        {"mixed with shadow masks", 8, 1, 0, true, {false, false, false}},
        {"shadow masks on four targets", 4, 1, 0, true, {true, true, false}},
        {"real-time", 8, 4, 0, false, {false, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GetGraphicsCaps().maxMRTs = c.maxMRTs;
        m_Results.activeLights.lights[0].lightmappingMode = c.lightmappingMode;
        m_Results.activeLights.lights[0].bakeKind = c.bakeKind;
        m_Results.activeLights.directionalMixedSubtractive = c.shadowMask;
        MakeContext(*m_Camera);
        PerObjectLightIndices& lists = m_Results.sharedScene->lightLists;
        SyncFence(lists.fence);
        ASSERT_EQ(lists.offsets.size(), 4u);
        const bool firstLightBaked = DeferredFirstLightBaked(m_Results.activeLights);
        const int shadowMaskMode = DeferredShadowMaskMode(c.shadowMask, c.maxMRTs);
        for (uint32_t node = 0; node < 3; ++node)
        {
            SCOPED_TRACE(node);
            const bool forward = DeferredEntryGoesForward(lightmaps[node], 0, firstLightBaked, shadowMaskMode);
            EXPECT_EQ(forward, c.forward[node]);
            if (!forward)
                continue;
            std::vector<int32_t> lights;
            for (int32_t e = GetObjectLightListStart(lists, node); e < GetObjectLightListStart(lists, node + 1); ++e)
                lights.push_back(lists.entries[size_t(e)].lightIndex);
            // A lightmapped node leaves out a main light whose direct light its lightmap holds.
            const bool sunBaked = c.bakeKind != 0 && lightmaps[node] < kLightmapIndexDynamicOnly;
            const std::vector<int32_t> expected = sunBaked ? std::vector<int32_t>{1} : std::vector<int32_t>{1, 0};
            EXPECT_EQ(lights, expected);
        }
    }
    GetGraphicsCaps() = savedCaps;
}

// A deferred camera whose deferred loop cannot run (here: no deferred shader) draws no opaque object;
// its node with a deferred pass is not drawn forward with a list made for the G-buffer.
TEST_F(ForwardLightsTest, ADeferredCameraWhoseLoopCannotRunDrawsNoOpaqueObject)
{
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    GetGraphicsCaps().maxMRTs = 8;
    GetGraphicsCaps().hasDeferredShading = true;
    m_Camera = &MakeCamera("Main");
    AddLitNode(Vector3f(0, 0, 6), MakeMaterial(LitShader("Test/Deferred", {{kPassForwardBase, kPassForwardAdd, kPassTypeDeferred}})));
    AddPointLight(Vector3f(0, 0, 6), ColorRGBAf(1, 1, 1, 1), 1.0f);
    m_Results.renderingPath = 3;
    MakeContext(*m_Camera);
    SyncFence(m_Results.sharedScene->lightLists.fence);
    ASSERT_EQ(GetObjectLightListStart(m_Results.sharedScene->lightLists, 1), 0) << "the G-buffer would light it";
    m_Camera->DoRenderPath(3, m_Results);
    EXPECT_TRUE(s_Draws.empty());
    GetGraphicsCaps() = savedCaps;
}

// Vertex-lit objects get their lights as vertex-light constants; an "ALWAYS" pass after them
// clears the light colour.
TEST_F(ForwardLightsTest, VertexPassesGetVertexLightsAndAlwaysPassesClearTheLight)
{
    m_Camera = &MakeCamera("Main");
    m_Results.renderingPath = 0;
    AddLitNode(Vector3f(0, 0, 5), MakeMaterial(LitShader("Test/VertexLit", {{kPassVertex, kPassAlways}})));
    AddPointLight(Vector3f(1, 0, 5), ColorRGBAf(0.5f, 0.25f, 0, 1), 1.0f);
    ForwardShaderRenderLoop& loop = Prepare(true);
    ASSERT_EQ(loop.GetLightRecord(0)->vertexLightCount, 1);
    int color0 = 0;
    ASSERT_TRUE(FindBuiltinVectorParam("reder_LightColor0", &color0));
    DrawAll(loop);
    ASSERT_EQ(s_Draws.size(), 2u);
    EXPECT_EQ(s_Draws[0].vertexLights, 1.0f);
    EXPECT_EQ(m_Device.GetBuiltinParams().vectors[color0], Vector4f(0.5f, 0.25f, 0, 1));
    EXPECT_EQ(s_Draws[1].lightColor, Vector4f(0, 0, 0, 0));
}

// An additive light's colour does not stay behind: the next object's base pass sees the main
// light again, though the main light itself did not change between the two objects.
TEST_F(ForwardLightsTest, TheBasePassAfterAnAdditiveLightGetsTheMainLightColourBack)
{
    m_Camera = &MakeCamera("Main");
    LightData* sun = new LightData();
    sun->type = kLightDirectional;
    sun->shaderColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    ActiveLight& main = m_Results.activeLights.lights.emplace_back();
    main.light = sun;
    main.type = kLightDirectional;
    main.cullingMask = ~0u;
    m_Results.activeLights.hasMainLight = true;
    m_Results.activeLights.directionalCount = 1;
    // The second object's later queue puts its base pass after the first one's additive pass.
    AddLitNode(Vector3f(0, 0, 5), MakeMaterial(LitShader("Test/Lit", {{kPassForwardBase, kPassForwardAdd}})), 2000);
    AddLitNode(Vector3f(0, 0, 50), MakeMaterial(LitShader("Test/BaseOnly", {{kPassForwardBase}})), 2001);
    AddPointLight(Vector3f(0, 0, 5), ColorRGBAf(0, 0, 1, 1), 1.0f);
    ForwardShaderRenderLoop& loop = Prepare(true);
    ASSERT_EQ(loop.GetLightRecord(0)->addLightCount, 1);
    ASSERT_EQ(loop.GetLightRecord(1)->addLightCount, 0);
    DrawAll(loop);
    ASSERT_EQ(s_Draws.size(), 3u);
    const float occlusion = loop.GetLightRecord(1)->mainLightOcclusion;
    EXPECT_EQ(s_Draws[1].lightColor, Vector4f(0, 0, 1, 1));
    EXPECT_EQ(s_Draws[2].node, 1);
    EXPECT_EQ(s_Draws[2].lightColor, Vector4f(0.5f * occlusion, 0.5f * occlusion, 0.5f * occlusion, occlusion));
}

// Receivers of a shadowed light with a cached map get the map's constants and the keyword of its
// kind; without a cached map, or when the object does not receive shadows, no shadow keyword stays on.
TEST_F(ForwardRenderLoopTest, ShadowReceiversGetTheMapConstantsAndTheKeywordOfTheLightKind)
{
    m_Camera = &MakeCamera("Main");
    ForwardShaderRenderLoop& loop = Prepare(true);
    RenderTexture* map = Track(NewObject<RenderTexture>(kMemTexture));
    map->ResetToDefaults();
    map->SetWidth(512);
    map->SetHeight(256);
    LightData point, sun;
    point.type = kLightPoint;
    point.range = 4.0f;
    point.shadowType = 1;
    point.shadowStrength = 1.0f;
    point.localToWorld.SetTranslate(Vector3f(1, 2, 3));
    sun = point;
    sun.type = kLightDirectional;
    ActiveLight activePoint, activeSun, unmapped;
    activePoint.light = &point;
    activePoint.type = kLightPoint;
    activeSun.light = &sun;
    activeSun.type = kLightDirectional;
    unmapped = activePoint;
    CachedShadowMap cached;
    cached.shadowMap = map;
    cached.cascadeCount = 1;
    cached.lightShadowData = Vector4f(0.0f, 2.0f, 0.5f, -4.0f);
    loop.mainShadow.light = &activeSun;
    loop.mainShadow.cached = &cached;
    loop.additionalShadows.resize(2);
    loop.additionalShadows[0].light = &activePoint;
    loop.additionalShadows[0].cached = &cached;
    // A map rendered but never cached is not bound.
    loop.additionalShadows[1].light = &unmapped;
    loop.additionalShadows[1].shadowMap = map;

    struct Case
    {
        const ActiveLight* light;
        bool receives;
        int keyword;   // -1: none
    };
    const Case cases[] = {{&activePoint, true, 7}, {&activeSun, true, 6}, {&activePoint, false, -1}, {&unmapped, true, -1}};
    for (const Case& c : cases)
    {
        ShaderPassContext passContext;
        passContext.keywords.Enable(5);   // left on by an earlier light
        loop.SetupReceiverShadows(c.light, c.receives, m_Device.GetBuiltinParams(), passContext);
        for (int keyword = 5; keyword <= 7; ++keyword)
            EXPECT_EQ(passContext.keywords.IsEnabled(keyword), keyword == c.keyword) << keyword;
        if (c.keyword < 0)
        {
            for (int keyword = 8; keyword <= 10; ++keyword)
                EXPECT_FALSE(passContext.keywords.IsEnabled(keyword)) << keyword;
        }
    }
    int range = 0, offsets0 = 0, shadowData = 0;
    ASSERT_TRUE(FindBuiltinVectorParam("_LightPositionRange", &range));
    ASSERT_TRUE(FindBuiltinVectorParam("_ShadowOffsets0", &offsets0));
    ASSERT_TRUE(FindBuiltinVectorParam("_LightShadowData", &shadowData));
    ShaderPassContext passContext;
    loop.SetupReceiverShadows(&activePoint, true, m_Device.GetBuiltinParams(), passContext);
    EXPECT_EQ(m_Device.GetBuiltinParams().vectors[range], Vector4f(1, 2, 3, 0.25f));
    EXPECT_EQ(m_Device.GetBuiltinParams().vectors[offsets0], Vector4f(-0.5f / 512, -0.5f / 256, 0, 0));
    EXPECT_EQ(m_Device.GetBuiltinParams().vectors[shadowData], cached.lightShadowData);
    const int offset = passContext.properties.FindTextureOffset(GetShaderPropertyID("_ShadowMapTexture"));
    ASSERT_GE(offset, 0);
    EXPECT_EQ(passContext.properties.GetTextureEntryAtOffset(offset).textureID, int32_t(map->GetTextureID()));
}

namespace
{
// Grab textures handed out and copies made, for the grab passes of a camera's forward loops.
class CountingGrabEnvironment : public GrabPassEnvironment
{
public:
    const GrabCameraInfo* GetCurrentCamera() override { return &camera; }
    const GrabTargetInfo* GetActiveTarget() override { return nullptr; }
    int32_t GetBackBufferFormat() override { return 8; }
    GrabRenderTexture* GetTemporary(const GrabTextureDesc& desc) override
    {
        GrabRenderTexture& texture = textures.emplace_back();
        texture.textureID = int32_t(textures.size());
        texture.width = desc.width;
        texture.height = desc.height;
        return &texture;
    }
    void ReleaseTemporary(GrabRenderTexture*) override { ++released; }
    void CopyFromCurrentTarget(GrabRenderTexture& texture, const GrabRect&) override { copies.push_back(texture.textureID); }

    GrabCameraInfo camera{GrabRect{0, 0, 64, 32}, false, 8, nullptr};
    std::deque<GrabRenderTexture> textures;
    std::vector<int32_t> copies;
    int released = 0;
};
} // namespace

// The forward loop takes one texture per grab name for the camera before it draws: an unnamed
// grab pass copies the screen into it at every draw, a named one once.
TEST_F(ForwardRenderLoopTest, GrabPassesOfTheForwardLoopCopyThroughItsGrabTable)
{
    const int32_t savedNpotRT = GetGraphicsCaps().npotRT;
    GetGraphicsCaps().npotRT = 2;
    CountingGrabEnvironment environment;
    SetGrabPassEnvironment(&environment);
    Camera& camera = MakeCamera("Main");
    for (const char* grabName : {"", "_Behind"})
    {
        Material* material = MakeMaterial(GrabShader(grabName));
        AddNode(Vector3f(0, 0, 5), {material});
        AddNode(Vector3f(0, 0, 7), {material});
    }
    camera.DoRenderPath(1, m_Results);
    ReleaseGrabTextures();
    SetGrabPassEnvironment(nullptr);
    GetGraphicsCaps().npotRT = savedNpotRT;

    // One texture per name; grabbing at once would have taken one per unnamed draw.
    ASSERT_EQ(2u, environment.textures.size());
    std::vector<int32_t> copies = environment.copies;
    std::sort(copies.begin(), copies.end());
    const int32_t unnamed = std::count(copies.begin(), copies.end(), 1) == 2 ? 1 : 2;
    EXPECT_EQ(2, std::count(copies.begin(), copies.end(), unnamed));
    EXPECT_EQ(1, std::count(copies.begin(), copies.end(), 3 - unnamed));
    EXPECT_EQ(3u, copies.size());
}

// A grab pass is marked as prepared, and the loop as holding one, only when the grab target could
// be set up for the camera: without a camera, or without a texture, the pass grabs at its draw.
TEST_F(ForwardRenderLoopTest, OnlyGrabPassesWithATargetAreMarkedPrepared)
{
    const int32_t savedNpotRT = GetGraphicsCaps().npotRT;
    GetGraphicsCaps().npotRT = 2;
    struct NoTextures : CountingGrabEnvironment
    {
        GrabRenderTexture* GetTemporary(const GrabTextureDesc&) override { return nullptr; }
    };
    CountingGrabEnvironment working;
    NoTextures failing;
    m_Camera = &MakeCamera("Main");
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(GrabShader(""))});
    struct Case { GrabPassEnvironment* environment; bool prepared; };
    for (const Case& c : {Case{&working, true}, Case{&failing, false}, Case{nullptr, false}})
    {
        SetGrabPassEnvironment(c.environment);
        const ForwardShaderRenderLoop& loop = Prepare(false);
        ASSERT_FALSE(loop.passes.empty());
        EXPECT_EQ((loop.passes[0].flags & kForwardPassGrab) != 0, c.prepared);
        EXPECT_EQ((loop.loopFlags & kForwardLoopGrabPass) != 0, c.prepared);
        delete m_Loop;
        m_Loop = nullptr;
        ReleaseGrabTextures();
    }
    SetGrabPassEnvironment(nullptr);
    GetGraphicsCaps().npotRT = savedNpotRT;
}

TEST_F(ForwardRenderLoopTest, OnlyNodesInsideTheShadowDistanceCountAsShadowReceivers)
{
    m_Camera = &MakeCamera("Main");
    Material* material = MakeMaterial(LitShader("Test/Opaque", {{kPassForwardBase}}));
    AddNode(Vector3f(0, 0, 5), {material});
    AddNode(Vector3f(0, 0, 30), {material});
    // The camera looks down +z: the far shadow plane keeps z <= 20.
    m_Results.hasShadowCullData = true;
    m_Results.shadowCullData.shadowCullPlanes[kCullingPlaneFar] = Plane(Vector3f(0, 0, -1), 20.0f);
    ForwardShaderRenderLoop& loop = Prepare(true);
    EXPECT_NE(loop.objectFlags[0] & kForwardObjectInsideShadowDistance, 0);
    EXPECT_EQ(loop.objectFlags[1] & kForwardObjectInsideShadowDistance, 0);

    // With sphere culling a box that reaches into the sphere is inside.
    ShadowCullData sphere;
    sphere.useSphereCulling = true;
    sphere.shadowCullCenter = Vector3f(0, 0, 10);
    sphere.shadowCullRadius = 10.0f;
    sphere.shadowCullSquaredRadius = 100.0f;
    EXPECT_TRUE(IsInsideShadowDistance(sphere, AABB(Vector3f(0, 0, 20.4f), Vector3f(0.5f, 0.5f, 0.5f))));
    EXPECT_FALSE(IsInsideShadowDistance(sphere, AABB(Vector3f(0, 0, 21), Vector3f(0.5f, 0.5f, 0.5f))));
}

// The loop allows soft shadows only when the quality level has them on (shadows 2) within a shadow
// distance and the device does not rule them out.
TEST_F(ForwardRenderLoopTest, SoftShadowsAreAllowedByTheQualityLevelAndTheDevice)
{
    m_Camera = &MakeCamera("Main");
    QualitySettings* quality = Track(NewObject<QualitySettings>());
    quality->ResetToDefaults();
    SetGameManagerByIndex(kManagerQualitySettings, quality);
    QualitySetting& level = quality->GetLevel(quality->GetCurrentIndex());
    AddNode(Vector3f(0, 0, 5), {MakeMaterial(LitShader("Test/Opaque", {{kPassForwardBase}}))});
    const bool savedNoSoft = GetGraphicsCaps().noSoftShadows;
    struct Case { int shadows; float distance; bool deviceRulesOut; bool allowed; };
    for (const Case& c : {Case{2, 20.0f, false, true}, Case{1, 20.0f, false, false}, Case{2, 0.0f, false, false}, Case{2, 20.0f, true, false}})
    {
        level.shadows = c.shadows;
        level.shadowDistance = c.distance;
        GetGraphicsCaps().noSoftShadows = c.deviceRulesOut;
        ForwardShaderRenderLoop& loop = Prepare(true);
        loop.RenderShadowMaps();
        EXPECT_EQ((loop.loopFlags & kForwardLoopSoftShadows) != 0, c.allowed) << c.shadows << " " << c.distance << " " << c.deviceRulesOut;
    }
    GetGraphicsCaps().noSoftShadows = savedNoSoft;
    SetGameManagerByIndex(kManagerQualitySettings, nullptr);
}

// In shadow-mask distance mode the baked mask takes over from the real-time shadows over the last
// fifth of the shadow distance: a node's occlusion is 1 near the camera and its baked value past
// the fade. The other mode, or scenes without baked masks, keep the baked value everywhere.
TEST_F(ForwardRenderLoopTest, ShadowMaskDistanceModeFadesTheBakedOcclusionIn)
{
    m_Camera = &MakeCamera("Main");
    QualitySettings* quality = Track(NewObject<QualitySettings>());
    quality->ResetToDefaults();
    SetGameManagerByIndex(kManagerQualitySettings, quality);
    m_Results.hasShadowCullData = true;
    m_Results.shadowCullData.shadowDistance = 50.0f;   // fade from 40 to 50
    m_Results.shadowCullData.cameraPosition = Vector3f(0, 0, 0);
    Material* material = MakeMaterial(LitShader("Test/Lit", {{kPassForwardBase}}));
    for (float z : {10.0f, 45.0f, 60.0f})
    {
        RenderNode& node = AddNode(Vector3f(0, 0, z), {material});
        node.rendererData.m_RendererFlags |= uint32_t(kLightProbeUsageExplicitIndex) << kRendererLightProbeUsageShift;
        // The queue releases the sheet with the node.
        ShaderPropertySheet* occlusion = new ShaderPropertySheet(kMemRenderer);
        occlusion->SetVector(int32_t(0x40000000u | uint32_t(GetPerObjectBuiltinIndices().probesOcclusion)), Vector4f(0.25f, 1, 1, 1));
        node.customProperties.pointer = occlusion;
    }
    LightData* sun = new LightData();
    sun->type = kLightDirectional;
    sun->bakingOutput.probeOcclusionLightIndex = 0;
    ActiveLight& active = m_Results.activeLights.lights.emplace_back();
    active.light = sun;
    active.type = kLightDirectional;
    active.cullingMask = ~0u;
    m_Results.activeLights.hasMainLight = true;

    struct Case
    {
        int32_t mode;
        bool bakedMasks;
        float occlusion[3];
    };
    const Case kCases[] = {{1, true, {1.0f, 0.75f, 0.25f}}, {0, true, {0.25f, 0.25f, 0.25f}}, {1, false, {0.25f, 0.25f, 0.25f}}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.bakedMasks ? " with" : " without") << " baked masks");
        quality->GetLevel(quality->GetCurrentIndex()).shadowmaskMode = c.mode;
        delete m_Loop;
        RenderLoopContext& context = MakeContext(*m_Camera);
        BuildRenderObjectLists(context);
        m_Loop = new ForwardShaderRenderLoop(context);
        LightmapSettingsSharedData lightmaps;
        lightmaps.referenceCount = 2;   // the test's own and the loop's
        lightmaps.hasShadowMasks = c.bakedMasks;
        m_Loop->lightmapData = &lightmaps;
        m_Loop->Prepare(context.opaque, m_Results, true);
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_NE(m_Loop->GetLightRecord(i), nullptr);
            ASSERT_EQ(m_Loop->GetLightRecord(i)->mainLight->light, active.light);
            EXPECT_NEAR(m_Loop->GetLightRecord(i)->mainLightOcclusion, c.occlusion[i], 1e-5f) << i;
        }
        delete m_Loop;
        m_Loop = nullptr;
    }
    // A node in a proxy volume takes the whole fade: the volume carries its occlusion.
    RenderNode inVolume;
    inVolume.worldBounds = AABB(Vector3f(0, 0, 60), Vector3f(0.5f, 0.5f, 0.5f));
    inVolume.rendererData.m_RendererFlags |= uint32_t(kLightProbeUsageProxyVolume) << kRendererLightProbeUsageShift;
    inVolume.lightProbeProxyVolumeIndex = 0;
    RenderLoopContext& context = MakeContext(*m_Camera);
    ForwardShaderRenderLoop loop(context);
    EXPECT_EQ(loop.ShadowMaskFade(inVolume, Vector3f(0, 0, 0)), 1.0f);
    m_Results.activeLights.Clear();
    SetGameManagerByIndex(kManagerQualitySettings, nullptr);
}
