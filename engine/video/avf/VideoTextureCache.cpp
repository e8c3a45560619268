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
std::vector<TextureCache*>& LiveCaches()
{
    static std::vector<TextureCache*> s_Caches;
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

TextureCache* CreateTextureCache(int32_t renderer)
{
    if (renderer == kGfxRendererMetal)
        return new TextureCacheImp<true>();
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLCore)
        return new TextureCacheImp<false>();
    return nullptr;
}

TextureCache::TextureCache(bool metal) : m_Metal(metal)
{
    if (s_Platform != nullptr)
        m_PlatformCache = s_Platform->createCache(metal);
    LiveCaches().push_back(this);
}

TextureCache::~TextureCache()
{
    if (m_PlatformCache != nullptr)
        s_Platform->destroyCache(m_PlatformCache);
    std::vector<TextureCache*>& caches = LiveCaches();
    caches.erase(std::remove(caches.begin(), caches.end(), this), caches.end());
}

void DestroyTextureCacheAfterGPU(TextureCache* cache)
{
    delete cache;
}

uintptr_t TextureCache::CreateTexture(void* pixelBuffer, uint32_t width, uint32_t height)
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

void TextureCache::ReleaseTexture(uintptr_t)
{
    if (!m_Entries.empty())
        m_Entries.back().nativeTexture = 0;
    CallAfterGPU(&TextureCache::ReleaseOldest);
}

void TextureCache::ReleaseOldest(TextureCache* cache)
{
    if (cache->m_Entries.empty())
        return;
    const TextureCacheEntry oldest = cache->m_Entries.front();
    cache->m_Entries.pop_front();
    if (s_Platform == nullptr)
        return;
    if (oldest.platformTexture != nullptr)
        s_Platform->releaseTexture(oldest.platformTexture);
    s_Platform->releasePixelBuffer(oldest.pixelBuffer);
}

void TextureCache::CallAfterGPU(AfterGPUCallback callback)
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

bool TextureCache::Poll(GfxDevice* device)
{
    // In order only: a later fence that passed waits for the older ones.
    while (!m_Releases.empty() && (device == nullptr || device->IsCPUFencePassed(m_Releases.front().fence)))
    {
        const AfterGPUCallback callback = m_Releases.front().callback;
        m_Releases.pop_front();
        callback(this);
        if (callback == &DestroyTextureCacheAfterGPU)
            return true;
    }
    return false;
}

void PollVideoTextureCaches()
{
    GfxDevice* device = GetGfxDevice();
    std::vector<TextureCache*>& caches = LiveCaches();
    for (size_t i = 0; i < caches.size();)
    {
        TextureCache* cache = caches[i];
        if (!cache->Poll(device))
            ++i;
    }
}
