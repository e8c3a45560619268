// ComputeShader assets on the OpenGL ES device: the device describes each linked kernel to the
// shader, which then sets its inputs and dispatches through its own API.
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"
#include "engine/gfx/gles/testing/GLCallRecorder.h"
#include "engine/materials/ComputeBuffer.h"
#include "engine/materials/ComputeShader.h"
#include "engine/shaders/ShaderPropertyName.h"

class ComputeShaderOnMesa : public DeviceOnMesa
{
protected:
    void SetUp() override
    {
        TestSelectedRenderingApi() = 7;   // an ES 3.2 context
        if (!IsShaderPropertyNameTableCreated())
            CreateShaderPropertyNameTable();
        DeviceOnMesa::SetUp();
        if (device == nullptr)
            return;
        SetRealGfxDevice(device);
        SetGfxDevice(device);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            if (shader != nullptr)
                shader->CleanupBeforeDestroy();
            shader.reset();
            buffers.clear();
            SetGfxDevice(nullptr);
            SetRealGfxDevice(nullptr);
        }
        DeviceOnMesa::TearDown();
    }
    // One kernel "CSMain" of 64 threads for the running device; fill may add stored lists.
    ComputeShaderKernel& AddKernel(const std::string& body)
    {
        shader = std::make_unique<ComputeShader>(kMemBaseObject);
        shader->SetName("Squares");
        ComputeShaderVariant& variant = shader->GetVariants().emplace_back();
        variant.targetRenderer = int32_t(device->GetRenderer());
        variant.targetLevel = GetGraphicsCaps().gles.deviceLevel;
        ComputeShaderKernel& kernel = variant.kernels.emplace_back();
        kernel.name.index = GetShaderPropertyID("CSMain");
        const std::string source = "#version 310 es\nlayout(local_size_x = 64) in;\n" + body;
        kernel.code.assign(reinterpret_cast<const uint8_t*>(source.data()), reinterpret_cast<const uint8_t*>(source.data()) + source.size());
        return kernel;
    }
    ComputeShaderKernel& Kernel() { return shader->GetVariant(24).kernels[0]; }
    ComputeBuffer& MakeBuffer(uint64_t count, uint32_t type = 0)
    {
        buffers.push_back(std::make_unique<ComputeBuffer>(count, 4, type));
        return *buffers.back();
    }
    std::vector<uint32_t> Read(ComputeBuffer& buffer)
    {
        std::vector<uint32_t> out(size_t(buffer.GetCount()), 0xCDCDCDCDu);
        device->GetComputeBufferData(buffer.GetGfxBuffer(), out.data(), out.size() * 4, 0);
        return out;
    }
    static ComputeShaderResource Stored(const char* name, int32_t bindPoint)
    {
        ComputeShaderResource resource;
        resource.name.index = GetShaderPropertyID(name);
        resource.bindPoint = bindPoint;
        return resource;
    }
    static std::vector<int32_t> NamesOf(const dynamic_array<ComputeShaderResource>& list)
    {
        std::vector<int32_t> names;
        for (const ComputeShaderResource& resource : list)
            names.push_back(resource.name.index);
        return names;
    }

    std::unique_ptr<ComputeShader> shader;
    std::vector<std::unique_ptr<ComputeBuffer>> buffers;
};

TEST_F(ComputeShaderOnMesa, AKernelDispatchedThroughTheShaderWritesSquaresIntoAComputeBuffer)
{
    AddKernel("layout(std430, binding = 0) buffer Squares { uint squares[]; };\n"
              "void main() { uint i = gl_GlobalInvocationID.x; squares[i] = i * i; }\n");
    shader->AwakeAfterLoad(kAwakeAfterLoad);
    // The device described the linked program.
    EXPECT_EQ(Kernel().threadGroupSize[0], 64u);
    EXPECT_EQ(NamesOf(Kernel().inBuffers), std::vector<int32_t>{GetShaderPropertyID("Squares")});

    ComputeBuffer& squares = MakeBuffer(64);
    const int32_t kernel = shader->FindKernel(GetShaderPropertyID("CSMain"));
    ASSERT_EQ(kernel, 0);
    ASSERT_TRUE(shader->SetBufferParam(uint32_t(kernel), GetShaderPropertyID("Squares"), squares.GetComputeBufferID(), false));
    GLCallRecorder recorder(device->GetApi());
    GetGLCallLog().Clear();
    ASSERT_TRUE(shader->Dispatch(uint32_t(kernel), 1, 1, 1, nullptr));
    const std::vector<uint32_t> values = Read(squares);
    // The kernel wrote a buffer it keeps among its inputs: the read-back waits for that write.
    const std::vector<std::string> names = GetGLCallLog().Names();
    const auto barrier = std::find(names.begin(), names.end(), "glMemoryBarrier");
    EXPECT_LT(barrier - names.begin(), std::find(names.begin(), names.end(), "glMapBufferRange") - names.begin());
    ASSERT_NE(barrier, names.end());
    EXPECT_EQ(GetGLCallLog().calls[size_t(barrier - names.begin())].args[0] & 0x200, 0x200);
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_EQ(values[i], i * i) << "element " << i;
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(ComputeShaderOnMesa, LooseUniformsAndBlocksFoundByTheDeviceAreSetThroughTheShader)
{
    AddKernel("layout(std430, binding = 0) buffer Out { uint values[]; };\n"
              "layout(std140) uniform Params { uint pad; uint added; };\n"
              "uniform highp uint scale;\n"
              "void main() { uint i = gl_GlobalInvocationID.x; values[i] = i * scale + added; }\n");
    shader->AwakeAfterLoad(kAwakeAfterLoad);
    // The block became the shader's constant buffer, sized by GL, with its values at their offsets.
    const ComputeShaderVariant& variant = shader->GetVariant(24);
    ASSERT_EQ(variant.constantBuffers.size(), 1u);
    EXPECT_GE(variant.constantBuffers[0].byteSize, 8);
    ASSERT_EQ(variant.constantBuffers[0].params.size(), 2u);
    const ComputeShaderParam* added = nullptr;
    for (const ComputeShaderParam& param : variant.constantBuffers[0].params)
        if (param.name.index == GetShaderPropertyID("added"))
            added = &param;
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->offset, 4);
    EXPECT_EQ(added->type, 5);
    ASSERT_EQ(Kernel().cbs.size(), 1u);
    EXPECT_EQ(Kernel().cbs[0].name.index, GetShaderPropertyID("Params"));
    EXPECT_GE(Kernel().cbs[0].bindPoint, 0);
    const ComputeShaderKernelState* state = shader->GetKernelState(0);
    ASSERT_EQ(state->programParams.size(), 1u);
    EXPECT_EQ(state->programParams[0].name.index, GetShaderPropertyID("scale"));

    ComputeBuffer& out = MakeBuffer(64);
    shader->SetBufferParam(0, GetShaderPropertyID("Out"), out.GetComputeBufferID(), false);
    const uint32_t three = 3, thousand = 1000;
    shader->SetValueParam(GetShaderPropertyID("scale"), 4, &three, false);
    shader->SetValueParam(GetShaderPropertyID("added"), 4, &thousand, false);
    ASSERT_TRUE(shader->Dispatch(0, 1, 1, 1, nullptr));
    const std::vector<uint32_t> values = Read(out);
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_EQ(values[i], i * 3 + 1000) << "element " << i;
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(ComputeShaderOnMesa, StoredListsOnlyTakeTheirBindingsFromTheLinkedProgram)
{
    ComputeShaderKernel& stored = AddKernel("layout(std430, binding = 2) buffer Out { uint values[]; };\n"
                                            "uniform highp sampler2D first;\n"
                                            "uniform highp sampler2D second;\n"
                                            "void main() { values[0] = uint(texture(first, vec2(0.0)).r + texture(second, vec2(0.0)).r); }\n");
    // "unused" is not in the program: it leaves with its sampler entry, keeping the lists parallel.
    for (const char* name : {"first", "unused", "second"})
        stored.textures.push_back(Stored(name, 0x70000));
    for (uint32_t sampler : {11u, 22u, 33u})
        stored.builtinSamplers.push_back(ComputeShaderBuiltinSampler{sampler, 0});
    stored.outBuffers.push_back(Stored("Out", 9));
    shader->GetVariants()[0].resourcesResolved = true;
    shader->AwakeAfterLoad(kAwakeAfterLoad);

    ComputeShaderKernel& merged = Kernel();
    ASSERT_EQ(NamesOf(merged.textures), (std::vector<int32_t>{GetShaderPropertyID("first"), GetShaderPropertyID("second")}));
    ASSERT_EQ(merged.builtinSamplers.size(), 2u);
    EXPECT_EQ(merged.builtinSamplers[0].sampler, 11u);
    EXPECT_EQ(merged.builtinSamplers[1].sampler, 33u);
    // The sampler's unit goes into the low half of the binding word and into the sampler entry.
    std::vector<int32_t> units;
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(merged.textures[i].bindPoint & ~0xFFFF, 0x70000);
        EXPECT_EQ(merged.textures[i].bindPoint & 0xFFFF, merged.builtinSamplers[i].bindPoint);
        units.push_back(merged.builtinSamplers[i].bindPoint);
    }
    std::sort(units.begin(), units.end());
    EXPECT_EQ(units, (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(merged.inBuffers.empty());
    ASSERT_EQ(merged.outBuffers.size(), 1u);
    EXPECT_EQ(merged.outBuffers[0].bindPoint, 2);
    EXPECT_EQ(merged.outBuffers[0].counterBindPoint, -1);

    // Without stored lists the program's own make them: textures with a sampler entry each.
    shader->GetVariants()[0].resourcesResolved = false;
    shader->AwakeAfterLoad(kAwakeAfterLoad);
    ComputeShaderKernel& fresh = Kernel();
    EXPECT_EQ(fresh.textures.size(), 2u);
    ASSERT_EQ(fresh.builtinSamplers.size(), 2u);
    EXPECT_EQ(fresh.builtinSamplers[0].sampler, 0xFFFFFFFFu);
    EXPECT_TRUE(fresh.outBuffers.empty());
    ASSERT_EQ(fresh.inBuffers.size(), 1u);
    EXPECT_EQ(fresh.inBuffers[0].bindPoint, 2);
}

// A kernel that only counts: its counter has no storage block, so the buffer set for it is bound
// as that counter alone, whether the device made the kernel's lists or only gave stored ones
// their bindings.
TEST_F(ComputeShaderOnMesa, ABufferUsedOnlyAsACounterBindsItsCounterAndNothingElse)
{
    for (const bool storedLists : {false, true})
    {
        SCOPED_TRACE(storedLists ? "stored lists" : "lists made by the device");
        if (shader != nullptr)
            shader->CleanupBeforeDestroy();
        ComputeShaderKernel& stored = AddKernel("layout(binding = 0, offset = 4) uniform atomic_uint Hits_counter;\n"
                                                "void main() { atomicCounterIncrement(Hits_counter); }\n");
        if (storedLists)
        {
            stored.outBuffers.push_back(Stored("Hits", 9));
            shader->GetVariants()[0].resourcesResolved = true;
        }
        shader->AwakeAfterLoad(kAwakeAfterLoad);
        const dynamic_array<ComputeShaderResource>& list = storedLists ? Kernel().outBuffers : Kernel().inBuffers;
        ASSERT_EQ(NamesOf(list), std::vector<int32_t>{GetShaderPropertyID("Hits")});
        EXPECT_EQ(list[0].bindPoint, -1);
        EXPECT_EQ(list[0].counterBindPoint, 0);
        EXPECT_EQ(list[0].counterOffset, 4);

        ComputeBuffer& hits = MakeBuffer(4, kComputeBufferAppend);
        ComputeBuffer& count = MakeBuffer(1);
        hits.SetCounterValue(5);
        ASSERT_TRUE(shader->SetBufferParam(0, GetShaderPropertyID("Hits"), hits.GetComputeBufferID(), false));
        LogCapture log;
        ASSERT_TRUE(shader->Dispatch(0, 1, 1, 1, nullptr));
        ASSERT_TRUE(shader->Dispatch(0, 1, 1, 1, nullptr));
        EXPECT_TRUE(log.Records().empty()) << log.ConsoleText();
        device->CopyComputeBufferCount(hits.GetGfxBuffer(), count.GetGfxBuffer(), 0);
        EXPECT_EQ(Read(count)[0], 5u + 2 * 64) << "both dispatches counted into the buffer's counter";
        EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
    }
}

// An image array is known by its name without the index, as samplers are.
TEST_F(ComputeShaderOnMesa, AnImageArrayIsFoundByItsNameWithoutTheIndex)
{
    for (const bool storedLists : {false, true})
    {
        SCOPED_TRACE(storedLists ? "stored lists" : "lists made by the device");
        if (shader != nullptr)
            shader->CleanupBeforeDestroy();
        ComputeShaderKernel& stored = AddKernel("layout(r32ui, binding = 2) uniform highp writeonly uimage2D Targets[2];\n"
                                                "void main() { imageStore(Targets[1], ivec2(0), uvec4(1u)); }\n");
        if (storedLists)
        {
            stored.outBuffers.push_back(Stored("Targets", 9));
            shader->GetVariants()[0].resourcesResolved = true;
        }
        shader->AwakeAfterLoad(kAwakeAfterLoad);
        const dynamic_array<ComputeShaderResource>& images = Kernel().outBuffers;
        ASSERT_EQ(NamesOf(images), std::vector<int32_t>{GetShaderPropertyID("Targets")});
        EXPECT_EQ(images[0].bindPoint, 2);
        EXPECT_EQ(images[0].counterBindPoint, -1);
    }
}
