#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/render/batching/RenderNodeData.h"
#include "engine/render/loops/DrawBatcher.h"
#include "engine/render/loops/PerObjectState.h"
#include "engine/render/loops/ProbeLighting.h"
#include "engine/render/mesh/Mesh.h"
#include "engine/render/renderer/SpriteRenderer.h"
#include "engine/render/tests/RenderShaderSupport.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabProgram.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderPassContext.h"

namespace
{
std::vector<std::string> s_Draws;

void DrawOne(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int)
{
    s_Draws.push_back("single " + std::to_string(nodeIndex));
}

void DrawList(const RenderNodeQueue&, const uint32_t* nodes, uint32_t count, uint32_t, bool)
{
    std::string text = "list";
    for (uint32_t i = 0; i < count; ++i)
        text += " " + std::to_string(nodes[i]);
    s_Draws.push_back(text);
}

void DrawMeshAlone(const RenderNodeQueue&, uint32_t nodeIndex, uint32_t, int)
{
    s_Draws.push_back("mesh " + std::to_string(nodeIndex));
}

// One triangle, positions only, packed in stream 0: a dynamic batching candidate.
struct TriangleMesh
{
    TriangleMesh()
    {
        data.channels[0] = {0, 0, 0, 3};
        data.streamStrides[0] = 12;
        data.vertexCount = 3;
        data.packedStream0 = true;
        data.vertices = vertices;
        data.indices = indices;
        subMesh.indexCount = 3;
        subMesh.vertexCount = 3;
        data.subMeshes = &subMesh;
        data.subMeshCount = 1;
    }
    uint8_t vertices[36] = {};
    uint16_t indices[3] = {0, 1, 2};
    BatchSubMesh subMesh;
    BatchMeshData data;
};

class DrawBatcherTest : public RenderShaderTest
{
protected:
    void SetUp() override
    {
        RenderShaderTest::SetUp();
        s_Draws.clear();
        m_Shader = ShaderWithPasses("Batched", 1);
        Material* material = Track(NewObject<Material>());
        material->SetShader(m_Shader);
        m_Material = material->AcquireSharedMaterialData();
        m_Pass = m_Shader->GetShaderLabShader()->subShaders[0]->passes[0];
        m_JobState = {&m_Device, &m_Context};
    }
    void TearDown() override
    {
        m_Queue.Clear();
        m_Material->Release();
        RenderShaderTest::TearDown();
    }
    // Sprite nodes: drawn one by one through DrawOne, in batches through DrawList.
    void MakeListNodes(std::vector<float> lodFades)
    {
        for (float fade : lodFades)
        {
            RenderNode& node = m_Queue.nodes.emplace_back();
            node.rendererData.m_RendererFlags = kRendererSprite;
            node.drawCallback = DrawOne;
            SetSpriteNodeListDraw(node, DrawList);
            node.lodFade = fade;
        }
    }
    void MakeMeshNodes(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            RenderNode& node = m_Queue.nodes.emplace_back();
            node.rendererData.m_RendererFlags = kRendererMesh;
            node.drawData = &m_Mesh.data;
            node.drawCallback = DrawMeshAlone;
        }
    }
    void Arrange(DrawBatcher& batcher, bool multiPass = false)
    {
        batcher.SetupPass(m_Context, *m_Material, m_Shader, *m_Pass, 0, kNodeDrawAllowsBatching, multiPass, false, 0, nullptr);
    }
    void AddAll(DrawBatcher& batcher)
    {
        for (uint32_t i = 0; i < m_Queue.nodes.size(); ++i)
            batcher.Add(i, 0);
    }
    Vector4f DeviceVector(int index) { return m_Device.GetBuiltinParams().vectors[index]; }

    Shader* m_Shader = nullptr;
    SharedMaterialData* m_Material = nullptr;
    ShaderLabPass* m_Pass = nullptr;
    ShaderPassContext m_Context;
    DrawJobState m_JobState;
    RenderNodeQueue m_Queue;
    TriangleMesh m_Mesh;
};

TEST_F(DrawBatcherTest, NodesOfOnePassDrawAsOneBatchAndALoneDrawUsesTheSingleCallback)
{
    MakeListNodes({0, 0, 0});
    DrawBatcher batcher(m_JobState, m_Queue, true, false, false);
    Arrange(batcher);
    ASSERT_GE(batcher.GetPassState(), 0);
    AddAll(batcher);
    EXPECT_TRUE(s_Draws.empty()) << "nothing is drawn before the flush";
    EXPECT_EQ(3, batcher.GetPendingDrawCount());
    batcher.Add(1, 0);
    batcher.Finish();
    EXPECT_EQ((std::vector<std::string>{"list 0 1 2 1"}), s_Draws);

    s_Draws.clear();
    batcher.Add(2, 0);
    batcher.Flush();
    EXPECT_EQ((std::vector<std::string>{"single 2"}), s_Draws);
}

TEST_F(DrawBatcherTest, WhatKeepsADrawOutOfTheBatch)
{
    struct Case
    {
        const char* name;
        int disableBatching;
        bool singleDrawMode;
        std::vector<float> fades;
        std::vector<std::string> draws;
    };
    const Case cases[] = {
        {"LodFading batches unfaded nodes", 2, false, {0, 0, 0.5f, 0, 0}, {"list 0 1", "single 2", "list 3 4"}},
        {"DisableBatching true", 1, false, {0, 0}, {"single 0", "single 1"}},
        {"single-draw mode", 0, true, {0, 0}, {"single 0", "single 1"}},
    };
    for (const Case& c : cases)
    {
        m_Queue.Clear();
        s_Draws.clear();
        MakeListNodes(c.fades);
        m_Shader->GetShaderLabShader()->disableBatching = c.disableBatching;
        DrawBatcher batcher(m_JobState, m_Queue, true, false, c.singleDrawMode);
        Arrange(batcher);
        AddAll(batcher);
        batcher.Finish();
        EXPECT_EQ(c.draws, s_Draws) << c.name;
    }
}

TEST_F(DrawBatcherTest, ANodeWithOtherDrawFunctionsFlushesTheBatch)
{
    MakeListNodes({0, 0});
    MakeMeshNodes(1);
    DrawBatcher batcher(m_JobState, m_Queue, false, false, false);
    Arrange(batcher);
    EXPECT_FALSE(batcher.HasSameNodeProperties(0, 0)) << "no batch yet";
    batcher.Add(0, 0);
    EXPECT_TRUE(batcher.HasSameNodeProperties(1, 0));
    EXPECT_FALSE(batcher.HasSameNodeProperties(2, 0));
    batcher.Add(1, 0);
    batcher.Add(2, 0);
    EXPECT_EQ((std::vector<std::string>{"list 0 1"}), s_Draws);
    batcher.Finish();
    EXPECT_EQ((std::vector<std::string>{"list 0 1", "mesh 2"}), s_Draws);
}

TEST_F(DrawBatcherTest, SubmitSingleFlushesThePendingBatchAndDrawsAtOnce)
{
    MakeListNodes({0, 0, 0});
    DrawBatcher batcher(m_JobState, m_Queue, true, false, false);
    Arrange(batcher);
    batcher.Add(0, 0);
    batcher.Add(1, 0);
    batcher.SubmitSingle(m_Context, *m_Material, m_Shader, *m_Pass, 0, 2, 0, 0, false);
    EXPECT_EQ((std::vector<std::string>{"list 0 1", "single 2"}), s_Draws);
    EXPECT_FALSE(batcher.HasPendingDraws());
}

TEST_F(DrawBatcherTest, AMultiPassObjectIsNeverDynamicallyBatched)
{
    MakeMeshNodes(2);
    for (bool multiPass : {false, true})
    {
        s_Draws.clear();
        m_Device.ClearTrace();
        DrawBatcher batcher(m_JobState, m_Queue, true, false, false);
        Arrange(batcher, multiPass);
        AddAll(batcher);
        batcher.Finish();
        const size_t batched = m_Device.TraceOf({"DrawBuffersWithOffsets"}).size();
        EXPECT_EQ(multiPass ? 0u : 1u, batched) << multiPass;
        EXPECT_EQ(multiPass ? (std::vector<std::string>{"mesh 0", "mesh 1"}) : std::vector<std::string>{}, s_Draws) << multiPass;
    }
}

TEST_F(DrawBatcherTest, AnUnusablePassDrawsNothingAndDropsItsSheet)
{
    MakeListNodes({0});
    DrawBatcher batcher(m_JobState, m_Queue, true, false, false);
    batcher.WriteBuiltinVector(GetPerObjectBuiltinIndices().lightColor0, Vector4f(1, 2, 3, 4), true);
    ShaderLabPass* grab = new ShaderLabPass(kShaderLabPassGrab);
    batcher.SetupPass(m_Context, *m_Material, m_Shader, *grab, 0, kNodeDrawAllowsBatching, false, false, 1, nullptr);
    grab->Release();
    EXPECT_EQ(-1, batcher.GetPassState());
    batcher.Add(0, 0);
    batcher.Finish();
    EXPECT_TRUE(s_Draws.empty());
    EXPECT_TRUE(m_Device.TraceOf({"SetShaderPropertiesCopied"}).empty());
}

TEST_F(DrawBatcherTest, PerObjectValuesReachTheDeviceOnceBeforeTheirDraw)
{
    MakeListNodes({0, 0});
    DrawBatcher batcher(m_JobState, m_Queue, true, false, false);
    PerObjectState state(batcher);
    Arrange(batcher);
    m_Device.ClearTrace();
    state.SetProbeOcclusion(Vector4f(0.5f, 1, 1, 1));
    batcher.Add(0, 0);
    batcher.Add(1, 0);
    batcher.Finish();
    EXPECT_EQ(1u, m_Device.TraceOf({"SetShaderPropertiesCopied"}).size());
    EXPECT_EQ(Vector4f(0.5f, 1, 1, 1), DeviceVector(GetPerObjectBuiltinIndices().probesOcclusion));
}

class PerObjectStateTest : public DrawBatcherTest
{
protected:
    RenderNode& Lightmapped(const Vector4f& st, uint16_t staticBatchSubMeshes = 0)
    {
        RenderNode& node = m_Queue.nodes[m_Queue.nodes.size() - 1];
        node.rendererData.lightmapIndex = 0;
        node.rendererData.lightmapTilingOffset = st;
        node.rendererData.staticBatchSubMeshCount = staticBatchSubMeshes;
        return node;
    }
    // Instancing on a device that has it, with a vertex program that reads reder_LightmapST per
    // instance; the instance values are filled by a job.
    void EnableInstancing()
    {
        GraphicsCaps caps;
        caps.shaderCaps |= 1u << 11;
        caps.maxConstantBufferSize = 65536;
        ComputeInstancingCaps(caps, kGfxRendererOpenGLES3x);
        GpuProgramParameters& program = m_Pass->GetState().programs[1]->GetSubPrograms()[0]->GetParameters();
        GpuProgramConstantBuffer& buffer = program.constantBuffers.emplace_back();
        buffer.name = GetShaderPropertyID("RederInstancing_Lightmaps");
        buffer.size = 1600;
        buffer.usage = 1;
        GpuProgramStructParam& array = buffer.structs.emplace_back();
        array.name = GetShaderPropertyID("InstanceArray");
        array.structSize = 16;
        array.arraySize = 100;
        array.members.push_back({GetShaderPropertyID("reder_LightmapSTArray"), 0, kShaderParamFloat, 1, 4});
        m_Pass->hasInstancingVariant = true;
        m_Material->m_InstancingVariants = true;
        InitializeSynchronousJobQueues();
    }
    void DisableInstancing()
    {
        ComputeInstancingCaps(GraphicsCaps(), kGfxRendererNull);
        ShutdownJobQueues();
    }
};

TEST_F(PerObjectStateTest, ALightmapScaleOffsetChangeBreaksTheBatch)
{
    MakeListNodes({0, 0, 0});
    DrawBatcher batcher(m_JobState, m_Queue, true, false, false);
    PerObjectState state(batcher);
    Arrange(batcher);
    const Vector4f sts[3] = {{0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 0.5f, 0}};
    for (uint32_t i = 0; i < 3; ++i)
    {
        m_Queue.nodes[i].rendererData.lightmapIndex = 0;
        m_Queue.nodes[i].rendererData.lightmapTilingOffset = sts[i];
        state.SetLightmapScaleOffsets(m_Queue.nodes[i]);
        batcher.Add(i, 0);
    }
    batcher.Finish();
    EXPECT_EQ((std::vector<std::string>{"list 0 1", "single 2"}), s_Draws);
    EXPECT_EQ(sts[2], DeviceVector(GetPerObjectBuiltinIndices().lightmapST));
}

TEST_F(PerObjectStateTest, NodesWithoutOwnScaleOffsetsGetIdentity)
{
    MakeListNodes({0});
    DrawBatcher batcher(m_JobState, m_Queue, true, false, false);
    PerObjectState state(batcher);
    const int st = GetPerObjectBuiltinIndices().lightmapST;
    RenderNode& node = Lightmapped(Vector4f(0.5f, 0.5f, 0.25f, 0), 2);
    state.SetLightmapScaleOffsets(node);
    EXPECT_EQ(Vector4f(1, 1, 0, 0), DeviceVector(st)) << "static-batched";
    state.SetLightmapMatrix(node);
    EXPECT_EQ(Matrix4x4f::identity, m_Device.GetBuiltinParams().matrices[GetPerObjectBuiltinIndices().lightmapMatrix]);

    node.rendererData.staticBatchSubMeshCount = 0;
    state.SetLightmapScaleOffsets(node);
    state.SetLightmapMatrix(node);
    EXPECT_EQ(Vector4f(0.5f, 0.5f, 0.25f, 0), DeviceVector(st));
    const Matrix4x4f& matrix = m_Device.GetBuiltinParams().matrices[GetPerObjectBuiltinIndices().lightmapMatrix];
    EXPECT_EQ(0.5f, matrix.Get(0, 0));
    EXPECT_EQ(0.25f, matrix.Get(0, 3));

    node.rendererData.lightmapIndex = 0xFFFF;
    state.SetLightmapScaleOffsets(node);
    EXPECT_EQ(Vector4f(1, 1, 0, 0), DeviceVector(st)) << "not lightmapped";
}

TEST_F(PerObjectStateTest, TinyOcclusionChangesWriteNothing)
{
    DrawBatcher batcher(m_JobState, m_Queue, true, false, false);
    PerObjectState state(batcher);
    const int index = GetPerObjectBuiltinIndices().probesOcclusion;
    state.SetProbeOcclusion(Vector4f(1, 1, 1, 1));
    m_Device.GetBuiltinParams().dirty = false;
    state.SetProbeOcclusion(Vector4f(1.000005f, 1, 1, 1));   // 2.5e-11 squared
    EXPECT_FALSE(m_Device.GetBuiltinParams().dirty);
    EXPECT_EQ(Vector4f(1, 1, 1, 1), DeviceVector(index));
    state.SetProbeOcclusion(Vector4f(1.0001f, 1, 1, 1));
    EXPECT_TRUE(m_Device.GetBuiltinParams().dirty);
    EXPECT_EQ(1.0001f, DeviceVector(index).x);
}

TEST_F(PerObjectStateTest, MainLightColourIsScaledByOcclusionAndWrittenOnChange)
{
    MakeListNodes({0, 0, 0});
    DrawBatcher batcher(m_JobState, m_Queue, true, false, false);
    PerObjectState state(batcher);
    Arrange(batcher);
    const int index = GetPerObjectBuiltinIndices().lightColor0;
    const ColorRGBAf white(1, 1, 1, 1), red(1, 0, 0, 1);
    state.SetMainLightColor(true, white, 0.5f);
    batcher.Add(0, 0);
    state.SetMainLightColor(true, white, 0.5000001f);
    batcher.Add(1, 0);
    EXPECT_EQ(Vector4f(0.5f, 0.5f, 0.5f, 0.5f), DeviceVector(index));
    state.SetMainLightColor(true, red, 0.5f);
    batcher.Add(2, 0);
    EXPECT_EQ(Vector4f(0.5f, 0, 0, 0.5f), DeviceVector(index)) << "another light of equal occlusion";
    state.SetMainLightColor(false, red, 1.0f);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), DeviceVector(index));
    batcher.Finish();
    EXPECT_EQ((std::vector<std::string>{"list 0 1", "single 2"}), s_Draws);
}

TEST_F(PerObjectStateTest, SHIsWrittenOnlyWhenItChanges)
{
    MakeListNodes({0, 0, 0});
    DrawBatcher batcher(m_JobState, m_Queue, true, false, false);
    PerObjectState state(batcher);
    Arrange(batcher);
    LightProbeContext probes;
    SphericalHarmonicsL2 ambient;
    ambient.AddAmbient(ColorRGBAf(1, 0.5f, 0, 1));
    probes.Init(ambient, 1.0f, nullptr);
    const int shar = GetPerObjectBuiltinIndices().sh[0];
    for (uint32_t i = 0; i < 2; ++i)
    {
        state.SetSHForNode(probes, m_Queue.nodes[i], 1, false);
        batcher.Add(i, 0);
    }
    EXPECT_EQ(probes.ambientSH[0], DeviceVector(shar));
    state.SetSHForNode(probes, m_Queue.nodes[2], 1, true);   // the proxy volume lights it
    batcher.Add(2, 0);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), DeviceVector(shar));
    EXPECT_EQ(Vector4f(0, 0, 0, 1), DeviceVector(GetPerObjectBuiltinIndices().sh[6]));
    batcher.Finish();
    EXPECT_EQ((std::vector<std::string>{"list 0 1", "single 2"}), s_Draws);
}

TEST_F(PerObjectStateTest, LODFadeKeepsTheBatchWithinOneSixteenth)
{
    MakeListNodes({0.5f, 0.51f, 0.57f});
    DrawBatcher batcher(m_JobState, m_Queue, true, false, false);
    LODFadeTracker fade;
    fade.Init(batcher);
    Arrange(batcher);
    for (uint32_t i = 0; i < 3; ++i)
    {
        fade.Set(m_Queue.nodes[i].lodFade);
        batcher.Add(i, 0);
    }
    batcher.Finish();
    EXPECT_EQ((std::vector<std::string>{"list 0 1", "single 2"}), s_Draws);
    EXPECT_EQ(Vector4f(0.57f, 9.0f / 16.0f, 0, 0), DeviceVector(GetPerObjectBuiltinIndices().lodFade));
}

TEST_F(PerObjectStateTest, EqualReflectionProbeRecordsAreAppliedOnce)
{
    MakeListNodes({0, 0, 0});
    DrawBatcher batcher(m_JobState, m_Queue, true, false, false);
    ReflectionProbeTracker probes;
    probes.Init(batcher);
    Arrange(batcher);
    ReflectionProbeRecord a{};
    a.slots[0].textureID = 7;
    a.slots[0].extent[0] = 2.0f;
    a.blend = 0.25f;
    ReflectionProbeRecord b = a;
    b.slots[0].textureID = 8;
    const ReflectionProbeRecord records[3] = {a, a, b};
    for (uint32_t i = 0; i < 3; ++i)
    {
        probes.Set(records[i]);
        batcher.Add(i, 0);
    }
    batcher.Finish();
    EXPECT_EQ((std::vector<std::string>{"list 0 1", "single 2"}), s_Draws);
    const PerObjectBuiltinIndices& builtins = GetPerObjectBuiltinIndices();
    EXPECT_EQ(Vector4f(-2, 0, 0, 0.25f), DeviceVector(builtins.specCube[1]));
    EXPECT_EQ(Vector4f(2, 0, 0, 1), DeviceVector(builtins.specCube[2]));
    EXPECT_EQ(8, m_Device.GetBuiltinParams().textures[builtins.specCubeTexture[0]].textureID);
}

TEST_F(PerObjectStateTest, LightmapScaleOffsetsGoPerInstanceWithoutBreakingAnInstancedBatch)
{
    EnableInstancing();

    MakeMeshNodes(3);
    const Vector4f sts[3] = {{0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 0.5f, 0}, {0.25f, 0.25f, 0, 0.5f}};
    DrawBatcher batcher(m_JobState, m_Queue, false, true, false);
    PerObjectState state(batcher);
    batcher.SetupPass(m_Context, *m_Material, m_Shader, *m_Pass, 0, GetRenderNodeDrawFlags(m_Queue.nodes[0]), false, false, 0, nullptr);
    EXPECT_TRUE(m_Context.keywords.IsEnabled(25)) << "INSTANCING_ON";
    ASSERT_TRUE(batcher.IsPerInstance(kPerInstanceLightmapST));
    for (uint32_t i = 0; i < 3; ++i)
    {
        m_Queue.nodes[i].rendererData.lightmapIndex = 1;
        m_Queue.nodes[i].rendererData.lightmapTilingOffset = sts[i];
        state.SetLightmapScaleOffsets(m_Queue.nodes[i]);
        batcher.Add(i, 0);
    }
    EXPECT_EQ(3, batcher.GetPendingDrawCount());
    EXPECT_EQ(sts[2], DeviceVector(GetPerObjectBuiltinIndices().lightmapST));
    m_Device.ClearTrace();
    batcher.Finish();
    m_Queue.SyncPendingFences();
    EXPECT_EQ(1u, m_Device.TraceOf({"DrawBuffers"}).size());
    EXPECT_TRUE(s_Draws.empty());
    DisableInstancing();
}

// Sprite lists go instanced when the pass has the variant: each run of nodes that share their
// buffers is one instanced draw, and no list or single callback runs.
TEST_F(PerObjectStateTest, InstancedSpriteListsDrawOneRunPerSharedBufferSet)
{
    EnableInstancing();

    Mesh* meshes[2] = {Track(NewObject<Mesh>(kMemGeometry)), Track(NewObject<Mesh>(kMemGeometry))};
    for (Mesh* mesh : meshes)
    {
        const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        mesh->SetPositions(positions, 3);
        const uint32_t triangle[3] = {0, 1, 2};
        mesh->SetIndices(-1, kPrimitiveTriangles, triangle, 3, true, 0);
        mesh->UploadMeshData();
    }
    SpriteRenderNodeData records[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        records[i].gpuData = meshes[i]->GetGPUData();
        records[i].mesh = &meshes[i]->GetSharedMeshData();
    }
    MakeListNodes({0, 0, 0});
    m_Queue.nodes[0].drawData = &records[0];
    m_Queue.nodes[1].drawData = &records[0];
    m_Queue.nodes[2].drawData = &records[1];

    m_Pass->GetState().programs[1]->GetSubPrograms()[0]->m_VertexInputMask = 1;   // positions
    DrawBatcher batcher(m_JobState, m_Queue, true, true, false);
    batcher.SetupPass(m_Context, *m_Material, m_Shader, *m_Pass, 0, GetRenderNodeDrawFlags(m_Queue.nodes[0]), false, false, 0, nullptr);
    EXPECT_TRUE(m_Context.keywords.IsEnabled(25)) << "INSTANCING_ON";
    ASSERT_TRUE(batcher.IsInstancing());
    AddAll(batcher);
    m_Device.ClearTrace();
    batcher.Finish();
    m_Queue.SyncPendingFences();
    EXPECT_EQ(2u, m_Device.TraceOf({"DrawBuffers"}).size());
    EXPECT_TRUE(s_Draws.empty());
    DisableInstancing();
}

// Whether a draw may join the pending batch with its own property block: blocks of one layout
// go per instance into an instanced batch; anything else says why it cannot.
TEST_F(PerObjectStateTest, DrawsWithOtherPropertyBlocksJoinAnInstancedBatchOfTheirLayout)
{
    EnableInstancing();
    auto block = [](auto&& fill) {
        ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemRenderer);   // the queue releases it
        fill(*sheet);
        sheet->ComputeHash();
        return sheet;
    };
    const int32_t colour = GetShaderPropertyID("_CasterColor"), other = GetShaderPropertyID("_CasterOther");
    const int32_t texture = GetShaderPropertyID("_CasterTex");
    ShaderPropertySheet* blocks[] = {
        block([&](ShaderPropertySheet& s) { s.SetVector(colour, Vector4f(1, 0, 0, 1)); }),
        block([&](ShaderPropertySheet& s) { s.SetVector(colour, Vector4f(1, 0, 0, 1)); }),
        block([&](ShaderPropertySheet& s) { s.SetVector(colour, Vector4f(0, 1, 0, 1)); }),
        block([&](ShaderPropertySheet& s) { s.SetFloat(other, 2.0f); }),
        block([&](ShaderPropertySheet& s) { s.SetVector(colour, Vector4f(0, 0, 1, 1)); }),
        block([&](ShaderPropertySheet& s) { s.SetTexture(texture, 3, 2, 0); }),
        block([&](ShaderPropertySheet& s) { s.SetTexture(texture, 4, 2, 0); }),
    };
    MakeMeshNodes(7);
    for (int i = 0; i < 7; ++i)
    {
        RenderNode& node = m_Queue.nodes[uint32_t(i)];
        node.customProperties.pointer = blocks[i];
        node.customProperties.hashWord = blocks[i]->GetValuesHash() << 1;
        node.customProperties.layoutHash = blocks[i]->GetLayoutHash();
    }
    m_Queue.nodes[4].staticBatchID = 1;   // no instancing for a statically batched node

    DrawBatcher batcher(m_JobState, m_Queue, false, true, false);
    batcher.SetupPass(m_Context, *m_Material, m_Shader, *m_Pass, 0, GetRenderNodeDrawFlags(m_Queue.nodes[0]), false, false, 0, nullptr);
    ASSERT_TRUE(batcher.IsInstancing());
    batcher.Add(0, 0);
    const struct
    {
        uint32_t node;
        int reason;
    } cases[] = {{1, 0}, {2, 0}, {3, 29}, {4, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(batcher.GetJoinReason(c.node, 0), c.reason) << c.node;
    batcher.Add(2, 0);
    EXPECT_EQ(2, batcher.GetPendingDrawCount());
    m_Device.ClearTrace();
    batcher.Finish();
    m_Queue.SyncPendingFences();
    EXPECT_EQ(1u, m_Device.TraceOf({"DrawBuffers"}).size()) << "one instanced draw for both blocks";

    // A textured block goes to the device whole: another one cannot join it.
    batcher.Add(5, 0);
    EXPECT_EQ(batcher.GetJoinReason(6, 0), 13);
    batcher.Finish();

    // Without an instanced layout a differing block has to wait for the next batch.
    DrawBatcher plain(m_JobState, m_Queue, true, false, false);
    plain.SetupPass(m_Context, *m_Material, m_Shader, *m_Pass, 0, GetRenderNodeDrawFlags(m_Queue.nodes[0]), false, false, 0, nullptr);
    plain.Add(0, 0);
    EXPECT_EQ(plain.GetJoinReason(1, 0), 0);
    EXPECT_EQ(plain.GetJoinReason(2, 0), 12);
    plain.Finish();
    m_Queue.SyncPendingFences();
    DisableInstancing();
}

}  // namespace
