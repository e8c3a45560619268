// The texture streaming manager's per-frame input: one entry per streamed texture with its
// memory size for each top mip level, and one entry per renderer with the run of texture
// references it uses. Shared by reference count with the streaming job and copied on write:
// the main thread changes a table only through MakeUnique.
#pragma once
#include <atomic>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/math/AABB.h"
#include "engine/core/memory/MemLabel.h"

// Memory in bytes of a width x height image (each at least 1) in a texture format.
using TextureImageSizeFunction = uint64_t (*)(int32_t width, int32_t height, int32_t format);
// The textures subsystem installs the real format rule; null restores the default of four
// bytes per texel.
void SetTextureStreamingImageSizeFunction(TextureImageSizeFunction function);

constexpr int kTextureStreamingMipLevels = 9;
constexpr int kTextureStreamingRunLists = 32; // free lists of runs of length 1..31
constexpr uint32_t kTextureStreamingCountMask = (1u << 30) - 1;

struct TextureStreamingTexture
{
    float texelCount;  // width x height; -1 marks a free entry
    int8_t mipOffset;  // the texture's streaming priority
    uint8_t value;     // the caller's byte (the forced mip)
    uint8_t requested; // low 7 bits: flags (the requested mip); the top bit is kept across changes
    uint8_t loaded;    // the flags (the loaded mip); the manager keeps its referenced bit in bit 7
    int32_t sizes[kTextureStreamingMipLevels]; // memory of mips k..8; while free sizes[0] links the next free entry
};

struct TextureStreamingRenderer
{
    AABB bounds;
    int32_t firstReference;
    uint32_t countWord; // bits 0-29 the reference count; bits 30-31 the manager's flags
};

struct TextureStreamingReference
{
    int32_t textureIndex; // while in a free run: the next free run of that length
    float uvDensity;
};
static_assert(sizeof(TextureStreamingReference) == 8);

class TextureStreamingTable
{
public:
    static TextureStreamingTable* Create(MemLabelId label = kMemTextureStreaming);
    void AddReference() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release destroys the table.
    void Release();
    // Acquires what the other holders' releases published: a table found unshared is edited in
    // place after a job's last reads of it.
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    // This table when it is the only reference, else a copy that replaces this holder's reference.
    TextureStreamingTable* MakeUnique();
    // A new table with the same entries whose references are laid out again without gaps.
    TextureStreamingTable* CloneCompacted() const;

    int32_t AddTexture(int32_t width, int32_t height, int32_t format, uint8_t value, int32_t mipOffset, uint8_t flags);
    void RemoveTexture(int32_t index);
    int32_t AddRenderer();
    // Frees the renderer's references and moves the last renderer into its place.
    void RemoveRenderer(int32_t index);
    // Gives the renderer a run of count references, copied from references when not null,
    // after freeing the run it had. Null for count 0.
    TextureStreamingReference* SetRendererTextures(int32_t renderer, int32_t count, const TextureStreamingReference* references);
    void FreeRendererTextures(int32_t renderer);
    bool NeedsCompaction(float threshold) const;
    void RefreshValidTextureFlags();

    const dynamic_array<TextureStreamingTexture>& GetTextures() const { return m_Textures; }
    dynamic_array<TextureStreamingTexture>& GetTextures() { return m_Textures; }
    const dynamic_array<TextureStreamingRenderer>& GetRenderers() const { return m_Renderers; }
    dynamic_array<TextureStreamingRenderer>& GetRenderers() { return m_Renderers; }
    const dynamic_array<TextureStreamingReference>& GetReferences() const { return m_References; }
    const dynamic_array<uint8_t>& GetValidFlags() const { return m_ValidFlags; }
    const TextureStreamingReference* GetRendererReferences(int32_t renderer) const;
    int32_t GetTextureCount() const { return m_TextureCount; }
    int32_t GetFreeTextureCount() const { return m_FreeTextureCount; }
    int64_t GetReferencesInUse() const { return m_ReferencesInUse; }
    int64_t GetReferencesFree() const { return m_ReferencesFree; }

private:
    explicit TextureStreamingTable(MemLabelId label);
    TextureStreamingTable(const TextureStreamingTable& other);
    ~TextureStreamingTable() = default;
    TextureStreamingTable& operator=(const TextureStreamingTable&) = delete;

    int32_t AllocateRun(int32_t count);
    void CopyTexturesFrom(const TextureStreamingTable& other);

    MemLabelId m_Label;
    std::atomic<int32_t> m_RefCount;
    dynamic_array<TextureStreamingTexture> m_Textures;
    dynamic_array<TextureStreamingRenderer> m_Renderers;
    dynamic_array<TextureStreamingReference> m_References;
    int32_t m_FreeRuns[kTextureStreamingRunLists];
    dynamic_array<uint8_t> m_ValidFlags;
    int32_t m_FreeTextureHead;
    int32_t m_TextureCount;
    int32_t m_FreeTextureCount;
    int64_t m_ReferencesInUse;
    int64_t m_ReferencesFree;
};
