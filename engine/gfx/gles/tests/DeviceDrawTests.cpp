#include <cstring>
#include <vector>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/HostPresent.h"
#include "engine/gfx/gles/BufferGLES.h"
#include "engine/gfx/gles/ConstantBufferManagerGLES.h"
#include "engine/gfx/gles/DataBufferGLES.h"
#include "engine/gfx/gles/FramebufferCacheGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/RenderSurfaceGLES.h"
#include "engine/gfx/gles/testing/GLCallRecorder.h"
#include "engine/gfx/gles/GlslGpuProgramGLES.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertyName.h"
#include "engine/shaders/ShaderPropertySheet.h"

class DrawsOnMesa : public DeviceOnMesa
{
protected:
    void SetUp() override
    {
        DeviceOnMesa::SetUp();
        if (device == nullptr)
            return;
        target = MakeColorSurface(device->CreateTextureID(), 64, 64);
        device->SetRenderTargets(SetupOf(target));
        const ColorRGBAf black{0, 0, 0, 1};
        device->Clear(1, &black, 1.0f, 0);
        device->SetViewport(RectInt{0, 0, 64, 64});
        // Front faces wind clockwise here; the test triangles are seen from both sides.
        GfxRasterState noCulling;
        noCulling.cullMode = 0;
        device->SetRasterState(device->CreateRasterState(noCulling));
        VertexChannelsInfo channels{};
        channels.channels[0] = {0, 0, 0, 2};
        declaration = device->GetVertexDeclaration(channels);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            delete program;
            for (GfxBuffer* buffer : buffers)
                device->DeleteBuffer(buffer);
            device->SetRenderTargets(SetupOf(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
            device->DestroyRenderSurface(target);
        }
        DeviceOnMesa::TearDown();
    }
    GfxBuffer* MakeBuffer(uint32_t target, uint32_t stride, const void* data, uint32_t size)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = target;
        desc.stride = stride;
        GfxBuffer* buffer = device->CreateBuffer(desc);
        device->InitBuffer(buffer, data, 0);
        buffers.push_back(buffer);
        return buffer;
    }
    // Binds the program with a value stream that sets nothing.
    void BindProgram(const char* fragment = "out highp vec4 color;\nvoid main() { color = vec4(1.0, 0.0, 0.0, 1.0); }\n",
                     const char* position = "in_POSITION0")
    {
        const std::string source = std::string("#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\nvoid main() { gl_Position = ") + position +
                                   "; }\n#endif\n#ifdef FRAGMENT\n" + fragment + "#endif\n";
        program = new GlslGpuProgramGLES(3, source.c_str(), nullptr);
        ASSERT_TRUE(program->IsSupported());
        GpuProgram* programs[6] = {nullptr, program};
        const GpuProgramParameters* parameters[6] = {nullptr, program->Parameters()};
        const int32_t stream[4] = {0xFFFF, 0, -1, 0};
        device->SetShadersThreadable(programs, parameters, VertexStageValues(stream, sizeof(stream)).data());
    }

    RenderSurfaceBase* target = nullptr;
    VertexDeclaration* declaration = nullptr;
    GlslGpuProgramGLES* program = nullptr;
    std::vector<GfxBuffer*> buffers;
};

TEST_F(DrawsOnMesa, ATriangleDrawsRedIntoTheTarget)
{
    BindProgram();
    const float corners[6] = {-1, -1, 1, -1, -1, 1};
    GfxBuffer* vertices = MakeBuffer(kGfxBufferTargetVertex, 8, corners, sizeof(corners));
    const int stride = 8;
    DrawBuffersRange range;
    range.vertexCount = 3;
    const int32_t drawsBefore = device->GetFrameStats().drawCalls;
    device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);
    EXPECT_EQ(device->GetFrameStats().drawCalls - drawsBefore, 1);

    uint8_t pixels[64 * 64 * 4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 64, 64, pixels));
    const uint8_t red[4] = {255, 0, 0, 255}, black[4] = {0, 0, 0, 255};
    EXPECT_EQ(std::memcmp(pixels + 4 * (64 * 10 + 10), red, 4), 0);
    EXPECT_EQ(std::memcmp(pixels + 4 * (64 * 60 + 60), black, 4), 0);
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

bool IsRedAt(const uint8_t* pixels, int x, int y)
{
    const uint8_t red[4] = {255, 0, 0, 255};
    return std::memcmp(pixels + 4 * (64 * y + x), red, 4) == 0;
}

TEST_F(DrawsOnMesa, AProgramMakesItsBlocksBuffersOnTheRealDeviceOnceEach)
{
    GfxDevice* previous = GetRealGfxDevice();
    SetRealGfxDevice(device);
    const size_t before = device->GetConstantBuffers().Count();
    const std::string source = "#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\n"
                               "layout(std140) uniform Props { highp vec4 _Offset; highp vec4 _Scale; };\n"
                               "void main() { gl_Position = in_POSITION0 * _Scale + _Offset; }\n#endif\n"
                               "#ifdef FRAGMENT\nout highp vec4 color;\nvoid main() { color = vec4(1.0); }\n#endif\n";
    GlslGpuProgramGLES first(3, source.c_str(), nullptr);
    GlslGpuProgramGLES second(3, source.c_str(), nullptr);
    SetRealGfxDevice(previous);
    ASSERT_TRUE(first.IsSupported());
    ASSERT_EQ(first.Parameters()->constantBuffers.size(), 1u);
    EXPECT_EQ(device->GetConstantBuffers().Count(), before + 1) << "one buffer for the block's size and name";
}

TEST_F(DrawsOnMesa, RangesDrawTheirInstancesFromTheirBaseVertexWithOrWithoutBaseVertexDraws)
{
    // Each instance moves one unit right: instance 1 covers the right half.
    BindProgram("out highp vec4 color;\nvoid main() { color = vec4(1.0, 0.0, 0.0, 1.0); }\n",
                "in_POSITION0 + vec4(float(gl_InstanceID), 0.0, 0.0, 0.0)");
    // Vertices 0-2 lie off screen; the triangle the indices reach from base vertex 3 covers the
    // lower left of the left half.
    const float corners[12] = {5, 5, 5, 6, 6, 5, -1, -1, 0, -1, -1, 1};
    GfxBuffer* vertices = MakeBuffer(kGfxBufferTargetVertex, 8, corners, sizeof(corners));
    const uint16_t indices[3] = {0, 1, 2};
    GfxBuffer* index = MakeBuffer(kGfxBufferTargetIndex, 2, indices, sizeof(indices));
    const int stride = 8;
    GraphicsCapsGLES& caps = GetGraphicsCapsGLES();
    const bool hadBaseVertex = caps.hasBaseVertex;
    struct Case
    {
        bool baseVertexDraws;
        uint32_t instances;
        bool right;
        uint64_t primitives;
    };
    const Case cases[] = {{true, 2, true, 2}, {false, 2, true, 2}, {true, 0, false, 1}, {false, 1, false, 1}};
    for (const Case& c : cases)
    {
        if (c.baseVertexDraws && !hadBaseVertex)
            continue;
        SCOPED_TRACE(testing::Message() << "base-vertex draws " << c.baseVertexDraws << ", instances " << c.instances);
        caps.hasBaseVertex = c.baseVertexDraws;
        const ColorRGBAf black{0, 0, 0, 1};
        device->Clear(1, &black, 1.0f, 0);
        DrawBuffersRange range;
        range.indexCount = 3;
        range.baseVertex = 3;
        range.vertexCount = 3;
        range.reserved0 = c.instances;
        const uint64_t before = device->GetFrameStats().drawnPrimitives;
        device->DrawBuffers(index, 2, &vertices, &stride, 1, &range, 1, declaration);
        EXPECT_EQ(device->GetFrameStats().drawnPrimitives - before, c.primitives);
        uint8_t pixels[64 * 64 * 4] = {};
        ASSERT_TRUE(device->CaptureScreenshot(0, 0, 64, 64, pixels));
        EXPECT_TRUE(IsRedAt(pixels, 10, 10));
        EXPECT_EQ(c.right, IsRedAt(pixels, 42, 10));
    }
    caps.hasBaseVertex = hadBaseVertex;
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(DrawsOnMesa, DoubleWideStereoDrawsEachEyeIntoItsOwnViewport)
{
    BindProgram();
    const float corners[6] = {-1, -1, 1, -1, -1, 1};
    GfxBuffer* vertices = MakeBuffer(kGfxBufferTargetVertex, 8, corners, sizeof(corners));
    const int stride = 8;
    SinglePassStereoState& stereo = device->GetSinglePassStereoState();
    stereo.SetStereoViewport(0, RectInt{0, 0, 32, 64});
    stereo.SetStereoViewport(1, RectInt{32, 0, 32, 64});
    device->SetSinglePassStereo(1);
    // A new target keeps the eye's viewport, not a full one.
    RenderSurfaceBase* other = MakeColorSurface(device->CreateTextureID(), 64, 64);
    device->SetRenderTargets(SetupOf(other));
    device->SetRenderTargets(SetupOf(target));
    DrawBuffersRange range;
    range.vertexCount = 3;
    const int32_t drawsBefore = device->GetFrameStats().drawCalls;
    device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);
    EXPECT_EQ(device->GetFrameStats().drawCalls - drawsBefore, 2);
    device->SetSinglePassStereo(0);

    uint8_t pixels[64 * 64 * 4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 64, 64, pixels));
    // Each eye's triangle fills the lower left of its half.
    EXPECT_TRUE(IsRedAt(pixels, 4, 4));
    EXPECT_TRUE(IsRedAt(pixels, 36, 4));
    EXPECT_FALSE(IsRedAt(pixels, 28, 20)) << "inside the triangle of a full viewport";
    EXPECT_FALSE(IsRedAt(pixels, 28, 60));
    EXPECT_FALSE(IsRedAt(pixels, 60, 60));
    device->DestroyRenderSurface(other);
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

// Procedural draws take the same per-eye path as buffer draws.
TEST_F(DrawsOnMesa, DoubleWideStereoDrawsProceduralGeometryIntoEachEye)
{
    BindProgram("out highp vec4 color;\nvoid main() { color = vec4(1.0, 0.0, 0.0, 1.0); }\n",
                "vec4(gl_VertexID == 1 ? 1.0 : -1.0, gl_VertexID == 2 ? 1.0 : -1.0, 0.0, 1.0) + 0.0 * in_POSITION0");
    SinglePassStereoState& stereo = device->GetSinglePassStereoState();
    stereo.SetStereoViewport(0, RectInt{0, 0, 32, 64});
    stereo.SetStereoViewport(1, RectInt{32, 0, 32, 64});
    device->SetSinglePassStereo(1);
    device->DrawProcedural(kPrimitiveTriangles, 3, 1);
    device->SetSinglePassStereo(0);

    uint8_t pixels[64 * 64 * 4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 64, 64, pixels));
    EXPECT_TRUE(IsRedAt(pixels, 4, 4));
    EXPECT_TRUE(IsRedAt(pixels, 36, 4));
    EXPECT_FALSE(IsRedAt(pixels, 28, 20)) << "inside the triangle of a full viewport";
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(DrawsOnMesa, OneLayoutGetsOneDeclarationHoweverOftenItIsAskedFor)
{
    VertexChannelsInfo channels{};
    channels.channels[0] = {0, 0, 0, 2};
    EXPECT_EQ(declaration, device->GetVertexDeclaration(channels));
    EXPECT_TRUE(declaration->channels == channels);
    channels.channels[0].format = 1;   // only the format differs
    VertexDeclaration* other = device->GetVertexDeclaration(channels);
    EXPECT_NE(declaration, other);
    EXPECT_EQ(other, device->GetVertexDeclaration(channels));
}

TEST_F(DrawsOnMesa, AChannelOnThePastTheEndStreamReadsTheDefaultBuffer)
{
    const char* source = "#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\nin lowp vec4 in_COLOR0;\nout lowp vec4 tint;\n"
                         "void main() { tint = in_COLOR0; gl_Position = in_POSITION0; }\n#endif\n"
                         "#ifdef FRAGMENT\nin lowp vec4 tint;\nout highp vec4 color;\nvoid main() { color = tint; }\n#endif\n";
    program = new GlslGpuProgramGLES(3, source, nullptr);
    ASSERT_TRUE(program->IsSupported());
    GpuProgram* programs[6] = {nullptr, program};
    const GpuProgramParameters* parameters[6] = {nullptr, program->Parameters()};
    const int32_t stream[4] = {0xFFFF, 0, -1, 0};
    device->SetShadersThreadable(programs, parameters, VertexStageValues(stream, sizeof(stream)).data());

    const float corners[6] = {-1, -1, 1, -1, -1, 1};
    GfxBuffer* vertices = MakeBuffer(kGfxBufferTargetVertex, 8, corners, sizeof(corners));
    const int stride = 8;
    // The mesh has no colours: stream 1, one past its single stream, is the default buffer,
    // whose third word is opaque white.
    VertexChannelsInfo channels{};
    channels.channels[0] = {0, 0, 0, 2};
    channels.channels[3] = {1, 8, 2, 4};
    DrawBuffersRange range;
    range.vertexCount = 3;
    device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, device->GetVertexDeclaration(channels));

    uint8_t pixels[64 * 64 * 4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 64, 64, pixels));
    const uint8_t white[4] = {255, 255, 255, 255};
    EXPECT_EQ(std::memcmp(pixels + 4 * (64 * 10 + 10), white, 4), 0);
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(DeviceOnMesa, BufferUsagesFollowTheTargetAndTheMode)
{
    if (device == nullptr)
        return;
    struct Case
    {
        uint32_t target;
        int32_t mode;
        uint32_t usage;
    };
    const Case cases[] = {
        {kGfxBufferTargetVertex, 0, kDataBufferStaticVertex},  {kGfxBufferTargetVertex, 2, kDataBufferStreamVertex},
        {kGfxBufferTargetVertex, 3, kDataBufferGPUVertex},     {kGfxBufferTargetVertex, 4, kDataBufferDynamicVertex},
        {kGfxBufferTargetVertex, 9, kDataBufferDynamicVertex}, {kGfxBufferTargetIndex, 0, kDataBufferStaticIndex},
        {kGfxBufferTargetIndex, 3, kDataBufferDynamicIndex},   {kGfxBufferTargetIndex, 4, kDataBufferDynamicIndex},
        {0, 1, kDataBufferStaticVertex},
    };
    for (const Case& c : cases)
    {
        GfxBufferDesc desc;
        desc.size = 16;
        desc.target = c.target;
        desc.usage = c.mode;
        GfxBuffer* buffer = device->CreateBuffer(desc);
        EXPECT_EQ(c.usage, static_cast<BufferGLES*>(buffer)->usage) << c.target << " mode " << c.mode;
        device->DeleteBuffer(buffer);
    }

    // A compute buffer where the context has no compute keeps usage 0, whatever else it is.
    const uint32_t shaderCaps = GetGraphicsCaps().shaderCaps;
    GetGraphicsCaps().shaderCaps &= ~kFeatureCompute;
    GfxBufferDesc desc;
    desc.size = 16;
    desc.target = kGfxBufferTargetStructured | kGfxBufferTargetVertex;
    desc.usage = 1;
    GfxBuffer* buffer = device->CreateBuffer(desc);
    EXPECT_EQ(static_cast<BufferGLES*>(buffer)->usage, kDataBufferStaticVertex);
    device->DeleteBuffer(buffer);
    GetGraphicsCaps().shaderCaps = shaderCaps;
}

// A buffer the GPU may still read is written into other storage instead of waited for; storage
// the GPU is done with is kept.
TEST_F(DeviceOnMesa, AnUploadSwapsStorageOnlyWhileTheGPUMayReadIt)
{
    if (device == nullptr)
        return;
    GfxBufferDesc desc;
    desc.size = 64;
    desc.target = kGfxBufferTargetVertex;
    desc.usage = 1;
    BufferGLES* buffer = static_cast<BufferGLES*>(device->CreateBuffer(desc));
    device->InitBuffer(buffer, nullptr, 0);
    DataBufferGLES* first = buffer->gpu;
    ASSERT_NE(first, nullptr);
    device->UpdateBufferRanges(buffer, std::vector<uint8_t>(64, 1).data(), 0);
    EXPECT_EQ(buffer->gpu, first);
    first->MarkUsed();
    device->UpdateBufferRanges(buffer, std::vector<uint8_t>(64, 2).data(), 0);
    EXPECT_NE(buffer->gpu, first);
    EXPECT_TRUE(buffer->gpu->allocated);
    device->DeleteBuffer(buffer);
}

TEST_F(DeviceOnMesa, AStaticBufferFreesItsCopyAfterAWriteAndKeepsItsBytesAcrossAStorageSwap)
{
    GfxBufferDesc desc;
    desc.size = 64;
    desc.target = kGfxBufferTargetVertex;
    desc.usage = 0;
    BufferGLES* buffer = static_cast<BufferGLES*>(device->CreateBuffer(desc));
    device->InitBuffer(buffer, std::vector<uint8_t>(64, 1).data(), 0);
    std::memset(device->BeginBufferWrite(buffer, 0, 16), 2, 16);
    device->EndBufferWrite(buffer, 16);
    EXPECT_EQ(buffer->data, nullptr) << "the bytes live in GL now";

    // A later window while the GPU may read the storage: fresh storage, the rest copied on the GPU.
    DataBufferGLES* first = buffer->gpu;
    first->MarkUsed();
    std::memset(device->BeginBufferWrite(buffer, 48, 16), 3, 16);
    device->EndBufferWrite(buffer, 16);
    EXPECT_NE(buffer->gpu, first);
    EXPECT_EQ(buffer->data, nullptr);
    const uint32_t name = GetBufferNameGLES(buffer);
    const uint8_t* bytes = static_cast<const uint8_t*>(device->GetApi().MapBuffer(name, kArrayBuffer, 0, 64, GL_MAP_READ_BIT));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ((std::vector<int>{bytes[0], bytes[15], bytes[16], bytes[47], bytes[48], bytes[63]}), (std::vector<int>{2, 2, 1, 1, 3, 3}));
    device->GetApi().UnmapBuffer(name, kArrayBuffer);
    device->DeleteBuffer(buffer);
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(DrawsOnMesa, APropertyBlockReachesTheBoundProgramsUniforms)
{
    BindProgram("uniform highp vec4 _TintGLES;\nout highp vec4 color;\nvoid main() { color = _TintGLES; }\n");
    ShaderPropertySheet properties(kMemShader);
    properties.SetVector(GetShaderPropertyID("_TintGLES"), Vector4f(0, 1, 0, 1));
    device->SetShaderPropertiesCopied(properties);
    const float corners[6] = {-1, -1, 1, -1, -1, 1};
    GfxBuffer* vertices = MakeBuffer(kGfxBufferTargetVertex, 8, corners, sizeof(corners));
    const int stride = 8;
    DrawBuffersRange range;
    range.vertexCount = 3;
    device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);

    uint8_t pixel[4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(10, 10, 1, 1, pixel));
    const uint8_t green[4] = {0, 255, 0, 255};
    EXPECT_EQ(std::memcmp(pixel, green, 4), 0) << int(pixel[0]) << " " << int(pixel[1]) << " " << int(pixel[2]);
}

TEST_F(DrawsOnMesa, AOneEyeInstancedDrawGivesBackTheEyesMatricesAndTheFirstEyesViewport)
{
    BindProgram();
    const float corners[6] = {-1, -1, 1, -1, -1, 1};
    GfxBuffer* vertices = MakeBuffer(kGfxBufferTargetVertex, 8, corners, sizeof(corners));
    const int stride = 8;
    SinglePassStereoState& stereo = device->GetSinglePassStereoState();
    stereo.SetStereoViewport(0, RectInt{0, 0, 32, 64});
    stereo.SetStereoViewport(1, RectInt{32, 0, 32, 64});
    device->SetSinglePassStereo(2);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.5f, 0.0f, -2.0f));
    stereo.SetStereoMatrix(1, kStereoView, view);
    const StereoGlobalsBlock before = stereo.GetBlock(1);
    stereo.SetStereoTargetEyeMask(2);
    DrawBuffersRange range;
    range.vertexCount = 3;
    device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);
    EXPECT_EQ(stereo.GetBlock(1).viewProjection[1], before.viewProjection[1]);
    EXPECT_EQ(stereo.GetBlock(1).projection[1], before.projection[1]);
    EXPECT_FALSE(stereo.GetBlock(1).viewProjection[1] == Matrix4x4f()) << "the draw itself used the fixed matrix";
    EXPECT_TRUE(stereo.IsInstancedDraw());
    GLint viewport[4] = {};
    device->GetApi().gl.glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::vector<int>{viewport[0], viewport[2]}), (std::vector<int>{0, 32}));
    stereo.SetStereoTargetEyeMask(3);
    device->SetSinglePassStereo(0);
}

TEST_F(DrawsOnMesa, StatisticsCountPrimitivesByTopologyAndStereoInstances)
{
    BindProgram();
    const float corner[2] = {0, 0};
    GfxBuffer* vertices = MakeBuffer(kGfxBufferTargetVertex, 8, corner, sizeof(corner));
    const uint16_t indices[8] = {};
    GfxBuffer* index = MakeBuffer(kGfxBufferTargetIndex, 2, indices, sizeof(indices));
    const int stride = 8;
    struct Case { int32_t topology; uint32_t count; int stereo; uint64_t primitives; };
    const Case cases[] = {
        {kPrimitiveTriangles, 7, 0, 2},
        {kPrimitiveTriangleStrip, 7, 0, 5},
        {kPrimitiveTriangleStrip, 1, 0, 0},
        {kPrimitiveLines, 7, 0, 3},
        {kPrimitiveTriangles, 6, 2, 4},   // stereo instancing draws every range twice
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "topology " << c.topology << " count " << c.count);
        device->SetSinglePassStereo(c.stereo);
        DrawBuffersRange range;
        range.topology = c.topology;
        range.indexCount = c.count;
        range.vertexCount = 1;
        const uint64_t before = device->GetFrameStats().drawnPrimitives;
        device->DrawBuffers(index, 2, &vertices, &stride, 1, &range, 1, declaration);
        EXPECT_EQ(device->GetFrameStats().drawnPrimitives - before, c.primitives);
    }
    device->SetSinglePassStereo(0);
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(DrawsOnMesa, AGeometryProgramDrawnWithAnotherTopologyIsReportedAndDrawn)
{
    // The device's context has no geometry stage: the program is told it has one that takes
    // triangles, which is all the draw looks at.
    BindProgram();
    program->stagePresent[2] = true;
    program->geometryInputTopology = kPrimitiveTriangles;
    const float ends[4] = {-1, 0, 1, 0};
    GfxBuffer* vertices = MakeBuffer(kGfxBufferTargetVertex, 8, ends, sizeof(ends));
    const int stride = 8;
    DrawBuffersRange range;
    range.topology = kPrimitiveLines;
    range.vertexCount = 2;
    LogCapture log;
    const int32_t drawsBefore = device->GetFrameStats().drawCalls;
    device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);
    EXPECT_TRUE(log.HasMessage("The given primitive topology does not match with the topology expected by the geometry shader"));
    EXPECT_EQ(device->GetFrameStats().drawCalls - drawsBefore, 1);
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(DeviceOnMesa, AFrameBeginsOnTheBackBufferWithoutLoadingItsContents)
{
    RenderSurfaceBase* target = MakeColorSurface(device->CreateTextureID(), 16, 16);
    device->SetRenderTargets(SetupOf(target));
    device->GetBackBufferColorSurface()->loadAction = kLoadActionLoad;
    device->BeginFrame();
    const GfxRenderTargetSetup& requested = device->CurrentFramebufferCache().GetRequestedSetup();
    EXPECT_EQ(requested.color[0], device->GetBackBufferColorSurface());
    EXPECT_EQ(requested.depth, device->GetBackBufferDepthSurface());
    EXPECT_EQ(device->GetBackBufferColorSurface()->loadAction, kLoadActionDontCare);
    EXPECT_EQ(device->GetBackBufferDepthSurface()->loadAction, kLoadActionDontCare);
    EXPECT_EQ(requested.colorLoadAction[0], kLoadActionDontCare);
    EXPECT_EQ(requested.depthLoadAction, kLoadActionDontCare);
    device->EndFrame();
    device->DestroyRenderSurface(target);
}

std::vector<RederFrameStats> s_PresentedFramesGLES;

// This test program is its own host.
void HostNotifyPresent(const RederFrameStats* stats)
{
    s_PresentedFramesGLES.push_back(*stats);
}

TEST_F(DrawsOnMesa, APresentHandsTheFramesCountsToTheHost)
{
    BindProgram();
    const float corners[6] = {-1, -1, 1, -1, -1, 1};
    GfxBuffer* vertices = MakeBuffer(kGfxBufferTargetVertex, 8, corners, sizeof(corners));
    const int stride = 8;
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.vertexCount = 3;
    device->ResetFrameStats();
    device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);
    device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);
    s_PresentedFramesGLES.clear();
    device->PresentFrame();
    ASSERT_EQ(s_PresentedFramesGLES.size(), 1u);
    const RederFrameStats& stats = s_PresentedFramesGLES[0];
    EXPECT_EQ(stats.moreCounts[0], 2);   // draw calls
    EXPECT_EQ(stats.moreCounts[1], 2);   // primitives
    EXPECT_EQ(stats.moreCounts[2], 6);   // vertices
    EXPECT_EQ(stats.timing[0], 0u);

    // The clearing workaround presents the back buffer, whatever target was set.
    GetGraphicsCapsGLES().clearBeforePresent = true;
    device->PresentFrame();
    GetGraphicsCapsGLES().clearBeforePresent = false;
    EXPECT_EQ(device->CurrentFramebufferCache().GetRequestedSetup().color[0], device->GetBackBufferColorSurface());
    EXPECT_EQ(s_PresentedFramesGLES.size(), 2u);
}

TEST_F(DeviceOnMesa, GlslProgramTypesAreMadeByTheDevice)
{
    const char* source = "#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n#endif\n"
                         "#ifdef FRAGMENT\nout highp vec4 color;\nvoid main() { color = vec4(1.0); }\n#endif\n";
    GpuProgram* program = MakeGpuProgram(3, source);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->backEndValue, kGpuProgramBackEndGLSL);
    EXPECT_TRUE(program->IsSupported());
    delete program;
}

TEST_F(DrawsOnMesa, ValueStreamsReachTheProgramsUniformsAndConstantBuffers)
{
    const char* source =
        "#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\nuniform highp vec4 _Color;\nuniform Tint { highp vec4 _Tint; };\nout highp vec4 color;\n"
        "void main() { color = _Color + _Tint; }\n#endif\n";
    program = new GlslGpuProgramGLES(3, source, nullptr);
    ASSERT_TRUE(program->IsSupported());
    ASSERT_EQ(program->Parameters()->values.size(), 1u);
    ASSERT_EQ(program->Parameters()->constantBuffers.size(), 1u);
    // Global run: _Color; the block's run: _Tint; then no textures, buffers or handles.
    struct Stream
    {
        uint32_t colorEntry = 0 | (1u << 16);
        float color[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        uint32_t globalEnd = 0xFFFF;
        uint32_t tintEntry = 0 | (1u << 16);
        float tint[4] = {0.0f, 0.0f, 1.0f, 0.0f};
        int32_t ends[4] = {0xFFFF, 0, -1, 0};
    } stream;
    GpuProgram* programs[6] = {nullptr, program};
    const GpuProgramParameters* parameters[6] = {nullptr, program->Parameters()};
    device->SetShadersThreadable(programs, parameters, VertexStageValues(&stream, sizeof(stream)).data());

    const float corners[6] = {-1, -1, 3, -1, -1, 3};
    GfxBuffer* vertices = MakeBuffer(kGfxBufferTargetVertex, 8, corners, sizeof(corners));
    const int stride = 8;
    DrawBuffersRange range;
    range.vertexCount = 3;
    device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);
    uint8_t pixel[4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(32, 32, 1, 1, pixel));
    EXPECT_EQ(std::vector<int>(pixel, pixel + 4), (std::vector<int>{0, 255, 255, 255}));
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(DrawsOnMesa, DestroyingTheBoundProgramUnbindsItFromTheDevice)
{
    BindProgram();
    device->SetGpuProgramName(program, "Outline");
    EXPECT_TRUE(device->IsShaderActive(1));
    device->DestroyGpuProgram(program);
    program = nullptr;
    EXPECT_FALSE(device->IsShaderActive(1));
    const float corners[6] = {-1, -1, 1, -1, -1, 1};
    GfxBuffer* vertices = MakeBuffer(kGfxBufferTargetVertex, 8, corners, sizeof(corners));
    EXPECT_EQ(device->GetNativeBufferPointer(vertices), reinterpret_cast<void*>(uintptr_t(GetBufferNameGLES(vertices))));
    EXPECT_NE(GetBufferNameGLES(vertices), 0u);
    const int stride = 8;
    DrawBuffersRange range;
    range.vertexCount = 3;
    device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);   // no program: nothing to upload
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

// Modes 1, 2 and 4 write through a mapping where the driver maps well, and the others get no
// pointer then; without mapping every mode writes through the CPU copy. The bytes reach GL.
TEST_F(DeviceOnMesa, BufferWritesReachGLWhetherMappedOrCopied)
{
    GraphicsCapsGLES& gles = GetGraphicsCapsGLES();
    ASSERT_TRUE(gles.hasMapBufferRange);
    struct Case { int mode; bool mapping; bool mapped; };
    for (Case c : {Case{0, true, false}, Case{1, true, true}, Case{2, true, true}, Case{3, true, false}, Case{4, true, true}, Case{1, false, false}})
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " mapping " << c.mapping);
        gles.mapDynamicBuffers = c.mapping;
        GfxBufferDesc desc;
        desc.size = 64;
        desc.target = kGfxBufferTargetVertex;
        desc.usage = c.mode;
        GfxBuffer* buffer = device->CreateBuffer(desc);
        device->InitBuffer(buffer, nullptr, 0);
        // Size 0: from the offset to the end.
        uint8_t* write = static_cast<uint8_t*>(device->BeginBufferWrite(buffer, 16, 0));
        if (c.mapping && !c.mapped)
        {
            EXPECT_EQ(write, nullptr);
            device->DeleteBuffer(buffer);
            continue;
        }
        ASSERT_NE(write, nullptr);
        EXPECT_EQ(write != buffer->data + 16, c.mapped);
        std::memset(write, 0xAB, 48);
        device->EndBufferWrite(buffer, 48);

        const uint32_t name = uint32_t(reinterpret_cast<uintptr_t>(device->GetNativeBufferPointer(buffer)));
        const uint8_t* bytes = static_cast<const uint8_t*>(device->GetApi().MapBuffer(name, kArrayBuffer, 0, 64, GL_MAP_READ_BIT));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(bytes[15], 0);
        EXPECT_EQ(bytes[16], 0xAB);
        EXPECT_EQ(bytes[63], 0xAB);
        device->GetApi().UnmapBuffer(name, kArrayBuffer);
        device->DeleteBuffer(buffer);
    }
    gles.mapDynamicBuffers = false;
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

// Images need an ES 3.1 context (host answer 7).
class RandomWriteOnMesa : public DrawsOnMesa
{
protected:
    void SetUp() override
    {
        TestSelectedRenderingApi() = 7;
        DrawsOnMesa::SetUp();
    }
};

TEST_F(RandomWriteOnMesa, AnImageWrittenByADrawIsSampledAfterOneFetchBarrier)
{
    ASSERT_GT(GetGraphicsCaps().maxRandomWriteTargets, 0);
    BindProgram();
    RenderSurfaceBase* image = MakeColorSurface(device->CreateTextureID(), 4, 4);
    const TextureID id = image->textureID;
    {
        LogCapture log;
        device->SetRandomWriteTargetTexture(-1, id);
        device->SetRandomWriteTargetTexture(8, id);
        EXPECT_EQ(log.Count(), 2u);
        EXPECT_TRUE(log.HasMessage("Random write target index out of bounds"));
        EXPECT_FALSE(device->HasRandomWriteTargets());
    }
    const float corners[6] = {-1, -1, 1, -1, -1, 1};
    GfxBuffer* vertices = MakeBuffer(kGfxBufferTargetVertex, 8, corners, sizeof(corners));
    const int stride = 8;
    DrawBuffersRange range;
    range.vertexCount = 3;
    GLCallRecorder recorder(device->GetApi());

    device->SetRandomWriteTargetTexture(2, id);
    EXPECT_TRUE(device->HasRandomWriteTargets());
    device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);
    const std::vector<GLCall> binds = GetGLCallLog().Of("glBindImageTexture");
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0].args[0], 2);
    EXPECT_EQ(binds[0].args[1], int64_t(FindTextureGLES(id)->name));
    EXPECT_EQ(binds[0].args[6], GL_RGBA8);
    EXPECT_EQ(GetGLCallLog().Count("glMemoryBarrier"), 0u) << "nothing was written before";

    device->ClearRandomWriteTargets();
    EXPECT_FALSE(device->HasRandomWriteTargets());
    GetGLCallLog().Clear();
    const GfxTextureBinding sampled{0, -1, 0, int32_t(id)};
    device->SetTextures(1, 1, &sampled);
    device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);
    device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);
    const std::vector<GLCall> barriers = GetGLCallLog().Of("glMemoryBarrier");
    ASSERT_EQ(barriers.size(), 1u);
    EXPECT_EQ(barriers[0].args[0], GL_TEXTURE_FETCH_BARRIER_BIT);
    EXPECT_EQ(GetGLCallLog().Count("glBindImageTexture"), 0u);
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
    device->DestroyRenderSurface(image);
}

TEST_F(DeviceOnMesa, StereoBlocksKeepTheViewAndProjectionAndLinkPerEyeBuffers)
{
    const int32_t name = GetShaderPropertyID("RederStereoGlobals");
    device->SetupConstantBuffer(0, name, 1088, nullptr);
    ConstantBufferManagerGLES& buffers = device->GetConstantBuffers();
    const uint32_t block = buffers.Find((uint64_t(1088) << 32) | uint32_t(name));
    ASSERT_NE(block, ConstantBufferManagerGLES::kNotFound);

    Matrix4x4f view;
    view.SetTranslate(Vector3f(1, 2, 3));
    device->SetViewMatrix(view);
    const float* at = reinterpret_cast<const float*>(buffers.Data(block));
    EXPECT_EQ(std::memcmp(at + 0x80 / 4, view.m_Data, 64), 0);
    EXPECT_EQ(at[0x100 / 4 + 12], -1.0f) << "the inverse view's translation";
    EXPECT_EQ(at[0x100 / 4 + 14], -3.0f);
    EXPECT_EQ(std::memcmp(device->GetSinglePassStereoState().GetBlock(0).view[0].m_Data, view.m_Data, 64), 0) << "the stereo support keeps its copy";

    // Globals equal to the contents leave the block clean: nothing to upload at the eye switch.
    device->UploadConstantBuffers(2, false);
    EXPECT_FALSE(buffers.IsDirty(block));
    std::vector<uint8_t> same(buffers.Data(block), buffers.Data(block) + 1088);
    device->SetMatrixBlock(0, same.data());
    EXPECT_FALSE(buffers.IsDirty(block));
    same[1000] ^= 1;
    device->SetMatrixBlock(0, same.data());
    EXPECT_TRUE(buffers.IsDirty(block));

    // Linked per-eye buffers stand in for the main one at its slot.
    const uint64_t size = uint64_t(16) << 32;
    buffers.FindOrCreate(size | 11, nullptr, 0);
    const uint32_t right = buffers.FindOrCreate(size | 12, nullptr, 0);
    const uint32_t main = buffers.FindOrCreate(size | 13, nullptr, 0);
    buffers.SetBindingSlot(int32_t(main), 3);
    device->SetStereoConstantBuffers(11, 12, 13, 16);
    GLCallRecorder recorder(device->GetApi());
    device->UploadConstantBuffers(1, true);
    const std::vector<GLCall> binds = GetGLCallLog().Of("glBindBufferBase");
    ASSERT_EQ(binds.size(), 1u);
    EXPECT_EQ(binds[0].args, (std::vector<int64_t>{GL_UNIFORM_BUFFER, 3, buffers.Buffer(right)->name}));
}

TEST_F(DeviceOnMesa, ConstantBufferHandlesAreKeysAndChangesMoveTheBinding)
{
    const uint64_t first = (uint64_t(32) << 32) | 501, second = (uint64_t(32) << 32) | 502;
    const ConstantBufferHandle a{reinterpret_cast<void*>(uintptr_t(first))};
    const ConstantBufferHandle b{reinterpret_cast<void*>(uintptr_t(second))};
    ConstantBufferManagerGLES& buffers = device->GetConstantBuffers();
    device->SetConstantBufferData(a, nullptr, 32);
    const uint32_t created = buffers.Find(first);
    ASSERT_NE(created, ConstantBufferManagerGLES::kNotFound);
    EXPECT_EQ(std::vector<uint8_t>(buffers.Data(created), buffers.Data(created) + 32), std::vector<uint8_t>(32, 0)) << "made zero-filled";
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    device->SetConstantBufferData(a, values, sizeof(values));
    EXPECT_EQ(std::memcmp(buffers.Data(created), values, sizeof(values)), 0);

    buffers.SetBindingSlot(int32_t(created), 4);
    device->ChangeConstantBuffers(&a, &b, 1, 8);
    EXPECT_EQ(device->GetProgramVariantKey(), 8);
    const uint32_t replacement = buffers.Find(second);
    ASSERT_NE(replacement, ConstantBufferManagerGLES::kNotFound);
    GLCallRecorder recorder(device->GetApi());
    device->UploadConstantBuffers(2, false);
    const std::vector<GLCall> binds = GetGLCallLog().Of("glBindBufferBase");
    ASSERT_EQ(binds.size(), 1u) << "only the new buffer holds the slot";
    EXPECT_EQ(binds[0].args, (std::vector<int64_t>{GL_UNIFORM_BUFFER, 4, buffers.Buffer(replacement)->name}));
}

// Tiled drivers drop the back buffer's depth and stencil at frame end, never a texture's.
TEST_F(DeviceOnMesa, FrameEndDiscardsOnlyTheDefaultFramebuffersDepthWhereAsked)
{
    GetGraphicsCapsGLES().discardAtFrameEnd = true;
    RenderSurfaceBase* target = MakeColorSurface(device->CreateTextureID(), 16, 16);
    const ColorRGBAf black{0, 0, 0, 1};
    GLCallRecorder recorder(device->GetApi());
    device->SetRenderTargets(SetupOf(target));
    device->Clear(1, &black, 1.0f, 0);
    GetGLCallLog().Clear();
    device->EndFrame();
    EXPECT_EQ(GetGLCallLog().Count("glInvalidateFramebuffer"), 0u);

    device->SetRenderTargets(SetupOf(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface()));
    device->Clear(1, &black, 1.0f, 0);
    GetGLCallLog().Clear();
    device->EndFrame();
    const std::vector<GLCall> invalidations = GetGLCallLog().Of("glInvalidateFramebuffer");
    GetGraphicsCapsGLES().discardAtFrameEnd = false;
    ASSERT_EQ(invalidations.size(), 1u);
    EXPECT_EQ(invalidations[0].args[1], 2) << "depth and stencil, no colour";
    device->DestroyRenderSurface(target);
}

// Images cannot be sRGB: sRGB storage is written through one linear view, made at first use.
TEST_F(RandomWriteOnMesa, SRGBStorageIsBoundThroughALinearView)
{
    BindProgram();
    RenderSurfaceBase* image = MakeColorSurface(device->CreateTextureID(), 4, 4, 2, 1, 4);   // RGBA8 sRGB
    const TextureGLES* record = FindTextureGLES(image->textureID);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->internalFormat, GLenum(GL_SRGB8_ALPHA8));
    const float corners[6] = {-1, -1, 1, -1, -1, 1};
    GfxBuffer* vertices = MakeBuffer(kGfxBufferTargetVertex, 8, corners, sizeof(corners));
    const int stride = 8;
    DrawBuffersRange range;
    range.vertexCount = 3;
    GLCallRecorder recorder(device->GetApi());
    device->SetRandomWriteTargetTexture(0, image->textureID);
    device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);
    device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);
    device->ClearRandomWriteTargets();
    const std::vector<GLCall> binds = GetGLCallLog().Of("glBindImageTexture");
    if (!GetGraphicsCapsGLES().hasTextureView)
    {
        EXPECT_TRUE(binds.empty()) << "without views the image is not bound";
        device->DestroyRenderSurface(image);
        return;
    }
    EXPECT_EQ(GetGLCallLog().Count("glTextureView"), 1u);
    ASSERT_EQ(binds.size(), 2u);
    EXPECT_NE(record->imageViewName, 0u);
    EXPECT_EQ(binds[0].args[1], int64_t(record->imageViewName));
    EXPECT_EQ(binds[0].args[6], GL_RGBA8);
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
    device->DestroyRenderSurface(image);
}

// The object matrix of the bound program is uploaded again only after the world matrix changed.
TEST_F(DrawsOnMesa, AWorldMatrixChangeReachesTheBoundProgramAtTheNextDraw)
{
    const char* source =
        "#version 300 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\nuniform highp vec4 hlslcc_mtx4x4reder_ObjectToWorld[4];\n"
        "void main() { gl_Position = hlslcc_mtx4x4reder_ObjectToWorld[0] * in_POSITION0.x + hlslcc_mtx4x4reder_ObjectToWorld[3]; }\n#endif\n"
        "#ifdef FRAGMENT\nout highp vec4 color;\nvoid main() { color = vec4(1.0); }\n#endif\n";
    program = new GlslGpuProgramGLES(3, source, nullptr);
    ASSERT_TRUE(program->IsSupported());
    GpuProgram* programs[6] = {nullptr, program};
    const GpuProgramParameters* parameters[6] = {nullptr, program->Parameters()};
    const int32_t stream[4] = {0xFFFF, 0, -1, 0};
    device->SetShadersThreadable(programs, parameters, VertexStageValues(stream, sizeof(stream)).data());
    const float corners[6] = {-1, -1, 1, -1, -1, 1};
    GfxBuffer* vertices = MakeBuffer(kGfxBufferTargetVertex, 8, corners, sizeof(corners));
    const int stride = 8;
    DrawBuffersRange range;
    range.vertexCount = 3;
    GLCallRecorder recorder(device->GetApi());
    auto matrixUploads = [] { return GetGLCallLog().Count("glUniform4fv") + GetGLCallLog().Count("glUniformMatrix4fv"); };

    device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);
    EXPECT_EQ(matrixUploads(), 1u);
    GetGLCallLog().Clear();
    device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);
    EXPECT_EQ(matrixUploads(), 0u) << "unchanged";
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(0.5f, 0, 0));
    device->SetWorldMatrix(moved);
    device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);
    EXPECT_EQ(matrixUploads(), 1u);
}

TEST_F(DeviceOnMesa, ALoadingScreenStartsFromABlackBackBuffer)
{
    RenderSurfaceBase* back = MakeColorSurface(device->CreateTextureID(), 16, 16);
    RenderSurfaceBase* other = MakeColorSurface(device->CreateTextureID(), 16, 16);
    // The back buffer becomes a framebuffer over a surface of ours, so it can be read.
    device->SetBackBufferColorDepthSurface(back, nullptr);
    RenderSurfaceBase* backBuffer = device->GetBackBufferColorSurface();
    device->SetRenderTargets(SetupOf(backBuffer));
    const ColorRGBAf red{1, 0, 0, 1};
    device->Clear(1, &red, 1.0f, 0);
    device->SetRenderTargets(SetupOf(other));
    device->ClearBackBufferForLoading(false);
    EXPECT_EQ(device->CurrentFramebufferCache().GetRequestedSetup().color[0], other);

    device->ClearBackBufferForLoading(true);
    EXPECT_EQ(device->CurrentFramebufferCache().GetRequestedSetup().color[0], backBuffer);
    uint8_t pixel[4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(0, 0, 1, 1, pixel));
    EXPECT_EQ(std::vector<int>(pixel, pixel + 4), (std::vector<int>{0, 0, 0, 255}));
    device->DestroyRenderSurface(back);
    device->DestroyRenderSurface(other);
}

// A fence sync after the commands before it has passed once the GPU is done with them.
TEST_F(DeviceOnMesa, GPUFenceSyncsPassOnceTheGPUHasFinished)
{
    void* first = InsertGPUFenceSyncGLES();
    void* second = InsertGPUFenceSyncGLES();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, first);
    device->SubmitAndWait();
    EXPECT_TRUE(IsGPUFenceSyncPassedGLES(first));
    EXPECT_TRUE(IsGPUFenceSyncPassedGLES(second));
    DeleteGPUFenceSyncGLES(first);
    DeleteGPUFenceSyncGLES(second);
    EXPECT_TRUE(IsGPUFenceSyncPassedGLES(nullptr)) << "no fence: nothing to wait for";
}
