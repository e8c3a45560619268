// The texture records of the Metal back end come from pages of 255, so a record costs its own 24
// bytes and no allocator header, and allocation is a few byte reads. Free records chain through
// their first byte. Device thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/gfx/metal/TextureRecordMetal.h"

class TextureRecordPool
{
public:
    TextureRecordPool() = default;
    ~TextureRecordPool();
    TextureRecordPool(const TextureRecordPool&) = delete;
    TextureRecordPool& operator=(const TextureRecordPool&) = delete;

    // A record with no textures and a zero sampler key and flags.
    TextureRecordMetal* Allocate();
    // Null is ignored; a record of no page of this pool is reported and left alone.
    void Free(TextureRecordMetal* record);
    size_t GetPageCount() const;

private:
    struct Page;
    Page* PageWithFreeRecord();
    Page* PageOf(const TextureRecordMetal* record) const;

    Page* m_First = nullptr;
    Page* m_Last = nullptr;
    Page* m_AllocationPage = nullptr;
    Page* m_FreePage = nullptr;
};

// The process-wide pool, made at first use and gone at run-time clean-up.
TextureRecordPool& GetTextureRecordPool();
