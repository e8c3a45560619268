#include <gtest/gtest.h>
#include <algorithm>
#include <utility>
#include <vector>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/video/avf/VideoTextureCache.h"

namespace
{
// A threaded device: inserted callbacks wait for the device thread, which the test runs; it notes at
// which pending count it was asked to flush or to wait.
class DeviceThreadDevice final : public GfxDeviceNull
{
public:
    void InsertCustomMarkerCallback(GfxPluginCallback callback, int eventId, void* data, int) override { queued.push_back({callback, eventId, data}); }
    void FinishRendering() override { flushes.push_back(int(queued.size()) + 1); }
    void SubmitAndWait() override { waits.push_back(int(queued.size()) + 1); }
    void RunDeviceThread()
    {
        for (size_t i = 0; i < queued.size(); ++i)
            queued[i].callback(queued[i].eventId, queued[i].data);
        queued.clear();
    }

    struct Queued
    {
        GfxPluginCallback callback;
        int eventId;
        void* data;
    };
    std::vector<Queued> queued;
    std::vector<int> flushes, waits;
};

// The GPU: Metal completion handlers and GL fence syncs, numbered from 1 in the order the device
// thread asked for them; the test finishes them in any order.
struct FakeGPU
{
    static inline std::vector<std::pair<void (*)(void*), void*>> handlers;
    static inline std::vector<bool> passed;
    static inline std::vector<uintptr_t> deletedFences;

    static void AddCompletedHandler(void (*handler)(void*), void* data) { handlers.push_back({handler, data}); }
    static void* InsertFence() { return passed.push_back(false), reinterpret_cast<void*>(uintptr_t(passed.size())); }
    static bool IsPassed(void* fence) { return passed[reinterpret_cast<uintptr_t>(fence) - 1]; }
    static void DeleteFence(void* fence) { deletedFences.push_back(reinterpret_cast<uintptr_t>(fence)); }
    static void Reset()
    {
        handlers.clear();
        passed.clear();
        deletedFences.clear();
    }
};

// The platform cache: buffers and wrappers are numbers; a buffer numbered 0 is refused.
struct FakePlatform
{
    static inline std::vector<uintptr_t> releasedBuffers, releasedWrappers;
    static inline int caches = 0, flushes = 0;
    static inline bool metalCache = false;

    static void* CreateCache(bool metal) { return metal && !metalCache ? nullptr : (++caches, reinterpret_cast<void*>(uintptr_t(0xCAC4E))); }
    static void DestroyCache(void*) { --caches; }
    static void Flush(void*) { ++flushes; }
    static bool CreateTexture(void*, void* buffer, uint32_t, uint32_t, uintptr_t& native, void*& wrapper)
    {
        if (buffer == nullptr || reinterpret_cast<uintptr_t>(buffer) % 1000 == 0)
            return false;
        native = reinterpret_cast<uintptr_t>(buffer) + 100;
        wrapper = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(buffer) + 200);
        return true;
    }
    static void ReleaseWrapper(void* wrapper) { releasedWrappers.push_back(reinterpret_cast<uintptr_t>(wrapper)); }
    static void ReleaseBuffer(void* buffer) { releasedBuffers.push_back(reinterpret_cast<uintptr_t>(buffer)); }
    static void Size(void*, uint32_t& width, uint32_t& height) { width = 64, height = 32; }
};

const VideoTextureCachePlatform kFakePlatform = {&FakePlatform::CreateCache, &FakePlatform::DestroyCache, &FakePlatform::Flush,
                                                 &FakePlatform::CreateTexture, &FakePlatform::ReleaseWrapper, &FakePlatform::ReleaseBuffer,
                                                 &FakePlatform::Size,          &FakeGPU::AddCompletedHandler, &FakeGPU::InsertFence,
                                                 &FakeGPU::IsPassed,           &FakeGPU::DeleteFence};

void* Buffer(uintptr_t n)
{
    return reinterpret_cast<void*>(n);
}

class VideoTextureCacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetGfxDevice();
        SetGfxDevice(&m_Device);
        SetVideoTextureCachePlatform(&kFakePlatform);
        FakePlatform::releasedBuffers.clear();
        FakePlatform::releasedWrappers.clear();
        FakePlatform::caches = 0;
        FakePlatform::metalCache = false;
        FakeGPU::Reset();
    }
    void TearDown() override
    {
        SetVideoTextureCachePlatform(nullptr);
        SetGfxDevice(m_Previous);
    }

    // One frame: a texture over buffer n, drawn, then handed back.
    void Frame(TextureCache& cache, uintptr_t n)
    {
        const uintptr_t native = cache.CreateTexture(Buffer(n), 64, 64);
        ASSERT_EQ(native, n + 100);
        cache.ReleaseTexture(native);
    }
    // The GPU finished the work before the n-th request (from 1); a GL fence is seen at the next
    // poll.
    void Finish(size_t n)
    {
        m_Device.RunDeviceThread();
        if (n <= FakeGPU::handlers.size())
        {
            auto& [handler, data] = FakeGPU::handlers[n - 1];
            if (handler != nullptr)
                std::exchange(handler, nullptr)(data);
        }
        if (n <= FakeGPU::passed.size())
            FakeGPU::passed[n - 1] = true;
        PollVideoTextureCaches();
        m_Device.RunDeviceThread();
    }
    void FinishAll()
    {
        m_Device.RunDeviceThread();
        for (size_t n = 1; n <= FakeGPU::handlers.size() || n <= FakeGPU::passed.size(); ++n)
            Finish(n);
    }

    DeviceThreadDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};

TEST_F(VideoTextureCacheTest, CachesExistForMetalAndTheOpenGLFamilyOnly)
{
    for (int32_t renderer : {4, 0, 2, 21})
        EXPECT_EQ(CreateTextureCache(renderer), nullptr) << renderer;
    for (int32_t renderer : {8, 11, 17, 16})
    {
        TextureCache* cache = CreateTextureCache(renderer);
        ASSERT_NE(cache, nullptr) << renderer;
        EXPECT_EQ(cache->IsMetal(), renderer == 16);
        EXPECT_FALSE(cache->IsTextureUpright());
        cache->CallAfterGPU(&DestroyTextureCacheAfterGPU);
    }
    EXPECT_EQ(FakePlatform::caches, 3) << "the GL family's caches wait for the GPU";
    FinishAll();
    EXPECT_EQ(FakePlatform::caches, 0);
}

TEST_F(VideoTextureCacheTest, RefusedBuffersAreReleasedAtOnce)
{
    // The Metal cache has no platform cache here; the GL one refuses buffer 1000.
    TextureCache* metal = CreateTextureCache(16);
    EXPECT_EQ(metal->CreateTexture(Buffer(7), 64, 64), 0u);
    TextureCache* gl = CreateTextureCache(11);
    EXPECT_EQ(gl->CreateTexture(Buffer(1000), 64, 64), 0u);
    EXPECT_EQ(gl->GetEntryCount(), 0u);
    EXPECT_EQ(FakePlatform::releasedBuffers, (std::vector<uintptr_t>{7, 1000}));
    metal->CallAfterGPU(&DestroyTextureCacheAfterGPU);
    gl->CallAfterGPU(&DestroyTextureCacheAfterGPU);
    FinishAll();
}

TEST_F(VideoTextureCacheTest, ReleasesWaitForTheGPUInOrder)
{
    FakePlatform::metalCache = true;
    for (int32_t renderer : {16, 11})
    {
        SCOPED_TRACE(renderer);
        FakeGPU::Reset();
        FakePlatform::releasedBuffers.clear();
        FakePlatform::releasedWrappers.clear();
        TextureCache* cache = CreateTextureCache(renderer);
        Frame(*cache, 1);
        Frame(*cache, 2);
        EXPECT_EQ(cache->GetPendingCount(), 2);
        // The wait starts on the device thread, after the commands that draw the frames.
        EXPECT_TRUE(FakeGPU::handlers.empty() && FakeGPU::passed.empty());
        m_Device.RunDeviceThread();
        EXPECT_EQ(FakeGPU::handlers.size() + FakeGPU::passed.size(), 2u);
        // Frames polled while the GPU still reads them stay.
        PollVideoTextureCaches();
        m_Device.RunDeviceThread();
        EXPECT_TRUE(FakePlatform::releasedBuffers.empty());
        // The second frame's work finishing first releases nothing: the oldest goes first.
        Finish(2);
        EXPECT_TRUE(FakePlatform::releasedBuffers.empty());
        Finish(1);
        EXPECT_EQ(FakePlatform::releasedBuffers, (std::vector<uintptr_t>{1, 2}));
        EXPECT_EQ(FakePlatform::releasedWrappers, (std::vector<uintptr_t>{201, 202}));
        EXPECT_EQ(cache->GetEntryCount(), 0u);
        EXPECT_EQ(cache->GetPendingCount(), 0);
        EXPECT_EQ(FakeGPU::deletedFences, renderer == 11 ? (std::vector<uintptr_t>{1, 2}) : std::vector<uintptr_t>{});

        // Destroying while a frame is drawn: the cache goes after that frame's release.
        Frame(*cache, 3);
        cache->CallAfterGPU(&DestroyTextureCacheAfterGPU);
        Finish(4);
        EXPECT_EQ(FakePlatform::caches, 1);
        Finish(3);
        EXPECT_EQ(FakePlatform::releasedBuffers.back(), 3u);
        EXPECT_EQ(FakePlatform::caches, 0);
    }
}

TEST_F(VideoTextureCacheTest, ManyFramesInFlightFlushThenWait)
{
    const struct
    {
        int frames;
        std::vector<int> flushes, waits;
    } cases[] = {
        {40, {33, 34, 35, 36, 37, 38, 39, 40}, {}},
        {70, {33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64},
         {65, 66, 67, 68, 69, 70}},
    };
    for (const auto& c : cases)
    {
        DeviceThreadDevice device;
        SetGfxDevice(&device);
        TextureCache* cache = CreateTextureCache(11);
        for (int i = 1; i <= c.frames; ++i)
            Frame(*cache, uintptr_t(i));
        EXPECT_EQ(device.flushes, c.flushes) << c.frames;
        EXPECT_EQ(device.waits, c.waits) << c.frames;
        cache->CallAfterGPU(&DestroyTextureCacheAfterGPU);
        device.RunDeviceThread();
        std::fill(FakeGPU::passed.begin(), FakeGPU::passed.end(), true);
        PollVideoTextureCaches();
        device.RunDeviceThread();
        EXPECT_EQ(FakePlatform::caches, 0);
        FakeGPU::Reset();
    }
    SetGfxDevice(&m_Device);
}
}
