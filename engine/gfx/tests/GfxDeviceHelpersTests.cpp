// Clears (direct, scissored, drawn), the blit quad, per-stage parameters, render targets from
// surfaces and the GPU fence pool, on the recording device.
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <set>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/BuiltinShaderParams.h"
#include "engine/gfx/DynamicVBO.h"
#include "engine/gfx/GfxDeviceHelpers.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GpuFencePool.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/testing/RecordingGfxDevice.h"
#include "engine/shaders/ShaderLabSubProgram.h"
#include "engine/shaders/ShaderValueBinding.h"
#include "engine/shaders/ShaderPassContext.h"

namespace
{
int s_ClearPassCount = 8;
std::vector<int> s_AppliedPasses;
bool s_StencilFlagWhileApplied = false;

int FakeClearPassCount()
{
    return s_ClearPassCount;
}

uint32_t FakeApplyClearPass(int pass, ShaderPassContext& context)
{
    s_AppliedPasses.push_back(pass);
    s_StencilFlagWhileApplied = context.passStencil;
    return 1u;
}

const ClearShaderAccess kFakeClearShader = {&FakeClearPassCount, &FakeApplyClearPass};

class GfxDeviceHelpersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        SetGfxDevice(&device);
        RenderSurfaceBase* color = device.GetBackBufferColorSurface();
        SetRenderTargetsFromSurfaces(device, 1, &color, device.GetBackBufferDepthSurface(), 0, -1, 0, 0);
        SetClearShaderAccess(&kFakeClearShader);
        s_ClearPassCount = 8;
        s_AppliedPasses.clear();
        device.ClearTrace();
    }
    void TearDown() override
    {
        SetClearShaderAccess(nullptr);
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }
    void Clear(uint32_t flags)
    {
        const ColorRGBAf red(1, 0, 0, 1);
        ClearRenderTarget(flags, red, 5, context, 0.25f);
    }
    std::vector<std::string> ClearTrace() const
    {
        return device.TraceOf({"Clear", "SetScissorRect", "DisableScissor", "ImmediateBegin", "ImmediateVertex", "ImmediateColor"});
    }

    RecordingGfxDevice device;
    ShaderPassContext context;
    LogCapture log;
    GraphicsCaps m_SavedCaps;
};

TEST_F(GfxDeviceHelpersTest, FullViewportClearsOnceWithoutTouchingTheScissor)
{
    device.SetViewport({0, 0, 256, 256});
    device.ClearTrace();
    Clear(kClearAll);
    ASSERT_EQ(ClearTrace().size(), 1u);
    EXPECT_EQ(ClearTrace()[0].rfind("Clear(7, (1,0,0,1), 0.25, 5)", 0), 0u) << ClearTrace()[0];
}

TEST_F(GfxDeviceHelpersTest, HalfViewportScissorsTheClearAndRestoresTheScissorExactly)
{
    device.SetViewport({0, 0, 128, 256});
    // Scissoring off stays off.
    Clear(kClearColor);
    EXPECT_FALSE(device.IsScissorEnabled());
    EXPECT_EQ(device.TraceOf({"Clear"}).size(), 1u);
    EXPECT_EQ(device.TraceOf({"DisableScissor"}).size(), 1u);

    // A rectangle comes back.
    device.SetScissorRect({10, 20, 30, 40});
    device.ClearTrace();
    Clear(kClearColor);
    EXPECT_TRUE(device.IsScissorEnabled());
    EXPECT_EQ(device.GetScissorRect(), (RectInt{10, 20, 30, 40}));
    const std::vector<std::string> scissors = device.TraceOf({"SetScissorRect"});
    ASSERT_EQ(scissors.size(), 2u);
    EXPECT_NE(scissors[0], scissors[1]); // the viewport first, then the old rectangle
    EXPECT_TRUE(device.TraceOf({"DisableScissor"}).empty());
}

TEST_F(GfxDeviceHelpersTest, WithoutScissoredClearsThePassOfTheFlagsIsDrawnAsAQuad)
{
    GetGraphicsCaps().hasScissoredClear = false;
    device.SetViewport({0, 0, 128, 256});
    device.SetWireframe(true);
    context.passStencil = false;
    device.ClearTrace();
    Clear(kClearColor | kClearStencil);

    EXPECT_TRUE(device.TraceOf({"Clear"}).empty()); // depth 0.25 and stencil 5 are not used
    EXPECT_EQ(s_AppliedPasses, std::vector<int>{5});
    EXPECT_TRUE(s_StencilFlagWhileApplied);
    EXPECT_FALSE(context.passStencil);
    EXPECT_TRUE(device.GetWireframe());
    const std::vector<std::string> vertices = device.TraceOf({"ImmediateVertex"});
    const std::vector<std::string> expected = {"ImmediateVertex(0, 0, -100)", "ImmediateVertex(0, 1, -100)", "ImmediateVertex(1, 1, -100)",
                                               "ImmediateVertex(1, 0, -100)"};
    EXPECT_EQ(vertices, expected);
    EXPECT_EQ(device.TraceOf({"ImmediateBegin"}), std::vector<std::string>{"ImmediateBegin(2, 1)"});
}

TEST_F(GfxDeviceHelpersTest, DrawnClearRestoresTheMatrices)
{
    GetGraphicsCaps().drawClears = true;
    Matrix4x4f projection;
    projection.SetOrtho(-2, 2, -3, 3, 0.1f, 10);
    device.SetProjectionMatrix(projection);
    Clear(kClearColor);
    EXPECT_EQ(s_AppliedPasses.size(), 1u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(device.GetProjectionMatrix()[i], projection[i]);
}

TEST_F(GfxDeviceHelpersTest, ClearShaderWithoutEightPassesDrawsNothing)
{
    GetGraphicsCaps().drawClears = true;
    s_ClearPassCount = 7;
    Clear(kClearAll);
    EXPECT_TRUE(s_AppliedPasses.empty());
    EXPECT_TRUE(ClearTrace().empty());
}

TEST_F(GfxDeviceHelpersTest, ClearIsDirectOnlyForAViewportCoveringTheTarget)
{
    device.SetViewport({0, 0, 256, 256});
    EXPECT_TRUE(CanClearDirectly(device));
    device.SetViewport({1, 0, 255, 256});
    EXPECT_FALSE(CanClearDirectly(device));
}

// A device whose dynamic buffer keeps the last chunk in memory.
struct CapturingVBO : DynamicVBO
{
    using DynamicVBO::DynamicVBO;
    bool AcquireChunk(uint32_t stride, uint32_t maxVertices, uint32_t, uint32_t maxIndices, int mode, void** vertices, void** indices) override
    {
        storage.assign(size_t(stride) * maxVertices / sizeof(float), 0.0f);
        acquired = {stride, maxVertices, maxIndices, uint32_t(mode)};
        *vertices = storage.data();
        if (indices != nullptr)
            *indices = nullptr;
        return true;
    }
    void CommitChunk(uint32_t vertexCount, uint32_t indexCount) override { committed = {vertexCount, indexCount}; }
    void DrawCommittedChunk(VertexDeclaration* declaration) override { drawnWith = declaration; }
    std::vector<float> storage;
    std::vector<uint32_t> acquired;
    std::pair<uint32_t, uint32_t> committed;
    VertexDeclaration* drawnWith = nullptr;
};

struct CapturingDevice : RecordingGfxDevice
{
    CapturingDevice() { m_DynamicVBO.store(&vbo); }
    ~CapturingDevice() override { m_DynamicVBO.store(nullptr); }
    CapturingVBO vbo{*this};
};

TEST(BlitQuadTest, FlipSwapsTheVerticalCoordinatesOfTheSourceRectangle)
{
    CapturingDevice device;
    const Rectf source(0.25f, 0.5f, 0.5f, 0.25f);
    ASSERT_TRUE(FillBlitQuad(device, true, source));
    EXPECT_EQ(device.vbo.acquired, (std::vector<uint32_t>{20, 4, 0, uint32_t(kPrimitiveQuads)}));
    EXPECT_EQ(device.vbo.committed, (std::pair<uint32_t, uint32_t>{4, 0}));
    const std::vector<float> flipped = {0, 0, 0.1f, 0.25f, 0.75f, 0, 1, 0.1f, 0.25f, 0.5f,
                                        1, 1, 0.1f, 0.75f, 0.5f,  1, 0, 0.1f, 0.75f, 0.75f};
    EXPECT_EQ(device.vbo.storage, flipped);

    ASSERT_TRUE(FillBlitQuad(device, false, source));
    EXPECT_EQ(device.vbo.storage[4], 0.5f);
    EXPECT_EQ(device.vbo.storage[9], 0.75f);

    // Only the channels the pass reads reach the declaration.
    DrawBlitQuad(device, 0xFFu);
    ASSERT_NE(device.vbo.drawnWith, nullptr);
    EXPECT_EQ(device.vbo.drawnWith->channels.channels[0].dimension, 3);
    EXPECT_EQ(device.vbo.drawnWith->channels.channels[4].dimension, 2);
    EXPECT_EQ(device.vbo.drawnWith->channels.channels[1].dimension, 0);
}

TEST(StageParametersTest, MissingStagesStayEmptyAndValuesPointIntoTheFinalBuffer)
{
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    const ShaderKeywordSet keywords;
    ShaderLabSubProgram vertex(core::string("test"), 5, dynamic_array<uint8_t>(), nullptr, keywords);
    ShaderLabSubProgram fragment(core::string("test"), 5, dynamic_array<uint8_t>(), nullptr, keywords);
    ShaderLabSubProgram* stages[6] = {nullptr, &vertex, &fragment, nullptr, nullptr, nullptr};
    dynamic_array<uint8_t> buffer;
    buffer.resize_uninitialized(3); // values already in the buffer stay in front
    GpuProgram* programs[6];
    const GpuProgramParameters* parameters[6];
    const uint8_t* values[6];
    std::fill(std::begin(values), std::end(values), reinterpret_cast<const uint8_t*>(1));
    ShaderPropertySheet material{MemLabelId(kMemShader)}, global{MemLabelId(kMemShader)};
    PrepareStageParameters(buffer, programs, parameters, values, stages, &material, &global);
    for (int stage : {0, 3, 4, 5})
    {
        EXPECT_EQ(programs[stage], nullptr);
        EXPECT_EQ(parameters[stage], nullptr);
        EXPECT_EQ(values[stage], nullptr);
    }
    EXPECT_EQ(parameters[1], &vertex.GetParameters());
    EXPECT_EQ(parameters[2], &fragment.GetParameters());
    for (int stage : {1, 2})
    {
        EXPECT_GE(values[stage], buffer.data() + 3);
        EXPECT_LE(values[stage], buffer.data() + buffer.size());
    }
    EXPECT_LE(values[1], values[2]);
    // The buffer is the one a threadable device reads: one sized entry per stage.
    size_t entries = 3;
    for (int stage = 0; stage < 6; ++stage)
    {
        uint32_t size = 1;
        const uint8_t* found = FindStageValues(buffer.data() + 3, stage, &size);
        if (values[stage] == nullptr)
        {
            EXPECT_EQ(size, 0u) << stage;
        }
        else if (size != 0)
        {
            EXPECT_EQ(found, values[stage]) << stage;
        }
        entries += 4 + size;
    }
    EXPECT_EQ(entries, buffer.size());
    SetGfxDevice(nullptr);
}

TEST(RenderTargetsFromSurfacesTest, OneShotActionsMoveIntoTheSetupUnlessMemoryless)
{
    RecordingGfxDevice device;
    LogCapture log;
    RenderSurfaceBase color{}, memoryless{}, depth{};
    color.colorSurface = memoryless.colorSurface = true;
    color.loadAction = 2;
    color.storeAction = 3;
    memoryless.flags = kSurfaceCreateMemoryless;
    depth.loadAction = 2;
    RenderSurfaceBase* colors[2] = {&color, &memoryless};
    SetRenderTargetsFromSurfaces(device, 2, colors, &depth, 1, -1, 0, 0);
    EXPECT_EQ(color.loadAction, 0);
    EXPECT_EQ(color.storeAction, 0);
    EXPECT_EQ(depth.loadAction, 0);
    // The memoryless surface keeps its own actions and gets the don't-care ones in the setup.
    EXPECT_EQ(memoryless.loadAction, 0);
    EXPECT_TRUE(log.HasMessage("Ignoring color surface load action as it is memoryless"));
    EXPECT_TRUE(log.HasMessage("Ignoring color surface store action as it is memoryless"));
    EXPECT_EQ(device.TraceOf({"SetRenderTargetsImpl"}).size(), 1u);
}

// Fences of a fake device: passed once marked.
struct FakeFenceDevice : GpuFenceDevice
{
    bool HasGPUFencePassed(void* fence) override { return passed.count(fence) != 0; }
    void ReleaseGPUFence(void* fence) override { released.push_back(fence); }
    std::set<void*> passed;
    std::vector<void*> released;
};

TEST(GpuFencePoolTest, PassedFencesGainAGenerationAndReturnToThePool)
{
    FakeFenceDevice device;
    GpuFencePool pool(device);
    int deviceFenceA = 0, deviceFenceB = 0;
    GpuFence* a = pool.CreateFence();
    GpuFence* b = pool.CreateFence();
    pool.AddReference(b); // a queued command holds b
    a->deviceFence = &deviceFenceA;
    b->deviceFence = &deviceFenceB;

    pool.Update();
    EXPECT_EQ(a->generation.load(), 1);
    device.passed = {&deviceFenceA, &deviceFenceB};
    pool.Update();
    EXPECT_EQ(a->generation.load(), 2);
    EXPECT_EQ(b->generation.load(), 2);
    EXPECT_EQ(device.released, std::vector<void*>{&deviceFenceA}); // b is still held
    pool.Release(b);
    EXPECT_EQ(device.released.size(), 2u);

    // A later fence reuses a freed node.
    GpuFence* c = pool.CreateFence();
    EXPECT_TRUE(c == a || c == b);
    EXPECT_EQ(c->deviceFence.load(), nullptr);
}

TEST(GpuFencePoolTest, MadeOnlyWhenTheCapabilitiesReportFences)
{
    FakeFenceDevice device;
    const GraphicsCaps saved = GetGraphicsCaps();
    GetGraphicsCaps().hasGPUFences = false;
    CreateGpuFencePoolIfSupported(device);
    EXPECT_EQ(GetGpuFencePool(), nullptr);
    GetGraphicsCaps().hasGPUFences = true;
    CreateGpuFencePoolIfSupported(device);
    EXPECT_NE(GetGpuFencePool(), nullptr);
    DestroyGpuFencePool();
    EXPECT_EQ(GetGpuFencePool(), nullptr);
    GetGraphicsCaps() = saved;
}
}

TEST(UniformNameTest, ArrayNamesEndInZeroOrHaveSeveralElements)
{
    bool zero = false;
    EXPECT_TRUE(IsArrayUniformName("abc[0]", 6, 1, &zero));
    EXPECT_TRUE(zero);
    EXPECT_FALSE(IsArrayUniformName("abcdef", 6, 1, &zero));
    EXPECT_FALSE(zero);
    EXPECT_TRUE(IsArrayUniformName("abcdef", 6, 2, nullptr));
    EXPECT_FALSE(IsArrayUniformName("[0]", 3, 1, nullptr));
}

TEST(UniformNameTest, IfdefBlocksAreCutFromJustAfterTheSymbolToTheMatchingEndif)
{
    struct Case
    {
        const char* source;
        const char* blocks;
        const char* rest;
    };
    const Case cases[] = {
        // The rest of the directive line is the block's first text.
        {"a\n#ifdef VERTEX x;\nv\n#endif\nb\n", " x;\nv\n", "a\n\nb\n"},
        // Only white space may follow the symbol.
        {"#ifdef VERTEXLIT\nv\n#endif\n", "", "#ifdef VERTEXLIT\nv\n#endif\n"},
        {"#ifdef VERTEX", "", "#ifdef VERTEX"},
        // Nested directives starting "#if" count; every block is appended in order.
        {"#ifdef VERTEX\n#if A\n1\n#endif\n2\n#endif\nc\n#ifdef VERTEX\r3\n#endif", "\n#if A\n1\n#endif\n2\n\r3\n", "\nc\n"},
        // An unclosed block ends the search; the text from it on stays outside.
        {"#ifdef VERTEX\n1\n#endif\n#ifdef VERTEX\n2\n", "\n1\n", "\n#ifdef VERTEX\n2\n"},
    };
    for (const Case& c : cases)
    {
        core::string rest;
        EXPECT_EQ(ExtractIfdefBlocks("VERTEX", c.source, &rest), c.blocks) << c.source;
        EXPECT_EQ(rest, c.rest) << c.source;
        EXPECT_EQ(ExtractIfdefBlocks("VERTEX", c.source, nullptr), c.blocks) << c.source;
    }
}

TEST(UniformNameTest, StructArrayNamesSplitIntoBaseMemberAndIndex)
{
    struct Case
    {
        const char* name;
        bool split;
        const char* base;
        const char* member;
        int index;
        const char* error;
    };
    const Case cases[] = {
        {"lights[2].color", true, "lights", "color", 2, ""},
        {"lights[0].color", true, "lights", "color", 0, ""},
        {"lights[x].color", true, "", "", -1, "array index of struct parameter 'lights[x].color' cannot be recognized"},
        {"a[1].b[2].c", true, "", "", -1, "struct parameter 'a[1].b[2].c' has nested arrays"},
        {"lightsArray.color", true, "lightsArray", "color", 0, ""},
        {"_Color", false, "", "", -1, ""},
    };
    for (const Case& c : cases)
    {
        core::string base, member, error;
        int index = -1;
        EXPECT_EQ(c.split, SplitStructArrayUniformName(c.name, base, member, index, error)) << c.name;
        EXPECT_EQ(base, c.base) << c.name;
        EXPECT_EQ(member, c.member) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}
