// Pixel buffers of the platform player as GPU textures without a copy: the platform's texture
// cache of the active graphics API wraps each buffer, and the buffer and its wrapper stay alive
// until the GPU has finished every command that may read them. Each release is handed to the
// device thread after the commands issued before it; there it waits for the GPU (Metal: the
// command buffer's completion handler; the GL family: a fence sync polled once a frame) and runs in
// order, on whichever thread tells of that. Beyond 32 waiting the device is flushed, beyond 64 the
// caller waits for the GPU.
#pragma once
#include <cstdint>
#include <list>
#include <mutex>

class GfxDevice;

// What the platform's CoreVideo texture caches do; installed by the host, absent elsewhere.
struct VideoTextureCachePlatform
{
    // Null when the API has no cache here.
    void* (*createCache)(bool metal);
    void (*destroyCache)(void* cache);
    void (*flushCache)(void* cache);
    // A BGRA texture over the buffer: its API object (GL name or Metal texture) and the wrapper.
    bool (*createTexture)(void* cache, void* pixelBuffer, uint32_t width, uint32_t height, uintptr_t& nativeTexture, void*& platformTexture);
    void (*releaseTexture)(void* platformTexture);
    void (*releasePixelBuffer)(void* pixelBuffer);
    void (*getPixelBufferSize)(void* pixelBuffer, uint32_t& width, uint32_t& height);
    // On the device thread. Metal: end an open render pass and call the handler once the current
    // command buffer has completed. The GL family: a fence sync after the commands issued so far,
    // whether the GPU has passed it (no waiting), its deletion. Absent: nothing waits on the GPU.
    void (*addCompletedHandler)(void (*handler)(void* data), void* data);
    void* (*insertFenceSync)();
    bool (*isFenceSyncPassed)(void* sync);
    void (*deleteFenceSync)(void* sync);
};
void SetVideoTextureCachePlatform(const VideoTextureCachePlatform* platform);
const VideoTextureCachePlatform* GetVideoTextureCachePlatform();

class TextureCache
{
public:
    using AfterGPUCallback = void (*)(TextureCache* cache);

    bool IsMetal() const { return m_Metal; }
    bool IsTextureUpright() const { return m_Upright; }
    // Takes the caller's reference to the buffer; 0 when no texture could be made of it (the
    // buffer is released then).
    uintptr_t CreateTexture(void* pixelBuffer, uint32_t width, uint32_t height);
    // The frame drawn from the newest texture is in flight: once the GPU is done, the oldest
    // texture and its buffer go.
    void ReleaseTexture(uintptr_t nativeTexture);
    void CallAfterGPU(AfterGPUCallback callback);

    uint64_t GetEntryCount() const;
    int32_t GetPendingCount() const;

protected:
    explicit TextureCache(bool metal);
    virtual ~TextureCache();

private:
    struct DeferredRelease;
    // Device thread: the request waits for the GPU from here.
    static void WaitOnDeviceThread(int eventId, void* request);
    // The GPU finished the request's commands: it runs with every finished one after it, once the
    // older ones have run.
    static void OnGPUCompleted(void* request);
    // Null: no request newly done, only the GL family's fences are looked at (device thread).
    void CompleteInOrder(DeferredRelease* request);
    bool PassFence(DeferredRelease& request);
    friend void PollVideoTextureCaches();
    static void PollFencesOnDeviceThread(int eventId, void* data);
    static void ReleaseOldest(TextureCache* cache);
    friend void DestroyTextureCacheAfterGPU(TextureCache* cache);

    struct TextureCacheEntry
    {
        uintptr_t nativeTexture;
        void* pixelBuffer;
        void* platformTexture;
    };
    struct DeferredRelease
    {
        AfterGPUCallback callback;
        TextureCache* cache;
        bool done;
        void* fence;   // the GL family's, made on the device thread
    };

    void* m_PlatformCache = nullptr;
    bool m_Upright = false;
    bool m_Metal = false;
    // Both lists are shared with the thread that tells of the GPU's completions.
    mutable std::mutex m_Lock;
    std::list<TextureCacheEntry> m_Entries;
    std::list<DeferredRelease> m_Releases;   // stable: the device holds a pointer to each
    // Held while finished requests run, so that two completions cannot interleave their order.
    std::mutex m_CompletionLock;
};

// Metal (true) or the OpenGL family (false): the platform cache of that API.
template <bool Metal>
class TextureCacheImp final : public TextureCache
{
public:
    TextureCacheImp() : TextureCache(Metal) {}
};

// Metal (renderer 16) or the OpenGL family (8, 11, 17); null for any other renderer.
TextureCache* CreateTextureCache(int32_t renderer);
// Frees the cache. Only ever passed to CallAfterGPU, so that every release asked for before runs
// first.
void DestroyTextureCacheAfterGPU(TextureCache* cache);

// Main thread, once a frame: the GL family's caches look at their fences on the device thread.
void PollVideoTextureCaches();
