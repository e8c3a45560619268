// 10,000 draws cycling 3 GLSL programs and 2 blend states, each with one 64-byte constant-buffer
// write: on FakeGL through the GL layer (program binds, uniform and constant-buffer uploads, the
// draw call; ns and GL calls per draw), and on the OpenGL ES device over Mesa's llvmpipe (one
// frame of small triangles into a 256 x 256 target, finished with glFinish).
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/ConstantBufferManagerGLES.h"
#include "engine/gfx/gles/DataBufferGLES.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include "engine/gfx/gles/GlslGpuProgramGLES.h"
#include "engine/gfx/gles/GraphicsCapsGLES.h"
#include "engine/gfx/gles/HostGLES.h"
#include "engine/gfx/gles/testing/FakeGL.h"
#include "engine/gfx/gles/testing/GLCallRecorder.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "engine/shaders/ShaderPropertyName.h"

namespace
{
constexpr int kDrawsPerRun = 10000;

std::string GLESDrawBenchSource(int variant)
{
    return "#version 300 es\n"
           "#ifdef VERTEX\nin highp vec4 in_POSITION0;\nuniform Block { highp vec4 _Values[4]; };\n"
           "void main() { gl_Position = in_POSITION0 * 0.01 + _Values[" + std::to_string(variant) + "] * 0.0; }\n#endif\n"
           "#ifdef FRAGMENT\nout highp vec4 color;\nvoid main() { color = vec4(1.0, 0.5, 0.0, 1.0); }\n#endif\n";
}

// A value stream that sets nothing: the global run, one constant buffer's run, no textures,
// no buffers, no handles.
constexpr int32_t kGLESDrawBenchStream[5] = {0xFFFF, 0xFFFF, 0, -1, 0};

void BM_GLESDrawsFakeGL(benchmark::State& state)
{
    ResetGraphicsCaps();
    ScopedFakeGL fake;
    ApiGLESImpl api;
    {
        LogCapture quiet;
        int level = 2;
        api.Init(level);
    }
    api.ResetState(GLContextDefaults{});
    std::unique_ptr<GlslGpuProgramGLES> programs[3];
    for (int i = 0; i < 3; ++i)
        programs[i] = std::make_unique<GlslGpuProgramGLES>(3, GLESDrawBenchSource(i).c_str(), nullptr);
    ConstantBufferManagerGLES buffers;
    const uint32_t block = buffers.FindOrCreate((uint64_t(64) << 32) | 1, nullptr, 0);
    buffers.SetBindingSlot(int32_t(block), 0);
    GetGLCallLog().enabled = false;
    uint32_t generation = 1;
    float values[16] = {};
    int64_t calls = 0;
    for (auto _ : state)
    {
        GetGLCallLog().count = 0;
        for (int i = 0; i < kDrawsPerRun; ++i)
        {
            GlslGpuProgramGLES& program = *programs[i % 3];
            program.currentVariant |= GlslGpuProgramGLES::kRebindRequest;
            (i & 1) ? api.Enable(kGLBlend) : api.Disable(kGLBlend);
            values[0] = float(i);
            buffers.SetData(block, 0, values, sizeof(values));
            program.PrepareForDraw(++generation, 0);
            buffers.UploadAndBind(2, false);
            api.DrawArrays(0, 0, 3, 1);
        }
        DataBufferPoolGLES::Get().AdvanceFrame();
        calls += GetGLCallLog().count;
    }
    state.counters["gl_calls_per_draw"] = double(calls) / double(state.iterations()) / kDrawsPerRun;
    state.counters["ns_per_draw"] = benchmark::Counter(double(kDrawsPerRun) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    buffers.Clear();
    DataBufferPoolGLES::Destroy();
}
BENCHMARK(BM_GLESDrawsFakeGL)->Unit(benchmark::kMillisecond);

void RunGLESDrawFrame(GfxDeviceGLES& device, GlslGpuProgramGLES* const* programs, const DeviceBlendState* const* blends, GfxBuffer* vertices,
                      VertexDeclaration* declaration)
{
    float values[16] = {};
    const int stride = 8;
    DrawBuffersRange range;
    range.vertexCount = 3;
    for (int i = 0; i < kDrawsPerRun; ++i)
    {
        GpuProgram* bound[6] = {nullptr, programs[i % 3]};
        const GpuProgramParameters* parameters[6] = {nullptr, programs[i % 3]->Parameters()};
        device.SetShadersThreadable(bound, parameters, reinterpret_cast<const uint8_t*>(kGLESDrawBenchStream));
        device.SetBlendState(blends[i & 1]);
        values[0] = float(i);
        device.GetConstantBuffers().SetData(0, 0, values, sizeof(values));
        device.DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);
    }
}

void BM_GLESDrawsMesa(benchmark::State& state)
{
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    ResetGraphicsCaps();
    if (!IsShaderPropertyNameTableCreated())
        CreateShaderPropertyNameTable();
    GfxDeviceGLES* device = nullptr;
    {
        LogCapture quiet;
        device = HostGLESAvailable() ? static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x)) : nullptr;
    }
    if (device == nullptr)
    {
        state.SkipWithError("no Mesa GL context on this machine");
        return;
    }
    RenderSurfaceBase* target = device->CreateRenderColorSurface(device->CreateTextureID(), 256, 256, 1, 1, 2, 8, 0);
    GfxRenderTargetSetup setup{};
    setup.color[0] = target;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device->SetRenderTargets(setup);
    device->SetViewport(RectInt{0, 0, 256, 256});
    GlslGpuProgramGLES* programs[3];
    for (int i = 0; i < 3; ++i)
        programs[i] = new GlslGpuProgramGLES(3, GLESDrawBenchSource(i).c_str(), nullptr);
    GfxBlendState additive;
    additive.targets[0].sourceBlend = 1;
    additive.targets[0].destinationBlend = 1;
    const DeviceBlendState* blends[2] = {device->CreateBlendState(GfxBlendState{}), device->CreateBlendState(additive)};
    const float corners[6] = {-1, -1, 1, -1, -1, 1};
    GfxBufferDesc desc;
    desc.size = sizeof(corners);
    desc.target = kGfxBufferTargetVertex;
    desc.stride = 8;
    GfxBuffer* vertices = device->CreateBuffer(desc);
    device->InitBuffer(vertices, corners, 0);
    VertexChannelsInfo channels{};
    channels.channels[0] = {0, 0, 0, 2};
    VertexDeclaration* declaration = device->GetVertexDeclaration(channels);

    double glCallsPerDraw = 0.0;
    {
        GLCallRecorder recorder(device->GetApi());
        GetGLCallLog().enabled = false;
        RunGLESDrawFrame(*device, programs, blends, vertices, declaration);
        glCallsPerDraw = double(GetGLCallLog().count) / kDrawsPerRun;
        GetGLCallLog() = GLCallLog{};
    }
    for (auto _ : state)
    {
        device->BeginFrame();
        device->SetRenderTargets(setup);
        RunGLESDrawFrame(*device, programs, blends, vertices, declaration);
        device->SubmitAndWait();
        device->EndFrame();
    }
    state.counters["gl_calls_per_draw"] = glCallsPerDraw;
    state.counters["ns_per_draw"] = benchmark::Counter(double(kDrawsPerRun) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    for (GlslGpuProgramGLES* program : programs)
        delete program;
    device->DeleteBuffer(vertices);
    setup.color[0] = device->GetBackBufferColorSurface();
    device->SetRenderTargets(setup);
    device->DestroyRenderSurface(target);
    LogCapture quiet;
    REDER_DELETE(device, kMemGfxDevice);
}
BENCHMARK(BM_GLESDrawsMesa)->Unit(benchmark::kMillisecond);

// 1,000 writes of 4 KB each into a 64 KB dynamic buffer per frame on llvmpipe, through the CPU
// copy (argument 0) or through a mapping (argument 1).
void BM_GLESBufferWritesMesa(benchmark::State& state)
{
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    ResetGraphicsCaps();
    GfxDeviceGLES* device = nullptr;
    {
        LogCapture quiet;
        device = HostGLESAvailable() ? static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x)) : nullptr;
    }
    if (device == nullptr)
    {
        state.SkipWithError("no Mesa GL context on this machine");
        return;
    }
    GetGraphicsCapsGLES().mapDynamicBuffers = state.range(0) != 0;
    constexpr size_t kWrite = 4096, kSize = 65536;
    constexpr int kWritesPerFrame = 1000;
    GfxBufferDesc desc;
    desc.size = kSize;
    desc.target = kGfxBufferTargetVertex;
    desc.usage = 1;
    GfxBuffer* buffer = device->CreateBuffer(desc);
    device->InitBuffer(buffer, nullptr, 0);
    for (auto _ : state)
    {
        for (int i = 0; i < kWritesPerFrame; ++i)
        {
            const size_t offset = (size_t(i) * kWrite) % kSize;
            void* target = device->BeginBufferWrite(buffer, offset, kWrite);
            std::memset(target, i & 0xFF, kWrite);
            device->EndBufferWrite(buffer, kWrite);
        }
        device->SubmitAndWait();
        device->EndFrame();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWritesPerFrame * int64_t(kWrite));
    GetGraphicsCapsGLES().mapDynamicBuffers = false;
    device->DeleteBuffer(buffer);
    LogCapture quiet;
    REDER_DELETE(device, kMemGfxDevice);
}
BENCHMARK(BM_GLESBufferWritesMesa)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
