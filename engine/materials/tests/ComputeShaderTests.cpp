#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/logging/LogSystem.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/materials/ComputeShader.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/serialize/BinaryReadTransfer.h"
#include "engine/serialize/BinaryWriteTransfer.h"
#include "engine/serialize/MemoryCacheReader.h"
#include "engine/serialize/MemoryCacheWriter.h"
#include "engine/serialize/TypeTree.h"
#include "engine/serialize/TypeTreeBuildTransfer.h"
#include "engine/serialize/TypeTreeReadTransfer.h"
#include "engine/serialize/testing/BinaryBytes.h"
#include "engine/shaders/ShaderPassContext.h"
#include "engine/textures/RenderTexture.h"

// Programs exist; constant-buffer uploads and dispatches are kept for the tests to read.
class ComputeTestDevice : public RecordingGfxDevice
{
public:
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t size, const char* name) override
    {
        RecordingGfxDevice::CreateComputeProgram(code, size, name);
        ComputeProgramHandle handle;
        handle.object = this;
        return handle;
    }
    void DestroyComputeProgram(ComputeProgramHandle& program) override
    {
        RecordingGfxDevice::DestroyComputeProgram(program);
        program.object = nullptr;
    }
    void UpdateComputeConstantBuffers(int count, ConstantBufferHandle* handles, int dirtyMask, const uint8_t* data, const int* sizes, const int* offsets,
                                      const int* bindPoints) override
    {
        RecordingGfxDevice::UpdateComputeConstantBuffers(count, handles, dirtyMask, data, sizes, offsets, bindPoints);
        dirtyMasks.push_back(dirtyMask);
    }
    void DispatchCompute(ComputeProgramHandle program, int x, int y, int z) override
    {
        RecordingGfxDevice::DispatchCompute(program, x, y, z);
        ++dispatches;
    }
    std::vector<int> dirtyMasks;
    int dispatches = 0;
};

namespace
{

ComputeShaderResource ComputeResource(const char* name, int32_t bindPoint, int32_t dimension = -1)
{
    ComputeShaderResource resource;
    resource.name.index = GetShaderPropertyID(name);
    resource.bindPoint = bindPoint;
    resource.texDimension = dimension;
    return resource;
}

ComputeShaderParam ComputeParam(const char* name, int32_t offset, int32_t columns, int32_t rows = 1, int32_t arraySize = 0)
{
    ComputeShaderParam param;
    param.name.index = GetShaderPropertyID(name);
    param.offset = offset;
    param.colCount = columns;
    param.rowCount = rows;
    param.arraySize = arraySize;
    return param;
}

template<class T>
void BuildComputeTree(T& value, TypeTree& tree)
{
    TypeTreeBuildTransfer build(tree, 0, &value, sizeof(T));
    build.BeginTransfer("Base", "ComputeShader", &value, 0);
    value.Transfer(build);
    build.EndTransfer();
}

void ReadComputeThroughTree(ComputeShader& shader, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    TypeTreeReadTransfer read(0, kMemTempAlloc);
    read.Setup(tree.Root(), &source, 0, bytes.size());
    read.BeginTransfer("Base", "ComputeShader", nullptr, false);
    shader.Transfer(read);
    read.EndTransfer();
    read.GetReader().End();
}
} // namespace

class ComputeShaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ClearLogStringOnce();
        m_Device.SetRendererCode(GfxDeviceRenderer(4));
        SetRealGfxDevice(&m_Device);
        SetGfxDevice(&m_Device);
        GetGraphicsCaps().shaderCaps |= 1u << 14;
        CreateGlobalShaderState();
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyObject(object);
        DestroyGlobalShaderState();
        GetGraphicsCaps() = m_SavedCaps;
        SetGfxDevice(nullptr);
        SetRealGfxDevice(nullptr);
    }
    ComputeShader* NewShader(const char* name = "S")
    {
        ComputeShader* shader = NewObject<ComputeShader>();
        shader->SetName(name);
        m_Objects.push_back(shader);
        return shader;
    }
    // Shader "S" for the running device with kernel "K" reading constant buffer "CB" (64 bytes).
    ComputeShader* ShaderWithKernel(const std::function<void(ComputeShaderKernel&, ComputeShaderCB&)>& fill = nullptr)
    {
        ComputeShader* shader = NewShader();
        ComputeShaderVariant& variant = shader->GetVariants().emplace_back();
        variant.targetRenderer = 4;
        ComputeShaderKernel& kernel = variant.kernels.emplace_back();
        kernel.name.index = GetShaderPropertyID("K");
        kernel.cbs.push_back(ComputeResource("CB", 0));
        ComputeShaderCB& buffer = variant.constantBuffers.emplace_back();
        buffer.name.index = GetShaderPropertyID("CB");
        buffer.byteSize = 64;
        buffer.params.push_back(ComputeParam("_Scale", 0, 1));
        buffer.params.push_back(ComputeParam("_Weights", 16, 1, 1, 3));
        if (fill)
            fill(kernel, buffer);
        shader->AwakeAfterLoad(kAwakeAfterLoad);
        return shader;
    }

    ComputeTestDevice m_Device;
    GraphicsCaps m_SavedCaps = GetGraphicsCaps();
    std::vector<Object*> m_Objects;
};

TEST_F(ComputeShaderTest, TheDeviceVariantFallsBackWithinItsFamily)
{
    struct Case
    {
        int32_t renderer, level;
        std::vector<std::pair<int32_t, int32_t>> variants;
        int32_t chosenLevel;
        size_t variantCount;   // after the choice: one more when an empty variant was appended
    };
    for (const Case& c : {Case{11, 4, {{11, 2}, {11, 3}}, 3, 2}, Case{17, 6, {{17, 4}, {17, 5}}, 5, 2}, Case{11, 4, {{17, 5}}, 4, 2},
                          Case{17, 6, {{17, 6}, {17, 5}}, 6, 2}, Case{16, 0, {{16, 3}}, 3, 1}})
    {
        m_Device.SetRendererCode(GfxDeviceRenderer(c.renderer));
        GetGraphicsCaps().gles.deviceLevel = c.level;
        ComputeShader* shader = NewShader();
        for (auto variant : c.variants)
        {
            ComputeShaderVariant& stored = shader->GetVariants().emplace_back();
            stored.targetRenderer = variant.first;
            stored.targetLevel = variant.second;
        }
        ComputeShaderVariant& chosen = shader->GetVariant(24);
        EXPECT_EQ(c.renderer, chosen.targetRenderer) << c.renderer << " " << c.level;
        EXPECT_EQ(c.chosenLevel, chosen.targetLevel) << c.renderer << " " << c.level;
        EXPECT_EQ(c.variantCount, shader->GetVariants().size()) << c.renderer << " " << c.level;
    }
}

TEST_F(ComputeShaderTest, BadKernelNamesAndIndicesAreRefused)
{
    ComputeShader* shader = NewShader();
    shader->AwakeAfterLoad(kAwakeAfterLoad);   // no variant for the device: an empty one
    LogCapture log;
    core::string error;
    EXPECT_EQ(-1, ComputeShaderScripting::FindKernel(*shader, GetShaderPropertyID("Missing"), &error));
    EXPECT_TRUE(log.HasMessage("Kernel 'Missing' not found"));
    EXPECT_EQ(core::string("Kernel 'Missing' not found."), error);

    ComputeShader* two = ShaderWithKernel([](ComputeShaderKernel& kernel, ComputeShaderCB&) { kernel.inBuffers.push_back(ComputeResource("_In", 0)); });
    two->GetVariants()[0].kernels.push_back(two->GetVariants()[0].kernels[0]);
    two->AwakeAfterLoad(kAwakeAfterLoad);
    ASSERT_EQ(2, two->GetKernelCount());
    log.Clear();
    EXPECT_FALSE(two->SetBufferParam(2, GetShaderPropertyID("_In"), 1, false));
    EXPECT_FALSE(two->Dispatch(2, 1, 1, 1, nullptr));
    EXPECT_FALSE(two->SetTextureParam(2, GetShaderPropertyID("_In"), 1, 2, 0, false, false));
    EXPECT_EQ(2u, log.Count());
    EXPECT_TRUE(log.HasMessage("Kernel index (2) out of range"));
}

TEST_F(ComputeShaderTest, DispatchChecksGroupCountsAndInputs)
{
    ComputeShader* shader = ShaderWithKernel([](ComputeShaderKernel& kernel, ComputeShaderCB&) {
        kernel.outBuffers.push_back(ComputeResource("_counterBuf", 0));
        kernel.outBuffers.push_back(ComputeResource("_Out", 1));
    });
    LogCapture log;
    EXPECT_FALSE(shader->Dispatch(0, 1, 1, 1, nullptr));
    EXPECT_FALSE(shader->Dispatch(0, 1, 1, 1, nullptr));
    EXPECT_EQ(1u, log.Count());   // logged once
    EXPECT_TRUE(log.HasMessage("Compute shader (S): Property (_Out) at kernel index (0) is not set"));

    shader->SetBufferParam(0, GetShaderPropertyID("_Out"), 7, false);
    log.Clear();
    m_Device.ClearTrace();
    EXPECT_FALSE(shader->Dispatch(0, 0, 1, 1, nullptr));
    EXPECT_TRUE(log.HasMessage("Thread group size must be above zero"));
    EXPECT_EQ(1u, m_Device.TraceOf({"UpdateComputeResources"}).size());   // prepared all the same
    EXPECT_EQ(0, m_Device.dispatches);
    EXPECT_TRUE(shader->Dispatch(0, 2, 1, 1, nullptr));
    EXPECT_EQ(1, m_Device.dispatches);

    shader->CleanupBeforeDestroy();
    log.Clear();
    EXPECT_FALSE(shader->Dispatch(0, 1, 1, 1, nullptr));
    EXPECT_TRUE(log.HasMessage("Kernel at index (0) is invalid"));
}

TEST_F(ComputeShaderTest, KernelListsPastTheirLimitsAreClamped)
{
    LogCapture log;
    ComputeShader* shader = ShaderWithKernel([](ComputeShaderKernel& kernel, ComputeShaderCB&) {
        for (int i = 0; i < 70; ++i)
            kernel.textures.push_back(ComputeResource(i < 64 ? "_Tex" : "_Late", i));
    });
    EXPECT_TRUE(log.HasMessage("There are more textures (70) than the maximum supported (64) in ComputeShader 'S' kernel 'K'."));
    EXPECT_EQ(64, shader->GetKernelState(0)->textureCount);
    shader->SetTextureParam(0, GetShaderPropertyID("_Tex"), 5, 2, 0, false, false);
    EXPECT_TRUE(shader->Dispatch(0, 1, 1, 1, nullptr));   // "_Late" is past the limit, so never checked

    ComputeShader* wide = NewShader("Wide");
    ComputeShaderVariant& variant = wide->GetVariants().emplace_back();
    variant.targetRenderer = 4;
    for (int i = 0; i < 17; ++i)
        variant.constantBuffers.emplace_back().byteSize = 16;
    variant.constantBuffers[1].byteSize = INT32_MAX;
    log.Clear();
    wide->AwakeAfterLoad(kAwakeAfterLoad);
    EXPECT_EQ(2u, log.Count());   // 17 buffers, and one too large to hold
    EXPECT_EQ(0xFFFFu, wide->GetConstantBufferDirtyMask());
}

TEST_F(ComputeShaderTest, ValuesUploadOnlyWhenChanged)
{
    ComputeShader* shader = ShaderWithKernel([](ComputeShaderKernel&, ComputeShaderCB& buffer) {
        buffer.params.push_back(ComputeParam("_PastEnd", 60, 4));   // 16 bytes from 60 in a 64-byte buffer
    });
    const float scale = 2.0f;
    shader->SetValueParam(GetShaderPropertyID("_Scale"), 4, &scale, false);
    ASSERT_TRUE(shader->Dispatch(0, 1, 1, 1, nullptr));
    shader->SetValueParam(GetShaderPropertyID("_Scale"), 4, &scale, false);
    ASSERT_TRUE(shader->Dispatch(0, 1, 1, 1, nullptr));
    ASSERT_EQ(2u, m_Device.dirtyMasks.size());
    EXPECT_EQ(1, m_Device.dirtyMasks[0]);
    EXPECT_EQ(0, m_Device.dirtyMasks[1]);

    const float past[4] = {1, 2, 3, 4};
    shader->SetValueParam(GetShaderPropertyID("_PastEnd"), 16, past, false);
    float last;
    std::memcpy(&last, shader->GetConstantBufferData() + 60, 4);
    EXPECT_EQ(1.0f, last);   // clipped to the buffer's 64 bytes
}

TEST_F(ComputeShaderTest, UnsetValuesComeFromThePassContext)
{
    ComputeShader* shader = ShaderWithKernel();
    const float weights[3] = {1, 2, 3};
    ShaderPassContext& global = *GetGlobalShaderPassContext();
    global.properties.SetArray(GetShaderPropertyID("_Weights"), kShaderPropFloat, weights, 3);
    global.properties.SetFloat(GetShaderPropertyID("_Scale"), 9.0f);
    const float mine = 4.0f;
    shader->SetValueParam(GetShaderPropertyID("_Scale"), 4, &mine, false);
    ASSERT_TRUE(shader->Dispatch(0, 1, 1, 1, nullptr));
    float slots[12];
    std::memcpy(slots, shader->GetConstantBufferData() + 16, 48);
    EXPECT_EQ((std::vector<float>{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}), std::vector<float>(slots, slots + 12));
    float scale;
    std::memcpy(&scale, shader->GetConstantBufferData(), 4);
    EXPECT_EQ(4.0f, scale);   // set explicitly: the sheet does not overwrite it
}

TEST_F(ComputeShaderTest, StoredThreadGroupSizesKeepTheStreamInStep)
{
    ComputeShader* source = NewShader();
    ComputeShaderVariant& variant = source->GetVariants().emplace_back();
    variant.targetRenderer = 4;
    variant.targetLevel = 7;
    ComputeShaderKernel& kernel = variant.kernels.emplace_back();
    kernel.name.index = GetShaderPropertyID("K");
    kernel.code.push_back(0xAB);
    kernel.threadGroupSize[0] = 0x11111111;
    kernel.threadGroupSize[1] = 0x22222222;
    kernel.threadGroupSize[2] = 0x33333333;
    variant.constantBuffers.emplace_back().byteSize = 48;
    variant.resourcesResolved = true;
    dynamic_array<uint8_t> bytes = WriteBinaryBytes(*source);
    TypeTree tree;
    BuildComputeTree(*source, tree);

    const uint8_t marker[] = {3, 0, 0, 0, 0x11, 0x11, 0x11, 0x11};
    const uint8_t* at = static_cast<const uint8_t*>(memmem(bytes.data(), bytes.size(), marker, sizeof(marker)));
    ASSERT_NE(nullptr, at);
    const size_t countAt = size_t(at - bytes.data());
    for (int stored : {4, 2})
    {
        dynamic_array<uint8_t> patched(bytes);
        patched[countAt] = uint8_t(stored);
        const size_t afterThird = countAt + 16;
        if (stored == 4)
        {
            const uint8_t fourth[] = {0x44, 0x44, 0x44, 0x44};
            patched.insert(patched.begin() + afterThird, fourth, fourth + 4);
        }
        else
            patched.erase(patched.begin() + afterThird - 4, patched.begin() + afterThird);
        for (bool throughTree : {false, true})
        {
            ComputeShader* read = NewShader();
            read->GetVariants().emplace_back().kernels.emplace_back().threadGroupSize[2] = 9;
            if (throughTree)
                ReadComputeThroughTree(*read, tree, patched);
            else
                EXPECT_TRUE(ReadBinaryBytes(*read, patched));
            const ComputeShaderVariant& back = read->GetVariants()[0];
            ASSERT_EQ(1u, back.kernels.size());
            EXPECT_EQ(0x22222222u, back.kernels[0].threadGroupSize[1]) << stored << throughTree;
            EXPECT_EQ(stored == 4 ? 0x33333333u : 0u, back.kernels[0].threadGroupSize[2]) << stored << throughTree;
            ASSERT_EQ(1u, back.constantBuffers.size()) << stored << throughTree;
            EXPECT_EQ(48, back.constantBuffers[0].byteSize);
            EXPECT_TRUE(back.resourcesResolved);
        }
    }

    // A count far beyond the bytes left is refused before anything is sized.
    dynamic_array<uint8_t> huge(bytes);
    huge[countAt + 3] = 0x7F;
    LogCapture log;
    EXPECT_FALSE(ReadBinaryBytes(*NewShader(), huge));
}

TEST_F(ComputeShaderTest, AMemorylessTextureBindsNothing)
{
    ComputeShader* shader = ShaderWithKernel([](ComputeShaderKernel& kernel, ComputeShaderCB&) {
        kernel.textures.push_back(ComputeResource("_In", 0));
        kernel.outBuffers.push_back(ComputeResource("_In", 1));
    });
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxRenderTextureSize = 4096;
    for (uint32_t& usage : caps.formatCaps)
        usage = ~0u;
    RenderTexture* tileOnly = NewObject<RenderTexture>(kMemTexture);
    m_Objects.push_back(tileOnly);
    tileOnly->ResetToDefaults();
    tileOnly->AwakeAfterLoad(AwakeMode(0));
    RenderTextureDesc desc = tileOnly->GetRenderTextureDesc();
    desc.width = desc.height = 16;
    desc.memoryless = kRTMemorylessColor;
    tileOnly->SetRenderTextureDesc(desc);
    ASSERT_TRUE(tileOnly->Create());
    const int32_t memoryless = int32_t(tileOnly->GetTextureID());
    ASSERT_NE(0, memoryless);
    LogCapture log;
    // Nothing is recorded, not even the random-write refusal.
    EXPECT_TRUE(shader->SetTextureParam(0, GetShaderPropertyID("_In"), memoryless, 2, 0, false, true));
    EXPECT_EQ(0, shader->GetKernelState(0)->textureIDs[0]);
    EXPECT_FALSE(shader->Dispatch(0, 1, 1, 1, nullptr));
    EXPECT_TRUE(log.HasMessage("Compute shader (S): Property (_In) at kernel index (0) is not set"));
    // An ID no texture holds is bound as given.
    EXPECT_TRUE(shader->SetTextureParam(0, GetShaderPropertyID("_In"), 78, 2, 0, false, false));
    EXPECT_EQ(78, shader->GetKernelState(0)->textureIDs[0]);
}
