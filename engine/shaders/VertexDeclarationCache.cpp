#include "engine/shaders/VertexDeclarationCache.h"
#include <cstring>
#include "engine/gfx/GfxDeviceSetup.h"

static_assert(sizeof(VertexChannelsInfo) == 56);

namespace
{
std::atomic<int> s_RetiredDoubleCacheTables{0};
}

int GetGfxDoubleCacheRetiredTableCount()
{
    return s_RetiredDoubleCacheTables.load();
}

void ChangeGfxDoubleCacheRetiredTableCount(int delta)
{
    s_RetiredDoubleCacheTables.fetch_add(delta);
}

VertexDeclaration::VertexDeclaration(const VertexChannelsInfo& key) : channels(key)
{
    for (const VertexChannelsInfo::Channel& channel : key.channels)
    {
        const bool used = channel.stream != 0 || channel.offset != 0 || channel.format != 0 || channel.dimension != 0;
        if (used && channel.stream < 4)
            m_StreamUsed[channel.stream] = 1;
    }
}

bool VertexDeclarationCache::KeyLess::operator()(const VertexChannelsInfo& a, const VertexChannelsInfo& b) const
{
    uint64_t x[7], y[7];
    std::memcpy(x, &a, sizeof(x));
    std::memcpy(y, &b, sizeof(y));
    for (int w = 6; w >= 0; --w)
    {
        if (x[w] != y[w])
            return x[w] < y[w];
    }
    return false;
}

VertexDeclarationCache::VertexDeclarationCache()
    : VertexDeclarationCache(GetGfxThreadingMode() >= 2 && GetGfxThreadingMode() <= 5)
{
}

VertexDeclarationCache::VertexDeclarationCache(bool useDoubleCache) : m_UseDoubleCache(useDoubleCache)
{
}

VertexDeclaration* VertexDeclarationCache::GetVertexDeclaration(const VertexChannelsInfo& key)
{
    if (m_UseDoubleCache)
        return m_DeclarationCache.Get(key, [this](const VertexChannelsInfo& channels) { return CreateVertexDeclaration(channels); });
    auto found = m_DeclarationMap.lower_bound(key);
    if (found != m_DeclarationMap.end() && found->first == key)
        return found->second;
    VertexDeclaration* declaration = CreateVertexDeclaration(key);
    m_DeclarationMap.emplace_hint(found, key, declaration);
    return declaration;
}

void VertexDeclarationCache::Clear()
{
    if (m_UseDoubleCache)
    {
        m_DeclarationCache.ForEachValue([this](VertexDeclaration* declaration) {
            if (declaration != nullptr)
                DestroyVertexDeclaration(declaration);
        });
        m_DeclarationCache.Clear();
    }
    for (auto& entry : m_DeclarationMap)
        DestroyVertexDeclaration(entry.second);
    m_DeclarationMap.clear();
}
