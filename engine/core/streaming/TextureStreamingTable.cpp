#include "engine/core/streaming/TextureStreamingTable.h"
#include <algorithm>
#include <cstring>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/streaming/TextureStreamingGrowth.h"

namespace
{
uint64_t FourBytesPerTexel(int32_t width, int32_t height, int32_t)
{
    return uint64_t(width) * uint64_t(height) * 4;
}

std::atomic<TextureImageSizeFunction> s_ImageSize{&FourBytesPerTexel};

// A stale renderer index would read or free another table's worth of references.
bool CheckRendererIndex(int32_t renderer, size_t count)
{
    if (renderer >= 0 && size_t(renderer) < count)
        return true;
    ErrorString("TextureStreamingTable: renderer index out of range; the call is ignored");
    return false;
}

// Sizes of the top mip levels 0..8, each the memory of that level and all below it. Saturates
// at the int32 maximum: a texture read from a file may be larger than the fields can hold.
void ComputeMipSizes(int32_t width, int32_t height, int32_t format, int32_t* sizes)
{
    const TextureImageSizeFunction imageSize = s_ImageSize.load(std::memory_order_relaxed);
    uint64_t sum = 0;
    for (int level = kTextureStreamingMipLevels - 1; level >= 0; --level)
    {
        const int32_t w = std::max(1, width >> level);
        const int32_t h = std::max(1, height >> level);
        sum += std::min<uint64_t>(imageSize(w, h, format), INT32_MAX);
        sizes[level] = int32_t(std::min<uint64_t>(sum, INT32_MAX));
    }
}
}

void SetTextureStreamingImageSizeFunction(TextureImageSizeFunction function)
{
    s_ImageSize.store(function != nullptr ? function : &FourBytesPerTexel, std::memory_order_relaxed);
}

TextureStreamingTable* TextureStreamingTable::Create(MemLabelId label)
{
    return REDER_NEW(TextureStreamingTable, label)(label);
}

TextureStreamingTable::TextureStreamingTable(MemLabelId label)
    : m_Label(label), m_RefCount(1), m_Textures(label), m_Renderers(label), m_References(label), m_ValidFlags(label),
      m_FreeTextureHead(-1), m_TextureCount(0), m_FreeTextureCount(0), m_ReferencesInUse(0), m_ReferencesFree(0)
{
    std::fill(std::begin(m_FreeRuns), std::end(m_FreeRuns), -1);
}

TextureStreamingTable::TextureStreamingTable(const TextureStreamingTable& other)
    : m_Label(other.m_Label), m_RefCount(1), m_Textures(other.m_Textures), m_Renderers(other.m_Renderers),
      m_References(other.m_References), m_ValidFlags(other.m_ValidFlags), m_FreeTextureHead(other.m_FreeTextureHead),
      m_TextureCount(other.m_TextureCount), m_FreeTextureCount(other.m_FreeTextureCount),
      m_ReferencesInUse(other.m_ReferencesInUse), m_ReferencesFree(other.m_ReferencesFree)
{
    std::copy(std::begin(other.m_FreeRuns), std::end(other.m_FreeRuns), std::begin(m_FreeRuns));
}

void TextureStreamingTable::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    const MemLabelId label = m_Label;
    this->~TextureStreamingTable();
    DeleteWithLabel(this, label);
}

TextureStreamingTable* TextureStreamingTable::MakeUnique()
{
    if (GetRefCount() == 1)
        return this;
    TextureStreamingTable* copy = REDER_NEW(TextureStreamingTable, m_Label)(*this);
    Release();
    return copy;
}

TextureStreamingTable* TextureStreamingTable::CloneCompacted() const
{
    TextureStreamingTable* clone = Create(m_Label);
    clone->m_Textures = m_Textures;
    clone->m_ValidFlags = m_ValidFlags;
    clone->m_FreeTextureHead = m_FreeTextureHead;
    clone->m_TextureCount = m_TextureCount;
    clone->m_FreeTextureCount = m_FreeTextureCount;
    clone->m_Renderers = m_Renderers;
    clone->m_References.reserve(size_t(m_ReferencesInUse));
    for (TextureStreamingRenderer& renderer : clone->m_Renderers)
    {
        const uint32_t count = renderer.countWord & kTextureStreamingCountMask;
        if (count == 0)
            continue;
        const TextureStreamingReference* source = m_References.data() + renderer.firstReference;
        renderer.firstReference = int32_t(clone->m_References.size());
        clone->m_References.insert(clone->m_References.end(), source, source + count);
    }
    clone->m_ReferencesInUse = m_ReferencesInUse;
    return clone;
}

int32_t TextureStreamingTable::AddTexture(int32_t width, int32_t height, int32_t format, uint8_t value, int32_t mipOffset, uint8_t flags)
{
    ++m_TextureCount;
    int32_t index;
    if (m_FreeTextureHead != -1)
    {
        index = m_FreeTextureHead;
        m_FreeTextureHead = m_Textures[index].sizes[0];
        --m_FreeTextureCount;
        m_ValidFlags[index] = 0;
    }
    else
    {
        index = int32_t(m_Textures.size());
        GrowTextureStreamingArray(m_Textures, m_Textures.size() + 1);
        GrowTextureStreamingArray(m_ValidFlags, m_ValidFlags.size() + 1);
        m_Textures.push_back(TextureStreamingTexture{});
        m_ValidFlags.push_back(0);
    }
    TextureStreamingTexture& t = m_Textures[index];
    t.texelCount = float(std::max(width, 0)) * float(std::max(height, 0));
    t.mipOffset = int8_t(std::clamp(mipOffset, -128, 127));
    t.value = value;
    t.requested = uint8_t((t.requested & 0x80) | (flags & 0x7F));
    t.loaded = uint8_t(flags & 0x7F);
    ComputeMipSizes(width, height, format, t.sizes);
    return index;
}

void TextureStreamingTable::RemoveTexture(int32_t index)
{
    // A free entry is not removed again: that would loop the free list.
    if (uint32_t(index) >= m_Textures.size() || m_Textures[index].texelCount < 0)
        return;
    --m_TextureCount;
    TextureStreamingTexture& t = m_Textures[index];
    t.texelCount = -1.0f;
    t.sizes[0] = m_FreeTextureHead;
    m_FreeTextureHead = index;
    ++m_FreeTextureCount;
    m_ValidFlags[index] = 0;
}

int32_t TextureStreamingTable::AddRenderer()
{
    m_Renderers.push_back(TextureStreamingRenderer{AABB(), -1, 0});
    return int32_t(m_Renderers.size() - 1);
}

void TextureStreamingTable::RemoveRenderer(int32_t index)
{
    if (!CheckRendererIndex(index, m_Renderers.size()))
        return;
    FreeRendererTextures(index);
    m_Renderers[index] = m_Renderers.back();
    m_Renderers.pop_back();
}

int32_t TextureStreamingTable::AllocateRun(int32_t count)
{
    if (count < kTextureStreamingRunLists && m_FreeRuns[count] != -1)
    {
        const int32_t first = m_FreeRuns[count];
        m_FreeRuns[count] = m_References[first].textureIndex;
        m_ReferencesFree -= count;
        return first;
    }
    const size_t first = m_References.size();
    GrowTextureStreamingArray(m_References, first + size_t(count));
    m_References.resize_uninitialized(first + size_t(count));
    return int32_t(first);
}

TextureStreamingReference* TextureStreamingTable::SetRendererTextures(int32_t renderer, int32_t count, const TextureStreamingReference* references)
{
    if (!CheckRendererIndex(renderer, m_Renderers.size()))
        return nullptr;
    // The old run is freed first; otherwise it would stay counted as in use for good.
    FreeRendererTextures(renderer);
    if (count <= 0)
        return nullptr;
    const int32_t first = AllocateRun(count);
    TextureStreamingReference* run = m_References.data() + first;
    if (references != nullptr)
        std::memcpy(run, references, size_t(count) * sizeof(TextureStreamingReference));
    TextureStreamingRenderer& r = m_Renderers[renderer];
    r.firstReference = first;
    r.countWord = (r.countWord & ~kTextureStreamingCountMask) | (uint32_t(count) & kTextureStreamingCountMask);
    m_ReferencesInUse += count;
    return run;
}

void TextureStreamingTable::FreeRendererTextures(int32_t renderer)
{
    if (!CheckRendererIndex(renderer, m_Renderers.size()))
        return;
    TextureStreamingRenderer& r = m_Renderers[renderer];
    const int32_t count = int32_t(r.countWord & kTextureStreamingCountMask);
    if (count == 0 || r.firstReference < 0)
        return;
    m_ReferencesInUse -= count;
    m_ReferencesFree += count;
    if (count < kTextureStreamingRunLists)
    {
        m_References[r.firstReference].textureIndex = m_FreeRuns[count];
        m_FreeRuns[count] = r.firstReference;
    }
    r.firstReference = -1;
    r.countWord &= ~kTextureStreamingCountMask;
}

const TextureStreamingReference* TextureStreamingTable::GetRendererReferences(int32_t renderer) const
{
    if (!CheckRendererIndex(renderer, m_Renderers.size()))
        return nullptr;
    const TextureStreamingRenderer& r = m_Renderers[renderer];
    return r.firstReference < 0 ? nullptr : m_References.data() + r.firstReference;
}

bool TextureStreamingTable::NeedsCompaction(float threshold) const
{
    if (m_References.empty())
        return false;
    return threshold < float(m_ReferencesFree) / float(m_References.size());
}

void TextureStreamingTable::RefreshValidTextureFlags()
{
    for (size_t i = 0; i < m_ValidFlags.size(); ++i)
        m_ValidFlags[i] = m_Textures[i].texelCount >= 0 ? 1 : 0;
}
