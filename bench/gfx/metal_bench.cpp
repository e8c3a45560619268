// The Metal back end's lock-free cache and command submission on the Linux stand-in.
// - GfxDoubleCache hit lookups (items per second, the total over all threads) on 1, 2 and 4
//   threads over 256 known keys, beside a std::unordered_map behind a std::shared_mutex taken
//   shared for each read.
// - One command-buffer commit with one render pass ("ns" per commit), the stand-in's GPU running
//   the pass's clear at commit.
#include <benchmark/benchmark.h>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include "engine/gfx/metal/HostMetal.h"
#include "engine/gfx/metal/MetalApi.h"
#include "engine/shaders/GfxDoubleCache.h"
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
} // namespace
