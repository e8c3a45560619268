#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/GpuProgramMetal.h"
#include "engine/gfx/metal/tests/MetalTestSupport.h"
#include "engine/shaders/GpuProgramParameters.h"

namespace
{
const char kTessellatedSource[] = R"(
struct ControlPoint { float4 pos [[attribute(0)]]; };
struct PatchIn { patch_control_point<ControlPoint> points; };
struct VOut { float4 pos [[position]]; };
[[patch(triangle, 3)]] vertex VOut tess(PatchIn in [[stage_in]]) { VOut o; return o; }
fragment half4 frag(VOut in [[stage_in]]) { return half4(1); }
kernel void patchKernel(uint id [[thread_position_in_grid]]) {}
)";

GpuProgram* MakeTessellationProgram(int32_t type, const char* entry)
{
    std::vector<uint8_t> blob(4);
    const uint32_t sourceOffset = 4 + uint32_t(std::strlen(entry)) + 1;
    std::memcpy(blob.data(), &sourceOffset, 4);
    blob.insert(blob.end(), entry, entry + std::strlen(entry) + 1);
    blob.insert(blob.end(), kTessellatedSource, kTessellatedSource + sizeof(kTessellatedSource) - 1);
    return CreateGpuProgramMetal(type, blob.data(), blob.size());
}

bool HasTessellationCall(const std::string& call)
{
    const std::vector<std::string> calls = MetalStandInEncoderCalls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}
} // namespace

class TessellationMetalTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        GetGraphicsCaps().metal.hasTessellation = true;
        GfxBufferDesc desc;
        desc.size = 1024 * 16;
        desc.target = kGfxBufferTargetVertex;
        vertices = device->CreateBuffer(desc);
        device->InitBuffer(vertices, nullptr, 0);
        desc.size = 96 * 2;
        desc.target = kGfxBufferTargetIndex;
        desc.stride = 2;
        indices = device->CreateBuffer(desc);
        device->InitBuffer(indices, nullptr, 0);
        VertexChannelsInfo channels{};
        channels.channels[0] = {0, 0, 0, 4};
        declaration = device->GetVertexDeclaration(channels);
    }
    void TearDown() override
    {
        device->SetShadersThreadable(nullptr, nullptr, nullptr);
        device->DeleteBuffer(vertices);
        device->DeleteBuffer(indices);
        MetalDeviceTest::TearDown();
    }
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
};

TEST_F(TessellationMetalTest, PatchesAreCountedPerInstanceAndFactorsComputedFirst)
{
    std::unique_ptr<GpuProgram> vertex(MakeTessellationProgram(23, "tess"));
    std::unique_ptr<GpuProgram> fragment(MakeTessellationProgram(24, "frag"));
    GpuProgramMetal* program = static_cast<GpuProgramMetal*>(vertex.get());
    ASSERT_NE(nullptr, program->GetPatchKernel());
    program->tessellationFactorStepFunction = 3;   // per patch and per instance
    GpuProgram* programs[6] = {nullptr, vertex.get(), fragment.get(), nullptr, nullptr, nullptr};
    device->SetShadersThreadable(programs, nullptr, nullptr);
    MetalStandInClearRecords();
    DrawBuffersRange range;
    range.indexCount = 96;
    range.reserved0 = 2;   // instances
    const int stride = 16;
    device->DrawBuffers(indices, 2, &vertices, &stride, 1, &range, 1, declaration);

    // 96 indices of 3 control points: 32 patches, twice; 10 patches a group of 30 threads.
    EXPECT_TRUE(HasTessellationCall("drawPatches:patchStart:patchCount:patchIndexBuffer:patchIndexBufferOffset:instanceCount:baseInstance: 3 0 64 1 0"));
    // The factors follow the control-point output (32 x 2 patches x 3 points x 16 bytes) in the scratch.
    EXPECT_TRUE(HasTessellationCall("setTessellationFactorBuffer:offset:instanceStride: 3072 512"));
    EXPECT_TRUE(HasTessellationCall("dispatchThreadgroups:threadsPerThreadgroup: 4 2 1"));
    EXPECT_TRUE(HasTessellationCall("setStageInRegion: 0 96 2"));
    EXPECT_NE(nullptr, device->GetCommandContext().GetPrePassCommandBuffer()) << "the kernel runs before the pass";
    EXPECT_EQ(0, MetalStandInValidationFailureCount());

    // The same shape reuses the kernel's pipeline.
    device->DrawBuffers(indices, 2, &vertices, &stride, 1, &range, 1, declaration);
    const std::vector<std::string> calls = MetalStandInEncoderCalls();
    EXPECT_EQ(2, std::count(calls.begin(), calls.end(), "setComputePipelineState:"));
}

TEST_F(TessellationMetalTest, WithoutAPatchKernelNothingIsDrawn)
{
    std::unique_ptr<GpuProgram> vertex(MakeTessellationProgram(23, "tess"));
    std::unique_ptr<GpuProgram> fragment(MakeTessellationProgram(24, "frag"));
    // A post-tessellation function whose source has no kernel.
    const std::string noKernel = std::string(kTessellatedSource).substr(0, std::string(kTessellatedSource).find("kernel void"));
    std::unique_ptr<GpuProgramMetal> bare(new GpuProgramMetal(23));
    ASSERT_TRUE(GpuProgramMetal::CreateFromSource(bare.get(), 1, noKernel.c_str(), noKernel.size(), "tess"));
    ASSERT_NE(0u, bare->patchType);
    GpuProgram* programs[6] = {nullptr, bare.get(), fragment.get(), nullptr, nullptr, nullptr};
    device->SetShadersThreadable(programs, nullptr, nullptr);
    MetalStandInClearRecords();
    DrawBuffersRange range;
    range.vertexCount = 2;
    range.firstVertex = 5;   // fewer vertices than the first one: no patches, no wrap
    const int stride = 16;
    device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);
    for (const std::string& call : MetalStandInEncoderCalls())
        EXPECT_EQ(std::string::npos, call.find("draw")) << call;
}

TEST_F(TessellationMetalTest, ThePatchKernelReadsTheVertexStreamsAsStageInput)
{
    const std::string source = std::string(kTessellatedSource).replace(std::string(kTessellatedSource).find("uint id [[thread_position_in_grid]]"),
                                                                         std::strlen("uint id [[thread_position_in_grid]]"),
                                                                         "ControlPoint cp [[stage_in]], uint id [[thread_position_in_grid]]");
    struct Case
    {
        int32_t slot;   // the program reads channel 0 at this attribute
        bool drawsFactors;
    };
    for (const Case& c : {Case{0, true}, Case{5, false}})
    {
        std::unique_ptr<GpuProgramMetal> vertex(new GpuProgramMetal(23));
        ASSERT_TRUE(GpuProgramMetal::CreateFromSource(vertex.get(), 1, source.c_str(), source.size(), "tess"));
        ASSERT_NE(nullptr, vertex->GetPatchKernel());
        vertex->vertexInputMask = 1;
        vertex->vertexInputSlots[0] = c.slot;
        std::unique_ptr<GpuProgram> fragment(MakeTessellationProgram(24, "frag"));
        GpuProgram* programs[6] = {nullptr, vertex.get(), fragment.get(), nullptr, nullptr, nullptr};
        device->SetShadersThreadable(programs, nullptr, nullptr);
        MetalStandInClearRecords();
        DrawBuffersRange range;
        range.indexCount = 6;
        const int stride = 16;
        device->DrawBuffers(indices, 2, &vertices, &stride, 1, &range, 1, declaration);
        device->SetShadersThreadable(nullptr, nullptr, nullptr);

        const MTLComputePipelineDescriptor descriptor = MetalStandInLastComputePipelineDescriptor();
        ASSERT_TRUE(descriptor.hasStageInputDescriptor) << c.slot;
        // Without outputs: factors at T, parameters at T + 1, indices at T + 2, stream 0 at T + 3.
        const MTLAttributeDescriptor& attribute = descriptor.stageInputDescriptor.attributes[c.slot];
        EXPECT_EQ(31u, attribute.format) << c.slot;   // Float4
        const uint64_t streamIndex = attribute.bufferIndex;
        EXPECT_EQ(16u, descriptor.stageInputDescriptor.layouts[streamIndex].stride);
        EXPECT_EQ(MTLStepFunctionThreadPositionInGridXIndexed, descriptor.stageInputDescriptor.layouts[streamIndex].stepFunction);
        EXPECT_EQ(MTLIndexTypeUInt16, descriptor.stageInputDescriptor.indexType);
        EXPECT_EQ(streamIndex - 1, descriptor.stageInputDescriptor.indexBufferIndex);
        // An attribute the draw does not feed fails the pipeline: nothing is dispatched.
        EXPECT_EQ(c.drawsFactors, HasTessellationCall("dispatchThreadgroups:threadsPerThreadgroup: 1 1 1") ||
                                      HasTessellationCall("dispatchThreadgroups:threadsPerThreadgroup: 0 1 1")) << c.slot;
    }
}

TEST_F(TessellationMetalTest, ProceduralDrawsOfATessellatedProgramDrawPatches)
{
    std::unique_ptr<GpuProgram> vertex(MakeTessellationProgram(23, "tess"));
    std::unique_ptr<GpuProgram> fragment(MakeTessellationProgram(24, "frag"));
    GpuProgram* programs[6] = {nullptr, vertex.get(), fragment.get(), nullptr, nullptr, nullptr};
    device->SetShadersThreadable(programs, nullptr, nullptr);
    MetalStandInClearRecords();
    device->DrawProcedural(0, 6, 1);
    EXPECT_TRUE(HasTessellationCall("drawPatches:patchStart:patchCount:patchIndexBuffer:patchIndexBufferOffset:instanceCount:baseInstance: 3 0 2 1 0"));
    // 12 indices from index 6 of 96, twice: 4 patches a time.
    device->DrawProceduralIndexed(0, indices, 12, 2, 6);
    EXPECT_TRUE(HasTessellationCall("drawPatches:patchStart:patchCount:patchIndexBuffer:patchIndexBufferOffset:instanceCount:baseInstance: 3 0 8 1 0"));
    for (const std::string& call : MetalStandInEncoderCalls())
        EXPECT_NE(0u, call.rfind("drawPrimitives", 0)) << call;
    EXPECT_EQ(0, MetalStandInValidationFailureCount()) << MetalStandInLastValidationFailure();
}

// The patch kernel runs the vertex function on the compute encoder, so it gets the vertex
// stage's constants there.
TEST_F(TessellationMetalTest, ThePatchKernelGetsTheVertexConstants)
{
    std::unique_ptr<GpuProgram> vertex(MakeTessellationProgram(23, "tess"));
    std::unique_ptr<GpuProgram> fragment(MakeTessellationProgram(24, "frag"));
    GpuProgramParameters vertexParameters;
    GpuProgramConstantBuffer& globals = vertexParameters.constantBuffers.emplace_back();
    globals.name = 1234;
    globals.size = 64;
    globals.bindIndex = 9;   // beyond the kernel's own buffers
    GpuProgram* programs[6] = {nullptr, vertex.get(), fragment.get(), nullptr, nullptr, nullptr};
    const GpuProgramParameters* parameters[6] = {nullptr, &vertexParameters, nullptr, nullptr, nullptr, nullptr};
    device->SetShadersThreadable(programs, parameters, nullptr);
    ConstantBufferStateMetal& constants = device->GetConstantBuffers();
    const float value = 2.0f;
    ASSERT_TRUE(constants.Write(constants.FindBinding((uint64_t(64) << 32) | 1234u), 0, &value, 4));
    MetalStandInClearRecords();
    DrawBuffersRange range;
    range.indexCount = 3;
    const int stride = 16;
    device->DrawBuffers(indices, 2, &vertices, &stride, 1, &range, 1, declaration);
    const std::vector<std::string> calls = MetalStandInEncoderCalls();
    // The compute stage sends its bindings as one range, from the kernel's first buffer up to the
    // constants at 9.
    EXPECT_TRUE(HasTessellationCall("setBuffers:offsets:withRange: 0 10")) << testing::PrintToString(calls);
    EXPECT_EQ(0, std::count_if(calls.begin(), calls.end(), [](const std::string& call) { return call.rfind("setTexture:", 0) == 0; }));

    // Its textures too: a vertex texture reaches the kernel at its own slot.
    GfxTextureBinding texture{};
    texture.unit = 3;
    texture.samplerIndex = -1;
    texture.textureID = 12345;   // no record: the default texture
    device->SetTextures(1, 1, &texture);
    MetalStandInClearRecords();
    device->DrawBuffers(indices, 2, &vertices, &stride, 1, &range, 1, declaration);
    EXPECT_TRUE(HasTessellationCall("setTexture:atIndex: 3")) << testing::PrintToString(MetalStandInEncoderCalls());
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

// Indices whose storage was never made cannot be drawn: read as no indices, the kernel would
// take the vertex stream in order and draw the wrong patches.
TEST_F(TessellationMetalTest, IndicesWithoutStorageDrawNoPatches)
{
    std::unique_ptr<GpuProgram> vertex(MakeTessellationProgram(23, "tess"));
    std::unique_ptr<GpuProgram> fragment(MakeTessellationProgram(24, "frag"));
    GpuProgram* programs[6] = {nullptr, vertex.get(), fragment.get(), nullptr, nullptr, nullptr};
    device->SetShadersThreadable(programs, nullptr, nullptr);
    GfxBufferDesc desc;
    desc.size = 12;
    desc.target = kGfxBufferTargetIndex;
    desc.stride = 2;
    GfxBuffer* noStorage = device->CreateBuffer(desc);
    MetalStandInClearRecords();
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 6;
    const int stride = 16;
    device->DrawBuffers(noStorage, 2, &vertices, &stride, 1, &range, 1, declaration);

    GfxDrawListSetup setup;
    setup.indexBuffer = noStorage;
    setup.streamCount = 1;
    setup.streams[0] = vertices;
    setup.strides[0] = stride;
    setup.declaration = declaration;
    GfxDrawListItem item;
    item.rangeCount = 1;
    item.flags = kDrawListItemNextSetup;
    GfxDrawList list;
    list.drawCount = 1;
    list.items = &item;
    list.ranges = &range;
    list.setups = &setup;
    device->ExecuteDrawList(list);
    for (const std::string& call : MetalStandInEncoderCalls())
        EXPECT_EQ(std::string::npos, call.find("draw")) << call;

    // The same draw with its storage made draws the patches.
    device->InitBuffer(noStorage, nullptr, 0);
    device->DrawBuffers(noStorage, 2, &vertices, &stride, 1, &range, 1, declaration);
    EXPECT_TRUE(HasTessellationCall("drawPatches:patchStart:patchCount:patchIndexBuffer:patchIndexBufferOffset:instanceCount:baseInstance: 3 0 2 1 0"));
    device->DeleteBuffer(noStorage);
}
