#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include "engine/gfx/GfxDeviceSetup.h"
#include "engine/gfx/null/GfxDeviceNull.h"
#include "engine/video/avf/VideoTextureCache.h"

namespace
{
// A device whose GPU finishes the work before each inserted callback when the test says, and which
// notes at which pending count it was asked to flush or to wait.
class CompletionDevice final : public GfxDeviceNull
{
public:
    void InsertGPUCompletionCallback(GfxGPUCompletionCallback callback, void* data) override { inFlight.push_back({callback, data}); }
    void FinishRendering() override { flushes.push_back(int(inFlight.size()) + 1); }
    void SubmitAndWait() override { waits.push_back(int(inFlight.size()) + 1); }
    // The GPU finished the work before the n-th callback (from 1).
    void Complete(size_t n)
    {
        auto& [callback, data] = inFlight[n - 1];
        if (callback != nullptr)
            std::exchange(callback, nullptr)(data);
    }
    void CompleteAll()
    {
        for (size_t n = 1; n <= inFlight.size(); ++n)
            Complete(n);
    }

    std::vector<std::pair<GfxGPUCompletionCallback, void*>> inFlight;
    std::vector<int> flushes, waits;
};

// The platform cache: buffers and wrappers are numbers; a buffer numbered 0 is refused.
struct FakePlatform
{
    static inline std::vector<uintptr_t> releasedBuffers, releasedWrappers;
    static inline int caches = 0, flushes = 0;

    static void* CreateCache(bool metal) { return metal ? nullptr : (++caches, reinterpret_cast<void*>(uintptr_t(0xCAC4E))); }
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
                                                 &FakePlatform::Size};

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

    CompletionDevice m_Device;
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
    m_Device.CompleteAll();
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
    m_Device.CompleteAll();
}

TEST_F(VideoTextureCacheTest, ReleasesWaitForTheGPUInOrder)
{
    TextureCache* cache = CreateTextureCache(11);
    Frame(*cache, 1);
    Frame(*cache, 2);
    EXPECT_EQ(cache->GetPendingCount(), 2);
    // Frames polled while the GPU still reads them stay.
    PollVideoTextureCaches();
    EXPECT_TRUE(FakePlatform::releasedBuffers.empty());
    // The second frame's work finishing first releases nothing: the oldest goes first.
    m_Device.Complete(2);
    EXPECT_TRUE(FakePlatform::releasedBuffers.empty());
    m_Device.Complete(1);
    EXPECT_EQ(FakePlatform::releasedBuffers, (std::vector<uintptr_t>{1, 2}));
    EXPECT_EQ(FakePlatform::releasedWrappers, (std::vector<uintptr_t>{201, 202}));
    EXPECT_EQ(cache->GetEntryCount(), 0u);
    EXPECT_EQ(cache->GetPendingCount(), 0);

    // Destroying while a frame is drawn: the cache goes after that frame's release.
    Frame(*cache, 3);
    cache->CallAfterGPU(&DestroyTextureCacheAfterGPU);
    m_Device.Complete(4);
    EXPECT_EQ(FakePlatform::caches, 1);
    m_Device.Complete(3);
    EXPECT_EQ(FakePlatform::releasedBuffers.back(), 3u);
    EXPECT_EQ(FakePlatform::caches, 0);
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
        CompletionDevice device;
        SetGfxDevice(&device);
        TextureCache* cache = CreateTextureCache(11);
        for (int i = 1; i <= c.frames; ++i)
            Frame(*cache, uintptr_t(i));
        EXPECT_EQ(device.flushes, c.flushes) << c.frames;
        EXPECT_EQ(device.waits, c.waits) << c.frames;
        cache->CallAfterGPU(&DestroyTextureCacheAfterGPU);
        device.CompleteAll();
        EXPECT_EQ(FakePlatform::caches, 0);
    }
    SetGfxDevice(&m_Device);
}
}
