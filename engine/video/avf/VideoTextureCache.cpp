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

// The GL family's caches, whose fences the once-a-frame poll looks at.
std::mutex s_PolledLock;
std::vector<TextureCache*> s_PolledCaches;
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
    if (!metal)
    {
        std::lock_guard<std::mutex> guard(s_PolledLock);
        s_PolledCaches.push_back(this);
    }
}

TextureCache::~TextureCache()
{
    if (!m_Metal)
    {
        std::lock_guard<std::mutex> guard(s_PolledLock);
        s_PolledCaches.erase(std::find(s_PolledCaches.begin(), s_PolledCaches.end(), this));
    }
    if (m_PlatformCache != nullptr)
        s_Platform->destroyCache(m_PlatformCache);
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
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Entries.push_back({native, pixelBuffer, wrapper});
    return native;
}

void TextureCache::ReleaseTexture(uintptr_t)
{
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!m_Entries.empty())
            m_Entries.back().nativeTexture = 0;
    }
    CallAfterGPU(&TextureCache::ReleaseOldest);
}

void TextureCache::ReleaseOldest(TextureCache* cache)
{
    TextureCacheEntry oldest;
    {
        std::lock_guard<std::mutex> guard(cache->m_Lock);
        if (cache->m_Entries.empty())
            return;
        oldest = cache->m_Entries.front();
        cache->m_Entries.pop_front();
    }
    // Outside the lock: the platform's releases.
    if (s_Platform == nullptr)
        return;
    if (oldest.platformTexture != nullptr)
        s_Platform->releaseTexture(oldest.platformTexture);
    s_Platform->releasePixelBuffer(oldest.pixelBuffer);
}

void TextureCache::CallAfterGPU(AfterGPUCallback callback)
{
    GfxDevice* device = GetGfxDevice();
    const int32_t pending = GetPendingCount() + 1;
    // Bounded frames in flight: first push the commands on, then wait for the GPU.
    if (device != nullptr && pending > kWaitAbove)
        device->SubmitAndWait();
    else if (device != nullptr && pending > kFlushAbove)
        device->FinishRendering();
    DeferredRelease* request = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Releases.push_back({callback, this, false, nullptr});
        request = &m_Releases.back();
    }
    // After every command issued so far, the draws that read the texture included; without a
    // device nothing is in flight.
    if (device != nullptr)
        device->InsertCustomMarkerCallback(&TextureCache::WaitOnDeviceThread, 0, request, 0);
    else
        OnGPUCompleted(request);
}

void TextureCache::WaitOnDeviceThread(int, void* data)
{
    DeferredRelease& request = *static_cast<DeferredRelease*>(data);
    TextureCache& cache = *request.cache;
    if (cache.m_Metal && s_Platform != nullptr && s_Platform->addCompletedHandler != nullptr)
        return s_Platform->addCompletedHandler(&TextureCache::OnGPUCompleted, &request);
    void* fence = !cache.m_Metal && s_Platform != nullptr && s_Platform->insertFenceSync != nullptr ? s_Platform->insertFenceSync() : nullptr;
    if (fence == nullptr)
        return OnGPUCompleted(&request);
    std::lock_guard<std::mutex> guard(cache.m_Lock);
    request.fence = fence;
}

void TextureCache::OnGPUCompleted(void* request)
{
    DeferredRelease& release = *static_cast<DeferredRelease*>(request);
    release.cache->CompleteInOrder(&release);
}

void TextureCache::PollFencesOnDeviceThread(int, void*)
{
    // Only this thread destroys a GL family cache while a device exists, each inside its own poll.
    std::vector<TextureCache*> caches;
    {
        std::lock_guard<std::mutex> guard(s_PolledLock);
        caches = s_PolledCaches;
    }
    for (TextureCache* cache : caches)
        cache->CompleteInOrder(nullptr);
}

void TextureCache::CompleteInOrder(DeferredRelease* request)
{
    bool destroy = false;
    {
        std::lock_guard<std::mutex> order(m_CompletionLock);
        std::vector<AfterGPUCallback> due;
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            if (request != nullptr)
                request->done = true;
            while (!m_Releases.empty() && (m_Releases.front().done || PassFence(m_Releases.front())))
            {
                due.push_back(m_Releases.front().callback);
                m_Releases.pop_front();
            }
        }
        // The destruction is asked for last: nothing follows it.
        for (AfterGPUCallback callback : due)
        {
            if (callback == &DestroyTextureCacheAfterGPU)
                destroy = true;
            else
                callback(this);
        }
    }
    if (destroy)
        DestroyTextureCacheAfterGPU(this);
}

uint64_t TextureCache::GetEntryCount() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Entries.size();
}

int32_t TextureCache::GetPendingCount() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return int32_t(m_Releases.size());
}

// A fence the GPU has passed goes; a request whose fence is not made yet still waits.
bool TextureCache::PassFence(DeferredRelease& request)
{
    if (request.fence == nullptr || s_Platform == nullptr || !s_Platform->isFenceSyncPassed(request.fence))
        return false;
    s_Platform->deleteFenceSync(request.fence);
    request.fence = nullptr;
    return true;
}

void PollVideoTextureCaches()
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    {
        std::lock_guard<std::mutex> guard(s_PolledLock);
        if (s_PolledCaches.empty())
            return;
    }
    device->InsertCustomMarkerCallback(&TextureCache::PollFencesOnDeviceThread, 0, nullptr, 0);
}
