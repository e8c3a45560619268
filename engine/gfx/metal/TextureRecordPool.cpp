#include "engine/gfx/metal/TextureRecordPool.h"
#include <cstring>
#include <new>
#include "engine/core/logging/LogAssert.h"
#include "engine/core/memory/Memory.h"
#include "engine/core/startup/RuntimeStaticPointer.h"

namespace
{
constexpr int kTextureRecordsPerPage = 255;   // the free indices fit a byte, with no sentinel needed
RuntimeStatic<TextureRecordPool> s_TextureRecordPool(kMemGfxDevice, "Metal", "TextureRecordPool");
} // namespace

struct TextureRecordPool::Page
{
    alignas(TextureRecordMetal) unsigned char blocks[kTextureRecordsPerPage][sizeof(TextureRecordMetal)];
    Page* next;
    uint8_t firstFree;
    uint8_t freeCount;
};

TextureRecordPool& GetTextureRecordPool()
{
    return *s_TextureRecordPool.GetOrCreate();
}

TextureRecordPool::~TextureRecordPool()
{
    for (Page* page = m_First; page != nullptr;)
    {
        Page* next = page->next;
        REDER_FREE(kMemGfxDevice, page);
        page = next;
    }
}

TextureRecordPool::Page* TextureRecordPool::PageWithFreeRecord()
{
    if (m_AllocationPage != nullptr && m_AllocationPage->freeCount != 0)
        return m_AllocationPage;
    for (Page* page = m_First; page != nullptr; page = page->next)
    {
        if (page->freeCount != 0)
            return page;
    }
    Page* page = new (REDER_MALLOC_ALIGNED(kMemGfxDevice, sizeof(Page), alignof(Page))) Page;
    for (int i = 0; i < kTextureRecordsPerPage; ++i)
        page->blocks[i][0] = uint8_t(i + 1);
    page->next = nullptr;
    page->firstFree = 0;
    page->freeCount = kTextureRecordsPerPage;
    (m_Last != nullptr ? m_Last->next : m_First) = page;
    m_Last = page;
    return page;
}

TextureRecordMetal* TextureRecordPool::Allocate()
{
    Page* page = PageWithFreeRecord();
    m_AllocationPage = page;
    unsigned char* block = page->blocks[page->firstFree];
    page->firstFree = block[0];
    --page->freeCount;
    return new (block) TextureRecordMetal();
}

TextureRecordPool::Page* TextureRecordPool::PageOf(const TextureRecordMetal* record) const
{
    const auto* address = reinterpret_cast<const unsigned char*>(record);
    auto holds = [address](const Page* page) {
        // The page's records as one run of bytes, not as its first record's bytes.
        const auto* first = reinterpret_cast<const unsigned char*>(&page->blocks);
        return address >= first && address < first + sizeof(page->blocks) && (address - first) % sizeof(TextureRecordMetal) == 0;
    };
    if (m_FreePage != nullptr && holds(m_FreePage))
        return m_FreePage;
    for (Page* page = m_First; page != nullptr; page = page->next)
    {
        if (holds(page))
            return page;
    }
    return nullptr;
}

void TextureRecordPool::Free(TextureRecordMetal* record)
{
    if (record == nullptr)
        return;
    Page* page = PageOf(record);
    if (page == nullptr)
    {
        ErrorString("Metal: a texture record that no page of the pool holds was freed");
        return;
    }
    record->~TextureRecordMetal();
    auto* block = reinterpret_cast<unsigned char*>(record);
    block[0] = page->firstFree;
    page->firstFree = uint8_t((block - reinterpret_cast<unsigned char*>(&page->blocks)) / sizeof(TextureRecordMetal));
    ++page->freeCount;
    m_FreePage = page;
}

size_t TextureRecordPool::GetPageCount() const
{
    size_t count = 0;
    for (const Page* page = m_First; page != nullptr; page = page->next)
        ++count;
    return count;
}
