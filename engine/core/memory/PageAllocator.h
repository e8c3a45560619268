// Pages for per-frame linear data (render queues, shadow data): taken from any thread, freed only
// all at once by the owner. A PagedBuffer hands out reservations from the current page.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include "engine/core/memory/MemLabel.h"

class PageAllocator
{
public:
    static constexpr int32_t kMaxPages = 8192;
    // What the limit is reported as: 8,192 pages of 32 KB.
    static constexpr int64_t kMaxMemory = 268435456;

    PageAllocator(MemLabelId label, const char* name) : m_Label(label), m_Name(name) {}
    ~PageAllocator() { FreeAll(); }
    PageAllocator(const PageAllocator&) = delete;
    PageAllocator& operator=(const PageAllocator&) = delete;

    // A page of size bytes, aligned to 64. Past the 8,192nd page: a fatal error, then null.
    void* AllocatePage(size_t size);
    // Only while no page is being taken.
    void FreeAll();
    int32_t GetPageCount() const;

private:
    MemLabelId m_Label;
    const char* m_Name;
    void* m_Pages[kMaxPages] = {};
    std::atomic<int32_t> m_PageCount{0};
};

class PagedBuffer
{
public:
    static constexpr int32_t kFirstPageSize = 32768;

    // Starts with a first page of 32,768 bytes.
    explicit PagedBuffer(PageAllocator& allocator);

    // Used 0, a new page of size bytes, page size = size.
    void StartFirstPage(int32_t size);
    // size bytes, 16-aligned; a reservation that does not fit the current page starts a new page of
    // max(32,768, size) bytes. Valid until the page allocator is cleared. Null when no page can be had.
    void* Reserve(int32_t size);
    // Forgets the current page (the pages stay with the page allocator).
    void Clear();

    int32_t GetUsed() const { return m_Used; }
    int32_t GetPageSize() const { return m_PageSize; }

private:
    char* m_Page = nullptr;
    int32_t m_Used = 0;
    int32_t m_PageSize = 0;
    PageAllocator* m_Allocator;
};
