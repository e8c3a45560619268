// The Metal back end's lock-free cache and command submission on the Linux stand-in.
// - GfxDoubleCache hit lookups (items per second, the total over all threads) on 1, 2 and 4
//   threads over 256 known keys, beside a std::unordered_map behind a std::shared_mutex taken
//   shared for each read.
// - One command-buffer commit with one render pass ("ns" per commit), the stand-in's GPU running
//   the pass's clear at commit.
// - The GLES draw benchmark's scene on the Metal device: 10,000 triangle draws a frame into a
//   256 x 256 target, cycling three program pairs and two blend states ("ns_per_draw"); the
//   stand-in records the draws without rasterising them. Argument 1 gives each vertex program a
//   per-draw constant buffer (a float4 from its value block, the object matrix, its inverse and
//   view-projection) and moves the object every draw.
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>
#include "engine/core/memory/Memory.h"
#include "engine/gfx/GraphicsCaps.h"
#include "engine/gfx/metal/GfxDeviceMetal.h"
#include "engine/gfx/metal/GpuProgramMetal.h"
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/MetalApi.h"
#include "engine/shaders/GfxDoubleCache.h"
#include "engine/shaders/GpuProgramParameters.h"
#include "platform/linux/metal/MetalStandIn.h"

namespace
{
constexpr uint32_t kMetalBenchKeys = 256;

struct MetalBenchKey
{
    uint32_t id;
    uint32_t padding;
};

const int kMetalBenchValues[kMetalBenchKeys] = {};

GfxDoubleCache<MetalBenchKey, const int*>& MetalBenchCache()
{
    static GfxDoubleCache<MetalBenchKey, const int*>* s_Cache = [] {
        auto* cache = new GfxDoubleCache<MetalBenchKey, const int*>();
        for (uint32_t i = 0; i < kMetalBenchKeys; ++i)
            cache->Get({i, 0}, [i](const MetalBenchKey&) { return &kMetalBenchValues[i]; });
        return cache;
    }();
    return *s_Cache;
}

void BM_MetalDoubleCacheHits(benchmark::State& state)
{
    GfxDoubleCache<MetalBenchKey, const int*>& cache = MetalBenchCache();
    uint32_t i = uint32_t(state.thread_index()) * 37;
    for (auto _ : state)
    {
        const int* value = cache.Get({i % kMetalBenchKeys, 0}, [](const MetalBenchKey&) { return static_cast<const int*>(nullptr); });
        benchmark::DoNotOptimize(value);
        ++i;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_MetalDoubleCacheHits)->Threads(1)->Threads(2)->Threads(4)->UseRealTime();

struct SharedMutexMapForBench
{
    std::shared_mutex mutex;
    std::unordered_map<uint32_t, const int*> map;
};

SharedMutexMapForBench& SharedMutexMapBench()
{
    static SharedMutexMapForBench* s_Map = [] {
        auto* map = new SharedMutexMapForBench();
        for (uint32_t i = 0; i < kMetalBenchKeys; ++i)
            map->map[i] = &kMetalBenchValues[i];
        return map;
    }();
    return *s_Map;
}

void BM_SharedMutexMapHits(benchmark::State& state)
{
    SharedMutexMapForBench& shared = SharedMutexMapBench();
    uint32_t i = uint32_t(state.thread_index()) * 37;
    for (auto _ : state)
    {
        std::shared_lock<std::shared_mutex> lock(shared.mutex);
        const int* value = shared.map.find(i % kMetalBenchKeys)->second;
        benchmark::DoNotOptimize(value);
        ++i;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_SharedMutexMapHits)->Threads(1)->Threads(2)->Threads(4)->UseRealTime();

void BM_MetalCommandBufferCommit(benchmark::State& state)
{
    MetalStandInSetProfile(MetalDeviceProfile());
    MTLTextureDescriptor descriptor = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatBGRA8Unorm, 64, 64, false);
    descriptor.usage = MTLTextureUsageRenderTarget;
    MetalRef<MTLTexture> target = MetalRef<MTLTexture>::Adopt(HostMetalDevice()->newTextureWithDescriptor(descriptor));
    MTLRenderPassDescriptor pass;
    MTLRenderPassColorAttachmentDescriptor attachment;
    attachment.texture = target.Get();
    attachment.loadAction = MTLLoadActionClear;
    attachment.storeAction = MTLStoreActionStore;
    pass.setColorAttachment(0, attachment);
    for (auto _ : state)
    {
        void* pool = objc_autoreleasePoolPush();
        MTLCommandBuffer* buffer = HostMainDisplayCommandQueue()->commandBuffer();
        buffer->renderCommandEncoderWithDescriptor(pass)->endEncoding();
        buffer->commit();
        objc_autoreleasePoolPop(pool);
    }
}
BENCHMARK(BM_MetalCommandBufferCommit);

constexpr int kMetalDrawsPerRun = 10000;

GpuProgram* MakeMetalBenchProgram(int32_t type, int variant)
{
    const std::string source = "struct AppData { float2 pos [[attribute(0)]]; };\n"
                               "struct VOut { float4 pos [[position]]; };\n"
                               "vertex VOut vert" + std::to_string(variant) + "(AppData in [[stage_in]]) { VOut o; return o; }\n"
                               "fragment half4 frag" + std::to_string(variant) + "(VOut in [[stage_in]]) { return half4(1); }\n";
    const std::string entry = (type == 23 ? "vert" : "frag") + std::to_string(variant);
    std::vector<uint8_t> blob(4);
    const uint32_t sourceOffset = uint32_t(4 + entry.size() + 1);
    std::memcpy(blob.data(), &sourceOffset, 4);
    blob.insert(blob.end(), entry.begin(), entry.end());
    blob.push_back(0);
    blob.insert(blob.end(), source.begin(), source.end());
    return CreateGpuProgramMetal(type, blob.data(), blob.size());
}

void BM_MetalDrawsStandIn(benchmark::State& state)
{
    ResetGraphicsCaps();
    MetalDeviceProfile profile;
    profile.screenWidth = 64;
    profile.screenHeight = 64;
    MetalStandInSetProfile(profile);
    void* pool = objc_autoreleasePoolPush();
    GfxDeviceMetal* device = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
    RenderSurfaceBase* target = device->CreateRenderColorSurface(device->CreateTextureID(), 256, 256, 1, 1, 2, 0, 0);
    GfxRenderTargetSetup setup{};
    setup.color[0] = target;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    std::unique_ptr<GpuProgram> programs[3][2];
    for (int i = 0; i < 3; ++i)
    {
        programs[i][0].reset(MakeMetalBenchProgram(23, i));
        programs[i][1].reset(MakeMetalBenchProgram(24, i));
    }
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
    const int stride = 8;
    DrawBuffersRange range;
    range.vertexCount = 3;
    const bool withValues = state.range(0) != 0;
    GpuProgramParameters parameters;
    GpuProgramConstantBuffer constants;
    constants.name = 5;
    constants.size = 208;
    constants.bindIndex = 0;
    constants.usage = 1;
    constants.values.push_back({9, 0, 0, kShaderParamFloat, 1, 4, 0});
    parameters.constantBuffers.push_back(constants);
    const int64_t key = int64_t(uint64_t(208) << 32 | 5);
    parameters.perDrawMatrices[0] = {16, 4, 4, key, 0};
    parameters.perDrawMatrices[1] = {80, 4, 4, key, 0};
    parameters.perDrawMatrices[5] = {144, 4, 4, key, 0};
    // Six stage blocks of a size word each; the vertex one: no loose values, the float4 run, no
    // textures, buffers or samplers.
    const uint32_t blockWords[] = {0, 40, 0xFFFF, 1u << 16, 0x3F800000, 0, 0, 0x3F800000, 0xFFFF, 0, 0xFFFFFFFF, 0, 0, 0, 0, 0};
    const GpuProgramParameters* boundParameters[6] = {nullptr, withValues ? &parameters : nullptr};
    Matrix4x4f world;
    for (auto _ : state)
    {
        void* framePool = objc_autoreleasePoolPush();
        device->BeginFrame();
        device->SetRenderTargets(setup);
        for (int i = 0; i < kMetalDrawsPerRun; ++i)
        {
            GpuProgram* bound[6] = {nullptr, programs[i % 3][0].get(), programs[i % 3][1].get()};
            device->SetShadersThreadable(bound, boundParameters, withValues ? reinterpret_cast<const uint8_t*>(blockWords) : nullptr);
            device->SetBlendState(blends[i & 1]);
            world.m_Data[12] = float(i);
            device->SetWorldMatrix(world);
            device->DrawBuffers(nullptr, 2, &vertices, &stride, 1, &range, 1, declaration);
        }
        device->SubmitAndWait();
        device->EndFrame();
        objc_autoreleasePoolPop(framePool);
    }
    state.counters["ns_per_draw"] =
        benchmark::Counter(double(kMetalDrawsPerRun) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);

    device->SetShadersThreadable(nullptr, nullptr, nullptr);
    device->DeleteBuffer(vertices);
    setup.color[0] = device->GetBackBufferColorSurface();
    device->SetRenderTargets(setup);
    device->DestroyRenderSurface(target);
    REDER_DELETE(device, kMemGfxDevice);
    objc_autoreleasePoolPop(pool);
}
BENCHMARK(BM_MetalDrawsStandIn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
