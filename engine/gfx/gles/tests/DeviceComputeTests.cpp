#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "engine/core/logging/LogCapture.h"
#include "engine/gfx/gles/BufferGLES.h"
#include "engine/gfx/gles/GlslGpuProgramGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/testing/GLCallRecorder.h"
#include "engine/gfx/gles/tests/GLESDeviceTestSupport.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertyName.h"

class ComputeOnMesa : public DeviceOnMesa
{
protected:
    void SetUp() override
    {
        TestSelectedRenderingApi() = 7;   // an ES 3.2 context: storage buffers and indirect draws
        if (!IsShaderPropertyNameTableCreated())
            CreateShaderPropertyNameTable();
        DeviceOnMesa::SetUp();
        if (device == nullptr)
            return;
        target = MakeColorSurface(device->CreateTextureID(), 64, 64);
        device->SetRenderTargets(SetupOf(target));
        const ColorRGBAf black{0, 0, 0, 1};
        device->Clear(1, &black, 1.0f, 0);
        device->SetViewport(RectInt{0, 0, 64, 64});
        GfxRasterState noCulling;
        noCulling.cullMode = 0;
        device->SetRasterState(device->CreateRasterState(noCulling));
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
    GfxBuffer* MakeComputeBuffer(uint32_t target, uint32_t size, const void* data = nullptr)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = target;
        desc.stride = 4;
        desc.bufferID = device->CreateComputeBufferID();
        GfxBuffer* buffer = device->CreateBuffer(desc);
        device->InitBuffer(buffer, data, 0);
        buffers.push_back(buffer);
        return buffer;
    }
    // A full-screen-corner triangle made from the vertex index alone, so no vertex buffers.
    void BindProgram(const char* fragment, const std::vector<int32_t>& stream = {0xFFFF, 0, -1, 0})
    {
        const std::string source = std::string("#version 310 es\n#ifdef VERTEX\n"
                                               "void main() { gl_Position = vec4(gl_VertexID == 1 ? 1.0 : -1.0, gl_VertexID == 2 ? 1.0 : -1.0, 0.0, 1.0); }\n"
                                               "#endif\n#ifdef FRAGMENT\n") + fragment + "#endif\n";
        program = new GlslGpuProgramGLES(3, source.c_str(), nullptr);
        ASSERT_TRUE(program->IsSupported());
        GpuProgram* programs[6] = {nullptr, program};
        const GpuProgramParameters* parameters[6] = {nullptr, program->Parameters()};
        device->SetShadersThreadable(programs, parameters, VertexStageValues(stream.data(), stream.size() * sizeof(stream[0])).data());
    }
    std::vector<uint32_t> Read(GfxBuffer* buffer, size_t words)
    {
        std::vector<uint32_t> out(words, 0xCDCDCDCDu);
        device->GetComputeBufferData(buffer, out.data(), words * 4, 0);
        return out;
    }

    RenderSurfaceBase* target = nullptr;
    GlslGpuProgramGLES* program = nullptr;
    std::vector<GfxBuffer*> buffers;
};

TEST_F(ComputeOnMesa, ComputeBuffersAreFoundByIDAndWrittenAndReadInRange)
{
    const uint32_t initial[4] = {1, 2, 3, 4};
    GfxBuffer* buffer = MakeComputeBuffer(kGfxBufferTargetStructured, 16, initial);
    EXPECT_EQ(device->FindComputeBuffer(buffer->desc.bufferID), buffer);

    const uint32_t value = 99;
    device->UpdateComputeBuffer(buffer, &value, 4, 8);
    EXPECT_EQ(Read(buffer, 4), (std::vector<uint32_t>{1, 2, 99, 4}));

    // A range past the end, or one whose sum wraps, is refused and writes nothing.
    LogCapture log;
    const uint32_t two[2] = {7, 7};
    device->UpdateComputeBuffer(buffer, two, 8, 12);
    device->UpdateComputeBuffer(buffer, two, 8, size_t(-4));
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_EQ(Read(buffer, 4), (std::vector<uint32_t>{1, 2, 99, 4}));

    const uint32_t other[4] = {5, 6, 7, 8};
    GfxBuffer* copy = MakeComputeBuffer(kGfxBufferTargetStructured, 16, other);
    device->CopyBuffer(buffer, copy);
    EXPECT_EQ(Read(copy, 4), (std::vector<uint32_t>{1, 2, 99, 4}));

    const ComputeBufferID id = buffer->desc.bufferID;
    device->DeleteBuffer(buffer);
    buffers.erase(buffers.begin());
    EXPECT_EQ(device->FindComputeBuffer(id), nullptr);
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(ComputeOnMesa, AStorageBufferBoundAsRandomWriteTargetIsWrittenByTheDrawAndReadBehindABarrier)
{
    if (GetGraphicsCaps().maxRandomWriteTargets == 0)
        GTEST_SKIP() << "no storage buffers on this context";
    BindProgram("layout(std430, binding = 1) buffer Hits { uint hits[]; };\n"
                "out highp vec4 color;\nvoid main() { hits[0] = 42u; color = vec4(1.0, 0.0, 0.0, 1.0); }\n");
    GfxBuffer* buffer = MakeComputeBuffer(kGfxBufferTargetStructured, 16);
    device->SetRandomWriteTargetBuffer(1, buffer->desc.bufferID);
    device->DrawProcedural(kPrimitiveTriangles, 3, 1);
    device->ClearRandomWriteTargets();
    EXPECT_FALSE(device->HasRandomWriteTargets());
    EXPECT_EQ(Read(buffer, 1)[0], 42u);
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(ComputeOnMesa, ABufferPairOfTheValueStreamBindsTheStorageBlockItNames)
{
    if (GetGraphicsCaps().maxRandomWriteTargets == 0)
        GTEST_SKIP() << "no storage buffers on this context";
    const uint32_t seven[2] = {0, 7}, zeros[2] = {};
    GfxBuffer* buffer = MakeComputeBuffer(kGfxBufferTargetStructured, 8, seven);
    GfxBuffer* unused = MakeComputeBuffer(kGfxBufferTargetStructured, 8, zeros);
    // Pairs {buffer parameter index, buffer ID}: an index past the table and a zero ID bind
    // nothing. Bindings 0 and 1 hold placeholders, so the block is parameter 2.
    const int32_t id = int32_t(buffer->desc.bufferID);
    BindProgram("layout(std430, binding = 2) readonly buffer Values { uint values[]; };\n"
                "out highp vec4 color;\nvoid main() { color = values[1] == 7u ? vec4(1.0, 0.0, 0.0, 1.0) : vec4(0.0, 0.0, 1.0, 1.0); }\n",
                {0xFFFF, 0, 5, int32_t(unused->desc.bufferID), 2, 0, 2, id, -1, 0});
    device->DrawProcedural(kPrimitiveTriangles, 3, 1);
    uint8_t pixel[4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(10, 10, 1, 1, pixel));
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[2], 0);
}

TEST_F(ComputeOnMesa, AnIndirectDrawTakesItsCountsFromAnArgumentsBuffer)
{
    if (!GetGraphicsCapsGLES().hasDrawIndirect)
        GTEST_SKIP() << "no indirect draws on this context";
    BindProgram("out highp vec4 color;\nvoid main() { color = vec4(1.0, 0.0, 0.0, 1.0); }\n");
    // Two records: an empty draw first, the triangle at byte offset 16.
    const uint32_t arguments[8] = {0, 1, 0, 0, 3, 1, 0, 0};
    GfxBuffer* args = MakeComputeBuffer(kGfxBufferTargetIndirectArgs, sizeof(arguments), arguments);

    device->DrawProceduralIndirect(kPrimitiveTriangles, args->desc.bufferID, 0);
    uint8_t pixel[4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(10, 10, 1, 1, pixel));
    EXPECT_EQ(pixel[0], 0);
    device->DrawProceduralIndirect(kPrimitiveTriangles, 12345, 16);   // unknown ID: nothing
    ASSERT_TRUE(device->CaptureScreenshot(10, 10, 1, 1, pixel));
    EXPECT_EQ(pixel[0], 0);

    device->DrawProceduralIndirect(kPrimitiveTriangles, args->desc.bufferID, 16);
    ASSERT_TRUE(device->CaptureScreenshot(10, 10, 1, 1, pixel));
    EXPECT_EQ(pixel[0], 255);
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(ComputeOnMesa, AnIndirectDrawOfBuffersReadsItsVerticesThroughTheDeclaration)
{
    if (!GetGraphicsCapsGLES().hasDrawIndirect)
        GTEST_SKIP() << "no indirect draws on this context";
    const std::string source = "#version 310 es\n#ifdef VERTEX\nin highp vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n#endif\n"
                               "#ifdef FRAGMENT\nout highp vec4 color;\nvoid main() { color = vec4(0.0, 1.0, 0.0, 1.0); }\n#endif\n";
    program = new GlslGpuProgramGLES(3, source.c_str(), nullptr);
    ASSERT_TRUE(program->IsSupported());
    GpuProgram* programs[6] = {nullptr, program};
    const GpuProgramParameters* parameters[6] = {nullptr, program->Parameters()};
    const int32_t stream[4] = {0xFFFF, 0, -1, 0};
    device->SetShadersThreadable(programs, parameters, VertexStageValues(stream, sizeof(stream)).data());

    const float corners[6] = {-1, -1, 1, -1, -1, 1};
    GfxBufferDesc desc;
    desc.size = sizeof(corners);
    desc.target = kGfxBufferTargetVertex;
    desc.stride = 8;
    GfxBuffer* vertices = device->CreateBuffer(desc);
    device->InitBuffer(vertices, corners, 0);
    buffers.push_back(vertices);
    const uint16_t indices[3] = {0, 1, 2};
    desc.size = sizeof(indices);
    desc.target = kGfxBufferTargetIndex;
    desc.stride = 2;
    GfxBuffer* index = device->CreateBuffer(desc);
    device->InitBuffer(index, indices, 0);
    buffers.push_back(index);
    VertexChannelsInfo channels{};
    channels.channels[0] = {0, 0, 0, 2};
    VertexDeclaration* declaration = device->GetVertexDeclaration(channels);
    // {count, instances, first index, base vertex, base instance}
    const uint32_t arguments[5] = {3, 1, 0, 0, 0};
    GfxBuffer* args = MakeComputeBuffer(kGfxBufferTargetIndirectArgs, sizeof(arguments), arguments);

    device->DrawBuffersIndirect(index, &vertices, 1, nullptr, kPrimitiveTriangles, args->desc.bufferID, 0);   // no declaration: nothing
    uint8_t pixel[4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(10, 10, 1, 1, pixel));
    EXPECT_EQ(pixel[1], 0);
    device->DrawBuffersIndirect(index, &vertices, 1, declaration, kPrimitiveTriangles, args->desc.bufferID, 0);
    ASSERT_TRUE(device->CaptureScreenshot(10, 10, 1, 1, pixel));
    EXPECT_EQ(pixel[1], 255);
    ASSERT_TRUE(device->CaptureScreenshot(60, 60, 1, 1, pixel));
    EXPECT_EQ(pixel[1], 0);
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(ComputeOnMesa, ADrawBindsASampledBufferAndACounterOnlyBufferFromTheParameterStream)
{
    if (!GetGraphicsCapsGLES().hasTextureBuffer || GetGraphicsCaps().maxRandomWriteTargets == 0)
        GTEST_SKIP() << "no buffer textures or storage buffers on this context";
    BindProgram("#extension GL_EXT_texture_buffer : require\n"
                "uniform highp samplerBuffer source;\n"
                "layout(binding = 0, offset = 4) uniform atomic_uint Hits_counter;\nout highp vec4 color;\n"
                "void main() { atomicCounterIncrement(Hits_counter); color = vec4(texelFetch(source, 1).r, 0.0, 0.0, 1.0); }\n");
    int32_t sourceIndex = -1, hitsIndex = -1;
    const dynamic_array<GpuProgramBufferParam>& params = program->Parameters()->buffers;
    for (size_t i = 0; i < params.size(); ++i)
    {
        if (params[i].name == GetShaderPropertyID("source"))
            sourceIndex = int32_t(i);
        if (params[i].name == GetShaderPropertyID("Hits"))
            hitsIndex = int32_t(i);
    }
    ASSERT_GE(sourceIndex, 0);
    ASSERT_GE(hitsIndex, 0);
    ASSERT_EQ(params[size_t(hitsIndex)].index, -1);
    const float values[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    GfxBuffer* source = MakeComputeBuffer(kGfxBufferTargetStructured, sizeof(values), values);
    GfxBuffer* hits = MakeComputeBuffer(kGfxBufferTargetAppend, 16);
    GfxBuffer* count = MakeComputeBuffer(kGfxBufferTargetStructured, 4);
    device->SetComputeBufferCounterValue(hits, 5);
    const int32_t stream[8] = {0xFFFF, 0, sourceIndex, int32_t(source->desc.bufferID), hitsIndex, int32_t(hits->desc.bufferID), -1, 0};
    GpuProgram* programs[6] = {nullptr, program};
    const GpuProgramParameters* parameters[6] = {nullptr, program->Parameters()};
    device->SetShadersThreadable(programs, parameters, VertexStageValues(stream, sizeof(stream)).data());
    device->DrawProcedural(kPrimitiveTriangles, 3, 1);

    uint8_t pixel[4] = {};
    ASSERT_TRUE(device->CaptureScreenshot(10, 10, 1, 1, pixel));
    EXPECT_EQ(pixel[0], 255) << "the buffer was sampled";
    device->CopyComputeBufferCount(hits, count, 0);
    EXPECT_GT(Read(count, 1)[0], 5u) << "the counter was bound and counted";
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(ComputeOnMesa, AHiddenCounterMovesIntoTheScratchForADrawAndIsCopiedOutFromThere)
{
    if (GetGraphicsCaps().maxRandomWriteTargets == 0)
        GTEST_SKIP() << "no storage buffers on this context";
    // One fragment per pixel of a 4x4 viewport, each counting once.
    const std::string source = "#version 310 es\n#ifdef VERTEX\n"
                               "void main() { gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0); }\n#endif\n"
                               "#ifdef FRAGMENT\nlayout(std430, binding = 1) buffer Items { uint items[]; };\n"
                               "layout(binding = 0, offset = 4) uniform atomic_uint Items_counter;\nout highp vec4 color;\n"
                               "void main() { items[0] = atomicCounterIncrement(Items_counter); color = vec4(1.0); }\n#endif\n";
    program = new GlslGpuProgramGLES(3, source.c_str(), nullptr);
    ASSERT_TRUE(program->IsSupported());
    GpuProgram* programs[6] = {nullptr, program};
    const GpuProgramParameters* parameters[6] = {nullptr, program->Parameters()};
    const int32_t stream[4] = {0xFFFF, 0, -1, 0};
    device->SetShadersThreadable(programs, parameters, VertexStageValues(stream, sizeof(stream)).data());
    device->SetViewport(RectInt{0, 0, 4, 4});

    GfxBuffer* items = MakeComputeBuffer(kGfxBufferTargetAppend, 16);
    GfxBuffer* count = MakeComputeBuffer(kGfxBufferTargetStructured, 8);
    device->CopyComputeBufferCount(items, count, 4);   // never bound: no counter binding, nothing copied
    device->SetComputeBufferCounterValue(items, 5);
    device->SetRandomWriteTargetBuffer(1, items->desc.bufferID);
    device->DrawProcedural(kPrimitiveTriangles, 3, 1);
    device->CopyComputeBufferCount(items, count, 4);
    EXPECT_EQ(Read(count, 2), (std::vector<uint32_t>{0, 21}));

    // A value set while the counter sits in the scratch reaches the next draw.
    device->SetComputeBufferCounterValue(items, 100);
    device->DrawProcedural(kPrimitiveTriangles, 3, 1);
    device->CopyComputeBufferCount(items, count, 0);
    EXPECT_EQ(Read(count, 2), (std::vector<uint32_t>{116, 21}));
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

// Compute kernels made, reflected and dispatched through the device.
class KernelsOnMesa : public ComputeOnMesa
{
protected:
    void TearDown() override
    {
        if (device != nullptr)
            device->DestroyComputeProgram(kernel);
        ComputeOnMesa::TearDown();
    }
    void MakeKernel(const std::string& body)
    {
        const std::string source = "#version 320 es\nlayout(local_size_x = 64) in;\n" + body;
        kernel = device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(source.data()), source.size(), "test kernel");
        ASSERT_NE(kernel.object, nullptr);
        device->ReflectComputeProgramGLES(kernel, parameters, threadGroup);
    }
    // One storage buffer written by the kernel at a binding, without a counter.
    void BindOutput(GfxBuffer* buffer, int32_t binding)
    {
        const uint32_t id = buffer->desc.bufferID;
        const uint64_t noCounter = ~0ull;
        ComputeResourceBindings bindings;
        bindings.randomWriteCount = 1;
        bindings.randomWriteValues[0] = &id;
        bindings.randomWriteBindings = &binding;
        bindings.randomWriteWords = &noCounter;
        device->UpdateComputeResources(bindings);
    }
    const GpuProgramValueParam* FindValue(const char* name) const
    {
        for (const GpuProgramValueParam& value : parameters.values)
            if (value.name == GetShaderPropertyID(name))
                return &value;
        return nullptr;
    }

    ComputeProgramHandle kernel;
    GpuProgramParameters parameters;
    int32_t threadGroup[3] = {};
};

TEST_F(KernelsOnMesa, AKernelWritesSquaresPlusItsConstantBufferIntoABufferReadBack)
{
    MakeKernel("layout(std430, binding = 0) buffer Squares { uint squares[]; };\n"
               "layout(std140, binding = 1) uniform Params { uint added; };\n"
               "void main() { uint i = gl_GlobalInvocationID.x; squares[i] = i * i + added; }\n");
    EXPECT_EQ(threadGroup[0], 64);
    EXPECT_EQ(threadGroup[1], 1);
    ASSERT_EQ(parameters.constantBuffers.size(), 1u);
    EXPECT_EQ(parameters.constantBuffers[0].name, GetShaderPropertyID("Params"));
    ASSERT_EQ(parameters.buffers.size(), 1u);
    EXPECT_EQ(parameters.buffers[0].name, GetShaderPropertyID("Squares"));
    EXPECT_EQ(parameters.buffers[0].index, 0);

    GfxBuffer* buffer = MakeComputeBuffer(kGfxBufferTargetStructured, 64 * 4);
    const int size = 16;
    ConstantBufferHandle constants;
    device->CreateComputeConstantBuffers(1, &size, &constants);
    ASSERT_NE(constants.object, nullptr);
    // Blocks are bound where reflection put them.
    const int offset = 0, binding = parameters.constantBuffers[0].bindIndex;
    auto dispatchAdding = [&](uint32_t added) {
        const uint32_t block[4] = {added, 0, 0, 0};
        device->UpdateComputeConstantBuffers(1, &constants, 1, reinterpret_cast<const uint8_t*>(block), &size, &offset, &binding);
        BindOutput(buffer, 0);
        device->DispatchCompute(kernel, 1, 1, 1);
        return Read(buffer, 64);
    };
    // The second update finds the first block still in use by queued work and orphans it.
    for (uint32_t added : {1000u, 2000u})
    {
        const std::vector<uint32_t> squares = dispatchAdding(added);
        for (uint32_t i = 0; i < 64; ++i)
            ASSERT_EQ(squares[i], i * i + added) << "element " << i;
    }
    device->DestroyComputeConstantBuffers(1, &constants);
    EXPECT_EQ(constants.object, nullptr);
    device->DestroyComputeConstantBuffers(1, &constants);   // an emptied handle is skipped
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(KernelsOnMesa, UniformsAreSetOnTheProgramOnlyWhenEnoughDataIsGiven)
{
    MakeKernel("layout(std430, binding = 0) buffer Out { float values[]; };\n"
               "uniform highp vec4 scale;\nuniform highp mat2x3 shape;\nuniform highp ivec2 counts;\n"
               "void main() {\n"
               "    if (gl_GlobalInvocationID.x != 0u) return;\n"
               "    for (int i = 0; i < 4; ++i) values[i] = scale[i];\n"
               "    for (int c = 0; c < 2; ++c) for (int r = 0; r < 3; ++r) values[4 + c * 3 + r] = shape[c][r];\n"
               "    values[10] = float(counts.x * counts.y);\n"
               "}\n");
    const GpuProgramValueParam* scale = FindValue("scale");
    const GpuProgramValueParam* shape = FindValue("shape");
    const GpuProgramValueParam* counts = FindValue("counts");
    ASSERT_TRUE(scale != nullptr && shape != nullptr && counts != nullptr);
    {
        LogCapture log;
        const float two[2] = {9, 9};
        device->SetComputeUniformValues(kernel, *scale, sizeof(two), two);
        EXPECT_TRUE(log.HasMessage("ComputeShader: Trying to set uniform with 2 elements whereas 4 were expected. Could not set uniform."));
    }
    {
        LogCapture log;
        const float eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        device->SetComputeUniformValues(kernel, *scale, sizeof(eight), eight);
        EXPECT_TRUE(log.HasMessage("ComputeShader: Trying to set uniform with 8 elements whereas only 4 were expected. The excess data is being discarded."));
    }
    const float columns[6] = {10, 11, 12, 13, 14, 15};
    device->SetComputeUniformValues(kernel, *shape, sizeof(columns), columns);
    const int32_t pair[2] = {6, 7};
    device->SetComputeUniformValues(kernel, *counts, sizeof(pair), pair);

    GfxBuffer* buffer = MakeComputeBuffer(kGfxBufferTargetStructured, 16 * 4);
    BindOutput(buffer, 0);
    device->DispatchCompute(kernel, 1, 1, 1);
    std::vector<float> values(11);
    device->GetComputeBufferData(buffer, values.data(), values.size() * 4, 0);
    EXPECT_EQ(values, (std::vector<float>{1, 2, 3, 4, 10, 11, 12, 13, 14, 15, 42}));
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(KernelsOnMesa, IndirectDispatchesReadTheirGroupCountsFromAKnownBufferOnly)
{
    MakeKernel("layout(std430, binding = 0) buffer Hits { uint hits[]; };\n"
               "void main() { atomicAdd(hits[0], 1u); }\n");
    GfxBuffer* hits = MakeComputeBuffer(kGfxBufferTargetStructured, 4);
    const uint32_t groups[3] = {2, 1, 1};
    GfxBuffer* args = MakeComputeBuffer(kGfxBufferTargetIndirectArgs | kGfxBufferTargetStructured, 12, groups);
    BindOutput(hits, 0);
    {
        GLCallRecorder recorder(device->GetApi());
        GetGLCallLog().Clear();
        device->DispatchComputeIndirect(kernel, args->desc.bufferID + 1000, 0);
        device->DispatchComputeIndirect(kernel, args->desc.bufferID, 4);   // past the end
        device->DispatchComputeIndirect(ComputeProgramHandle{}, args->desc.bufferID, 0);
        EXPECT_EQ(GetGLCallLog().calls.size(), 0u);
    }
    device->DispatchComputeIndirect(kernel, args->desc.bufferID, 0);
    EXPECT_EQ(Read(hits, 1)[0], 128u);
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(KernelsOnMesa, ABufferBoundWithTheTextureBitsIsSampledThroughABufferTexture)
{
    if (!GetGraphicsCapsGLES().hasTextureBuffer)
        GTEST_SKIP() << "no buffer textures on this context";
    MakeKernel("layout(std430, binding = 0) buffer Out { float doubled[]; };\n"
               "uniform highp samplerBuffer source;\n"
               "void main() { int i = int(gl_GlobalInvocationID.x); doubled[i] = texelFetch(source, i).r * 2.0; }\n");
    ASSERT_EQ(parameters.buffers.size(), 2u);
    std::vector<float> input(64);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = float(i) + 0.5f;
    GfxBuffer* source = MakeComputeBuffer(kGfxBufferTargetStructured, 64 * 4, input.data());
    GfxBuffer* output = MakeComputeBuffer(kGfxBufferTargetStructured, 64 * 4);
    uint32_t unit = 0;
    for (const GpuProgramBufferParam& buffer : parameters.buffers)
        if (buffer.name == GetShaderPropertyID("source"))
            unit = uint32_t(buffer.index);
    ASSERT_NE(unit & 0x80000000u, 0u);
    const uint32_t id = source->desc.bufferID;
    const uint64_t noCounter = ~0ull;
    ComputeResourceBindings bindings;
    bindings.bufferCount = 1;
    bindings.bufferValues[0] = &id;
    bindings.bufferValues[1] = &unit;
    bindings.bufferWords = &noCounter;
    device->UpdateComputeResources(bindings);
    BindOutput(output, 0);
    device->DispatchCompute(kernel, 1, 1, 1);
    std::vector<float> doubled(64);
    device->GetComputeBufferData(output, doubled.data(), 64 * 4, 0);
    for (size_t i = 0; i < doubled.size(); ++i)
        ASSERT_EQ(doubled[i], input[i] * 2.0f) << "element " << i;
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(ComputeOnMesa, KernelsThatFailToCompileOrLinkGiveNoProgram)
{
    LogCapture log;
    const std::string broken = "#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() { undefined(); }\n";
    EXPECT_EQ(device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(broken.data()), broken.size(), nullptr).object, nullptr);
    // Compiles, but a compute program without a work-group size does not link.
    const std::string unsized = "#version 310 es\nvoid main() {}\n";
    EXPECT_EQ(device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(unsized.data()), unsized.size(), nullptr).object, nullptr);
    EXPECT_TRUE(log.HasMessage("ERROR: Unable to link compute shader!"));
    ComputeProgramHandle none;
    device->DestroyComputeProgram(none);
    device->DispatchCompute(none, 1, 1, 1);
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
}

TEST_F(ComputeOnMesa, ABufferSetInASlotAfterATextureReplacesIt)
{
    device->SetRandomWriteTargetTexture(3, 77);
    device->SetRandomWriteTargetBuffer(3, 5);
    EXPECT_EQ(device->GetState().randomWriteTextures[3], 0u);
    EXPECT_EQ(device->GetState().randomWriteBufferHandles[3], 5u);
    device->ClearRandomWriteTargets();
    EXPECT_EQ(device->GetState().randomWriteBufferHandles[3], 0u);
}

TEST_F(KernelsOnMesa, AKernelSamplesTheTexturesBoundOnTheirUnits)
{
    MakeKernel("layout(std430, binding = 0) buffer Out { uint reds[]; };\n"
               "uniform highp sampler2D first;\nuniform highp sampler2D second;\n"
               "void main() {\n    int i = int(gl_GlobalInvocationID.x);\n"
               "    if (i < 4) reds[i] = uint(round((i < 2 ? texelFetch(first, ivec2(i % 2, 0), 0).r : texelFetch(second, ivec2(i % 2, 0), 0).r) * 255.0)); }\n");
    ASSERT_EQ(parameters.textures.size(), 2u);
    const uint32_t firstTexels[2] = {0xFF000010, 0xFF000020}, secondTexels[2] = {0xFF000030, 0xFF000040};
    uint32_t ids[2], dimensions[2] = {2, 2}, units[2], samplers[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    for (int t = 0; t < 2; ++t)
    {
        ids[t] = device->CreateTextureID();
        device->UploadTexture2D(ids[t], 2, reinterpret_cast<const uint8_t*>(t == 0 ? firstTexels : secondTexels), 8, 2, 1, 8, 1, 0);
        const int32_t name = GetShaderPropertyID(t == 0 ? "first" : "second");
        for (const GpuProgramTextureParam& texture : parameters.textures)
            if (texture.name == name)
                units[t] = uint32_t(texture.index) | 0x00050000u;   // a sampler in the high half is not part of the unit
    }
    ComputeResourceBindings bindings;
    bindings.textureCount = 2;
    bindings.textureValues[0] = ids;
    bindings.textureValues[1] = dimensions;
    bindings.textureValues[2] = units;
    bindings.textureValues[3] = samplers;
    device->UpdateComputeResources(bindings);
    GfxBuffer* output = MakeComputeBuffer(kGfxBufferTargetStructured, 64 * 4);
    BindOutput(output, 0);
    device->DispatchCompute(kernel, 1, 1, 1);
    EXPECT_EQ(Read(output, 4), (std::vector<uint32_t>{16, 32, 48, 64}));
    EXPECT_TRUE(device->GetApi().CheckErrors(nullptr, "", 0));
    for (uint32_t id : ids)
        device->DeleteTexture(id);
}
