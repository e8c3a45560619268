// One vertex declaration per distinct vertex layout, made on the first request. Each back end
// derives its cache and supplies the creation and destruction of its own declarations. With a
// render thread (threading modes 2 to 5) the main thread and the render thread ask at once, so
// the declarations live in a lock-free double cache; otherwise in a plain ordered map.
#pragma once
#include <map>
#include "engine/gfx/GfxDeviceTypes.h"
#include "engine/shaders/GfxDoubleCache.h"

class VertexDeclarationCache
{
public:
    // The store follows the current graphics threading mode.
    VertexDeclarationCache();
    explicit VertexDeclarationCache(bool useDoubleCache);
    // Destroys no declaration: the back end calls Clear from its destructor.
    virtual ~VertexDeclarationCache() = default;
    VertexDeclarationCache(const VertexDeclarationCache&) = delete;
    VertexDeclarationCache& operator=(const VertexDeclarationCache&) = delete;

    VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& key);
    // Destroys every cached declaration once and empties the cache; no other thread may use it.
    void Clear();
    bool UsesDoubleCache() const { return m_UseDoubleCache; }
    size_t GetMapEntryCount() const { return m_DeclarationMap.size(); }
    uint32_t GetDoubleCacheEntryCount() const { return m_DeclarationCache.GetEntryCount(); }
    uint32_t GetDoubleCacheBucketCount() const { return m_DeclarationCache.GetBucketCount(); }

protected:
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& key) = 0;
    virtual void DestroyVertexDeclaration(VertexDeclaration* declaration) = 0;

private:
    // The key as seven 64-bit words, the last word first.
    struct KeyLess
    {
        bool operator()(const VertexChannelsInfo& a, const VertexChannelsInfo& b) const;
    };

    std::map<VertexChannelsInfo, VertexDeclaration*, KeyLess> m_DeclarationMap;
    GfxDoubleCache<VertexChannelsInfo, VertexDeclaration*> m_DeclarationCache;
    bool m_UseDoubleCache;
};
