#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "engine/core/callbacks/GlobalCallbacks.h"
#include "engine/core/jobs/JobQueue.h"
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/SkinPoseData.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/GraphicsSettings.h"
#include "engine/render/batching/ComputeSkinning.h"
#include "engine/render/batching/InstancingBatcher.h"
#include "engine/render/batching/ShaderVariantCollection.h"
#include "engine/render/batching/tests/BatchTestDevice.h"
#include "engine/serialize/testing/BinaryBytes.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderLabPass.h"
#include "engine/shaders/ShaderLabProgram.h"
#include "engine/shaders/ShaderLabShader.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/shaders/ShaderPropertyName.h"

namespace
{
class RecordingKernels : public SkinningKernels
{
public:
    void SetInt(int32_t name, int32_t value) override { calls.push_back(std::string(ShaderPropertyName{name}.GetName()) + "=" + std::to_string(value)); }
    void SetFloat(int32_t name, float value) override { calls.push_back(std::string(ShaderPropertyName{name}.GetName()) + "=" + std::to_string(value)); }
    void SetBuffer(uint32_t kernel, int32_t name, GfxBuffer*) override { calls.push_back("buffer " + std::to_string(kernel) + " " + ShaderPropertyName{name}.GetName()); }
    void Dispatch(uint32_t kernel, int32_t x, int32_t y, int32_t z) override
    {
        dispatches.push_back(std::to_string(kernel) + ":" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z));
    }
    std::vector<std::string> calls, dispatches;
};

TEST(ComputeSkinningTest, KernelsAndGroupsFollowChannelsAndVertexCount)
{
    struct Case
    {
        int vertices, bones;
        uint32_t flags;
        std::vector<std::string> dispatches;
    };
    const Case cases[] = {
        {64, 4, 0, {}}, {64, 4, 8, {}}, {64, 4, 7, {"11:1,1,1"}}, {65, 1, 1, {"0:2,1,1"}}, {10, 2, 3, {"5:1,1,1"}},
    };
    for (const Case& c : cases)
    {
        RecordingKernels kernels;
        SkinWithKernels(&kernels, SkinSources(), nullptr, nullptr, c.vertices, c.bones, c.flags);
        EXPECT_EQ(c.dispatches, kernels.dispatches) << c.flags;
    }
    RecordingKernels kernels;
    SkinWithKernels(&kernels, SkinSources(), nullptr, nullptr, 65, 4, 7);
    EXPECT_EQ((std::vector<std::string>{"g_VertCount=65", "buffer 11 g_mBones", "buffer 11 g_SourceVBO", "buffer 11 g_SourceSkin", "buffer 11 g_MeshVertsOut"}),
              kernels.calls);
}

TEST(ComputeSkinningTest, BlendShapesPickTheirKernelAndSkipEmptyShapes)
{
    struct Case
    {
        int vertices;
        uint32_t flags;
        std::vector<std::string> dispatches;
    };
    const Case cases[] = {{0, 7, {}}, {100, 1, {"0:2,1,1"}}, {100, 3, {"1:2,1,1"}}, {100, 5, {"0:2,1,1"}}, {100, 7, {"2:2,1,1"}}, {100, 9, {}}};
    for (const Case& c : cases)
    {
        RecordingKernels kernels;
        BlendShapeWithKernels(&kernels, nullptr, nullptr, 3, c.vertices, c.flags, 0.5f);
        EXPECT_EQ(c.dispatches, kernels.dispatches) << c.vertices << " " << c.flags;
    }
}

int s_LoaderCalls = 0;
ComputeShader* MissingComputeShader(const char*)
{
    ++s_LoaderCalls;
    return nullptr;
}

TEST(ComputeSkinningTest, AMissingBuiltinShaderReturnsQuietlyEveryTime)
{
    LogCapture log;
    BatchTestDevice device;
    SetBuiltinComputeShaderLoader(MissingComputeShader);
    device.SkinOnGPUWithCompute(SkinSources(), nullptr, nullptr, 10, 2, 1);
    device.SkinOnGPUWithCompute(SkinSources(), nullptr, nullptr, 10, 2, 1);
    device.ApplyBlendShape(nullptr, nullptr, 0, 10, 1, 1.0f);
    SetBuiltinComputeShaderLoader(nullptr);
    EXPECT_EQ(3, s_LoaderCalls);
    EXPECT_EQ(0u, log.Count());
}

void FillPoseMatrices(void* userData)
{
    float* matrices = static_cast<float*>(userData);
    for (int i = 0; i < 32; ++i)
        matrices[i] = float(i + 1);
}

TEST(ComputeSkinningTest, TheDevicesPoseUploadWaitsForTheJobThenDropsItsReference)
{
    BatchTestDevice device;
    GfxBufferDesc desc;
    desc.size = 128;
    desc.target = kGfxBufferTargetStructured;
    GfxBuffer* bones = device.CreateBuffer(desc);
    device.InitBuffer(bones, nullptr, 0);
    SkinPoseData* poses = SkinPoseData::Create(2);
    SkinPoseData::AddRef(poses);   // the test's own look after the upload
    ScheduleJob(poses->fence, FillPoseMatrices, poses->matrices);
    device.UpdateComputeSkinPoseBuffer(bones, poses);
    float uploaded[32];
    std::memcpy(uploaded, bones->data, sizeof(uploaded));
    EXPECT_EQ(1.0f, uploaded[0]);
    EXPECT_EQ(32.0f, uploaded[31]);
    EXPECT_EQ(1, poses->referenceCount.load());
    SkinPoseData::Release(poses);   // the last reference frees it
    device.DeleteBuffer(bones);
}

class WarmUpTest : public testing::Test
{
protected:
    WarmUpTest()
    {
        device.SetRendererCode(kGfxRendererOpenGLES3x);
        SetGfxDevice(&device);
    }
    ~WarmUpTest() override
    {
        SetGfxDevice(nullptr);
        ComputeInstancingCaps(GraphicsCaps(), kGfxRendererNull);
    }
    // A pass whose vertex program has one variant; a pass named "refused" has none, so applying it binds nothing.
    ShaderLabPass* AddPass(int subShader, const char* name, int passType, const ShaderKeywordSet& keywords = ShaderKeywordSet())
    {
        while (runtime.subShaders.size() <= size_t(subShader))
            runtime.subShaders.push_back(REDER_NEW(ShaderLabSubShader, kMemShader)());
        ShaderLabPass* pass = REDER_NEW(ShaderLabPass, kMemShader)(kShaderLabPassNormal);
        pass->name = name;
        pass->GetState().passType = passType;
        pass->GetState().GetStateRecord(0, nullptr, nullptr);
        runtime.subShaders[size_t(subShader)]->AppendPass(pass);
        if (std::strcmp(name, "refused") == 0)
            return pass;
        dynamic_array<uint8_t> code(kMemTempAlloc);
        code.assign(reinterpret_cast<const uint8_t*>(name), reinterpret_cast<const uint8_t*>(name) + std::strlen(name));
        ShaderLabProgram* program = REDER_NEW(ShaderLabProgram, kMemShader)(1, 1);
        lastSubProgram = REDER_NEW(ShaderLabSubProgram, kMemShader)(name, 1, code, nullptr, keywords);
        lastSubProgram->m_VertexInputMask = 1;   // positions
        program->AddSubProgram(lastSubProgram);
        pass->GetState().programs[1] = program;
        return pass;
    }
    size_t Draws() const { return device.draws.size(); }
    void Warm(std::vector<ShaderVariantCollection::VariantInfo> variants)
    {
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(device.GetDynamicVBO().AcquireChunk(60, 3, 0, 0, 1, &vertices, &indices));
        device.GetDynamicVBO().CommitChunk(3, 0);
        ShaderPassContext context;
        WarmUpShaderVariants(device, nullptr, runtime, variants, context);
    }

    BatchTestDevice device;
    ShaderLabShader runtime;
    ShaderLabSubProgram* lastSubProgram = nullptr;
};

TEST_F(WarmUpTest, EmptyCollectionsAreMarkedWarmedAndDrawNothing)
{
    ShaderVariantCollection* collection = NewObject<ShaderVariantCollection>();
    collection->WarmUp();
    EXPECT_TRUE(collection->IsWarmedUp());
    EXPECT_TRUE(device.GetTrace().empty());

    ShaderVariantCollection* listed = NewObject<ShaderVariantCollection>();
    listed->m_Shaders[12345].variants.push_back({});
    listed->WarmUp();
    EXPECT_EQ(1u, device.TraceOf({"SetProjectionMatrix"}).size() / 2);   // set and restored once
    device.ClearTrace();
    listed->WarmUp();
    EXPECT_TRUE(device.GetTrace().empty());

    device.SetRendererCode(kGfxRendererNull);
    ShaderVariantCollection* proxied = NewObject<ShaderVariantCollection>();
    proxied->m_Shaders[12345].variants.push_back({});
    proxied->WarmUp();
    EXPECT_TRUE(device.TraceOf({"SetProjectionMatrix", "DrawBuffers"}).empty());
    DestroyObject(collection);
    DestroyObject(listed);
    DestroyObject(proxied);
}

TEST_F(WarmUpTest, MatchingPassesOfEverySubshaderDrawInOrder)
{
    AddPass(0, "first", 4);
    AddPass(0, "other type", 5);
    AddPass(1, "second", 4);
    AddPass(1, "refused", 4);
    ShaderLabPass* grab = REDER_NEW(ShaderLabPass, kMemShader)(kShaderLabPassGrab);
    grab->GetState().passType = 4;
    runtime.subShaders[1]->AppendPass(grab);
    Warm({{ShaderKeywordSet(), 4}, {ShaderKeywordSet(), 15}});
    EXPECT_EQ(3, device.GetFrameStats().passApplications);   // first, second, refused
    EXPECT_EQ(2u, Draws());
}

TEST_F(WarmUpTest, PreloadedCollectionsWarmUpBeforeTheFirstScene)
{
    ShaderVariantCollection* first = NewObject<ShaderVariantCollection>();
    ShaderVariantCollection* second = NewObject<ShaderVariantCollection>();
    second->m_Shaders[12345].variants.push_back({});
    GraphicsSettings* settings = NewObject<GraphicsSettings>();
    for (InstanceID id : {first->GetInstanceID(), InstanceID(0), second->GetInstanceID()})
        settings->m_PreloadedShaders.push_back({id});
    SetGameManagerByIndex(kManagerGraphicsSettings, settings);
    GetGlobalCallbacks().beforeFirstSceneLoad.InvokeCallbacks();
    EXPECT_TRUE(first->IsWarmedUp());
    EXPECT_TRUE(second->IsWarmedUp());
    EXPECT_EQ(1u, device.TraceOf({"SetProjectionMatrix"}).size() / 2);
    SetGameManagerByIndex(kManagerGraphicsSettings, nullptr);
    DestroyObject(settings);
    DestroyObject(first);
    DestroyObject(second);
}

// The vertex program of an instancing pass reads one instanced colour array.
void AddInstancedColourArray(ShaderLabSubProgram& program)
{
    GpuProgramConstantBuffer& buffer = program.GetParameters().constantBuffers.emplace_back();
    buffer.name = GetShaderPropertyID("RederInstancing_Warm");
    buffer.size = 32;
    buffer.usage = 1;
    GpuProgramStructParam& array = buffer.structs.emplace_back();
    array.arraySize = 2;
    array.structSize = 16;
    array.members.push_back({GetShaderPropertyID("_Color"), 0, kShaderParamFloat, 1, 4});
}

TEST_F(WarmUpTest, InstancingVariantsDrawForEveryInstanceCountUpToTheLimit)
{
    ShaderKeywordSet keywords;
    keywords.EnableKeywordsFromString("  INSTANCING_ON   FOG_LINEAR ");
    EXPECT_EQ(2, keywords.Count());
    AddPass(0, "instanced", 0, keywords)->hasInstancingVariant = true;
    AddInstancedColourArray(*lastSubProgram);

    // In runtime-sized mode the buffers are sized once for the most instances a draw takes and
    // instance 0 is uploaded; otherwise they keep their declared sizes and nothing is uploaded.
    struct Case
    {
        const char* renderer;
        int32_t code;
        std::vector<int> counts;
        std::vector<int> rebinds;
    };
    const Case cases[] = {{"Adreno 530", kGfxRendererOpenGLES3x, {32, 64, 96, 128}, {128, 0}},
                          {"", kGfxRendererMetal, {32}, {65536 / 16, 0}},
                          {"", 8, {32}, {}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        GraphicsCaps caps;
        caps.shaderCaps |= 1u << 11;
        caps.maxConstantBufferSize = 65536;
        caps.rendererString = c.renderer;
        ComputeInstancingCaps(caps, c.code);
        device.rebinds.clear();
        device.draws.clear();
        device.uploads.clear();
        Warm({{keywords, 0}});
        std::vector<int> rebinds;
        for (const BatchTestDevice::Rebind& rebind : device.rebinds)
            rebinds.push_back(rebind.flags);
        EXPECT_EQ(c.rebinds, rebinds);
        EXPECT_EQ(c.rebinds.empty() ? 0u : 1u, device.uploads.size());
        EXPECT_EQ(c.counts.size(), Draws());
        // Each draw carries its instance count; the device's count goes back to 0 after them.
        std::vector<int> instances;
        for (const std::vector<DrawBuffersRange>& draw : device.draws)
            instances.push_back(int(draw.at(0).reserved0));
        EXPECT_EQ(c.counts, instances);
        EXPECT_EQ(0, device.GetInstanceCount());
    }
}

// The warm-up fills instance 0 as an array draw from an empty sheet: values nothing supplies
// take their defaults, so the probe occlusion reads ones.
TEST_F(WarmUpTest, InstancingWarmUpFillsTheFirstInstanceWithDefaults)
{
    ShaderKeywordSet keywords;
    keywords.EnableKeywordsFromString("INSTANCING_ON");
    AddPass(0, "instanced", 0, keywords)->hasInstancingVariant = true;
    GpuProgramConstantBuffer& buffer = lastSubProgram->GetParameters().constantBuffers.emplace_back();
    buffer.name = GetShaderPropertyID("RederInstancing_Warm");
    buffer.size = 32;
    buffer.usage = 1;
    GpuProgramStructParam& array = buffer.structs.emplace_back();
    array.arraySize = 2;
    array.structSize = 16;
    array.members.push_back({GetShaderPropertyID("reder_ProbesOcclusionArray"), 0, kShaderParamFloat, 1, 4});
    GraphicsCaps caps;
    caps.shaderCaps |= 1u << 11;
    caps.maxConstantBufferSize = 65536;
    ComputeInstancingCaps(caps, kGfxRendererMetal);
    Warm({{keywords, 0}});
    ASSERT_EQ(1u, device.uploads.size());
    ASSERT_GE(device.uploads[0].size(), 32u);
    float values[8];
    std::memcpy(values, device.uploads[0].data(), sizeof(values));
    EXPECT_EQ((std::vector<float>{1, 1, 1, 1, 0, 0, 0, 0}), std::vector<float>(values, values + 8));
}

TEST(ShaderVariantCollectionTest, KeywordTextWithStraySpacesReadsItsKeywords)
{
    const char text[] = "  INSTANCING_ON   FOG_EXP ";
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    auto put = [&](const void* data, size_t size) { bytes.insert(bytes.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size); };
    const int32_t zero = 0, one = 1, length = int32_t(sizeof(text) - 1), passType = 4;
    const int64_t pathID = 0;
    put(&zero, 4);   // m_Name
    put(&one, 4);
    put(&zero, 4);
    put(&pathID, 8);
    put(&one, 4);
    put(&length, 4);
    put(text, size_t(length));
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    put(&passType, 4);
    ShaderVariantCollection* collection = NewObject<ShaderVariantCollection>();
    ASSERT_TRUE(ReadBinaryBytes(*collection, bytes));
    ASSERT_EQ(1u, collection->m_Shaders.size());
    const ShaderVariantCollection::VariantInfo& variant = collection->m_Shaders.begin()->second.variants.at(0);
    EXPECT_EQ(2, variant.keywords.Count());
    EXPECT_TRUE(variant.keywords.IsEnabled(GetOrCreateShaderKeyword("FOG_EXP")));
    EXPECT_EQ(4, variant.passType);
    ShaderVariantCollection* copy = NewObject<ShaderVariantCollection>();
    ASSERT_TRUE(ReadBinaryBytes(*copy, WriteBinaryBytes(*collection)));
    EXPECT_TRUE(copy->m_Shaders.begin()->second.variants.at(0).keywords == variant.keywords);
    DestroyObject(copy);
    DestroyObject(collection);
}
} // namespace
