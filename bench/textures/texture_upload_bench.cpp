// Textures on a null device: 100 streamed 1024 x 1024 RGBA32 textures through the asynchronous
// upload at the default 2 ms slice and 16 MB ring, one slice per 60 Hz frame (counters: frames
// until all are uploaded and the worst frame's milliseconds on the main thread), and the creation
// and Apply of a 1024 x 1024 RGBA32 texture with mip levels; and the temporary pool's churn of
// 1,000 temporaries per frame (GetTemporary, Release, Collect; counter: seconds per request).
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "engine/core/jobs/JobQueue.h"
#include "engine/files/AsyncReadManager.h"
#include "engine/files/FileAccessor.h"
#include "engine/files/FileEntry.h"
#include "engine/files/FileSystem.h"
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/image/GraphicsFormat.h"
#include "engine/image/TextureFormat.h"
#include "engine/objects/CoreModuleClasses.h"
#include "engine/objects/GameManager.h"
#include "engine/objects/MessageHandler.h"
#include "engine/objects/ObjectRegistry.h"
#include "engine/player/PlayerStartup.h"
#include "engine/textures/AsyncUploadManager.h"
#include "engine/textures/RenderBufferManager.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TexturesModule.h"

namespace
{
constexpr int kStreamedSize = 1024;
constexpr const char* kResourcePath = "mem:/bench/textures.resS";

GfxDeviceNull& SetUpTexturePlayer()
{
    static GfxDeviceNull* s_Device = nullptr;
    if (s_Device != nullptr)
        return *s_Device;
    InitializeEngineRuntime();
    CleanupObjectRegistry();
    InitializeObjectRegistry();
    RegisterCoreModuleClasses();
    RegisterTexturesClasses();
    InitializeTypeRegistry();
    GetMessageHandler().Reset();
    GetMessageHandler().NumberMessages(TypeOf<Object>());
    ResolveGameManagerTypes();
    CallTypeInitializeCallbacks();
    s_Device = new GfxDeviceNull();
    GetGraphicsCaps().maxTextureSize = 16384;
    GetGraphicsCaps().npot = 2;
    SetGfxDevice(s_Device);
    SetRealGfxDevice(s_Device);
    RegisterTexturesModule();
    if (GetFileSystem() == nullptr)
        CreateFileSystem();
    if (GetAsyncReadManager() == nullptr)
        CreateAsyncReadManager();
    GetFileSystem()->AcquireMemoryFileSystem();
    const std::string pixels(size_t(kStreamedSize) * kStreamedSize * 4, '\x5a');
    FileAccessor file;
    uint64_t written = 0;
    file.Open(kResourcePath, kFileWrite, 0);
    file.Write(pixels.size(), pixels.data(), written);
    file.Close();
    return *s_Device;
}

void BM_StreamedTextureUploads(benchmark::State& state)
{
    GfxDeviceNull& device = SetUpTexturePlayer();
    const int textureCount = 100;
    double frames = 0, worstFrameMs = 0;
    for (auto _ : state)
    {
        std::vector<Texture2D*> textures;
        for (int i = 0; i < textureCount; ++i)
        {
            Texture2D* texture = NewObject<Texture2D>();
            texture->InitStorage(kStreamedSize, kStreamedSize, kTexFormatRGBA32, kTexCreateDontFill, 1, 1);
            texture->SetPixelData(nullptr);
            StreamingInfo info;
            info.size = uint32_t(kStreamedSize) * kStreamedSize * 4;
            info.path = kResourcePath;
            texture->SetStreamData(info);
            texture->BeginStreamedDataRead(0, 0);
            textures.push_back(texture);
        }
        int frameCount = 0;
        double worst = 0;
        for (;;)
        {
            const auto start = std::chrono::steady_clock::now();
            RunAsyncUploadTimeSlice();
            worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            ++frameCount;
            if (std::all_of(textures.begin(), textures.end(), [](Texture2D* t) { return t->IsStreamedDataReadDone(); }))
                break;
            // The rest of a 60 Hz frame, in which the read thread keeps reading.
            std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
        }
        frames = frameCount;
        worstFrameMs = worst;
        state.PauseTiming();
        for (Texture2D* texture : textures)
            DestroyObject(texture);
        state.ResumeTiming();
    }
    (void)device;
    state.counters["frames"] = frames;
    state.counters["worst_frame_ms"] = worstFrameMs;
}
BENCHMARK(BM_StreamedTextureUploads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CreateAndApply1024(benchmark::State& state)
{
    SetUpTexturePlayer();
    const uint32_t format = uint32_t(GetGraphicsFormat(kTexFormatRGBA32, false));
    for (auto _ : state)
    {
        Texture2D* texture = Texture2DScripting::Create(1024, 1024, format, kTexCreateMips, nullptr);
        texture->Apply(true, false);
        benchmark::DoNotOptimize(texture->GetPixelData());
        state.PauseTiming();
        DestroyObject(texture);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateAndApply1024)->Unit(benchmark::kMillisecond);

// Cameras and effects ask for a handful of sizes many times a frame and give them back at its end.
void BM_TemporaryTextureChurn(benchmark::State& state)
{
    SetUpTexturePlayer();
    GetGraphicsCaps().maxRenderTextureSize = 4096;
    GetGraphicsCaps().formatCaps[8] = ~0u;
    constexpr int kRequestsPerFrame = 1000;
    const int sizes[8] = {64, 128, 256, 512, 96, 160, 320, 640};
    RenderBufferManager::Textures& pool = GetRenderBufferManager().GetTextures();
    std::vector<RenderTexture*> held(kRequestsPerFrame);
    for (auto _ : state)
    {
        for (int i = 0; i < kRequestsPerFrame; ++i)
            held[i] = pool.GetTemporary(sizes[i % 8], sizes[(i / 8) % 8], 2, 0, 0, 0, 1, 0);
        for (RenderTexture* texture : held)
            pool.Release(texture);
        GetRenderBufferManager().Collect(15);
    }
    // Seconds per request, printed with its SI prefix (n).
    state.counters["per_request"] =
        benchmark::Counter(double(kRequestsPerFrame), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    GetRenderBufferManager().Clear();
}
BENCHMARK(BM_TemporaryTextureChurn)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
