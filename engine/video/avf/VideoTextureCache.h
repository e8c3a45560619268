// Pixel buffers of the platform player as GPU textures without a copy: the platform's texture
// cache of the active graphics API wraps each buffer, and the buffer and its wrapper stay alive
// until the GPU has finished every command that may read them. Releases wait in order for a GPU
// fence each; beyond 32 waiting the device is flushed, beyond 64 the caller waits for the GPU.
#pragma once
#include <cstdint>
#include <deque>
#include <list>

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

    uint64_t GetEntryCount() const { return m_Entries.size(); }
    int32_t GetPendingCount() const { return int32_t(m_Releases.size()); }

protected:
    explicit TextureCache(bool metal);
    virtual ~TextureCache();

private:
    // Runs the releases whose GPU work is done, oldest first; true when the cache destroyed itself.
    bool Poll(GfxDevice* device);
    static void ReleaseOldest(TextureCache* cache);

    friend void PollVideoTextureCaches();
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
        int fence;
    };

    void* m_PlatformCache = nullptr;
    bool m_Upright = false;
    bool m_Metal = false;
    std::list<TextureCacheEntry> m_Entries;
    std::deque<DeferredRelease> m_Releases;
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

// Main thread, once a frame: every cache runs the releases the GPU has finished with.
void PollVideoTextureCaches();
