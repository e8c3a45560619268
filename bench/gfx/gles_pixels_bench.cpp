// Moving 1280 x 720 of pixels out of an RGBA8 target on the OpenGL ES device over Mesa's
// llvmpipe: ms per grab into a texture (single-sampled: the blit program; 4 samples: a resolve
// straight into the texture) and per read-back into an RGBA32 image, finished with glFinish.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include "engine/core/logging/LogCapture.h"
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/gles/GfxDeviceGLES.h"
#include "engine/gfx/gles/HostGLES.h"
#include "engine/image/ImageReference.h"
#include "engine/image/TextureFormat.h"

namespace
{
constexpr int kPixelsBenchWidth = 1280, kPixelsBenchHeight = 720;

GfxRenderTargetSetup PixelsBenchSetup(RenderSurfaceBase* color)
{
    GfxRenderTargetSetup setup{};
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    return setup;
}

GfxDeviceGLES* MakePixelsBenchDevice()
{
    setenv("EGL_PLATFORM", "surfaceless", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    ResetGraphicsCaps();
    LogCapture quiet;
    return HostGLESAvailable() ? static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kGfxRendererOpenGLES3x)) : nullptr;
}

void DestroyPixelsBenchDevice(GfxDeviceGLES* device)
{
    LogCapture quiet;
    REDER_DELETE(device, kMemGfxDevice);
}

// state.range(0): the source's sample count.
void BM_GLESGrab720p(benchmark::State& state)
{
    GfxDeviceGLES* device = MakePixelsBenchDevice();
    if (device == nullptr)
    {
        state.SkipWithError("no Mesa GL context on this machine");
        return;
    }
    const int samples = int(state.range(0));
    RenderSurfaceBase* source = device->CreateRenderColorSurface(samples > 1 ? 0 : device->CreateTextureID(), kPixelsBenchWidth, kPixelsBenchHeight,
                                                                 samples, 1, 2, 8, 0);
    RenderSurfaceBase* destination =
        device->CreateRenderColorSurface(device->CreateTextureID(), kPixelsBenchWidth, kPixelsBenchHeight, 1, 1, 2, 8, 0);
    device->SetRenderTargets(PixelsBenchSetup(source));
    device->SetViewport(RectInt{0, 0, kPixelsBenchWidth, kPixelsBenchHeight});
    const ColorRGBAf color{0.25f, 0.5f, 0.75f, 1.0f};
    device->Clear(1, &color, 1.0f, 0);
    for (auto _ : state)
    {
        device->GrabIntoRenderTexture(destination, nullptr, 0, 0, kPixelsBenchWidth, kPixelsBenchHeight);
        device->SubmitAndWait();
    }
    device->SetRenderTargets(PixelsBenchSetup(device->GetBackBufferColorSurface()));
    device->DestroyRenderSurface(source);
    device->DestroyRenderSurface(destination);
    DestroyPixelsBenchDevice(device);
}
BENCHMARK(BM_GLESGrab720p)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_GLESReadPixels720p(benchmark::State& state)
{
    GfxDeviceGLES* device = MakePixelsBenchDevice();
    if (device == nullptr)
    {
        state.SkipWithError("no Mesa GL context on this machine");
        return;
    }
    RenderSurfaceBase* source =
        device->CreateRenderColorSurface(device->CreateTextureID(), kPixelsBenchWidth, kPixelsBenchHeight, 1, 1, 2, 8, 0);
    device->SetRenderTargets(PixelsBenchSetup(source));
    const ColorRGBAf color{0.25f, 0.5f, 0.75f, 1.0f};
    device->Clear(1, &color, 1.0f, 0);
    ImageBuffer image(kPixelsBenchWidth, kPixelsBenchHeight, kTexFormatRGBA32);
    for (auto _ : state)
        benchmark::DoNotOptimize(device->ReadPixels(image, 0, 0, kPixelsBenchWidth, kPixelsBenchHeight, 0, 0));
    device->SetRenderTargets(PixelsBenchSetup(device->GetBackBufferColorSurface()));
    device->DestroyRenderSurface(source);
    DestroyPixelsBenchDevice(device);
}
BENCHMARK(BM_GLESReadPixels720p)->Unit(benchmark::kMillisecond);
} // namespace
