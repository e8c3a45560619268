#include "engine/video/avf/VideoTextureCache.h"

#include <algorithm>
#include <vector>
#include "engine/gfx/GfxDevice.h"
#include "engine/gfx/GfxDeviceSetup.h"

namespace
{
constexpr int32_t kFlushAbove = 32;
constexpr int32_t kWaitAbove = 64;

const VideoTextureCachePlatform* s_Platform = nullptr;

// Caches with releases still to run, polled from the main thread.
std::vector<VideoTextureCache*>& LiveCaches()
{
    static std::vector<VideoTextureCache*> s_Caches;
    return s_Caches;
}
}

void SetVideoTextureCachePlatform(const VideoTextureCachePlatform* platform)
{
    s_Platform = platform;
}

const VideoTextureCachePlatform* GetVideoTextureCachePlatform()
{
    return s_Platform;
}

VideoTextureCache* VideoTextureCache::Create(int32_t renderer)
{
    if (renderer == kGfxRendererMetal)
        return new VideoTextureCache(true);
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore)
        return new VideoTextureCache(false);
    return nullptr;
}

VideoTextureCache::VideoTextureCache(bool metal) : m_Metal(metal)
{
    if (s_Platform != nullptr)
        m_PlatformCache = s_Platform->createCache(metal);
    LiveCaches().push_back(this);
}

VideoTextureCache::~VideoTextureCache()
{
    if (m_PlatformCache != nullptr)
        s_Platform->destroyCache(m_PlatformCache);
    std::vector<VideoTextureCache*>& caches = LiveCaches();
    caches.erase(std::remove(caches.begin(), caches.end(), this), caches.end());
}

void VideoTextureCache::DestroyAfterGPU(VideoTextureCache* cache)
{
    if (cache != nullptr)
        cache->CallAfterGPU(nullptr);
}

uintptr_t VideoTextureCache::CreateTexture(void* pixelBuffer, uint32_t width, uint32_t height)
{
    if (m_PlatformCache == nullptr)
    {
        if (s_Platform != nullptr && pixelBuffer != nullptr)
            s_Platform->releasePixelBuffer(pixelBuffer);
        return 0;
    }
    // Textures the cache recycled since the last frame are reclaimed first.
    s_Platform->flushCache(m_PlatformCache);
    uintptr_t native = 0;
    void* wrapper = nullptr;
    if (!s_Platform->createTexture(m_PlatformCache, pixelBuffer, width, height, native, wrapper) || native == 0)
    {
        if (wrapper != nullptr)
            s_Platform->releaseTexture(wrapper);
        s_Platform->releasePixelBuffer(pixelBuffer);
        return 0;
    }
    m_Entries.push_back({native, pixelBuffer, wrapper});
    return native;
}

void VideoTextureCache::ReleaseTexture(uintptr_t)
{
    if (!m_Entries.empty())
        m_Entries.back().nativeTexture = 0;
    CallAfterGPU(&VideoTextureCache::ReleaseOldest);
}

void VideoTextureCache::ReleaseOldest(VideoTextureCache* cache)
{
    if (cache->m_Entries.empty())
        return;
    const Entry oldest = cache->m_Entries.front();
    cache->m_Entries.pop_front();
    if (s_Platform == nullptr)
        return;
    if (oldest.platformTexture != nullptr)
        s_Platform->releaseTexture(oldest.platformTexture);
    s_Platform->releasePixelBuffer(oldest.pixelBuffer);
}

void VideoTextureCache::CallAfterGPU(AfterGPUCallback callback)
{
    GfxDevice* device = GetGfxDevice();
    const int32_t pending = int32_t(m_Releases.size()) + 1;
    // Bounded frames in flight: first push the commands on, then wait for the GPU.
    if (device != nullptr && pending > kWaitAbove)
        device->SubmitAndWait();
    else if (device != nullptr && pending > kFlushAbove)
        device->FinishRendering();
    // The fence follows every command issued so far, the draws that read the texture included.
    m_Releases.push_back({callback, device != nullptr ? device->InsertCPUFence() : 0});
    // Without a device nothing is in flight.
    if (device == nullptr)
        Poll(nullptr);
}

bool VideoTextureCache::Poll(GfxDevice* device)
{
    // In order only: a later fence that passed waits for the older ones.
    while (!m_Releases.empty() && (device == nullptr || device->IsCPUFencePassed(m_Releases.front().fence)))
    {
        const AfterGPUCallback callback = m_Releases.front().callback;
        m_Releases.pop_front();
        if (callback == nullptr)
        {
            delete this;
            return true;
        }
        callback(this);
    }
    return false;
}

void PollVideoTextureCaches()
{
    GfxDevice* device = GetGfxDevice();
    std::vector<VideoTextureCache*>& caches = LiveCaches();
    for (size_t i = 0; i < caches.size();)
    {
        VideoTextureCache* cache = caches[i];
        if (!cache->Poll(device))
            ++i;
    }
}
