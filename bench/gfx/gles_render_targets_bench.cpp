// A frame of 100 render-target switches with a clear each, between two 256 x 256 RGBA8 targets,
// on the OpenGL ES device over Mesa's llvmpipe: ms per frame (finished with glFinish) and the GL
// calls one switch with its clear makes.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include "engine/gfx/gles/HostGLES.h"
#include "engine/gfx/gles/testing/GLCallRecorder.h"

namespace
{
constexpr int kSwitchesPerFrame = 100;

GfxRenderTargetSetup TargetSetup(RenderSurfaceBase* color)
{
    GfxRenderTargetSetup setup{};
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    return setup;
}

void RunSwitchFrame(GfxDevice& device, RenderSurfaceBase* const* targets)
{
    for (int i = 0; i < kSwitchesPerFrame; ++i)
    {
        device.SetRenderTargets(TargetSetup(targets[i & 1]));
        const ColorRGBAf color{float(i & 7) / 7.0f, 0.5f, 0.25f, 1.0f};
        device.Clear(1, &color, 1.0f, 0);
    }
}

void BM_GLESRenderTargetSwitches(benchmark::State& state)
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
    RenderSurfaceBase* targets[2];
    for (RenderSurfaceBase*& target : targets)
        target = device->CreateRenderColorSurface(device->CreateTextureID(), 256, 256, 1, 1, 2, 8, 0);

    double glCallsPerSwitch = 0.0;
    {
        GLCallRecorder recorder(device->GetApi());
        RunSwitchFrame(*device, targets);
        GetGLCallLog().Clear();
        RunSwitchFrame(*device, targets);
        glCallsPerSwitch = double(GetGLCallLog().count) / kSwitchesPerFrame;
        GetGLCallLog().Clear();
    }
    for (auto _ : state)
    {
        RunSwitchFrame(*device, targets);
        device->SubmitAndWait();
    }
    state.counters["gl_calls_per_switch"] = glCallsPerSwitch;

    device->SetRenderTargets(TargetSetup(device->GetBackBufferColorSurface()));
    for (RenderSurfaceBase*& target : targets)
        device->DestroyRenderSurface(target);
    LogCapture quiet;
    REDER_DELETE(device, kMemGfxDevice);
}
BENCHMARK(BM_GLESRenderTargetSwitches)->Unit(benchmark::kMillisecond);
} // namespace
