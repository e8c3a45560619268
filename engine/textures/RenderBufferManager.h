// Short-lived render textures and GPU buffers for cameras, effects, command buffers and compute:
// a released object waits under its exact description for the next request with the same one
// (last released, first reused) and is destroyed when no request took it for a number of frames.
// Also holds the stereo mode of the camera being rendered, which binding reads.
#pragma once
#include <cstdint>
#include "engine/core/containers/HashMap.h"
#include "engine/core/memory/FixedSizeBlockAllocator.h"
#include "engine/textures/RenderTexture.h"

struct GfxBuffer;

namespace RenderBufferManagerDetail
{
struct TextureEntry
{
    TextureEntry* prev;
    TextureEntry* next;
    uint32_t lastUsedFrame;
    int32_t instanceID;
};

struct BufferEntry
{
    BufferEntry* prev;
    BufferEntry* next;
    uint32_t lastUsedFrame;
    GfxBuffer* buffer;
};

struct BufferKey
{
    uint64_t size;
    uint32_t usage;
    uint32_t stride;
    bool operator==(const BufferKey& other) const = default;
};

// xxHash32 of the key's fields in order, seed 0x8f37154b.
struct DescHash
{
    uint32_t operator()(const RenderTextureDesc& desc) const;
    uint32_t operator()(const BufferKey& key) const;
};
} // namespace RenderBufferManagerDetail

// Request flags of the size-and-format form of GetTemporary.
enum TemporaryRequestFlags : uint32_t
{
    kTempCube = 0x1,
    kTempFromScript = 0x2,
    kTempNoSurfaceHints = 0x4,
    kTempRandomWrite = 0x10,
    kTempArray = 0x20,
    kTempDynamicScale = 0x40,
    kTempBindMS = 0x80,
    kTempMipMap = 0x100,
    kTempNoGenerateMips = 0x200,
};

class RenderBufferManager
{
public:
    RenderBufferManager();
    ~RenderBufferManager();
    RenderBufferManager(const RenderBufferManager&) = delete;
    RenderBufferManager& operator=(const RenderBufferManager&) = delete;

    class Textures
    {
    public:
        // readWrite 1 is linear (no sRGB); width or height <= 0 take the current camera's size.
        RenderTexture* GetTemporary(int width, int height, int32_t depthFormat, int32_t colorFormat, int readWrite, uint32_t requestFlags,
                                    int antiAliasing, int32_t memoryless);
        RenderTexture* GetTemporary(int width, int height, int volumeDepth, int32_t depthFormat, int32_t colorFormat, int readWrite,
                                    uint32_t requestFlags, int antiAliasing, int32_t memoryless);
        RenderTexture* GetTemporary(RenderTextureDesc desc);
        void Release(RenderTexture* texture);

    private:
        friend class RenderBufferManager;
        using Ring = RenderBufferManagerDetail::TextureEntry;
        RenderTexture* TakeFromRing(core::hash_map<RenderTextureDesc, Ring*, RenderBufferManagerDetail::DescHash>::iterator slot);
        void DestroyEntry(Ring* entry);

        core::hash_map<RenderTextureDesc, Ring*, RenderBufferManagerDetail::DescHash> m_Map{MemLabelId(kMemHashMap)};
        Ring m_InUse{};
        FixedSizeBlockAllocator m_Entries;
        uint32_t m_Frame = 0;
        uint32_t m_CreatedCount = 0;
    };

    class Buffers
    {
    public:
        GfxBuffer* GetTemporary(uint64_t size, uint32_t usage, uint32_t stride);
        void Release(GfxBuffer* buffer);

    private:
        friend class RenderBufferManager;
        using Ring = RenderBufferManagerDetail::BufferEntry;
        void DeleteBuffer(GfxBuffer* buffer);

        core::hash_map<RenderBufferManagerDetail::BufferKey, Ring*, RenderBufferManagerDetail::DescHash> m_Map{MemLabelId(kMemHashMap)};
        FixedSizeBlockAllocator m_Entries;
        uint32_t m_Frame = 0;
    };

    Textures& GetTextures() { return m_Textures; }
    Buffers& GetBuffers() { return m_Buffers; }

    // Destroys what waited longer than maxAge collections: 15 each frame, 0 after a scene load.
    void Collect(int maxAge);
    // Everything, handed out or not (shut-down).
    void Clear();

    // 0 none, 1 multi-pass, 2 single-pass; set by the camera being rendered.
    int GetStereoMode() const { return m_StereoMode; }
    void SetStereoMode(int mode) { m_StereoMode = mode; }

private:
    Textures m_Textures;
    Buffers m_Buffers;
    int32_t m_StereoMode = 0;
};

RenderBufferManager& GetRenderBufferManager();
// Start without graphics, and shut-down after Clear.
void CreateRenderBufferManager();
void DestroyRenderBufferManager();
bool HasRenderBufferManager();

