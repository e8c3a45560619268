#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/BufferMetal.h"
#include "engine/gfx/metal/GpuProgramMetal.h"
#include "engine/gfx/metal/tests/MetalTestSupport.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertyName.h"

namespace
{
const char kDrawProgramSource[] = R"(
struct AppData { float4 pos [[attribute(0)]]; };
struct VOut { float4 pos [[position]]; };
vertex VOut vert(AppData in [[stage_in]]) { VOut o; return o; }
fragment half4 frag(VOut in [[stage_in]]) { return half4(1); }
)";

GpuProgram* MakeDrawProgram(int32_t type, const char* entry)
{
    std::vector<uint8_t> blob(4);
    const uint32_t sourceOffset = 4 + uint32_t(std::strlen(entry)) + 1;
    std::memcpy(blob.data(), &sourceOffset, 4);
    blob.insert(blob.end(), entry, entry + std::strlen(entry) + 1);
    blob.insert(blob.end(), kDrawProgramSource, kDrawProgramSource + sizeof(kDrawProgramSource) - 1);
    return CreateGpuProgramMetal(type, blob.data(), blob.size());
}

int CountCallsStartingWith(const std::string& prefix)
{
    const std::vector<std::string> calls = MetalStandInEncoderCalls();
    return int(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
}
} // namespace

TEST(MetalPrimitiveCountTest, CountsByTopology)
{
    struct Case
    {
        int32_t topology;
        uint64_t elements;
        uint64_t primitives;
    };
    for (const Case& c : {Case{0, 7, 2}, Case{1, 1, 0}, Case{1, 5, 3}, Case{2, 5, 2}, Case{2, 8, 4}, Case{3, 5, 2}, Case{4, 1, 0}, Case{4, 0, 0},
                          Case{5, 4, 4}, Case{9, 9, 0}})
        EXPECT_EQ(c.primitives, MetalPrimitiveCount(c.topology, c.elements)) << c.topology << " " << c.elements;
}

class DrawsMetalTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        vertex.reset(MakeDrawProgram(23, "vert"));
        fragment.reset(MakeDrawProgram(24, "frag"));
        VertexChannelsInfo channels{};
        channels.channels[0] = {0, 0, 0, 4};
        declaration = device->GetVertexDeclaration(channels);
        GfxBufferDesc desc;
        desc.size = 64 * 16;
        desc.target = kGfxBufferTargetVertex;
        vertices = device->CreateBuffer(desc);
        device->InitBuffer(vertices, nullptr, 0);
        desc.size = 14;
        desc.target = kGfxBufferTargetIndex;
        desc.stride = 2;
        indices = device->CreateBuffer(desc);
        device->InitBuffer(indices, nullptr, 0);
    }
    void TearDown() override
    {
        device->DeleteBuffer(vertices);
        device->DeleteBuffer(indices);
        device->SetShadersThreadable(nullptr, nullptr, nullptr);
        MetalDeviceTest::TearDown();
    }
    void BindPrograms(GpuProgram* vertexProgram, GpuProgram* fragmentProgram)
    {
        GpuProgram* programs[6] = {nullptr, vertexProgram, fragmentProgram, nullptr, nullptr, nullptr};
        device->SetShadersThreadable(programs, nullptr, nullptr);
    }

    std::unique_ptr<GpuProgram> vertex, fragment;
    VertexDeclaration* declaration = nullptr;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
};

TEST_F(DrawsMetalTest, RangesEncodeOneDrawEachWithTheirStreamsAndStatistics)
{
    VertexChannelsInfo channels{};
    channels.channels[0] = {0, 0, 0, 4};
    EXPECT_EQ(declaration, device->GetVertexDeclaration(channels));

    BindPrograms(vertex.get(), fragment.get());
    MetalStandInClearRecords();
    const DeviceFrameStats before = device->GetFrameStats();
    DrawBuffersRange ranges[2];
    ranges[0].topology = 0;
    ranges[0].indexCount = 7;
    ranges[1].topology = 0;
    ranges[1].indexCount = 6;
    ranges[1].firstIndexByte = 2;
    ranges[1].baseVertex = 10;
    ranges[1].reserved0 = 3;   // instances
    const int strides[1] = {16};
    device->DrawBuffers(indices, 2, &vertices, strides, 1, ranges, 2, declaration);

    const DeviceFrameStats& after = device->GetFrameStats();
    EXPECT_EQ(2, after.drawCalls - before.drawCalls);
    EXPECT_EQ(1, after.drawSubmissions - before.drawSubmissions);
    EXPECT_EQ(2u + 3u * 2u, after.drawnPrimitives - before.drawnPrimitives);
    const std::vector<std::string> calls = MetalStandInEncoderCalls();
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount: 3 7 0 0 1"));
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount: 3 6 0 2 3"));
    EXPECT_EQ(1, CountCallsStartingWith("setRenderPipelineState:")) << "sent once while it stays the same";
    // The second range binds the stream 10 vertices of 16 bytes further on.
    EXPECT_EQ(1, CountCallsStartingWith("setVertexBufferOffset:atIndex: 160 0") + CountCallsStartingWith("setVertexBuffer:offset:atIndex: 160 0"));
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

TEST_F(DrawsMetalTest, ADefaultVertexStreamHasStrideZeroAndOneVertex)
{
    EXPECT_EQ(0, GfxDevice::GetDefaultVertexStreamStride(0));
    GfxBuffer* one = device->GetDefaultVertexBuffer(0, 1);
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(one, device->GetDefaultVertexBuffer(0, 5000));
    EXPECT_EQ(1, device->GetDefaultVertexBufferCapacity(0));
}

TEST_F(DrawsMetalTest, DrawsWithoutWhatTheyNeedAreSkipped)
{
    const std::unique_ptr<GpuProgram> dummy(new GpuProgramDummyMetal());
    DrawBuffersRange range;
    range.vertexCount = 3;
    const int strides[1] = {16};
    MetalStandInClearRecords();
    BindPrograms(vertex.get(), nullptr);
    device->DrawBuffers(nullptr, 2, &vertices, strides, 1, &range, 1, declaration);
    BindPrograms(dummy.get(), fragment.get());
    device->DrawProcedural(0, 3, 1);
    BindPrograms(vertex.get(), fragment.get());
    device->DrawBuffers(nullptr, 2, &vertices, strides, 1, &range, 1, nullptr);
    // An index buffer whose storage was never made: no unindexed list of its vertices.
    GfxBufferDesc desc;
    desc.size = 6;
    desc.target = kGfxBufferTargetIndex;
    GfxBuffer* noStorage = device->CreateBuffer(desc);
    range.indexCount = 3;
    device->DrawBuffers(noStorage, 2, &vertices, strides, 1, &range, 1, declaration);
    device->DeleteBuffer(noStorage);
    range.indexCount = 0;
    EXPECT_EQ(0, CountCallsStartingWith("draw"));

    // Instance count 0 draws one; a quad topology draws triangles.
    device->DrawProcedural(2, 5, 0);
    EXPECT_EQ(1, CountCallsStartingWith("drawPrimitives:vertexStart:vertexCount:instanceCount: 3 0 5 1"));
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

// Immediate-mode draws (the video's camera-plane quad among them) ask the device whether a
// vertex program is bound before they draw.
TEST_F(DrawsMetalTest, BoundProgramsAnswerTheShaderCheckAndImmediateQuadsDraw)
{
    EXPECT_FALSE(device->IsShaderActive(1));
    BindPrograms(vertex.get(), fragment.get());
    EXPECT_TRUE(device->IsShaderActive(1));
    EXPECT_TRUE(device->IsShaderActive(2));
    EXPECT_FALSE(device->IsShaderActive(4)) << "no post-tessellation vertex function";
    EXPECT_FALSE(device->IsShaderActive(5));

    MetalStandInClearRecords();
    device->ImmediateBegin(kPrimitiveQuads, 1);
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& corner : corners)
        device->ImmediateVertex(corner[0], corner[1], 0.0f);
    device->ImmediateEnd();
    EXPECT_EQ(1, CountCallsStartingWith("draw"));

    BindPrograms(nullptr, fragment.get());
    EXPECT_FALSE(device->IsShaderActive(1));
}

TEST_F(DrawsMetalTest, RectanglesFlipOnTheBackBufferOnly)
{
    // The test device's back buffer is 48 pixels high.
    device->SetViewport(RectInt{0, 0, 64, 8});
    EXPECT_EQ((RectInt{0, 40, 64, 8}), device->GetViewport());
    device->SetScissorRect(RectInt{2, 40, 10, 20});
    EXPECT_EQ((RectInt{2, 0, 10, 8}), device->GetScissorRect()) << "clamped at the top";

    RenderSurfaceBase* texture = device->CreateRenderColorSurface(device->CreateTextureID(), 32, 32, 1, 1, 2, kColorFormatForTest, 0);
    GfxRenderTargetSetup setup{};
    setup.color[0] = texture;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device->SetRenderTargets(setup);
    device->SetViewport(RectInt{0, 0, 32, 8});
    EXPECT_EQ((RectInt{0, 0, 32, 8}), device->GetViewport());
    device->SetRenderTargets(GfxRenderTargetSetup{});
    device->DestroyRenderSurface(texture);
}

TEST_F(DrawsMetalTest, DoubleWideStereoKeepsTheEyeViewportOnANewTarget)
{
    BindPrograms(vertex.get(), fragment.get());
    SinglePassStereoState& stereo = device->GetSinglePassStereoState();
    stereo.SetStereoViewport(0, RectInt{0, 0, 16, 32});
    stereo.SetStereoViewport(1, RectInt{16, 0, 16, 32});
    device->SetSinglePassStereo(1);
    RenderSurfaceBase* texture = device->CreateRenderColorSurface(device->CreateTextureID(), 32, 32, 1, 1, 2, kColorFormatForTest, 0);
    GfxRenderTargetSetup setup{};
    setup.color[0] = texture;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device->SetRenderTargets(setup);
    MetalStandInClearRecords();
    device->DrawProcedural(0, 3, 1);
    std::vector<std::string> viewports;
    for (const std::string& call : MetalStandInEncoderCalls())
    {
        if (call.rfind("setViewport:", 0) == 0)
            viewports.push_back(call);
    }
    ASSERT_FALSE(viewports.empty());
    EXPECT_EQ("setViewport: 0 0 16 32", viewports.front()) << "the left eye draws first, in its half";
    EXPECT_EQ("setViewport: 16 0 16 32", viewports.back());
    device->SetSinglePassStereo(0);
    device->SetRenderTargets(GfxRenderTargetSetup{});
    device->DestroyRenderSurface(texture);
}

TEST_F(DrawsMetalTest, IndirectArgumentsAreReadOnTheCPUAfterTheGPUWroteThem)
{
    BindPrograms(vertex.get(), fragment.get());
    GetGraphicsCaps().metal.hasIndirectDraw = false;
    const uint32_t stale[5] = {}, fresh[5] = {6, 2, 3, 0, 0};
    GfxBufferDesc desc;
    desc.size = 20;
    desc.target = kGfxBufferTargetIndirectArgs;
    desc.bufferID = 21;
    GfxBuffer* arguments = device->CreateBuffer(desc);
    device->InitBuffer(arguments, stale, 0);
    desc.bufferID = 22;
    GfxBuffer* source = device->CreateBuffer(desc);
    device->InitBuffer(source, fresh, 0);
    // The arguments come from a GPU copy that is not even committed yet.
    device->CopyBuffer(source, arguments);
    MetalStandInClearRecords();
    device->DrawProceduralIndirect(0, 21, 0);
    EXPECT_EQ(1, CountCallsStartingWith("drawPrimitives:vertexStart:vertexCount:instanceCount: 3 3 6 2"));

    // Arguments outside the buffer are refused; with indirect draws the GPU reads them.
    device->DrawProceduralIndirect(0, 21, 12);
    EXPECT_EQ(1, CountCallsStartingWith("draw"));
    GetGraphicsCaps().metal.hasIndirectDraw = true;
    device->DrawProceduralIndexedIndirect(0, indices, 21, 0);
    device->DrawProceduralIndexed(0, indices, 6, 0, 1);
    device->DrawProceduralIndexed(0, indices, 6, 1, 2);   // indices 2 to 7 of 7: outside
    EXPECT_EQ(1, CountCallsStartingWith("drawIndexedPrimitives:indexType:indexBuffer:indexBufferOffset:indirectBuffer:indirectBufferOffset: 3 0 0"));
    EXPECT_EQ(1, CountCallsStartingWith("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount: 3 6 0 2 1"));
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
    device->DeleteBuffer(arguments);
    device->DeleteBuffer(source);
}

// Shaders read their instance offset and count from "RederDrawCallInfo", written for each range.
TEST_F(DrawsMetalTest, EachDrawWritesItsInstancesIntoTheDrawCallInfo)
{
    GpuProgramParameters vertexParameters;
    GpuProgramConstantBuffer& info = vertexParameters.constantBuffers.emplace_back();
    info.name = GetShaderPropertyID("RederDrawCallInfo");
    info.size = 16;
    info.bindIndex = 1;
    info.usage = 2;
    GpuProgram* programs[6] = {nullptr, vertex.get(), fragment.get(), nullptr, nullptr, nullptr};
    const GpuProgramParameters* parameters[6] = {nullptr, &vertexParameters, nullptr, nullptr, nullptr, nullptr};
    device->SetShadersThreadable(programs, parameters, nullptr);
    ConstantBufferStateMetal& constants = device->GetConstantBuffers();
    const int binding = constants.GetDrawCallInfoBinding();
    ASSERT_GE(binding, 0);
    auto written = [&] {
        uint32_t words[4];
        std::memcpy(words, constants.BindingContents(binding), 16);
        return std::vector<uint32_t>(words, words + 4);
    };

    MetalStandInClearRecords();
    DrawBuffersRange range;
    range.vertexCount = 3;
    range.reserved0 = 3;   // instances
    range.reserved1 = 5;   // instance offset
    const int strides[1] = {16};
    device->DrawBuffers(nullptr, 0, &vertices, strides, 1, &range, 1, declaration);
    EXPECT_EQ((std::vector<uint32_t>{5, 3, 0, 0}), written());
    EXPECT_EQ(1, CountCallsStartingWith("setVertexBuffer:offset:atIndex:") + CountCallsStartingWith("setVertexBuffers:offsets:withRange:"));

    device->DrawProcedural(0, 3, 0);
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 0, 0}), written()) << "no instance count draws one";
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

// A draw list packs each draw's constants at a 64-byte stride and points the vertex stage's
// per-draw buffer at each draw's block in turn.
TEST_F(DrawsMetalTest, ADrawListBindsEachDrawsOwnConstants)
{
    BindPrograms(vertex.get(), fragment.get());
    GfxDrawListSetup setup;
    setup.streamCount = 1;
    setup.streams[0] = vertices;
    setup.strides[0] = 16;
    setup.declaration = declaration;
    GfxDrawListItem items[3];
    for (GfxDrawListItem& item : items)
        item.rangeCount = 1;
    items[0].flags = kDrawListItemNextSetup;
    DrawBuffersRange ranges[3];
    for (DrawBuffersRange& range : ranges)
        range.vertexCount = 3;
    std::vector<uint8_t> data(3 * 80);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i / 80 + 1);
    GfxDrawList list;
    list.drawCount = 3;
    list.items = items;
    list.ranges = ranges;
    list.setups = &setup;
    list.perDrawData = data.data();
    list.perDrawDataSize = 80;
    list.perDrawDataMask = (1u << 25) | (5u << 4);   // vertex stage, index 5

    MetalStandInClearRecords();
    const DeviceFrameStats before = device->GetFrameStats();
    device->ExecuteDrawList(list);
    EXPECT_EQ(3, device->GetFrameStats().drawCalls - before.drawCalls);
    const ScratchAllocation& region = device->GetConstantBuffers().GetSlot(2).chunk;
    ASSERT_NE(nullptr, region.chunkContents);
    for (uint32_t draw = 0; draw < 3; ++draw)
        EXPECT_EQ(draw + 1, region.chunkContents[region.offset + draw * 128 + 79]) << "draw " << draw;
    // The later draws change only the offset at index 5.
    for (uint32_t draw = 1; draw < 3; ++draw)
    {
        const std::string offset = std::to_string(region.offset + draw * 128) + " 5";
        EXPECT_EQ(1, CountCallsStartingWith("setVertexBufferOffset:atIndex: " + offset) + CountCallsStartingWith("setVertexBuffer:offset:atIndex: " + offset))
            << testing::PrintToString(MetalStandInEncoderCalls());
    }
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

// A clear in the middle of a pass draws with the device's own constants; the caller's values
// are there again for its next draw, bound anew.
TEST_F(DrawsMetalTest, AMidPassClearKeepsTheCallersConstants)
{
    GpuProgramParameters vertexParameters;
    GpuProgramConstantBuffer& globals = vertexParameters.constantBuffers.emplace_back();
    globals.name = 77;
    globals.size = 64;
    globals.bindIndex = 2;
    GpuProgram* programs[6] = {nullptr, vertex.get(), fragment.get(), nullptr, nullptr, nullptr};
    const GpuProgramParameters* parameters[6] = {nullptr, &vertexParameters, nullptr, nullptr, nullptr, nullptr};
    device->SetShadersThreadable(programs, parameters, nullptr);
    ConstantBufferStateMetal& constants = device->GetConstantBuffers();
    const uint64_t key = (uint64_t(64) << 32) | 77u;
    const float tint[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    ASSERT_TRUE(constants.Write(constants.FindBinding(key), 0, tint, sizeof(tint)));
    device->DrawProcedural(0, 3, 1);
    ASSERT_TRUE(device->GetCommandContext().IsPassOpen());

    const ColorRGBAf red(1, 0, 0, 1);
    device->Clear(1, &red, 1.0f, 0);
    ASSERT_TRUE(device->GetCommandContext().IsPassOpen()) << "drawn as a quad inside the pass";
    const int binding = constants.FindBinding(key);
    ASSERT_GE(binding, 0);
    EXPECT_EQ(0, std::memcmp(tint, constants.BindingContents(binding), sizeof(tint)));

    MetalStandInClearRecords();
    device->DrawProcedural(0, 3, 1);
    const uint64_t at = constants.GetSlot(0).chunk.offset + constants.GetSlot(0).cursor + constants.GetBindings()[size_t(binding)].offset;
    const std::string rebound = std::to_string(at) + " 2";
    EXPECT_EQ(1, CountCallsStartingWith("setVertexBuffer:offset:atIndex: " + rebound) + CountCallsStartingWith("setVertexBufferOffset:atIndex: " + rebound))
        << testing::PrintToString(MetalStandInEncoderCalls());
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

// Instanced stereo draws both eyes in one call with twice the instances; double-wide stereo
// draws once per eye, telling the shaders which eye through "RederStereoEyeIndex".
TEST_F(DrawsMetalTest, StereoModesDrawBothEyes)
{
    GpuProgramParameters vertexParameters;
    GpuProgramConstantBuffer& eyeIndex = vertexParameters.constantBuffers.emplace_back();
    eyeIndex.name = GetShaderPropertyID("RederStereoEyeIndex");
    eyeIndex.size = 16;
    eyeIndex.bindIndex = 1;
    eyeIndex.usage = 2;
    GpuProgram* programs[6] = {nullptr, vertex.get(), fragment.get(), nullptr, nullptr, nullptr};
    const GpuProgramParameters* parameters[6] = {nullptr, &vertexParameters, nullptr, nullptr, nullptr, nullptr};
    device->SetShadersThreadable(programs, parameters, nullptr);
    ConstantBufferStateMetal& constants = device->GetConstantBuffers();
    ASSERT_GE(constants.GetStereoEyeIndexBinding(), 0);

    device->SetSinglePassStereo(2);
    MetalStandInClearRecords();
    DeviceFrameStats before = device->GetFrameStats();
    device->DrawProcedural(0, 3, 3);
    EXPECT_EQ(1, CountCallsStartingWith("drawPrimitives:vertexStart:vertexCount:instanceCount: 3 0 3 6"))
        << testing::PrintToString(MetalStandInEncoderCalls());
    EXPECT_EQ(1, device->GetFrameStats().drawCalls - before.drawCalls);
    EXPECT_EQ(6u, device->GetFrameStats().drawnPrimitives - before.drawnPrimitives);

    device->SetSinglePassStereo(1);
    MetalStandInClearRecords();
    before = device->GetFrameStats();
    device->DrawProcedural(0, 3, 3);
    EXPECT_EQ(2, CountCallsStartingWith("drawPrimitives:vertexStart:vertexCount:instanceCount: 3 0 3 3"))
        << testing::PrintToString(MetalStandInEncoderCalls());
    EXPECT_EQ(2, device->GetFrameStats().drawCalls - before.drawCalls);
    uint32_t eye = 0;
    std::memcpy(&eye, constants.BindingContents(constants.GetStereoEyeIndexBinding()), 4);
    EXPECT_EQ(1u, eye) << "the second pass draws the right eye";

    // Arguments on the GPU cannot be doubled: instanced stereo draws them once per eye too.
    GetGraphicsCaps().metal.hasIndirectDraw = true;
    const uint32_t words[4] = {3, 1, 0, 0};
    GfxBufferDesc desc;
    desc.size = sizeof(words);
    desc.target = kGfxBufferTargetIndirectArgs;
    desc.bufferID = 31;
    GfxBuffer* arguments = device->CreateBuffer(desc);
    device->InitBuffer(arguments, words, 0);
    device->SetSinglePassStereo(2);
    MetalStandInClearRecords();
    device->DrawProceduralIndirect(0, 31, 0);
    EXPECT_EQ(2, CountCallsStartingWith("drawPrimitives:indirectBuffer:indirectBufferOffset:"));
    std::memcpy(&eye, constants.BindingContents(constants.GetStereoEyeIndexBinding()), 4);
    EXPECT_EQ(1u, eye);
    device->DeleteBuffer(arguments);

    device->SetSinglePassStereo(0);
    MetalStandInClearRecords();
    device->DrawProcedural(0, 3, 3);
    EXPECT_EQ(1, CountCallsStartingWith("drawPrimitives:vertexStart:vertexCount:instanceCount: 3 0 3 3"));
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

// Stereo programs read the ordinary camera from the single-view block outside stereo, and a
// one-eye draw gives the eye its own matrices back afterwards.
TEST_F(DrawsMetalTest, TheCameraReachesTheStereoGlobalsAndAOneEyeDrawRestoresItsEye)
{
    GpuProgramParameters vertexParameters;
    GpuProgramConstantBuffer& globals = vertexParameters.constantBuffers.emplace_back();
    globals.name = GetShaderPropertyID("RederStereoGlobals");
    globals.size = int32_t(sizeof(StereoGlobalsBlock));
    globals.bindIndex = 1;
    globals.usage = 2;
    GpuProgram* programs[6] = {nullptr, vertex.get(), fragment.get(), nullptr, nullptr, nullptr};
    const GpuProgramParameters* parameters[6] = {nullptr, &vertexParameters, nullptr, nullptr, nullptr, nullptr};
    device->SetShadersThreadable(programs, parameters, nullptr);
    ConstantBufferStateMetal& constants = device->GetConstantBuffers();
    ASSERT_GE(constants.GetStereoGlobalsBinding(), 0);
    auto uploaded = [&] {
        StereoGlobalsBlock block;
        std::memcpy(&block, constants.BindingContents(constants.GetStereoGlobalsBinding()), sizeof(block));
        return block;
    };

    Matrix4x4f view, projection;
    view.SetTranslate(Vector3f(1.0f, 2.0f, -3.0f));
    projection.SetOrtho(-2.0f, 2.0f, -1.0f, 1.0f, 0.5f, 10.0f);
    device->SetViewMatrix(view);
    device->SetProjectionMatrix(projection);
    device->UpdateViewProjectionMatrix();
    device->DrawProcedural(0, 3, 1);
    const Matrix4x4f* matrices = device->GetBuiltinParams().matrices;
    StereoGlobalsBlock block = uploaded();
    EXPECT_EQ(matrices[kShaderMatProj], block.projection[0]);
    EXPECT_EQ(view, block.view[0]);
    EXPECT_EQ(matrices[kShaderMatInvView], block.inverseView[0]);
    EXPECT_EQ(matrices[kShaderMatProj] * view, block.viewProjection[0]);

    // Rendering into a texture flips the projection the stereo programs read too.
    const Matrix4x4f upright = matrices[kShaderMatProj];
    device->SetInvertProjection(true);
    device->DrawProcedural(0, 3, 1);
    block = uploaded();
    EXPECT_EQ(matrices[kShaderMatProj], block.projection[0]);
    EXPECT_EQ(-upright.Get(1, 1), block.projection[0].Get(1, 1));
    EXPECT_EQ(matrices[kShaderMatViewProj], block.viewProjection[0]);
    device->SetInvertProjection(false);

    SinglePassStereoState& stereo = device->GetSinglePassStereoState();
    device->SetSinglePassStereo(2);
    Matrix4x4f rightView;
    rightView.SetTranslate(Vector3f(0.5f, 0.0f, -2.0f));
    stereo.SetStereoMatrix(1, kStereoView, rightView);
    const StereoGlobalsBlock before = stereo.GetBlock(1);
    stereo.SetStereoTargetEyeMask(2);
    device->DrawProcedural(0, 3, 1);
    EXPECT_TRUE(uploaded().viewProjection[1] == Matrix4x4f()) << "the one-eye draw itself used the fixed matrix";
    EXPECT_EQ(before.viewProjection[1], stereo.GetBlock(1).viewProjection[1]);
    EXPECT_EQ(before.projection[1], stereo.GetBlock(1).projection[1]);
    stereo.SetStereoTargetEyeMask(3);
    device->SetSinglePassStereo(0);
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}

// Uploads by key reach only a binding some program declared; a rebind to a larger key resizes it.
TEST_F(DrawsMetalTest, KeyedUploadsWriteDeclaredBindingsAndRebindsResizeThem)
{
    GpuProgramParameters vertexParameters;
    GpuProgramConstantBuffer& instancing = vertexParameters.constantBuffers.emplace_back();
    instancing.name = GetShaderPropertyID("RederInstancingTest");
    instancing.size = 32;
    instancing.bindIndex = 3;
    instancing.usage = 1;
    GpuProgram* programs[6] = {nullptr, vertex.get(), fragment.get(), nullptr, nullptr, nullptr};
    const GpuProgramParameters* parameters[6] = {nullptr, &vertexParameters, nullptr, nullptr, nullptr, nullptr};
    device->SetShadersThreadable(programs, parameters, nullptr);
    auto handle = [&](uint32_t size) {
        return ConstantBufferHandle{reinterpret_cast<void*>(uintptr_t(uint64_t(size) << 32 | uint32_t(instancing.name)))};
    };
    ConstantBufferStateMetal& constants = device->GetConstantBuffers();
    const int binding = constants.FindBinding(uint64_t(uintptr_t(handle(32).object)));
    ASSERT_GE(binding, 0);
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    device->SetConstantBufferData(handle(32), nullptr, 0);   // the load-time notice writes nothing
    device->SetConstantBufferData(handle(48), values, 32);   // no binding has this key
    EXPECT_EQ(-1, constants.FindBinding(uint64_t(uintptr_t(handle(48).object))));
    device->SetConstantBufferData(handle(32), values, 32);
    float read[8];
    std::memcpy(read, constants.BindingContents(binding), sizeof(read));
    EXPECT_EQ(std::vector<float>(values, values + 8), std::vector<float>(read, read + 8));

    const ConstantBufferHandle from = handle(32), to = handle(128);
    device->ChangeConstantBuffers(&from, &to, 1, 0);
    EXPECT_EQ(binding, constants.FindBinding(uint64_t(uintptr_t(to.object))));
    EXPECT_EQ(128u, constants.GetBindings()[size_t(binding)].size);
    EXPECT_EQ(0, MetalStandInValidationFailureCount());
}
