#include "engine/objects/InstanceIDTable.h"
#include <cstring>
#include "engine/core/memory/Memory.h"

InstanceIDTable::InstanceIDTable(MemLabelId label) : m_Label(label), m_Directory{}, m_LatestPage(0), m_Other(label)
{
}

InstanceIDTable::~InstanceIDTable()
{
    for (Page** chunk : m_Directory)
    {
        if (chunk == nullptr)
            continue;
        for (uint32_t i = 0; i <= kChunkMask; ++i)
            if (chunk[i] != nullptr)
                FreeWithLabel(chunk[i], m_Label);
        FreeWithLabel(chunk, m_Label);
    }
}

InstanceIDTable::Page*& InstanceIDTable::PageSlot(uint32_t pageIndex)
{
    Page**& chunk = m_Directory[pageIndex >> kChunkBits];
    if (chunk == nullptr)
    {
        chunk = static_cast<Page**>(REDER_MALLOC_ALIGNED(m_Label, sizeof(Page*) << kChunkBits, alignof(Page*)));
        std::memset(chunk, 0, sizeof(Page*) << kChunkBits);
    }
    return chunk[pageIndex & kChunkMask];
}

InstanceIDEntry* InstanceIDTable::Insert(InstanceID id, Object* object)
{
    uint32_t index;
    if (!DirectIndex(id, index))
    {
        auto inserted = m_Other.insert(id, InstanceIDEntry{object, 0});
        return inserted.second ? &inserted.first->second : nullptr;
    }
    const uint32_t pageIndex = index >> kPageBits;
    Page*& page = PageSlot(pageIndex);
    if (page == nullptr)
    {
        page = static_cast<Page*>(REDER_MALLOC_ALIGNED(m_Label, sizeof(Page), alignof(Page)));
        std::memset(page, 0, sizeof(Page));
    }
    if (pageIndex != m_LatestPage)
    {
        // The page kept for new IDs goes when they have moved on without it.
        const uint32_t previous = m_LatestPage;
        m_LatestPage = pageIndex;
        FreePageIfEmpty(previous);
    }
    InstanceIDEntry& entry = page->entries[index & kPageMask];
    if (entry.object != nullptr)
        return nullptr;
    entry = InstanceIDEntry{object, 0};
    ++page->count;
    return &entry;
}

void InstanceIDTable::Erase(InstanceID id)
{
    uint32_t index;
    if (!DirectIndex(id, index))
    {
        m_Other.erase(id);
        return;
    }
    InstanceIDEntry* entry = Find(id);
    if (entry == nullptr)
        return;
    *entry = InstanceIDEntry{nullptr, 0};
    const uint32_t pageIndex = index >> kPageBits;
    --m_Directory[pageIndex >> kChunkBits][pageIndex & kChunkMask]->count;
    FreePageIfEmpty(pageIndex);
}

void InstanceIDTable::FreePageIfEmpty(uint32_t pageIndex)
{
    Page** chunk = m_Directory[pageIndex >> kChunkBits];
    if (chunk == nullptr)
        return;
    Page*& page = chunk[pageIndex & kChunkMask];
    if (page != nullptr && page->count == 0 && pageIndex != m_LatestPage)
    {
        FreeWithLabel(page, m_Label);
        page = nullptr;
    }
}

InstanceIDEntry* InstanceIDTable::FindOther(InstanceID id)
{
    auto found = m_Other.find(id);
    return found != m_Other.end() ? &found->second : nullptr;
}
