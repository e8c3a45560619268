// Blocks of one size carved from larger pages, with an intrusive free list: for many small records
// of one type. Pages go back to the system only all at once. Used by one thread at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include "engine/core/containers/DynamicArray.h"
#include "engine/core/memory/MemLabel.h"

class FixedSizeBlockAllocator
{
public:
    FixedSizeBlockAllocator() = default;
    ~FixedSizeBlockAllocator() { FreeAllPages(); }
    FixedSizeBlockAllocator(const FixedSizeBlockAllocator&) = delete;
    FixedSizeBlockAllocator& operator=(const FixedSizeBlockAllocator&) = delete;

    // Block size at least 8; page size rounded up to a multiple of 4096 (and never below one block).
    void Init(MemLabelId label, int32_t blockSize, int32_t pageSize, int32_t alignment);

    // Null, with an error, when requestedSize exceeds the block size or no page can be had.
    void* Allocate(size_t requestedSize);
    void* Allocate() { return Allocate(m_BlockSize); }
    // Each block goes back exactly once, to the allocator that handed it out.
    void Deallocate(void* block);
    void FreeAllPages();

    uint32_t GetBlockSize() const { return m_BlockSize; }
    uint32_t GetPageSize() const { return m_PageSize; }
    uint32_t GetBlocksPerPage() const { return m_BlocksPerPage; }
    size_t GetPageCount() const { return m_Pages.size(); }

private:
    bool AddPage();

    uint32_t m_BlockSize = 0;
    uint32_t m_PageSize = 0;
    uint32_t m_BlocksPerPage = 0;
    dynamic_array<void*> m_Pages;
    void* m_FreeList = nullptr; // the first 8 bytes of a free block point to the next one
    bool m_CanGrow = false;
    uint32_t m_Alignment = 16;
    MemLabelId m_Label = kMemDefault;
};
