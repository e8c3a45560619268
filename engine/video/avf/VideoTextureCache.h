// Pixel buffers of the platform player as GPU textures without a copy: the platform's texture
// cache of the active graphics API wraps each buffer, and the buffer and its wrapper stay alive
// until the GPU has finished every command that may read them. Each release waits for the GPU
// to finish the commands issued before it (Metal: the command buffer's completion; the GL family:
// a fence sync the device polls) and runs in order, on whichever thread tells of that; beyond 32
// waiting the device is flushed, beyond 64 the caller waits for the GPU.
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
    // The GPU finished the request's commands: it runs with every finished one after it, once the
    // older ones have run.
    static void OnGPUCompleted(void* request);
    void CompleteInOrder(DeferredRelease& request);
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

// Main thread, once a frame: the device looks at the GPU fences the releases wait on.
void PollVideoTextureCaches();
